// The images of the stand-in.
#include "hximage/tif.h"

#include <map>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct Image {
    int width = 0, height = 0;
    unsigned rgba = 0;
};

std::map<std::string, Image>& images() {
    static std::map<std::string, Image> m;
    return m;
}

const hx::StateRegistrar reset_images{"images", [] { images().clear(); }};

}  // namespace

unsigned char* TIF_qj_read_image_buffer(const char* path, int* width, int* height) {
    hx::HostCall call(HX_CALL_SITE(__func__), path, width, height);
    if (call.programmed()) return call.result<unsigned char*>();
    if (width) *width = 0;
    if (height) *height = 0;
    if (path == nullptr || width == nullptr || height == nullptr) return nullptr;
    auto it = images().find(path);
    if (it == images().end()) return nullptr;
    const Image& image = it->second;
    const std::size_t pixels = static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height);
    auto* buffer = static_cast<unsigned char*>(SM_alloc(pixels * 4));
    if (buffer == nullptr) return nullptr;
    for (std::size_t i = 0; i < pixels; ++i)
        for (int b = 0; b < 4; ++b) buffer[i * 4 + static_cast<std::size_t>(b)] = static_cast<unsigned char>(image.rgba >> (24 - 8 * b));
    *width = image.width;
    *height = image.height;
    return buffer;
}

namespace hx::image {

void provide(const std::string& path, int width, int height, unsigned rgba) {
    if (width <= 0 || height <= 0) {
        images().erase(path);
        return;
    }
    images()[path] = {width, height, rgba};
}

}  // namespace hx::image
