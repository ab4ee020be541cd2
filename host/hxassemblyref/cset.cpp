// Component sets kept with the model (undoable), their highlight and the
// host's dialog that picks one of the work part's sets.
#include "hxassemblyref/cset.h"

#include <algorithm>
#include <set>

#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

struct ComponentSet {
    tag_t part = NULL_TAG;
    std::string name;
    std::vector<tag_t> members;
};

struct CsetState {
    hx::model::LoggedTable<ComponentSet> sets;
    std::set<tag_t> lit;  // sets whose highlight is on
    // How many lit sets the balance check accepts; the last function of highlight_balance sets it
    // to the current count.
    std::size_t lit_baseline = 0;
};

CsetState& state() {
    static CsetState s;
    return s;
}

const hx::StateRegistrar reset_sets{"component sets", [] {
    state().sets.clear();
    state().lit.clear();
    state().lit_baseline = 0;
}};

// The dialog lights the set it answers; the command that asked takes it off.
const hx::BalanceRegistrar highlight_balance{{
    "component set highlight",
    [] {
        std::vector<std::string> problems;
        // Compares counts, not tags: with a baseline of 1 and 3 sets lit it reports 2. The test
        // also keeps the unsigned subtraction from wrapping when fewer sets are lit than at the
        // baseline.
        if (state().lit.size() > state().lit_baseline)
            problems.push_back(std::to_string(state().lit.size() - state().lit_baseline) +
                               " component set(s) left highlighted");
        return problems;
    },
    [] { state().lit_baseline = state().lit.size(); },
}};

// Taking a set's highlight off only takes back what the dialog lit.
const hx::GivesBack unhighlight_gives_back{"UI_CSET_unhighlight"};

}  // namespace

int CSET_create_component_set(tag_t part, const char* name, tag_t* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, name, set);
    if (call.programmed()) return call.result<int>();
    // Both checks come before the tag is drawn, so a refused call leaves *set as it was.
    if (set == nullptr || hx::part::find_part(part) == nullptr) return CSET_ERR_NO_PART;
    *set = hx::model::new_tag();
    state().sets.put(*set, ComponentSet{part, name ? name : "", {}}, "component set created");
    return 0;
}

int CSET_delete_component_set(tag_t set) {
    hx::HostCall call(HX_CALL_SITE(__func__), set);
    if (call.programmed()) return call.result<int>();
    if (!state().sets.erase(set, "component set deleted")) return CSET_ERR_NO_SET;
    // The highlight has to go with the set. Left behind, it would still be counted by the balance
    // check, and UI_CSET_unhighlight could not remove it because it refuses a set that is not in
    // the table.
    state().lit.erase(set);
    return 0;
}

int CSET_add_components_to_set(tag_t set, int count, const tag_t* components, const char* flags) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, count, components, flags);
    if (call.programmed()) return call.result<int>();
    if (!state().sets.has(set)) return CSET_ERR_NO_SET;
    // A count of 0 passes even with a null array and adds nothing.
    if (count < 0 || (count > 0 && components == nullptr)) return CSET_ERR_NO_PART;
    state().sets.change(set, [&](ComponentSet& s) {
        // The search also sees what this loop has just added, so 7, 7, 9 put into an empty set is
        // stored as 7, 9, in the order given.
        for (int i = 0; i < count; ++i)
            if (std::find(s.members.begin(), s.members.end(), components[i]) == s.members.end())
                s.members.push_back(components[i]);
    }, "components added to set");
    return 0;
}

int CSET_ask_name_of_tag(tag_t set, char** name) {
    hx::HostCall call(HX_CALL_SITE(__func__), set, name);
    if (call.programmed()) return call.result<int>();
    if (name == nullptr) return CSET_ERR_NO_SET;
    *name = nullptr;
    const ComponentSet* s = state().sets.find(set);
    if (s == nullptr) return CSET_ERR_NO_SET;
    *name = SM_string_copy(s->name.c_str());
    return 0;
}

int UI_CSET_select_in_wkpt(tag_t* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), set);
    if (call.programmed()) return call.result<int>();
    if (set == nullptr) return MT_CANCEL_RESPONSE;
    *set = NULL_TAG;
    const std::vector<tag_t> sets = hx::cset::sets_of(hx::part::work_part());
    std::vector<std::string> names;
    // Names are collected in the order of the tags, so the index the dialog answers also picks the
    // tag. The row is used without a null test because sets_of has just listed it from the same
    // table.
    for (tag_t s : sets) names.push_back(state().sets.find(s)->name);
    int chosen = -1;
    const int response = hx::dialog::choose_from_list("Select a component set of the work part", "Component Sets",
                                                      "Component Set", names, &chosen);
    // OK with nothing chosen leaves the index at -1: *set stays NULL_TAG and no highlight is
    // recorded, but the answer is still OK.
    if (response == MT_OK_RESPONSE && chosen >= 0) {
        *set = sets[static_cast<std::size_t>(chosen)];
        state().lit.insert(*set);
    }
    return response;
}

int UI_CSET_unhighlight(int mode, tag_t set) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, set);
    if (call.programmed()) return call.result<int>();
    if (!state().sets.has(set)) return CSET_ERR_NO_SET;
    // A set that exists but is not lit also answers 0, since erasing an absent tag does nothing.
    state().lit.erase(set);
    return 0;
}

namespace hx::cset {
std::vector<tag_t> sets_of(tag_t part) {
    std::vector<tag_t> found;
    for (const auto& [tag, s] : state().sets.rows())
        if (s.part == part) found.push_back(tag);
    return found;
}
std::vector<tag_t> members(tag_t set) {
    // An unknown tag gives an empty list just as an empty set does, so a caller cannot tell the
    // two apart here.
    const ComponentSet* s = state().sets.find(set);
    return s ? s->members : std::vector<tag_t>{};
}
bool highlighted(tag_t set) { return state().lit.count(set) > 0; }
}  // namespace hx::cset
