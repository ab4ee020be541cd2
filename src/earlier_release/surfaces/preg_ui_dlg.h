// Pole Smoothing: the user picks a B-surface face, chooses the direction in
// which its poles may move, fixes rows of poles along the boundaries by a
// continuity grade, may restrict the movement to poles picked on screen, and
// sets a smoothing factor and a modification percentage. The host smooths the
// pole net; the command previews the result over the face, shows where and by
// how much the surface moved most, and records it as a modify-surface
// feature of type 7 (earlier_release/surfaces/modifysrf_frame.h).
#pragma once

#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "earlier_release/surfaces/modifysrf_frame.h"
#include "frame/brevel_export.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/modifysrf_cores.h"

struct DLG_cb_data_s;
struct QJUI_selection_s;

// Pole movement directions.
enum PREG_direction_t : int {
    PREG_DIRECTION_NONE = 0,
    PREG_DIRECTION_X = 1,
    PREG_DIRECTION_Y = 2,
    PREG_DIRECTION_Z = 3,
    PREG_DIRECTION_NORMAL = 4,
    PREG_DIRECTION_ARBITRARY = 5,
};

// The dialog's values; every field gets its start value at every start.
struct PREG_UI_settings_t {
    int direction = PREG_DIRECTION_NONE;
    int selected_only = 0;  // "Move Selected Poles Only"
    int preview = 0;
    int u_min = 1, u_max = 1, v_min = 1, v_max = 1;  // 0 None, 1 G0 ... 4 G3
    double smoothing_factor = 1.0;            // 1 to 100
    double modification_percentage = 100.0;   // 0 to 100
};

// Owner code of the pole net's poles and segments; their kinds.
inline constexpr int PREG_NET_OWNER = 26;
inline constexpr int PREG_POLE_KIND = 3;
inline constexpr int PREG_SEGMENT_KIND = 4;
inline constexpr int PREG_POLE_MARKER = 55;

// Pole and segment states.
inline constexpr int PREG_LOCKED = -1;  // a pole that cannot move, a segment that cannot be picked
inline constexpr int PREG_FREE = 0;
inline constexpr int PREG_PICKED = 1;

// Codes of the smoothing that the command words itself.
inline constexpr int PREG_ERR_NO_ENTITY = 301;
// No base surface or no full result to blend.
inline constexpr int PREG_ERR_NOTHING_TO_BLEND = 2;

// The command record: the client data of every callback.
struct PREG_UI_data_t {
    QJUI_selection_s* selection = nullptr;
    PREG_UI_settings_t* settings = nullptr;
    DLG_cb_data_s* dialog = nullptr;
    int dialog_mark = 0;
    bool applied = false;  // an Apply committed since the dialog mark was set
    // The pole net: its owner, one object per pole (U index outer, V inner)
    // with its index pair, and the segments between neighbouring poles.
    tag_t net_owner = NULL_TAG;
    int n_poles_u = 0, n_poles_v = 0;
    std::vector<tag_t> pole_objects;
    std::vector<int> pole_indices;  // all U indices, then all V indices
    int* move_flags = nullptr;      // host block: V rows of U ints, 1 = the pole moves
    std::vector<int> pole_states;   // V rows of U: PREG_LOCKED, PREG_FREE, PREG_PICKED
    std::vector<tag_t> segment_objects;
    std::vector<int> segment_states;
    std::vector<int> segment_ends;  // all first ends, then all second ends (U + V * n_poles_u)
    // Where each net object stands: a pole's object position or a segment's.
    std::unordered_map<tag_t, int> pole_at, segment_at;
    std::vector<char> pole_shown;   // by object position: its marker is shown
    brevel::modifysrf::FacePreview preview;  // the face (NULL_TAG: none) and its animation
    BSURF_DATA* base = nullptr;         // private copy of the face's B-surface
    BSURF_DATA* full_result = nullptr;  // the last full smoothing result (100 %)
    int transformation_defined = 0;
    tag_t direction_vector = NULL_TAG;
    double transformation[9] = {};
    FEATURE_RECORD_p_t feature = nullptr;  // edit mode: the feature edited
    // The direction the transformation was made for: the item writes its new
    // value into the settings before its callback hears of it.
    int direction_in_force = PREG_DIRECTION_NONE;
    // What the command highlighted and put on the selection list (the face,
    // picked poles and segments): each is lit once and let go once.
    std::unordered_set<tag_t> lit;
};

