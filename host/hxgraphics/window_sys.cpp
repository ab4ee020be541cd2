// The screen of the stand-in.
#include "hxgraphics/window_sys.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

constexpr WINDOW_SYS_screen_dimensions_s kDefaultScreen{508.0, 285.75, 1920, 1080};

// A local static is built on first use, so code that runs during static initialisation can reach
// it whatever the order of the files.
WINDOW_SYS_screen_dimensions_s& screen() {
    static WINDOW_SYS_screen_dimensions_s s = kDefaultScreen;
    return s;
}

const hx::StateRegistrar reset_screen{"screen", [] { screen() = kDefaultScreen; }};

}  // namespace

int WINDOW_SYS_ask_screen_dimensions(int which, WINDOW_SYS_screen_dimensions_s* dimensions) {
    hx::HostCall call(HX_CALL_SITE(__func__), which, dimensions);
    // A programmed answer is returned before the arguments are checked, and this function then
    // writes nothing to the record.
    if (call.programmed()) return call.result<int>();
    if (which != 1 || dimensions == nullptr) return 1;
    *dimensions = screen();
    return 0;
}

namespace hx::screen {

void set(double width, double height, int pixel_width, int pixel_height) {
    ::screen() = {width, height, pixel_width, pixel_height};
}

}  // namespace hx::screen
