// Studio spline, hole, block and overcrown builders, and the recorded
// feature calls of the builder layer.
#include "hxfeaturebuilders/feature_builders.h"

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxeval/bcev.h"
#include "hxeval/evcrv.h"
#include "hxgeom/smart_object.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxundo/undo_log.h"
#include "hxfeature/frec.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxcore/sm.h"
#include "hxmodel/boolean.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

using hx::builders::Kind;

// Shared by the public create functions, which pass their own __func__ so that the call is
// recorded under the name the command used. A programmed answer returns before the builder layer
// is asked, so no builder is made then.
int create(const char* function, Kind kind, tag_t part, tag_t feature, unsigned* builder) {
    hx::HostCall call(HX_CALL_SITE(function), part, feature, builder);
    if (call.programmed()) return call.result<int>();
    return hx::builders::create(kind, part, feature, builder);
}

// A setter: journaled, answers what was programmed, else whether the
// builder is a live one of the kind.
template <typename... Args>
int set(const char* function, Kind kind, unsigned builder, const Args&... args) {
    // Recorded before the builder is looked up, so a call on a dead builder, or on one of another
    // kind, reaches the journal too.
    hx::HostCall call(HX_CALL_SITE(function), builder, args...);
    if (call.programmed()) return call.result<int>();
    // The arguments go to the call record and nowhere else: 0 means only that the builder is live
    // and of this kind, not that the values were checked or kept.
    return hx::builders::find(builder, kind) ? 0 : JA_BUILDER_ERR_NO_BUILDER;
}

// The enumerators index kHoleTypes, so the two must keep the same order; kCounterbore is 1 and
// picks the "CBORE_HOLE" row.
enum HoleKind { kSimple, kCounterbore, kCountersink };
struct HoleType {
    const char* parms_class;
    const char* type;
};
constexpr HoleType kHoleTypes[] = {{"Norvik::SIMPLE_HOLE_PARMS", "SIMPLE HOLE"},
                                   {"Norvik::CBORE_HOLE_PARMS", "CBORE_HOLE"},
                                   {"Norvik::CSUNK_HOLE_PARMS", "CSUNK_HOLE"}};

// The hole a builder was last given, and the preview bodies it made.
struct HoleSetting {
    // Index into kHoleTypes; create_hole uses it without a range check, so only HoleKind values
    // may be stored here.
    int type = kSimple;
    // NULL_TAG is accepted: create_hole then makes the feature on no body.
    tag_t face = NULL_TAG;
};
struct Holes {
    // An entry exists once a set_*_hole call was accepted for the builder. create_hole and
    // create_hole_body refuse a builder that has none.
    std::map<unsigned, HoleSetting> set;
    // The bodies each builder made and has not deleted through the calls below; delete_hole_body
    // uses the list to tell its own bodies from others.
    std::map<unsigned, std::vector<tag_t>> previews;
    // The number of live previews when the balance check last took its starting point; only
    // previews above it are reported.
    std::size_t baseline = 0;
};
// A function-local static is built at its first call, so it is ready for whichever static
// initializer or registrar reaches it first.
Holes& holes() {
    static Holes h;
    return h;
}
std::size_t live_previews() {
    std::size_t n = 0;
    for (const auto& [builder, bodies] : holes().previews)
        for (tag_t body : bodies) n += hx::entity::find(body) != nullptr;
    return n;
}
// Replaces the whole state at once, so the baseline returns to 0 together with the settings and
// previews.
const hx::StateRegistrar reset_holes{"hole builders", [] { holes() = Holes{}; }};
const hx::BalanceRegistrar previews_balance{{
    "hole preview bodies",
    [] {
        std::vector<std::string> problems;
        // Compared before subtracting because both counts are unsigned: with 2 live and a baseline
        // of 3 the difference would wrap to a huge number. With 3 live and a baseline of 1 the
        // message reports 2.
        if (live_previews() > holes().baseline)
            problems.push_back(std::to_string(live_previews() - holes().baseline) +
                               " hole preview bod(ies) not deleted (JAUTL_HOLE_FEATURE_BUILDER_delete_hole_body)");
        return problems;
    },
    [] { holes().baseline = live_previews(); },
}};

