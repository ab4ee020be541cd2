// The spin arrows of an integer or real item with spin options: the user
// steps the value up or down by the spin's increment, within its limits,
// and the item's callbacks hear reason 11. Session line `spin ITEM up|down`.
#pragma once

#include "standin/scripted_user.h"

namespace hx {

struct SpinAction : Action {
    ItemRef item;
    bool up = true;
    std::string describe() const override { return "spin " + item.describe() + (up ? " up" : " down"); }
};

// Queues a spin of the item.
void spin(ItemRef item, bool up);

}  // namespace hx
