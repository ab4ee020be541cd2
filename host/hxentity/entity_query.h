// Solid-entity queries: bodies, faces and their kinds, infinite lines, and
// the base object of a derived face.
#pragma once

#include "hxcore/types.h"
// The display state of entities (colour, blank status, surface analysis,
// normal direction, layer) is declared with its service.
#include "hxentity/entity_display.h"

logical ES_solid_is_a_body(tag_t object);
logical ES_solid_is_a_face(tag_t object);
logical ES_solid_is_a_sheet_body(tag_t body);
// The form of a body: 1 a solid, 2 a sheet; 0 for no body.
int es_solid_read_entity_form(tag_t body);
// The kernel surface kind of a face (JQ_SURF_*); 0, or RM_ERR_NO_ENTITY.
int QX_face_ask_type(tag_t face, int* type);
// The kind of the surface a face is based on (an offset or trimmed face's
// underlying kind; the stand-in's faces are their own base). 0, or RM_ERR_NO_ENTITY.
int QX_face_ask_base_type(tag_t face, int* type);
// The body of a face, NULL_TAG for none.
tag_t QX_face_ask_body_sm(tag_t face);
// The body of a face, edge or body (a body answers itself), as the older
// selection filters ask it; NULL_TAG for anything else.
tag_t es7009(tag_t entity);
logical CRV_is_infinite_line(tag_t curve);
// The entity a preview stands in for and its display status, the flag a
// command tests before it takes the entity off the screen for the preview
// (and shows it again after): for a face of a body, *face becomes its body,
// *base the face and *usable 1; for a body, *base becomes its one face and
// *usable 1 when it has exactly one, NULL_TAG and 0 when it has several (its
// faces are previewed together). Anything else is left as given. Answers 0:
// the status is the flag, not the answer.
int es7034(tag_t* face, tag_t* base, int* usable);
// Sets the entity form of a body (its body type less 5600: 1 solid, 2
// sheet), as the host shows it after a free-form edit (recorded).
int es_solid_set_entity_form(tag_t body, int form);
// The kernel entity that stands for a host body or face in the work
// context (its occurrence's, where it has one); 0 for none.
tag_t es7010_occ(tag_t entity);
// The object kind the analysis commands dispatch on: 0 point, 1 curve
// (line, arc, conic, spline), 2 face, 3 plane (a datum plane), 4 body,
// 5 edge; -1 for anything else or no object. (6 and 7, the polygon faces and
// edges of the analysis topology, are no objects of the stand-in's parts.)
int es0017(tag_t object);
// The classic routine Subdivide Face runs before it divides (recorded).
int d7397();
// The kernel entity of the host body or face itself, not of its occurrence;
// 0 for none.
tag_t es7010_no_occ(tag_t entity);
