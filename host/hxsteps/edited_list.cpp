/*
 * Keeps two ordered lists of object tags without duplicates, together with a baseline copy that
 * the balance check compares them with. The calls work on one shared state, and each lets a
 * programmed answer return before its arguments are checked or a list is touched. Adding checks
 * both the list number and the object, while the other calls check the list number and their
 * pointers.
 */
#include "hxsteps/edited_list.h"

#include <algorithm>
#include <array>
#include <string>

#include "hxcore/object_class.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct EditedLists {
    std::array<std::vector<tag_t>, 2> lists;
    std::array<std::vector<tag_t>, 2> baseline;
};

// Built on first use, so it is ready whenever a registrar or a call first asks for it.
EditedLists& edited_list_state() {
    static EditedLists s;
    return s;
}

// Drops the baseline along with the lists, so no old entry excuses a new one.
const hx::StateRegistrar reset_edited{"edited lists", [] { edited_list_state() = EditedLists{}; }};

const hx::BalanceRegistrar edited_balance{{
    "edited lists",
    [] {
        std::vector<std::string> problems;
        for (int list = 0; list < 2; ++list)
            for (tag_t object : edited_list_state().lists[list]) {
                // Only entries missing from the baseline count as left over: with baseline {5} and
                // list {5, 8}, just 8 is reported. A baseline entry that has since been removed is
                // no problem.
                const auto& before = edited_list_state().baseline[list];
                if (std::find(before.begin(), before.end(), object) == before.end())
                    problems.push_back("edited list " + std::to_string(list) + " still holds " + std::to_string(object));
            }
        return problems;
    },
    [] { edited_list_state().baseline = edited_list_state().lists; },
}};

bool valid_list(int list) { return list == 0 || list == 1; }
bool valid_object(tag_t object) {
    return object != NULL_TAG && (hx::entity::find(object) != nullptr || hx::object_class::of(object) != 0);
}

void add(int list, tag_t object) {
    auto& l = edited_list_state().lists[list];
    if (std::find(l.begin(), l.end(), object) == l.end()) l.push_back(object);
}

}  // namespace

int EDITED_LIST_add_to_list(int list, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, object);
    if (call.programmed()) return call.result<int>();
    if (!valid_list(list) || !valid_object(object)) return EDITED_LIST_ERR_BAD_INPUT;
    add(list, object);
    return 0;
}

int EDITED_LIST_add_objects_to_list(int list, int count, const tag_t* objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, count, objects);
    if (call.programmed()) return call.result<int>();
    if (!valid_list(list) || count < 0 || (count > 0 && objects == nullptr)) return EDITED_LIST_ERR_BAD_INPUT;
    // The whole batch is checked before the first add, so one bad object leaves the list
    // unchanged. With a count of 0 the range is empty and a null array passes.
    if (!std::all_of(objects, objects + count, valid_object)) return EDITED_LIST_ERR_BAD_INPUT;
    for (int i = 0; i < count; ++i) add(list, objects[i]);
    return 0;
}

int EDITED_LIST_remove_from_list(int list, tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, object);
    if (call.programmed()) return call.result<int>();
    if (!valid_list(list)) return EDITED_LIST_ERR_BAD_INPUT;
    auto& l = edited_list_state().lists[list];
    // The object itself is not validated, so a tag that no longer names a host object can still be
    // taken off.
    l.erase(std::remove(l.begin(), l.end(), object), l.end());
    return 0;
}

int EDITED_LIST_ask_objs(int list, int* count, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, count, objects);
    if (call.programmed()) return call.result<int>();
    if (!valid_list(list) || count == nullptr || objects == nullptr) return EDITED_LIST_ERR_BAD_INPUT;
    *count = hx::copy_to_block(edited_list_state().lists[list], objects);
    return 0;
}

int EDITED_LIST_refresh(int list) {
    hx::HostCall call(HX_CALL_SITE(__func__), list);
    if (call.programmed()) return call.result<int>();
    if (!valid_list(list)) return EDITED_LIST_ERR_BAD_INPUT;
    edited_list_state().lists[list].clear();
    // The event is recorded even when the list was already empty.
    hx::journal().add_event("edited.refresh", std::to_string(list));
    return 0;
}

namespace hx::edited {
// Returns a copy, which later changes to the list do not affect; a bad list number gives an empty
// one.
std::vector<tag_t> list(int list) { return valid_list(list) ? edited_list_state().lists[list] : std::vector<tag_t>{}; }
}  // namespace hx::edited