// A hole on a face: the face must be planar (a datum plane is).
template <typename... Args>
int set_hole(const char* function, unsigned builder, int type, const double point[3], logical reversed, tag_t face,
             const Args&... texts) {
    // The hole type is not among the recorded arguments; the function name tells it. The dimension
    // texts are only recorded, and HoleSetting does not keep them.
    hx::HostCall call(HX_CALL_SITE(function), builder, point, reversed, face, texts...);
    if (call.programmed()) return call.result<int>();
    if (!hx::builders::find(builder, Kind::hole)) return JA_BUILDER_ERR_NO_BUILDER;
    const hx::entity::Entity* e = hx::entity::find(face);
    // Only a live solid face whose surface is not a plane is refused. A tag that finds no entity,
    // or an entity of another type such as a datum plane, passes.
    if (e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_FACE && e->surface_kind != JQ_SURF_PLANE)
        return HOLE_ERR_NOT_PLANAR;
    // Written after the checks, so a refused face leaves the builder's earlier hole in force. A
    // later accepted call replaces the setting whole, and the last one wins.
    holes().set[builder] = HoleSetting{type, face};
    return 0;
}

// The curve each studio-spline builder adopted: a general B-curve the
// builder made from an existing spline (set_non_parametric_spline).
std::map<unsigned, tag_t>& adopted_curves() {
    // Keyed by builder, and changed through set_adopted so that each adoption can be undone; an
    // entry may outlive its curve, which get_curve allows for.
    static std::map<unsigned, tag_t> curves;
    return curves;
}
const hx::StateRegistrar reset_adopted{"adopted splines", [] { adopted_curves().clear(); }};

// Records the builder's new curve and logs how to restore the one before it. If a builder adopts A
// and then B, undoing the second step puts A back and undoing the first removes the entry.
void set_adopted(unsigned builder, tag_t curve) {
    auto& all = adopted_curves();
    const auto it = all.find(builder);
    const tag_t before = it == all.end() ? NULL_TAG : it->second;
    all[builder] = curve;
    // The builder and the earlier tag are captured by value, because the closure runs long after
    // this call's locals are gone.
    hx::undo::log_change("adopted spline", [builder, before] {
        // NULL_TAG stands for "had no entry", so undo erases the key instead of leaving a null
        // curve under it.
        if (before == NULL_TAG)
            adopted_curves().erase(builder);
        else
            adopted_curves()[builder] = before;
    });
}

// The builder's answers for a curve it cannot adopt (the library's table of
// reasons reads them): no B-curve, a rational one.
constexpr int kAdoptNotBcurve = 1, kAdoptRational = 2;
// Any other method value takes the curve by its poles.
constexpr int kThroughPoints = 0;

// The positions the adopted curve is defined by: through points, the
// defining points the spline keeps (its order with them); else the poles.
std::vector<std::array<double, 3>> adopted_positions(tag_t curve, const BCURVE_DATA& shape, int* method, int* order) {
    std::vector<std::array<double, 3>> places;
    const hx::geom::FitDataValue* data = hx::geom::defining_data_of(curve);
    // Least-squares data is only approximated, so the curve need not pass through those points;
    // such a spline, or one that keeps no data, falls through to its poles.
    if (*method == kThroughPoints && data != nullptr && data->scalars.least_squares == 0) {
        // The points lie flat as x, y, z. The bound i + 2 ignores an incomplete triple at the end:
        // 7 values give two points, from indices 0 and 3.
        for (std::size_t i = 0; i + 2 < data->points.size(); i += 3)
            places.push_back({data->points[i], data->points[i + 1], data->points[i + 2]});
        *order = data->scalars.order;
        return places;
    }
    *method = 1;
    *order = shape.order;
    for (int i = 0; i < shape.n_poles; ++i) {
        // Each pole takes four doubles, the weight last, so pole 2 starts at index 8.
        const double* p = shape.poles + 4 * i;
        // Divides the weight out to get a plain position. adopt has let through only weights of
        // exactly 1.0, so for its curves the coordinates stay as they are.
        places.push_back({p[0] / p[3], p[1] / p[3], p[2] / p[3]});
    }
    return places;
}

