// The gate of the host's promote-body command.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// 1 when promote-body may go on, 0 when not.
BREVEL_API int AllowPromotionsCheck();
}
