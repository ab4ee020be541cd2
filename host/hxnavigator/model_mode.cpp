/*
 * Passes the requested mode to the host-call recorder and changes no state of its own.
 */
#include "hxnavigator/model_mode.h"

#include "standin/host_call.h"

void Norvik::PARTNAV::ModelModeRoot::SetDirectModelingMode(bool history_free) {
    hx::recorded<void>(HX_CALL_SITE("ModelModeRoot::SetDirectModelingMode"), history_free);
}