// Takes the spline as a general B-curve of the builder's part: a smart point
// at each of its positions, undoably; the builder answers it from now on.
int adopt(unsigned builder, tag_t curve, int method) {
    const BCURVE_DATA* shape = hx::geom::bound_curve(curve);
    if (shape == nullptr) return kAdoptNotBcurve;
    // The comparison is exact, so a curve whose weights are all 2.0 is refused as rational too,
    // although equal weights do not change its shape.
    for (int i = 0; i < shape->n_poles; ++i)
        if (shape->poles[4 * i + 3] != 1.0) return kAdoptRational;
    int order = shape->order;
    // May change both method and order, so the curve data below must be filled from these
    // variables and not from the caller's request or the shape.
    const auto places = adopted_positions(curve, *shape, &method, &order);
    // One NULL_TAG for each position; this single array serves all four optional constraint lists
    // below.
    std::vector<tag_t> points, none(places.size(), NULL_TAG);
    for (const auto& place : places) {
        hx::smart::Definition d;
        d.kind = hx::smart::Kind::point;
        d.point = place;
        int error = 0;
        const tag_t point = hx::smart::create(NULL_TAG, SO_update_within_modeling, d, &error);
        if (point == NULL_TAG) return JA_BUILDER_ERR_BAD_ARGUMENT;
        points.push_back(point);
    }
    // Each point constrains position only (G0); the direction type is filled in just to give every
    // point an entry.
    std::vector<int> types(places.size(), BCURVE_GENERAL_CTYPE_G0), directions(places.size(), BCURVE_GENERAL_G1_DIR_OTHER);
    // The structure only points into the local vectors, so they must not be resized or go out of
    // scope before the create call has read it.
    BCURVE_GENERAL_data_s data{};
    data.method = method;
    // Degree is order less one: a cubic spline of order 4 gives 3.
    data.degree = order - 1;
    data.n_points = static_cast<int>(points.size());
    data.points = points.data();
    data.constraint_types = types.data();
    data.g1_direction_types = directions.data();
    data.g1_directions = data.g1_magnitudes = data.g2_curvatures = data.g3_derivatives = none.data();
    // Reached only when every smart point was made, so a failed point leaves the earlier adoption
    // in place.
    set_adopted(builder, hx::bcurve_general::create(&data));
    return 0;
}

int get_curve(const char* function, unsigned builder, tag_t* curve) {
    // Cleared ahead of the call record so that a programmed output value is not wiped afterwards.
    if (curve) *curve = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(function), builder, curve);
    if (call.programmed()) return call.result<int>();
    if (!hx::builders::find(builder, Kind::studio_spline)) return JA_BUILDER_ERR_NO_BUILDER;
    const auto it = adopted_curves().find(builder);
    // The adopted curve may have been deleted since, so its tag is looked up again. A dead curve,
    // or none adopted, still answers 0 and leaves NULL_TAG in *curve.
    if (curve != nullptr && it != adopted_curves().end() && hx::entity::find(it->second) != nullptr)
        *curve = it->second;
    return 0;
}

}  // namespace

