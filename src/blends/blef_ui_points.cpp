// Face Blend: the actions that leave the dialog to ask for something else:
// the help point, the limit planes (also the soft blend's) and the
// sectioning options. A cancelled sub-dialog leaves the state as it was.
#include <algorithm>

#include "blends/blef_section_ui.h"
#include "blends/blef_ui_internal.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/ki_ray.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxsteps/feat_point_dialog.h"
#include "sheet_editing/k704_surfaces.h"

namespace {

constexpr int kEndLimitAction = 7, kHelpPointAction = 5;
constexpr int kPlaneMade = 3, kPlaneMadeToo = 5;

// The plane the user defined, from the kernel: its origin in part units and
// its normal. False when the plane cannot be read (it is deleted all the same).
bool take_plane(tag_t plane, double origin[3], double normal[3]) {
    int type = 0;
    KI_surface_data_s data{};
    const bool read = KI_outsur(plane, &type, &data) == 0;
    JQ_ENTITY_delete(1, &plane);
    if (!read) return false;
    for (int i = 0; i < 3; ++i) origin[i] = data.point[i] / qxsfac.part_to_kernel, normal[i] = data.direction[i];
    return true;
}

// The side of the limit: the normal shown while the user chooses.
int ask_normal_side(const double origin[3], double normal[3]) {
    b601(origin, normal);
    const C_MSG_s title = C_MSG_title("Limit Face Blend*Select Normal Direction");
    const C_MSG_s entries = C_MSG_entries("Accept Default Direction*Reverse Default Direction*");
    int choice = 1, flags = 0, answer = BLEF_GT_CANCEL;
    gt101(&title, &entries, &choice, &flags, &answer);
    b609(origin, normal);
    if (answer == BLEF_GT_ENTRY_2)
        for (int i = 0; i < 3; ++i) normal[i] = -normal[i];
    return answer;
}

}  // namespace

int BLEF_UI__ask_limit_plane(bool end, double origin[3], double normal[3]) {
    for (;;) {
        mtPromptArea(end ? "Specify end limit" : "Specify start limit");
        int no_reverse_prompt = 1, sense = 0, answer = BLEF_GT_CANCEL;
        tag_t plane = NULL_TAG;
        k7041(&no_reverse_prompt, &plane, &sense, &answer);
        const bool made = (answer == kPlaneMade || answer == kPlaneMadeToo) && plane != NULL_TAG;
        if (!made) return answer == BLEF_GT_BACK ? UI_STEPS_BACK : UI_STEPS_CANCEL;
        double o[3] = {0, 0, 0}, n[3] = {0, 0, 1};
        if (!take_plane(plane, o, n)) return UI_STEPS_CANCEL;
        const int side = ask_normal_side(o, n);
        if (side == BLEF_GT_BACK) continue;
        if (side != BLEF_GT_OK && side != BLEF_GT_ENTRY_1 && side != BLEF_GT_ENTRY_2) return UI_STEPS_CANCEL;
        std::copy(o, o + 3, origin);
        std::copy(n, n + 3, normal);
        return UI_STEPS_OK;
    }
}

int BLEF_UI__limit_plane_action(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    const bool end = d.action == kEndLimitAction;
    if (!d.has_limit_start && !d.has_limit_end) {
        const char* lines[] = {"This will result in the creation of an Unparameterized Feature.\nDo you want to continue?"};
        static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
        if (mtWarningDialog("Warning", lines, 1, false, &yes_no) == UI_STEPS_CANCEL) return UI_STEPS_BACK;
    }
    return BLEF_UI__take_limit_plane(d, end);
}

int BLEF_UI__help_point_precheck(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    // The button read "Remove Help Point": pressing it removes the point.
    if (!d.has_help_point) return 1;
    d.has_help_point = false;
    return 0;
}

int BLEF_UI__define_help_point(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    d.action = kHelpPointAction;
    const C_MSG_s title = C_MSG_title("Variable Radius Blend*Specify point");
    int method = 0, response = BLEF_GT_CANCEL;
    double point[3];
    std::copy(d.help_point, d.help_point + 3, point);
    UI_FEAT_point_dialog(&method, &title, 0, &response, point);
    const int result = BLEF_convert_gt_to_qjui(response);
    if (result == UI_STEPS_OK) {
        std::copy(point, point + 3, d.help_point);
        d.has_help_point = true;
    }
    return result;
}

int BLEF_UI__sections_action(UI_STEPS_data_p engine) {
    BLEF_UI_face_blend_data_t& d = *BLEF_UI__data_of(engine);
    // The sub-dialog edits its own record in place: its values count whatever it answered.
    return BLEF_create_section_dialog(&d.section_auto, &d.section_count, &d.section_output, &d.section_plane,
                                      d.section_vector);
}
