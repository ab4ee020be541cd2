// Law handles: stations along a spine curve whose vector handles carry the
// values of up to three multi-segment laws (a length law, an angle law and a
// second length law). The codes, the station record exchanged with the
// client dialog's callbacks, the client record the dialog owns, and the
// client functions that turn stations into laws and back.
#pragma once

#include <cstdint>

#include "frame/brevel_export.h"
#include "handles/handle_records.h"
#include "hxeval/evcrv.h"
#include "hxcore/types.h"

struct QF_CURVE_struct_s;
namespace Norvik {
class GLS;
class GLS_manager;
class MODL_law;
class EXP_expression;
}  // namespace Norvik

enum GLS_law_type_t : std::int32_t {
    GLS_LENGTH_LAW = 0,
    GLS_ANGLE_LAW = 1,
    GLS_LENGTH_AND_ANGLE_LAW = 2,
    GLS_LENGTH_ANGLE_AND_LENGTH2_LAW = 3,
};

enum GLS_law_handle_type_t : std::int32_t {
    GLS_LENGTH_HANDLE = 1,
    GLS_ANGLE_HANDLE = 2,
    GLS_LENGTH2_HANDLE = 3,
};

enum GLS_transition_types_t : std::int32_t {
    GLS_TRANSITION_UNKNOWN = 0,
    GLS_TRANSITION_CONSTANT = 1,
    GLS_TRANSITION_LINEAR = 2,
    GLS_TRANSITION_BLEND = 3,
    GLS_TRANSITION_MIN_MAX = 4,
};

enum GLS_sys_position_t : std::int32_t {
    GLS_POSITION_NONE = -1,
    GLS_POSITION_START = 0,
    GLS_POSITION_MIDDLE = 1,
    GLS_POSITION_END = 2,
};

enum GLS_update_method_t : std::int32_t { GLS_UPDATE_BY_POINT = 0, GLS_UPDATE_BY_PARAMETER = 1 };

// Change codes of GLS__update_gls_manager besides the vector update types.
inline constexpr int GLS_CHANGE_NONE = -1;
inline constexpr int GLS_CHANGE_STATION = 3;
inline constexpr int GLS_CHANGE_LENGTH_TRANSITION = 6;
inline constexpr int GLS_CHANGE_ANGLE_TRANSITION = 9;

// Results of GLS__update_gls_manager.
inline constexpr int GLS_UPDATE_OK = 0;
inline constexpr int GLS_UPDATE_NO_INTERACTION = 1;
inline constexpr int GLS_UPDATE_NO_STATIONS = 2;
inline constexpr int GLS_UPDATE_UNKNOWN_STATION = 3;
inline constexpr int GLS_UPDATE_LAW_FAILED = 4;

// One station as the client's callbacks place it.
struct GLS_csys_data_t {
    bool changed;      // the callback accepted and filled the record
    double parameter;  // spine parameter; -1.0 when unset
    DYNVEC_data_t vector_data;
    bool drag_flag;    // the point comes from dragging in the drag plane
};

typedef void (*GLS_translate_by_point_cb_t)(const double point[3], void* user_data, GLS_csys_data_t* station);
typedef void (*GLS_translate_by_parameter_cb_t)(double parameter, void* user_data, GLS_csys_data_t* station);
typedef void (*GLS_animation_cb_t)(void* user_data, int gesture_event, int change_code);
typedef void (*GLS_popup_addon_cb_t)(void* user_data, DYNVEC_disp_obj_type_t handle_type, void* item_list);

struct GLS__data_s;

inline constexpr int GLS_TEXT_SIZE = 133;

// The client record, owned by the law dialog.
struct GLS_client_s {
    GLS_law_type_t law_type;
    GLS_csys_data_t default_station;
    char labels[3][GLS_TEXT_SIZE];                  // length, angle, parameter fields
    char status_messages[3][4][GLS_TEXT_SIZE];      // start, middle, end x origin, length, angle, second length
    void* snap_dialog_data;
    std::int32_t* snap_toggles_mask;
    GLS__data_s* interaction;
};

