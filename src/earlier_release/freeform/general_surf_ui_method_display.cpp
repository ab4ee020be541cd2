// How the general-surface dialogs show their strings: a name label beside
// each string, a cone at the string's start pointing along its direction,
// and the string's objects in the drawing colour.
#include <algorithm>

#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/general_surf_ui_method_internal.h"
#include "frame/scope_guards.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/preview_display.h"
#include "hxmath/math_records.h"
#include "hxmodel/gen_pktpad_calls.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/general_surf_ui_method.h"

using namespace gensurf_internal;

namespace {

// Draws and erases strings through show_string, which combines the name label, the cone and the
// object colour. Both labels are remembered in the string's slot, where 0 means none, so a later
// call can replace or remove exactly what was drawn. The public functions choose which strings are
// shown; GENSURF_STRING_display_names handles name labels alone.
constexpr int kAllViews = -3;
constexpr const char* kSectionName = "Section ";
// Padded to the eight characters of the section name, so whatever follows either name starts at
// the same column.
constexpr const char* kGuideName = "Guide   ";

// Clears the caller's label after deletion, so repeated calls are harmless and draw_cone can call
// it without a test.
void delete_label(unsigned& label) {
    if (label == 0) return;
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(kAllViews, &views);
    DSS_TEMP_delete_by_label(views, static_cast<int>(label), true);
    label = 0;
}

void set_colour(const GENSURF_STRING_slot_s& slot, int colour) {
    for (tag_t object : slot.objects) DSS_OCL_set_override_color(object, colour);
}

// The cone at the string's start: at the start point along the start
// tangent for direction +1, else at the end point against the end tangent.
void draw_cone(GENSURF_ui_data_s* data, GENSURF_STRING_slot_s& slot, int colour) {
    // Colour and removal of the old cone come before the early returns: a string with no
    // references or no usable curve is still coloured and keeps no outdated cone.
    set_colour(slot, colour);
    delete_label(slot.direction_label);
    if (slot.references.empty()) return;
    // Only the first object decides the cone, also for a reversed string.
    const tag_t curve = curve_of_object(data, slot.references.front());
    double start[3], start_tangent[3], end[3], end_tangent[3];
    if (curve == NULL_TAG || SWEEP_ask_qj_endpoints(curve, start, start_tangent, end, end_tangent) != 0) return;
    double point[3], direction[3];
    for (int k = 0; k < 3; ++k) {
        // For a curve from (0,0,0) to (10,0,0) with end tangent (1,0,0), direction 1 puts the cone
        // at (0,0,0), while -1 puts it at (10,0,0) pointing along (-1,0,0).
        point[k] = slot.direction == 1 ? start[k] : end[k];
        direction[k] = slot.direction == 1 ? start_tangent[k] : -end_tangent[k];
    }
    cone_into_work_occurrence(point, direction);
    const int label = DSS_TEMP_new_label();
    // Stored before drawing, so delete_label can find the label even if drawing is cut short; the
    // guard below ends it on every way out.
    slot.direction_label = static_cast<unsigned>(label);
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_set_protect_status(label, true);
    DSS_TEMP_display_coneheads(kAllViews, colour, 1, 2, 0.6, 1, 0.075, 3, 1, point, direction);
    DSS_TEMP_set_protect_status(label, false);
}

// Passes the address of the slot's name_label, which ties the displayed name to this string for
// later calls.
void show_name(GENSURF_STRING_slot_s& slot, int show, bool numbered, int colour, int index, const char* name) {
    GENSURF_STRING_display_one_name(slot.direction, show, numbered, colour, static_cast<int>(slot.objects.size()),
                                    slot.objects.data(), index, name, &slot.name_label);
}

// A `show` of 0 erases, 2 draws in the preselection colour and other values draw in the default
// colour. An index without a slot is ignored.
void show_string(GENSURF_ui_data_s* data, bool numbered, bool sections, int index, int show) {
    GENSURF_STRING_slot_s* slot = slot_of(data, sections, index);
    if (slot == nullptr) return;
    const char* name = sections ? kSectionName : kGuideName;
    if (show == 0) {
        show_name(*slot, 0, numbered, 0, index, name);
        delete_label(slot->direction_label);
        set_colour(*slot, 0);
        return;
    }
    const int colour = show == 2 ? DISPLAY_ask_pre_sel_color() : acom.default_colour;
    show_name(*slot, 1, numbered, colour, index, name);
    draw_cone(data, *slot, colour);
}

}  // namespace

// Changes both arrays in place from work part to displayed part coordinates; outside a context
// they stay as they are.
void gensurf_internal::cone_into_work_occurrence(double point[3], double direction[3]) {
    if (!CONTEXT_ask_in_context()) return;
    CONTEXT_adjust_point(CONTEXT_WORK_PART, point, CONTEXT_DISPLAYED_PART, point);
    CONTEXT_adjust_direction(CONTEXT_WORK_PART, direction, CONTEXT_DISPLAYED_PART, direction);
}

void GENSURF_STRING_display_names(int show, bool numbered, int colour, GENSURF_STRING_s* list, const char* base_name) {
    if (list == nullptr) return;
    for (int i = 0; i < list->count; ++i)
        show_name(list->slots[static_cast<std::size_t>(i)], show, numbered, colour, i, base_name);
}

void GENSURF_STRING_display_one_string(bool numbered, bool sections, int index, GENSURF_ui_data_s* data, int show) {
    if (!GENSURF_STRING_has_string(GENSURF_STRING_get_string(data, sections))) return;
    show_string(data, numbered, sections, index, show);
}

void GENSURF_STRING_display_all_strings(bool number_sections, bool number_guides, int which,
                                        GENSURF_ui_data_s* data, int show) {
    for (const bool sections : {true, false}) {
        // Bit 1 of `which` selects the sections and bit 2 the guides: 3 shows both, while 2 skips
        // the sections because 2 & 1 is 0.
        if ((which & (sections ? 1 : 2)) == 0) continue;
        GENSURF_STRING_s* list = GENSURF_STRING_get_string(data, sections);
        if (!GENSURF_STRING_has_string(list)) continue;
        for (int i = 0; i < list->count; ++i)
            show_string(data, sections ? number_sections : number_guides, sections, i, show);
    }
}
