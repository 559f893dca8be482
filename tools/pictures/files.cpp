#include "files.h"

#include "icon.h"

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <vector>

namespace {

class Bytes {
  public:
    void U8(int v) { data_.push_back(static_cast<char>(v & 0xff)); }
    void U16(int v) {
        U8(v);
        U8(v >> 8);
    }
    void U32(std::uint32_t v) {
        U16(static_cast<int>(v & 0xffff));
        U16(static_cast<int>(v >> 16));
    }
    void Append(const std::vector<std::uint8_t>& v) {
        for (std::uint8_t b : v) {
            U8(b);
        }
    }
    std::size_t Size() const { return data_.size(); }

    void Save(const std::string& path) const {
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
std::vector<std::uint8_t> PackRows(int width, int height, int bits_per_pixel, auto value_at) {
    const int stride = (width * bits_per_pixel + 31) / 32 * 4;
    std::vector<std::uint8_t> rows(static_cast<std::size_t>(stride * height), 0);
    for (int y = 0; y < height; ++y) {
        const int row = height - 1 - y;
        for (int x = 0; x < width; ++x) {
            const int bit = x * bits_per_pixel;
            const int shift = 8 - bits_per_pixel - bit % 8;
            const auto index = static_cast<std::size_t>(row * stride + bit / 8);
            rows[index] = static_cast<std::uint8_t>(rows[index] | (value_at(x, y) << shift));
        }
    }
    return rows;
}

void InfoHeader(Bytes& b, int width, int height, int bits_per_pixel, std::size_t image_size,
                int colours) {
    b.U32(40);
    b.U32(static_cast<std::uint32_t>(width));
    b.U32(static_cast<std::uint32_t>(height));
    b.U16(1);  // planes
    b.U16(bits_per_pixel);
    b.U32(0);  // BI_RGB, no compression
    b.U32(static_cast<std::uint32_t>(image_size));
    b.U32(3780);  // 96 dpi
    b.U32(3780);
    b.U32(static_cast<std::uint32_t>(colours));
    b.U32(0);
}

void PaletteEntry(Bytes& b, QRgb colour) {
    b.U8(qBlue(colour));
    b.U8(qGreen(colour));
    b.U8(qRed(colour));
    b.U8(0);
}

}  // namespace

void WriteMonoBmp(const Canvas& canvas, const std::string& path) {
    const auto rows = PackRows(canvas.Width(), canvas.Height(), 1,
                               [&](int x, int y) { return canvas.IsBlack(x, y) ? 1 : 0; });
    const std::uint32_t offset = 14 + 40 + 2 * 4;
    Bytes b;
    b.U8('B');
    b.U8('M');
    b.U32(offset + static_cast<std::uint32_t>(rows.size()));
    b.U32(0);
    b.U32(offset);
    InfoHeader(b, canvas.Width(), canvas.Height(), 1, rows.size(), 2);
    PaletteEntry(b, qRgb(255, 255, 255));
    PaletteEntry(b, qRgb(0, 0, 0));
    b.Append(rows);
    b.Save(path);
}

void WriteIcon16Colours(const QImage& image, const std::string& path) {
    if (image.width() != 32 || image.height() != 32) {
        throw std::logic_error("the 16-colour icon is 32 x 32");
    }
    auto index_at = [&](int x, int y) {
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
    const auto colours = PackRows(32, 32, 4, index_at);
    const auto mask =
        PackRows(32, 32, 1, [&](int x, int y) { return qAlpha(image.pixel(x, y)) < 128 ? 1 : 0; });
    const std::size_t image_size = 40 + 16 * 4 + colours.size() + mask.size();

    Bytes b;
    b.U16(0);  // reserved
    b.U16(1);  // icon
    b.U16(1);  // one image
    b.U8(32);
    b.U8(32);
    b.U8(16);  // colours
    b.U8(0);
    b.U16(1);  // planes
    b.U16(4);  // bits per pixel
    b.U32(static_cast<std::uint32_t>(image_size));
    b.U32(6 + 16);
    // An icon's bitmap header counts the mask rows in its height.
    InfoHeader(b, 32, 64, 4, colours.size() + mask.size(), 0);
    for (QRgb colour : kWindowsPalette) {
        PaletteEntry(b, colour);
    }
    b.Append(colours);
    b.Append(mask);
    b.Save(path);
}
