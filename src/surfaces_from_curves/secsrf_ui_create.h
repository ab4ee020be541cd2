// The section surface command: cycle after cycle it asks for the creation
// method (options mode) or makes a swoop surface (swoop mode), runs the
// method's steps under one undo mark and has the host create the feature.
#pragma once

#include "brevel_release.h"

#include "frame/brevel_export.h"
#include "surfaces_from_curves/secsrf_cycle.h"

#ifdef BREVEL_EARLIER_RELEASE
#define SECSRF_OPTION_MENU_API BREVEL_API
#else
#define SECSRF_OPTION_MENU_API
#endif

extern "C" {
// The command: 0 options mode, 1 swoop mode. Runs until the user ends it.
SECSRF_OPTION_MENU_API void SECSRF_cre_option_menu(int swoop_mode);
// The menu entry of swoop mode.
BREVEL_API void SECSRF_cre_swoop_menu();
#ifdef BREVEL_EARLIER_RELEASE
// The earlier release's menu entry of options mode.
BREVEL_API void SECSRF_create_menu();
#endif
}

namespace brevel::secsrf {

// The creation-options dialog: response -2 OK, -3 Cancel, -4 Back.
void ask_creation_options(Settings& settings, int& response);

}  // namespace brevel::secsrf
