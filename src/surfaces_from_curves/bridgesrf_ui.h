// The Bridge command: a bridge sheet between two primary faces, optionally
// held by side faces or side strings, made and edited in one item dialog;
// a bridge without side geometry can be dragged at its walls.
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "handles/bs_drag.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/bridgesrf.h"

extern "C" {
// The menu entry: a new bridge, again after every Apply.
BREVEL_API void BRIDGESRF_ui_create();
// Registers the edit dialog of bridge features (once).
BREVEL_API void BRIDGESRF_init_ui_method();
}

// The selection steps of the dialog.
enum BRIDGESRF_step_t { BRIDGESRF_PRIMARY_FACES = 0, BRIDGESRF_SIDE_FACES, BRIDGESRF_FIRST_STRING, BRIDGESRF_SECOND_STRING };

// The dialog's record, on the entry point's stack, handed to every callback.
struct BRIDGESRF_UI_data_t {
    int ok_pending;  // an OK only moved to another step
    int step;
    int step_item, continuity_item, drag_item;
    int continuity;  // 0 Tangent, 1 Curvature
    int count[4];    // primary faces, side faces, first string, second string
    double wall_display[2][6];  // per primary wall: arrow point and direction
    CMP_profile_s side_profile[2];
    QJUI_selection_s selection;
    SEL_list_p step_list[4];  // the objects of each step (host lists, null when empty)
    BRIDGESRF_data_s* data;
    FEATURE_RECORD_p_t feature;  // the bridge last created or being edited
    int undo_mark;
    std::vector<tag_t>* lit;  // objects the dialog highlighted, unhighlighted at its end
};

// The filter of the face steps: a face without edges cannot be picked.
int BRIDGESRF_UI_face_filter_cb(tag_t object, QJUI_selection_s* selection, void* client);

// The edit callback: 0 with *status the dialog's outcome (response + 5), or
// the error of a failed conversion of an older bridge.
int BRIDGESRF_UI_edit(Norvik::FEATURE_RECORD* frec, int* status);

// Writes the dialog's bridge data into the edited feature and marks it for
// update: the result of the last expression edit, 670077 when a face
// reference cannot be found, 670178 when an edge reference cannot be had
// (the feature then unchanged).
int BRIDGESRF_UI_update_feature(BRIDGESRF_UI_data_t* ui);

// The drag of a bridge without side geometry: the loop's response, -3 for
// every refusal. `editing` skips the model update (the edit dialog's own).
int BRIDGESRF_UI_drag(BRIDGESRF_UI_data_t* ui, bool editing);

inline constexpr int BRIDGESRF_ERR_FACE_REF = 670077;
inline constexpr int BRIDGESRF_ERR_EDGE_REF = 670178;

namespace brevel::bridgesrf {

inline constexpr const char* kMark = "Bridge Surface";

// The record's life: its lists, profiles and selection made, and all it
// holds given back (a mark still set is deleted, not undone).
void init_record(BRIDGESRF_UI_data_t* ui, BRIDGESRF_data_s* data, std::vector<tag_t>* lit);
void end_record(BRIDGESRF_UI_data_t* ui);
// Counts, feature, continuity and step lists from the bridge data (each
// object highlighted).
void load_from_data(BRIDGESRF_UI_data_t* ui);
// OK and Apply: 0, or the code of what was refused (its message shown).
int apply(BRIDGESRF_UI_data_t* ui);
// Ready for the next bridge; `keep_mark` leaves the mark to the creation.
void reset(BRIDGESRF_UI_data_t* ui, bool keep_mark);
void drop_mark(BRIDGESRF_UI_data_t* ui, bool undo);

// Step lists and the highlight the dialog owns.
void highlight(BRIDGESRF_UI_data_t* ui, tag_t object);
void unhighlight_all(BRIDGESRF_UI_data_t* ui);
void highlight_step_lists(BRIDGESRF_UI_data_t* ui);
void empty_step_lists(BRIDGESRF_UI_data_t* ui);
void store_current_step(BRIDGESRF_UI_data_t* ui);

// The side strings of the step lists into the side profiles: 0, or 1 first
// invalid, 2 second invalid, 3 both.
int build_side_strings(BRIDGESRF_UI_data_t* ui);
// The data's stored side strings made from the side profiles that hold one.
void store_side_strings(BRIDGESRF_UI_data_t* ui);
// Frees and recreates the side profiles.
void renew_side_profiles(BRIDGESRF_UI_data_t* ui);
int count_side_objects(const BRIDGESRF_UI_data_t* ui);

// The end-pole search of the drag, exposed for its tests.
struct DragPick {
    double pole[4];
    int end_index;
    int row;
    double direction[3];
    double span;
};
// Mode 1: the walls are the end poles of the pole rows; mode 2: the end
// rows. Picks the wall pole nearest the cursor on screen (a pole that
// coincides with its inner neighbour cannot be picked; of equal distances
// the first found), marks every wall pole with an arrow inward and answers
// the pick; false when no pole can be picked.
bool drag_get_data(int mode, int per_row, int rows, int pole_rows_id, const double cursor[2], DragPick* pick);

}  // namespace brevel::bridgesrf

// The drag's state: the loops' client record first, then the bridge's own.
struct BRIDGESRF_drag_state_s {
    BS_DRAG_client_s client;
    int mode;          // 1 walls at the row ends, 2 walls are the end rows
    int continuity;    // the dialog's: 0 tangent, 1 curvature
    BSURF_DATA* base;  // the unscaled surface
    brevel::bridgesrf::DragPick pick;
    double picked_pole[4];  // the pole at pick time
    double previous;        // the handle parameter of the last motion
};

// The drag loop's callbacks: the first pick finds the wall pole; each
// motion rescales the live surface (error 1 ends the step unchanged).
void BRIDGESRF_UI_drag_pick_cb(BS_DRAG_animate_s* animate, logical first_pick, double* position);
void BRIDGESRF_UI_drag_motion_cb(double* position, BS_DRAG_client_s* client, BSURF_DATA* live, int* error);