int JA_FEATURE_create_studio_spline_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, Kind::studio_spline, part, feature, builder);
}
int JA_STUDIO_SPLINE_BUILDER_set_associative(unsigned builder, logical associative) {
    return set(__func__, Kind::studio_spline, builder, associative);
}
int JA_STUDIO_SPLINE_BUILDER_set_input_curve_option(unsigned builder, int option) {
    return set(__func__, Kind::studio_spline, builder, option);
}
int JA_STUDIO_SPLINE_BUILDER_set_spline_method(unsigned builder, int method) {
    return set(__func__, Kind::studio_spline, builder, method);
}
int JA_STUDIO_SPLINE_BUILDER_set_degree(unsigned builder, int degree) {
    return set(__func__, Kind::studio_spline, builder, degree);
}
int JA_STUDIO_SPLINE_BUILDER_set_is_periodic(unsigned builder, logical periodic) {
    return set(__func__, Kind::studio_spline, builder, periodic);
}
int JA_STUDIO_SPLINE_BUILDER_set_match_knots(unsigned builder, int match) {
    return set(__func__, Kind::studio_spline, builder, match);
}
int JA_STUDIO_SPLINE_BUILDER_set_knots(unsigned builder, int count, const double* knots) {
    return set(__func__, Kind::studio_spline, builder, count, knots);
}
int JA_STUDIO_SPLINE_BUILDER_set_parameters(unsigned builder, int count, const double* parameters) {
    return set(__func__, Kind::studio_spline, builder, count, parameters);
}
// Unlike the setters above, this one does its work at once. Its nonzero answers mix builder errors
// with adopt's own reasons 1 and 2, so callers must tell them apart.
int JA_STUDIO_SPLINE_BUILDER_set_non_parametric_spline(unsigned builder, tag_t curve, int method) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, curve, method);
    if (call.programmed()) return call.result<int>();
    if (!hx::builders::find(builder, Kind::studio_spline)) return JA_BUILDER_ERR_NO_BUILDER;
    return adopt(builder, curve, method);
}
// Both spellings share one implementation; each passes its own name, so the record shows which was
// called.
int JA_STUDIO_SPLINE_BUILDER_get_curve(unsigned builder, tag_t* curve) { return get_curve(__func__, builder, curve); }
int JAX_STUDIO_SPLINE_BUILDER_get_curve(unsigned builder, tag_t* curve) { return get_curve(__func__, builder, curve); }

int JA_FEATURE_create_hole_feature_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, Kind::hole, part, feature, builder);
}

// Recorded only: create_hole takes the target body from the placement face, not from this call.
int JA_HOLE_FEATURE_BUILDER_set_target_body(unsigned builder, tag_t body) {
    return set(__func__, Kind::hole, builder, body);
}
int JA_HOLE_FEATURE_BUILDER_set_thru_face(unsigned builder, tag_t face) {
    return set(__func__, Kind::hole, builder, face);
}
int JAX_HOLE_FEATURE_BUILDER_set_thru_face(unsigned builder, tag_t face) {
    return set(__func__, Kind::hole, builder, face);
}
int JA_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle(unsigned builder, const char* depth, const char* tip_angle) {
    return set(__func__, Kind::hole, builder, depth, tip_angle);
}
int JAX_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle(unsigned builder, const char* depth, const char* tip_angle) {
    return set(__func__, Kind::hole, builder, depth, tip_angle);
}
int JA_HOLE_FEATURE_BUILDER_set_simple_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                            const char* diameter) {
    return set_hole(__func__, builder, kSimple, point, reversed, face, diameter);
}
int JAX_HOLE_FEATURE_BUILDER_set_simple_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                             const char* diameter) {
    return set_hole(__func__, builder, kSimple, point, reversed, face, diameter);
}
int JA_HOLE_FEATURE_BUILDER_set_counterbore_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                                 const char* diameter, const char* first, const char* second) {
    return set_hole(__func__, builder, kCounterbore, point, reversed, face, diameter, first, second);
}
int JAX_HOLE_FEATURE_BUILDER_set_counterbore_hole(unsigned builder, const double point[3], logical reversed,
                                                  tag_t face, const char* diameter, const char* first,
                                                  const char* second) {
    return set_hole(__func__, builder, kCounterbore, point, reversed, face, diameter, first, second);
}
int JA_HOLE_FEATURE_BUILDER_set_countersink_hole(unsigned builder, const double point[3], logical reversed, tag_t face,
                                                 const char* diameter, const char* first, const char* second) {
    return set_hole(__func__, builder, kCountersink, point, reversed, face, diameter, first, second);
}
int JAX_HOLE_FEATURE_BUILDER_set_countersink_hole(unsigned builder, const double point[3], logical reversed,
                                                  tag_t face, const char* diameter, const char* first,
                                                  const char* second) {
    return set_hole(__func__, builder, kCountersink, point, reversed, face, diameter, first, second);
}

