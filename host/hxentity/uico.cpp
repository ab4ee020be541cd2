/*
 * Finds the palette index nearest to an RGB colour and plays a colour dialog against a scripted
 * user. The dialog takes one action from hx::user(), turns it into a response and a list of
 * indices through the same palette lookup, then hands the list to the caller and the callback.
 * Both host calls first let a programmed result replace their own work.
 */
#include "hxentity/uico.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "standin/host_call.h"
#include "standin/journal.h"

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
    hx::HostCall call(HX_CALL_SITE(__func__), palette, rgb, mode);
    if (call.programmed()) return call.result<int>();
    // The first entry's index stands if no comparison below succeeds, as with a NaN component.
    int best = palette_entries[0].index;
    double best_d = 1e300;
    for (const auto& e : palette_entries) {
        double d = 0;
        for (int i = 0; i < 3; ++i) d += (e.rgb[i] - rgb[i]) * (e.rgb[i] - rgb[i]);
        // Squared distance is enough to rank the entries, and the strict < keeps the earlier one
        // on a tie: grey 0.5 0.5 0.5 lies 0.75 from every entry, so the answer is 1.
        if (d < best_d) best_d = d, best = e.index;
    }
    return best;
}

int UICO_create_color_cube_dialog(const char* title, int count, const int* initial, UICO_color_cb_t callback,
                                  void* client_data, int** colors, logical* free_colors) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, count, initial, client_data, colors, free_colors);
    if (call.programmed()) return call.result<int>();
    if (count < 1 || count > 16 || initial == nullptr || colors == nullptr || free_colors == nullptr)
        ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "colour dialog: %d colours at %p", count,
                    static_cast<const void*>(initial));
    const std::string name = title ? title : "Color";
    hx::journal().add_event("colour.open", name);
    std::unique_ptr<hx::Action> action = hx::user().next("colour dialog \"" + name + "\" waits for a colour or Cancel");
    int response = MT_CANCEL_RESPONSE;
    // Starting from the initial colours and the Cancel response means a pressed Cancel needs no
    // branch of its own below.
    std::vector<int> chosen(initial, initial + count);
    if (auto* a = dynamic_cast<const hx::ColourAction*>(action.get())) {
        response = MT_OK_RESPONSE;
        // One colour picked applies to every colour the dialog holds.
        chosen.assign(static_cast<std::size_t>(count), UICO_ask_closest_color(0, a->rgb, 1));
    } else if (auto* p = dynamic_cast<const hx::PressAction*>(action.get()); p == nullptr || p->item.label != "Cancel") {
        hx::user().refuse(*action, "colour dialog \"" + name + "\" takes a colour or Cancel");
    }
    auto* out = static_cast<int*>(SM_alloc(sizeof(int) * static_cast<std::size_t>(count)));
    if (out == nullptr) {
        // Without memory for the answer the dialog ends as cancelled.
        *colors = nullptr;
        *free_colors = false;
        hx::journal().add_event("colour.close", std::vector<std::string>{name, std::to_string(MT_CANCEL_RESPONSE), ""});
        return MT_CANCEL_RESPONSE;
    }
    std::copy(chosen.begin(), chosen.end(), out);
    *colors = out;
    *free_colors = true;
    hx::journal().add_event("colour.close", std::vector<std::string>{name, std::to_string(response), std::to_string(chosen[0])});
    // Runs last, with the outputs set and the close journaled; it gets the very array the caller
    // receives, so it must not free it.
    if (callback) callback(response, count, out, client_data);
    return response;
}

namespace hx {

std::string ColourAction::describe() const {
    // %g gives at most 13 characters per number, as in -1.79769e+308, so the text needs at most 48
    // and fits.
    char buf[96];
    std::snprintf(buf, sizeof buf, "colour %g %g %g", rgb[0], rgb[1], rgb[2]);
    return buf;
}

void colour(double r, double g, double b) {
    auto a = std::make_unique<ColourAction>();
    a->rgb[0] = r, a->rgb[1] = g, a->rgb[2] = b;
    user().push(std::move(a));
}

}  // namespace hx
