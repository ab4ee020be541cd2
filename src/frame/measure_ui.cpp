// Measure features are edited in the host's measurement dialog, of the kind
// and mode the feature's measurement asks for. Lengths are measured with the
// curve fit of an older release, as they were when the feature was made.
#include "frame/feature_hooks_ui.h"

#include <exception>

#include "frame/host_exceptions.h"
#include "hxeval/crvfit.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodelgeom/measure_frec.h"
#include "hxuihelp/measure.h"

namespace {

using MeasureTest = logical (*)(FEATURE_RECORD_p_t);

struct MeasureKind {
    MeasureTest test;
    int kind, mode;
    bool old_curve_fit;
};

constexpr MeasureKind measure_kinds[] = {
    {MEASURE_is_distance_frec, 0, 2, false},      {MEASURE_is_max_dist_frec, 0, 2, false},
    {MEASURE_is_arc_radius_frec, 0, 2, false},    {MEASURE_is_angle_frec, 2, 2, false},
    {MEASURE_is_angle_3_points_frec, 2, 2, false}, {MEASURE_is_length_frec, 1, 2, true},
    {MEASURE_is_mass_property_frec, 3, 10, false}, {MEASURE_is_area_property_frec, 4, 2, false},
};
constexpr int length_curve_fit_version = 75;

int measure_edit(Norvik::FEATURE_RECORD* frec, int* result) {
    for (const MeasureKind& m : measure_kinds) {
        if (!m.test(frec)) continue;
        DLOG_measurement_data_t data{frec, 0, nullptr, 0.0};
        int answer = 0;
        if (m.old_curve_fit) {
            const int version = BSRF_crvfit_qur_vers();
            BSRF_crvfit_version(length_curve_fit_version);
            try {
                answer = DLOG_measure(&data, m.kind, m.mode);
            } catch (...) {
                std::exception_ptr held = std::current_exception();
                BSRF_crvfit_version(version);
                brevel::rethrow_as_host(held, nullptr, 0);
            }
            BSRF_crvfit_version(version);
        } else {
            answer = DLOG_measure(&data, m.kind, m.mode);
        }
        if (result) *result = answer;
        return 0;
    }
    return 0;
}

}  // namespace

void MEASURE_feature_init_ui_method() {
    FMI_set_do_edit_dialog(Norvik::MEASURE_FEATURE_PARMSClassId, &measure_edit);
}
