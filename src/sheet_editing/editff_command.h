// The free-form face editor: the command the feature-editing menus start
// with an option, its face dialog, the associative and in-body loops that
// run one editing pass per picked face, the Edit Freeform feature it
// creates, and the re-edit of such a feature.
#pragma once

#include <functional>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "sheet_editing/editff_state.h"

// Runs the option on faces the user picks. Returns 3 when a selection was
// processed (and for options 0 and 8, unless a sheet-boundary edit was
// cancelled), 2 when the command ended without one; *ended tells the menu
// not to start it again.
extern "C" BREVEL_API int UI_EDITF_freeform(UI_EDITF_edit_ff_t option, bool* ended);

// The re-edit of an Edit Freeform feature: 0 or a host error code;
// *response -2 accepted, -3 cancelled, -4 back or failure.
int MODIFYSRF_2_edit(Norvik::FEATURE_RECORD* frec, int* response);

// Chooses the associative or the in-body loop by the customer default.
void editff_run(int option, int* selected, bool* ended);
// The in-body loop: the edited surface replaces the face in its own body.
void editff_replace_in_body(int option, int* selected, bool* ended);
// The in-body path of the Trim/Divide option.
void editff_trim_divide_in_body(int option, int* result, int* selected, bool* ended);
// Gives the free edges of a rebuilt sheet body (host tag) without an edge
// reference the label of their face's feature.
void editff_label_free_edges(tag_t body);

// The face dialog: -1 a face was picked, -2 a typed name was used (OK
// without one is Back), -3 Cancel, -4 Back. `pass_flag`
// enables Back; `choice` is 0 "Edit Original Sheet", 1 "Edit a Copy".
int editff_select_face(int option, int pass_flag, char* name, int* choice, SEL_filter_proc_t filter,
                       QJUI_selection_s* selection);
// Sets the temporary mark of a pass (cmtemp) and keeps it with the
// command's others: they stay for the calling menu, an error leaving the
// command deletes them. Answers the pass's mark word.
int editff_set_pass_mark();
// Takes a pass back to its mark, which stays for the next pass. A pass the
// host gave no mark has none to go back to: cmtemp would set one instead.
void editff_take_back_pass(int* pass_word);
// Runs the passes of a loop; an error leaving them takes the last pass back
// to its mark.
void editff_take_back_on_error(const std::function<void()>& passes);
// One display of the face dialog as the loops read it: a picked face (in
// *face), Back, Cancel, or a name that resolved to nothing.
enum class EditffPick { face, back, cancel, nothing };
EditffPick editff_pick_face(int option, int pass_flag, int* choice, QJUI_selection_s* selection, tag_t* face);
// Starts a pass on the face: "Edit a Copy" (choice 1) edits in a kernel
// undo partition of its own and keeps no original face; "Edit Original
// Sheet" remembers the face.
void editff_start_pass(int choice, tag_t face);
// How an editing pass on a picked face closed: kept (accepted, or an edge
// changed), dropped (the user went Back to pick again) or ended (no
// temporary body, or the user ended the pass). A pass not kept runs `drop`,
// which frees what the pass made, and is taken back to its mark; ending it
// sets *ended and closes the original face's animation.
enum class EditffPassClose { kept, dropped, ended };
EditffPassClose editff_close_pass(int option, int result, int changed, tag_t temp_body, tag_t face, int* pass_word,
                                  bool* ended, const std::function<void()>& drop);
// Option 7 asks first whether to trim or divide, with the menu memory
// (default item, state) of its path; false when the user backed out
// (*ended set).
bool editff_ask_trim_or_divide(int* menu, bool* divide, bool* ended);

// The Name item's value callback of the face and body dialogs: OK is
// sensitive exactly while a name is typed.
int editff_name_changed_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);
// True when the face's body is a sheet body.
int editff_sheet_body_filter(tag_t object, QJUI_selection_s* selection, void* user_data);

// One editing pass on a copy of the face (kernel_face, its host tag face):
// makes the temporary one-face sheet (*temp_body, *sheet_face), runs the
// option's editor on it and returns the pass's result code. *changed tells
// whether the surface changed; *bsurf gets a divided-off piece and
// *new_surface a trim's new surface tag, where the option makes them.
int editff_edit_face(tag_t kernel_face, tag_t face, int option, tag_t* temp_body, tag_t* sheet_face, int* changed,
                     int keep_highlight, BSURF_DATA** bsurf, tag_t* new_surface);

// Creates the Edit Freeform feature for the B-surface on the kernel face,
// as a new body when `new_body` is set (or the user agrees to one after the
// face could not be replaced). Takes `bsurf` over. *error 0 or the host's
// code.
void editff_create_frec(int new_body, int option, tag_t kernel_face, BSURF_DATA* bsurf, Norvik::FEATURE_RECORD** frec,
                        int* error);
