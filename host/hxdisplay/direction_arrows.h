// The host's temporary direction arrows: b601 (hxdisplay/dss_refresh.h)
// draws one at a point along a vector, b609 and b601i (hxdialog/gt.h) erase
// the arrow drawn with that point and vector, b601c shows (code 1) or
// removes (code -1) a curve's own arrow. Clearing the attention display or
// refreshing the window takes every arrow away. An arrow still shown after a
// command is a leftover on the user's screen: the balance check "attention"
// reports it where a test or session asks for it (check_leftovers, session
// line `display-state arrows`). It is off by default because a command may
// leave its last arrow to the redraw that ends the command.
#pragma once

#include <cstddef>

namespace hx::arrows {
// The arrows shown now (drawn and curve arrows).
std::size_t shown_count();
// Takes every arrow away, as a clear of the attention display does.
void clear_all();
// Whether the balance check "attention" reports the arrows still shown
// (until the host is reset).
void check_leftovers(bool on);
}  // namespace hx::arrows