int JA_HOLE_FEATURE_BUILDER_create_hole(unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder);
    if (call.programmed()) return call.result<int>();
    const hx::builders::Builder* b = hx::builders::find(builder, Kind::hole);
    if (b == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // Uses whatever the last accepted set_*_hole stored; a builder with no setting is refused
    // before any feature is made.
    auto it = holes().set.find(builder);
    if (it == holes().set.end()) return JA_BUILDER_ERR_BAD_ARGUMENT;
    const HoleType& type = kHoleTypes[it->second.type];
    // The hole goes into the body that owns the placement face. A null or dead face gives
    // NULL_TAG, and the feature is then made with an empty list of bodies.
    const tag_t body = it->second.face != NULL_TAG ? hx::entity::find(it->second.face)
                                                        ? hx::entity::find(it->second.face)->body
                                                        : NULL_TAG
                                                  : NULL_TAG;
    const tag_t feature = hx::feature::create_feature(
        b->part, {hx::feature::parms_class_of_name(type.parms_class), type.type,
                  body != NULL_TAG ? std::vector<tag_t>{body} : std::vector<tag_t>{}});
    if (feature == NULL_TAG) return JA_BUILDER_ERR_NO_FEATURE;
    hx::feature::set_flags(feature, {false, type.type, true});
    // Ties the feature to the builder, so that later builder calls work on this one; done only
    // after creation succeeded.
    hx::builders::set_feature(builder, feature);
    hx::journal().add_event("hole.created", {std::to_string(feature), type.type});
    return 0;
}

int JAUTL_HOLE_FEATURE_BUILDER_create_hole_body(unsigned builder, int count, const tag_t* expressions, tag_t* body,
                                                tag_t* kernel_body) {
    // Both outputs are cleared first, so each refusal below leaves null tags behind.
    if (body) *body = NULL_TAG;
    if (kernel_body) *kernel_body = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), builder, count, expressions, body, kernel_body);
    if (call.programmed()) return call.result<int>();
    const hx::builders::Builder* b = hx::builders::find(builder, Kind::hole);
    if (b == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // body is required because its tag is what the caller later deletes by; kernel_body may be
    // null. Counts other than 3 and 5, for example 4, are refused.
    if ((count != 3 && count != 5) || body == nullptr || holes().set.count(builder) == 0)
        return JA_BUILDER_ERR_BAD_ARGUMENT;
    *body = hx::entity::create_body(b->part, false, count);
    if (kernel_body) *kernel_body = ES_solid_ask_keldon_tag(*body);
    // Puts the body on the builder's list; without this, delete_hole_body would refuse it and the
    // balance check would not see it.
    holes().previews[builder].push_back(*body);
    hx::journal().add_event("hole.preview", std::to_string(*body));
    return 0;
}

int JAUTL_HOLE_FEATURE_BUILDER_delete_hole_body(unsigned builder, tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, body);
    if (call.programmed()) return call.result<int>();
    if (!hx::builders::find(builder, Kind::hole)) return JA_BUILDER_ERR_NO_BUILDER;
    // A null body counts as nothing to delete, but only after the builder itself was found to be a
    // live hole builder.
    if (body == NULL_TAG) return 0;
    // For a builder without previews the index operator adds an empty list, so the search fails
    // and the body is refused as not its own.
    auto& mine = holes().previews[builder];
    auto it = std::find(mine.begin(), mine.end(), body);
    if (it == mine.end()) return JA_BUILDER_ERR_BAD_ARGUMENT;
    // The tag leaves the list before the body goes, so a second delete of the same body is
    // refused.
    mine.erase(it);
    hx::entity::delete_body(body);
    return 0;
}

