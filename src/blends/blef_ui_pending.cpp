// Face Blend: the entries of the command's items and readiness, laws and
// spine, apply and preview, and of its edit load and point actions. They
// are not in the library yet: each answers that no method serves it and
// changes nothing, and the readiness check keeps OK and Apply away, so the
// user can pick the walls and cancel but never applies an incomplete blend.
#include "blends/blef_ui_internal.h"
#include "hxfeature/fmi.h"

namespace {
constexpr int kNoMethod = FMI_ERR_NO_METHOD;
}  // namespace

int BLEF_UI__apply_face_blend(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__ok_edit_face_blend(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__build_face_blend_items(UI_STEPS_data_p) { return kNoMethod; }

logical BLEF_UI__face_blend_item_active(UI_STEPS_data_p engine, int) {
    if (UI_STEPS_ask_mode(engine) == UI_STEPS_CREATE) BLEF_UI__sync_first_set_filter(engine);
    return true;
}

logical BLEF_UI__face_blend_ready(UI_STEPS_data_p, int* step, int* item, const char** message, int* value) {
    if (step) *step = -1;
    if (item) *item = -1;
    if (message) *message = nullptr;
    if (value) *value = 0;
    return false;
}

void BLEF_UI__face_blend_control_menu(DLG_cb_data_s*, UI_STEPS_data_p) {}

int BLEF_UI__radius_law_action(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__first_offset_law_action(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__second_offset_law_action(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__rho_law_action(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__limit_plane_action(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__spine_action(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__define_law_action(UI_STEPS_data_p) { return kNoMethod; }
// A non-zero pre-check lets the action run, which answers no method.
int BLEF_UI__help_point_precheck(UI_STEPS_data_p) { return 1; }
int BLEF_UI__define_help_point(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__sections_action(UI_STEPS_data_p) { return kNoMethod; }

// The load starts from an unmodified record: OK without a change logs nothing.
void BLEF_UI__load_face_blend_values(BLEF_UI_face_blend_data_t* data) { BLEF_UI__set_modified(data, false); }
void BLEF_UI__load_face_blend_selections(BLEF_ui_data_t*, UI_STEPS_data_p) {}
