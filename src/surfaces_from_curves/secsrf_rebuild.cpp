// The section surface's rebuild record as the creation and the classic edit
// hand it to the host.
#include <algorithm>

#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/secsrf_bridge.h"

namespace {

constexpr double kSmallestTolerance = 1e-10;

double fallback_tolerance(int index) {
    if (index == 0) return srfc1.distance_tolerance;
    if (index == 1) return srfc1.angle_tolerance;
    return 0.5;
}

// Copies before freeing, so when the copy fails the entry keeps its old text instead of a dangling
// pointer.
void set_text(REBUILD_data_s& rebuild, int index, double value) {
    char formatted[40] = {};
    EXP_format_value(value, formatted);
    if (char* copy = SM_string_copy(formatted)) {
        SM_free(rebuild.tolerance_text[index]);
        rebuild.tolerance_text[index] = copy;
    }
}

}  // namespace

// Clamping comes first, so a record without tolerance texts still leaves with its limits in range
// (a degree of 30 becomes 24, 1 becomes 2) and its tolerance values untouched.
void validate_ssf_rb_data(REBUILD_data_s* rebuild) {
    if (rebuild == nullptr) return;
    rebuild->degree[1] = std::clamp(rebuild->degree[1], 2, 24);
    rebuild->max_degree[1] = std::clamp(rebuild->max_degree[1], 2, 24);
    rebuild->max_segments[1] = std::clamp(rebuild->max_segments[1], 1, 1000);
    if (rebuild->tolerance_text == nullptr) return;
    const tag_t part = CONTEXT_ask_work_part();
    for (int index = 0; index < 3; ++index) {
        double value = 0;
        const char* text = rebuild->tolerance_text[index];
        // A missing text and one that fails to evaluate both count as 0, which falls below the
        // smallest tolerance like any negative value. The fallback then goes into the text as well
        // as the number, to keep the two in step.
        if (text == nullptr || EXP_ask_value_of_exp_str(part, text, &value) != 0) value = 0;
        if (value < kSmallestTolerance) {
            value = fallback_tolerance(index);
            set_text(*rebuild, index, value);
        }
        rebuild->tolerance[index] = value;
    }
}
