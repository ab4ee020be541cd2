// Hidden entities: a count per entity, so nested hides need as many shows.
#include "hxdisplay/entity_hide.h"

#include <map>
#include <string>
#include <vector>

#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct HideState {
    std::map<tag_t, int> hidden;
    std::map<tag_t, int> baseline;
};

HideState& state() {
    static HideState s;
    return s;
}

const hx::StateRegistrar reset_hidden{"hidden entities", [] { state().hidden.clear(); }};

const hx::BalanceRegistrar hidden_balance{{
    "hidden entities",
    [] {
        std::vector<std::string> problems;
        if (state().hidden != state().baseline)
            for (const auto& [entity, count] : state().hidden)
                if (state().baseline[entity] != count) problems.push_back("entity " + std::to_string(entity) + " is left hidden");
        return problems;
    },
    [] { state().baseline = state().hidden; },
}};

}  // namespace

void gt314(tag_t entity) {
    hx::HostCall call(__func__, entity);
    if (call.programmed() || entity == NULL_TAG) return;
    ++state().hidden[entity];
    hx::journal().add_event("entity.hide", std::to_string(entity));
}

const hx::GivesBack show_gives_back{"gt315s"};

void gt315s(tag_t entity) {
    hx::HostCall call(__func__, entity);
    if (call.programmed()) return;
    auto it = state().hidden.find(entity);
    if (it == state().hidden.end()) return;
    if (--it->second == 0) state().hidden.erase(it);
    hx::journal().add_event("entity.show", std::to_string(entity));
}

namespace hx::display {
bool is_hidden(tag_t entity) { return state().hidden.count(entity) != 0; }
}  // namespace hx::display
