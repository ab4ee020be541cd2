// Mirror Body of the earlier release: the user picks bodies, then a datum
// plane, and each body gets a mirror feature whose body wears its colour and
// layer. Started from the instance-set menu of the form features.
#pragma once

#include "frame/brevel_export.h"

extern "C" {
// Runs the selection passes; *response is the body selection's answer when
// the user did not confirm it, else 5.
BREVEL_API void MODL_cre_mirr_body_dialog(int* response);
}
