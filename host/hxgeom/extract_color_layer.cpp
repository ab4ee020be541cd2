// The extraction's colour and layer setting.
#include "hxgeom/extract_color_layer.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct ExtractColorLayer {
    bool keep_color = true;
    bool keep_layer = true;
};

// Built on first use, so the setting exists whichever static initializer or call comes first.
ExtractColorLayer& extract_color_layer() {
    static ExtractColorLayer setting;
    return setting;
}

// A host reset puts a fresh setting in place, which turns both flags back to true.
const hx::StateRegistrar reset_extract_color_layer{"extract colour and layer",
                                                    [] { extract_color_layer() = ExtractColorLayer{}; }};

}  // namespace

void EXTRACT_inherit_color_and_layer(logical keep_color, logical keep_layer) {
    hx::HostCall call(HX_CALL_SITE(__func__), keep_color, keep_layer);
    // Both flags are replaced together, and any nonzero logical counts as true.
    extract_color_layer() = ExtractColorLayer{keep_color != 0, keep_layer != 0};
}

namespace hx::extract {
bool keeps_color() { return extract_color_layer().keep_color; }
bool keeps_layer() { return extract_color_layer().keep_layer; }
}  // namespace hx::extract
