#include "canvas.h"

#include <QFont>
#include <QFontInfo>
#include <QPainter>

#include <cmath>
#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// Only pure black and pure white ever reach the canvas; anything darker than
// mid grey counts as ink when lettering is copied in.
bool IsInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

struct Ink {
    QImage image;  // the lettering, cropped to its ink
};

// Renders text at a pixel size, scaled by (sx, sy), cropped to its ink.
std::optional<Ink> RenderText(const QString& text, int pixel_size, double sx, double sy) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixel_size);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    QFontInfo info(font);
    if (info.family() != QStringLiteral("Liberation Sans")) {
        throw std::runtime_error(
            "font Liberation Sans is not installed (package fonts-liberation2)");
    }

    QImage scratch(pixel_size * 8, pixel_size * 3, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.translate(pixel_size, 2 * pixel_size);
        painter.scale(sx, sy);
        painter.drawText(0, 0, text);
    }

    int left = scratch.width(), top = scratch.height(), right = -1, bottom = -1;
    for (int y = 0; y < scratch.height(); ++y) {
        for (int x = 0; x < scratch.width(); ++x) {
            if (IsInk(scratch.pixel(x, y))) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        return std::nullopt;
    }
    return Ink{scratch.copy(left, top, right - left + 1, bottom - top + 1)};
}

}  // namespace

Canvas::Canvas(int width, int height) : image_(width, height, QImage::Format_RGB32) {
    image_.fill(Qt::white);
}

bool Canvas::IsBlack(int x, int y) const {
    return IsInk(image_.pixel(x, y));
}

void Canvas::Set(int x, int y) {
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        throw std::logic_error("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") lies outside the picture");
    }
    image_.setPixel(x, y, qRgb(0, 0, 0));
}

void Canvas::Fill(int x0, int y0, int x1, int y1) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
            Set(x, y);
        }
    }
}

std::vector<Point> LinePoints(Point a, Point b) {
    // Bresenham, symmetric enough for the few slopes the schematics use.
    std::vector<Point> points;
    const int dx = std::abs(b.x - a.x), sx = a.x < b.x ? 1 : -1;
    const int dy = -std::abs(b.y - a.y), sy = a.y < b.y ? 1 : -1;
    int err = dx + dy;
    int x = a.x, y = a.y;
    for (;;) {
        points.push_back({x, y});
        if (x == b.x && y == b.y) {
            return points;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void Canvas::Line(Point a, Point b) {
    for (const Point& p : LinePoints(a, b)) {
        Set(p.x, p.y);
    }
}

void Canvas::Line2(Point a, Point b, int dx, int dy) {
    Line(a, b);
    Line({a.x + dx, a.y + dy}, {b.x + dx, b.y + dy});
}

void Canvas::Polyline(const std::vector<Point>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        Line(points[i], points[(i + 1) % points.size()]);
    }
}

void Canvas::Dot(int x0, int y0, int size) {
    // Pixels whose centres lie inside the circle, drawn in a hair smaller so
    // that a 6-px dot loses just its four corner pixels and an 8-px dot gets
    // an outline of 4, 6, 8, 8, 8, 8, 6, 4 pixels.
    const double r = size / 2.0;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            const double cx = i + 0.5 - r, cy = j + 0.5 - r;
            if (cx * cx + cy * cy <= r * r - 0.5) {
                Set(x0 + i, y0 + j);
            }
        }
    }
}

void Canvas::Letter(const QString& text, int x0, int y0, int x1, int y1) {
    const int want_width = x1 - x0 + 1, want_height = y1 - y0 + 1;

    // Hinted glyphs at their own size look best, so a pixel size whose ink
    // fits the box as it is wins. Otherwise the glyphs are scaled a little
    // (which drops the hinting), as little as will make the ink fit.
    auto fits = [&](const std::optional<Ink>& ink) {
        return ink && ink->image.width() == want_width && ink->image.height() == want_height;
    };
    std::vector<int> sizes;
    for (int s = 6; s <= 40; ++s) {
        auto ink = RenderText(text, s, 1.0, 1.0);
        if (fits(ink)) {
            sizes = {s};
            break;
        }
        if (ink && std::abs(ink->image.height() - want_height) <= 1) {
            sizes.push_back(s);
        }
    }

    std::optional<Ink> best;
    double best_distance = 1e9;
    for (int s : sizes) {
        for (int i = -20; i <= 25; ++i) {
            for (int j = -5; j <= 5; ++j) {
                const double sx = 1.0 + i / 100.0, sy = 1.0 + j / 50.0;
                const double distance = std::abs(sx - 1.0) + std::abs(sy - 1.0);
                if (distance >= best_distance) {
                    continue;
                }
                auto ink = RenderText(text, s, sx, sy);
                if (fits(ink)) {
                    best = std::move(ink);
                    best_distance = distance;
                }
            }
        }
    }
    if (!best) {
        throw std::runtime_error("no font size fits lettering " + text.toStdString() + " into " +
                                 std::to_string(want_width) + " x " + std::to_string(want_height) +
                                 " px");
    }

    for (int y = 0; y < want_height; ++y) {
        for (int x = 0; x < want_width; ++x) {
            if (IsInk(best->image.pixel(x, y))) {
                Set(x0 + x, y0 + y);
            }
        }
    }
}
