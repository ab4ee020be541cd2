/*
 * Counts highlight requests per object and answers the highlight queries from those counts.
 * Highlighting adds one and unhighlighting takes one off, dropping the entry at zero, so being in
 * the `lit` map is what makes an object lit. The balance check copies the counts as a baseline and
 * later reports differences from it, so objects lit beforehand are not reported unless their count
 * changed.
 */
#include "hxdisplay/dss_hilt.h"

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/gives_back.h"

namespace {

struct HighlightState {
    std::map<tag_t, int> lit;
    std::map<tag_t, int> baseline;
};

HighlightState& highlight_state() {
    static HighlightState s;
    return s;
}

const hx::StateRegistrar reset_highlight{"highlight", [] { highlight_state() = HighlightState{}; }};

// A command that lights objects must put them out again before it returns.
const hx::BalanceRegistrar highlight_balance{{
    "highlight",
    [] {
        std::vector<std::string> problems;
        for (const auto& [object, n] : highlight_state().lit) {
            auto before = highlight_state().baseline.find(object);
            // No baseline entry means 0. A count of 3 against a baseline of 1 is reported as well
            // as a newly lit object.
            int was = before == highlight_state().baseline.end() ? 0 : before->second;
            if (n != was)
                problems.push_back("object " + std::to_string(object) + " is highlighted " + std::to_string(n) +
                                   " times, was " + std::to_string(was) + " before");
        }
        // The loop above sees only objects still lit; one whose entry was erased can be found only
        // from the baseline side.
        for (const auto& [object, was] : highlight_state().baseline)
            if (highlight_state().lit.count(object) == 0)
                problems.push_back("object " + std::to_string(object) + " was highlighted before and is dark now");
        return problems;
    },
    [] { highlight_state().baseline = highlight_state().lit; },
}};

}  // namespace

int DSS_HILT_highlight_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG) return 1;
    // A new entry starts at 0, so the first highlight makes it 1.
    ++highlight_state().lit[object];
    hx::journal().add_event("highlight", std::to_string(object));
    return 0;
}

const hx::GivesBack unhighlight_gives_back{"DSS_HILT_unhighlight_object"};
int DSS_HILT_unhighlight_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    auto it = highlight_state().lit.find(object);
    if (it == highlight_state().lit.end()) return 1;
    // After two highlights the first unhighlight leaves 1 and the second erases the entry. A
    // leftover zero entry would still read as lit, since the queries test for presence.
    if (--it->second == 0) highlight_state().lit.erase(it);
    hx::journal().add_event("unhighlight", std::to_string(object));
    return 0;
}

// Lit and dark are both answers: a failure raises.
const hx::RaisesOnFailure is_highlighted_raises{"DSS_HILT_is_highlighted"};
logical DSS_HILT_is_highlighted(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return highlight_state().lit.count(object) > 0;
}

int DISPLAY_ask_highlighted_objects(int* count, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), count, objects);
    if (call.programmed()) return call.result<int>();
    // Cleared before the copy, so a caller with nothing lit does not keep stale values. Either
    // output may be null here.
    if (count != nullptr) *count = 0;
    if (objects != nullptr) *objects = nullptr;
    std::vector<tag_t> lit;
    for (const auto& [object, times] : highlight_state().lit) lit.push_back(object);
    const int n = hx::copy_to_block(lit, objects);
    if (count != nullptr) *count = n;
    return 0;
}

namespace hx::highlight {
// These functions read the map directly without a HostCall, so programmed results do not affect
// them.
int count(tag_t object) {
    auto it = highlight_state().lit.find(object);
    return it == highlight_state().lit.end() ? 0 : it->second;
}
const std::map<tag_t, int>& lit() { return highlight_state().lit; }
bool is_highlighted(tag_t object) { return count(object) > 0; }
std::vector<tag_t> highlighted() {
    std::vector<tag_t> out;
    for (const auto& entry : highlight_state().lit) out.push_back(entry.first);
    return out;
}
}  // namespace hx::highlight
