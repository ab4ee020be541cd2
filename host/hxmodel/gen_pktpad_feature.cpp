// General pocket and pad: the feature services (construct, check, update,
// the feature's collectors and section builders) over the stand-in's store
// of each feature, and the outline geometry the dialog asks of the host
// (chains, order, nearest point, plane normal, curve copy, plane info).
// Curves carry their geometry as polylines (hx::skin::set_curve_points),
// parameterised over 0..1 by arc length as their evaluators are.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/om_reference.h"
#include "hxentity/entity.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/frec.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodel/varoff.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

// The entity type GEN_PKTPAD_qj_plane_info accepts; plane_info compares it with the type of the
// entity found.
constexpr int kEntityPlane = 46;
using P = std::array<double, 3>;

P sub(const P& a, const P& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
double dot(const P& a, const P& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dist(const P& a, const P& b) { return std::sqrt(dot(sub(a, b), sub(a, b))); }
// The length of the result is twice the area of the triangle the two vectors span, which
// GEN_PKTPAD_outline_normal_chk uses to pick its widest pair of spans.
P cross(const P& a, const P& b) { return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]}; }

// Answers null for fewer than two points, since one point gives neither a segment nor two ends;
// callers need test for null alone. The pointer refers to the curve's own points, so copy them
// before setting points anywhere.
const std::vector<P>* points_of(tag_t curve) {
    const std::vector<P>* points = hx::skin::curve_points(curve);
    return points != nullptr && points->size() >= 2 ? points : nullptr;
}

// Copies the record into vectors and values of its own, so the result does not depend on the
// record's heap arrays, which GEN_PKTPAD_free_data may free afterwards. The radius laws survive
// just as flags telling whether one was set.
hx::gen_pktpad::Stored stored_of(const GEN_PKTPAD_data_s& d) {
    hx::gen_pktpad::Stored s;
    // A null array or a count of zero or less becomes an empty vector, so a count left over beside
    // a null array is harmless.
    auto tags = [](const tag_t* a, int n) { return a && n > 0 ? std::vector<tag_t>(a, a + n) : std::vector<tag_t>{}; };
    auto reals = [](const double* a, int n) { return a && n > 0 ? std::vector<double>(a, a + n) : std::vector<double>{}; };
    s.placement_kind = d.placement_kind;
    s.floor_kind = d.floor_kind;
    s.placement_outline = tags(d.placement_outline, d.n_placement_outline);
    s.floor_outline = tags(d.floor_outline, d.n_floor_outline);
    s.placement_faces = tags(d.placement_faces, d.n_placement_faces);
    s.floor_faces = tags(d.floor_faces, d.n_floor_faces);
    s.placement_plane = d.placement_plane;
    s.floor_plane = d.floor_plane;
    s.placement_projection = d.placement_projection;
    s.floor_projection = d.floor_projection;
    std::copy(d.placement_projection_vector, d.placement_projection_vector + 3, s.placement_projection_vector);
    std::copy(d.floor_projection_vector, d.floor_projection_vector + 3, s.floor_projection_vector);
    s.placement_projection_axis = d.placement_projection_axis;
    s.floor_projection_axis = d.floor_projection_axis;
    s.taper_type = d.taper_type;
    s.taper_direction = d.taper_direction;
    s.taper_axis = d.taper_axis;
    std::copy(d.taper_vector, d.taper_vector + 3, s.taper_vector);
    s.floor_mode = d.floor_mode;
    s.translation_axis = d.translation_axis;
    std::copy(d.translation_vector, d.translation_vector + 3, s.translation_vector);
    s.alignment_method = d.alignment_method;
    // One count, n_alignment_pairs, governs all four alignment arrays. Each array that is not null
    // must hold at least that many entries, and entry i of each belongs to pair i.
    s.alignment_placement_curves = tags(d.alignment_placement_curves, d.n_alignment_pairs);
    s.alignment_floor_curves = tags(d.alignment_floor_curves, d.n_alignment_pairs);
    s.alignment_placement_parameters = reals(d.alignment_placement_parameters, d.n_alignment_pairs);
    s.alignment_floor_parameters = reals(d.alignment_floor_parameters, d.n_alignment_pairs);
    s.region_side = d.region_side;
    s.placement_section = d.placement_section;
    s.floor_section = d.floor_section;
    s.placement_face_collector = d.placement_face_collector;
    s.floor_face_collector = d.floor_face_collector;
    s.placement_radius_law = d.placement_radius_law != nullptr;
    s.floor_radius_law = d.floor_radius_law != nullptr;
    // The text is read up to its terminating zero, which the record's character array must
    // therefore contain.
    s.taper_angle = d.taper_angle;
    return s;
}

