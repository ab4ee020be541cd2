// File-new template hooks: after the host makes a new part from a modeling
// or studio template, the matching application is switched on through the
// menubar once the host's event loop is back at its top level.
#pragma once

#include "frame/brevel_export.h"

// Each installs the change-application function into its template handler;
// the host calls each once.
extern "C" BREVEL_API void Modl_ModelingTemplateRegisterChangeApplicationFn();
extern "C" BREVEL_API void Modl_StudioTemplateRegisterChangeApplicationFn();
