// Styled Corner: the command that closes the corner where three blend faces
// meet. The command record every callback gets as client data, the settings
// the dialog's items are bound to (kept from one command to the next), the
// entries, the endings and the two message tables.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/stycorner.h"
#include "hxsteps/sc_collector.h"
#include "surfaces_from_curves/ui_message_box.h"

struct BSURF_DATA;
struct QF_CURVE_struct_s;
namespace Norvik {
class DYNVEC;
}
struct QJUI_selection_s;

inline constexpr int STYCORNER_UI_RECORD_KIND = 44;
inline constexpr int STYCORNER_UI_TEXT_SIZE = 1025;
inline constexpr int STYCORNER_UI_CREATE_DIALOG = 5637;  // the host keeps the step selections under these
inline constexpr int STYCORNER_UI_EDIT_DIALOG = 5638;
inline constexpr int STYCORNER_UI_HANDLE_SLOTS = 19;
inline constexpr int STYCORNER_UI_CURVE_COUNT = 10;

// Command modes.
inline constexpr int STYCORNER_UI_CREATE = 1;
inline constexpr int STYCORNER_UI_EDIT = 0;
inline constexpr int STYCORNER_UI_EDIT_ROLLBACK = -1;  // the host is redefining the feature

// Selection steps.
enum STYCORNER_UI_step_t {
    STYCORNER_STEP_BLEND1,
    STYCORNER_STEP_BLEND2,
    STYCORNER_STEP_BLEND3,
    STYCORNER_STEP_BASE_FACES,
    STYCORNER_STEP_PREVIEW,
    STYCORNER_STEP_COUNT,
};

// Construction curves of the preview, in this order.
enum STYCORNER_UI_curve_t {
    STYCORNER_CURVE_TRIM_1,
    STYCORNER_CURVE_TRIM_2,
    STYCORNER_CURVE_BOTTOM,
    STYCORNER_CURVE_TOP,
    STYCORNER_CURVE_TOP_TANGENT_1,
    STYCORNER_CURVE_TOP_TANGENT_2,
    STYCORNER_CURVE_BOTTOM_TANGENT_1,
    STYCORNER_CURVE_BOTTOM_TANGENT_2,
    STYCORNER_CURVE_ISO_U,
    STYCORNER_CURVE_ISO_V,
};

// The dialog's values, kept while the host process runs.
struct STYCORNER_UI_settings_s {
    int trim_curve_option[2];  // 0 Tangent Continuous, 1 Line Projection, 2 Isoparametric
    int interior_curve_option; // 0 None, 1 Iso Curve U, 2 Iso Curve V, 3 Iso Curve U & V
    int curve_control;         // 0 top base curve, 1 bottom bridge curve, 2 iso U, 3 iso V
    int depth_and_skew;        // shape toggles
    int tangent_magnitude;
    int template_curve;
    char depth_text[STYCORNER_UI_TEXT_SIZE];  // percent
    char skew_text[STYCORNER_UI_TEXT_SIZE];
    char tangent_magnitude_text[2][STYCORNER_UI_TEXT_SIZE];
    int more_options;
    int show_symbols;
    int all;
    int top_continuity;        // 0 G0, 1 G1, 2 G2
    int bottom_continuity;
    int trim_continuity[2];
    int attachment_method;     // 0 No Trim, 1 Trim all Blends
    char g0_text[STYCORNER_UI_TEXT_SIZE];
    char g1_text[STYCORNER_UI_TEXT_SIZE];
    int base_face_rule;
};

// A handle slot: a vector handle (slots 0 to 3) or a display object with
// its geometry record (a point and a zero vector, the command's block).
struct STYCORNER_UI_handle_slot_s {
    Norvik::DYNVEC* vector;
    tag_t object;
    double* geometry;
};

struct STYCORNER_UI_data_t {
    int kind;  // 44
    STYCORNER_UI_settings_s* settings;
    QJUI_selection_s* selection;
    DLG_cb_data_s* dialog;
    FEATURE_RECORD_p_t feature;
    UI_SC_data_s base_face_collector;
    int mode;
    int current_step;
    bool preview_hidden;
    bool trim_switched_on;
    bool handle_picked;
    bool topology_changed;
    int corner_state;  // the corner's number of sides after the last update
    int all_continuities;
    bool twist_detected;
    int undo_mark;
    STYCORNER_data_t* corner;
    BSURF_DATA* preview_surface;
    void* preview_descriptor;
    bool display_deferred;
    tag_t preview_face;
    tag_t preview_body;
    tag_t preview_animation;
    tag_t construction_curves[STYCORNER_UI_CURVE_COUNT];
    tag_t trimmed_blends[3];
    tag_t blend_edges[2][3];
    int edge_pair_count;
    bool trim_flags[3];
    STYCORNER_UI_handle_slot_s handle_slots[STYCORNER_UI_HANDLE_SLOTS];
    double view_orientation[9];
    bool handle_step_selected;
    bool preview_active;
    bool applied;
    bool vertices_stale;
    char value_field_text[133];
    char value_field_label[134];
    MT_item_s value_field_item;
    DLG_cb_data_s* value_field;
};