// The checks run in a fixed order, kind, placement, outline, and the first failure decides the
// code. GEN_PKTPAD_construct and GEN_PKTPAD__check_data share them, so both judge a record alike.
int check_record(const GEN_PKTPAD_data_s* d) {
    if (d == nullptr || (d->kind != GEN_PKTPAD_POCKET && d->kind != GEN_PKTPAD_PAD)) return GEN_PKTPAD_ERR_BAD_KIND;
    // Faces or a collector count whatever placement_kind says, but a plane counts just for kinds 1
    // and 2. With placement_kind 0, no faces, no collector and a plane set, the answer is
    // GEN_PKTPAD_ERR_NO_PLACEMENT.
    const bool placement = d->n_placement_faces > 0 || d->placement_face_collector != NULL_TAG ||
                           ((d->placement_kind == 1 || d->placement_kind == 2) && d->placement_plane != NULL_TAG);
    if (!placement) return GEN_PKTPAD_ERR_NO_PLACEMENT;
    // One outline is enough, on either side. The section tags are not looked at: a record with a
    // placement_section but both outline counts 0 is refused.
    if (d->n_placement_outline <= 0 && d->n_floor_outline <= 0) return GEN_PKTPAD_ERR_NO_OUTLINE;
    return 0;
}

// The body the new feature lives on: the target, else that of the first placement face.
tag_t body_for(const GEN_PKTPAD_data_s& d) {
    // A target set in the record wins even when the faces lie on another body. Otherwise the first
    // face alone decides, and the remaining faces are not compared with it.
    if (d.target_body != NULL_TAG) return d.target_body;
    if (d.n_placement_faces > 0) {
        const tag_t target = FREF_ask_top_targets_of_fref_1(d.placement_faces[0]);
        if (target != NULL_TAG) return qxlook(target);
    }
    return NULL_TAG;
}

// Resolves the record to its live one before asking for its parameters, and tests against the
// class common to pockets and pads. Callers rely on true meaning that hx::feature::live(feature)
// is not null, and dereference it without a further test.
bool general(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(feature);
    if (live == nullptr) return false;
    const Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(live->Tag());
    return OM_check_ptr_class(parms, Norvik::GEN_PKTPAD_PARMSClassId);
}

// The nearest point of a polyline: its distance, arc-length fraction and position.
void nearest(const std::vector<P>& pts, const P& q, double* d, double* u, P* at) {
    // The whole length is summed first because the parameter is a fraction of it. For points
    // (0,0,0), (10,0,0), (10,10,0) and q (12,5,0), the first segment gives (10,0,0) at distance
    // about 5.39. The second gives (10,5,0) at distance 2, so *u is (10 + 5) / 20 = 0.75.
    double total = 0;
    for (std::size_t i = 1; i < pts.size(); ++i) total += dist(pts[i - 1], pts[i]);
    double run = 0;
    *d = 1e300;
    for (std::size_t i = 1; i < pts.size(); ++i) {
        const P seg = sub(pts[i], pts[i - 1]);
        const double l2 = dot(seg, seg);
        // Projects q on the segment's line and clamps to the segment, so a point beyond an end
        // maps to that end. A segment of zero length uses its start point, which avoids dividing
        // by zero.
        const double f = l2 > 0 ? std::clamp(dot(sub(q, pts[i - 1]), seg) / l2, 0.0, 1.0) : 0.0;
        const P p{pts[i - 1][0] + f * seg[0], pts[i - 1][1] + f * seg[1], pts[i - 1][2] + f * seg[2]};
        const double e = dist(p, q);
        // The strict comparison keeps the earlier segment on a tie, for instance at a corner two
        // segments share. If the whole polyline has no length the parameter is 0.
        if (e < *d) {
            *d = e;
            *at = p;
            *u = total > 0 ? (run + f * std::sqrt(l2)) / total : 0.0;
        }
        // run is the length before the current segment, so it may grow only after the segment has
        // been judged.
        run += std::sqrt(l2);
    }
}

}  // namespace

