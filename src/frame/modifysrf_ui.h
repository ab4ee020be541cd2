// Editing modify-surface and edge-symmetry features, and replacing a face's
// surface from the surface edits. An edit whose face a later feature has
// changed runs with the edited feature made current, so the command sees the
// face as that feature left it.
#pragma once

#include "brevel_release.h"
#include "frame/brevel_export.h"
#include "hxeval/bsurf.h"
#include "hxfeature/fmi.h"

namespace brevel::frame {
// The later-feature rule: true when the face of `fref` is gone, unlabelled,
// or changed by a feature after `frec` that is neither one of the face's
// labels nor a meta or ST feature.
bool face_modified_after(Norvik::FEATURE_RECORD* frec, tag_t fref);
}  // namespace brevel::frame

void MODIFYSRF_init_ui_method();
int MODIFYSRF_edit(Norvik::FEATURE_RECORD* frec, int* result);
int MODIFYSRF_1_edit(Norvik::FEATURE_RECORD* frec, int* result);
int MODIFYSRF_3_edit(Norvik::FEATURE_RECORD* frec, int* result);
int MODIFYSRF_4_edit(Norvik::FEATURE_RECORD* frec, int* result);
#ifdef BREVEL_EARLIER_RELEASE
// The earlier release's Refit Face dialog, weak until it joins the library
// (a null entry: no method serves the edit).
int MODIFYSRF_6_edit(Norvik::FEATURE_RECORD* frec, int* result) __attribute__((weak));
#else
int MODIFYSRF_6_edit(Norvik::FEATURE_RECORD* frec, int* result);
#endif

// Replaces the surface of `face` after the user's confirmation; reports the
// host's refusals in words. -2 when no reference of the face exists, -3 when
// the user said No, else the confirmation's answer (-2 for a BREP feature).
BREVEL_API int MODIFYSRF_UI_replace_face(tag_t face, BSURF_DATA* surface, int* status);

namespace Norvik::ModlSurfaceUI::EdgeSymmetryMethods {
void RegisterEditCommand();
int EditCommand(Norvik::FEATURE_RECORD* frec, int* result);
bool IsSurfaceModified(Norvik::FEATURE_RECORD* frec);
}  // namespace Norvik::ModlSurfaceUI::EdgeSymmetryMethods
