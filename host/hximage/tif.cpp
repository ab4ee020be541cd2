// The images of the stand-in.
#include "hximage/tif.h"

#include <cstring>
#include <fstream>
#include <map>

#include "hxcore/file_root.h"

#include "hxcore/sm.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The image is one colour throughout, so the pixels are not stored but made from rgba at each
// read.
struct Image {
    int width = 0, height = 0;
    unsigned rgba = 0;
};

// The key is the path text as given; provide and the reader must spell it the same way.
std::map<std::string, Image>& images() {
    static std::map<std::string, Image> m;
    return m;
}

const hx::StateRegistrar reset_images{"images", [] { images().clear(); }};

int& open_count() {
    static int n = 0;
    return n;
}

}  // namespace

// Holds the resolved path only: the stream that checked the header is closed when TIFFOpen
// returns.
struct TIFF {
    std::string path;
};

TIFF* TIFFOpen(const char* name, const char* mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, mode);
    if (call.programmed()) return call.result<TIFF*>();
    if (name == nullptr || mode == nullptr || std::strcmp(mode, "r") != 0) return nullptr;
    std::string path;
    if (hx::files::resolve(name, &path) != 0) return nullptr;
    std::ifstream file(path, std::ios::binary);
    unsigned char header[4] = {};
    // This also covers a file that did not open and one shorter than four bytes, since the read
    // fails in both cases.
    if (!file.read(reinterpret_cast<char*>(header), sizeof header)) return nullptr;
    const bool little = header[0] == 'I' && header[1] == 'I' && header[2] == 42 && header[3] == 0;
    const bool big = header[0] == 'M' && header[1] == 'M' && header[2] == 0 && header[3] == 42;
    if (!little && !big) return nullptr;
    // Counted only after each check has passed, so a refused file needs no TIFFClose.
    ++open_count();
    return new TIFF{path};
}

// Closing a TIFF file gives it back; it cannot fail.
const hx::GivesBack TIFFClose_gives_back{"TIFFClose"};

void TIFFClose(TIFF* image) {
    hx::HostCall call(HX_CALL_SITE(__func__), image);
    // Null must leave before the count goes down, or open_tiffs would drift from the handles given
    // out.
    if (image == nullptr) return;
    --open_count();
    delete image;
}

unsigned char* TIF_qj_read_image_buffer(const char* path, int* width, int* height) {
    hx::HostCall call(HX_CALL_SITE(__func__), path, width, height);
    if (call.programmed()) return call.result<unsigned char*>();
    // The sizes are cleared before any failure can return, so a caller never keeps an old size
    // beside a null buffer.
    if (width) *width = 0;
    if (height) *height = 0;
    if (path == nullptr || width == nullptr || height == nullptr) return nullptr;
    auto it = images().find(path);
    if (it == images().end()) return nullptr;
    const Image& image = it->second;
    // Widened before multiplying: 50000 by 50000 pixels is beyond a 32-bit int.
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    auto* buffer = static_cast<unsigned char*>(SM_alloc(pixels * 4));
    if (buffer == nullptr) return nullptr;
    // The shifts 24, 16, 8, 0 write the highest byte first whatever the machine's byte order:
    // 0x11223344 becomes 11 22 33 44.
    for (std::size_t i = 0; i < pixels; ++i)
        for (int b = 0; b < 4; ++b)
            buffer[i * 4 + static_cast<std::size_t>(b)] = static_cast<unsigned char>(image.rgba >> (24 - 8 * b));
    *width = image.width;
    *height = image.height;
    return buffer;
}

namespace hx::image {

int open_tiffs() { return open_count(); }

// A size of zero or less removes the entry, so stored images have at least one pixel; providing a
// path again replaces its image.
void provide(const std::string& path, int width, int height, unsigned rgba) {
    if (width <= 0 || height <= 0) {
        images().erase(path);
        return;
    }
    images()[path] = {width, height, rgba};
}

}  // namespace hx::image
