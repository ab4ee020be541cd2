// The host's parameter dialog of features: one labelled text field per
// item. The scripted user types the texts of all fields in item order (the
// dialog then answers 3, OK) or answers with a code (1 Back, 2 Cancel, 3 OK
// with the texts as they are, other codes as given). On OK each text is
// evaluated in the work part and its value written through the item's value
// pointer (when it has one); a text that does not evaluate is kept as typed
// and leaves its value as it was, for the caller to refuse.
#pragma once

#include "hxfeature/frec.h"
#include "standin/host_call.h"

inline constexpr int UI_FEAT_TEXT_SIZE = 1024;

struct UI_FEAT_parm_item_s {
    const char* label;
    char* text;     // UI_FEAT_TEXT_SIZE characters, edited in place
    double* value;  // receives the text's value on OK; may be null
    int unit_type;  // 0: no unit
};

// (cue, title, bitmap (null for none), answer out, item count, items).
// Returns 0, or 1 for a null answer.
int UI_FEAT_parms_dialog(const char* cue, const char* title, const char* bitmap, int* response, int n_items,
                         UI_FEAT_parm_item_s* items);
// The same dialog without a bitmap, as the sweep tolerances use it.
int UI_FEAT_parms_dialog_1(const char* cue, const char* title, int* response, int n_items, UI_FEAT_parm_item_s* items);

// The host's vector sub-dialog of feature commands: the user gives a
// vector (`vector X Y Z`, not zero), written to `direction` with
// *response 3; 1 Back and 2 Cancel leave it as it was, 3 accepts it
// unchanged. Answers 0, or 1 for a null response pointer.
int UI_FEAT_vector_dialog(const char* cue, int* response, double direction[3]);

// Clears the feature dimensions shown on screen.
void DIM_FEAT_delete_all();
// Shows the feature's dimensions on screen (`mode` as the library passes
// it, 1); *error 0, or the host's code (670269, 670305: none can be shown;
// programmable).
int DIM_FEAT_feature(FEATURE_RECORD_p_t frec, int mode, int* error);
