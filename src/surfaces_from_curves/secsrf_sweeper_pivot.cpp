// The clay sweeper's pivot: a point on the sweeper shape curve, picked on
// the screen or made with the point constructor, kept off the curve's ends,
// and the direction of the pivot along the curve.
#include <algorithm>
#include <cmath>
#include <vector>

#include "frame/scope_guards.h"
#include "hxeval/evcrv.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/legacy_marks.h"
#include "hxeval/curve_record.h"
#include "hxeval/ev_routines.h"
#include "hxfeature/cmerr.h"
#include "hxmath/bcurve.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/curve_pick.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "surfaces_from_curves/secsrf_bridge.h"
#include "surfaces_from_curves/secsrf_cycle.h"

namespace brevel::secsrf {
namespace {

constexpr double kEndGap = 0.005;      // how near an end a pivot snaps to it
constexpr double kOpenGap = 1e-7;      // ends further apart than this: an open curve
constexpr int kPointConstructor = 4;
constexpr int kAccept = 5;
constexpr int kReverse = 6;

void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }

// The shape string as one evaluator curve (the caller frees it), or null.
QF_CURVE_struct_s* shape_curve(const CMP_profile_s* shape, double tolerance) {
    CM_profile* profile = CMP_set_cm_from_cmp(shape, 0, 0, nullptr, tolerance, 1);
    if (profile == nullptr) return nullptr;
    ScopeExit delete_profile([profile] { CMP_delete_profile(1, nullptr, profile); });
    int n = 0;
    QF_CURVE_struct_s** curves = nullptr;
    if (SKIN_assign_skin_profile(profile, &n, &curves) != 0 || curves == nullptr) return nullptr;
    ScopeExit free_curves([&] {
        for (int i = 0; i < n; ++i) evcrvf(curves[i]);
        SM_free(curves);
    });
    QF_CURVE_struct_s* joined = nullptr;
    if (convert_profile_2_cv(n, curves, tolerance, &joined) != 0) {
        if (joined) evcrvf(joined);
        return nullptr;
    }
    return joined;
}

struct Pivot {
    QF_CURVE_struct_s* curve;
    double range[2];
    bool open;
    bool snapped = false;  // an end has been snapped to before
};

void point_at(const Pivot& p, double t, double point[3]) {
    double out[6] = {};
    evcrve(p.curve, t, 0, out);
    std::copy(out, out + 3, point);
}

// A screen pick: where the line through the position along the view meets
// the curve. False when it does not.
bool pick_on_curve(const Pivot& p, const double position[3], double& t, double point[3]) {
    double view[9] = {0, 0, 0, 0, 0, 0, 0, 0, 1};
    DSS_VIEW_ask_3x3(DSS_VIEW_ask_work_view(), view);
    const double end[3] = {position[0] + view[6], position[1] + view[7], position[2] + view[8]};
    tag_t line = NULL_TAG;
    if (ES_create_line_in_part_condemn(CONTEXT_ask_work_part(), position, end, &line) != 0) return false;
    const bool met = curve_entity_intersection(p.curve, line, &t, point) == 0;
    UPDATE_log_entity_to_delete(line);
    return met;
}

// A constructed point projected onto the curve. False when it cannot be.
bool project_on_curve(const Pivot& p, const double position[3], double& t, double point[3]) {
    BCURVE_DATA* bcurve = em0960(p.curve, 1);
    if (bcurve == nullptr) return false;
    ScopeExit free_bcurve([bcurve] { BCURVE_free(bcurve); });
    double unit = -1, foot[3] = {};
    const int status = em015a(bcurve, position, &unit, foot);
    if (status != 1 && status != 2) return false;
    t = p.range[0] + unit * (p.range[1] - p.range[0]);
    std::copy(foot, foot + 3, point);
    return true;
}

// Keeps t off the curve's ends: near an end it becomes that end, or on a
// closed curve the other one once an end has been taken.
double off_the_ends(Pivot& p, double t) {
    const double s = p.range[0], e = p.range[1];
    if (t < s || std::fabs(t - s) < kEndGap) {
        t = p.open || !p.snapped ? s : e;
        p.snapped = true;
    }
    if (t > e || std::fabs(e - t) < kEndGap) {
        t = p.open || p.snapped ? e : s;
        p.snapped = true;
    }
    return t;
}

void scaled(const double in[3], double factor, double out[3]) {
    for (int k = 0; k < 3; ++k) out[k] = in[k] * factor;
}

// Step 7: the direction prompt. 5 accepted (sense written), else the
// answer below 3 that ended it.
int ask_direction(const Pivot& p, double t, const double point[3], int& sense) {
    double out[6] = {};
    evcrve(p.curve, t, 1, out);
    double arrow[3];
    int along = t > 0.5 ? -1 : 1;
    scaled(out + 3, along, arrow);
    b601(point, arrow);
    const C_MSG_s prompt = C_MSG_title("Specify curve direction for spline perpendicular to planes");
    const C_MSG_s entries = C_MSG_entries("Accept Pivot Direction*Reverse Pivot Direction*");
    for (;;) {
        int choice = 1, flags = 0, response = 0;
        gt101(&prompt, &entries, &choice, &flags, &response);
        if (response < 3) {
            b609(point, arrow);
            return response;
        }
        if (response == kReverse) {
            b609(point, arrow);
            along = -along;
            scaled(out + 3, along, arrow);
            b601(point, arrow);
            continue;
        }
        sense = along == 1 ? 1 : 0;
        return kAccept;
    }
}

}  // namespace

