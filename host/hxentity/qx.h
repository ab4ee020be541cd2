// The host's kernel-extension services on solid topology: the transmit
// exporter and the small topology queries of the developer tools.
#pragma once

#include "hxcore/types.h"
#include "hxentity/entity_query.h"  // QX_face_ask_body_sm

// Error codes of the exporter.
inline constexpr int QX_ERR_NOT_A_BODY = 1070101;    // a tag in the list is no body
inline constexpr int QX_ERR_NO_BODIES = 1070102;     // an empty or missing list
inline constexpr int QX_ERR_WRITE_FAILED = 1070103;  // the file could not be written
inline constexpr int QX_ERR_NO_KERNEL_ENTITY = 1070104;  // an entry with no kernel entity (or no list)

// Writes the bodies to `file_name` as a kernel text transmit file of the
// kernel version `version` (0 the current one). Throws
// Norvik::Error::Exception on failure, leaving no file behind.
void QX_export(const tag_t* bodies, int count, const char* file_name, int flags, int options, int version);

// Topology queries on host tags. The list forms answer the count and, when
// `list` is not null, an array from the host allocator (null for none).
int QX_body_ask_edges_sm(tag_t body, int* count, tag_t** list);
int QX_body_ask_faces_sm(tag_t body, int* count, tag_t** list);
// The kernel body of a host body, NULL_TAG for an object that has none.
tag_t QX_ask_ptag_of_qj_eid(tag_t body);
int QX_edge_ask_faces_sm(tag_t edge, int* count, tag_t** list);
int QX_face_ask_edges_sm(tag_t face, int* count, tag_t** list);
tag_t QX_edge_ask_body_sm(tag_t edge);
// The host's surface type of a face: QX_SURFACE_PLANAR (22) for a plane;
// cylinder 16, cone 17, sphere 18, torus 19, B-surface 23; -1 for no face.
inline constexpr int QX_SURFACE_PLANAR = 22;
int qxpsus(tag_t face);
// Fills a new kernel-interface list (deleted with KI_delist) with the host
// entities of the kernel entities of `kernel_list`, in order; kernel tags
// with no host entity are left out.
int qx_tag_to_eid_list(tag_t kernel_list, tag_t* eid_list);
// The other way: a new tag list (KI_LIST_TYPE_TAGS, deleted with KI_delist)
// of the kernel entities of the prototypes of the host entities of
// `eid_list`, in order. 0, or QX_ERR_NO_KERNEL_ENTITY for no list or an
// entry without a kernel entity (no list made).
int qx_proto_eid_to_tag_list(tag_t eid_list, tag_t* tag_list);

// Makes a persistent spline curve of the work part from a kernel curve,
// which the part then owns. *curve is the new host curve. Undoable.
// JQ_ERR_NOT_AN_ENTITY for a tag that names no free kernel curve.
int QX_create_curve_from_keldon(tag_t kernel_curve, tag_t* curve);

// The face's normal at the middle of its parameter box, and the point
// there: 0, 1 for a null array, RM_ERR_NO_ENTITY for a tag that is no face.
int QX_ask_face_normal_at_midpoint(tag_t face, double point[3], double normal[3]);
// The same with whether the kernel reports the face reversed against its
// surface (*reversed 1); the form the face-analysis tools call.
int QX_ask_face_normal_at_midpoint(tag_t face, double point[3], double normal[3], logical* reversed);

namespace hx::qx {
// The first line of every file the stand-in's exporter writes.
inline constexpr const char* transmit_header = "KELDON TEXT TRANSMIT";
}  // namespace hx::qx