// Entries.
extern "C" BREVEL_API void STYCORNER_UI_create();
BREVEL_API int STYCORNER_UI_do_edit(FEATURE_RECORD_p_t feature, int* status);
BREVEL_API int STYCORNER_UI_run_command(FEATURE_RECORD_p_t feature);

// The records.
BREVEL_API STYCORNER_UI_settings_s* STYCORNER_UI_settings();
BREVEL_API int STYCORNER_UI_init_client_data(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_reset_dialog_data(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_clean_client_data(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_blank_feature_body(STYCORNER_data_t* corner, int blank);
BREVEL_API int STYCORNER_UI_list_id(const STYCORNER_UI_data_t* data);
BREVEL_API bool STYCORNER_UI_inputs_known(const STYCORNER_UI_data_t* data);

// Messages: the feature-creation table and the boundary-constraint warning.
// `lines` of the warning: at most one per boundary.
BREVEL_API const char* STYCORNER_UI_message_text(int code);
BREVEL_API int STYCORNER_UI_warning_lines(const STYCORNER_data_t* corner, const char* lines[4]);
BREVEL_API void STYCORNER_UI_raise_message(int code, int box_type);
BREVEL_API void STYCORNER_UI_raise_warning(const STYCORNER_data_t* corner, int box_type);
BREVEL_API void STYCORNER_UI_show_rebuild_status(const STYCORNER_data_t* corner);

// The endings (the dialog's OK and Apply callbacks, and its Cancel).
BREVEL_API int STYCORNER_UI_ok(STYCORNER_UI_data_t* data);  // 1 when the dialog may close
BREVEL_API void STYCORNER_UI_apply(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_cancel(STYCORNER_UI_data_t* data);

// The dialog (its builder and loop), its step change and sensitivities.
BREVEL_API void STYCORNER__create_dialog(STYCORNER_UI_data_t* data, int* result);
BREVEL_API void STYCORNER__update_for_selection_step_change(STYCORNER_UI_data_t* data, int step);
BREVEL_API void STYCORNER_UI_update_sensitivities(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_set_ok_apply_sensitivity(STYCORNER_UI_data_t* data, bool sensitive);
// Items 13 to 16 show the block's values (depth and skew in percent, or the
// two tangent magnitudes) and the settings' texts take them.
BREVEL_API void STYCORNER_UI_show_shape_values(STYCORNER_UI_data_t* data, const STYCORNER_SHAPE_s& shape);
// Plain edit of a trimmed corner whose trimming was not switched on anew:
// the feature's boundary curves stay.
BREVEL_API bool STYCORNER_UI_edit_locked(const STYCORNER_UI_data_t* data);

// The construction options (the named callbacks the popups and the reset use).
BREVEL_API int STYCONRER_UI__set_trimcurve_sense_for_selfintc(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_trimcurve_1_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_trimcurve_2_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER__curve_control_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER__retain_curve_control_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_depth_skew_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_tangent_mag_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_template_crv_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_base_cont_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_bottom_cont_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_trimbnd1_cont_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_trimbnd2_cont_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_reset_back_to_triangle(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_update_shape_buttons(STYCORNER_UI_data_t* data);

// Handles and the value field.
BREVEL_API void STYCORNER_UI_create_handle_with_option(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_hide_all_handles(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_delete_all_handles(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_register_drag_filter(STYCORNER_UI_data_t* data);
BREVEL_API int STYCORNER_UI_selection_cb(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_show_handle_tip_message(STYCORNER_UI_data_t* data, tag_t object);
// After a pick or drag the shape fields follow the vector handle in hand.
BREVEL_API void STYCORNER_UI_follow_dragged_handle(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_create_gwif(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_delete_gwifs(STYCORNER_UI_data_t* data);

// The construction preview.
BREVEL_API void STYCORNER_UI_do_animation(STYCORNER_UI_data_t* data, int* result);
BREVEL_API void STYCORNER_UI_begin_animation(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_end_animation(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_UI_delete_animation(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER__hide_anim_for_reset(STYCORNER_UI_data_t* data);
BREVEL_API int STYCORNER_UI__create_animate_curve(const QF_CURVE_struct_s* curve, tag_t* entity);
BREVEL_API void STYCORNER_delete_animcrv_eid(tag_t curve);
BREVEL_API void STYCORNER_delete_exist_trimblends(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_display_alltrimblends(STYCORNER_UI_data_t* data);
BREVEL_API void STYCORNER_hide_all_input_blends(STYCORNER_data_t* corner);
BREVEL_API void STYCORNER_show_all_input_blends(STYCORNER_data_t* corner);
BREVEL_API void STYCORNER_UI_set_all_anim_flag(STYCORNER_UI_data_t* data, bool value);
BREVEL_API tag_t STYCORNER_find_face_eid_from_body(tag_t entity);
BREVEL_API int STYCORNER__get_pairof_edge_face(tag_t face, const tag_t bodies[3], int flag, int* count,
                                                tag_t edges[2][3]);
// The top curve has shrunk to a point (its two ends meet).
BREVEL_API bool STYCORNER_UI_top_is_point(const STYCORNER_data_t* corner);