int JAUTL_HOLE_FEATURE_BUILDER_delete_hole_preview_body(unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder);
    if (call.programmed()) return call.result<int>();
    if (!hx::builders::find(builder, Kind::hole)) return JA_BUILDER_ERR_NO_BUILDER;
    for (tag_t body : holes().previews[builder]) hx::entity::delete_body(body);
    // Only the previews are dropped; the hole setting stays, so the builder can make a new preview
    // without being set again.
    holes().previews.erase(builder);
    return 0;
}

int JAUTL_HOLE_FEATURE_BUILDER_highlight_dimension(unsigned builder, int index, logical on) {
    return set(__func__, Kind::hole, builder, index, on);
}

// Takes no existing feature: the builder is always asked for with NULL_TAG in its place.
int JAUTL_FEATURE_create_boss_feature_builder(tag_t part, unsigned* builder) {
    return create(__func__, Kind::boss, part, NULL_TAG, builder);
}

int JA_FEATURE_create_block_feature_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, Kind::block, part, feature, builder);
}
int JA_BLOCK_FEATURE_BUILDER_set_origin_and_lengths(unsigned builder, const double origin[3], const char* x_length,
                                                    const char* y_length, const char* z_length) {
    return set(__func__, Kind::block, builder, origin, x_length, y_length, z_length);
}
int JA_BLOCK_FEATURE_BUILDER_set_two_points_and_height(unsigned builder, const double origin[3],
                                                       const double second[3], const char* height) {
    return set(__func__, Kind::block, builder, origin, second, height);
}
int JA_BLOCK_FEATURE_BUILDER_set_two_diagonal_points(unsigned builder, const double origin[3], const double second[3]) {
    return set(__func__, Kind::block, builder, origin, second);
}
int JA_BLOCK_FEATURE_BUILDER_set_boolean_operation_and_target(unsigned builder, int boolean, tag_t target) {
    return set(__func__, Kind::block, builder, boolean, target);
}

int JA_FEATURE_create_overcrown_feature_builder(tag_t part, tag_t feature, unsigned* builder) {
    return create(__func__, Kind::overcrown, part, feature, builder);
}

namespace {

// A null or dead tag finds no entity and answers false, so callers need no separate check.
bool is_body(tag_t object) {
    const auto* e = hx::entity::find(object);
    return e != nullptr && e->subtype == ENTITY_SUBTYPE_BODY;
}

// The names stand in the same order as the arguments the function hands to its call record; a
// changed signature must change both. The same holds for the two tables below.
const hx::ParameterNames unite_names{"JA_FEATURE_create_unite_feature",
                                     {"part", "target", "retain_target", "n_tools", "tools", "retain_tool", "copy_tool",
                                      "warned", "unparameterized", "made", "features"}};
const hx::ParameterNames subtract_names{"JA_FEATURE_create_subtract_feature",
                                        {"part", "target", "retain_target", "n_tools", "tools", "retain_tool",
                                         "copy_tool", "warned", "unparameterized", "made", "features"}};
const hx::ParameterNames intersect_names{"JA_FEATURE_create_intersect_feature",
                                         {"part", "target", "retain_target", "n_tools", "tools", "retain_tool",
                                          "copy_tool", "warned", "unparameterized", "made", "features"}};

// Any of these pointers may be null. Without a programmed answer, warned and unparameterized keep
// the false that cleared() gave them, and only made and features are filled.
struct BooleanOuts {
    logical* warned;
    logical* unparameterized;
    int* made;
    tag_t** features;
};

// Cleared before the call is journaled, so that a programmed answer's outs stand.
BooleanOuts cleared(logical* warned, logical* unparameterized, int* made, tag_t** features) {
    if (features) *features = nullptr;
    if (made) *made = 0;
    if (warned) *warned = false;
    if (unparameterized) *unparameterized = false;
    return {warned, unparameterized, made, features};
}

// One meta feature per usable tool, on the target and the tool.
int create_booleans(const hx::HostCall& call, int operation, const char* name, tag_t part, tag_t target,
                    int n_tools, const tag_t* tools, BooleanOuts outs) {
    if (call.programmed()) return call.result<int>();
    // Comes before the allocation, so a refused call has nothing to free and leaves the cleared
    // outputs as they are.
    if (!is_body(target) || n_tools < 1 || tools == nullptr) return FREC_ERR_NO_BODY;
    // The answer's block is had before any feature is made: without it
    // nothing is made and nothing handed out.
    tag_t* block = nullptr;
    if (outs.features) {
        // Sized for the most that can be made, one feature for each tool. With 5 tools of which
        // one is the target, 4 slots are used and *made tells the caller so.
        block = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(n_tools)));
        if (block == nullptr) return FREC_ERR_NO_MEMORY;
    }
    std::vector<tag_t> made;
    try {
        for (int i = 0; i < n_tools; ++i) {
            // An unusable tool is passed over without an error, so callers must read *made to
            // learn how many took effect. A tool listed twice is not filtered out.
            if (tools[i] == target || !is_body(tools[i])) continue;
            const tag_t f = hx::feature::create_feature(part, {Norvik::META_PARMSClassId, name, {target, tools[i]}});
            if (f == NULL_TAG) continue;
            // Stores which operation the feature performs: 1 unite, 2 subtract, 3 intersect, as
            // the three public functions pass it.
            hx::boolean::set(f, {operation, false});
            made.push_back(f);
        }
    } catch (...) {
        // A fault injected into making a feature raises here: the answer's
        // block was never handed out, so it goes with the exception.
        SM_free(block);
        throw;
    }
    if (outs.made) *outs.made = static_cast<int>(made.size());
    // The block is handed over only when it holds something; from then on the caller frees it. If
    // no tool was usable, *features stays null and the answer is still 0.
    if (outs.features && !made.empty()) {
        std::copy(made.begin(), made.end(), block);
        *outs.features = block;
    } else {
        SM_free(block);
    }
    hx::journal().add_event("boolean.created", {name, std::to_string(made.size())});
    return 0;
}

}  // namespace