// The interaction record the interface allocates for a client.
struct GLS__data_s {
    GLS_translate_by_point_cb_t translate_by_point;
    GLS_translate_by_parameter_cb_t translate_by_parameter;
    GLS_animation_cb_t animation;
    GLS_popup_addon_cb_t popup_addon;
    void* user_data;
    Norvik::GLS_manager* manager;
    QF_CURVE_struct_s* spine;  // a curve evaluator of the host (evcrv)
    void* selection;
    GLS_law_type_t law_type;
    std::int32_t object_mask;
    bool end_stations_movable;
    tag_t current_handle;
    DYNVEC_disp_obj_type_t current_handle_type;
    int gesture_event;  // the event the interaction is handling, passed to the animation callback
    char length_text[GLS_TEXT_SIZE];
    char angle_text[GLS_TEXT_SIZE];
    double parameter_value;  // percent of the spine parameter
    char labels[3][GLS_TEXT_SIZE];
    char status_messages[3][4][GLS_TEXT_SIZE];
    // Drag state: whether the drag started, the handle current before it,
    // the moving station's parameter limits, the drag plane and start point.
    bool drag_started;
    tag_t handle_before_drag;
    double par_limits[2];
    double drag_plane[9];
    double drag_start[3];
    struct DLG_cb_data_s* fields[3];  // input fields: length, angle, parameter
    std::int32_t* snap_toggles;       // the client's snap toggles variable, may be null
    tag_t snap_point;                 // the point made with the snap point dialog, while it is applied
    // The client's switches of the handle behaviour (GLS_lock_animation_cb
    // and the calls after it).
    bool animation_locked;
    bool angle_snapping_during_drag;
    bool length_def_by_arc;
    bool constant_transitions[2];  // first law, second law
};

// Input fields of the interaction.
enum GLS_field_t : int { GLS_FIELD_LENGTH = 0, GLS_FIELD_ANGLE = 1, GLS_FIELD_PARAMETER = 2 };

// ---- station records -------------------------------------------------------
BREVEL_API void GLS__reset_csys_data(GLS_csys_data_t* station);
BREVEL_API void GLS_load_csys_data(double parameter, const double origin[3], const char* const* length_text,
                                   const char* const* angle_text, const double axes[3][3], GLS_csys_data_t* station);

// ---- client life cycle -------------------------------------------------------
BREVEL_API void GLS_reset(GLS_client_s* client);
BREVEL_API Norvik::GLS_manager* GLS_init(void* user_data, GLS_client_s* client);
// Gives the interaction its spine and the manager the spine's range and
// closure, and sets up the interaction on a selection context of its own
// (pushed unless one is active). A host exception on the way gives a
// context pushed here back before it leaves.
BREVEL_API void GLS_activate(GLS_client_s* client, QF_CURVE_struct_s* spine);
BREVEL_API void GLS_delete(GLS_client_s* client);
// Ends the interaction: no current handle, fields hidden, stations hidden,
// and the selection context popped.
BREVEL_API void GLS_deactivate(GLS_client_s* client);
BREVEL_API bool GLS_create(GLS_client_s* client, bool end);
BREVEL_API void GLS_update_all(GLS_client_s* client, GLS_update_method_t method);
BREVEL_API void GLS_blank_all(GLS_client_s* client, bool hide);
BREVEL_API void GLS_register_translate_by_point_cb(GLS_client_s* client, GLS_translate_by_point_cb_t cb);
BREVEL_API void GLS_register_translate_by_parameter_cb(GLS_client_s* client, GLS_translate_by_parameter_cb_t cb);
BREVEL_API void GLS_register_animation_cb(GLS_client_s* client, GLS_animation_cb_t cb);
BREVEL_API void GLS_register_popup_addon_cb(GLS_client_s* client, GLS_popup_addon_cb_t cb);
BREVEL_API bool GLS_finish_tasks(GLS_client_s* client);
BREVEL_API void GLS_set_client_option(GLS_client_s* client, bool allow);
BREVEL_API void GLS_ask_start_value(GLS_client_s* client, char* length, char* angle, char* length2);
BREVEL_API void GLS_ask_end_system_parameters(GLS_client_s* client, double parameters[2]);
BREVEL_API void GLS_set_start_value(GLS_client_s* client, const char* length, const char* angle, const char* length2,
                                    bool update);
