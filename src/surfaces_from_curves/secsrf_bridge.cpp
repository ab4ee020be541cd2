// The section drag's entries as this library holds them so far: each
// answers that no method serves it, except that the edit of a law extension
// (method 25) already goes to its own edit.
#include "surfaces_from_curves/secsrf_bridge.h"

#include "hxfeature/fmi.h"
#include "hxfeature/secsrf_parms.h"
#include "surfaces_from_curves/secsrf_methods.h"
#include "surfaces_from_curves/ui_ext.h"

namespace brevel::secsrf {

int two_points_fillet_cubic(Cycle&) { return FMI_ERR_NO_METHOD; }
int create_swoop(Cycle&) { return FMI_ERR_NO_METHOD; }
int edit_loop(Norvik::FEATURE_RECORD* frec, int* response) {
    const Norvik::SECSRF_feature_parms* parms = hx::secsrf::parms_of(frec);
    if (parms != nullptr && parms->creation_method == law_extension_method) return UI_EXT_edit(frec, response);
    return FMI_ERR_NO_METHOD;
}

}  // namespace brevel::secsrf
