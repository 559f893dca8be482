#include "icon.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

const std::array<QRgb, 16> kWindowsPalette = {
    qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
    qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(192, 192, 192),
    qRgb(128, 128, 128), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
    qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255),
};

namespace {

QColor PaletteColour(int index) {
    return QColor(kWindowsPalette[static_cast<std::size_t>(index)]);
}

}  // namespace

QImage DrawIcon(int size) {
    // The design lives on a 32 x 32 grid: a capacitor between a mains sine
    // wave on the left and a steady line on the right, on a white tile so that
    // it reads on dark and light desktops alike.
    const bool smooth = size != 32;
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);

    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing, smooth);
    p.scale(size / 32.0, size / 32.0);

    // Tile, outlined in whole device pixels so that small sizes stay crisp.
    p.save();
    p.resetTransform();
    if (smooth) {
        const double pen = std::max(1.0, size / 32.0);
        p.setPen(QPen(PaletteColour(8), pen));
        p.setBrush(PaletteColour(15));
        p.drawRoundedRect(QRectF(pen / 2, pen / 2, size - pen, size - pen), size / 8.0, size / 8.0);
    } else {
        // Grey, then white inset by one: each corner loses two pixels and
        // keeps a grey one on the diagonal. QPainter's unsmoothed rounded
        // rectangle comes out lopsided at this size.
        p.fillRect(QRect(2, 0, size - 4, size), PaletteColour(8));
        p.fillRect(QRect(0, 2, size, size - 4), PaletteColour(8));
        p.fillRect(QRect(1, 1, size - 2, size - 2), PaletteColour(8));
        p.fillRect(QRect(2, 1, size - 4, size - 2), PaletteColour(15));
        p.fillRect(QRect(1, 2, size - 2, size - 4), PaletteColour(15));
    }
    p.restore();

    // Mains: one period of a sine wave running into the left plate.
    QPainterPath wave;
    const double left = 2.0, right = 10.0, mid = 17.0, amplitude = 4.5;
    for (int i = 0; i <= 64; ++i) {
        const double t = i / 64.0;
        const QPointF point(left + (right - left) * t,
                            mid - amplitude * std::sin(2.0 * std::numbers::pi * t));
        if (i == 0) {
            wave.moveTo(point);
        } else {
            wave.lineTo(point);
        }
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(PaletteColour(9), 2.0, Qt::SolidLine, Qt::FlatCap, Qt::RoundJoin));
    p.drawPath(wave);

    // Direct current out of the right plate.
    p.setPen(QPen(PaletteColour(2), 2.0, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(22.0, 17.0), QPointF(30.0, 17.0));

    // The two plates.
    p.setPen(Qt::NoPen);
    p.setBrush(PaletteColour(4));
    p.drawRect(QRectF(10.0, 6.0, 4.0, 22.0));
    p.drawRect(QRectF(18.0, 6.0, 4.0, 22.0));
    p.end();
    return image;
}
