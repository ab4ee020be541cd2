// Edit hooks of general (studio) surfaces and styled corners, and the name
// label of a curve set. Both features are edited by host commands (rows of
// the frame's launcher table); the hooks here only decide whether the
// command may start.
#include "styled_surfaces/general_surf_ui_method.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "brevel_release.h"
#ifdef BREVEL_EARLIER_RELEASE
#include "earlier_release/freeform/stycorner_ui.h"
#endif
#include "frame/feature_launch_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxdisplay/dss_temp.h"
#include "hxeval/curve_enquiry.h"
#include "hxfeature/frec_query.h"
#include "hxmodelgeom/freeform_parms.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

[[maybe_unused]] constexpr int kCornerAttachmentIndex = 9;
constexpr double kLabelOffset = 0.33;
constexpr double kLabelTextSize = 0.125;
constexpr int kAllViews = -3;
constexpr int kTextPlacement = 4;

#ifndef BREVEL_EARLIER_RELEASE
// Whether the styled corner is attached to its walls (attachment 3 or 4). A
// parameter array too short to hold the attachment is no attached corner.
bool corner_is_attached(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::STYCORNER_feature_parmsClassId)) return false;
    int length = 0;
    if (OM_ask_array_length(parms, Norvik::STYCORNER_feature_parms::idataAttId, &length) != 0 ||
        length <= kCornerAttachmentIndex)
        return false;
    std::vector<int> values(static_cast<std::size_t>(length));
    if (OM_ask_ints(parms, Norvik::STYCORNER_feature_parms::idataAttId, values.data()) != 0) return false;
    const int attachment = values[kCornerAttachmentIndex];
    return attachment == 3 || attachment == 4;
}
#endif

// The number of parameter sets the general surface holds; 0 for a record
// that is no general surface.
int general_surface_set_count(Norvik::FEATURE_RECORD* frec) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::GENERAL_SURF_parmsClassId)) return 0;
    int length = 0;
    if (OM_ask_array_length(parms, Norvik::GENERAL_SURF_parms::parm_listAttId, &length) != 0) return 0;
    return length;
}

}  // namespace

// The earlier release edits general surfaces with the library's own
// dialogs (its general-surface edit dialog registers there).
#ifndef BREVEL_EARLIER_RELEASE
void GENERAL_SURF_init_ui_method() { brevel::frame::register_launchers("GENERAL_SURF_init_ui_method"); }
#endif

void STYCORNER_init_ui_method() { brevel::frame::register_launchers("STYCORNER_init_ui_method"); }

// The host command reads the feature's first parameter set; an empty list
// would raise the host's index error inside the edit, so it is refused here.
int GENSURF_UI_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    if (general_surface_set_count(frec) < 1) {
        const char* lines[] = {"The feature holds no surface parameters to edit"};
        UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, "Studio Surface", lines, 1);
        return 0;
    }
    return brevel::frame::launch_row_of("GENERAL_SURF_init_ui_method", frec, response);
}

// The earlier release edits styled corners with its own command.
#ifdef BREVEL_EARLIER_RELEASE
int STYCORNER_UI_edit(Norvik::FEATURE_RECORD* frec, int* response) { return STYCORNER_UI_do_edit(frec, response); }
#else
int STYCORNER_UI_edit(Norvik::FEATURE_RECORD* frec, int* response) {
    if (frec != nullptr && CM_ask_redef_frec() == nullptr && corner_is_attached(frec)) {
        const char* lines[] = {"Please use Edit with Rollback when editing attached features"};
        UI_show_message_box(QJUI_MESSAGE_BOX_INFORMATION, "Styled Corner", lines, 1);
        return 0;
    }
    return brevel::frame::launch_row_of("STYCORNER_init_ui_method", frec, response);
}
#endif

// The earlier release previews the general surface in its own dialogs,
// whose data layer gives this entry its body.
#ifndef BREVEL_EARLIER_RELEASE
void GENSURF_update_preview_grid_count(int) {}
#endif

void GENSURF_STRING_format_label(const char* name, bool numbered, int index, char* text) {
    std::memset(text, ' ', GENSURF_STRING_LABEL_LENGTH);
    text[GENSURF_STRING_LABEL_LENGTH] = '\0';
    char number[16] = "";
    int number_length = 0;
    if (numbered) {
        const int n = index + 1;
        const char* format = index < 9 ? "%d " : index < 99 ? "%2d " : "%3d ";
        std::snprintf(number, sizeof number, format, n);
        number_length = static_cast<int>(std::strlen(number)) - 1;  // the trailing blank is the field's
    }
    // The name up to its first blank, cut so that " #" and the number fit.
    const int room = GENSURF_STRING_LABEL_LENGTH - (numbered ? 2 + number_length : 0);
    int length = 0;
    while (name && name[length] != '\0' && name[length] != ' ' && length < room) ++length;
    std::memcpy(text, name, static_cast<std::size_t>(length));
    if (!numbered) return;
    text[length] = ' ';
    text[length + 1] = '#';
    std::memcpy(text + length + 2, number, static_cast<std::size_t>(number_length));
}

bool GENSURF_STRING_label_position(int end_side, int curve_count, const tag_t* curves, double position[3]) {
    double centre[3] = {0, 0, 0}, reference[3] = {0, 0, 0};
    int points = 0;
    bool have_reference = false;
    for (int i = 0; curves && i < curve_count; ++i) {
        double start[3], end[3];
        if (em20(curves[i], start, end) != 0) continue;
        for (int k = 0; k < 3; ++k) centre[k] += start[k] + end[k];
        points += 2;
        if (!have_reference && i == 0) {
            std::copy(end_side == 1 ? start : end, (end_side == 1 ? start : end) + 3, reference);
            have_reference = true;
        }
    }
    if (points == 0) return false;
    for (int k = 0; k < 3; ++k) centre[k] /= points;
    if (!have_reference) std::copy(centre, centre + 3, reference);
    for (int k = 0; k < 3; ++k) position[k] = centre[k] + kLabelOffset * (centre[k] - reference[k]);
    return true;
}

void GENSURF_STRING_display_one_name(int end_side, int show, bool numbered, int colour, int curve_count,
                                     const tag_t* curves, int index, const char* name, unsigned* label_id) {
    DSS_TEMP_view_spec_s views{};
    DSS_TEMP_get_view_spec_from_opt(kAllViews, &views);
    if (label_id && *label_id != 0) DSS_TEMP_delete_by_label(views, static_cast<int>(*label_id), true);
    if (label_id) *label_id = 0;
    if (!show) return;
    const int label = DSS_TEMP_new_label();
    if (label_id) *label_id = static_cast<unsigned>(label);
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_set_protect_status(label, true);
    double position[3];
    if (curve_count > 0 && GENSURF_STRING_label_position(end_side, curve_count, curves, position)) {
        char text[GENSURF_STRING_LABEL_LENGTH + 1];
        GENSURF_STRING_format_label(name, numbered, index, text);
        DSS_TEMP_display_text(&views, kTextPlacement, 0, position, text, kLabelTextSize, colour);
    }
    DSS_TEMP_set_protect_status(label, false);
}
