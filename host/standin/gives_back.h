// Host functions that only take back what they were handed (a block, a
// kernel list, a selection list, a law, an object, a highlight, a help
// context). The host does not fail to take a thing back, so an injected fault never fires on them — neither the n-th
// host call nor the n-th call by name — and they are not counted as host-call
// points of the fault sweep. A programmed answer still applies. Declared
// beside the function:
//   const hx::GivesBack delist_gives_back{"KI_delist"};
#pragma once

namespace hx {

struct GivesBack {
    explicit GivesBack(const char* function);
};

}  // namespace hx
