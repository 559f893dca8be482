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
bool isInk(QRgb pixel) {
    return qGray(pixel) < 128;
}

struct Ink {
    QImage image;  // the lettering, cropped to its ink
};

// Renders text at a pixel size, scaled by (sx, sy), cropped to its ink.
std::optional<Ink> renderText(const QString& text, int pixelSize, double sx, double sy) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    font.setHintingPreference(QFont::PreferFullHinting);
    QFontInfo info(font);
    if (info.family() != QStringLiteral("Liberation Sans")) {
        throw std::runtime_error(
            "font Liberation Sans is not installed (package fonts-liberation2)");
    }

    QImage scratch(pixelSize * 8, pixelSize * 3, QImage::Format_RGB32);
    scratch.fill(Qt::white);
    {
        QPainter painter(&scratch);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setPen(Qt::black);
        painter.setFont(font);
        painter.translate(pixelSize, 2 * pixelSize);
        painter.scale(sx, sy);
        painter.drawText(0, 0, text);
    }

    int left = scratch.width(), top = scratch.height(), right = -1, bottom = -1;
    for (int y = 0; y < scratch.height(); ++y) {
        for (int x = 0; x < scratch.width(); ++x) {
            if (isInk(scratch.pixel(x, y))) {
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

bool Canvas::isBlack(int x, int y) const {
    return isInk(image_.pixel(x, y));
}

void Canvas::set(int x, int y) {
    if (x < 0 || y < 0 || x >= width() || y >= height()) {
        throw std::logic_error("pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                               ") lies outside the picture");
    }
    image_.setPixel(x, y, qRgb(0, 0, 0));
}

void Canvas::fill(int x0, int y0, int x1, int y1) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y) {
        for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) {
            set(x, y);
        }
    }
}

std::vector<Point> linePoints(Point a, Point b) {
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

void Canvas::line(Point a, Point b) {
    for (const Point& p : linePoints(a, b)) {
        set(p.x, p.y);
    }
}

void Canvas::line2(Point a, Point b, int dx, int dy) {
    line(a, b);
    line({a.x + dx, a.y + dy}, {b.x + dx, b.y + dy});
}

void Canvas::polyline(const std::vector<Point>& points) {
    for (std::size_t i = 0; i < points.size(); ++i) {
        line(points[i], points[(i + 1) % points.size()]);
    }
}

void Canvas::dot(int x0, int y0, int size) {
    // Pixels whose centres lie inside the circle, drawn in a hair smaller so
    // that a 6-px dot loses just its four corner pixels and an 8-px dot gets
    // an outline of 4, 6, 8, 8, 8, 8, 6, 4 pixels.
    const double r = size / 2.0;
    for (int j = 0; j < size; ++j) {
        for (int i = 0; i < size; ++i) {
            const double cx = i + 0.5 - r, cy = j + 0.5 - r;
            if (cx * cx + cy * cy <= r * r - 0.5) {
                set(x0 + i, y0 + j);
            }
        }
    }
}

void Canvas::letter(const QString& text, int x0, int y0, int x1, int y1) {
    const int wantWidth = x1 - x0 + 1, wantHeight = y1 - y0 + 1;

    // Hinted glyphs at their own size look best, so a pixel size whose ink
    // fits the box as it is wins. Otherwise the glyphs are scaled a little
    // (which drops the hinting), as little as will make the ink fit.
    auto fits = [&](const std::optional<Ink>& ink) {
        return ink && ink->image.width() == wantWidth && ink->image.height() == wantHeight;
    };
    std::vector<int> sizes;
    for (int s = 6; s <= 40; ++s) {
        auto ink = renderText(text, s, 1.0, 1.0);
        if (fits(ink)) {
            sizes = {s};
            break;
        }
        if (ink && std::abs(ink->image.height() - wantHeight) <= 1) {
            sizes.push_back(s);
        }
    }

    std::optional<Ink> best;
    double bestDistance = 1e9;
    for (int s : sizes) {
        for (int i = -20; i <= 25; ++i) {
            for (int j = -5; j <= 5; ++j) {
                const double sx = 1.0 + i / 100.0, sy = 1.0 + j / 50.0;
                const double distance = std::abs(sx - 1.0) + std::abs(sy - 1.0);
                if (distance >= bestDistance) {
                    continue;
                }
                auto ink = renderText(text, s, sx, sy);
                if (fits(ink)) {
                    best = std::move(ink);
                    bestDistance = distance;
                }
            }
        }
    }
    if (!best) {
        throw std::runtime_error("no font size fits lettering " + text.toStdString() + " into " +
                                 std::to_string(wantWidth) + " x " + std::to_string(wantHeight) +
                                 " px");
    }

    for (int y = 0; y < wantHeight; ++y) {
        for (int x = 0; x < wantWidth; ++x) {
            if (isInk(best->image.pixel(x, y))) {
                set(x0 + x, y0 + y);
            }
        }
    }
}
