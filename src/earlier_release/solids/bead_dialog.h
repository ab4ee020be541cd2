// What the Bead dialog and its OK/Apply share: the record the dialog works
// on with the values kept for the host process, the items and steps by
// name, and the callbacks one file hands the other.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmodel/bead.h"
#include "hxsteps/ui_steps.h"

namespace brevel::bead {

inline constexpr int BEAD_ITEM_COUNT = 37;
inline constexpr int BEAD_DIALOG_CREATE = 5337;
inline constexpr int BEAD_DIALOG_EDIT = 5338;
inline constexpr int BEAD_ERR_TWO_PLANES = 671132;  // more than one plane in the secondary step
inline constexpr int BEAD_ERR_REPORTED = 672028;    // the user was already shown the error

// The command's items; 0 to 6 are the step engine's.
enum Item : int {
    DEFINE_DIRECTION = 7, DIRECTION = 8, SHAPE = 9, GROUP = 10, U_RADIUS = 11, CIRCULAR_RADIUS = 12,
    SEPARATOR_1 = 13, BLANK_1 = 14, U_ANGLE = 15, V_ANGLE = 16, AXIS_OR_NORMALS = 17, SEPARATOR_2 = 18,
    BLANK_2 = 19, PLACEMENT_WIDTH = 20, SEPARATOR_3 = 21, SECONDARY_WIDTH = 22, INTERSECT_OR_TANGENT = 23,
    SEPARATOR_4 = 24, BLANK_3 = 25, SECONDARY_LABEL = 26, SECONDARY_DEFINITION = 27, HEIGHT = 28, LAW = 29,
    TRANSLATE_LABEL = 30, TRANSLATE = 31, GROUP_END = 32, ATTACH = 33, THICKEN = 34, MAPPED = 35, NOTIFIED = 36
};
static_assert(NOTIFIED + 1 == BEAD_ITEM_COUNT);

enum Step : int { PLACEMENT_STEP = 0, CENTERLINE_STEP, PROJECTION_STEP, ORIENTATION_STEP, SECTION_STEP, SECONDARY_STEP,
                  STEP_COUNT };

// The entries of the direction option (item 8).
enum Direction : int {
    SELECTED_DIRECTION = 0, SELECTED_PLANE, PLUS_XC, PLUS_YC, PLUS_ZC, NORMAL_TO_STRING, FACE_NORMALS,
    REVERSED_FACE_NORMALS, SPECIFIED_VECTOR, SPECIFY_NEW_VECTOR, SPECIFIED_PLANE, SPECIFY_NEW_PLANE, DIRECTION_COUNT
};
// The entries of the translate direction (item 31).
enum Translate : int { TRANSLATE_XC = 0, TRANSLATE_YC, TRANSLATE_ZC, TRANSLATE_SPECIFIED, TRANSLATE_NEW };
// The secondary face definitions (item 27); NO_DEFINITION for V and Circular beads.
enum Definition : int { NO_DEFINITION = -1, DEF_HEIGHT = 0, OFFSET_PLACEMENT, OFFSET_SELECTED, TRANSLATE_PLACEMENT,
                        TRANSLATE_SELECTED };
// Options of the record's directions.
enum : int { DIRECTION_NORMAL_TO_STRING = 0, DIRECTION_FIXED = 1, DIRECTION_DATUM_AXIS = 2 };
enum : int { ORIENT_SPECIFIED = 0, ORIENT_NORMAL_TO_STRING = 1, ORIENT_DATUM_PLANE = 2, ORIENT_PLANE = 3 };
enum : int { SECTION_FIXED = 0, SECTION_FACE_NORMALS = 1, SECTION_REVERSED_NORMALS = 2, SECTION_DATUM_AXIS = 3 };
// The secondary face kinds.
enum : int { SECONDARY_NONE = -1, SECONDARY_PLACEMENT = 0, SECONDARY_FACES = 1, SECONDARY_DATUM_PLANE = 2,
             SECONDARY_PLANE = 3 };

// A vector the user gave with the vector sub-dialog, offered again as "Specified Vector".
struct KeptVector {
    bool kept = false;
    double vector[3] = {0, 0, 0};
};

// The dialog's record and the values that outlive a run for the host process.
struct BeadState {
    BEAD_data_s record{};
    char circular_radius[BEAD_TEXT_SIZE] = "0.0";
    char v_angle[BEAD_TEXT_SIZE] = "0.0";
    // The customer-default texts of the U radius and angle, given back when
    // an edited bead's own values went to the Circular or V fields.
    char default_u_radius[BEAD_TEXT_SIZE] = "0.0";
    char default_u_angle[BEAD_TEXT_SIZE] = "0.0";
    int law_controlled = 0;
    int remembered_thicken = 0;
    bool confirm_upon_apply = false;
    bool first_use = true;
    bool editing = false;
    // The face references of steps 1 and 6 and the centerlines; the record
    // points at them while the host reads it.
    std::vector<tag_t> placement, secondary, centerlines;
    KeptVector projection_vector, section_vector, translate_vector;
    int direction_value = NORMAL_TO_STRING;  // item 8
    UI_STEPS_data_p engine = nullptr;
    DLG_cb_data_s* dialog = nullptr;
};
BeadState& state();
// The record a run of the engine works on.
inline BeadState& state_of(UI_STEPS_data_p data) { return *static_cast<BeadState*>(UI_STEPS_ask_appl_data(data)); }
// Shows an integer, toggle or choice value in the dialog (when one is shown).
void show_value(const BeadState& s, int item, int value);

// Resets the record from the customer defaults (shape, texts) and the
// initial values of its options; the face references, centerlines and law go.
void reset_record(BeadState& s);
// A customer-default real as a text: "%f", or the shortest exact form when
// that does not fit; always ends inside the text.
void format_default(char text[BEAD_TEXT_SIZE], double value);
// Frees the face references, the centerlines and the law data.
void free_arrays(BeadState& s);
void free_law(BeadState& s);

// Runs the steps (mode UI_STEPS_CREATE or UI_STEPS_EDIT), with `preload`
// objects per step when editing. Answers the engine's result.
int run_dialog(BeadState& s, int mode, const std::vector<std::vector<tag_t>>& preload);

std::vector<tag_t> step_objects(UI_STEPS_data_p data, int step);
// A direction arrow, drawn and remembered until erase_directions.
void show_arrow(const double point[3], const double vector[3]);
// Shows the direction arrows of the current choices and the specified plane;
// erase_directions erases every arrow drawn since.
void show_directions(const BeadState& s);
void erase_directions(const BeadState& s);

// Readiness before OK or Apply (the step and its message when not ready).
logical ready(UI_STEPS_data_p data, int* step, int* item, const char** message, int* value);
// OK and Apply: a new bead, or the edited one written back.
int apply(UI_STEPS_data_p data);
// Item 8 in the current step, and item 31.
void direction_chosen(BeadState& s, int step, int choice);
void translate_chosen(BeadState& s, int choice);
// The sub-dialogs the option items end the dialog for; 0 shows it again.
int run_vector_dialog(UI_STEPS_data_p data);
int run_plane_dialog(UI_STEPS_data_p data);
int run_translate_dialog(UI_STEPS_data_p data);
int run_law_dialog(UI_STEPS_data_p data);
// Host event 2059 on the dialog: expression links cleared, stale law dropped.
void host_command_notified(BeadState& s);
// The edit callback of bead features.
int edit_bead(Norvik::FEATURE_RECORD* feature, int* response);

}  // namespace brevel::bead
