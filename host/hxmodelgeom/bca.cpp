// Curve-analysis objects, counted so that a command that leaves one is seen.
#include "hxmodelgeom/bca.h"

#include <set>
#include <string>

#include "hxentity/entity.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// Makes curve-analysis objects and tracks them in one set of live pointers, from which destroy,
// the state reset and the balance check all work. The check reports objects beyond the count noted
// as baseline, so those alive earlier are not blamed on a command.
struct Live {
    std::set<const Norvik::BCA*> objects;
    std::size_t baseline = 0;
};
Live& live() {
    static Live l;
    return l;
}

const hx::StateRegistrar reset_bca{"curve analysis objects", [] {
    // Deletes what is still live, so pointers kept across a reset are no longer valid.
    for (const Norvik::BCA* a : live().objects) delete a;
    live() = Live{};
}};

const hx::BalanceRegistrar bca_balance{{
    "curve analysis objects",
    [] {
        std::vector<std::string> problems;
        // With a baseline of 1 and 3 objects live, 2 are reported; fewer than the baseline is no
        // problem.
        if (live().objects.size() > live().baseline)
            problems.push_back(std::to_string(live().objects.size() - live().baseline) +
                               " curve analysis object(s) not deleted");
        return problems;
    },
    [] { live().baseline = live().objects.size(); },
}};

const hx::GivesBack destroy_gives_back{"BCAFactory::destroy"};

}  // namespace

namespace Norvik {

void BCA::UpdateAnalysisData() {
    hx::HostCall call(HX_CALL_SITE("BCA::UpdateAnalysisData"), curve_);
    hx::journal().add_event("bca.update", std::to_string(curve_));
}

void BCA::Redisplay() {
    hx::HostCall call(HX_CALL_SITE("BCA::Redisplay"), curve_);
    hx::journal().add_event("bca.redisplay", std::to_string(curve_));
}

BCA* BCAFactory::from_eid(tag_t curve) {
    hx::HostCall call(HX_CALL_SITE("BCAFactory::from_eid"), curve);
    const auto* e = hx::entity::find(curve);
    // An unknown tag gives null and registers nothing.
    if (e == nullptr) return nullptr;
    auto* analysis = new BCA(curve);
    live().objects.insert(analysis);
    return analysis;
}

void BCAFactory::destroy(BCA* analysis) {
    hx::HostCall call(HX_CALL_SITE("BCAFactory::destroy"), analysis);
    // Deletes only what the set still held, so null or an already destroyed pointer is ignored.
    if (live().objects.erase(analysis) != 0) delete analysis;
}

}  // namespace Norvik

namespace hx::bca {
int live_count() { return static_cast<int>(live().objects.size()); }
}  // namespace hx::bca
