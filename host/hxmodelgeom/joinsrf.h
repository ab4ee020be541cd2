// Joining B-surfaces and faces: the join of two surface records the
// interactive Join Surface runs pair by pair (join_bsurf), the modelling
// join of faces of one body (JOINSRF_pi_method), and the two tolerance
// expressions a join-surface feature keeps.
#pragma once

#include "hxcore/types.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"

// Answers of join_bsurf besides 0 (the codes the library's message table
// knows: 1 illegal mode, 2 invalid entity, 3 ranges differ, 4 no match).
inline constexpr int JOIN_BSURF_ERR_MODE = 1;
inline constexpr int JOIN_BSURF_ERR_ENTITY = 2;
inline constexpr int JOIN_BSURF_ERR_RANGE = 3;
inline constexpr int JOIN_BSURF_ERR_MATCH = 4;

// Joins `second` onto the u = 1 side of `first` (mode 1): both need the
// same number of pole rows and the same orders, and the last pole column of
// `first` must meet the first of `second` within tolerances[0]. 0 with a
// new record in *joined (ev4350), or a code above with *joined null.
int join_bsurf(int mode, const BSURF_DATA* first, const BSURF_DATA* second, const double tolerances[2],
               BSURF_DATA** joined);

// Errors of JOINSRF_pi_method (ERROR_decode gives their texts).
inline constexpr int JOINSRF_ERR_NO_FACES = 670501;       // fewer than two faces to join
inline constexpr int JOINSRF_ERR_OTHER_BODY = 670502;     // faces of more than one body
inline constexpr int JOINSRF_ERR_BAD_ENTITY = 670503;     // not a face (or, alone, not a body)

// Joins faces of one body into one face. `count` 1: `objects` holds a body
// and its faces that lie on one plane are joined; more: the faces given are
// joined. The body is replaced by one with fewer faces (undoable); *tag is
// then the joined face (or the new body for a body given). Answers 0 with
// *error 0, or 1 with *error set and nothing changed.
int JOINSRF_pi_method(int count, const tag_t* objects, double distance_tolerance, double angle_tolerance,
                      tag_t* tag, int* error);

// The two tolerance expressions of a join-surface feature's parameters (the
// record's sixth and seventh pointers). 0, or 1 for parameters of another
// class (both NULL_TAG).
struct JOINSRF_tolerance_exps_s {
    tag_t distance;
    tag_t angle;
};
int JOINSRF_ask_tolerance_exps(const Norvik::FEATURE_PARMS* parms, JOINSRF_tolerance_exps_s* exps);

namespace hx::joinsrf {
// A join-surface feature of the part with its two tolerance expressions.
tag_t create_feature(tag_t part, tag_t distance_exp, tag_t angle_exp);
// The next JOINSRF_pi_method makes its change and then answers `error`, as
// the host does when a join fails late (the caller undoes to its mark).
void fail_next(int error);
}  // namespace hx::joinsrf
