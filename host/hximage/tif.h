// Reading TIFF images into pixel buffers. The stand-in's images are the
// ones a test or session provides by path (hx::image::provide); any other
// path reads no image. TIFFOpen opens a file of the stand-in's file system
// (hxcore/file_root.h) that begins with a TIFF header in either byte order.
#pragma once

#include <string>

// The image's pixels, 4 bytes a pixel row by row, in a host block the caller
// frees with SM_free, and its size; null (sizes 0) when the file holds no
// image or the block cannot be had.
unsigned char* TIF_qj_read_image_buffer(const char* path, int* width, int* height);

// An open TIFF file; the host's.
struct TIFF;
// Opens the file for reading (mode "r"): null when it does not exist, the
// mode is another, or its first four bytes are no TIFF header ("II" 42 0 or
// "MM" 0 42).
TIFF* TIFFOpen(const char* name, const char* mode);
void TIFFClose(TIFF* image);

namespace hx::image {
// TIFF files open now.
int open_tiffs();
// An image of the size at the path, every pixel `rgba`; a size of 0 takes it away.
void provide(const std::string& path, int width, int height, unsigned rgba);
}  // namespace hx::image
