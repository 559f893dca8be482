#pragma once

#include "canvas.h"

#include <QImage>

#include <string>

// 1-bit uncompressed Windows bitmap, palette index 0 white and 1 black.
void writeMonoBmp(const Canvas& canvas, const std::string& path);
// 32 x 32 Windows icon with 4 bits per pixel in the standard sixteen colours;
// fully transparent pixels go to the mask.
void writeIcon16Colours(const QImage& image, const std::string& path);
