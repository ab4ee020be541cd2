// The stand-in's answers for the queries of hxmfginfo/pmi_stack.h: recorded calls.
#include "hxmfginfo/pmi_stack.h"

#include "standin/host_call.h"

namespace Norvik::PMI::PmiStackManager {
logical IsPartOfAStack(tag_t object) { return hx::recorded<logical>(HX_CALL_SITE("Norvik::PMI::PmiStackManager::IsPartOfAStack"), object); }
}  // namespace Norvik::PMI::PmiStackManager
