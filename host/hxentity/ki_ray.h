// Kernel-interface enquiries the thread command makes of a picked cylinder:
// a face's body and surface, the surface's data (its axis and radius), and
// rays fired at a body. The stand-in's cylinder faces have their axis
// through the face's midpoint along its normal and a radius of 5 unless a
// test gives another; a face facing along its surface is an outside face, a
// reversed one an inside face (hx::entity::set_face_reversed).
#pragma once

#include "hxcore/types.h"

inline constexpr int KI_SCEN_BODY = 5006;     // KI_idscen: the body of a face
inline constexpr int KI_SCEN_SURFACE = 2003;  // KI_idscen: the surface of a face

// The data of a surface: its kind, its sense (1 for every surface of the
// stand-in, so a face whose KI_idsoff sense is 1, reversed, agrees with it),
// its point and axis, and its two values: a cylinder or sphere its radius,
// a cone its radius and half-angle (radians), a torus its major and minor
// radius; a plane gives its point and normal with both values 0. Free
// analytic surfaces (kernel_surfaces.h) answer as faces' surfaces do.
struct KI_surface_data_s {
    int type;
    int sense;
    double point[3];
    double direction[3];
    double radius;
    double second;
};
int KI_outsur(tag_t surface, int* type, KI_surface_data_s* data);
// The entity of `code` that a kernel face belongs to. 0, or
// JQ_ERR_NOT_AN_ENTITY / JQ_ERR_WRONG_CLASS with *result NULL_TAG.
int KI_idscen(tag_t face, int code, tag_t* result);
// Fires a ray from `point` along `direction` at the kernel bodies: a new
// tag list of the faces it meets (a face whose axis or plane lies within its
// radius of the ray, ahead of the point) and a new real list of the hit
// points, three per face (both deleted with KI_delist); *n_hits their count.
int KI_rayfir(int n_bodies, const tag_t* bodies, const double point[3], const double direction[3], tag_t* faces,
              tag_t* points, int* n_hits);
// The body a face or edge of the part model belongs to (a body answers itself).
tag_t ES_solid_ask_body(tag_t entity);

namespace hx::entity {
void set_cylinder_radius(tag_t face, double radius);
double cylinder_radius(tag_t face);
// The second value of a face's surface (a cone's half-angle, a torus's minor
// radius); 0 unless a test gives one.
void set_surface_second_value(tag_t face, double value);
}  // namespace hx::entity