int GEN_PKTPAD_construct(GEN_PKTPAD_data_s* data, tag_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature);
    // Cleared ahead of the first return, so an early exit does not leave the caller's old tag in
    // place.
    if (feature) *feature = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    // Checked before anything is created, so a refused record leaves no feature behind.
    if (const int code = check_record(data); code != 0) return code;
    const bool pocket = data->kind == GEN_PKTPAD_POCKET;
    const tag_t body = body_for(*data);
    // The parameter class chosen here is what general() later tests. Without a body the feature is
    // still created, with an empty body list.
    const tag_t made = hx::feature::create_feature(
        CONTEXT_ask_work_part(),
        {pocket ? Norvik::GEN_PKT_PARMSClassId : Norvik::GEN_PAD_PARMSClassId,
         pocket ? "General Pocket" : "General Pad", body != NULL_TAG ? std::vector<tag_t>{body} : std::vector<tag_t>{}});
    if (made == NULL_TAG) return GEN_PKTPAD_ERR_NOT_GENERAL;
    // The feature must exist first, as its stored values are filed under its tag. The outlines,
    // faces and vectors go in here, while the collectors and sections are also attached to its
    // parameters by the two keep calls below.
    hx::gen_pktpad::store(made, stored_of(*data));
    // The feature keeps its sections and collectors, as references and in
    // its parameters (a section's curves as its outline profile).
    for (tag_t kept : {data->placement_section, data->floor_section, data->placement_face_collector,
                       data->floor_face_collector})
        if (kept != NULL_TAG) hx::references::add(made, kept);
    // Either tag may be NULL_TAG, which keep takes as nothing to set, so a record without
    // collectors or sections needs no special case.
    hx::gen_pktpad::keep(made, hx::gen_pktpad::Side::placement, data->placement_face_collector, data->placement_section);
    hx::gen_pktpad::keep(made, hx::gen_pktpad::Side::floor, data->floor_face_collector, data->floor_section);
    if (feature) *feature = made;
    // The event comes last, when the feature already holds its data, and carries the tag and the
    // kind as text.
    hx::journal().add_event("gen-pktpad.created", std::vector<std::string>{std::to_string(made), pocket ? "pocket" : "pad"});
    return 0;
}

int GEN_PKTPAD__check_data(GEN_PKTPAD_data_s* data, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, mode);
    if (call.programmed()) return call.result<int>();
    return check_record(data);
}

int GEN_PKTPAD__update_frec_parms(GEN_PKTPAD_data_s* data, int mode, Norvik::FEATURE_RECORD* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, mode, feature);
    if (call.programmed()) return call.result<int>();
    // This test also guarantees the live record the next statement dereferences.
    if (!general(feature) || data == nullptr) return GEN_PKTPAD_ERR_NOT_GENERAL;
    // Replaces the stored values as a whole, not field by field, so the record must be complete:
    // an outline left empty in it is empty in the feature afterwards. The collectors and profiles
    // among the parameters are not touched.
    hx::gen_pktpad::store(hx::feature::live(feature)->Tag(), stored_of(*data));
    return 0;
}

int GEN_PKTPAD__delete_refds(Norvik::FEATURE_RECORD* feature, logical all, GEN_PKTPAD_data_s* data) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, all, data);
}

