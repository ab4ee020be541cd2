// The free-form edit objects of the host: one edit object (XFM_s) per B-curve
// or B-surface face being reshaped on screen, reached through the method
// table of its class descriptor; its pole handles (display objects whose
// application data lead back to the handle); its geometry object ("BCA" for a
// curve, "BSA" for a surface); and the schemas the free-form commands make
// before they start. The objects really move the poles of the model's curves
// and faces, and log every move for undo.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/types.h"
#include "standin/host_call.h"

// Objects of the free-form classes. Their memory is the object manager's;
// the host keeps their state beside them.
struct XFM_s;       // an edit object (classes XCPL, XCPT, XSPL, XSPT)
struct XFM_PNT_s;   // a pole handle
struct XFM_PLINE_s; // a row of the control polygon
struct XFM_LN_s;    // a direction arrow of the control polygon
using XFM_geometry_t = Norvik::OM::Object;  // a "BCA" or "BSA" object

// The classes, known once their schema initialiser ran (0 before).
extern Norvik::OM::ClassId BC_c, BCA_c, BSA_c, XFM_c, XCPL_c, XCPT_c, XSPL_c, XSPT_c, XFM_PNT_c, XFM_PLINE_c,
    XFM_DLG_c, LCH_c, XFM_LN_c;

// The schema initialisers, in the order the free-form commands run them.
// Each makes its schema and classes once per process; later calls find them.
// 0 or the object manager's error code.
int BC_init_schema();
int BCA_init_schema();
int BS_init_schema();
int BSA_init_schema();
int XFM_init_schema();
int XCPL_init_schema();
int XCPT_init_schema();
int XSPL_init_schema();
int XSPT_init_schema();
int XFM_PNT_init_schema();
int XFM_PLINE_init_schema();
int XFM_DLG_init_schema();
int LCH_init_schema();
int XFM_LN_init_schema();

// The context handed to the create operation of an edit-object class
// descriptor: the curve or face to edit, the edit kind of a face (0, 1, 2)
// and, to build on the geometry of a replaced object, that geometry (null
// otherwise). The create operation answers null, with event "xfm.refused",
// for an entity that is neither a curve with points nor a face with a
// B-surface, or a geometry of another entity.
struct XFM_create_s {
    tag_t entity;
    int edit_kind;
    XFM_geometry_t* geometry;
};

// The transform descriptor the commands hand to the edit objects. Its layout
// is the host's (728 bytes); bytes not named are kept zero.
struct TRASNF_DESCRIPTOR_s {
    std::int32_t mode;
    std::int32_t pad0;
    double direction[3];
    double matrix[9];
    double origin[3];
    double center[3];
    double value;
    double scale_factors[3];
    std::uint8_t pad1[24];
    std::int32_t dragging;
    std::uint32_t view;
    double start_point[3];
    double current_point[3];
    std::int32_t pad2;
    std::int32_t begun;
    double total_1;
    double total_2;
    std::int32_t pole_index;
    std::int32_t pad3;
    double handle_point[3];
    double pick_view[3];
    std::uint8_t pad4[24];
    std::uint8_t constrained;
    std::uint8_t in_drag;
    std::uint8_t pad5[2];
    std::int32_t plane_kind;
    std::int32_t pivot_kind;
    std::int32_t anchor_pole;
    std::uint8_t falloff_words[24];
    std::int32_t kc_side;
    std::int32_t kc_work;
    std::int32_t kc_pole;
    std::int32_t pad6;
    double slope_vectors[6];
    void* slope_arrays[4];
    std::uint8_t pad7[152];
    std::int32_t kc_u_min, kc_u_max, kc_v_min, kc_v_max;
    std::int32_t rejected_mode;
    std::int32_t pad8;
    double snap_point[3];
    std::uint8_t pad9[16];
    std::uint8_t fair_done;
    std::uint8_t prop_flag;
    std::uint8_t pad10[6];
};
static_assert(sizeof(TRASNF_DESCRIPTOR_s) == 728);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, direction) == 8 && offsetof(TRASNF_DESCRIPTOR_s, matrix) == 32);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, origin) == 104 && offsetof(TRASNF_DESCRIPTOR_s, center) == 128);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, value) == 152 && offsetof(TRASNF_DESCRIPTOR_s, scale_factors) == 160);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, dragging) == 208 && offsetof(TRASNF_DESCRIPTOR_s, view) == 212);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, start_point) == 216 && offsetof(TRASNF_DESCRIPTOR_s, current_point) == 240);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, begun) == 268 && offsetof(TRASNF_DESCRIPTOR_s, total_1) == 272);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, pole_index) == 288 && offsetof(TRASNF_DESCRIPTOR_s, handle_point) == 296);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, pick_view) == 320 && offsetof(TRASNF_DESCRIPTOR_s, constrained) == 368);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, in_drag) == 369 && offsetof(TRASNF_DESCRIPTOR_s, plane_kind) == 372);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, pivot_kind) == 376 && offsetof(TRASNF_DESCRIPTOR_s, anchor_pole) == 380);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, falloff_words) == 384 && offsetof(TRASNF_DESCRIPTOR_s, kc_side) == 408);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, kc_work) == 412 && offsetof(TRASNF_DESCRIPTOR_s, kc_pole) == 416);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, slope_vectors) == 424 && offsetof(TRASNF_DESCRIPTOR_s, slope_arrays) == 472);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, kc_u_min) == 656 && offsetof(TRASNF_DESCRIPTOR_s, rejected_mode) == 672);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, snap_point) == 680 && offsetof(TRASNF_DESCRIPTOR_s, fair_done) == 720);
static_assert(offsetof(TRASNF_DESCRIPTOR_s, prop_flag) == 721);

