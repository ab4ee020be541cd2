// The "PEM_map" trace switch, read the one way both of its writers share.
#include "earlier_release/solids/pem_map_trace.h"

#include "hxcore/error.h"
#include "hxuihelp/rdebug.h"

namespace pem_map_trace {

bool enabled() { return MACH__checking_level > 0 && RDEBUG_ask_flag("PEM_map", 1) != 0; }

}  // namespace pem_map_trace
