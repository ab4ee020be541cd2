// Hidden entities: a count per entity, so nested hides need as many shows.
#include "hxdisplay/entity_hide.h"

#include <map>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// An entity has an entry in `hidden` only while its count is above zero; `baseline` is a copy of
// those counts to compare against.
struct HideState {
    std::map<tag_t, int> hidden;
    std::map<tag_t, int> baseline;
};

HideState& hide_state() {
    static HideState s;
    return s;
}

const hx::StateRegistrar reset_hidden{"hidden entities", [] { hide_state().hidden.clear(); }};

// The last function stores the present counts as the baseline, and the check before it names
// entities whose count differs. An entity hidden once at the baseline and still hidden once is not
// reported.
const hx::BalanceRegistrar hidden_balance{{
    "hidden entities",
    [] {
        std::vector<std::string> problems;
        if (hide_state().hidden != hide_state().baseline)
            for (const auto& [entity, count] : hide_state().hidden)
                // A hidden entity the model no longer holds is not left hidden.
                if (hide_state().baseline[entity] != count && hx::entity::find(entity) != nullptr)
                    problems.push_back("entity " + std::to_string(entity) + " is left hidden");
        return problems;
    },
    [] { hide_state().baseline = hide_state().hidden; },
}};

}  // namespace

void gt314(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed() || entity == NULL_TAG) return;
    // A missing entry starts at 0, so the first hide makes it 1.
    ++hide_state().hidden[entity];
    hx::journal().add_event("entity.hide", std::to_string(entity));
}

const hx::GivesBack show_gives_back{"gt315s"};

void gt315s(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return;
    auto it = hide_state().hidden.find(entity);
    // Showing an entity that is not hidden changes nothing and adds no event, so a count cannot go
    // below zero.
    if (it == hide_state().hidden.end()) return;
    // After two hides the first show leaves 1 and the second removes the entry. Each of them is
    // journaled, also the one that leaves the entity hidden.
    if (--it->second == 0) hide_state().hidden.erase(it);
    hx::journal().add_event("entity.show", std::to_string(entity));
}

namespace hx::display {
// Looking for the entry is enough, because gt315s erases it when the count reaches zero.
bool is_hidden(tag_t entity) { return hide_state().hidden.count(entity) != 0; }
}  // namespace hx::display
