#pragma once

#include <QImage>

#include <array>

// The sixteen colours of the standard Windows palette, in palette order.
extern const std::array<QRgb, 16> kWindowsPalette;

// The application icon at size x size px, transparent outside the tile. At
// 32 px it is drawn without smoothing, in the sixteen palette colours only, so
// that it maps one to one onto a 16-colour icon; every other size is smooth.
QImage DrawIcon(int size);
