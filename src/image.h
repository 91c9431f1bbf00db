// Uncompressed TGA images: loading into a TgaImage record, greyscale and
// colour-key conversions, uploading as a texture, saving, and numbered
// screenshots of the frame buffer.
#ifndef CUBEGAME_IMAGE_H
#define CUBEGAME_IMAGE_H

#include <cstdint>
#include <cstdio>

// Load results kept in TgaImage::status; only TGA_LOADED is a usable image.
enum {
    TGA_LOADED = 1,
    TGA_UNSUPPORTED_TYPE = -1,
    TGA_NO_MEMORY = -2,
    TGA_COLOUR_MAPPED = -3,
    TGA_READ_FAILED = -4,
    TGA_OPEN_FAILED = -5
};

struct TgaImage {
    int32_t status;
    uint8_t type;
    uint8_t depth;
    int16_t width;
    int16_t height;
    uint8_t* data;
};

TgaImage* tgaLoad(const char* filename);
void tgaLoadHeader(FILE* file, TgaImage* info);
void tgaLoadImageData(FILE* file, TgaImage* info);
void tgaRGBtoGreyscale(TgaImage* info);
void tgaRGBTransparency(TgaImage* info);
// Whether the image loaded with at least `bytesPerPixel` bytes a pixel, so
// that an upload reading that many from each pixel stays inside its data.
bool tgaUploadable(const TgaImage* info, int bytesPerPixel);
// Makes the image level 0 of texture `name`: pixels read as `format` (GL_RGB
// or GL_RGBA) unsigned bytes, held as `internalFormat`, the upload announced
// by `headline` and "   ...done" on standard error. Leaves 2-D texturing on
// and no texture bound.
void tgaUploadTexture(const TgaImage* info, unsigned int name, int internalFormat, unsigned int format,
                      const char* headline);
int tgaSave(const char* filename, short width, short height, unsigned char depth, unsigned char* imageData);
int tgaSaveSeries(const char* prefix, short width, short height, unsigned char depth, unsigned char* imageData);
int tgaGrabScreenSeries(const char* prefix, int x0, int y0, int x1, int y1);
void tgaDestroy(TgaImage* info);

#endif
