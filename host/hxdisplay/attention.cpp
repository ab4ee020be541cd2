/*
 * Turns attention markers and labels into journal events instead of pictures. Each function first
 * lets a programmed result end the call, and then no event is written. Nothing about markers or
 * labels is stored here, so clearing only has to remove the direction arrows, which are kept
 * elsewhere.
 */
#include "hxdisplay/attention.h"

#include <cstdio>
#include <string>

#include "hxdialog/gt.h"
#include "hxdisplay/direction_arrows.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {
// Six significant digits per coordinate, so points that differ less than that read the same in the
// journal.
std::string point_text(const double p[3]) {
    if (p == nullptr) return "null";
    char text[96];
    std::snprintf(text, sizeof text, "%.6g %.6g %.6g", p[0], p[1], p[2]);
    return text;
}
}  // namespace

int DSS_ATTN_clear_all() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    hx::arrows::clear_all();  // the arrows are drawn in the attention display
    return 0;
}

// Markers and labels journal what they show: where, and which way or which text.
int b611(const double point[3], const double direction[3], int mode, int style) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, direction, mode, style);
    if (call.programmed()) return call.result<int>();
    hx::journal().add_event("attention.marker", {point_text(point), point_text(direction), std::to_string(mode)});
    return 0;
}

int gt522(const double point[3], const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), point, text);
    if (call.programmed()) return call.result<int>();
    // A null text is journaled as an empty label and still returns 0.
    hx::journal().add_event("attention.label", {text ? text : "", point_text(point)});
    return 0;
}

int gt520(C_MSG_PTR label, tag_t object, int mode, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), label, object, mode, option);
    if (call.programmed()) return call.result<int>();
    // Unlike gt522, a null label fails with 1 and leaves no event.
    if (label == nullptr) return 1;
    hx::journal().add_event("attention.label", {hx::classic::title_text(label), std::to_string(object)});
    return 0;
}
