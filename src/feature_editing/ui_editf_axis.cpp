// Edit Direction: the feature's axes shown, each given a new direction with
// the host's vector dialog, the direction taken back into the feature's own
// frame and written into its expressions.
#include "feature_editing/instance_frame.h"
#include "feature_editing/ui_editf_move.h"
#include "hxdialog/gt.h"
#include "hxfeature/cmerr.h"
#include "hxmodel/feature_move.h"
#include "hxmodel/iset_frame.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/exp_ui.h"

namespace {

constexpr int kBack = 1, kCancel = 2, kOk = 3;

// The vector dialog's remembered method and option (statics of the component).
int vector_method = 0;
// Both axes and later calls share these two values, since every vector dialog gets their
// addresses.
int vector_option = 0;

void bail_on(int error) {
    if (error != 0) cmbail(&error);
}

// Needs three expressions in axis_exps, one per direction component. Answers the dialog's
// response; a nonzero status from the calls wrapped in bail_on goes to cmbail instead.
int edit_axis(Norvik::FEATURE_RECORD* feature, int* axis_data, tag_t* axis_exps) {
    double transform[16], inverse[16], column[16];
    bail_on(cm_eval_transform(feature, 0, 0, transform));
    bail_on(invert44(transform, inverse));
    double direction[3];
    bail_on(get_direction_values(axis_exps, direction));
    int mode = 1, response = 0;
    b600(reinterpret_cast<C_MSG_PTR>(axis_data), &vector_method, &vector_option, &mode, direction, &response);
    // Back and Cancel leave before any expression is written; every other response goes on to the
    // write.
    if (response == kBack || response == kCancel) return response;
    brevel::feature_editing::transpose44(inverse, column);
    brevel::feature_editing::map_point(column, direction, direction);
    const tag_t work = CONTEXT_ask_work_part();
    for (int i = 0; i < 3; ++i) {
        char text[133] = "";
        EXP_format_value(direction[i], text);
        bail_on(EXP_UI_edit_exp(work, axis_exps[i], text));
    }
    cm_display_axis(feature, axis_data);
    return response;
}

}  // namespace

int edit_feature_axis(Norvik::FEATURE_RECORD* feature, int** axis_data, tag_t** axis_exps, int* response) {
    // One mark, set before the first write, covers the edits of both axes.
    CMERR_set_undo_mark("Edit Direction");
    for (;;) {
        for (int i = 0; i < 2; ++i)
            if (axis_data[i] != nullptr) cm_display_axis(feature, axis_data[i]);
        *response = kBack;
        // Starting from Back lets the body run once. Back in the second dialog returns to the
        // first: answers 3, then 1 repeat the loop, and the first axis is read again from its
        // already rewritten expressions.
        while (*response == kBack) {
            if (axis_data[0] != nullptr) {
                cm_display_csys(feature, "R");
                *response = edit_axis(feature, axis_data[0], axis_exps[0]);
                if (*response == kBack || *response == kCancel) break;
            }
            // Without a second axis the first one's answer stands; with neither, the initial Back
            // is returned.
            if (axis_data[1] == nullptr) break;
            *response = edit_axis(feature, axis_data[1], axis_exps[1]);
        }
        // Any other response draws the axes again and starts over.
        if (*response == kBack || *response == kCancel || *response == kOk) return *response;
    }
}
