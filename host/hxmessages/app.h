// The current application of the session (1: the modeling application's drafting side).
// The stand-in answers what a test programs, or false, 0 and null.
#pragma once

#include "hxcore/types.h"

int APP_ask_current_application();
// True when `application` is the current one (as APP_ask_current_application answers).
logical APP_is_current_application(int application);
