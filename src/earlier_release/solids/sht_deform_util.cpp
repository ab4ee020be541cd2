// The making of an embossed sheet: the sheet and its tools go to the checked
// boolean join, under a temporary mark that a failure rolls back.
#include "earlier_release/solids/join_solid_menu.h"
#include "earlier_release/solids/sht_deform_ui.h"

#include <utility>
#include <vector>

#include "frame/scope_guards.h"

#include "hxcore/error.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxundo/undo.h"

namespace {

bool passed_on(int code) { return (code >= 1 && code <= 64) || code == 903; }

}  // namespace

int SHT_DEFORM_create_deformed_sheet(tag_t sheet, int tool_count, tag_t* tools, bool same_side) {
    int mark = 0;
    if (const int code = CMERR_set_temp_undo_mark(&mark, "Emboss Sheet"); code != 0) return code;
    tag_t list = NULL_TAG;
    // Any error leaving takes the list along.
    brevel::ScopeExit delete_list([&list] {
        if (list != NULL_TAG) KI_delist(std::exchange(list, NULL_TAG));
    });
    int result = 0;
    try {
        result = KI_crlist(KI_LIST_TYPE_INTEGERS, &list);
        if (result == 0) {
            const std::vector<int> ids(tools, tools + (tools ? tool_count : 0));
            result = KI_ptinli(list, 1, static_cast<int>(ids.size()), ids.data());
        }
        if (result == 0)
            result = join_qj_solids(true, sheet, tool_count, list,
                                    same_side ? UI_FEATURE_DEFORM_SAME_SIDE : UI_FEATURE_DEFORM_OPPOSITE_SIDE);
        if (list != NULL_TAG) KI_delist(std::exchange(list, NULL_TAG));
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(__FILE__, __LINE__, "embossing the sheet: error %d", e.askCode());
        if (list != NULL_TAG) KI_delist(std::exchange(list, NULL_TAG));
        if (passed_on(e.askCode())) {
            // Nothing of the emboss stays behind the error that leaves.
            CMERR_undo_and_delete_mark(&mark, "Emboss Sheet");
            throw;
        }
        result = e.askCode();
    }
    if (result != 0)
        CMERR_undo_and_delete_mark(&mark, "Emboss Sheet");
    else if (UNDO_QJ_delete_to_mark(mark, nullptr) != 0)
        UNDO_QJ_delete_mark(mark, nullptr);  // the host kept the mark: this one alone goes
    return result;
}
