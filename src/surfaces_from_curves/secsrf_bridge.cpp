// The section drag's entries as this library holds them so far: each
// answers that no method serves it.
#include "surfaces_from_curves/secsrf_bridge.h"

#include "hxfeature/fmi.h"

namespace brevel::secsrf {

int two_points_fillet_cubic(Cycle&) { return FMI_ERR_NO_METHOD; }
int create_swoop(Cycle&) { return FMI_ERR_NO_METHOD; }
int edit_loop(Norvik::FEATURE_RECORD*, int*) { return FMI_ERR_NO_METHOD; }

}  // namespace brevel::secsrf