// The proportional-movement record the commands hand over unchanged (64 bytes).
struct XFM_prop_data_s {
    std::uint8_t pad0[4];
    std::uint8_t fair_all_u;
    std::uint8_t fair_all_v;
    std::uint8_t pad1[10];
    std::int32_t fair_before_u, fair_after_u, fair_before_v, fair_after_v;  // poles + 1
    std::uint8_t pad2[8];
    double falloff_value[2];
    std::uint8_t pad3[8];
};
static_assert(sizeof(XFM_prop_data_s) == 64 && offsetof(XFM_prop_data_s, fair_before_u) == 16);
static_assert(offsetof(XFM_prop_data_s, falloff_value) == 40);
// The bytes the commands write: the fair-all flags at 4 and 5, the window
// words at 16 to 28, the falloff value at 40 and again at 48.
static_assert(offsetof(XFM_prop_data_s, fair_all_u) == 4 && offsetof(XFM_prop_data_s, fair_all_v) == 5);
static_assert(offsetof(XFM_prop_data_s, fair_after_u) == 20 && offsetof(XFM_prop_data_s, fair_before_v) == 24 &&
              offsetof(XFM_prop_data_s, fair_after_v) == 28);
static_assert(offsetof(XFM_prop_data_s, falloff_value) + sizeof(double) == 48);

// Error codes: the statuses of the move operations and the answers of the
// handle and geometry calls. Nothing moves or changes on an error.
inline constexpr int XFM_ERR_NOT_OBJECT = 761001;   // not a live edit object, handle or geometry
inline constexpr int XFM_ERR_BAD_MODE = 761002;     // a descriptor mode the objects do not know
inline constexpr int XFM_ERR_BAD_POLE = 761003;     // a pole or row index outside the object
inline constexpr int XFM_ERR_FOREIGN_HANDLE = 761004;  // a handle of another edit object
inline constexpr int XFM_ERR_NO_DESCRIPTOR = 761005;

// Display-object kinds of the handles: point (2, 4), polyline 7, line (2, 3),
// the whole-object display 14 (curve) or 15 (surface).
inline constexpr int XFM_DISP_POINT_KIND = 2, XFM_DISP_POINT_SUBKIND = 4;
inline constexpr int XFM_DISP_POLYLINE_KIND = 7;
inline constexpr int XFM_DISP_LINE_KIND = 2, XFM_DISP_LINE_SUBKIND = 3;
inline constexpr int XFM_DISP_CURVE_OBJECT_KIND = 14, XFM_DISP_SURFACE_OBJECT_KIND = 15;

