#include "hxentity/uico.h"

#include "standin/host_call.h"

namespace {
struct PaletteEntry {
    int index;
    double rgb[3];
};
constexpr PaletteEntry palette_entries[] = {
    {1, {1, 1, 1}}, {2, {0, 0, 0}}, {36, {0, 1, 0}}, {186, {1, 0, 0}},
    {211, {0, 0, 1}}, {6, {1, 1, 0}}, {7, {0, 1, 1}}, {5, {1, 0, 1}},
};
}  // namespace

int UICO_ask_closest_color(int palette, const double rgb[3], int mode) {
    hx::HostCall call(__func__, palette, rgb, mode);
    if (call.programmed()) return call.result<int>();
    int best = palette_entries[0].index;
    double best_d = 1e300;
    for (const auto& e : palette_entries) {
        double d = 0;
        for (int i = 0; i < 3; ++i) d += (e.rgb[i] - rgb[i]) * (e.rgb[i] - rgb[i]);
        if (d < best_d) best_d = d, best = e.index;
    }
    return best;
}