int JA_FEATURE_create_unite_feature(tag_t part, tag_t target, logical retain_target, int n_tools, const tag_t* tools,
                                    logical retain_tool, logical copy_tool, logical* warned, logical* unparameterized,
                                    int* made, tag_t** features) {
    // Must stay ahead of the HostCall: clearing afterwards would wipe the values a programmed
    // answer put in the outputs.
    const BooleanOuts outs = cleared(warned, unparameterized, made, features);
    hx::HostCall call(HX_CALL_SITE(__func__), part, target, retain_target, n_tools, tools, retain_tool, copy_tool, warned,
                      unparameterized, made, features);
    return create_booleans(call, 1, "UNITE", part, target, n_tools, tools, outs);
}
int JA_FEATURE_create_subtract_feature(tag_t part, tag_t target, logical retain_target, int n_tools,
                                       const tag_t* tools, logical retain_tool, logical copy_tool, logical* warned,
                                       logical* unparameterized, int* made, tag_t** features) {
    const BooleanOuts outs = cleared(warned, unparameterized, made, features);
    hx::HostCall call(HX_CALL_SITE(__func__), part, target, retain_target, n_tools, tools, retain_tool, copy_tool, warned,
                      unparameterized, made, features);
    return create_booleans(call, 2, "SUBTRACT", part, target, n_tools, tools, outs);
}
int JA_FEATURE_create_intersect_feature(tag_t part, tag_t target, logical retain_target, int n_tools,
                                        const tag_t* tools, logical retain_tool, logical copy_tool, logical* warned,
                                        logical* unparameterized, int* made, tag_t** features) {
    const BooleanOuts outs = cleared(warned, unparameterized, made, features);
    hx::HostCall call(HX_CALL_SITE(__func__), part, target, retain_target, n_tools, tools, retain_tool, copy_tool, warned,
                      unparameterized, made, features);
    return create_booleans(call, 3, "INTERSECT", part, target, n_tools, tools, outs);
}

