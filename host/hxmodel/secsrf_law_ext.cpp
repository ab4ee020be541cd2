// The stand-in's law extension services: the feature made from the
// extension's inputs, the preview sheet from runtime laws and the profile
// conversions the dialog asks.
#include "hxmodel/secsrf_law_ext.h"

#include <array>
#include <cmath>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxentity/topology.h"
#include "hxeval/bsurf.h"
#include "hxeval/evcrv.h"
#include "hxfeature/frec.h"
#include "hxfeature/secsrf_parms.h"
#include "hxmodel/skin_parms.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace {

using P = Norvik::SECSRF_feature_parms;
using Point = std::array<double, 3>;

// Stores the law under the given attribute and points the law back at its feature, so the two
// links are set together. A pointer that is_law rejects leaves the attribute unset, which is how a
// law left out by the caller is skipped.
void keep_law(P* parms, const Norvik::OM::AttributeId& att, Norvik::MODL_law* law, Norvik::FEATURE_RECORD* frec) {
    if (!hx::law::is_law(law)) return;
    // The host's own hand-over of a law it was given, no call of the
    // library's: failing it left the law neither freed nor the feature's.
    const hx::FaultsSuspended handing_over;
    OM_set_pointer(parms, att, law);
    OM_set_pointer(law, Norvik::MODL_law::featureAttId, frec);
}

// The points of an evaluator's B-curve (its poles, weights divided out).
std::vector<Point> points_of(void* evaluator) {
    // Returns an empty list when the evaluator has no B-curve; polyline later turns too few points
    // into a null curve, so the caller needs no separate test.
    std::vector<Point> points;
    const BCURVE_DATA* c = evcrv_ask_bcurve(evaluator);
    if (c == nullptr) return points;
    for (int i = 0; i < c->n_poles; ++i) {
        const double* p = BCURVE_pole(c, i);
        // Poles are stored as weighted x, y, z and the weight, so the pole (2, 4, 0, 2) is the
        // point (1, 2, 0). A zero weight is read as 1 to keep the division defined.
        const double w = p[3] != 0.0 ? p[3] : 1.0;
        points.push_back({p[0] / w, p[1] / w, p[2] / w});
    }
    return points;
}

double distance(const Point& a, const Point& b) {
    return std::sqrt((a[0] - b[0]) * (a[0] - b[0]) + (a[1] - b[1]) * (a[1] - b[1]) + (a[2] - b[2]) * (a[2] - b[2]));
}

// The linear B-curve through the points over [0, 1] by chord length.
BCURVE_DATA* polyline(const std::vector<Point>& points) {
    // Returns null for fewer than two points or for points that all coincide. Otherwise the caller
    // owns the curve and frees it with BCURVE_free.
    const int n = static_cast<int>(points.size());
    if (n < 2) return nullptr;
    std::vector<double> lengths(n, 0.0);
    // Running chord length: each entry is the distance travelled from the first point, and the
    // last entry is the total that scales the knots.
    for (int i = 1; i < n; ++i) lengths[i] = lengths[i - 1] + distance(points[i - 1], points[i]);
    // A zero total would make the knot division below undefined.
    if (lengths.back() <= 0.0) return nullptr;
    // Order 2 needs two knots more than poles, so the first and last parameters are doubled. Three
    // points with gaps 3 and 1 give lengths 0, 3, 4 and knots 0, 0, 0.75, 1, 1.
    std::vector<double> knots{0.0};
    for (double l : lengths) knots.push_back(l / lengths.back());
    knots.push_back(1.0);
    std::vector<double> poles;
    for (const Point& p : points) poles.insert(poles.end(), {p[0], p[1], p[2], 1.0});
    BCURVE_DATA* curve = nullptr;
    BCURVE_create(n, 2, knots.data(), poles.data(), false, &curve);
    return curve;
}

}  // namespace

