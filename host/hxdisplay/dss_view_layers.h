// Layers a view shows: every view shows all 256 layers until a test hides
// some. Entities on a layer the view does not show are hidden in it
// (ES_is_hidden_in_view).
#pragma once

#include "hxcore/types.h"

inline constexpr int DSS_LAYER_COUNT = 257;  // layers 1 to 256; entry 0 unused

// The view's layer mask: mask[layer] is true for a layer the view shows.
// 0, or DSS_VIEW_ERR_NO_VIEW (hxdisplay/dss_view.h) with the mask untouched.
int DSS_VIEW_ask_layer_mask(tag_t view, logical mask[DSS_LAYER_COUNT]);
// Sets which layers the view shows (mask[layer] for layers 1 to 256).
// 0, or DSS_VIEW_ERR_NO_VIEW for an unknown view or a null mask (nothing changes).
int DSS_VIEW_set_layer_mask(tag_t view, const logical mask[DSS_LAYER_COUNT]);
// Whether a layer number may take objects: 1 to 256.
logical bui_Layer_Validate(int layer);

namespace hx::view {
// Shows or hides a layer in a view; false for an unknown view or layer.
bool set_layer_visible(tag_t view, int layer, bool visible);
// Whether the view shows the layer (unknown views and layers show it).
bool layer_visible(tag_t view, int layer);
}  // namespace hx::view
