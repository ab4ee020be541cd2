// The Edit Face toolbox: moving, replacing, deleting and resizing faces of
// bodies through the host's body-editing routines, on the classic prompts.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/gt.h"
#include "hxfeature/frec.h"

extern "C" {
// The toolbox command (the host's menu passes an option number, not read):
// the dialog of the four operations, shown again after each. It never
// returns on its own: the host ends it by an exception, which leaves with
// the toolbox's source position.
BREVEL_API void UI_EDITF_face_toolbox(int option);
}

// The toolbox dialog: the operation chosen (EditfFaceOperation), or 0.
int ui_editf_face_toolbox_dialog();
// Runs one operation, then the host's edit update.
void ui_editf_face_run_operation(int operation);

// Option codes of Delete Face: how the wound is mended.
inline constexpr int EDITF_DELETE_NEW_FACES = 13301;
inline constexpr int EDITF_DELETE_TRIM_FACES = 13302;

// The transformation menu of Move Face and its prompts: on answer 3 the
// host's transformation record (swpcom) holds a translation (kind 1) or a
// rotation (kind 4, angle in degrees); 1 Back, 2 Cancel leave it.
void ui_editf_face_move_method(int* answer);
// The item last chosen in the transformation menu (1 to 4).
int ui_editf_face_move_default_item();

// "Create New Faces" gives 13301, "Trim Existing Faces" 13302, both with
// answer 3; other answers stay as the menu gave them.
void ui_editf_face_delete_option(int* option, int* answer);

// Answer 3 for a face on a cylinder, cone, sphere or torus; otherwise the
// message "Invalid face for Resize operation" and answer 1.
void ui_editf_face_check_resize(tag_t face, int* answer);
// The Change Size dialog on a face: a new surface (kernel units, sense
// matched to the face) and answer 3; 1 Back or 2 Cancel with no surface.
void ui_editf_face_change_size(tag_t face, tag_t* surface, int* answer);

// The capacity of a feature name in the toolbox's messages.
inline constexpr int EDITF_FEATURE_NAME_SIZE = 200;
// True, with that feature's name, when a feature later than `frec` of the
// offset, taper or body-scale kind has modified the face; the name is empty
// otherwise.
bool ui_editf_face_modified_later(FEATURE_RECORD_p_t frec, tag_t face, char name[EDITF_FEATURE_NAME_SIZE]);

// Before faces are edited: when some of the face references of `face_list`
// belong to features with parameters, asks "Removing feature parameters,
// continue?". Yes removes them (undo mark "Remove Parameters") and answers
// 3, Cancel 2, anything else 1; with none to remove, 3 without asking. A
// body that cannot be made free of parameters raises the host's error.
void ui_editf_face_remove_parameters(tag_t face_list, int* answer);

// The toolbox's operations.
enum EditfFaceOperation : int { EDITF_MOVE_FACE = 1, EDITF_REPLACE_FACE = 2, EDITF_DELETE_FACE = 3, EDITF_RESIZE_FACE = 4 };
// Adds the references of a picked face to `face_list` (each once; *count
// grows by the references added) until one is refused: a face of a trimmed
// or through sweep, of a user-defined feature, of a feature that cannot be
// converted or that a later feature modified, or, for Replace Face, a face
// with a free edge. A refusal shows its message and takes the face's
// highlight off. False when the face was refused.
bool ui_editf_face_keep_acceptable(int operation, tag_t face, tag_t face_list, int* count);

// What Delete Face keeps for one run (host allocator): its undo mark, the
// importance handed to that mark and whether it was handed.
struct EditfDeleteRecord {
    int mark;
    logical importance;
    logical changed;
};

// The operations: a step machine of pick, values and apply on the host's
// step routine, over one face list made for the run.
void ui_editf_face_move();
void ui_editf_face_replace();
void ui_editf_face_delete(EditfDeleteRecord* record);
void ui_editf_face_resize();
// Picks faces for the operation (Move and Delete: any number by class
// selection; Replace and Resize: one face with `prompt`) and keeps their
// acceptable references in `face_list`; *count is how many were added.
// The answer is 3 when some were, else 1.
void ui_editf_face_select(int operation, C_MSG_PTR prompt, tag_t face_list, int* count, int* answer);
// Hands every entry of the face list to the host's reference release.
void ui_editf_face_release_list(const tag_t* face_list);
