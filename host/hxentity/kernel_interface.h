// The host's kernel interface: entity, body and face enquiries, lists of
// kernel entities, and point-to-surface distance; points and distances in
// kernel units (qxsfac). The stand-in's surfaces
// are the planes through their face's midpoint along its normal, with the
// parameter box [0, 1] x [0, 1] centred on the midpoint.
#pragma once

#include "hxcore/types.h"
#include "hxentity/ki_face.h"  // KI_idsoff: a face's surface and sense

inline constexpr int KI_LIST_TYPE_ENTITIES = 10001;

// The kernel entity type of an entity (surfaces: JQ_SURF_*, bodies 5000...).
int KI_enenty(tag_t entity, int* type);
// The kernel body type (JQ_BODY_TYPE_*).
int KI_enbyty(tag_t body, int* type);
// The parameter box of a face: u range and v range.
int KI_enfapr(tag_t face, double u_range[2], double v_range[2]);
// The kind of a surface (JQ_SURF_*).
int KI_outsur(tag_t surface, int* type);
// A new list (deleted with KI_delist) of the entities of `kernel_class`
// that `entity` holds: JQ_CLASS_FACE gives a body's faces in order.
int KI_idcoen(tag_t entity, int kernel_class, tag_t* list);
// The entries of a list, an array from the host allocator (SM_free; null
// for an empty list).
int KI_gttgli(tag_t list, int* count, tag_t** items);
// The point of a surface at (u, v).
int JQ_SURF_eval(tag_t surface, double u, double v, double point[3]);

// Lists of kernel entities: created, appended to, read and deleted. Each
// list created must be deleted (balance check "kernel lists").
int KI_crlist(int type, tag_t* list);
int KI_ptinli(tag_t list, tag_t item);
int KI_colist(tag_t list, int* count);
int KI_gtinli(tag_t list, int index, tag_t* item);
int KI_delist(tag_t list);
int KI_delent(tag_t entity);
// The smallest distance from `point` to the surfaces of the list.
int KI_clpten(tag_t list, const double point[3], double* distance);
