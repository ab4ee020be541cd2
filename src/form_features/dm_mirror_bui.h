// Mirror Feature: copies features of the work part mirrored about a plane.
// Two selection steps (the features, the plane), a "Plane Method" menu that
// makes a plane, and the member lists of the feature group dialog showing
// "Features in Part" and "Features in Mirror".
#pragma once

#include <vector>

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"

// The dialog on `mirror` (null: create); *response the engine's result, an
// edit cancelled with -3 reporting 2. Answers 0.
extern "C" BREVEL_API int DM_mirror_pattern_menu(Norvik::FEATURE_RECORD* mirror, int* response);
// The menu entry: runs the dialog again while it answers -5; -3 becomes 2
// and -4 becomes 1.
extern "C" BREVEL_API void DM_mirror_create_menu(int* response);
// Features that cannot be mirrored: inset flanges, sheet-metal bends,
// multi-bend bases, sheet-metal regions and old punches.
extern "C" BREVEL_API bool mirror__smd_frec_has_multiple_tool_bodies(Norvik::FEATURE_RECORD* frec);
// Registers the mirror's edit hook and lets mirrors be edited.
void DM_init_ui_method();
// The edit hook: starts the host's mirror command on the feature.
int DM__edit_mirror_feature(Norvik::FEATURE_RECORD* mirror, int* response);

namespace brevel::form_features {
// The features the dialog offers: those of the work part, in feature order,
// that live on a body or are a group, a control feature or a symbolic
// thread; are browseable; can be copied (or are copies themselves); come
// before the edited mirror; and can be mirrored.
std::vector<Norvik::FEATURE_RECORD*> mirror_candidates(Norvik::FEATURE_RECORD* mirror);
}  // namespace brevel::form_features
