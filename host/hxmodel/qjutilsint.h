// The host's modelling utilities of the scenario application: whether it is
// the running application, and the promotion of an occurrence's body into
// the work part.
#pragma once

#include "hxcore/types.h"

logical QJUTILSINT_is_scenario_app();
// Promotes the body of an occurrence: non-zero when it promoted it, with
// the promoted body in *promoted; 0 leaves *promoted alone. Recorded: a test
// programs the answer.
int QJUTILSINT_promote_body(tag_t body, tag_t* promoted);

namespace hx::qjutils {
void set_scenario_app(bool running);
}  // namespace hx::qjutils
