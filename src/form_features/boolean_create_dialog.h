// Unite, Subtract and Intersect (earlier release): a target step and a tool
// step, two "Retain" toggles, and one boolean feature made per tool body.
#pragma once

#include "brevel_release.h"
#include "frame/brevel_export.h"

#ifdef BREVEL_EARLIER_RELEASE
extern "C" {
BREVEL_API void BOOLEAN_create_unite_dialog_menu();
BREVEL_API void BOOLEAN_create_subtract_dialog_menu();
BREVEL_API void BOOLEAN_create_intersect_dialog_menu();
}

// Runs the steps for an operation (1 unite, 2 subtract, 3 intersect);
// answers the step engine's result.
int BOOLEAN__run_dialog(int operation);

// The warning about tools from other parts: -2 Continue, -4 Reselect.
int BOOLEAN__warn_non_associative();

// Readiness of the bodies by the host's check code: ready, the step to go
// back to (255 none) and the message (null none).
struct BOOLEAN_readiness_t {
    bool ready;
    int step;
    const char* message;
};
BOOLEAN_readiness_t BOOLEAN__readiness_of_code(int code);
#endif
