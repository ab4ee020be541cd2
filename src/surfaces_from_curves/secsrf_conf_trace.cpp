// The choice among several tangent sections: each solution is shown in
// turn until the user accepts one.
#include <vector>

#include "frame/scope_guards.h"
#include "hxeval/evcrv.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxeval/curve_enquiry.h"
#include "hxmessages/messages.h"
#include "hxmodel/secsrf_feature.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/skin_profile.h"
#include "surfaces_from_curves/secsrf_parm_steps.h"

namespace {

// Finds the sections tangent to a string curve and lets the user pick one when there are several.
// The string and spine profiles are first turned into single curves and the law is registered; the
// trace then fills an array of solution curves, which are displayed one at a time until the user
// answers. Scope guards release the curves and the registered law on every way out once they are
// set up.
constexpr int accept_answer = 5;
constexpr int solution_colour = 186;

// The profile as one curve; null when it has none or they do not join.
QF_CURVE_struct_s* curve_of(const CM_profile* profile, double tolerance, bool& failed) {
    // A missing profile gives null without counting as a failure. The flag is only ever raised,
    // never cleared, so one flag can serve several calls.
    if (profile == nullptr) return nullptr;
    int n = 0;
    QF_CURVE_struct_s** curves = nullptr;
    QF_CURVE_struct_s* joined = nullptr;
    if (SKIN_assign_skin_profile(profile, &n, &curves) != 0 ||
        convert_profile_2_cv(n, curves, tolerance, &joined) != 0 || joined == nullptr)
        failed = true;
    // The separate curves are released whether or not the joining worked; the joined curve belongs
    // to the caller.
    for (int i = 0; i < n && curves; ++i) evcrvf(curves[i]);
    SM_free(curves);
    return joined;
}

// Shows one solution until the user answers; the display goes with the answer.
int ask_about(const QF_CURVE_struct_s* solution) {
    const int label = DSS_TEMP_new_label();
    std::vector<double> points;
    // Flattens the points into consecutive coordinates, as the display call takes them: 4 points
    // become 12 numbers.
    for (int i = 0; i < solution->n_points; ++i) points.insert(points.end(), solution->points[i], solution->points[i] + 3);
    DSS_TEMP_display_polyline(nullptr, 3, solution->n_points, points.data(), solution_colour, 0, 0);
    DSS_TEMP_end_label(label);
    // Everything displayed between opening and ending the label is erased by it when the function
    // returns.
    brevel::ScopeExit erase([label] { DSS_TEMP_delete_by_label({0, -1}, label, true); });
    const C_MSG_s title = C_MSG_title("Confirm for multiple solutions");
    const C_MSG_s choices = C_MSG_entries("Accept this Solution*Show next*");
    // Entry answers start at 5, so accepting gives 5 and showing the next gives 6; 1 and 2 are
    // Back and Cancel.
    int choice = 1, option = 4, answer = 0;
    gt101(&title, &choices, &choice, &option, &answer);
    return answer;
}

}  // namespace

// Returns the number of the chosen solution counted from 1, or 0 for none. The response tells the
// zeros apart: 1 or 2 when the user left, still 3 when no solution could be made.
int SECSRF_conf_trace(int mode, double* tolerance, Norvik::MODL_law* law, CM_profile* spine, CM_profile* string,
                      int convert_tags, int face_count, tag_t* faces, int* response) {
    *response = 3;
    std::vector<tag_t> kernel_faces;
    if (convert_tags == 1)
        for (int i = 0; i < face_count; ++i) kernel_faces.push_back(ES_solid_ask_keldon_tag(faces[i]));
    // May point into the vector above, which therefore has to outlive the trace.
    const tag_t* traced_faces = convert_tags == 1 ? kernel_faces.data() : faces;

    bool failed = false;
    QF_CURVE_struct_s* string_curve = curve_of(string, *tolerance, failed);
    QF_CURVE_struct_s* spine_curve = curve_of(spine, *tolerance, failed);
    QF_CURVE_struct_s** solutions = nullptr;
    int n_solutions = 0;
    // Captures by reference, so it also frees the solutions that the trace fills in later.
    brevel::ScopeExit release([&] {
        evcrvf(string_curve);
        evcrvf(spine_curve);
        for (int i = 0; i < n_solutions; ++i) evcrvf(solutions[i]);
        SM_free(solutions);
    });
    // Leaving out a profile is allowed; only a profile that was given but yields no curve stops
    // here.
    if (failed || (string != nullptr && string_curve == nullptr) || (spine != nullptr && spine_curve == nullptr)) {
        const char* line = "Unable to create shape curve";
        mtMessage(MT_MESSAGE_ERROR, &line, 1);
        return 0;
    }
    int law_id = 0;
    if (MODL_law_sp_regist(law, spine, &law_id) != 0) return 0;
    // Set up only after the registration succeeded. Being declared after the curve guard, it runs
    // first, so the law is cancelled while the curves still exist.
    brevel::ScopeExit cancel([] { MODL_law_cancel(2); });
    // The mode decides the law's place: with id 7, mode 0 gives {0, 0, 7} and any other mode {0,
    // 7, 0}.
    const int laws[3] = {0, mode == 0 ? 0 : law_id, mode == 0 ? law_id : 0};
    if (BSRF_Trace_tan_to_crv(string_curve, spine_curve, face_count, traced_faces, laws, *tolerance, mode,
                              &n_solutions, &solutions) != 0 ||
        n_solutions < 1)
        return 0;
    // A single solution is taken without asking.
    if (n_solutions == 1) return 1;
    // Wraps round, so three solutions appear as 0, 1, 2, 0 and so on. Any answer other than
    // accept, Back or Cancel moves to the next.
    for (int shown = 0;; shown = (shown + 1) % n_solutions) {
        const int answer = ask_about(solutions[shown]);
        if (answer == accept_answer) {
            *response = 3;
            return shown + 1;
        }
        if (answer == 1 || answer == 2) {
            DSS_ATTN_clear_all();
            *response = answer;
            return 0;
        }
    }
}
