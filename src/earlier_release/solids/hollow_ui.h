// The Hollow command, started by the host's "UICOMP_shell" component: it
// creates a hollow, or edits the one the component hands over
// (AskFeature). Answers the last answer of the selection-step run.
#pragma once

#include "frame/brevel_export.h"
#include "hxmodel/hollow.h"

extern "C" BREVEL_API int UI_HOLLOW_create_menu(UICOMP_hollow_s* component);
