// Reference hand-over between objects, kept as a table of what each old
// object's references went to, undoably.
#include "hxpartdoc/ao.h"

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

hx::model::LoggedTable<std::vector<tag_t>>& handed_over() {
    static hx::model::LoggedTable<std::vector<tag_t>> table;
    return table;
}

const hx::StateRegistrar reset_handed_over{"reference hand-over", [] { handed_over().clear(); }};

void hand_over(tag_t old_object, std::vector<tag_t> new_objects) {
    // A null old object is skipped without an error, so a list that contains one still hands over
    // the rest.
    if (old_object != NULL_TAG) handed_over().put(old_object, std::move(new_objects), "reference hand-over");
}

}  // namespace

int AO_replace_reference(tag_t old_object, tag_t new_object) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_object, new_object);
    if (call.programmed()) return call.result<int>();
    // An object handed to itself succeeds without an entry, so whatever it was handed to earlier
    // stays on record.
    if (old_object != new_object) hand_over(old_object, {new_object});
    return 0;
}

int AO_replace_multi_references(int old_count, const tag_t* old_objects, int new_count, const tag_t* new_objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), old_count, hx::TagsArg{old_objects, old_count}, new_count,
                      hx::TagsArg{new_objects, new_count});
    if (call.programmed()) return call.result<int>();
    // All arguments are checked before the first entry is stored, so a refused call changes
    // nothing. A null array is fine as long as its count is 0.
    if (old_count < 0 || new_count < 0 || (old_count > 0 && old_objects == nullptr) ||
        (new_count > 0 && new_objects == nullptr))
        return AO_ERR_BAD_ARGUMENT;
    // Leaving here keeps earlier entries; going on would store an empty list for each old object.
    if (new_count == 0) return 0;
    const std::vector<tag_t> to(new_objects, new_objects + new_count);
    // Each old object gets the full list: old 1 and 2 with new 8 and 9 store {8, 9} for both.
    for (int i = 0; i < old_count; ++i) hand_over(old_objects[i], to);
    return 0;
}

namespace hx::ao {
std::vector<tag_t> replacement_of(tag_t old_object) {
    // Looks one step only: if 1 went to 2 and 2 went to 3, asking for 1 answers 2.
    const std::vector<tag_t>* to = handed_over().find(old_object);
    return to ? *to : std::vector<tag_t>{};
}
}  // namespace hx::ao