// The method table of the edit-object classes, in the host's order. The
// class descriptor's `methods` array holds these pointers in this order.
struct XFM_methods_s {
    logical (*has_selected_poles)(XFM_s*);
    int (*ask_degrees)(XFM_s*, int degrees[2]);
    int (*ask_patches)(XFM_s*, int patches[2]);
    tag_t (*ask_entity)(XFM_s*);
    int (*ask_pole_counts)(XFM_s*, int counts[2]);  // v is 0 for a curve
    int (*ask_selected_count)(XFM_s*);
    int (*ask_center)(XFM_s*, double center[3]);
    int (*write_normal)(XFM_s*, int index, double normal[3], tag_t handle);
    int (*ask_kind)(XFM_s*);  // 1 curve, 2 surface
    int (*write_center)(XFM_s*, double center[3]);
    int (*prepare_center)(XFM_s*);
    XFM_geometry_t* (*ask_geometry)(XFM_s*);
    tag_t (*ask_handle_owner)(XFM_s*);
    logical (*ask_dynamic_update_allowed)(XFM_s*);
    logical (*ask_modified)(XFM_s*);
    int (*set_modified)(XFM_s*, logical);
    int (*set_show_changed)(XFM_s*, logical);
    int (*set_dependent)(XFM_s*, logical);
    int (*detach)(XFM_s*);
    int (*reload_geometry)(XFM_s*, tag_t source, XFM_geometry_t* geometry);
    int (*set_dependent_direction)(XFM_s*, int mode, int direction);
    int (*set_micro)(XFM_s*, logical);
    int (*set_rate)(XFM_s*, int rate);
    int (*start)(XFM_s*);
    int (*move)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int, int* status);
    int (*end_falloff_move)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int, int* status);
    int (*commit)(XFM_s*);
    int (*begin_proportional)(XFM_s*, const TRASNF_DESCRIPTOR_s*);
    int (*prepare_proportional)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int, int* status);
    int (*move_proportional)(XFM_s*, const TRASNF_DESCRIPTOR_s*, const XFM_prop_data_s*, int* status);
    int (*move_falloff)(XFM_s*, const TRASNF_DESCRIPTOR_s*, double falloff, logical micro, int* status);
    int (*begin_falloff)(XFM_s*, const TRASNF_DESCRIPTOR_s*, double falloff, logical micro, int* status);
    int (*apply_falloff)(XFM_s*, const TRASNF_DESCRIPTOR_s*, double scale, logical micro, int* status);
    int (*compute_fair_weights)(XFM_s*, double* weights, void* points, const TRASNF_DESCRIPTOR_s*,
                                const XFM_prop_data_s*);
    int (*begin_move)(XFM_s*, const TRASNF_DESCRIPTOR_s*);
    int (*show)(XFM_s*);
    int (*redisplay)(XFM_s*);
    int (*end)(XFM_s*, logical);
    int (*prepare_update)(XFM_s*, logical);
    int (*move_to_point)(XFM_s*, const TRASNF_DESCRIPTOR_s*, const double point[3], int* status);
    int (*show_polygon_arrows)(XFM_s*);
    int (*hide_polygon_arrows)(XFM_s*);
    XFM_PNT_s** (*ask_pole_handles)(XFM_s*);  // pole total long; the object keeps it
    int (*set_along_polygon)(XFM_s*, logical);
    int (*unselect_all_poles)(XFM_s*);
    int (*erase)(XFM_s*);
    int (*set_knot_window)(XFM_s*, const double window[4]);
    logical (*check_keep_g0_row)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int row, XFM_PLINE_s*);
    logical (*check_keep_g1_row)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int row, XFM_PLINE_s*);
    logical (*check_keep_g2_row)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int row, XFM_PLINE_s*);
    logical (*check_keep_g3_row)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int row, XFM_PLINE_s*);
    logical (*check_keep_surface_pole)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int pole);
    logical (*check_keep_curve_pole)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int pole);
    int (*set_slope_handles)(XFM_s*, logical);
    int (*show_drag_feedback)(XFM_s*, logical);
    int (*begin_scale)(XFM_s*);
    int (*continue_scale)(XFM_s*);
    int (*set_insert_knot)(XFM_s*, logical);
    int (*set_knot_direction)(XFM_s*, int direction);
    int (*apply_degree_change)(XFM_s*);
    int (*redisplay_drag_end)(XFM_s*);
    tag_t (*ask_entity_in_context)(XFM_s*);
    int (*set_source_entity)(XFM_s*, tag_t);
    int (*activate)(XFM_s*, logical on, logical after_undo);
    logical (*is_active)(XFM_s*);
    // 0 when the object redid a step, 1 when it had none to redo.
    int (*redo)(XFM_s*);
    int (*drag_started)(XFM_s*);
    int (*refresh)(XFM_s*);
    // status 1: no change since the last step; 2: no update needed; 3: changed.
    int (*ask_update_status)(XFM_s*, int* status, void** feature_record);
    int (*set_face)(XFM_s*, int edit_kind, void* feature_record);
    int (*set_save_method)(XFM_s*, int method);
    // Starts a slope drag: the moves of the drag that starts next, in the
    // modes 10 to 12, take the selected poles and the grabbed one (the
    // descriptor's pole_index) from where they are now.
    int (*begin_slope_drag)(XFM_s*, const TRASNF_DESCRIPTOR_s*, int* status);
};
inline constexpr int XFM_method_count = static_cast<int>(sizeof(XFM_methods_s) / sizeof(void*));
static_assert(XFM_method_count == 72);

