// Moving poles or defining points of a B-surface face: pick one pole, a row,
// a column or a rectangular array, then move it by a typed delta, along the
// surface normal or to a picked point, or replace the face's surface by one
// built from a points file.
#pragma once

#include "hxcore/types.h"
#include "hxmodel/bs_face_edit.h"

// The free-form editor's command: face, the entity hidden during edits and
// its flag (both handed to the host), kind (1 defining points, 2 poles),
// *changed whether the surface changed. Returns 1 Back, 2 Cancel or load
// failure, 3 OK, 5 stopped after a failed edit.
int bs_edit_move_pole_pt(tag_t* face, tag_t* hidden_entity, int* hidden_flag, int kind, bool* changed);

// The drag dialog variant of the command: same arguments and results, every
// accepted move behind its own undo mark "Move Pole-<n>", drag constraints
// and the "Micro Positioning" factor.
int bs_edit_move_pole_pt_new(tag_t* face, tag_t* hidden_entity, int* hidden_flag, int kind, bool* changed);

#include <functional>

namespace brevel::bsedit {

// Checks the counts of a points file for a surface of the given orders and
// closed flags, lowering the orders to what the rows can carry. Returns the
// message to show, or null when the file fits.
const char* check_points_file(int n_rows, int min_points, int max_points, int closed_u, int closed_v, int* order_u,
                              int* order_v);

// Shared by both move-pole commands.
// Computes the record's target (typed delta, distance along the normal, or
// the picked point as it stands).
void compute_target(BS_EDIT_DATA_s& d);
// Edits the face with the record's target: 0, or the host's error flag after
// telling the user ("Could not edit surface", or the kernel's own report of
// an error 2 unless `kernel_error_as_message`); on success pending is
// cleared and the face regenerated.
int edit_face(BS_EDIT_DATA_s& d, bool kernel_error_as_message = false);
// Replaces the face's surface from a points file: -2 replaced, -3 cancelled,
// -4 failed (already told).
int points_from_file(BS_EDIT_DATA_s& d);
// Picks a rectangle corner (0, 1, 2 = interior point): 1 Back, 2 Cancel, 3 picked.
int ask_corner(BS_EDIT_DATA_s& d, const char* cue, int corner);
// Whether the loaded surface is closed in either direction.
bool closed(const BS_EDIT_POLES_s& ps);
// The loaded pole nearest to a screen position (j4315, one pole) and, when
// uv is given, the unit parameters of its column and row.
void nearest_pole(const BS_EDIT_POLES_s& ps, const double position[3], int* index_u, int* index_v, double pole[4],
                  double uv[2]);

// The selection dialog of both commands: its four selection-mode entries
// and its cue for poles or defining points (`kind`) and a selection mode.
const char* const* selection_mode_names(int kind);
const char* selection_cue(int kind, int selection_mode);
// Follows a new selection mode in the prompt: a rectangular array asks for
// its first corner, leaving one asks for a pole or point again.
void prompt_for_selection_mode(BS_EDIT_DATA_s& d, int kind);

// What differs between the two move-pole commands; the order of their steps
// (load, pick, corners, edit, apply, points file) is one loop.
struct MovePoleSteps {
    std::function<void(int code)> load_failed;         // tell the user the face could not be loaded
    std::function<int(double position[3])> select;     // the selection dialog's response
    int from_file_response;                            // the response that asks for a points file
    int position_response;                             // the response of a picked position
    std::function<void()> pole_picked;                 // after the pick, before any corner
    std::function<void()> before_edit;                 // each time the edit dialog is about to open
    std::function<int()> edit_dialog;                  // the edit dialog's response
    bool back_on_one;                                  // the edit dialog also answers 1 for Back
    // Optional (drag dialog only):
    std::function<bool()> resume_edit;  // after a load: reopen the edit dialog on the same pole
    int undo_response = 0;              // the selection dialog's answer to the host's Undo (0: none)
    std::function<bool()> undone;       // after the host's Undo; false ends the command (2)
    std::function<void()> edited;       // after the face was edited by the loop
    std::function<void()> reloaded_after_undo;  // once the face is loaded again after the host's Undo
    bool markers_at_load = true;        // draw the markers at each load (else the selection step draws them)
    bool kernel_error_as_message = false;  // an edit's kernel error is told as "Could not edit surface"
};
// Runs the steps until the command ends: 1 Back, 2 Cancel or load failure,
// 3 OK, 5 stopped after a failed edit. Sets surface_changed when the face was
// edited. The caller frees the loaded definition.
int run_move_pole_steps(BS_EDIT_DATA_s& d, BS_EDIT_POLES_s& ps, int kind, const MovePoleSteps& steps,
                        bool& surface_changed);

}  // namespace brevel::bsedit
