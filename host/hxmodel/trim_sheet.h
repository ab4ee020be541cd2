// Trimmed-sheet services of the modelling library as the sheet-boundary
// routines use them: the gaps of a trimming loop, the group of entities an
// imprint made, ray picks on a sheet, a face's kernel tags, the parameter
// boxes of a surface and of a face, and untrimming a sheet to a box.
//
// The stand-in answers gaps, imprint entities and ray hits a test declared
// (hx::trimsheet); an untrim is kept per body, undoably.
#pragma once

#include <array>
#include <vector>

#include "hxcore/types.h"

// The points (three doubles each, kernel units; a host block the caller
// frees with SM_free) where the trimming curves of the body leave gaps
// larger than the tolerance. 0.
int TS_trim_gap_analysis(tag_t body, double tolerance, int* n_gaps, double** points);
// The kernel entities of the current imprint group (a host block the caller
// frees with SM_free; null when empty). 0.
int TS_process_imprint_group(int* count, tag_t** entities);
// Forgets the imprint group.
void TS_free_imprint_group();

// A ray from `origin` along `direction` at the body (kernel tag): a new tag
// list (type 10003) of the faces hit, nearest first, and a new real list of
// their hit points (three reals each). The caller deletes both lists. 0.
int qxryfrtg(tag_t body, const double origin[3], const double direction[3], tag_t* hit_faces, tag_t* hit_points);

// The kernel face and surface of a host face; *temporary 1 when the query
// made kernel entities the caller must delete. 0, or 1 for no face.
int qx_ftn_ask_tags_of_face(tag_t face, tag_t* kernel_face, tag_t* kernel_surface, int* temporary);
// The parameter range of a face's kernel surface: u-start, u-end, v-start,
// v-end. 0, or 1 for no surface.
int ensupa(tag_t kernel_surface, double box[4]);
// The parameter box of a kernel face. 0, or 1 for no face.
int enpben(tag_t kernel_face, double box[4]);
// Untrims the sheet body (host tag) to the box u first[0]..first[1],
// v last[0]..last[1]. *error 0, or a kernel code (547, 914 or 999 for a
// surface the untrim does not support); answers *error.
int ts1010c(const tag_t* body, const double first[2], const double last[2], int* error);

namespace hx::trimsheet {
using Point = std::array<double, 3>;
// The gaps TS_trim_gap_analysis answers from now on.
void set_gaps(std::vector<Point> gaps);
// The imprint group TS_process_imprint_group answers until it is freed.
void set_imprint_group(std::vector<tag_t> kernel_entities);
// Queues the answer of the next ray: the kernel face hit at `point`, or
// NULL_TAG for a ray that misses. Rays with an empty queue miss.
void queue_ray_hit(tag_t kernel_face, Point point = {0, 0, 0});
// The box ts1010c untrimmed the body to; false when it was not untrimmed.
bool untrimmed_box(tag_t body, double box[4]);
}  // namespace hx::trimsheet