// The method table of a live edit object (through its class descriptor); null otherwise.
const XFM_methods_s* XFM_ask_methods(const XFM_s* object);

// The dialog's list object (class XFM_DLG, made through its class
// descriptor's create operation): the number of edit objects the session
// has. Set answers 0, or XFM_ERR_NOT_OBJECT for anything but a live list
// object; ask answers the count (0 until set), or -1 for no list object.
int XFM_DLG_set_object_count(Norvik::OM::Object* list, int count);
int XFM_DLG_ask_object_count(const Norvik::OM::Object* list);
// What else the dialog tells its list object: proportional movement on or
// off, the arbitrary plane given up, the lock region on or off, and the
// lock window's percent at a boundary (0 start U, 1 end U, 2 start V, 3 end
// V). Each answers 0, or XFM_ERR_NOT_OBJECT for anything but a live list
// object (XFM_ERR_BAD_POLE for a boundary outside 0 to 3).
int XFM_DLG_set_proportional(Norvik::OM::Object* list, logical on);
int XFM_DLG_drop_plane(Norvik::OM::Object* list);
int XFM_DLG_set_lock_region(Norvik::OM::Object* list, logical on);
int XFM_DLG_set_lock_percent(Norvik::OM::Object* list, int boundary, double percent);
// The fair window's word (poles + 1) at `which` (0 before U, 1 after U, 2
// before V, 3 after V; XFM_ERR_BAD_POLE outside, or for a word below 1), and
// whether the objects are edited through their defining points.
int XFM_DLG_set_fair_window(Norvik::OM::Object* list, int which, int word);
int XFM_DLG_set_move_points(Norvik::OM::Object* list, logical on);
namespace hx::xfm {
// What a list object was told, for tests and sessions.
struct DialogList {
    bool proportional = false, region = false, move_points = false;
    int planes_dropped = 0;
    double percent[4] = {20, 80, 20, 80};
    int fair_window[4] = {1, 1, 1, 1};
};
const DialogList* dialog_list(const Norvik::OM::Object* list);
}  // namespace hx::xfm

// Pole handles. Each answers XFM_ERR_NOT_OBJECT (or null, -1, false) for a
// pointer that is not a live handle.
XFM_s* XFM_PNT_ask_owner(const XFM_PNT_s* handle);
int XFM_PNT_ask_pole_index(const XFM_PNT_s* handle);
int XFM_PNT_ask_position(const XFM_PNT_s* handle, double position[3]);
tag_t XFM_PNT_ask_display(const XFM_PNT_s* handle);
logical XFM_PNT_is_selected(const XFM_PNT_s* handle);
logical XFM_PNT_is_preselected(const XFM_PNT_s* handle);
int XFM_PNT_select(XFM_PNT_s* handle, logical select);
int XFM_PNT_highlight(XFM_PNT_s* handle, logical on);
int XFM_PNT_show_arrows(XFM_PNT_s* handle, logical on);
int XFM_PNT_set_enlarged(XFM_PNT_s* handle, logical on);
logical XFM_PNT_is_enlarged(const XFM_PNT_s* handle);
// Rows of the control polygon (rows of constant v; a curve has one).
XFM_s* XFM_PLINE_ask_owner(const XFM_PLINE_s* polyline);
int XFM_PLINE_ask_row(const XFM_PLINE_s* polyline);
int XFM_PLINE_ask_pole_count(const XFM_PLINE_s* polyline);
int XFM_PLINE_ask_pole_indices(const XFM_PLINE_s* polyline, int* indices);
logical XFM_PLINE_is_selected(const XFM_PLINE_s* polyline);
int XFM_PLINE_set_selected(XFM_PLINE_s* polyline, logical select);
// Direction arrows of the control polygon, shown by show_polygon_arrows.
XFM_s* XFM_LN_ask_owner(const XFM_LN_s* line);
int XFM_LN_ask_direction_index(const XFM_LN_s* line);
int XFM_LN_ask_pole(const XFM_LN_s* line);

