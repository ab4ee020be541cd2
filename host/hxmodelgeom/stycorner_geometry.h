// The styled-corner builder's geometry calls: the corner's vertices where
// the input blends meet, the sewn base sheet, the tangency and
// self-intersection tests, the trimmed blends, the placement of the
// command's handles, and the rebuild of the boundary curves and the corner
// surface. The stand-in's corner is canned: a three-sided patch through the
// middles of the three input-blend faces, with straight boundary and
// interior curves; its failures are what a test programs (the codes below
// as results). Faces are host face tags.
#pragma once

#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/stycorner.h"

// Construction failures, each with the command's own message.
inline constexpr int STYCORNER_FAIL_TRIM_CURVE_1 = 10000;
inline constexpr int STYCORNER_FAIL_TRIM_BLEND_1 = 11000;  // 12000 and 13000 for blends 2 and 3
inline constexpr int STYCORNER_FAIL_TRIM_CURVE_2 = 20000;
inline constexpr int STYCORNER_FAIL_BOTTOM_CURVE = 30000;
inline constexpr int STYCORNER_FAIL_TOP_CURVE = 40000;
inline constexpr int STYCORNER_FAIL_ISO_U = 50000;
inline constexpr int STYCORNER_FAIL_ISO_V = 60000;
inline constexpr int STYCORNER_FAIL_SURFACE = 70000;
inline constexpr int STYCORNER_FAIL_CORNER_POINT = 71000;
inline constexpr int STYCORNER_FAIL_BOUNDARY = 72000;
inline constexpr int STYCORNER_FAIL_MEET_1_2 = 80000;  // no unique point where blends 1 and 2 meet
inline constexpr int STYCORNER_FAIL_MEET_2_3 = 90000;
inline constexpr int STYCORNER_FAIL_MEET_1_3 = 100000;

// The number of sides (3 or 4) of a styled corner feature's corner. 0, or
// STYCORNER_ERR_NOT_A_CORNER / STYCORNER_ERR_BAD_ARGUMENT (*n_sides untouched).
int STYCORNER_get_geom_state_from_frec(FEATURE_RECORD_p_t feature, int* n_sides);

// The three corner vertices where the blends meet, pair by pair (1 and 2,
// 2 and 3, 1 and 3): the edge of each blend there (their shared edge when
// they share one, else each face's first edge) and the blends' indices.
// 0, or the STYCORNER_FAIL_MEET_* code of the first pair with a blend that
// is missing, with the vertices untouched.
int STYCORNER_calculate_vertexes(STYCORNER_data_t* data);

// Sews the base faces into one new sheet body of the work part (undoable;
// one face where each base face lies): 0 with *sewn_body, or
// STYCORNER_ERR_BAD_ARGUMENT (no faces, a face that is gone, a tolerance
// not above 0) with *sewn_body NULL_TAG and nothing made.
int STYCORNER_create_sew_body(int count, const tag_t* faces, double tolerance, tag_t* sewn_body);

// 1 when the face shares an edge with one of the base faces and meets it
// there within `angle_tolerance` degrees, 0 when not;
// STYCORNER_ERR_BAD_ARGUMENT for a face that is gone or a null array.
int STYCORNER_is_face_tangent_to_base(tag_t face, int count, const tag_t* base_faces, double angle_tolerance);

// Puts the vertices in the order the builder works in (the vertex of blends
// 1 and 2, then 2 and 3, then 1 and 3) and gives the open vertices their
// senses (+1, -1). The trim-curve, bottom and top entries are the
// builder's to adjust; the stand-in leaves them. 0, or
// STYCORNER_ERR_BAD_ARGUMENT for a null entry or a vertex of no such pair.
int STYCORNER_reorder_inputblends_new(STYCORNER_VERTEX_s vertices[3], STYCORNER_OPEN_VRTX_s open_vertices[2],
                                      STYCORNER_TRIMCURVE_s trim_curves[2], STYCORNER_BOTTOMCURVE_s* bottom,
                                      STYCORNER_TOPCURVE_s* top);

// Trims the blends whose flag is set back to the corner: a new one-face
// sheet (undoable) where the blend lies, carrying the blend's B-surface or,
// without one, the corner surface, into trimmed[i]; NULL_TAG for a blend
// left as it is. 0; STYCORNER_FAIL_SURFACE without a corner surface;
// STYCORNER_FAIL_TRIM_BLEND_1 + 1000 i for a flagged blend that is missing;
// on a failure nothing is made and every entry is NULL_TAG.
int STYCORNER_trim_input_blend(STYCORNER_data_t* data, const logical trim_flags[3], tag_t trimmed[3]);