int GEN_PKTPAD__get_face_collectors(Norvik::FEATURE_RECORD* feature, tag_t* top, tag_t* bottom) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, top, bottom);
    if (call.programmed()) return call.result<int>();
    if (!general(feature)) return GEN_PKTPAD_ERR_NOT_GENERAL;
    const Norvik::GEN_PKTPAD_PARMS* parms = hx::gen_pktpad::parms_of(hx::feature::live(feature)->Tag());
    // Read from the parameters, not from the stored record, so a collector relinked during an edit
    // shows here even if the stored values still name the former one. Either output may be null
    // when the caller wants one side only.
    if (top) *top = parms ? parms->top_surf_collector : NULL_TAG;
    if (bottom) *bottom = parms ? parms->btm_surf_collector : NULL_TAG;
    return 0;
}

int GEN_PKTPAD__get_sections_builders(Norvik::FEATURE_RECORD* feature, tag_t* top, tag_t* bottom) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, top, bottom);
    if (call.programmed()) return call.result<int>();
    if (!general(feature)) return GEN_PKTPAD_ERR_NOT_GENERAL;
    const Norvik::GEN_PKTPAD_PARMS* parms = hx::gen_pktpad::parms_of(hx::feature::live(feature)->Tag());
    // The builder an outline profile holds; one detached is none.
    auto builder_of = [](const CM_profile* profile) {
        // A profile can hold several collectors; the first is taken as its builder. During an edit
        // CMP_remove_collectors_from_cm_profile can leave the list empty, which reads as NULL_TAG.
        const std::vector<tag_t> held = hx::profile::collectors_of(profile);
        return held.empty() ? NULL_TAG : held.front();
    };
    if (top) *top = parms ? builder_of(parms->top_outline) : NULL_TAG;
    if (bottom) *bottom = parms ? builder_of(parms->btm_outline) : NULL_TAG;
    return 0;
}

int GEN_PKTPAD__sort_curves(int n, const tag_t* curves, double tolerance, int* n_chains, int* chain) {
    hx::HostCall call(HX_CALL_SITE(__func__), n, curves, tolerance, n_chains, chain);
    if (call.programmed()) return call.result<int>();
    if (n <= 0 || curves == nullptr || n_chains == nullptr || chain == nullptr) return GEN_PKTPAD_ERR_NO_CURVES;
    // All curves are tested before grouping starts, so on an error neither *n_chains nor chain has
    // been written.
    for (int i = 0; i < n; ++i)
        if (points_of(curves[i]) == nullptr) return GEN_PKTPAD_ERR_NO_CURVES;
    // Union of curves that share an end.
    std::vector<int> group(static_cast<std::size_t>(n));
    // Each curve starts as its own group. An entry that names itself marks a root, and that is
    // what ends the walk in root().
    for (int i = 0; i < n; ++i) group[static_cast<std::size_t>(i)] = i;
    auto root = [&](int i) {
        while (group[static_cast<std::size_t>(i)] != i) i = group[static_cast<std::size_t>(i)];
        return i;
    };
    // Every pair is tested, so curves need not be adjacent in the array to be joined, and the work
    // grows with the square of n. Merging links one root to the other, which joins whole groups;
    // two curves already in one group are left as they are.
    for (int i = 0; i < n; ++i)
        for (int j = i + 1; j < n; ++j)
            if (hx::skin::curves_meet(curves[i], curves[j], tolerance)) group[static_cast<std::size_t>(root(j))] = root(i);
    // Chains are numbered by first appearance, not by root index, since a root need not be the
    // lowest curve. If 0 meets 2 and 1 meets 2, the root ends up as 1, yet the chain is still
    // number 0. With just 0 and 2 meeting, chain becomes 0, 1, 0 and *n_chains 2.
    std::vector<int> roots;
    for (int i = 0; i < n; ++i) {
        const int r = root(i);
        auto it = std::find(roots.begin(), roots.end(), r);
        chain[i] = static_cast<int>(it - roots.begin());
        if (it == roots.end()) roots.push_back(r);
    }
    *n_chains = static_cast<int>(roots.size());
    return 0;
}

