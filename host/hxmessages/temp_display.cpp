/*
 * Keeps the temporary drawings in one in-memory list, which the display calls append to, the erase
 * call empties and shown() exposes without copying. Both display calls check their input and then
 * go through add(), which stores the drawing and journals it. A result programmed for a call is
 * returned before any of this, so such a call neither draws nor journals.
 */
#include "hxmessages/temp_display.h"

#include <cstdio>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

std::vector<hx::temp_display::Drawing>& drawings() {
    static std::vector<hx::temp_display::Drawing> d;
    return d;
}

const hx::StateRegistrar reset_temp{"temporary display", [] { drawings().clear(); }};

void add(const char* kind, const double p[3], const std::string& text, int view_option) {
    drawings().push_back({kind, {p[0], p[1], p[2]}, text, view_option});
    char where[96];
    std::snprintf(where, sizeof where, "%.6g,%.6g,%.6g", p[0], p[1], p[2]);
    hx::journal().add_event(std::string("temp.") + kind, {where, text});
}

}  // namespace

int DSS_TEMP_display_markers(int view_option, int count, const double* points, int marker_type, int colour) {
    hx::HostCall call(__func__, view_option, count, points, marker_type, colour);
    if (call.programmed()) return call.result<int>();
    // A count of 0 is valid even with null points; it draws nothing and returns 0.
    if (count < 0 || (count > 0 && points == nullptr)) return 1;
    // The coordinates are packed, so marker 2 reads doubles 6 to 8.
    for (int i = 0; i < count; ++i)
        add("marker", points + 3 * i, std::to_string(marker_type) + "/" + std::to_string(colour), view_option);
    return 0;
}

int DSS_TEMP_get_view_spec_from_opt(int option, DSS_TEMP_view_spec_s* spec) {
    hx::HostCall call(__func__, option, spec);
    if (call.programmed()) return call.result<int>();
    if (spec == nullptr) return 1;
    spec->option = option;
    spec->view = NULL_TAG;
    return 0;
}

int DSS_TEMP_display_text(const char* text, const double point[3], double height, const DSS_TEMP_view_spec_s* spec) {
    hx::HostCall call(__func__, text, point, height, spec);
    if (call.programmed()) return call.result<int>();
    if (text == nullptr || point == nullptr || spec == nullptr || height <= 0) return 1;
    add("text", point, text, spec->option);
    return 0;
}

int DSS_TEMP_erase_temp_display() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    drawings().clear();
    return 0;
}

namespace hx::temp_display {
const std::vector<Drawing>& shown() { return drawings(); }
}  // namespace hx::temp_display
