// Face Blend: the entries of the command's edit load and its point actions
// (limit planes, help point, sectioning options). They are not in the
// library yet: each answers that no method serves it and changes nothing.
#include "blends/blef_ui_internal.h"
#include "hxfeature/fmi.h"

namespace {
constexpr int kNoMethod = FMI_ERR_NO_METHOD;
}  // namespace

int BLEF_UI__limit_plane_action(UI_STEPS_data_p) { return kNoMethod; }
// A non-zero pre-check lets the action run, which answers no method.
int BLEF_UI__help_point_precheck(UI_STEPS_data_p) { return 1; }
int BLEF_UI__define_help_point(UI_STEPS_data_p) { return kNoMethod; }
int BLEF_UI__sections_action(UI_STEPS_data_p) { return kNoMethod; }

// The load starts from an unmodified record: OK without a change logs nothing.
void BLEF_UI__load_face_blend_values(BLEF_UI_face_blend_data_t* data) { BLEF_UI__set_modified(data, false); }
void BLEF_UI__load_face_blend_selections(BLEF_ui_data_t*, UI_STEPS_data_p) {}
