// The schematics and the icon are committed files drawn by tools/pictures.
// These tests read them as the window will: the bitmap headers must be the
// plain 1-bit kind with white at index 0, and the drawings must carry the
// circuit's elements where the layout puts them.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

const std::string kFolder = ZERVAL_PICTURES_DIR;

std::vector<std::uint8_t> readFile(const std::string& name) {
    std::ifstream in(kFolder + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t le(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

std::uint32_t be32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 |
           bytes.at(at + 2) << 8 | bytes.at(at + 3);
}

// What the window relies on in a bitmap file, and its pixels.
struct Bitmap {
    std::uint32_t fileSize = 0;    // as the file header states it
    std::uint32_t bitsOffset = 0;  // where the rows start
    std::uint32_t headerSize = 0;  // 40 for BITMAPINFOHEADER
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: bottom row first
    std::uint32_t planes = 0;
    std::uint32_t bitCount = 0;
    std::uint32_t compression = 0;
    std::uint32_t coloursUsed = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint8_t> bytes;     // the whole file

    bool black(int x, int y) const {
        const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
        const std::size_t row = static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t byte =
            bytes.at(bitsOffset + row * stride + static_cast<std::size_t>(x) / 8);
        const int index = byte >> (7 - x % 8) & 1;
        return palette.at(static_cast<std::size_t>(index)) == 0x000000;
    }
};

std::optional<Bitmap> readBitmap(const std::string& name) {
    Bitmap b;
    b.bytes = readFile(name);
    if (b.bytes.size() < 62 || b.bytes[0] != 'B' || b.bytes[1] != 'M') {
        return std::nullopt;
    }
    b.fileSize = le(b.bytes, 2, 4);
    b.bitsOffset = le(b.bytes, 10, 4);
    b.headerSize = le(b.bytes, 14, 4);
    b.width = static_cast<std::int32_t>(le(b.bytes, 18, 4));
    b.height = static_cast<std::int32_t>(le(b.bytes, 22, 4));
    b.planes = le(b.bytes, 26, 2);
    b.bitCount = le(b.bytes, 28, 2);
    b.compression = le(b.bytes, 30, 4);
    b.coloursUsed = le(b.bytes, 46, 4);
    const std::uint32_t entries = b.coloursUsed != 0 ? b.coloursUsed : 1u << b.bitCount;
    for (std::uint32_t i = 0; i < entries && i < 256; ++i) {
        b.palette.push_back(le(b.bytes, 14 + b.headerSize + 4 * i, 3));
    }
    return b;
}

// ---------------------------------------------------------------- headers

struct BitmapFile {
    const char* name;
    int width;
    int height;
};

void checkHeader(const BitmapFile& file) {
    SCOPED_TRACE(file.name);
    const auto b = readBitmap(file.name);
    ASSERT_TRUE(b) << "missing or not a bitmap";
    EXPECT_EQ(b->headerSize, 40u);
    EXPECT_EQ(b->width, file.width);
    EXPECT_EQ(b->height, file.height);
    EXPECT_EQ(b->planes, 1u);
    EXPECT_EQ(b->bitCount, 1u);
    EXPECT_EQ(b->compression, 0u) << "BI_RGB";
    ASSERT_EQ(b->palette.size(), 2u);
    EXPECT_EQ(b->palette[0], 0xffffffu) << "index 0 is white";
    EXPECT_EQ(b->palette[1], 0x000000u) << "index 1 is black";
    EXPECT_EQ(b->bitsOffset, 14u + 40u + 2u * 4u);
    const std::size_t stride = (static_cast<std::size_t>(file.width) + 31) / 32 * 4;
    EXPECT_EQ(b->fileSize, b->bytes.size());
    EXPECT_EQ(b->bytes.size(), b->bitsOffset + stride * static_cast<std::size_t>(file.height));
}

TEST(SchematicFile, IsOneBitUncompressedWithWhiteThenBlack) {
    for (const BitmapFile& file :
         {BitmapFile{"bridge.bmp", 394, 185}, BitmapFile{"halfwave.bmp", 394, 151}}) {
        checkHeader(file);
    }
}

// ---------------------------------------------------------------- drawings

enum class Expect {
    Black,     // every pixel of the box
    White,     // every pixel of the box
    Lettering  // ink reaches all four edges of the box, nothing in the 1-px ring around it
};

struct Fact {
    const char* what;
    int x0, y0, x1, y1;  // inclusive box
    Expect expect;
};

void check(const Bitmap& b, const Fact& f) {
    SCOPED_TRACE(f.what);
    auto count = [&](int x0, int y0, int x1, int y1) {
        int n = 0;
        for (int y = y0; y <= y1; ++y) {
            for (int x = x0; x <= x1; ++x) {
                n += b.black(x, y) ? 1 : 0;
            }
        }
        return n;
    };
    const int area = (f.x1 - f.x0 + 1) * (f.y1 - f.y0 + 1);
    switch (f.expect) {
        case Expect::Black:
            EXPECT_EQ(count(f.x0, f.y0, f.x1, f.y1), area) << "white pixels in a black box";
            break;
        case Expect::White:
            EXPECT_EQ(count(f.x0, f.y0, f.x1, f.y1), 0) << "black pixels in a white box";
            break;
        case Expect::Lettering:
            EXPECT_GT(count(f.x0, f.y0, f.x1, f.y0), 0) << "no ink on the top edge";
            EXPECT_GT(count(f.x0, f.y1, f.x1, f.y1), 0) << "no ink on the bottom edge";
            EXPECT_GT(count(f.x0, f.y0, f.x0, f.y1), 0) << "no ink on the left edge";
            EXPECT_GT(count(f.x1, f.y0, f.x1, f.y1), 0) << "no ink on the right edge";
            EXPECT_EQ(count(f.x0 - 1, f.y0 - 1, f.x1 + 1, f.y0 - 1) +
                          count(f.x0 - 1, f.y1 + 1, f.x1 + 1, f.y1 + 1) +
                          count(f.x0 - 1, f.y0, f.x0 - 1, f.y1) +
                          count(f.x1 + 1, f.y0, f.x1 + 1, f.y1),
                      0)
                << "ink outside the box";
            break;
    }
}

constexpr Expect B = Expect::Black;
constexpr Expect W = Expect::White;
constexpr Expect L = Expect::Lettering;

const Fact kBridgeFacts[] = {
    // Upper input: terminal, 1-px wire, C1 in it, down to the bridge.
    {"upper input terminal tip", 4, 29, 4, 29, B},
    {"nothing left of the upper input tip", 0, 20, 3, 40, W},
    {"upper input terminal base", 16, 23, 16, 36, B},
    {"upper input terminal is hollow", 12, 27, 13, 27, W},
    {"upper input wire", 18, 29, 59, 29, B},
    {"upper input wire is 1 px: row above", 18, 28, 59, 28, W},
    {"upper input wire is 1 px: row below", 18, 30, 59, 30, W},
    {"C1 left plate, 2 px", 60, 17, 61, 42, B},
    {"C1 right plate, 1 px", 68, 17, 68, 42, B},
    {"C1 has a gap between its plates", 62, 14, 67, 45, W},
    {"C1 plates end at y = 17 and 42", 60, 43, 68, 46, W},
    {"C1 lettering", 53, 3, 68, 13, L},
    {"wire from C1 to x = 137", 69, 29, 137, 29, B},
    {"that wire is 1 px too", 69, 30, 135, 30, W},
    {"wire down to the top corner", 136, 29, 137, 54, B},
    {"nothing right of the wire down", 138, 24, 150, 38, W},

    // The bridge: corners on the lines, an empty middle, four diodes.
    {"top corner", 136, 54, 137, 54, B},
    {"left corner", 101, 89, 101, 90, B},
    {"right corner", 172, 89, 172, 90, B},
    {"bottom corner", 136, 125, 137, 125, B},
    {"top-left side", 105, 85, 105, 85, B},
    {"top-left side near the top", 131, 59, 131, 59, B},
    {"top-right side", 167, 84, 167, 84, B},
    {"top-right side near the top", 142, 59, 142, 59, B},
    {"bottom-left side", 105, 94, 105, 94, B},
    {"bottom-left side near the bottom", 131, 120, 131, 120, B},
    {"bottom-right side", 167, 95, 167, 95, B},
    {"bottom-right side near the bottom", 142, 120, 142, 120, B},
    {"middle of the bridge is empty", 126, 80, 146, 99, W},
    {"BR1 lettering", 152, 40, 177, 49, L},
    // Top-left diode points up to the top corner: apex at its upper right.
    {"top-left diode apex", 122, 68, 122, 68, B},
    {"top-left diode horizontal leg", 108, 68, 122, 68, B},
    {"top-left diode vertical leg", 122, 68, 122, 82, B},
    {"top-left diode bar, outer end", 116, 62, 116, 62, B},
    {"top-left diode bar, inner end", 128, 74, 128, 74, B},
    // Bottom-left diode points down to the bottom corner.
    {"bottom-left diode horizontal leg", 108, 111, 122, 111, B},
    {"bottom-left diode vertical leg", 122, 97, 122, 111, B},
    {"bottom-left diode bar, outer end", 116, 117, 116, 117, B},
    {"bottom-left diode bar, inner end", 128, 105, 128, 105, B},
    // Top-right diode points down to the right corner.
    {"top-right diode horizontal leg", 144, 75, 158, 75, B},
    {"top-right diode vertical leg", 158, 61, 158, 75, B},
    {"top-right diode bar, lower end", 152, 81, 152, 81, B},
    {"top-right diode bar, upper end", 164, 69, 164, 69, B},
    // Bottom-right diode points up to the right corner.
    {"bottom-right diode horizontal leg", 144, 104, 158, 104, B},
    {"bottom-right diode vertical leg", 158, 104, 158, 118, B},
    {"bottom-right diode bar, upper end", 152, 98, 152, 98, B},
    {"bottom-right diode bar, lower end", 164, 110, 164, 110, B},

    // Lower input and its crossing with the minus rail.
    {"wire down from the bottom corner", 136, 125, 137, 150, B},
    {"lower input wire", 18, 149, 137, 150, B},
    {"lower input terminal tip", 4, 149, 4, 149, B},
    {"lower input terminal base", 16, 144, 16, 156, B},
    {"crossing at (76, 149)", 76, 149, 77, 150, B},
    {"no dot at the crossing: upper left", 75, 148, 75, 148, W},
    {"no dot at the crossing: upper right", 78, 148, 78, 148, W},
    {"no dot at the crossing: lower left", 75, 151, 75, 151, W},
    {"no dot at the crossing: lower right", 78, 151, 78, 151, W},

    // Rails and output terminals.
    {"minus rail left from the left corner", 76, 89, 101, 90, B},
    {"minus rail down", 76, 89, 77, 174, B},
    {"minus rail along the bottom", 76, 173, 390, 174, B},
    {"no corner dot where the minus rail turns", 78, 91, 80, 93, W},
    {"plus rail", 172, 89, 390, 90, B},
    {"upper output terminal tip", 390, 89, 390, 89, B},
    {"nothing right of the output tips", 391, 80, 393, 184, W},
    {"upper output terminal base", 378, 83, 378, 96, B},
    {"lower output terminal tip", 390, 173, 390, 173, B},
    {"lower output terminal base", 378, 168, 378, 180, B},

    // C2, polarised, 1-px leads.
    {"C2 upper lead", 209, 91, 209, 130, B},
    {"C2 upper lead is 1 px", 208, 95, 208, 125, W},
    {"C2 upper lead is 1 px, right", 210, 95, 210, 125, W},
    {"C2 straight plate", 197, 131, 221, 132, B},
    {"C2 gap between the plates", 197, 133, 221, 137, W},
    {"C2 curved plate crest", 203, 138, 216, 138, B},
    {"C2 curved plate left end", 197, 144, 197, 144, B},
    {"C2 curved plate right end", 221, 144, 221, 144, B},
    {"C2 curved plate bends: left end is low", 197, 137, 198, 139, W},
    {"C2 curved plate bends: right end is low", 220, 137, 221, 139, W},
    {"C2 lower lead", 209, 140, 209, 172, B},
    {"C2 lower lead is 1 px", 208, 146, 208, 168, W},
    {"C2 lower lead is 1 px, right", 210, 146, 210, 168, W},
    {"C2 dot on the plus rail", 208, 88, 211, 91, B},
    {"C2 dot on the minus rail", 208, 172, 211, 175, B},
    {"C2 lettering", 230, 128, 248, 138, L},

    // D1, the zener.
    {"D1 lead from the plus rail", 281, 91, 282, 124, B},
    {"D1 bar", 269, 125, 294, 126, B},
    {"D1 bar's bent stroke at its right end", 293, 127, 294, 132, B},
    {"D1 bar is straight at its left end", 269, 127, 270, 132, W},
    {"D1 bent stroke is 6 px", 293, 133, 294, 134, W},
    {"D1 triangle base", 269, 137, 294, 138, B},
    {"D1 lead to the minus rail", 281, 139, 282, 172, B},
    {"D1 dot on the plus rail", 280, 88, 283, 91, B},
    {"D1 dot on the minus rail", 280, 172, 283, 175, B},
    {"D1 lettering", 302, 128, 317, 138, L},

    // R1.
    {"R1 upper lead", 341, 91, 342, 112, B},
    {"R1 outline top", 336, 113, 347, 113, B},
    {"R1 outline bottom", 336, 150, 347, 150, B},
    {"R1 outline left", 336, 113, 336, 150, B},
    {"R1 outline right", 347, 113, 347, 150, B},
    {"R1 is hollow", 338, 115, 345, 148, W},
    {"R1 lower lead", 341, 151, 342, 172, B},
    {"R1 dot on the plus rail", 340, 88, 343, 91, B},
    {"R1 dot on the minus rail", 340, 172, 343, 175, B},
    {"R1 lettering", 355, 116, 370, 126, L},
};

const Fact kHalfWaveFacts[] = {
    // Terminals.
    {"upper input terminal tip", 4, 37, 4, 38, B},
    {"nothing left of the input tips", 0, 0, 3, 150, W},
    {"upper input terminal base, 2 px", 18, 31, 19, 46, B},
    {"upper input terminal is hollow", 14, 35, 15, 36, W},
    {"lower input terminal tip", 4, 137, 4, 138, B},
    {"lower input terminal base, 2 px", 18, 131, 19, 145, B},
    {"upper output terminal tip", 390, 37, 390, 38, B},
    {"nothing right of the output tips", 391, 0, 393, 150, W},
    {"upper output terminal base, 1 px", 375, 31, 375, 46, B},
    {"upper output terminal base has nothing left of it", 374, 40, 374, 46, W},
    {"lower output terminal tip", 390, 137, 390, 138, B},
    {"lower output terminal base, 1 px", 375, 131, 375, 145, B},

    // Rails.
    {"upper rail to C1", 4, 37, 70, 38, B},
    {"upper rail from C1 to D2", 81, 37, 160, 38, B},
    {"upper rail from D2 to the output", 177, 37, 390, 38, B},
    {"lower rail", 4, 137, 390, 138, B},

    // C1.
    {"C1 left plate", 71, 24, 72, 53, B},
    {"C1 right plate", 79, 24, 80, 53, B},
    {"C1 has a gap between its plates", 73, 20, 78, 57, W},
    {"C1 plates end at y = 24 and 53", 71, 54, 80, 57, W},
    {"C1 lettering", 62, 7, 80, 19, L},

    // D1, a plain diode across the rails, cathode up.
    {"D1 upper lead", 118, 39, 119, 79, B},
    {"D1 bar", 104, 80, 133, 81, B},
    {"D1 bar has no bent stroke", 130, 82, 133, 86, W},
    {"D1 triangle base", 104, 94, 133, 95, B},
    {"D1 lower lead", 118, 96, 119, 136, B},
    {"D1 dot on the upper rail", 116, 35, 121, 40, B},
    {"D1 dot on the lower rail", 116, 135, 121, 140, B},
    {"D1 lettering", 143, 84, 160, 95, L},

    // D2, in the rail, pointing right to the output.
    {"D2 triangle base", 161, 24, 162, 53, B},
    {"D2 apex on the rail", 174, 37, 174, 38, B},
    {"D2 upper side", 167, 30, 167, 30, B},
    {"D2 bar", 175, 24, 176, 53, B},
    {"D2 nothing right of the bar", 177, 20, 185, 35, W},
    {"D2 lettering", 162, 7, 183, 19, L},

    // C2.
    {"C2 upper lead", 232, 39, 233, 86, B},
    {"C2 straight plate", 218, 87, 247, 88, B},
    {"C2 gap between the plates", 218, 89, 247, 94, W},
    {"C2 curved plate crest", 226, 95, 239, 96, B},
    {"C2 curved plate left end", 218, 103, 218, 103, B},
    {"C2 curved plate right end", 247, 103, 247, 103, B},
    {"C2 curved plate bends: left end is low", 218, 94, 219, 97, W},
    {"C2 curved plate bends: right end is low", 246, 94, 247, 97, W},
    {"C2 lower lead", 232, 97, 233, 136, B},
    {"C2 dot on the upper rail", 230, 35, 235, 40, B},
    {"C2 dot on the lower rail", 230, 135, 235, 140, B},
    {"C2 lettering", 257, 84, 279, 95, L},

    // R1.
    {"R1 upper lead", 317, 39, 318, 65, B},
    {"R1 outline top", 312, 66, 324, 66, B},
    {"R1 outline bottom", 312, 110, 324, 110, B},
    {"R1 outline left", 312, 66, 312, 110, B},
    {"R1 outline right", 324, 66, 324, 110, B},
    {"R1 is hollow", 314, 68, 322, 108, W},
    {"R1 lower lead", 317, 111, 318, 136, B},
    {"R1 dot on the upper rail", 315, 35, 320, 40, B},
    {"R1 dot on the lower rail", 315, 135, 320, 140, B},
    {"R1 lettering", 334, 69, 351, 81, L},
};

TEST(SchematicDrawing, Bridge) {
    const auto b = readBitmap("bridge.bmp");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->width, 394);
    ASSERT_EQ(b->height, 185);
    for (const Fact& f : kBridgeFacts) {
        check(*b, f);
    }
}

TEST(SchematicDrawing, HalfWave) {
    const auto b = readBitmap("halfwave.bmp");
    ASSERT_TRUE(b);
    ASSERT_EQ(b->width, 394);
    ASSERT_EQ(b->height, 151);
    for (const Fact& f : kHalfWaveFacts) {
        check(*b, f);
    }
}

// ---------------------------------------------------------------- icon

TEST(ApplicationIcon, IcoIsOne32x32SixteenColourImage) {
    const auto ico = readFile("zerval.ico");
    ASSERT_GE(ico.size(), 22u + 40u) << "zerval.ico is missing or truncated";
    EXPECT_EQ(le(ico, 0, 2), 0u);
    EXPECT_EQ(le(ico, 2, 2), 1u) << "type: icon";
    ASSERT_EQ(le(ico, 4, 2), 1u) << "one image";
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 16) << "colours";
    const std::uint32_t size = le(ico, 14, 4), offset = le(ico, 18, 4);
    ASSERT_EQ(offset + size, ico.size());
    EXPECT_EQ(le(ico, offset, 4), 40u);
    EXPECT_EQ(le(ico, offset + 4, 4), 32u);
    EXPECT_EQ(le(ico, offset + 8, 4), 64u) << "colour rows and mask rows";
    EXPECT_EQ(le(ico, offset + 14, 2), 4u) << "bits per pixel";
    EXPECT_EQ(le(ico, offset + 16, 4), 0u) << "BI_RGB";
    // Header, 16 palette entries, 32 rows of 16 bytes, 32 mask rows of 4 bytes.
    EXPECT_EQ(size, 40u + 16u * 4u + 32u * 16u + 32u * 4u);
}

TEST(ApplicationIcon, PngsHaveTheirSizes) {
    const std::pair<const char*, std::uint32_t> files[] = {
        {"zerval.png", 32},
        {"icons/16/zerval.png", 16},
        {"icons/32/zerval.png", 32},
        {"icons/48/zerval.png", 48},
        {"icons/64/zerval.png", 64},
        {"icons/128/zerval.png", 128},
        {"icons/256/zerval.png", 256},
    };
    const std::uint8_t signature[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    for (const auto& [name, side] : files) {
        SCOPED_TRACE(name);
        const auto png = readFile(name);
        ASSERT_GE(png.size(), 33u) << "missing or truncated";
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
        EXPECT_EQ(be32(png, 16), side) << "width";
        EXPECT_EQ(be32(png, 20), side) << "height";
    }
}

}  // namespace
