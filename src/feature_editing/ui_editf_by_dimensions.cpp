// Edit by selection: the user picks features to edit; one feature is
// edited through the host's edit-dialog dispatch, several together as one
// feature set. The selection comes again while the user goes on.
#include "feature_editing/edit_frec.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxmodel/divide.h"
#include "hxmodel/edit_parms_queries.h"
#include "udf/udfs_entries.h"

namespace {

constexpr int kCancel = 2, kOk = 3;
constexpr int kNameBufferSize = 133;

// The edit of the chosen features; answers the edit call's result.
int edit_chosen(FEATURE_RECORD_p_t* features, int count, int* response) {
    for (int i = 0; i < count; ++i) MODL_unhighlight_frec(features[i]);
    if (count == 1) return FMI_invoke_do_edit_dialog(features[0], response);
    return UDFS_edit_frecs_as_fset(features, count, response);
}

}  // namespace

void UI_EDITF_by_dimensions(int* response, bool* first_time) {
    char name_filter[kNameBufferSize] = "*";
    int selection_answer = 5;
    logical single_pass = true;
    for (int pass = 0;; ++pass) {
        const int repeat = pass == 0 ? 0 : 1;
        FEATURE_RECORD_p_t* features = nullptr;
        int count = 0;
        brevel::ScopeExit free_features([&features] { SM_free(features); });
        const logical may_select_again =
            UI_MODL_frec_sel_for_edit("Select feature to edit", "Edit Parameters", 2, repeat, repeat,
                                      filter_edit_parms_feature, &single_pass, name_filter, &features, &count,
                                      &selection_answer);
        if (count == 0 || features == nullptr) {
            if (pass == 0) *first_time = false;
            *response = selection_answer;
            return;
        }
        const int result = edit_chosen(features, count, response);
        free_features.end();
        if (*response == -3 || *response == kCancel) {
            *response = kCancel;
        } else if (single_pass) {
            *response = kOk;
            return;
        }
        if (result != 0) return;
        if (*response == kCancel && !may_select_again) return;
    }
}
