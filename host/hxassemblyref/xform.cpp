// Transformations of linked geometry (recorded).
#include "hxassemblyref/xform.h"

#include <array>
#include <map>

#include "standin/host_call.h"
#include "standin/host_state.h"

tag_t XFORM_create_identity_pilo_xform(tag_t part, int update_option) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), part, update_option);
}

namespace {
// A function-local static is built on first use, so the map exists even when another static
// initialiser reaches it first.
std::map<tag_t, std::array<double, 16>>& matrices() {
    static std::map<tag_t, std::array<double, 16>> all;
    return all;
}
// Clearing the map takes each transformation back to the identity answer.
const hx::StateRegistrar reset_matrices{"transformation matrices", [] { matrices().clear(); }};
}  // namespace

void hx::xform::set_matrix(tag_t xform, const std::array<double, 16>& matrix) { matrices()[xform] = matrix; }

// The matrix is filled before the recorded call and whatever that call returns, so a programmed
// error code still comes with a written matrix. A null `matrix` skips the filling, but the call is
// recorded all the same.
int XFORM_ask_xform(tag_t xform, double matrix[16]) {
    if (matrix) {
        auto it = matrices().find(xform);
        // Without a stored matrix, indices 0, 5, 10 and 15, the diagonal of four rows of four, get
        // 1 and the rest 0.
        for (int i = 0; i < 16; ++i)
            matrix[i] = it != matrices().end() ? it->second[std::size_t(i)] : i % 5 == 0 ? 1.0 : 0.0;
    }
    return hx::recorded<int>(HX_CALL_SITE(__func__), xform, static_cast<const void*>(matrix));
}

logical XFORM_is_xform_dumb(tag_t xform) { return hx::recorded<logical>(HX_CALL_SITE(__func__), xform); }

tag_t XFORM_map_part_occurrence(tag_t xform, tag_t work_occurrence) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), xform, work_occurrence);
}

tag_t XFORM_assy_context_parms_create(tag_t work_occurrence, tag_t context, int option) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), work_occurrence, context, option);
}

tag_t XFORM__create(tag_t part, const char* parms_class) {
    // A null class name is recorded as an empty text.
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), part, parms_class ? parms_class : "");
}

tag_t XFORM_assy_context_create(tag_t target_part, tag_t target_path, tag_t object_path, int option) {
    return hx::recorded<tag_t>(HX_CALL_SITE(__func__), target_part, target_path, object_path, option);
}
