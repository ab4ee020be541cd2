// Deviation check computations that write the programmed check points.
#include "hxmodelcore/deviation.h"

#include <algorithm>
#include <cmath>

#include "hxcore/wf.h"
#include "hxmath/math_records.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// The values s4010init hands back until a caller stores others.
struct Settings {
    int check_points = 10;
    int u_points = 10;
    int v_points = 10;
    double tolerances[2] = {0.01, 0.5};
    int report_option = 1;
};

// The programmed records stand in for computed check points: write_results and s4014 both read
// them, so the file and the largest deviation come from the same data.
struct DeviationState {
    std::vector<hx::deviation::Record> records;
    Settings saved;
};

DeviationState& deviation_state() {
    // Built on first use, so it exists whenever another static initialiser or a call asks for it.
    static DeviationState s;
    return s;
}

// Assigning a fresh state drops the records and returns the saved settings to their defaults in
// one step.
const hx::StateRegistrar reset_deviation{"deviation checks", [] { deviation_state() = DeviationState{}; }};

// Rewrites the result file with the programmed records.
int write_results(int list) {
    // Old contents go first; if the list cannot be cleared, nothing is staged.
    if (!hx::worklist::clear_records(list)) return DEVIATION_ERR_NO_FILE;
    const int count = static_cast<int>(deviation_state().records.size());
    // The layout is one count followed by the records end to end, which deviation_check_display
    // relies on when it reads the list back. Without records the file still holds a count of 0.
    hx::worklist::stage_ints(list, &count, 1);
    for (const hx::deviation::Record& r : deviation_state().records) hx::worklist::stage(list, r.data(), DEVIATION_RECORD_SIZE);
    return 0;
}

void compute(hx::HostCall& call, int list, int* status) {
    // A programmed answer replaces the writing altogether, so the result file then stays as it
    // was.
    const int code = call.programmed() ? call.result<int>() : write_results(list);
    if (status) *status = code;
}

}  // namespace

void s4012() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // There is no status argument here, so the code of write_results is not passed on.
    if (!call.programmed()) write_results(deviat.file_units[1]);
}

void s4013(int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), status);
    compute(call, deviat.file_units[1], status);
}

void s401e(int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), status);
    compute(call, deviat.file_units[1], status);
}

void s4014(const int units[2], const int* u_points, const int* v_points, const tag_t* face1, const tag_t* face2,
           double* result, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), units, u_points, v_points, face1, face2, result, status);
    // The file number is read from units, so a null array ends the call here, with the result left
    // unwritten.
    if (units == nullptr) {
        if (status) *status = DEVIATION_ERR_NO_FILE;
        return;
    }
    compute(call, units[1], status);
    // The status tested is the one compute has just set; after a failure the caller's result keeps
    // its old value.
    if (result == nullptr || (status && *status != 0)) return;
    double largest = 0;
    // The sign is dropped: distances of -0.3 and 0.2 give 0.3. No records give 0.
    for (const hx::deviation::Record& r : deviation_state().records) largest = std::max(largest, std::fabs(r[12]));
    *result = largest;
}

void s4010init(int* check_points, int* u_points, int* v_points, double tolerances[2], int* report_option,
               const int* flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), check_points, u_points, v_points, tolerances, report_option, flag);
    // One null pointer stops the whole exchange, so settings are never copied in part.
    if (call.programmed() || flag == nullptr || check_points == nullptr || u_points == nullptr ||
        v_points == nullptr || tolerances == nullptr || report_option == nullptr)
        return;
    Settings& s = deviation_state().saved;
    // Flag 1 stores the caller's values; any other flag value reads the saved ones back.
    if (*flag == 1) {
        s.check_points = *check_points, s.u_points = *u_points, s.v_points = *v_points;
        s.tolerances[0] = tolerances[0], s.tolerances[1] = tolerances[1];
        s.report_option = *report_option;
    } else {
        *check_points = s.check_points, *u_points = s.u_points, *v_points = s.v_points;
        tolerances[0] = s.tolerances[0], tolerances[1] = s.tolerances[1];
        *report_option = s.report_option;
    }
}

int deviation_check_display(int mode, int result_list, const double thresholds[2], int report_option, int counts[3],
                            DEVIATION_summary_s* summary) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, result_list, thresholds, report_option, counts, summary);
    if (call.programmed()) return call.result<int>();
    if (thresholds == nullptr || counts == nullptr || summary == nullptr) return DEVIATION_ERR_NO_FILE;
    if (hx::worklist::name(result_list).empty()) return DEVIATION_ERR_NO_FILE;
    const std::vector<double> stream = hx::worklist::records(result_list);
    // An empty stream counts as no records, and the call then succeeds with zero counts and
    // averages.
    const std::size_t n = stream.empty() ? 0 : static_cast<std::size_t>(stream[0]);
    // Degrees per radian: the stored angles are converted before they meet thresholds[1], so that
    // threshold and the summary angles are in degrees.
    constexpr double kDegrees = 57.29577951308232;
    *summary = DEVIATION_summary_s{thresholds[0], 0, 0, 0, thresholds[1], 0, 0, 0};
    counts[0] = counts[1] = counts[2] = 0;
    // The loop stops at the stated count or at the last complete record, whichever comes first: a
    // count of 3 followed by values for two records gives two rounds.
    for (std::size_t i = 0; i < n && 1 + (i + 1) * DEVIATION_RECORD_SIZE <= stream.size(); ++i) {
        const double distance = stream[1 + i * DEVIATION_RECORD_SIZE + 12];
        const double angle = stream[1 + i * DEVIATION_RECORD_SIZE + 13] * kDegrees;
        // Taken before the count goes up. The first record must seed the extremes, since the
        // summary starts at 0 and a minimum over 0.2 and 0.3 would otherwise stay 0.
        const bool first = counts[0] == 0;
        ++counts[0];
        // Each comparison adds 0 or 1, and a value equal to its threshold is not counted as over
        // it.
        counts[1] += distance > thresholds[0];
        counts[2] += angle > thresholds[1];
        summary->minimum_distance = first ? distance : std::min(summary->minimum_distance, distance);
        summary->maximum_distance = first ? distance : std::max(summary->maximum_distance, distance);
        summary->minimum_angle = first ? angle : std::min(summary->minimum_angle, angle);
        summary->maximum_angle = first ? angle : std::max(summary->maximum_angle, angle);
        // The average fields hold running sums until the division after the loop.
        summary->average_distance += distance;
        summary->average_angle += angle;
    }
    // With no records the division is skipped and the averages stay 0.
    if (counts[0] > 0) {
        summary->average_distance /= counts[0];
        summary->average_angle /= counts[0];
    }
    return 0;
}

namespace hx::deviation {
// Replaces the earlier records whole; they serve later calls until programmed again or reset.
void program_records(std::vector<Record> records) { deviation_state().records = std::move(records); }
}  // namespace hx::deviation
