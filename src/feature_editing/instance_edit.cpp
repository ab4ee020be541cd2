// The least form of the classic tool selection: it takes one picked face
// or datum plane of a split, and reports that no method serves a tool
// defined on the spot or a trim's direction step.
#include "feature_editing/instance_edit.h"

#include "frame/scope_guards.h"
#include "hxdialog/sel_ftn.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"

namespace {
constexpr const char* kSplitToolPrompt = "Split Body*Select tool face or datum plane";
constexpr int kPicked = 5;
}  // namespace

void define_solid_amputation(int, int kind, int, int* tool, int* tool_list, int* side, int* response) {
    *tool = 0;
    *tool_list = 0;
    *side = 0;
    *response = 2;
    if (kind != 1) {
        CMERR_print_error(FMI_ERR_NO_METHOD);
        return;
    }
    const C_MSG_s title = C_MSG_title(kSplitToolPrompt);
    tag_t picked = NULL_TAG;
    double pick_point[3] = {0, 0, 0};
    int answer = 2;
    sel_ftn_select_no_menu_x(&title, 0, &answer, &picked, pick_point);
    if (answer != kPicked || picked == NULL_TAG) {
        *response = answer == 1 ? 1 : 2;
        return;
    }
    DSS_HILT_unhighlight_object(picked);
    tag_t list = NULL_TAG;
    KI_crlist(10001, &list);
    brevel::ScopeExit drop_list([&list] { KI_delist(list); });
    KI_pttgli(list, 1, 1, &picked);
    drop_list.release();  // the caller's now
    *tool_list = static_cast<int>(list);
    *response = kPicked;
}
