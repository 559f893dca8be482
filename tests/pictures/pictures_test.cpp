// The schematics and the icon are committed files drawn by tools/pictures.
// These tests read them as the window will: the bitmap headers must be the
// plain 1-bit kind with white at index 0, and the drawings must say the
// circuit right: diode directions, C2's polarity, joins and crossings.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace {

const std::string kFolder = ZERVAL_PICTURES_DIR;

std::vector<std::uint8_t> ReadFile(const std::string& name) {
    std::ifstream in(kFolder + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::uint32_t LittleEndian(const std::vector<std::uint8_t>& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i) {
        value = value << 8 | bytes.at(at + static_cast<std::size_t>(i));
    }
    return value;
}

std::uint32_t BigEndian32(const std::vector<std::uint8_t>& bytes, std::size_t at) {
    return static_cast<std::uint32_t>(bytes.at(at)) << 24 | bytes.at(at + 1) << 16 |
           bytes.at(at + 2) << 8 | bytes.at(at + 3);
}

// What the window relies on in a bitmap file, and its pixels.
struct Bitmap {
    std::uint32_t file_size = 0;    // as the file header states it
    std::uint32_t bits_offset = 0;  // where the rows start
    std::uint32_t header_size = 0;  // 40 for BITMAPINFOHEADER
    std::int32_t width = 0;
    std::int32_t height = 0;  // positive: bottom row first
    std::uint32_t planes = 0;
    std::uint32_t bit_count = 0;
    std::uint32_t compression = 0;
    std::uint32_t colours_used = 0;
    std::vector<std::uint32_t> palette;  // 0x00RRGGBB
    std::vector<std::uint8_t> bytes;     // the whole file

    bool IsBlack(int x, int y) const {
        const std::size_t stride = (static_cast<std::size_t>(width) + 31) / 32 * 4;
        const std::size_t row = static_cast<std::size_t>(height - 1 - y);
        const std::uint8_t byte =
            bytes.at(bits_offset + row * stride + static_cast<std::size_t>(x) / 8);
        const int index = byte >> (7 - x % 8) & 1;
        return palette.at(static_cast<std::size_t>(index)) == 0x000000;
    }
};

std::optional<Bitmap> ReadBitmap(const std::string& name) {
    Bitmap b;
    b.bytes = ReadFile(name);
    if (b.bytes.size() < 62 || b.bytes[0] != 'B' || b.bytes[1] != 'M') {
        return std::nullopt;
    }
    b.file_size = LittleEndian(b.bytes, 2, 4);
    b.bits_offset = LittleEndian(b.bytes, 10, 4);
    b.header_size = LittleEndian(b.bytes, 14, 4);
    b.width = static_cast<std::int32_t>(LittleEndian(b.bytes, 18, 4));
    b.height = static_cast<std::int32_t>(LittleEndian(b.bytes, 22, 4));
    b.planes = LittleEndian(b.bytes, 26, 2);
    b.bit_count = LittleEndian(b.bytes, 28, 2);
    b.compression = LittleEndian(b.bytes, 30, 4);
    b.colours_used = LittleEndian(b.bytes, 46, 4);
    const std::uint32_t entries = b.colours_used != 0 ? b.colours_used : 1u << b.bit_count;
    for (std::uint32_t i = 0; i < entries && i < 256; ++i) {
        b.palette.push_back(LittleEndian(b.bytes, 14 + b.header_size + 4 * i, 3));
    }
    return b;
}

// ---------------------------------------------------------------- headers

struct BitmapFile {
    const char* name;
    int width;
    int height;
};

constexpr BitmapFile kBridge{"bridge.bmp", 394, 185};
constexpr BitmapFile kHalfWave{"halfwave.bmp", 394, 151};

void CheckHeader(const BitmapFile& file) {
    SCOPED_TRACE(file.name);
    const auto b = ReadBitmap(file.name);
    ASSERT_TRUE(b) << "missing or not a bitmap";
    EXPECT_EQ(b->header_size, 40u);
    EXPECT_EQ(b->width, file.width);
    EXPECT_EQ(b->height, file.height);
    EXPECT_EQ(b->planes, 1u);
    EXPECT_EQ(b->bit_count, 1u);
    EXPECT_EQ(b->compression, 0u) << "BI_RGB";
    ASSERT_EQ(b->palette.size(), 2u);
    EXPECT_EQ(b->palette[0], 0xffffffu) << "index 0 is white";
    EXPECT_EQ(b->palette[1], 0x000000u) << "index 1 is black";
    EXPECT_EQ(b->bits_offset, 14u + 40u + 2u * 4u);
    const std::size_t stride = (static_cast<std::size_t>(file.width) + 31) / 32 * 4;
    EXPECT_EQ(b->file_size, b->bytes.size());
    EXPECT_EQ(b->bytes.size(), b->bits_offset + stride * static_cast<std::size_t>(file.height));
}

TEST(SchematicFile, IsOneBitUncompressedWithWhiteThenBlack) {
    for (const BitmapFile& file : {kBridge, kHalfWave}) {
        CheckHeader(file);
    }
}

// ---------------------------------------------------------------- drawings

enum class Expect {
    Black,  // every pixel of the box
    White,  // every pixel of the box
};

struct Fact {
    const char* what;
    int x0, y0, x1, y1;  // inclusive box
    Expect expect;
};

void Check(const Bitmap& b, const Fact& f) {
    SCOPED_TRACE(f.what);
    int black = 0;
    for (int y = f.y0; y <= f.y1; ++y) {
        for (int x = f.x0; x <= f.x1; ++x) {
            black += b.IsBlack(x, y) ? 1 : 0;
        }
    }
    const int area = (f.x1 - f.x0 + 1) * (f.y1 - f.y0 + 1);
    if (f.expect == Expect::Black) {
        EXPECT_EQ(black, area) << "white pixels in a black box";
    } else {
        EXPECT_EQ(black, 0) << "black pixels in a white box";
    }
}

constexpr Expect B = Expect::Black;
constexpr Expect W = Expect::White;

// The pictures are compared byte for byte with their generator by the tools
// build; these facts are the ones a reader of the circuit depends on: which
// way each diode conducts, which plate of C2 is positive, where wires join
// (a dot) and where they only cross (none).
const Fact kBridgeFacts[] = {
    // The bridge's diodes: the right-angled corner of each triangle is its
    // tip, its legs run back towards the anode. The left pair points away
    // from the left corner (anodes joined: minus), the right pair towards the
    // right corner (cathodes joined: plus).
    {"top-left diode points up-right: leg runs left of the tip", 108, 68, 122, 68, B},
    {"top-left diode points up-right: leg runs below the tip", 122, 68, 122, 82, B},
    {"bottom-left diode points down-right: leg runs left of the tip", 108, 111, 122, 111, B},
    {"bottom-left diode points down-right: leg runs above the tip", 122, 97, 122, 111, B},
    {"top-right diode points down-right: leg runs left of the tip", 144, 75, 158, 75, B},
    {"top-right diode points down-right: leg runs above the tip", 158, 61, 158, 75, B},
    {"bottom-right diode points up-right: leg runs left of the tip", 144, 104, 158, 104, B},
    {"bottom-right diode points up-right: leg runs below the tip", 158, 104, 158, 118, B},

    // The lower mains wire crosses the minus rail without joining it.
    {"crossing at (76, 149)", 76, 149, 77, 150, B},
    {"no dot at the crossing: upper left", 75, 148, 75, 148, W},
    {"no dot at the crossing: upper right", 78, 148, 78, 148, W},
    {"no dot at the crossing: lower left", 75, 151, 75, 151, W},
    {"no dot at the crossing: lower right", 78, 151, 78, 151, W},
    {"no dot where the minus rail turns", 78, 91, 80, 93, W},

    // C2: straight (positive) plate towards the plus rail.
    {"C2 straight plate above", 197, 131, 221, 132, B},
    {"C2 curved plate below", 203, 138, 216, 138, B},
    {"C2 curved plate bends down at its ends", 197, 137, 198, 139, W},

    // D1, a zener, cathode towards plus: the bar above the triangle's base,
    // bent at one end only.
    {"D1 bar", 269, 125, 294, 126, B},
    {"D1 triangle base below the bar", 269, 137, 294, 138, B},
    {"D1 bar's bent stroke at its right end", 293, 127, 294, 132, B},
    {"D1 bar is straight at its left end", 269, 127, 270, 132, W},

    // The branches join the rails with dots.
    {"C2 dot on the plus rail", 208, 88, 211, 91, B},
    {"C2 dot on the minus rail", 208, 172, 211, 175, B},
    {"D1 dot on the plus rail", 280, 88, 283, 91, B},
    {"D1 dot on the minus rail", 280, 172, 283, 175, B},
    {"R1 dot on the plus rail", 340, 88, 343, 91, B},
    {"R1 dot on the minus rail", 340, 172, 343, 175, B},
};

const Fact kHalfWaveFacts[] = {
    // D1 across the rails, cathode up: a plain diode, bar above the base.
    {"D1 bar", 104, 80, 133, 81, B},
    {"D1 triangle base below the bar", 104, 94, 133, 95, B},
    {"D1 bar has no bent stroke", 130, 82, 133, 86, W},

    // D2 in the upper rail, pointing right to the output.
    {"D2 triangle base on the left", 161, 24, 162, 53, B},
    {"D2 tip on the rail", 174, 37, 174, 38, B},
    {"D2 bar on the right", 175, 24, 176, 53, B},

    // C2: straight (positive) plate towards the upper rail.
    {"C2 straight plate above", 218, 87, 247, 88, B},
    {"C2 curved plate below", 226, 95, 239, 96, B},
    {"C2 curved plate bends down at its ends", 218, 94, 219, 97, W},

    // The branches join the rails with dots.
    {"D1 dot on the upper rail", 116, 35, 121, 40, B},
    {"D1 dot on the lower rail", 116, 135, 121, 140, B},
    {"C2 dot on the upper rail", 230, 35, 235, 40, B},
    {"C2 dot on the lower rail", 230, 135, 235, 140, B},
    {"R1 dot on the upper rail", 315, 35, 320, 40, B},
    {"R1 dot on the lower rail", 315, 135, 320, 140, B},
};

void CheckDrawing(const BitmapFile& file, std::span<const Fact> facts) {
    SCOPED_TRACE(file.name);
    const auto b = ReadBitmap(file.name);
    ASSERT_TRUE(b);
    ASSERT_EQ(b->width, file.width);
    ASSERT_EQ(b->height, file.height);
    for (const Fact& f : facts) {
        Check(*b, f);
    }
}

TEST(SchematicDrawing, Bridge) {
    CheckDrawing(kBridge, kBridgeFacts);
}

TEST(SchematicDrawing, HalfWave) {
    CheckDrawing(kHalfWave, kHalfWaveFacts);
}

// ---------------------------------------------------------------- icon

TEST(ApplicationIcon, IcoIsOne32x32SixteenColourImage) {
    const auto ico = ReadFile("zerval.ico");
    ASSERT_GE(ico.size(), 22u + 40u) << "zerval.ico is missing or truncated";
    EXPECT_EQ(LittleEndian(ico, 0, 2), 0u);
    EXPECT_EQ(LittleEndian(ico, 2, 2), 1u) << "type: icon";
    ASSERT_EQ(LittleEndian(ico, 4, 2), 1u) << "one image";
    EXPECT_EQ(ico[6], 32);
    EXPECT_EQ(ico[7], 32);
    EXPECT_EQ(ico[8], 16) << "colours";
    const std::uint32_t size = LittleEndian(ico, 14, 4), offset = LittleEndian(ico, 18, 4);
    ASSERT_EQ(offset + size, ico.size());
    EXPECT_EQ(LittleEndian(ico, offset, 4), 40u);
    EXPECT_EQ(LittleEndian(ico, offset + 4, 4), 32u);
    EXPECT_EQ(LittleEndian(ico, offset + 8, 4), 64u) << "colour rows and mask rows";
    EXPECT_EQ(LittleEndian(ico, offset + 14, 2), 4u) << "bits per pixel";
    EXPECT_EQ(LittleEndian(ico, offset + 16, 4), 0u) << "BI_RGB";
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
        const auto png = ReadFile(name);
        ASSERT_GE(png.size(), 33u) << "missing or truncated";
        EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), png.begin()));
        EXPECT_EQ(std::string(png.begin() + 12, png.begin() + 16), "IHDR");
        EXPECT_EQ(BigEndian32(png, 16), side) << "width";
        EXPECT_EQ(BigEndian32(png, 20), side) << "height";
    }
}

}  // namespace