BREVEL_API void GLS_enable_length2_law(GLS_client_s* client, bool hide);
BREVEL_API void GLS_set_symmetric_length2_all(GLS_client_s* client);
BREVEL_API void GLS_allow_end_law_edit(GLS_client_s* client, bool allow);
BREVEL_API void GLS_delete_current_system(GLS_client_s* client);
// Saves the snap toggles of an active interaction into the client's variable.
BREVEL_API void GLS_store_snap_toggles_mask(GLS_client_s* client);

// ---- settings of the client's handle behaviour ---------------------------------
// The spine in place of the one given at activation; the stations stay where
// they are until GLS_update_all places them again.
BREVEL_API void GLS_set_spine(GLS_client_s* client, QF_CURVE_struct_s* spine);
// While locked the animation callback is not called.
BREVEL_API void GLS_lock_animation_cb(GLS_client_s* client, bool lock);
// The length-bar offset and the angle handle's position (degrees) of the
// stations created afterwards.
BREVEL_API void GLS_set_length_bar_offset(GLS_client_s* client, double offset);
BREVEL_API void GLS_set_angle_handle_position(GLS_client_s* client, double degrees);
// The offset of every station from now on; the input fields follow.
BREVEL_API void GLS_update_all_length_bar_offsets(GLS_client_s* client, double offset);
// Value limits of the first (length) and second (angle) law, each used or
// not. A used length range below 0 and a client without stations are
// internal errors, and nothing is set.
BREVEL_API void GLS_set_range_info(GLS_client_s* client, const bool use[2], const double length_range[2],
                                   const double angle_range[2]);
// Forces (or releases) constant transitions of `law` (0 first, 1 second, 2
// both) on every station and updates the laws.
BREVEL_API void GLS_enforce_constant_transitions(GLS_client_s* client, bool enforce, int law);
BREVEL_API void GLS_allow_angle_snapping_during_drag(GLS_client_s* client, bool allow);
BREVEL_API void GLS_allow_length_def_by_arc(GLS_client_s* client, bool allow);

// ---- stations and current handle ----------------------------------------------
BREVEL_API Norvik::GLS* GLS__create_system(const double* key, GLS_csys_data_t* station, GLS__data_s* interaction,
                                           bool end, bool update);
// Makes `object` the current handle (0 clears it).
BREVEL_API void GLS__update_current_system(tag_t object, bool with_fields, GLS__data_s* interaction);
BREVEL_API void GLS__delete_current_system(GLS_client_s* client);

// ---- interaction ----------------------------------------------------------------
// Registers the interaction's callbacks, gesture mask, snapping and
// selection mode on its selection context (part of GLS_activate).
BREVEL_API void GLS__set_up_context(GLS__data_s* interaction, void* snap_dialog_data);
// Ends the interaction; with `pop` it also pops its selection context
// (without, the host has popped it).
BREVEL_API void GLS__deactivate(GLS_client_s* client, bool pop);
// The host pops the interaction's context itself: the interaction ends.
BREVEL_API void GLS__selection_pop_cb(struct QJUI_selection_s* selection, void* client);
// The snap toolbar's point dialog: stations go where the user constructs
// points, one after another, until the user stops.
BREVEL_API void GLS__snap_point_dialog_cb(struct QJUI_selection_s* selection, void* interaction, void* dialog_data);
BREVEL_API void GLS__create_gwifs(GLS__data_s* interaction);
BREVEL_API void GLS__destroy_gwifs(GLS__data_s* interaction);
// Places and shows the field of the current handle type; hides the others.
BREVEL_API void GLS__manage_gwifs(GLS__data_s* interaction);
BREVEL_API void GLS__update_gwifs(GLS__data_s* interaction);
// The gesture callback of the interaction's selection context.
BREVEL_API int GLS__gesture_cb(void* interaction, struct QJUI_selection_s* selection);
// Registers the station popup on the selection context (or removes it).
BREVEL_API void GLS__register_popup_cb(struct QJUI_selection_s* selection, GLS__data_s* interaction, bool on);
// Fills the popup menu of a station handle `object`; false for an object
// that is not a station handle (no menu).
BREVEL_API bool GLS__popup_cb(struct QJUI_selection_s* selection, tag_t object, GLS__data_s* interaction,
                              struct GIT_popup_menu_s* menu);

