// The host's parameter dialog of features: one labelled text field per
// item. The scripted user types the texts of all fields in item order (the
// dialog then answers 3, OK) or answers with a code (1 Back, 2 Cancel, 3 OK
// with the texts as they are, other codes as given). On OK each text is
// evaluated in the work part and its value written through the item's value
// pointer (when it has one); a text that does not evaluate is kept as typed
// and leaves its value as it was, for the caller to refuse.
#pragma once

#include <vector>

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
// The size sub-dialog of primitive features: the same dialog over three
// fields, each with its label, unit type and text (UI_FEAT_TEXT_SIZE
// characters, edited in place), whose values go to values[0..2] on OK.
int UI_FEAT__get_size_parms(const char* cue, const char* title, int* response, const char* const labels[3],
                            const int units[3], char* const texts[3], double values[3]);

// The host's vector sub-dialog of feature commands: the user gives a
// vector (`vector X Y Z`, not zero), written to `direction` with
// *response 3; 1 Back and 2 Cancel leave it as it was, 3 accepts it
// unchanged. Answers 0, or 1 for a null response pointer.
int UI_FEAT_vector_dialog(const char* cue, int* response, double direction[3]);

// Clears the feature dimensions shown on screen, the preview dimensions
// among them.
void DIM_FEAT_delete_all();
// The value and expression a preview dimension shows.
struct DIM_FEAT_value_s {
    double value;
    tag_t expression;
};
// Shows the boss's three preview dimensions (diameter, height, taper angle)
// at the placement `point` along `direction`, from `table`; *dimensions
// the three. They stay on screen until DIM_FEAT_delete_all (balance check
// "preview dimensions"). 0, 1 for a null argument, or the programmed code.
int DIM_FEAT_boss(const double point[3], const double direction[3], const DIM_FEAT_value_s table[3],
                  tag_t dimensions[3]);
// Highlights one preview dimension on screen; DIM_FEAT_ERR_NO_DIMENSION for
// one not on screen.
inline constexpr int DIM_FEAT_ERR_NO_DIMENSION = 670271;
int DIM_FEAT_highlight(tag_t dimension);
// Shows the preview dimensions normally again (none highlighted).
int DIM_FEAT_display_default(int count, const tag_t* dimensions);
namespace hx::dim_feat {
// The preview dimensions on screen and the one highlighted (NULL_TAG: none).
const std::vector<tag_t>& shown();
tag_t highlighted();
}  // namespace hx::dim_feat
// Shows the feature's dimensions on screen (`mode` as the library passes
// it, 1); *error 0, or the host's code (670269, 670305: none can be shown;
// programmable).
int DIM_FEAT_feature(FEATURE_RECORD_p_t frec, int mode, int* error);
