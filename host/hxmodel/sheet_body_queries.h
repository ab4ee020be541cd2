// Queries of faces and bodies by reference that the sheet commands ask:
// from a displayed face to its face reference and the top body reference
// of a feature, from a body reference to its kernel body, the top-level
// target bodies of a part and the kind of a body.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"

// The face reference of a displayed face; NULL_TAG for none.
tag_t MOD_UI_ask_fref_of_disp_entity(tag_t face);
// The entity type and subtype a selection record shows the object as (as
// RM_ask_entity_type_and_subtype answers them); 0, or its error.
int MOD_UI_ask_disp_entity_type(tag_t object, int* type, int* subtype);
// The feature model's reference of a displayed entity: a face's face
// reference, an edge's edge reference, a body's body reference; NULL_TAG
// for none.
tag_t MOD_UI_ask_ref_of_disp_entity(tag_t entity);
// The mid point of a face and its direction there (the surface normal,
// reversed on a reversed face): 0, or 1 for no live face (both untouched).
int MOD_UI_get_face_dir_at_mid_point(tag_t face, double point[3], double direction[3]);
// The body reference of the body the referenced face lies on, as the
// feature sees it; NULL_TAG for a face reference without a live face.
tag_t CM_reference_ask_top_bref(tag_t fref, Norvik::FEATURE_RECORD* feature);
// The kernel body of a body reference; NULL_TAG once the body is gone.
tag_t BREF_ask_keldtag_of_bref(tag_t bref);
// The top-level target bodies of a part (host bodies, solids and sheets, in
// creation order), a block the caller frees with SM_free; 0, or 1 for no part.
int BREF_ask_top_targets(tag_t part, int* count, tag_t** bodies);
// The kernel body type of a host body (5601 solid, 5602 sheet): 0, or 1 for no body.
int QX_body_ask_type(tag_t body, int* type);