// Whether the corner would intersect itself with the trim curves'
// isoparametric options as told. The stand-in's answer is false unless
// programmed (out self_intersecting). 0, or STYCORNER_ERR_BAD_ARGUMENT.
int STYCORNER_is_self_intersect_for_iso(STYCORNER_data_t* data, logical iso_1, logical iso_2,
                                        logical* self_intersecting);

// An iso-curve end (0 or 1): its point and the unit tangent there, into
// the curve. 0, or STYCORNER_ERR_BAD_ARGUMENT (a bad end, a curve of no
// length) with the outputs untouched.
int STYCORNER_calculate_iso_pos_tan(const STYCORNER_ISOCURVE_s* iso, int end, double position[3], double tangent[3]);

// The tangent-magnitude handle of a curve (STYCORNER_shape_t) at an end:
// the end point and the handle's axes as rows (along the curve into it,
// reversed for a negative magnitude, then two across it).
// 0, or STYCORNER_ERR_BAD_ARGUMENT with the outputs untouched.
int STYCORNER_get_dynvec_pos_csys(const STYCORNER_data_t* data, int curve, int end, double magnitude,
                                  double origin[3], double csys[9]);
// The depth-and-skew handle of a curve: at the middle of its chord, the
// axes across the chord, along it and square to both, and the radius of
// the skew arc (a quarter of the chord). 0, or STYCORNER_ERR_BAD_ARGUMENT.
int STYCORNER_get_dynvec_depth_skew_pos_csys(const STYCORNER_data_t* data, int curve, double origin[3],
                                             double csys[9], double* arc_radius);

// Moves an iso-curve end (0 or 1) to a dragged point: the point's foot on
// the end's defining curve (its chord), whose share along the curve (two
// decimals when `round`) becomes the end's parameter and the foot its end
// point; the end's rebuild flag is cleared and the other end becomes the
// last dragged. 0, or -1 when the point cannot be placed (no defining curve
// with geometry, a bad end), the entry untouched.
int STYCORNER_update_iso_dragpos(STYCORNER_ISOCURVE_s* iso, int end, logical round, const double point[3]);

// The distance between the curve's ends. 0, or STYCORNER_ERR_BAD_ARGUMENT.
int STYCORNER_get_curve_chord_len(const QF_CURVE_struct_s* curve, double* chord);

// The two tangent lines of the top (bottom) curve: from each end along the
// curve's end direction, a third of the chord times the shape's tangent
// magnitude of that end long. New curves (QF_CURVE_free) into lines[0] and
// lines[1]; 0, or STYCORNER_ERR_BAD_ARGUMENT without the curve (lines null).
int STYCORNER_create_tangent_lines_for_topcurve(const STYCORNER_data_t* data, QF_CURVE_struct_s* lines[2]);
int STYCORNER_create_tangent_lines_for_bottomcurve(const STYCORNER_data_t* data, QF_CURVE_struct_s* lines[2]);

// Rebuilds the corner from the input blends: the trim, bottom, top and
// iso curves and the corner surface, each replacing (and freeing) the one
// the record held; the entries' end points (an iso-curve end on a defining
// curve whose rebuild flag is cleared, as a drag leaves it, stays), three sides, the boundary
// results (all met) and the topology-changed flag (set when the record had
// no surface). 0, or a construction failure (a programmed one, or
// STYCORNER_FAIL_MEET_* for a missing blend), or STYCORNER_ERR_NO_MEMORY,
// with the record untouched. The curves stay the command's to free.
int STYCORNER_update_geometry(STYCORNER_data_t* data);

// 1 when the base faces meet the corner (the sewn base sheet is crossed by
// the blends' open vertices), 0 when they do not. The stand-in's base
// faces always meet it unless programmed. STYCORNER_ERR_BAD_ARGUMENT for a
// null record.
int STYCORNER__is_base_intersect(const STYCORNER_data_t* data);
// Puts the open vertices where the blends end when the base faces do not
// meet the corner: each on its rest point. 0, or STYCORNER_ERR_BAD_ARGUMENT.
int STYCORNER__update_openvertex_for_nointc(STYCORNER_data_t* data);

// The end point of the top curve at an open vertex and the unit tangent
// there (from the corner vertices along the open vertex's direction); told
// whether the open vertex sits on its rest point. The stand-in's end is
// the open vertex's current point, its tangent the direction from the rest
// point (the x axis while it rests there). 0, or STYCORNER_ERR_BAD_ARGUMENT.
int STYCORNER__calculate_pos_tan_new(const STYCORNER_OPEN_VRTX_s* vertex, const STYCORNER_VERTEX_s vertices[3],
                                     logical at_rest, double position[3], double tangent[3]);
