// Section curves: the edit hook of section-curve features, which hands every
// such feature to the host's own Section Curve command, and the classic
// selection-step application the earlier release creates and edits them in.
#pragma once

#include "brevel_release.h"

#include "frame/brevel_export.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/intsec_data.h"
#include "hxsteps/ui_steps.h"

extern "C" BREVEL_API void INTSEC_init_ui_method();
// The edit callback: the host command's answer into *status; returns 0.
int INTSEC_UI_edit(Norvik::FEATURE_RECORD* frec, int* status);

#ifdef BREVEL_EARLIER_RELEASE
// The earlier release's menu entry: section curves in the step application,
// starting from the choices of the last run.
extern "C" BREVEL_API void INTSEC_ui();
// The earlier release's edit entry: the host hands the feature's record
// (its feature, objects, planes and settings). The engine's answer (-2 OK,
// -3 Cancel) or an error code.
extern "C" BREVEL_API int INTSEC_edit_ui(INTSEC_data_s* data);
#endif

// Runs the step application on the record: edit mode when it names a
// feature. The engine's answer, or an error code.
int INTSEC_UI_run(INTSEC_data_s* data);

// The engine's input check and apply (see intsec_apply.cpp).
logical INTSEC_UI_validate(UI_STEPS_data_p engine, int* step, int* item, int* value, const char** message);
int INTSEC_UI_apply(UI_STEPS_data_p engine);
// The objects of an associative section of `objects` (see
// brevel::curves::intsec::associative_objects): *list a host block (SM_free),
// null when none qualifies.
void INTSEC_UI_assoc_objects(Norvik::FEATURE_RECORD* feature, const tag_t* objects, int count, tag_t** list,
                             int* list_count, int* facet_bodies, int* error);