// ---- laws -------------------------------------------------------------------
// Stations as law arrays; every array is a block of the host allocator.
struct GLS_law_arrays_t {
    int n;
    double* parameters;
    int* codes[3];                        // length, angle, second length (null when absent)
    double* values[3];
    Norvik::EXP_expression** expressions[3];  // purpose 2, or read from laws that have them
    Norvik::GLS** stations;               // purpose 1 only
};
BREVEL_API void GLS__free_law_arrays(GLS_law_arrays_t* arrays);
namespace brevel::gls {
// Forgets the values of the number texts read so far and the laws last
// evaluated for the stations that are no key: each law interaction (and
// each spine) starts evaluating them afresh.
void forget_number_texts();
// With false, the law rules ask the host for the value of every station's
// text, evaluate every law at every change and write every value's text
// anew, as without any remembered value: the full recomputation the
// remembered results are checked against.
void use_rule_caches(bool on);
}  // namespace brevel::gls
BREVEL_API int GLS__ask_system_law_data(Norvik::GLS_manager* manager, GLS_law_type_t law_type, int purpose,
                                        GLS_law_arrays_t* out);
BREVEL_API struct MODL_law_r_data* GLS__make_runtime_law_data(int n, double* parameters, double* values, int* codes,
                                                              QF_CURVE_struct_s* spine);
BREVEL_API int GLS__update_gls_manager(GLS__data_s* interaction, Norvik::GLS* changed, int change_code, bool notify);
// Runtime laws of the stations (ids in the order length, angle, second
// length; 0 where a law is absent), for previews: the caller frees the ids
// with MODL_law_id_free. With `trim` and a range that does not cover the
// spine, every law is trimmed to the range and the trimmed spine handed back
// (the caller frees it with evcrvf). 0, 1 without stations, or the host's
// error code; on failure no law id and no spine is left.
BREVEL_API int GLS__create_runtime_law(GLS_client_s* client, bool trim, double range[2], int law_ids[3],
                                       QF_CURVE_struct_s** trimmed_spine);
BREVEL_API int GLS_create_runtime_law(GLS_client_s* client, int law_ids[3]);
BREVEL_API int GLS_create_trimmed_runtime_law(GLS_client_s* client, double range[2],
                                              QF_CURVE_struct_s** trimmed_spine, int law_ids[3]);
BREVEL_API int GLS_create_law(GLS_client_s* client, void* profile, Norvik::MODL_law* laws[3]);
// The keys of existing laws (length, angle, second length; read as the law
// type says, a null law skipped) as law arrays: count and parameters from
// the first law read, codes, values and expressions (null where a law has
// none) per law. *error 0, or 1 for no laws, no first law or laws of
// different key counts, or the host's code; the arrays are empty then.
BREVEL_API void GLS__ask_law_parm_data(Norvik::MODL_law* laws[3], GLS_law_type_t law_type, GLS_law_arrays_t* out,
                                       int* error);
BREVEL_API int GLS_load_manager(Norvik::MODL_law* laws[3], GLS_client_s* client);

// ---- local frame along the spine ------------------------------------------------
// Results of GLS_eval_local_csys besides the host's error codes.
inline constexpr int GLS_FRAME_NO_SPINE = -1;
inline constexpr int GLS_FRAME_SHEET_WITHOUT_FACES = -2;  // the sewn sheet has no faces
inline constexpr int GLS_FRAME_BAD_FACES = -3;             // no face list, or several faces and no sheet variable
// Origin (the spine point) and unit axes X, Y, Z (one after the other) of the
// extension's frame at `parameter`; 0 or an error code, with origin and
// frame untouched on error. Z runs along the spine, X is the reference
// across it: `direction` without faces; with faces (host tags) the faces'
// normal where they are nearest the spine point, reversed when `sense` is
// set. Several faces are sewn with `tolerance` into one sheet, handed back in
// *sheet_body and reused when passed back (from `version` 10 on it is turned
// to face as the first face does with the sense applied).
BREVEL_API int GLS_eval_local_csys(GLS_client_s* client, int face_count, const tag_t* faces, int sense,
                                   tag_t* sheet_body, const double direction[3], double tolerance, double parameter,
                                   int version, double origin[3], double frame[9]);