// Entries.
extern "C" BREVEL_API void PREG_UI_dialog();
int MODIFYSRF_7_edit(FEATURE_RECORD_p_t feature, int* status);

// The runner and the dialog.
void PREG_UI_run_dialog(FEATURE_RECORD_p_t feature, int* status);
void PREG_UI_create_dialog(PREG_UI_data_t* data, int* result);
PREG_UI_settings_t* PREG_UI_ask_settings();

// Data, net and preview.
void PREG_UI_init_client_data(PREG_UI_data_t* data);
void PREG_UI_load_settings(PREG_UI_data_t* data);
// A copy of the face's B-surface (ev4350), null for a face without one.
BSURF_DATA* PREG_UI_copy_face_surface(tag_t face, int version);
// Loads the picked face: false for a face without a B-surface (nothing changed).
bool PREG_UI_load_face(PREG_UI_data_t* data, tag_t face);
void PREG_UI_reset_closed_constraints(PREG_UI_data_t* data);
// Builds the net on the base; `keep_picks` keeps the pole states of a net of
// the same size (the picks restored after an Apply).
void PREG_UI_create_display_objects(PREG_UI_data_t* data, bool keep_picks = false);
void PREG_UI_recompute_net(PREG_UI_data_t* data);
void PREG_UI_delete_display_objects(PREG_UI_data_t* data);
// Moves the net onto `surface` (the base, or a blend).
void PREG_UI_move_net(PREG_UI_data_t* data, const BSURF_DATA* surface);
// Picks and unpicks on the net: true when a pole's pick changed.
bool PREG_UI_pick_object(PREG_UI_data_t* data, tag_t object);
bool PREG_UI_unpick_object(PREG_UI_data_t* data, tag_t object);
// Highlights an object and puts it on the selection list, or the reverse;
// nothing when it already is in that state.
void PREG_UI_light(PREG_UI_data_t* data, tag_t object, bool on);
int PREG_UI_pole_of_object(const PREG_UI_data_t* data, tag_t object);
int PREG_UI_segment_of_object(const PREG_UI_data_t* data, tag_t object);
void PREG_UI_set_direction(PREG_UI_data_t* data, int previous);
void PREG_UI_display_uv_labels(PREG_UI_data_t* data, const BSURF_DATA* surface);
void PREG_UI_begin_animation(PREG_UI_data_t* data);
void PREG_UI_end_animation(PREG_UI_data_t* data);
int PREG_UI_do_animation(PREG_UI_data_t* data);
int PREG_UI_apply_percentage(PREG_UI_data_t* data, bool with_deviation);
void PREG_UI_preview(PREG_UI_data_t* data, bool with_deviation);
int PREG_execution(PREG_UI_data_t* data);
// Re-bases the command on the face it just changed (after an Apply).
void PREG_UI_rebase(PREG_UI_data_t* data, const std::vector<int>& saved_segment_states);
// Shows the message of a smoothing code ("Smoothing Criteria").
void PREG_UI_report(int code);
// Takes the loaded face off the selection list, the highlight and the
// edited-object list, and frees what the command held of it.
void PREG_UI_let_go_of_face(PREG_UI_data_t* data);
// Frees what the command owns of the face: net, base copy, full result.
void PREG_UI_free_face_data(PREG_UI_data_t* data);

// The locked-pole rule: pole (i, j) of an nu x nv net is locked when it is a
// corner or lies within the rows its edges' constraints fix.
bool PREG_pole_is_locked(int i, int j, int nu, int nv, int u_min, int u_max, int v_min, int v_max);
