// Host calls the general pocket and pad dialog relies on beyond its feature
// services: curve ends and tangents, closedness and reversal of a curve, the
// datum features' targets, the section builders and collectors of an edited
// feature's profiles, and closing a memory mark without freeing.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

struct CM_profile;

// The curve's start and end points with their unit tangents along the
// curve. 0, or 1 for a curve without geometry (outputs untouched).
int SWEEP_ask_qj_endpoints(tag_t curve, double start[3], double start_tangent[3], double end[3],
                           double end_tangent[3]);
// Whether the evaluated curve (an evaluator of evcrvu) closes: its ends
// within tolerances[0]; tolerances[1] and `mode` as the callers pass them.
logical DIE_ADD_curve_is_closed(void* evaluator, const double tolerances[2], int mode);
// Reverses the curve's direction (undoably). 0, or 1 for a curve without geometry.
int CURVE_reverse(tag_t curve);
// The top target (kernel body tag) a datum feature is placed on (recorded:
// NULL_TAG unless programmed), and the datum coordinate-system feature of
// one of its components (hxmodelgeom/datum_csys.cpp: null for none unless
// programmed).
tag_t DATUM_ask_top_target_of_frec(Norvik::FEATURE_RECORD* datum_feature);
Norvik::FEATURE_RECORD* DATUM_CSYS_ask_feature_of_component(tag_t component);
// A feature's outline profile no longer holds the section builder
// (undoably): its collectors detached for the while of an edit
// (CMP_set_collectors_to_cm_profile attaches them again), or the builder
// removed for good. 0, also when the profile did not hold it;
// CMP_ERR_BAD_SELECTION for no live profile.
int CMP_remove_collectors_from_cm_profile(tag_t builder, CM_profile* profile);
int CMP_remove_section_builder(CM_profile* profile, tag_t builder);
