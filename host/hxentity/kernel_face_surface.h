// The classic kernel routines that hand out the surface of a picked face or
// sheet as free geometry and read it back: its class, an offset surface's
// underlying surface and distance, a plane's point and normal, and a point
// and normal at a parameter pair. Kernel units throughout.
//
// Each answers 0, or a kernel error code (JQ_ERR_NOT_AN_ENTITY for a tag
// that names nothing of the kind, JQ_ERR_WRONG_CLASS for a surface of
// another class) with the outs untouched and the code in vkierr.last_code.
// A surface handed out is the caller's: KI_delent deletes it.
#pragma once

#include "hxcore/types.h"

// Kernel classes of surfaces beside those of entity.h.
inline constexpr int JQ_SURF_OFFSET = 4008;  // an underlying surface moved along its normal
inline constexpr int JQ_SURF_SWEPT = 4011;

// The host entity type of an entity (ENTITY_TYPE_*), -1 for none.
int rm515(tag_t entity);
// A copy of the surface of a host face, and its kernel class (JQ_SURF_*).
int qxfasu(tag_t face, tag_t* surface, int* kernel_class);
// The same for a plane entity (ENTITY_TYPE_PLANE) or a sheet body of one
// face.
int qxsusu(tag_t sheet, tag_t* surface, int* kernel_class);
// The surface moved `distance` along its normal: an offset surface
// (JQ_SURF_OFFSET) that takes `surface` over.
int qxoffs(tag_t surface, double distance, tag_t* offset);
// An offset surface's underlying surface and distance.
int qxouof(tag_t offset, tag_t* underlying, double* distance);
// The kernel class of a free surface.
int qxousu(tag_t surface, int* kernel_class);
// A plane's point, its unit normal and its orientation flag (1 the normal
// as made, 0 reversed; the stand-in's planes keep theirs).
int qxoupl(tag_t plane, double point[3], double normal[3], int* orientation);
// The point and unit normal of a plane or B-surface at (u, v).
int enpops(tag_t surface, double u, double v, double point[3], double normal[3]);

namespace hx::kernel {
// Marks free geometry (kernel_geometry.h) as derived: the asker deletes it.
void derive(tag_t entity);
// A free offset surface (JQ_SURF_OFFSET, derived) that takes `underlying`
// over: deleting the offset deletes it too. And what it holds; false for a
// tag that names no offset surface.
tag_t create_offset(tag_t underlying, double distance);
bool offset_geometry(tag_t offset, tag_t* underlying, double* distance);
// Deletes free geometry with what it took over; false for a tag that names
// none.
bool delete_geometry(tag_t entity);
}  // namespace hx::kernel
