// The stand-in's layer masks of the views: a set of hidden layers per view.
#include "hxdisplay/dss_view_layers.h"

#include <map>
#include <set>

#include "hxdisplay/dss_view.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace hx::view {
namespace {

// Holds only what is hidden, so a view without an entry shows every layer, and clearing the map is
// a full reset.
std::map<tag_t, std::set<int>>& hidden_layers() {
    static std::map<tag_t, std::set<int>> hidden;
    return hidden;
}

const hx::StateRegistrar reset_layers{"view layers", [] { hidden_layers().clear(); }};

}  // namespace

bool set_layer_visible(tag_t view, int layer, bool visible) {
    // Layers 1 and 256 are accepted, 0 and 257 refused, before the map is touched.
    if (find_view(view) == nullptr || layer < 1 || layer >= DSS_LAYER_COUNT) return false;
    if (visible)
        hidden_layers()[view].erase(layer);
    else
        hidden_layers()[view].insert(layer);
    return true;
}

// Looks up with find rather than [], so that asking about a view adds no entry for it.
bool layer_visible(tag_t view, int layer) {
    auto it = hidden_layers().find(view);
    return it == hidden_layers().end() || it->second.count(layer) == 0;
}

}  // namespace hx::view

int DSS_VIEW_ask_layer_mask(tag_t view, logical mask[DSS_LAYER_COUNT]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, mask);
    if (call.programmed()) return call.result<int>();
    if (hx::view::find_view(view) == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    // Entry 0 stands for no layer but is still filled, so all 257 entries are set; the caller must
    // supply room for them.
    mask[0] = false;
    for (int layer = 1; layer < DSS_LAYER_COUNT; ++layer) mask[layer] = hx::view::layer_visible(view, layer);
    return 0;
}

int DSS_VIEW_set_layer_mask(tag_t view, const logical mask[DSS_LAYER_COUNT]) {
    hx::HostCall call(HX_CALL_SITE(__func__), view, static_cast<const void*>(mask));
    if (call.programmed()) return call.result<int>();
    if (hx::view::find_view(view) == nullptr || mask == nullptr) return DSS_VIEW_ERR_NO_VIEW;
    // Replaces the whole mask: layers marked true are shown again even if hidden earlier. The
    // results can be ignored because the view was checked above and the loop stays within 1 to
    // 256.
    for (int layer = 1; layer < DSS_LAYER_COUNT; ++layer) hx::view::set_layer_visible(view, layer, mask[layer]);
    return 0;
}

logical bui_Layer_Validate(int layer) {
    hx::HostCall call(HX_CALL_SITE(__func__), layer);
    return call.result<logical>(layer >= 1 && layer < DSS_LAYER_COUNT);
}
