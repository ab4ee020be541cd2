// Host functions that only take back what they were handed (a block, a
// kernel list, a selection list, a law, an object, a highlight, a help
// context): a row of the fault table (standin/host_call.h). The host does
// not fail to take a thing back, so an injected fault never fires on them —
// neither the n-th host call nor the n-th call by name — and they are not
// counted as host-call points of the fault sweep. A programmed answer still
// applies. Declared beside the function:
//   const hx::GivesBack delist_gives_back{"KI_delist"};
// A function of which one mode gives back names the argument that selects
// the mode (0-based) and its value; its other modes stay fault points:
//   const hx::GivesBack free_gives_back{"MODIFYSRF_init_api_data", 0, MODIFYSRF_INIT_FREE};
// A function that puts back a state the host holds and cannot fail while
// that state is whole names the calls it cannot fail by their rendered
// arguments; its other calls stay fault points:
//   const hx::GivesBack back_gives_back{"UNDO_KELD_set_current_partition", is_live_partition};
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace hx {

struct GivesBack {
    explicit GivesBack(const char* function);
    GivesBack(const char* function, int argument, long long value);
    GivesBack(const char* function, std::function<bool(const std::vector<std::string>& args)> when);
};

}  // namespace hx
