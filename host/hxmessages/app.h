// The current application of the session (1: the modeling application's drafting side).
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

int APP_ask_current_application();
// The applications the user-defined-feature palette works in, as the host
// numbers them (the stand-in starts in modelling).
inline constexpr int APP_MODELING = 0;
inline constexpr int APP_STUDIO = 16;
inline constexpr int APP_ZORP = 17;
// The host's name of an application ("QJ_APP_MODELING", "QJ_APP_STUDIO",
// "QJ_APP_ZORP"), "" for one the stand-in does not name. Never null.
const char* APP_ask_application_name(int application);
// True when `application` is the current one (as APP_ask_current_application answers).
logical APP_is_current_application(int application);

// The current application as an object (never null in a session), and
// whether its viewer can be used (true unless programmed).
struct Application_s;
Application_s* Application_GetCurrent();
logical Application_IsViewerAvailable(Application_s* application);
// The host's error box for a viewer the licence blocks (recorded).
void UI_PART_SIL_display_viewer_blocked_error();
