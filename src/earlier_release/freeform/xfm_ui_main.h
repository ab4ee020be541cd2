// R-Odid: reshaping B-curves and B-surface faces by their poles (or defining
// points) on screen. One run of the R-Odid dialog is one session; this header
// holds the session record every part of the command shares, the settings
// the dialog remembers between runs, and the entry points.
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "hxcore/om_object.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxmodel/xfm_object.h"
#include "hxsteps/curve_ui.h"

// The dialog's settings, bound to its items; one record for the process, so
// that a run opens with what the previous run left.
struct XFM_SETTINGS_s {
    int move_type;  // 0 Translate, 1 Rotate, 2 Scale, 3 Translate Normal, 4 along Control Polygon
    int change_degree;
    int falloff;
    int prop_move;
    int keep_continuity;
    int lock_region;
    int insert_knot;
    int edit_points;
    int direction;  // index into the 11 direction options
    int pivot;
    int micro;
    int micro_rate;  // index into the 7 rates
    double step;
    int u_degree, v_degree;
    int u_patches, v_patches;
    int knot_dir;  // 0 insert in U, 1 in V
    // The host toolkit binds every scale item to a real, so the knot
    // position and the lock window (whole percents) are kept as reals.
    double knot_pos;
    int fair_before_u, fair_after_u, fair_all_u, fair_before_v, fair_after_v, fair_all_v;
    double falloff_value;  // -10 concave to +10 convex
    double lock_start_u, lock_start_v, lock_end_u, lock_end_v;
    int lock_flex_u1, lock_flex_u2, lock_flex_v1, lock_flex_v2;
    int save_method;  // 0 Absolute, 1 Relative
    int kc_umin, kc_umax, kc_vmin, kc_vmax;  // 0 Free, 1 G0, 2 G1, 3 G2, 4 G3
    int kc_all;
    double prop_value;  // -10 to +10
    std::uint8_t editing_feature;
};

// One R-Odid session, on the entry point's stack.
struct XFM_DATA_s {
    XFM_s** objects;  // persistent host block, one slot per edit object
    int n_objects;
    TRASNF_DESCRIPTOR_s* descriptor;
    XFM_prop_data_s* prop_data;
    std::uint8_t prop_on;
    std::uint8_t lock_applied;
    std::uint8_t keep_tangent_on, keep_curvature_on, keep_g3_on;
    std::uint8_t falloff_on;
    XFM_SETTINGS_s* settings;
    int step_mode;
    std::uint8_t lock_region_on;
    std::uint32_t move_points;  // 1 defining points (XCPT/XSPT), 0 poles (XCPL/XSPL)
    std::uint8_t along_direction;
    int axis_index;
    std::uint8_t planar_only;
    std::uint8_t use_wcs;
    std::uint8_t temp_preselect;
    double last_point[3];
    double start_point[3];
    double lock_param[4];  // U start, U end, V start, V end (fractions)
    int lock_flex[4];
    std::uint8_t redisplay_after_drag;
    int degree_u, degree_v;
    int patches_u, patches_v;
    tag_t drag_handle;
    QJUI_selection_s* selection;
    int n_marks;  // R-Odid undo steps; 1 = nothing to undo
    double falloff_scale;
    int keep_changes_on_cancel;
    Norvik::OM::Object* edit_list;  // the session's XFM_DLG object
    int session_mark;
    double pick_view_pos[3];
    std::uint8_t micro_drag;
    std::uint8_t degree_pending;
    std::uint8_t knot_degree_active;
    std::uint8_t* changed;                        // n_objects bytes
    CURVE_UI_display_data_s** display_data;       // n_objects blocks
    std::uint8_t* has_children;                   // n_objects bytes
    DLG_cb_data_s* dialog;
    int first_drag_mark;
    int apply_mark;
    int outer_mark;
    std::uint8_t inheriting_selection;
    std::uint8_t redo_in_progress;
    std::uint8_t micro_on;
    FEATURE_RECORD_p_t feature_record;
    int feature_save_relative;
};

// The session's mark name and the help context of the dialog.
inline constexpr const char* XFM_MARK_NAME = "R-Odid";
inline constexpr const char* XFM_HELP_CONTEXT = "DSN_xform";

// Record life: init sizes the object array and re-initialises; re-init
// allocates what depends on the edited objects; free gives it back; the
// clean-up ends the session (marks tidied, edit list deleted, blocks freed,
// temporary display erased). Free and clean-up never throw.
void xfm_data_init(XFM_DATA_s* data);
void xfm_data_re_init(XFM_DATA_s* data);
void xfm_data_free(XFM_DATA_s* data) noexcept;
void xfm_data_cleanup_exit(XFM_DATA_s* data) noexcept;

// Makes the host's free-form schemas the session uses (each once per
// process); 0 or the first initialiser's error.
int XFM__init_all_schemas();

// The two misc undo callbacks that keep the session's step count right:
// registered once per process until unregistered.
void xfm_register_undo_cb(XFM_DATA_s* data);
void xfm_unregister_undo_cb() noexcept;

// Builds and runs the dialog for the session (a feature's edit when `frec`
// is not null); returns when the user leaves it.
void XFM__create_dialog(XFM_DATA_s* data, FEATURE_RECORD_p_t frec);

// The menu entry. The edit of an R-Odid feature is MODIFYSRF_1_edit
// (frame/modifysrf_ui.h), which the modify-surface dispatcher calls: it
// answers 0 when its undo marks were set, MODIFYSRF_ERR_BAD_ARGUMENT for a
// null status and MODIFYSRF_ERR_NOT_MODIFYSRF for a feature that is no
// type-1 modify-surface feature (nothing opened, no mark); *status is -2
// after a run.
extern "C" BREVEL_API void EPE_ui_main();

// The dialog's settings record (first-use defaults applied by the builder).
XFM_SETTINGS_s* XFM_ask_settings();