// The lock region of an edit object: the lock prepared, the window
// (fractions: U start, U end, V start, V end) and the flexibility (the same
// order) given for one boundary (0 to 3), the lock ended, the lock zone
// deleted. Journaled as the edit-object methods are (prepare_lock,
// set_lock_window with window=... flex=... boundary=..., end_lock,
// delete_lock_zone); XFM_ERR_NOT_OBJECT for no live edit object,
// XFM_ERR_BAD_POLE for a boundary outside 0 to 3, a window whose start is
// not below its end or outside 0 to 1, or a flexibility below 0.
int XFM_prepare_lock(XFM_s* object);
int XFM_set_lock_window(XFM_s* object, const double window[4], const int flex[4], int boundary);
int XFM_end_lock(XFM_s* object);
int XFM_delete_lock_zone(XFM_s* object);
namespace hx::xfm {
// The lock state of an edit object: prepared and not ended, and what it was given.
struct Lock {
    bool prepared = false;
    double window[4] = {0, 1, 0, 1};
    int flex[4] = {0, 0, 0, 0};
};
const Lock* lock_of(const XFM_s* object);
}  // namespace hx::xfm

// Changes of an edit object's structure (its degree, its patches, a knot),
// journaled as the methods are. Each answers 0, XFM_ERR_NOT_OBJECT for no
// live edit object, or an error below with nothing changed:
// - XFM_set_sub_display: the display of the object's sub-objects suspended
//   (0) while its structure changes, or resumed (1) ("on=").
// - XFM_raise_degree: the degrees raised to `degrees` (U, V; V 0 for a
//   curve) on the same patches ("degrees=U,V"); a degree below the present
//   one or above 24 answers XFM_DEGREE_ERR_INVALID.
// - XFM_rebuild: the object made anew with `degrees` and `patches`
//   ("degrees=U,V patches=U,V"); a degree outside 1 to 24 or a patch count
//   below 1 answers XFM_DEGREE_ERR_INVALID, more than 10000 poles
//   XFM_DEGREE_ERR_TOO_BIG.
// - XFM_preview_knot, XFM_insert_knot_at: a knot shown, or inserted, at the
//   parameter fraction in the direction set_knot_direction gave
//   ("fraction="); a fraction outside 0 to 1 answers XFM_ERR_BAD_POLE.
// After a change ask_degrees and ask_patches answer the new values.
inline constexpr int XFM_DEGREE_ERR_INVALID = 5;     // "Invalid degree."
inline constexpr int XFM_DEGREE_ERR_NO_MEMORY = 6;   // "Out of memory."
inline constexpr int XFM_DEGREE_ERR_TOO_BIG = 7;     // "Maximum size exceeded."
inline constexpr int XFM_DEGREE_ERR_DECREASE = 8;    // a multi-segment spline's degree cannot decrease
inline constexpr int XFM_ERR_SURFACE_UPDATE = 670047;  // the surface geometry could not be updated
int XFM_set_sub_display(XFM_s* object, logical on);
int XFM_raise_degree(XFM_s* object, const int degrees[2]);
int XFM_rebuild(XFM_s* object, const int degrees[2], const int patches[2]);
int XFM_preview_knot(XFM_s* object, double fraction);
int XFM_insert_knot_at(XFM_s* object, double fraction);
namespace hx::xfm {
// The structure of an edit object as the changes above left it.
struct Structure {
    bool sub_display = true;
    int knots_inserted = 0;
    double last_knot = -1;
};
const Structure* structure_of(const XFM_s* object);
}  // namespace hx::xfm

