#include "files.h"

#include "icon.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

class Bytes {
  public:
    void u8(int v) { data_.push_back(static_cast<char>(v & 0xff)); }
    void u16(int v) {
        u8(v);
        u8(v >> 8);
    }
    void u32(std::uint32_t v) {
        u16(static_cast<int>(v & 0xffff));
        u16(static_cast<int>(v >> 16));
    }
    void bytes(const std::vector<std::uint8_t>& v) {
        for (std::uint8_t b : v) {
            u8(b);
        }
    }
    std::size_t size() const { return data_.size(); }

    void save(const std::string& path) const {
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(data_.data(), static_cast<std::streamsize>(data_.size()));
        out.close();
        if (!out) {
            throw std::runtime_error("cannot write " + path);
        }
    }

  private:
    std::vector<char> data_;
};

// Rows of packed pixels, bottom row first, each padded to whole 32-bit words
// as every Windows bitmap requires.
std::vector<std::uint8_t> packRows(int width, int height, int bitsPerPixel, auto valueAt) {
    const int stride = (width * bitsPerPixel + 31) / 32 * 4;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const int bit = x * bitsPerPixel;
            const int shift = 8 - bitsPerPixel - bit % 8;
            const auto index = static_cast<std::size_t>(row * stride + bit / 8);
            rows[index] = static_cast<std::uint8_t>(rows[index] | (valueAt(x, y) << shift));
        }
    }
    return rows;
}

void infoHeader(Bytes& b, int width, int height, int bitsPerPixel, std::size_t imageSize,
                int colours) {
    b.u32(40);
    b.u32(static_cast<std::uint32_t>(width));
    b.u32(static_cast<std::uint32_t>(height));
    b.u16(1);  // planes
    b.u16(bitsPerPixel);
    b.u32(0);  // BI_RGB, no compression
    b.u32(static_cast<std::uint32_t>(imageSize));
    b.u32(3780);  // 96 dpi
    b.u32(3780);
    b.u32(static_cast<std::uint32_t>(colours));
    b.u32(0);
}

void paletteEntry(Bytes& b, QRgb colour) {
    b.u8(qBlue(colour));
    b.u8(qGreen(colour));
    b.u8(qRed(colour));
    b.u8(0);
}

}  // namespace

void writeMonoBmp(const Canvas& canvas, const std::string& path) {
    const auto rows = packRows(canvas.width(), canvas.height(), 1,
                               [&](int x, int y) { return canvas.isBlack(x, y) ? 1 : 0; });
    const std::uint32_t offset = 14 + 40 + 2 * 4;
    Bytes b;
    b.u8('B');
    b.u8('M');
    b.u32(offset + static_cast<std::uint32_t>(rows.size()));
    b.u32(0);
    b.u32(offset);
    infoHeader(b, canvas.width(), canvas.height(), 1, rows.size(), 2);
    paletteEntry(b, qRgb(255, 255, 255));
    paletteEntry(b, qRgb(0, 0, 0));
    b.bytes(rows);
    b.save(path);
}

void writeIcon16Colours(const QImage& image, const std::string& path) {
    if (image.width() != 32 || image.height() != 32) {
        throw std::logic_error("the 16-colour icon is 32 x 32");
    }
    auto indexAt = [&](int x, int y) {
        const QRgb pixel = image.pixel(x, y);
        if (qAlpha(pixel) < 128) {
            return 0;
        }
        for (std::size_t i = 0; i < kWindowsPalette.size(); ++i) {
            if ((kWindowsPalette[i] & 0xffffff) == (pixel & 0xffffff)) {
                return static_cast<int>(i);
            }
        }
        throw std::logic_error("icon colour outside the sixteen-colour palette");
    };
    const auto colours = packRows(32, 32, 4, indexAt);
    const auto mask =
        packRows(32, 32, 1, [&](int x, int y) { return qAlpha(image.pixel(x, y)) < 128 ? 1 : 0; });
    const std::size_t imageSize = 40 + 16 * 4 + colours.size() + mask.size();

    Bytes b;
    b.u16(0);  // reserved
    b.u16(1);  // icon
    b.u16(1);  // one image
    b.u8(32);
    b.u8(32);
    b.u8(16);  // colours
    b.u8(0);
    b.u16(1);  // planes
    b.u16(4);  // bits per pixel
    b.u32(static_cast<std::uint32_t>(imageSize));
    b.u32(6 + 16);
    // An icon's bitmap header counts the mask rows in its height.
    infoHeader(b, 32, 64, 4, colours.size() + mask.size(), 0);
    for (QRgb colour : kWindowsPalette) {
        paletteEntry(b, colour);
    }
    b.bytes(colours);
    b.bytes(mask);
    b.save(path);
}
