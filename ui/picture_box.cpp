#include "picture_box.h"

#include <QPainter>
#include <cmath>
#include <vector>

QRect PlacePicture(QSize picture_size, QSize box_size, bool stretch, bool proportional,
                   bool center) {
    const int w = picture_size.width();
    const int h = picture_size.height();
    const int cw = box_size.width();
    const int ch = box_size.height();
    int width = w;
    int height = h;
    if (stretch || (proportional && (w > cw || h > ch))) {
        if (proportional && w > 0 && h > 0) {
            const double aspect = static_cast<double>(w) / static_cast<double>(h);
            if (w > h) {
                width = cw;
                height = static_cast<int>(std::trunc(cw / aspect));
                if (height > ch) {
                    height = ch;
                    width = static_cast<int>(std::trunc(ch * aspect));
                }
            } else {
                height = ch;
                width = static_cast<int>(std::trunc(ch * aspect));
                if (width > cw) {
                    width = cw;
                    height = static_cast<int>(std::trunc(cw / aspect));
                }
            }
        } else {
            width = cw;
            height = ch;
        }
    }
    int left = 0;
    int top = 0;
    if (center) {
        left = (cw - width) / 2;  // integer division truncates towards zero
        top = (ch - height) / 2;
    }
    return QRect(left, top, width, height);
}

namespace {

// For each drawn index, the half-open range of picture indices merged into
// it: picture index s goes to drawn index floor(s * drawn / source), so every
// picture pixel lands in exactly one drawn pixel and none is lost. Enlarging
// leaves some drawn indices with no picture index of their own; those repeat
// the one they lie in.
std::vector<std::pair<int, int>> SourceRanges(int source, int drawn) {
    std::vector<std::pair<int, int>> ranges(static_cast<size_t>(drawn));
    const auto ceil_div = [](long long a, long long b) { return (a + b - 1) / b; };
    for (int d = 0; d < drawn; ++d) {
        long long lo = ceil_div(static_cast<long long>(d) * source, drawn);
        long long hi = ceil_div(static_cast<long long>(d + 1) * source, drawn);
        if (lo >= hi) {
            lo = static_cast<long long>(d) * source / drawn;
            hi = lo + 1;
        }
        ranges[static_cast<size_t>(d)] = {static_cast<int>(lo), static_cast<int>(hi)};
    }
    return ranges;
}

}  // namespace

QImage ScaleBlackWins(const QImage& picture, QSize size) {
    if (picture.isNull() || size.isEmpty()) {
        return QImage();
    }
    const QImage gray = picture.convertToFormat(QImage::Format_Grayscale8);
    const int w = gray.width();
    const int h = gray.height();
    // Columns first: one pass per row merges the picture's columns.
    const auto columns = SourceRanges(w, size.width());
    std::vector<std::vector<bool>> row_black(static_cast<size_t>(h),
                                             std::vector<bool>(static_cast<size_t>(size.width())));
    for (int y = 0; y < h; ++y) {
        const uchar* line = gray.constScanLine(y);
        auto& out = row_black[static_cast<size_t>(y)];
        for (int x = 0; x < size.width(); ++x) {
            const auto [lo, hi] = columns[static_cast<size_t>(x)];
            for (int s = lo; s < hi; ++s) {
                if (line[s] < 128) {
                    out[static_cast<size_t>(x)] = true;
                    break;
                }
            }
        }
    }
    const auto rows = SourceRanges(h, size.height());
    QImage drawn(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(drawn.scanLine(y));
        const auto [lo, hi] = rows[static_cast<size_t>(y)];
        for (int x = 0; x < size.width(); ++x) {
            bool black = false;
            for (int s = lo; s < hi && !black; ++s) {
                black = row_black[static_cast<size_t>(s)][static_cast<size_t>(x)];
            }
            line[x] = black ? qRgb(0, 0, 0) : qRgb(255, 255, 255);
        }
    }
    return drawn;
}

TPictureBox::TPictureBox(QWidget* parent) : QWidget(parent) {}

void TPictureBox::SetStretch(bool on) {
    stretch_ = on;
    Invalidate();
}

void TPictureBox::SetProportional(bool on) {
    proportional_ = on;
    Invalidate();
}

void TPictureBox::SetCenter(bool on) {
    center_ = on;
    Invalidate();
}

void TPictureBox::SetSource(const QString& name) {
    source_ = name;
    SetPicture(QImage(name));
}

void TPictureBox::SetPicture(const QImage& picture) {
    picture_ = picture;
    Invalidate();
}

QRect TPictureBox::DrawnRect() const {
    if (picture_.isNull()) {
        return QRect();
    }
    return PlacePicture(picture_.size(), size(), stretch_, proportional_, center_);
}

const QImage& TPictureBox::DrawnImage() const {
    const QRect rect = DrawnRect();
    if (drawn_.size() != rect.size()) {
        drawn_ = rect.size() == picture_.size() ? picture_.convertToFormat(QImage::Format_RGB32)
                                                : ScaleBlackWins(picture_, rect.size());
    }
    return drawn_;
}

void TPictureBox::paintEvent(QPaintEvent*) {
    const QRect rect = DrawnRect();
    if (rect.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(rect.topLeft(), DrawnImage());
}

void TPictureBox::Invalidate() {
    drawn_ = QImage();
    update();
}
