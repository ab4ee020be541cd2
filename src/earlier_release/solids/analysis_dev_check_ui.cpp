// The deviation check display: the older Deviation Checking menu sets up a
// check, the Report dialog takes the thresholds and the kind of report, and
// the host's measurement display shows the deviations, as often as the user
// presses OK. Cancel in the Report dialog starts the menu over, Back
// resumes it at its parameters.
#include "analysis/s4010_ui.h"
#include "earlier_release/solids/simple_analysis_menus.h"
#include "frame/scope_guards.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmodel/measurement.h"
#include "hxmodelcore/deviation.h"

namespace {

enum CheckKind { CURVE_TO_CURVE, CURVE_TO_FACE, EDGE_TO_FACE, FACE_TO_FACE, EDGE_TO_EDGE };
// The Report dialog's answers (the dialog's response plus 5).
constexpr int kReportBack = 1, kReportCancel = 2;
constexpr int kMenuResume = 0, kMenuRestart = 2, kMenuReady = 1;

void load_settings(int* report_kind) {
    double tolerances[2] = {deviat.distance_tolerance, deviat.angle_tolerance};
    const int load = 0;
    s4010init(&deviat.check_points, &deviat.u_points, &deviat.v_points, tolerances, report_kind, &load);
    deviat.distance_tolerance = tolerances[0];
    deviat.angle_tolerance = tolerances[1];
}

// The host's display of the stored check with the thresholds; its code.
int display_deviations(int* response, const double thresholds[2], int report_kind) {
    const DEVIAT_s& d = deviat;
    const double distance = thresholds[0], angle = thresholds[1];
    switch (d.check_type) {
    case CURVE_TO_CURVE:
        return JA_MEASUREMENT_display_deviation_checking_curve_to_curve(d.curve1, d.curve2, d.check_points, distance,
                                                                        angle, report_kind);
    case CURVE_TO_FACE:
        return JA_MEASUREMENT_display_deviation_checking_curve_to_face(d.curve1, d.face2, d.check_points, distance,
                                                                       angle, report_kind);
    case EDGE_TO_FACE:
        return JA_MEASUREMENT_display_deviation_checking_edge_to_face(d.face1, d.close_edge1, d.face2, d.check_points,
                                                                      distance, angle, report_kind);
    case FACE_TO_FACE:
        return JA_MEASUREMENT_display_deviation_checking_face_to_face(d.face1, d.face2, d.u_points, d.v_points,
                                                                      distance, angle, report_kind);
    case EDGE_TO_EDGE:
        return JA_MEASUREMENT_display_deviation_checking_edge_to_edge(d.face1, d.close_edge1, d.face2, d.curve2,
                                                                      d.check_points, distance, angle, report_kind);
    default: return MEASUREMENT_UTIL_display_deviation_checking(response, report_kind, distance, angle);
    }
}

}  // namespace

void ANALYSIS_ui_display_deviation_checking(int* response) {
    int menu_response = kMenuReady;
    if (response != nullptr) *response = menu_response;
    brevel::HelpContext help("gwy_ana_dev_check");
    int report_kind = 0;
    load_settings(&report_kind);
    for (;;) {
        s4011_ui(&menu_response, &report_kind);
        if (response != nullptr) *response = menu_response;
        if (menu_response != kMenuReady) return;
        double thresholds[2] = {deviat.distance_tolerance, deviat.angle_tolerance};
        for (;;) {
            const int answer = s4010_ask_report_options(thresholds, &report_kind);
            if (answer == kReportCancel) {
                menu_response = kMenuRestart;
                break;
            }
            if (answer <= kReportBack) {
                menu_response = kMenuResume;
                break;
            }
            if (const int code = display_deviations(&menu_response, thresholds, report_kind); code != 0) qxerr(code);
        }
    }
}
