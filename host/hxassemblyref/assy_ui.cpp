/*
 * Offers the first part's reference sets in a list dialog and turns the response into a return
 * code, unless a test has programmed the result; the panic callback is only recorded, with its
 * notify structure written out as text.
 */
#include "hxassemblyref/assy_ui.h"

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

// Must stand before ASSY_panic_cb, whose recorded call takes this pointer type; reason 3 and
// result 0 render as {reason=3, result=0}.
template <>
struct hx::ArgText<QJUI_dialog_notify_cb_t*> {
    static std::string render(QJUI_dialog_notify_cb_t* n) {
        return n ? "{reason=" + std::to_string(n->reason) + ", result=" + std::to_string(n->result) + "}" : "null";
    }
};

int ASSY_select_ref_from_list(const tag_t* parts, int count, logical allow_none, logical allow_empty,
                              logical allow_entire, const char* title, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), parts, count, allow_none, allow_empty, allow_entire, title, name);
    // A programmed result returns before the argument checks and leaves *name untouched.
    if (call.programmed()) return call.result<int>();
    if (name == nullptr) return 1;
    *name = nullptr;
    if (parts == nullptr || count < 1) return 1;
    // None and Empty take indices 0 and 1, so the part's first reference set is index 2.
    std::vector<std::string> names = {"None", "Empty"};
    if (const hx::part::PartRecord* part = hx::part::find_part(parts[0]))
        for (const auto& [tag, set_name] : part->reference_sets) names.push_back(set_name);
    int chosen = -1;
    const int response = hx::dialog::choose_from_list("Select a reference set", title ? title : "Reference Sets",
                                                      "Reference Set", names, &chosen);
    if (response == MT_OK_RESPONSE && chosen >= 0) {
        *name = SM_string_copy(names[static_cast<std::size_t>(chosen)].c_str());
        return 2;
    }
    // Back gives 0; any other response, or OK with chosen still -1, gives 1.
    return response == MT_BACK_RESPONSE ? 0 : 1;
}

int ASSY_panic_cb(DLG_cb_data_s* dialog, int* item, QJUI_dialog_notify_cb_t* notify) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), dialog, item, notify);
}
