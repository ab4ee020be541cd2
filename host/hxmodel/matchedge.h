// The host's match-edge service behind Match Edge: the match data record,
// whether an edge can be matched, whether the depth direction has pole rows
// enough for the continuity asked, and the matched surface with its
// deviations. The matched surface is canned (a copy of the parent face's
// surface, no deviation computed) unless a test queues an answer
// (hx::tool::queue, hxmodel/tool_answers.h: the surface, four deviations as
// reals and four computed-flags as integers).
#pragma once

#include "hxmodel/modifysrf_cores.h"

// Why an edge cannot be matched (MATCHEDGE_valid_matched_edge).
inline constexpr int MATCHEDGE_ERR_SHARED_EDGE = 1;       // the edge belongs to several faces
inline constexpr int MATCHEDGE_ERR_TRIMMED = 2;           // 2 and 5: the parent face is trimmed
inline constexpr int MATCHEDGE_ERR_NOT_BSURFACE = 3;
inline constexpr int MATCHEDGE_ERR_MULTI_FACE_BODY = 4;
inline constexpr int MATCHEDGE_ERR_TRIMMED_FACE = 5;
inline constexpr int MATCHEDGE_ERR_NO_REFERENCE = 6;
inline constexpr int MATCHEDGE_ERR_FEATURE_PARAMETERS = 7;
inline constexpr int MATCHEDGE_ERR_PERIODIC = 8;

// Mode 0 makes an empty record into *data (surface version 44), or, with a
// record in *data, releases what it owns and empties it the same way; mode 1
// frees *data with the target face arrays, the target curve and both
// surfaces and clears the pointer. 0, or MODIFYSRF_ERR_BAD_ARGUMENT,
// MODIFYSRF_ERR_NO_MEMORY (*data untouched).
int MATCHEDGE_init_api_data(int mode, MATCH_E_data_t** data);

// Whether `edge` can be matched: 0 with its parent face (kernel tag), the
// side of the face it runs along (1 to 4) and the edge's info word, else a
// MATCHEDGE_ERR_* code with the outputs untouched. The stand-in finds codes
// 1, 3 and 4 (and 6 for an object that is no edge of a face); trimmed,
// periodic and feature-parameter refusals are what a test programs.
int MATCHEDGE_valid_matched_edge(tag_t edge, int* edge_info, tag_t* kernel_face, int* side);

// Whether the depth direction's pole rows (depth degree + depth patches)
// can carry the continuity asked: one row per order of continuity from G0 to
// the highest one on, and one more that stays. False for a null record.
logical MATCHEDGE_valid_constr_size(const MATCH_E_data_t* data);

// The matched surface: 0 with a new surface in *surface (the caller frees
// it with ev4350), the four deviations (G0 to G3) and the flags telling
// which were computed; else a code and a null surface. The record's
// target_side is the side the match ran along; a matched portion not set
// yet (start and end parameter equal) becomes the whole target, as its
// natural portion is.
int MATCHEDGE_create_srfs(MATCH_E_data_t* data, int n_check_points, int computed[4], double deviations[4],
                          BSURF_DATA** surface);