void ask_sweeper_pivot(const CMP_profile_s* shape, double tolerance, double* t_out, double point_out[3], int* sense,
                       int* response) {
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, "temp mark");
    // What the pivot showed and made (the temporary line) goes with the mark.
    ScopeExit roll_back([&mark] { CMERR_undo_and_delete_mark(&mark); });
    Remembered& r = remembered();
    if (r.reset_point_options) {
        LOC_defaultOptions(&r.point_options);
        r.point_options.values[0] = 1;
        r.point_options.values[1] = 1;
        r.point_options.values[2] = 10;
    }
    QF_CURVE_struct_s* curve = shape_curve(shape, tolerance);
    if (curve == nullptr) {
        tell("Unable to create shape curve");
        *response = response_back;
        return;
    }
    ScopeExit free_curve([curve] { evcrvf(curve); });
    Pivot p{curve, {0, 1}, true};
    evcrvp(curve, p.range);
    double start[3], end[3];
    point_at(p, p.range[0], start);
    point_at(p, p.range[1], end);
    p.open = std::fabs(start[0] - end[0]) > kOpenGap || std::fabs(start[1] - end[1]) > kOpenGap ||
             std::fabs(start[2] - end[2]) > kOpenGap;

    const C_MSG_s screen = C_MSG_title("Enter pivot point on shape String**Point Constructor");
    for (;;) {
        double position[3] = {};
        int answer = 0;
        gt133(&screen, position, &answer);
        const bool constructed = answer == kPointConstructor;
        if (constructed) LOC_location("Enter pivot point on shape string", position, &answer);
        if (answer < 3) {
            *response = answer;
            return;
        }
        double t = 0, point[3] = {};
        if (!constructed) {
            if (!pick_on_curve(p, position, t, point)) continue;
        } else if (!project_on_curve(p, position, t, point)) {
            // A point that does not project is asked for again.
            tell("Failed to project point onto spine");
            continue;
        }
        t = off_the_ends(p, t);
        point_at(p, t, point);
        const int code = -1, kind = 3, work = 0;
        gt502(&code, &kind, point, &work);
        *t_out = t;
        std::copy(point, point + 3, point_out);
        const int direction = ask_direction(p, t, point, *sense);
        if (direction < 3) {
            *response = direction;
            return;
        }
        *response = response_ok;
        return;
    }
}

void ask_sweeper_pivot_step(Cycle& cycle, int slot) {
    double point[3] = {};
    double t = cycle.reals[0];
    int sense = cycle.ints[1];
    ask_sweeper_pivot(&cycle.strings[slot], distance_tolerance() / 10, &t, point, &sense, &cycle.response);
    if (cycle.response != response_ok) return;
    cycle.reals[0] = t;
    cycle.ints[1] = sense;
}

}  // namespace brevel::secsrf
