#pragma once

#include "canvas.h"

#include <QImage>

#include <string>

// 1-bit uncompressed Windows bitmap, palette index 0 white and 1 black.
void WriteMonoBmp(const Canvas& canvas, const std::string& path);
// 32 x 32 Windows icon with 4 bits per pixel in the standard sixteen colours;
// fully transparent pixels go to the mask.
void WriteIcon16Colours(const QImage& image, const std::string& path);