// Checks the inputs, makes the sheet and its feature, then fills the parameters one attribute at a
// time. Nothing in the part is touched until the code is known to be 0.
void SECSRF_create_frec(int method, const char* tolerance_text, Norvik::MODL_law* length2_law,
                        Norvik::MODL_law* length_law, Norvik::MODL_law* angle_law, CM_profile* base, tag_t direction,
                        tag_t face_collector, const tag_t* faces, int n_faces, CM_profile* spine, int n_ints,
                        const int* ints, int n_reals, const double* reals, const REBUILD_data_s* rebuild,
                        FEATURE_RECORD_p_t* frec, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), method, tolerance_text, length2_law, length_law, angle_law, base, direction,
                      face_collector, faces, n_faces, spine, n_ints, ints, n_reals, reals, rebuild, frec, error);
    // Cleared before the checks, so an early return leaves the caller with a null feature.
    if (frec) *frec = nullptr;
    // A programmed code of 0 does not skip the work: the arguments are still checked and the
    // feature is still built.
    int code = call.programmed() ? call.result<int>() : 0;
    if (code == 0 && (error == nullptr || frec == nullptr || base == nullptr || ints == nullptr || n_ints < 5))
        code = 1;
    if (error) *error = code;
    // Past this point error and frec are known to be non-null, which is why the lines below write
    // through them without a test.
    if (code != 0) return;
    const tag_t part = CONTEXT_ask_work_part();
    const tag_t sheet = hx::topology::create_grid(part, 1, 1);
    const tag_t feature = hx::feature::create_feature(part, {Norvik::SECSRF_feature_parmsClassId, "Law Extension", {sheet}});
    P* parms = hx::secsrf::parms_of(feature);
    if (parms == nullptr) {
        *error = 1;
        return;
    }
    Norvik::FEATURE_RECORD* record = hx::feature::record(feature);
    OM_set_int(parms, P::creation_methodAttId, method);
    tag_t exp = NULL_TAG;
    // The tolerance expression is stored only when there is text and the expression could be made;
    // otherwise the attribute stays as the new feature has it.
    if (tolerance_text && *tolerance_text && EXP_create_system_exp(part, tolerance_text, &exp) == 0)
        OM_set_pointer(parms, P::tol_expAttId, EXP_ask_object_of_exp(exp));
    // The parameters have no slot named for a second length: it is kept in the rho law slot and
    // the first length in the radius law slot. Code that reads a law extension back must use the
    // same mapping.
    keep_law(parms, P::rho_law_parmAttId, length2_law, record);
    keep_law(parms, P::radius_law_parmAttId, length_law, record);
    keep_law(parms, P::angle_law_parmAttId, angle_law, record);
    void* curves[1] = {base};
    OM_set_pointers(parms, P::control_curvesAttId, 1, curves);
    // The profile is stored as a control curve and also linked to the feature record; the spine
    // below gets the same pair of steps.
    CMP_fix_up_links(CMP_LINK, record, base);
    if (spine) {
        OM_set_pointer(parms, P::spine_curveAttId, spine);
        CMP_fix_up_links(CMP_LINK, record, spine);
    }
    OM_set_tag(parms, P::smart_dirAttId, direction);
    if (face_collector != NULL_TAG) OM_set_tags(parms, P::tangent_collectors_1AttId, 1, &face_collector);
    std::vector<tag_t> frefs;
    // Faces are kept as face references, not as the tags passed in. A null array is treated as no
    // faces, whatever the count says.
    for (int f = 0; faces && f < n_faces; ++f) frefs.push_back(FREF_ask_fref_of_face(faces[f]));
    if (!frefs.empty()) OM_set_tags(parms, P::tangent_faces_1AttId, static_cast<int>(frefs.size()), frefs.data());
    // The check at the top ensures that ints is non-null and holds at least five values here. The
    // reals have no such check, so they are tested before being stored.
    OM_set_ints(parms, P::i_valuesAttId, n_ints, ints);
    if (reals && n_reals > 0) OM_set_reals(parms, P::r_valuesAttId, n_reals, reals);
    if (rebuild) {
        // The rebuild options are converted to refit data first, and that object is what the
        // parameters hold, not the caller's structure.
        Norvik::MODL_refit_data_s* refit = nullptr;
        if (MODL_refit_set_parm(rebuild, 0, &refit) == 0) OM_set_pointer(parms, P::do_refitAttId, refit);
    }
    // The version is assigned directly to the field instead of through an OM_set call, so the
    // object is logged first to record the change.
    Norvik::OM::OM__log(parms);
    parms->version = 75;
    *frec = record;
}