int GEN_PKTPAD_order_curves(double tolerance, int n, tag_t* curves, int closed_ok, int* reversed, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), tolerance, n, curves, closed_ok, reversed, result);
    // Failure is the starting value, so bad arguments, a curve without ends and a gap all end in
    // the same code, and only a complete chain sets 0.
    int code = GEN_PKTPAD_ERR_NO_CURVES;
    if (call.programmed()) {
        code = call.result<int>();
    } else if (n > 0 && curves != nullptr && reversed != nullptr) {
        // The first curve runs forward; the chain grows from its end, then
        // back from its start.
        std::vector<tag_t> left(curves + 1, curves + n), ordered{curves[0]};
        std::vector<int> flags{0};
        P start{}, end{};
        bool ok = hx::skin::curve_ends(curves[0], &start, &end);
        // ahead and behind are the two free ends of the chain built so far. Take curve 0 from
        // (0,0,0) to (10,0,0), curve 1 from (20,0,0) to (10,0,0) and curve 2 from (0,0,0) to
        // (0,5,0). Curve 1 is appended with flag 1, curve 2 is put in front with flag 1, and the
        // order is 2, 0, 1.
        P ahead = end, behind = start;
        while (ok && !left.empty()) {
            // Each pass must place one curve to set ok again. A pass that places none ends the
            // loop with ok false, which makes a gap or a separate curve fail instead of looping
            // forever.
            ok = false;
            for (auto it = left.begin(); it != left.end() && !ok; ++it) {
                P a{}, b{};
                if (!hx::skin::curve_ends(*it, &a, &b)) break;
                // The far end is tried first, so a curve that touches both free ends, closing the
                // loop, is appended and not put in front.
                if (dist(a, ahead) <= tolerance || dist(b, ahead) <= tolerance) {
                    const bool forward = dist(a, ahead) <= tolerance;
                    ordered.push_back(*it), flags.push_back(forward ? 0 : 1);
                    ahead = forward ? b : a;
                } else if (dist(b, behind) <= tolerance || dist(a, behind) <= tolerance) {
                    // At the front the sense is the other way round: a curve runs forward when its
                    // end, not its start, touches the chain. Its other end becomes the new free
                    // end.
                    const bool forward = dist(b, behind) <= tolerance;
                    ordered.insert(ordered.begin(), *it), flags.insert(flags.begin(), forward ? 0 : 1);
                    behind = forward ? a : b;
                } else {
                    continue;
                }
                // Erasing invalidates the iterator, so the scan stops here and the next pass
                // starts again from the first curve left.
                left.erase(it);
                ok = true;
                break;
            }
        }
        if (ok) {
            std::copy(ordered.begin(), ordered.end(), curves);
            std::copy(flags.begin(), flags.end(), reversed);
            code = 0;
        }
    }
    // Written on each path, programmed or not, so *result and the return value agree.
    if (result) *result = code;
    return code;
}

int GEN_PKTPAD_curve_close_to_pt(int n, const tag_t* curves, const double point[3], int* index, double* parameter,
                                 double closest[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), n, curves, point, index, parameter, closest);
    if (call.programmed()) return call.result<int>();
    if (n <= 0 || curves == nullptr || point == nullptr) return GEN_PKTPAD_ERR_NO_CURVES;
    const P q{point[0], point[1], point[2]};
    double best = 1e300;
    int found = -1;
    for (int i = 0; i < n; ++i) {
        const std::vector<P>* pts = points_of(curves[i]);
        // A curve without geometry is skipped, not refused; the call fails only when no curve has
        // any.
        if (pts == nullptr) continue;
        double d = 0, u = 0;
        P at{};
        nearest(*pts, q, &d, &u, &at);
        // On equal distance the earlier curve stays, so a point at a joint of two curves reports
        // the lower index. The outputs are written just on an improvement, and therefore stay
        // untouched when nothing is found.
        if (d >= best) continue;
        best = d, found = i;
        if (index) *index = i;
        if (parameter) *parameter = u;
        if (closest) std::copy(at.begin(), at.end(), closest);
    }
    return found < 0 ? GEN_PKTPAD_ERR_NO_CURVES : 0;
}

