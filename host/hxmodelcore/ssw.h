// The analysing thicken service: sews a target sheet with tool sheets and
// thickens the result into a solid; when that fails, it answers typed
// analysis records that say what stood in the way.
#pragma once

#include <vector>

#include "hxcore/types.h"

// One analysis record: 1 invalid sheets (bad geometry), 2 and 3 sheets
// whose boundaries stand in the way, 4 failing sheets, 5 a degeneracy at
// the point.
struct QF_MODL_thicken_result_s {
    int type;
    int n_entities;
    tag_t* entities;  // kernel entities, host allocator
    double point[3];
};

// The records of one attempt; the caller owns the arrays (each record's
// entities, then the records).
struct QF_MODL_thicken_return_s {
    int n_results;
    QF_MODL_thicken_result_s* results;  // host allocator
};

// The remedies to try (1 smooth degeneracies, 2 refit surfaces, 3 retrim
// boundaries) and the boundary options (1 plain, 2 extruded boundaries allowed).
struct QF_MODL_thicken_opts_s {
    int n_remedies;
    int* remedies;
    int n_boundary_options;
    int* boundary_options;
};

// Sews and thickens: 0, the solid and the sheets it used (a block the caller
// frees), results empty; or an error code, with the analysis records in
// `results` and what the attempt made of the sheets left in the part (a
// sewn sheet). A bad argument (no target, a negative tool count, a null out
// argument) answers 1 and makes nothing.
int SSW_thicken_sheet_expert(tag_t target, int n_tools, const tag_t* tools, double first_offset, double second_offset,
                             double sew_tolerance, const QF_MODL_thicken_opts_s* options, tag_t* solid, int* n_used,
                             tag_t** used, QF_MODL_thicken_return_s* results);

namespace hx::ssw {
struct Result {
    int type = 0;
    std::vector<tag_t> entities;  // host bodies, faces or edges; handed out as their kernel entities
    double point[3] = {};
};
// The next attempt (after those already lined up) fails with `code` and answers these records.
void fail_next(int code, std::vector<Result> results);
// The remedies and boundary options the last attempt was given.
struct LastOptions {
    std::vector<int> remedies, boundary_options;
};
const LastOptions& last_options();
}  // namespace hx::ssw
