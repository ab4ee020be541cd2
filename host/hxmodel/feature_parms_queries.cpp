#include "hxmodel/feature_parms_queries.h"

#include <algorithm>
#include <map>

#include "hxcore/sm.h"
#include "standin/host_state.h"

namespace {

std::map<Norvik::FEATURE_PARMS*, std::vector<tag_t>>& series_children() {
    static std::map<Norvik::FEATURE_PARMS*, std::vector<tag_t>> children;
    return children;
}

const hx::StateRegistrar reset_series{"hole series", [] { series_children().clear(); }};

}  // namespace

int SMART_COLLECTOR_ask_test_kind(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(__func__, parms); }
int HOLE_PACKAGE_ask_hole_form(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(__func__, parms); }
int HolePackageAskDrillSizeTableValid(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(__func__, parms); }
int HolePackageAskScrewTableValid(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(__func__, parms); }
int HolePackageAskThreadTableValid(Norvik::FEATURE_PARMS* parms) { return hx::recorded<int>(__func__, parms); }
int EnsurePartLoaded(tag_t part) { return hx::recorded<int>(__func__, part); }

int HOLE_ORCHESTRATOR_ask_child_features(Norvik::FEATURE_PARMS* parms, tag_t** children) {
    hx::HostCall call(__func__, parms, children);
    if (children) *children = nullptr;
    if (call.programmed()) return call.result<int>();
    auto it = series_children().find(parms);
    if (it == series_children().end() || it->second.empty()) return 0;
    if (children) {
        *children = static_cast<tag_t*>(SM_alloc(it->second.size() * sizeof(tag_t)));
        std::copy(it->second.begin(), it->second.end(), *children);
    }
    return static_cast<int>(it->second.size());
}

namespace hx::hole {
void set_series_children(Norvik::FEATURE_PARMS* orchestrator, std::vector<tag_t> children) {
    series_children()[orchestrator] = std::move(children);
}
}  // namespace hx::hole

void HOLE_PACKAGE_list_information(Norvik::FEATURE_PARMS* parms, unsigned option) {
    hx::recorded<void>(__func__, parms, option);
}