logical JAUTL_BOOLEAN__boolean_body_not_in_work_part(tag_t target, int n_tools, const tag_t* tools) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), target, n_tools, tools);
}
logical JAUTL_BOOLEAN__boolean_validate_tool_body(tag_t target, tag_t candidate) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, candidate);
    if (call.programmed()) return call.result<logical>();
    // Only the tags are compared. Whether the candidate is a body at all is settled in
    // create_booleans, which skips one that is not.
    return candidate != target;
}
int JAUTL_BOOLEAN__validate_data(int operation, tag_t target, int n_tools, const tag_t* tools) {
    hx::HostCall call(HX_CALL_SITE(__func__), operation, target, n_tools, tools);
    if (call.programmed()) return call.result<int>();
    // The target is tested first, so a call lacking both target and tools answers 674057. The
    // operation does not affect the result.
    if (target == NULL_TAG) return 674057;
    if (n_tools < 1 || tools == nullptr) return 674056;
    return 0;
}
logical JAUTL_BOOLEAN_must_copy_tool(tag_t target, tag_t tool) { return hx::recorded<logical>(HX_CALL_SITE(__func__), target, tool); }

namespace {
// Whether every tag is a live feature of the part.
bool features_of_part(tag_t part, int count, const tag_t* features) {
    // A count of 0 with a null array is valid and makes the whole test true; a negative count is
    // not.
    if (count < 0 || (count > 0 && features == nullptr)) return false;
    for (int i = 0; i < count; ++i) {
        const Norvik::FEATURE_RECORD* f = hx::feature::record(features[i]);
        if (f == nullptr || hx::feature::part_of(f) != part) return false;
    }
    return true;
}
}  // namespace

int JA_FEATURE_suppress_features(tag_t part, int count, const tag_t* features) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count, features);
    if (call.programmed()) return call.result<int>();
    // The whole list is checked before any change, so one dead or foreign feature leaves all of
    // them untouched.
    if (!features_of_part(part, count, features)) return FREC_ERR_NO_FEATURE;
    // The deleter frees the list on every way out, including the error returns.
    const std::unique_ptr<Norvik::CM_LIST, void (*)(Norvik::CM_LIST*)> along(CM_create_list(), CM_delete_list);
    if (along == nullptr) return FREC_ERR_NO_MEMORY;
    for (int i = 0; i < count; ++i) CM_append_node(along.get(), hx::feature::record(features[i]));
    // Works on the list in place, extending it with the features built on those given. That is why
    // the loop below runs to along->count and not to count.
    const int status = SUP_get_features_to_suppress(nullptr, along.get());
    // With a nonzero status nothing is suppressed and the status goes back to the caller.
    if (status == 0)
        for (int i = 0; i < along->count; ++i) hx::feature::set_suppressed(along->nodes[i]->Tag(), true);
    return status;
}

int JA_FEATURE_unsuppress_features(tag_t part, int count, const tag_t* features, int* n_left, tag_t** left) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count, features, n_left, left);
    if (n_left) *n_left = 0;
    if (left) *left = nullptr;
    if (call.programmed()) return call.result<int>();
    if (!features_of_part(part, count, features)) return FREC_ERR_NO_FEATURE;
    std::vector<tag_t> kept;
    for (int i = 0; i < count; ++i) {
        hx::feature::set_suppressed(features[i], false);
        // Tested after the user's suppression was taken off, so what remains is the expression's
        // own hold. If the second of three features is held this way, only that one is returned,
        // with a count of 1.
        if (SUP_ask_suppress_flag(hx::feature::record(features[i])) & SUP_FLAG_EXPRESSION) kept.push_back(features[i]);
    }
    // Needs both outputs: a block without its count, or the reverse, would be no use to the
    // caller, so with either one null no block is made.
    if (left != nullptr && n_left != nullptr) *n_left = hx::copy_to_block(kept, left);
    return 0;
}
int JA_FEATURE_show_parents(tag_t feature, logical to_work_layer) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, to_work_layer);
}
int JA_FEATURE_hide_parents(tag_t feature) { return hx::recorded<int>(HX_CALL_SITE(__func__), feature); }
int JA_FEATURE_remove_for_edit(tag_t feature, logical remove) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, remove);
}
