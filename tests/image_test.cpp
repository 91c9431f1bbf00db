// TGA images: round trips, load statuses for bad and hostile files, the two
// conversions, the texture upload, numbered saves and a real frame-buffer grab.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "gl_context.h"
#include "image.h"
#include "scratch_dir.h"

namespace {

// Returns a malloc'd copy of the bytes. The functions under test take blocks they may free or
// keep, which a vector's own buffer could not be handed to.
unsigned char* copyBlock(const std::vector<unsigned char>& bytes) {
    unsigned char* block = (unsigned char*)malloc(bytes.size());
    memcpy(block, bytes.data(), bytes.size());
    return block;
}

// Loads a file and keeps the record for inspection.
struct Loaded {
    // Destroys whatever tgaLoad returned when the test scope ends, even when an ASSERT leaves
    // early. That covers a null result and a record whose data is null.
    explicit Loaded(const std::string& path) : image(tgaLoad(path.c_str())) {}
    ~Loaded() { tgaDestroy(image); }
    TgaImage* image;
};

// Gives 0 when tgaLoad returns no record at all. Otherwise the record is destroyed before
// returning, so only its status survives.
int loadStatus(const std::string& path) {
    Loaded loaded(path);
    return loaded.image ? loaded.image->status : 0;
}

// Opens for reading, so a file that exists but cannot be read also counts as absent.
bool fileExists(const std::string& path) {
    FILE* file = fopen(path.c_str(), "rb");
    if (file) fclose(file);
    return file != nullptr;
}

// The number n for which prefix + n + ".tga" exists, or -1.
int seriesNumber(const std::string& prefix) {
    // Tries 0 to 999 in order and returns the lowest n found, so each prefix must have at most one
    // numbered file. For example, "shot" with n = 3 looks for shot3.tga.
    for (int n = 0; n < 1000; n++)
        if (fileExists(prefix + std::to_string(n) + ".tga")) return n;
    return -1;
}

TEST(TgaRoundTrip, ColourPixelsComeBackAsRedGreenBlue) {
    ScratchDir dir;
    // A 3 x 2 picture at 24 bits is 18 bytes: six pixels given red, green, blue.
    const std::vector<unsigned char> rgb = {10, 20, 30, 40, 50, 60, 70, 80, 90, 255, 0, 1, 2, 3, 4, 250, 251, 252};
    // The copied block is passed without being freed here. The failing-save test below frees its
    // own block, because a failed save leaves it with the caller.
    ASSERT_EQ(1, tgaSave("rgb.tga", 3, 2, 24, copyBlock(rgb)));

    std::string file = readFile("rgb.tga");
    // The file holds only the 18-byte header and the raw pixels, with nothing after them.
    ASSERT_EQ(18u + rgb.size(), file.size());
    EXPECT_EQ(tgaHeader(2, 3, 2, 24), file.substr(0, 18));
    // The first pixel (10, 20, 30) is stored on disk as 30, 20, 10.
    EXPECT_EQ(30, (unsigned char)file[18]) << "blue first on disk";
    EXPECT_EQ(10, (unsigned char)file[20]);

    Loaded loaded("rgb.tga");
    ASSERT_NE(nullptr, loaded.image);
    ASSERT_EQ(TGA_LOADED, loaded.image->status);
    EXPECT_EQ(2, loaded.image->type);
    EXPECT_EQ(24, loaded.image->depth);
    EXPECT_EQ(3, loaded.image->width);
    EXPECT_EQ(2, loaded.image->height);
    // Loading swaps the channels back, so memory matches the bytes that were saved.
    EXPECT_EQ(0, memcmp(rgb.data(), loaded.image->data, rgb.size()));
}

TEST(TgaRoundTrip, AlphaStaysFourth) {
    ScratchDir dir;
    const std::vector<unsigned char> rgba = {1, 2, 3, 4, 200, 150, 100, 50};
    ASSERT_EQ(1, tgaSave("rgba.tga", 2, 1, 32, copyBlock(rgba)));
    EXPECT_EQ(tgaHeader(2, 2, 1, 32), readFile("rgba.tga").substr(0, 18));
    Loaded loaded("rgba.tga");
    ASSERT_EQ(TGA_LOADED, loaded.image->status);
    // In 32-bit pixels only the first and third bytes trade places; the alpha byte stays fourth
    // both on disk and in memory.
    EXPECT_EQ(0, memcmp(rgba.data(), loaded.image->data, rgba.size()));
}

// A width of 300 does not fit in one byte, so both bytes of the 16-bit size field are used: low
// byte 44, high byte 1.
TEST(TgaRoundTrip, GreyscaleIsByteForByteWithLittleEndianSize) {
    ScratchDir dir;
    std::vector<unsigned char> grey(300 * 2);
    // Multiplying by 7 and truncating to a byte gives a varied pattern, so any misplaced byte
    // shows up.
    for (size_t i = 0; i < grey.size(); i++) grey[i] = (unsigned char)(i * 7);
    ASSERT_EQ(1, tgaSave("grey.tga", 300, 2, 8, copyBlock(grey)));
    EXPECT_EQ(tgaHeader(3, 300, 2, 8), readFile("grey.tga").substr(0, 18));

    Loaded loaded("grey.tga");
    ASSERT_EQ(TGA_LOADED, loaded.image->status);
    EXPECT_EQ(3, loaded.image->type);
    EXPECT_EQ(300, loaded.image->width);
    EXPECT_EQ(0, memcmp(grey.data(), loaded.image->data, grey.size()));
}

TEST(TgaLoadFormats, SixteenBitPixelsAreLeftAsRead) {
    ScratchDir dir;
    writeFile("16.tga", tgaHeader(2, 2, 1, 16) + std::string("\x01\x02\x03\x04", 4));
    Loaded loaded("16.tga");
    ASSERT_EQ(TGA_LOADED, loaded.image->status);
    // No byte swap happens at 16 bits: 01 02 03 04 loads unchanged.
    EXPECT_EQ(0, memcmp("\x01\x02\x03\x04", loaded.image->data, 4));
}

TEST(TgaLoadFormats, TypeThreeOfDepth24IsReorderedLikeColour) {
    ScratchDir dir;
    // One 24-bit pixel, 01 02 03, in a greyscale-type file. It must load as 03 02 01, the same as
    // a type 2 file.
    writeFile("t3.tga", tgaHeader(3, 1, 1, 24) + std::string("\x01\x02\x03", 3));
    Loaded loaded("t3.tga");
    ASSERT_EQ(TGA_LOADED, loaded.image->status);
    EXPECT_EQ(3, loaded.image->data[0]);
    EXPECT_EQ(1, loaded.image->data[2]);
}

TEST(TgaLoadFormats, ImageIdFieldIsPassedOverAndCountedInTheLength) {
    ScratchDir dir;
    // Byte 0 gives the length of an ID field between header and pixels.
    std::string header = tgaHeader(2, 1, 1, 24);
    header[0] = 3;
    // The three ID bytes "ID!" come first, followed by one pixel.
    writeFile("id.tga", header + "ID!" + std::string("\x01\x02\x03", 3));
    Loaded loaded("id.tga");
    ASSERT_EQ(TGA_LOADED, loaded.image->status);
    EXPECT_EQ(0, memcmp("\x03\x02\x01", loaded.image->data, 3)) << "the pixel's own colour, not the ID's bytes";

    // 255 bytes of ID and one 2 x 2 greyscale picture, one byte short.
    std::string grey = tgaHeader(3, 2, 2, 8);
    // 255 is the largest ID length the one-byte field can hold.
    grey[0] = (char)255;
    // Exactly 255 ID bytes and 4 pixel bytes, which is the whole 2 x 2 x 1 picture.
    writeFile("long-id.tga", grey + std::string(255, 'x') + std::string("\x05\x06\x07\x08", 4));
    Loaded full("long-id.tga");
    ASSERT_EQ(TGA_LOADED, full.image->status);
    EXPECT_EQ(0, memcmp("\x05\x06\x07\x08", full.image->data, 4));
    writeFile("short.tga", grey + std::string(255, 'x') + std::string("\x05\x06\x07", 3));
    EXPECT_EQ(TGA_READ_FAILED, loadStatus("short.tga"));
    // This file ends inside the ID field itself, 100 of its 255 bytes present.
    writeFile("cut-id.tga", grey + std::string(100, 'x'));
    EXPECT_EQ(TGA_READ_FAILED, loadStatus("cut-id.tga"));
}

TEST(TgaLoadStatus, MissingAndUnsupportedFiles) {
    ScratchDir dir;
    EXPECT_EQ(TGA_OPEN_FAILED, loadStatus("nowhere.tga"));

    const std::string pixels(12, '\x7f');
    // Type 1 has its own status, separate from the other refused types.
    writeFile("mapped.tga", tgaHeader(1, 2, 2, 24) + pixels);
    EXPECT_EQ(TGA_COLOUR_MAPPED, loadStatus("mapped.tga"));
    // Type 0 means no image data, and 9 to 11 are the TGA run-length types. None of these, nor
    // types 4 and 255, is read.
    for (int type : {0, 9, 10, 11, 4, 255}) {
        writeFile("other.tga", tgaHeader(type, 2, 2, 24) + pixels);
        EXPECT_EQ(TGA_UNSUPPORTED_TYPE, loadStatus("other.tga")) << "type " << type;
    }
}

TEST(TgaLoadStatus, TruncatedHeaderAndPixelsFailToRead) {
    ScratchDir dir;
    // Only 11 of the 18 header bytes are present.
    writeFile("short-header.tga", tgaHeader(2, 4, 4, 24).substr(0, 11));
    EXPECT_EQ(TGA_READ_FAILED, loadStatus("short-header.tga"));
    writeFile("empty.tga", "");
    EXPECT_EQ(TGA_READ_FAILED, loadStatus("empty.tga"));

    // 4 x 4 x 3 = 48 bytes promised, 47 present.
    writeFile("short-pixels.tga", tgaHeader(2, 4, 4, 24) + std::string(47, '\x10'));
    Loaded loaded("short-pixels.tga");
    // A record still comes back on a short read, carrying the status and no pixel data.
    EXPECT_EQ(TGA_READ_FAILED, loaded.image->status);
    EXPECT_EQ(nullptr, loaded.image->data);

    // Trailing bytes beyond the pixels are harmless.
    writeFile("long.tga", tgaHeader(2, 4, 4, 24) + std::string(60, '\x10'));
    EXPECT_EQ(TGA_LOADED, loadStatus("long.tga"));
}

TEST(TgaLoadStatus, SizesAndDepthsThatCannotBeLaidOutAreRefused) {
    ScratchDir dir;
    const std::string pixels(64, '\x20');
    struct Case {
        int width, height, depth;
    };
    // The cases cover zero and negative sizes in the 16-bit fields, and depths other than 8, 16,
    // 24 and 32.
    for (Case c : {Case{0, 4, 24}, Case{4, 0, 24}, Case{-4, 4, 24}, Case{4, -1, 8}, Case{2, 2, 7},
                   Case{2, 2, 12}, Case{2, 2, 0}, Case{2, 2, 40}, Case{2, 2, 255}}) {
        writeFile("bad.tga", tgaHeader(2, c.width, c.height, c.depth) + pixels);
        Loaded loaded("bad.tga");
        EXPECT_EQ(TGA_UNSUPPORTED_TYPE, loaded.image->status)
            << c.width << " x " << c.height << " x " << c.depth;
        EXPECT_EQ(nullptr, loaded.image->data);
    }
}

TEST(TgaLoadStatus, HugeHeaderOnTinyFileAllocatesNothing) {
    ScratchDir dir;
    // 32767 x 32767 x 4 bytes is about 4 GiB, past 32-bit arithmetic.
    writeFile("huge.tga", tgaHeader(2, 32767, 32767, 32) + std::string(100, '\0'));
    Loaded loaded("huge.tga");
    // The width is still 32767, so the header was parsed. The failure comes from the short file,
    // and no pixel block is left behind.
    EXPECT_EQ(TGA_READ_FAILED, loaded.image->status);
    EXPECT_EQ(nullptr, loaded.image->data);
    EXPECT_EQ(32767, loaded.image->width);
}

TgaImage* imageOf(int type, int width, int height, int depth, const std::vector<unsigned char>& bytes) {
    // Built with calloc so that tgaDestroy can free both the record and its data. The casts cut
    // values down to the widths of the fields.
    TgaImage* image = (TgaImage*)calloc(1, sizeof(TgaImage));
    image->status = TGA_LOADED;
    image->type = (uint8_t)type;
    image->width = (int16_t)width;
    image->height = (int16_t)height;
    image->depth = (uint8_t)depth;
    image->data = copyBlock(bytes);
    return image;
}

TEST(TgaGreyscale, PureGreyGivesLevelOrOneBelow) {
    std::vector<unsigned char> rgb;
    // One row of 256 pure greys, level v in all three channels.
    for (int v = 0; v < 256; v++) rgb.insert(rgb.end(), {(unsigned char)v, (unsigned char)v, (unsigned char)v});
    TgaImage* image = imageOf(2, 256, 1, 24, rgb);
    tgaRGBtoGreyscale(image);
    // The conversion leaves a one-byte-per-pixel greyscale record.
    EXPECT_EQ(8, image->depth);
    EXPECT_EQ(3, image->type);
    for (int v = 0; v < 256; v++) {
        int grey = image->data[v];
        // One below is allowed because the weighted sum is truncated to a byte.
        EXPECT_TRUE(grey == v || grey == v - 1) << "level " << v << " gave " << grey;
    }
    EXPECT_EQ(0, image->data[0]);
    tgaDestroy(image);
}

TEST(TgaGreyscale, WeightsTruncateAndStepByPixelSize) {
    // 0.3 * 255 = 76.5, 0.59 * 255 = 150.45, 0.11 * 255 = 28.05.
    TgaImage* image = imageOf(2, 3, 1, 32, {255, 0, 0, 9, 0, 255, 0, 9, 0, 0, 255, 9});
    tgaRGBtoGreyscale(image);
    EXPECT_EQ(76, image->data[0]);
    EXPECT_EQ(150, image->data[1]);
    EXPECT_EQ(28, image->data[2]);
    tgaDestroy(image);
}

TEST(TgaGreyscale, EightAndSixteenBitImagesAreLeftAlone) {
    TgaImage* grey = imageOf(3, 2, 1, 8, {7, 9});
    uint8_t* before = grey->data;
    tgaRGBtoGreyscale(grey);
    // The same data pointer shows that no new block was allocated.
    EXPECT_EQ(before, grey->data);
    EXPECT_EQ(9, grey->data[1]);
    tgaDestroy(grey);

    TgaImage* packed = imageOf(2, 2, 1, 16, {1, 2, 3, 4});
    before = packed->data;
    tgaRGBtoGreyscale(packed);
    EXPECT_EQ(before, packed->data);
    EXPECT_EQ(16, packed->depth);
    EXPECT_EQ(2, packed->type);
    tgaDestroy(packed);
}

TEST(TgaTransparency, MagentaBecomesTransparentBlack) {
    // Only the first pixel is exact magenta. The second is one step off in blue.
    TgaImage* image = imageOf(2, 3, 1, 24, {255, 0, 255, 255, 0, 254, 12, 34, 56});
    tgaRGBTransparency(image);
    EXPECT_EQ(32, image->depth);
    EXPECT_EQ(3, image->type);
    // Each pixel gains an alpha byte. Magenta becomes all zero, and every other pixel keeps its
    // colour with alpha 255.
    const unsigned char expected[12] = {0, 0, 0, 0, 255, 0, 254, 255, 12, 34, 56, 255};
    EXPECT_EQ(0, memcmp(expected, image->data, 12));
    tgaDestroy(image);
}

TEST(TgaTransparency, OnlyTwentyFourBitImagesAreConverted) {
    for (int depth : {8, 16, 32}) {
        // Two pixels of 0xFF at each depth: 2, 4 or 8 bytes.
        std::vector<unsigned char> bytes(2 * depth / 8, 0xFF);
        TgaImage* image = imageOf(2, 2, 1, depth, bytes);
        uint8_t* before = image->data;
        tgaRGBTransparency(image);
        EXPECT_EQ(before, image->data) << "depth " << depth;
        EXPECT_EQ(depth, image->depth);
        tgaDestroy(image);
    }
}

TEST(TgaSave, UncreatableFileReturnsOpenFailedAndKeepsTheBlock) {
    ScratchDir dir;
    const std::vector<unsigned char> rgb = {1, 2, 3};
    unsigned char* block = copyBlock(rgb);
    // The folder does not exist, so the file cannot be created.
    EXPECT_EQ(TGA_OPEN_FAILED, tgaSave("no-such-folder/x.tga", 1, 1, 24, block));
    // Still ours: unchanged and freed here (ASan catches a double free).
    EXPECT_EQ(0, memcmp(rgb.data(), block, 3));
    free(block);
}

TEST(TgaSave, SeriesNumbersOnlySuccessfulSaves) {
    ScratchDir dir;
    const std::vector<unsigned char> pixel = {1, 2, 3, 4};
    ASSERT_EQ(1, tgaSaveSeries("shot", 1, 1, 32, copyBlock(pixel)));
    // The series number is not known in advance, so it is found by scanning.
    int first = seriesNumber("shot");
    ASSERT_GE(first, 0);
    EXPECT_EQ(TGA_LOADED, loadStatus("shot" + std::to_string(first) + ".tga"));

    unsigned char* block = copyBlock(pixel);
    // The block is freed here because a failed save leaves it with the caller.
    EXPECT_EQ(TGA_OPEN_FAILED, tgaSaveSeries("no-such-folder/shot", 1, 1, 32, block));
    free(block);

    ASSERT_EQ(1, tgaSaveSeries("next", 1, 1, 32, copyBlock(pixel)));
    // The new prefix continues from first + 1. The counter is shared across prefixes, and the
    // failed save took no number.
    EXPECT_EQ(first + 1, seriesNumber("next"));
    ASSERT_EQ(1, tgaSaveSeries("next", 1, 1, 32, copyBlock(pixel)));
    EXPECT_TRUE(fileExists("next" + std::to_string(first + 2) + ".tga"));
}

TEST(TgaDestroy, NullAndRecordWithoutPixelsDoNotCrash) {
    tgaDestroy(nullptr);
    // A zero-filled record has null data; destroying it must only free the record.
    tgaDestroy((TgaImage*)calloc(1, sizeof(TgaImage)));
}

TEST(TgaGrabScreen, SavesTheFrameBufferBottomRowFirst) {
    ScratchDir dir;
    ASSERT_TRUE(openGlContext()) << "needs a display (xvfb-run): " << SDL_GetError();
    // Scissoring is turned off so the first clear covers the whole frame buffer, whatever state an
    // earlier test left.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(51 / 255.0f, 102 / 255.0f, 204 / 255.0f, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_SCISSOR_TEST);
    // The red strip covers frame-buffer rows 0 to 4 at the bottom.
    glScissor(0, 0, 320, 5);
    glClearColor(1, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glDisable(GL_SCISSOR_TEST);
    // The drawing is finished before the grab reads the frame buffer.
    glFinish();

    // Frame-buffer rows 3 and 4, the grab's first two, lie in the red strip.
    ASSERT_EQ(1, tgaGrabScreenSeries("grab", 2, 3, 18, 11));
    int number = seriesNumber("grab");
    ASSERT_GE(number, 0);
    Loaded loaded("grab" + std::to_string(number) + ".tga");
    ASSERT_EQ(TGA_LOADED, loaded.image->status);
    EXPECT_EQ(16, loaded.image->width);
    EXPECT_EQ(8, loaded.image->height);
    EXPECT_EQ(32, loaded.image->depth);
    EXPECT_EQ(2, loaded.image->type);
    for (int row = 0; row < 8; row++)
        for (int col = 0; col < 16; col++) {
            // Pixels are four bytes each, row after row, red first once loaded.
            const uint8_t* p = loaded.image->data + 4 * (16 * row + col);
            bool red = row < 2;
            // A margin of 1 allows for rounding the float clear colour into the frame buffer.
            EXPECT_NEAR(red ? 255 : 51, p[0], 1) << "row " << row << " col " << col;
            EXPECT_NEAR(red ? 0 : 102, p[1], 1);
            EXPECT_NEAR(red ? 0 : 204, p[2], 1);
        }
}

// Three-byte rows of an odd width are padded to no boundary: read with any
// other alignment, the second row would start a byte late.
TEST(TgaUploadTexture, OddWidthRowsAreReadPackedAndTheAlignmentIsPutBack) {
    ASSERT_TRUE(openGlContext()) << "needs a display (xvfb-run): " << SDL_GetError();
    // Three pixels of 3 bytes give 9-byte rows, and there are two rows.
    std::vector<unsigned char> pixels(3 * 3 * 2);
    for (size_t k = 0; k < pixels.size(); k++) pixels[k] = (unsigned char)(10 * k + 5);
    // Fields in order: status, type, depth, width, height, data.
    TgaImage image = {TGA_LOADED, 2, 24, 3, 2, pixels.data()};
    ASSERT_TRUE(tgaUploadable(&image, 3));
    EXPECT_FALSE(tgaUploadable(&image, 4));
    GLuint name = 0;
    glGenTextures(1, &name);
    // A nonzero alignment is set beforehand, so the check below shows that the upload puts the
    // caller's value back.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 8);
    tgaUploadTexture(&image, name, GL_RGB, GL_RGB, "Initialising texture...\n");
    GLint alignment = 0, bound = -1;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &alignment);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // The alignment is restored, no texture is left bound, and 2D texturing stays enabled.
    EXPECT_EQ(8, alignment);
    EXPECT_EQ(0, bound);
    EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

    std::vector<unsigned char> back(pixels.size());
    glBindTexture(GL_TEXTURE_2D, name);
    // Packed reading, so the read-back rows are 9 bytes with no padding, like the source.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glGetTexImage(GL_TEXTURE_2D, 0, GL_RGB, GL_UNSIGNED_BYTE, back.data());
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(1, &name);
    // The alignment goes back to 4, the GL default, for the tests that follow.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    EXPECT_EQ(pixels, back);
}

TEST(TgaGrabScreen, EmptyRectangleIsRefused) {
    ScratchDir dir;
    // The right edge equals the left, so the width is zero; the next call has the right edge left
    // of the left edge.
    EXPECT_NE(1, tgaGrabScreenSeries("none", 10, 10, 10, 20));
    EXPECT_NE(1, tgaGrabScreenSeries("none", 10, 10, 5, 20));
    // No numbered file was created for either refused grab.
    EXPECT_EQ(-1, seriesNumber("none"));
}

}  // namespace