// Geometry objects: class "BCA" (curve) or "BSA" (surface).
// The two display-flag words; the first is the polygon display flag.
int XFM_GEOM_ask_display_words(const XFM_geometry_t* geometry, int words[2]);
int XFM_GEOM_set_display_words(XFM_geometry_t* geometry, const int words[2]);
// Puts the entity's poles back as they were when the geometry was made (undoable).
int XFM_GEOM_revert(XFM_geometry_t* geometry);
tag_t XFM_GEOM_ask_entity(const XFM_geometry_t* geometry);
// A curve's constraint kinds at its start and end (0 none, 1 tangent, 2 curvature).
int BCA_ask_end_constraints(const XFM_geometry_t* geometry, int kinds[2]);
logical BCA_has_constraints(const XFM_geometry_t* geometry);
int BCA_ask_pole_count(const XFM_geometry_t* geometry);
int BCA_set_end_constraint_poles(XFM_geometry_t* geometry, int count, const int* poles, const int* kinds);
// The pole flag of a curve's geometry (poles shown for a lock or a polygon
// move); 0, or XFM_ERR_NOT_OBJECT for anything but a "BCA" object.
int BCA_set_pole_flag(XFM_geometry_t* geometry, logical on);
logical BCA_ask_pole_flag(const XFM_geometry_t* geometry);
// Whether a curve's geometry carries parameters of its curve feature that
// editing by defining points would lose (a "BCA" of a curve made by a
// feature whose parameters were not removed); removing them answers 0, or
// XFM_ERR_NOT_OBJECT for anything but a "BCA" object. Journaled as
// XFM_GEOM_remove_feature_parms.
logical XFM_GEOM_has_feature_parms(const XFM_geometry_t* geometry);
int XFM_GEOM_remove_feature_parms(XFM_geometry_t* geometry);
// A surface's arrow display, reload, regeneration and deferred update.
int BSA_set_arrow_display(XFM_geometry_t* geometry, logical on);
int BSA_refresh_polygon_arrows(XFM_geometry_t* geometry);
int BSA_prepare_reload(XFM_geometry_t* geometry, int kind);
int BSA_regenerate(XFM_geometry_t* geometry);
tag_t BSA_ask_surface(const XFM_geometry_t* geometry);
logical BSA_has_deferred_update(const XFM_geometry_t* geometry);
int BSA_clear_deferred_update(XFM_geometry_t* geometry, int value);

namespace hx::xfm {
// One call of an edit-object method: the object, the method's name (as in
// XFM_methods_s), a copy of the descriptor it was given (when it took one),
// and its other arguments as "NAME=VALUE" fields.
struct Call {
    const XFM_s* object;
    std::string method;
    bool has_descriptor = false;
    TRASNF_DESCRIPTOR_s descriptor{};
    std::vector<std::string> fields;
    // The descriptor's fields and the call's own, as "NAME=VALUE" words
    // (mode, value, direction=x,y,z, pole_index, anchor_pole, ...).
    std::vector<std::string> all_fields() const;
};
// The calls since the last reset, in call order.
const std::vector<Call>& calls();
// Programs what one object's method answers (null object: every object):
// `returns` for the result or status, `out` for out-values by position (a
// centre, counts, weights). Standing until reset; program_next for the next
// call only.
Programmer program(const XFM_s* object, const std::string& method);
Programmer program_next(const XFM_s* object, const std::string& method);
// The pole handles' selection as a test or session sets it.
int select_poles(XFM_s* object, const std::vector<int>& poles);
// The pole (i along u, row j) of a face's B-surface or a curve's points (j 0):
// false when the entity has no such pole.
bool entity_pole(tag_t entity, int i, int j, double xyz[3]);
// A curve's end constraints, as the curve feature keeps them.
void set_curve_end_constraints(tag_t curve, int start, int end);
// The live edit objects, in creation order.
std::vector<XFM_s*> objects();
// Deletes an edit object as a command that ends it does, outside undo: its
// handles go (their display objects with the root's), then the object.
// Event "xfm.deleted" {object tag}. 0, or XFM_ERR_NOT_OBJECT.
int delete_object(XFM_s* object);
}  // namespace hx::xfm
