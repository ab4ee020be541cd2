// The redefinition extras of the feature model: whether the current feature
// may be reset meanwhile, the feature a rollback goes back to, and the
// queries about groups edited as one.
#include <string>
#include <vector>

#include "hxfeature/frec_relations.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// A session setting, not undoable: the command that forbids the reset
// allows it again.
struct ResetSetting {
    bool can_reset = true;
    bool baseline = true;
};

ResetSetting& setting() {
    static ResetSetting s;
    return s;
}

const hx::StateRegistrar reset_setting{"current feature reset", [] { setting() = ResetSetting{}; }};
const hx::BalanceRegistrar reset_balance{{
    "current feature reset",
    [] {
        std::vector<std::string> problems;
        if (setting().baseline && !setting().can_reset)
            problems.push_back("resetting the current feature was left forbidden (CM_set_can_reset_mcf)");
        return problems;
    },
    [] { setting().baseline = setting().can_reset; },
}};
// Allowing the reset again puts back what the command forbade.
const hx::GivesBack allow_reset_gives_back{"CM_set_can_reset_mcf", 0, 1};

}  // namespace

logical CM_can_reset_mcf() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return setting().can_reset;
}

void CM_set_can_reset_mcf(logical can_reset) {
    hx::HostCall call(HX_CALL_SITE(__func__), can_reset);
    if (call.programmed()) return;
    setting().can_reset = can_reset;
}

FEATURE_RECORD_p_t FREC_ask_prev_feature_to_make_current(FEATURE_RECORD_p_t frec, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, option);
    if (call.programmed()) return hx::feature::record(call.result<tag_t>());
    const Norvik::FEATURE_RECORD* f = hx::feature::live(frec);
    if (f == nullptr) return nullptr;
    const hx::part::PartRecord* part = hx::part::find_part(hx::feature::part_of(f));
    if (part == nullptr) return nullptr;
    FEATURE_RECORD_p_t previous = nullptr;
    for (tag_t t : part->features) {
        if (t == f->Tag()) return previous;
        if (FEATURE_RECORD_p_t r = hx::feature::record(t)) previous = r;
    }
    return nullptr;
}

int FREC_replace_bodies_during_edit(FEATURE_RECORD_p_t* members, int count) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), members, count);
}

logical FSET_is_a_pattern_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

namespace hx::feature {
bool can_reset_current_feature() { return setting().can_reset; }
}  // namespace hx::feature