int GEN_PKTPAD_outline_normal_chk(int n, const tag_t* curves, double distance, double angle, int flag,
                                  double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), n, curves, distance, angle, flag, normal);
    if (call.programmed()) return call.result<int>();
    // The points of all curves are pooled, so curves that are each straight can still define a
    // plane together, as the four sides of a rectangle do.
    std::vector<P> all;
    for (int i = 0; curves != nullptr && i < n; ++i) {
        const std::vector<P>* pts = points_of(curves[i]);
        if (pts == nullptr) return GEN_PKTPAD_ERR_NO_CURVES;
        all.insert(all.end(), pts->begin(), pts->end());
    }
    if (all.size() < 3 || normal == nullptr) return GEN_PKTPAD_ERR_NO_CURVES;
    // The largest cross product of the spans from the first point.
    P best{0, 0, 0};
    // The largest product comes from the widest triangle at the first point, which is least
    // disturbed by short or nearly parallel spans. Its sign follows the order of the points:
    // (0,0,0), (10,0,0), (10,10,0), (0,10,0) gives (0,0,1), and the same square listed the other
    // way round gives (0,0,-1). The work grows with the square of the number of points.
    for (std::size_t i = 1; i < all.size(); ++i)
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            const P c = cross(sub(all[i], all[0]), sub(all[j], all[0]));
            if (dot(c, c) > dot(best, best)) best = c;
        }
    const double len = std::sqrt(dot(best, best));
    // Points in one line, or all in one place, leave no product to scale; returning here also
    // keeps the next line from dividing by zero.
    if (len <= 1e-12) return GEN_PKTPAD_ERR_NO_CURVES;
    const P unit{best[0] / len, best[1] / len, best[2] / len};
    // The widest triangle always has a plane, so each point must still be shown to lie within
    // distance of it. The caller's normal is written only after all have passed.
    for (const P& p : all)
        if (std::fabs(dot(sub(p, all[0]), unit)) > distance) return GEN_PKTPAD_ERR_NO_CURVES;
    std::copy(unit.begin(), unit.end(), normal);
    return 0;
}

int GEN_PKTPAD_curve_copy(tag_t curve, tag_t* copy) {
    hx::HostCall call(HX_CALL_SITE(__func__), curve, copy);
    if (copy) *copy = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    const std::vector<P>* pts = points_of(curve);
    const hx::entity::Entity* e = hx::entity::find(curve);
    if (pts == nullptr || e == nullptr || copy == nullptr) return GEN_PKTPAD_ERR_NO_CURVES;
    // The points are copied before the new curve is made, so the copy does not rest on a pointer
    // into storage that the two calls below write to.
    const std::vector<P> points = *pts;
    *copy = hx::entity::create_curve(CONTEXT_ask_work_part(), e->type);
    hx::skin::set_curve_points(*copy, points);
    return 0;
}

namespace {
// The type must match exactly, so each of the two callers accepts its own kind of plane and no
// other. On an error neither output is written.
int plane_info(tag_t object, int type, double origin[3], double normal[3]) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr || e->type != type || origin == nullptr || normal == nullptr) return GEN_PKTPAD_ERR_NO_PLACEMENT;
    origin[0] = e->point.x, origin[1] = e->point.y, origin[2] = e->point.z;
    normal[0] = e->normal.x, normal[1] = e->normal.y, normal[2] = e->normal.z;
    return 0;
}
}  // namespace

int GEN_PKTPAD_datum_plane_info(tag_t datum_plane, double origin[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), datum_plane, origin, normal);
    if (call.programmed()) return call.result<int>();
    return plane_info(datum_plane, ENTITY_TYPE_DATUM_PLANE, origin, normal);
}

int GEN_PKTPAD_qj_plane_info(tag_t plane, double origin[3], double normal[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), plane, origin, normal);
    if (call.programmed()) return call.result<int>();
    return plane_info(plane, kEntityPlane, origin, normal);
}