// Takes the two end points from the base curve and the width from the length law, then builds one
// four-pole patch. The angle law, second length law, direction and faces are recorded with the
// call but do not affect the shape.
int SECSRF_mk_law_ext_bs(int n_faces, tag_t sewn_body, tag_t direction, const SURF* face_surface,
                         QF_CURVE_struct_s* base_curve, QF_CURVE_struct_s* second_curve,
                         const int int_options[SECSRF_LAW_EXT_INT_OPTIONS],
                         const double real_options[SECSRF_LAW_EXT_REAL_OPTIONS], int length_law, int angle_law,
                         int length2_law, int version, const double tolerances[2], const double reserved[10],
                         BSURF_DATA** surface) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_faces, sewn_body, direction, face_surface, base_curve, second_curve, int_options,
                      real_options, length_law, angle_law, length2_law, version, tolerances, reserved, surface);
    if (surface) *surface = nullptr;
    // A programmed result returns before the arguments are looked at, with the surface already
    // cleared.
    if (call.programmed()) return call.result<int>();
    if (surface == nullptr || base_curve == nullptr || real_options == nullptr || length_law == 0) return 1;
    double length = 0;
    // The length law is evaluated at parameter 0 alone, so a law that varies gives a strip of
    // constant width. An error from the law is passed on unchanged.
    if (int rc = MODL_law_ev_e(length_law, 0, 0.0, &length); rc != 0) return rc;
    double range[2] = {0, 1};
    if (evcrvp(static_cast<void*>(base_curve), range) != 0) return 1;
    double ends[2][9] = {};
    // Real options 7 and 8 are fractions of the curve's own parameter range. With a range of 2 to
    // 6, fractions 0.25 and 0.75 evaluate the curve at 3 and 5.
    const double at[2] = {range[0] + real_options[7] * (range[1] - range[0]),
                          range[0] + real_options[8] * (range[1] - range[0])};
    for (int e = 0; e < 2; ++e)
        if (evcrve(static_cast<void*>(base_curve), at[e], 0, ends[e]) != 0) return 1;
    // A flat strip of width `length` across the curve's chord, in the XY plane.
    const double poles[16] = {ends[0][0], ends[0][1], ends[0][2], 1.0, ends[1][0], ends[1][1], ends[1][2], 1.0,
                              ends[0][0], ends[0][1] + length, ends[0][2], 1.0,
                              ends[1][0], ends[1][1] + length, ends[1][2], 1.0};
    // The second pair of poles is the first pair moved along Y by the length. Ends (0, 0, 0) and
    // (10, 0, 0) with length 5 add the poles (0, 5, 0) and (10, 5, 0).
    return BSURF_create(2, 2, 2, 2, nullptr, nullptr, poles, false, false, surface);
}

// A profile of one curve hands back that curve's own evaluator. With several curves, their poles
// are gathered in order and joined into one linear curve, so the result follows the control
// polygons of curved pieces.
int CMP_cnvt_profile_2_ev_crv(const CM_profile* profile, FEATURE_RECORD_p_t frec, const double tolerances[2],
                              const int options[5], QF_CURVE_struct_s** curve) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, frec, tolerances, options, curve);
    if (curve) *curve = nullptr;
    if (call.programmed()) return call.result<int>();
    if (curve == nullptr || profile == nullptr || profile->n_curves < 1) return CMP_ERR_BAD_STRINGS;
    std::vector<Point> joined;
    for (int c = 0; c < profile->n_curves; ++c) {
        int form = 0;
        void* evaluator = nullptr;
        if (evcrvu(profile->curves[c], &form, &evaluator) != 0 || evaluator == nullptr) return CMP_ERR_BAD_STRINGS;
        // The evaluator passes to the caller here, so it must not be freed on this path.
        if (profile->n_curves == 1) {
            *curve = static_cast<QF_CURVE_struct_s*>(evaluator);
            return 0;
        }
        std::vector<Point> points = points_of(evaluator);
        // The points have been copied out, so this evaluator can be released before the next curve
        // is opened.
        evcrvf(evaluator);
        // Drops a point within 1e-9 of the last one kept, so a shared end appears once: (0,0,0) to
        // (1,0,0) followed by (1,0,0) to (1,1,0) gives three points, not four.
        for (const Point& p : points)
            if (joined.empty() || distance(joined.back(), p) > 1e-9) joined.push_back(p);
    }
    BCURVE_DATA* line = polyline(joined);
    if (line == nullptr) return CMP_ERR_BAD_STRINGS;
    void* evaluator = hx::geom::open_evaluator(line);
    // The joined curve is temporary and is freed whether or not the evaluator could be opened.
    BCURVE_free(line);
    if (evaluator == nullptr) return CMP_ERR_BAD_STRINGS;
    *curve = static_cast<QF_CURVE_struct_s*>(evaluator);
    return 0;
}

int CMP_build_cm_profile_from_section_builde(tag_t section, int forward, int option1, const double tolerances[2],
                                             int option2, int option3, CM_profile** profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), section, forward, option1, tolerances, option2, option3, profile);
    // A programmed result clears the output and never reaches the real builder; otherwise the call
    // is forwarded with its arguments unchanged.
    if (call.programmed()) {
        if (profile) *profile = nullptr;
        return call.result<int>();
    }
    return CMP_build_cm_profile_from_section_builder(section, forward, option1, tolerances, option2, option3, profile);
}

int CMP_cm_profile_has_same_direction_as_sec(const CM_profile* profile, logical* same) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, same);
    // A programmed result returns at once and leaves *same as the caller had it.
    if (call.programmed()) return call.result<int>();
    if (same) *same = true;
    // A null profile is reported as a bad selection, although *same has already been set to true.
    return profile == nullptr ? CMP_ERR_BAD_SELECTION : 0;
}

// The call is recorded and a result returned; the profile itself is not changed here.
int CMP_update_frec_profile(CM_profile* profile, FEATURE_RECORD_p_t frec, tag_t added, tag_t removed) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), profile, frec, added, removed);
}
