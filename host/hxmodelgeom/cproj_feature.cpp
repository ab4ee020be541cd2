// Projected curves: parameters classes, projection record, feature, plain
// projections, chains and joins.
#include "hxmodelgeom/cproj_feature.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <new>

#include "hxcore/om_attribute.h"
#include "hxcore/om_registry.h"
#include "hxmodelgeom/cproj_parms.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace Norvik {

// Keeps projected-curve features, makes plain projected curves, chains curves into loops and joins
// them. A feature's settings sit in an undoable table under the tag of its parameters object, not
// the feature's own tag; creation fills the table and the parameters' attributes, and later edits
// copy the entry, change the copy and put it back whole. Plain projection notes in shared state
// which curve each result came from, and joining looks that up to find a failure set for the
// source curve. A host reset drops this state.
void* UICOMP_cproj::AskAngleEntry(int which) {
    hx::HostCall call(HX_CALL_SITE("Norvik::UICOMP_cproj::AskAngleEntry"), which);
    return which == 1 ? static_cast<void*>(&angle_entry_) : nullptr;
}

}  // namespace Norvik

// One chain of a curve list. Its curves are a host block of their own, released by
// CRV_LST_free_curve_list together with the list.
struct CRV_LST_loop_s {
    int count;
    tag_t* curves;
};

namespace {

using Point = std::array<double, 3>;

// Only features is a logged table. The maps and the joined list are plain containers, so undo does
// not bring back their earlier content; a host reset empties them.
struct State {
    hx::model::LoggedTable<hx::cproj::Stored> features;  // by the parameters object's tag
    // How many curves projecting this input makes. An input without an entry makes one, and an
    // entry of 0 makes none.
    std::map<tag_t, int> curves_made;
    // The code a join returns when this curve, or one projected from it, is among its inputs.
    std::map<tag_t, int> failing_joins;
    std::map<tag_t, tag_t> origin;  // projected curve -> the curve it was projected from
    std::vector<tag_t> joined;
};

State& cproj_feature_state() {
    static State s;
    return s;
}

const hx::StateRegistrar reset_cproj{"projected curves", [] { cproj_feature_state() = State{}; }};

// Types 2 to 6 have classes of their own; every other number, known or not, falls back to the
// normal projection class, so an odd type never stops a feature from being made.
Norvik::OM::ClassId class_of_type(int projection_type) {
    switch (projection_type) {
        case 2: return Norvik::CPROJ_point_feature_parmsClassId;
        case 3: return Norvik::CPROJ_vector_feature_parmsClassId;
        case 4: return Norvik::CPROJ_angvec_feature_parmsClassId;
        case 5: return Norvik::CPROJ_line_feature_parmsClassId;
        case 6: return Norvik::CPROJ_arclen_feature_parmsClassId;
        default: return Norvik::CPROJ_normal_feature_parmsClassId;
    }
}

// The points a projection of `curve` runs through: the curve's own, else a
// unit line at the curve's place in the part.
std::vector<Point> points_of(tag_t curve, int index) {
    // Fewer than two points cannot describe a curve, so such an input takes the made-up line
    // below. Tag 12345 with index 2 gives x = 345 + 2 = 347, a line from 347 to 348 on the x axis.
    // Index 1 ends at 347, so successive curves of one such input meet end to end and can be
    // chained.
    if (const auto* points = hx::skin::curve_points(curve); points && points->size() >= 2) return *points;
    const double x = static_cast<double>(curve % 1000) + index;
    return {Point{x, 0, 0}, Point{x + 1, 0, 0}};
}

// The new curves of one input, in the work part.
std::vector<tag_t> project(tag_t curve) {
    // Each input yields as many curves as set_curves_made asked for. They are new entities of the
    // work part, and the first one that cannot be created ends the loop, so the result may be
    // shorter than asked.
    auto it = cproj_feature_state().curves_made.find(curve);
    const int count = it == cproj_feature_state().curves_made.end() ? 1 : it->second;
    std::vector<tag_t> made;
    for (int i = 0; i < count; ++i) {
        const tag_t c = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_LINE);
        if (c == NULL_TAG) break;
        hx::skin::set_curve_points(c, points_of(curve, i));
        // CRV_JOIN_create_joined_curve follows this link to find a failure set for the source
        // curve; without it, only unprojected inputs could fail.
        cproj_feature_state().origin[c] = curve;
        made.push_back(c);
    }
    return made;
}

// Builds a list owned by the caller. No chains give a real list with count 0, so null means only
// that an allocation failed; either way nothing is left for the caller to tidy up after a null.
CRV_LST_list_s* make_list(const std::vector<std::vector<tag_t>>& chains) {
    auto* list = static_cast<CRV_LST_list_s*>(SM_alloc(sizeof(CRV_LST_list_s)));
    if (list == nullptr) return nullptr;
    list->count = 0;
    list->loops = nullptr;
    if (chains.empty()) return list;
    list->loops = static_cast<CRV_LST_loop_s*>(SM_alloc(chains.size() * sizeof(CRV_LST_loop_s)));
    // No loop exists yet, so freeing the list alone is enough here; later failures go through
    // CRV_LST_free_curve_list.
    if (list->loops == nullptr) {
        SM_free(list);
        return nullptr;
    }
    for (const auto& chain : chains) {
        CRV_LST_loop_s& loop = list->loops[list->count];
        // The loop is filled before list->count rises. If the third chain fails, count is still 2
        // and the cleanup frees just the two finished blocks, never reading the uninitialised
        // entries after them.
        loop.count = hx::copy_to_block(chain, &loop.curves);
        if (loop.curves == nullptr) {
            CRV_LST_free_curve_list(list);
            return nullptr;
        }
        ++list->count;
    }
    return list;
}

// Targets given by the record's face collector instead of a list.
bool collector_has_members(tag_t collector) {
    std::vector<tag_t> members;
    // A collector that reports an error counts as having no members, the same as an empty one or
    // NULL_TAG.
    return collector != NULL_TAG && hx::collectors::members(collector, &members) == 0 && !members.empty();
}

// What a parameters object keeps is keyed by its tag; NULL_TAG for
// parameters of another class.
tag_t feature_of(Norvik::FEATURE_PARMS* parms) {
    // The tag returned is that of the parameters object itself. The class check comes first, so
    // parameters of an unrelated class cannot reach the table under their own tag.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::CPROJ_feature_parmsClassId)) return NULL_TAG;
    return OM_ask_object_tag(parms);
}
// Goes from a feature to the key its settings are kept under. Functions given a feature tag need
// this step; those given parameters call feature_of directly.
tag_t parms_key(tag_t feature) { return feature_of(hx::feature::parms_of(feature)); }
const hx::cproj::Stored kNothingKept{};
// Returns a reference into the table, or to the shared empty value when there is no entry, so
// readers need no null check. Code that edits takes a copy and puts that back.
const hx::cproj::Stored& kept_of(tag_t key) {
    const hx::cproj::Stored* kept = cproj_feature_state().features.find(key);
    return kept ? *kept : kNothingKept;
}

// The record a feature was made from, as its parameters' attributes.
void write_attributes(Norvik::FEATURE_PARMS* parms, const hx::cproj::Stored& kept, tag_t face_collector) {
    if (parms == nullptr) return;
    using P = Norvik::CPROJ_feature_parms;
    const CPROJ_data_s& d = kept.data;
    // Only the first tolerance becomes an attribute, and it is scaled on the way: 0.5 with a
    // factor of 2 is written as 1. The kept value stays unscaled.
    OM_set_real(parms, P::tolAttId, kept.tolerance[0] * pxsfac.factor[0]);
    OM_set_int(parms, P::join_typeAttId, d.join_method);
    OM_set_int(parms, P::out_quintic_typeAttId, d.curve_fit);
    OM_set_int(parms, P::algorithm_versionAttId, d.version);
    OM_set_int(parms, P::directionsAttId, d.directions);
    OM_set_tag(parms, P::sectionAttId, kept.section);
    // The counts come from the kept vectors, so empty input writes an empty list, as when a
    // section stands in for the curves.
    OM_replace_tag_elems(parms, P::curvesAttId, static_cast<int>(kept.curves.size()), kept.curves.data());
    OM_replace_tag_elems(parms, P::facesAttId, static_cast<int>(kept.faces.size()), kept.faces.data());
    OM_set_tag(parms, P::face_collectorAttId, face_collector);
    // The class is compared for equality, so just these five exact classes get extra attributes; a
    // normal projection has none beyond the common ones above.
    const Norvik::OM::ClassId cls = parms->ClassId();
    if (cls == Norvik::CPROJ_point_feature_parmsClassId) {
        // The record has one reference field for several types: a point here and for arc length, a
        // line for the line type. The class decides which attribute receives it.
        OM_set_tag(parms, Norvik::CPROJ_point_feature_parms::proj_pntAttId, d.reference);
    } else if (cls == Norvik::CPROJ_line_feature_parmsClassId) {
        OM_set_tag(parms, Norvik::CPROJ_line_feature_parms::proj_lineAttId, d.reference);
    } else if (cls == Norvik::CPROJ_vector_feature_parmsClassId) {
        OM_set_reals(parms, Norvik::CPROJ_vector_feature_parms::proj_vecAttId, 3, d.projection_vector);
    } else if (cls == Norvik::CPROJ_angvec_feature_parmsClassId) {
        OM_set_reals(parms, Norvik::CPROJ_angvec_feature_parms::proj_vecAttId, 3, d.projection_vector);
    } else if (cls == Norvik::CPROJ_arclen_feature_parmsClassId) {
        OM_set_tag(parms, Norvik::CPROJ_arclen_feature_parms::proj_pntAttId, d.reference);
        OM_set_reals(parms, Norvik::CPROJ_arclen_feature_parms::proj_vecAttId, 3, d.projection_vector);
        OM_set_reals(parms, Norvik::CPROJ_arclen_feature_parms::xvecAttId, 3, d.x_vector);
        OM_set_int(parms, Norvik::CPROJ_arclen_feature_parms::arcl_optAttId, d.arclength_option);
    }
}

}  // namespace

// The output data a parameters object hands over in an edit: a snapshot the
// host keeps until the session is reset.
class Norvik::CPROJ_output_data {
public:
    std::vector<tag_t> outputs;
    std::vector<Norvik::CPROJ_gap> gaps;
    double max_gap = 0;
    bool auto_bridge = false;
};

namespace {
// Holding each snapshot by unique_ptr keeps its address fixed while the vector grows, so pointers
// given out earlier stay good. They end when the reset clears the vector.
std::vector<std::unique_ptr<Norvik::CPROJ_output_data>>& handed_out() {
    static std::vector<std::unique_ptr<Norvik::CPROJ_output_data>> all;
    return all;
}
const hx::StateRegistrar reset_handed{"projected-curve output data", [] { handed_out().clear(); }};
}  // namespace

Norvik::CPROJ_output_data* Norvik::CPROJ_feature_parms::AskOutputData() {
    hx::HostCall call(HX_CALL_SITE("Norvik::CPROJ_feature_parms::AskOutputData"), OM_ask_object_tag(this));
    if (call.programmed()) return nullptr;
    // A parameters object with no table entry has no output data, so the answer is null instead of
    // an empty snapshot.
    const hx::cproj::Stored* kept = cproj_feature_state().features.find(OM_ask_object_tag(this));
    if (kept == nullptr) return nullptr;
    // Everything is copied, so later changes to the feature do not show in the snapshot, and
    // changes to the snapshot reach the feature only through SetOutputData.
    auto data = std::make_unique<CPROJ_output_data>();
    data->outputs = kept->outputs;
    data->gaps = kept->gaps;
    data->max_gap = kept->max_gap;
    data->auto_bridge = kept->auto_bridge;
    handed_out().push_back(std::move(data));
    return handed_out().back().get();
}

void Norvik::CPROJ_feature_parms::SetOutputData(CPROJ_output_data* data) {
    hx::HostCall call(HX_CALL_SITE("Norvik::CPROJ_feature_parms::SetOutputData"), OM_ask_object_tag(this), data);
    if (call.programmed()) return;
    const tag_t key = OM_ask_object_tag(this);
    // The entry is copied whole so that the settings outside the output data survive; put then
    // replaces the entry in one undoable step.
    hx::cproj::Stored kept = kept_of(key);
    // Null data clears the outputs, the gaps, the largest gap and the bridge flag. Otherwise the
    // values are copied, so the caller's object is not referenced afterwards.
    kept.outputs = data ? data->outputs : std::vector<tag_t>{};
    kept.gaps = data ? data->gaps : std::vector<Norvik::CPROJ_gap>{};
    kept.max_gap = data ? data->max_gap : 0;
    kept.auto_bridge = data ? data->auto_bridge : false;
    cproj_feature_state().features.put(key, kept, "projected-curve output data");
}

int CPROJ_init_data(CPROJ_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return 1;
    *data = CPROJ_data_s{};
    // Asked through the recorded call, so a programmed latest version ends up in the new record
    // too; otherwise it is 3.
    data->version = CPROJ_latest_version();
    return 0;
}

int CPROJ_latest_version() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return 3;
}

int CPROJ_create_feature(int n_curves, const tag_t* curves, tag_t section, int n_faces, const tag_t* faces,
                         tag_t face_collector, int option, const double tolerance[2], const CPROJ_data_s* data,
                         tag_t* feature, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_curves, curves, section, n_faces, faces, face_collector, option, tolerance, data,
                      feature, error);
    // Cleared before the programmed answer is looked at, so a programmed result never leaves an
    // old tag in *feature.
    if (feature) *feature = NULL_TAG;
    if (call.programmed()) {
        if (error) *error = call.result<int>();
        return call.result<int>();
    }
    int code = 0;
    // Null pointers are checked first because the steps below read through them. A section can
    // replace the curve list and a collector the face list: zero curves with a section passes,
    // zero curves without one is CPROJ_ERR_NO_CURVES, even if the faces are missing as well.
    if (data == nullptr || feature == nullptr || tolerance == nullptr) code = 1;
    else if ((n_curves < 1 || curves == nullptr) && section == NULL_TAG) code = CPROJ_ERR_NO_CURVES;
    else if ((n_faces < 1 || faces == nullptr) && face_collector == NULL_TAG) code = CPROJ_ERR_NO_FACES;
    if (code == 0) {
        *feature = hx::feature::create_feature(CONTEXT_ask_work_part(),
                                               {class_of_type(data->projection_type), "Projected Curve", {}});
        if (*feature == NULL_TAG) code = FREC_ERR_NO_FEATURE;
    }
    if (code == 0) {
        hx::cproj::Stored kept;
        kept.data = *data;
        // A negative count is possible when a section was given; clamping it to 0 gives an empty
        // range instead of an end before its start.
        if (curves) kept.curves.assign(curves, curves + std::max(n_curves, 0));
        if (faces) kept.faces.assign(faces, faces + std::max(n_faces, 0));
        kept.section = section;
        kept.tolerance[0] = tolerance[0];
        kept.tolerance[1] = tolerance[1];
        // The settings go to two places: attributes on the parameters object, and the table entry
        // that the queries and edits in this code work from. A new setting may need adding to
        // both.
        write_attributes(hx::feature::parms_of(*feature), kept, face_collector);
        // The key is the parameters' tag, so the feature must exist before its settings can be
        // kept.
        cproj_feature_state().features.put(parms_key(*feature), kept, "projected-curve feature created");
    }
    // The same code goes to *error, when given, and to the return value, so a caller may check
    // either.
    if (error) *error = code;
    return code;
}

int CPROJ_create_curves(int n_curves, const tag_t* curves, int n_faces, const tag_t* faces, int n_planes,
                        tag_t plane_list, const double tolerance[2], int copy_method, const CPROJ_data_s* data,
                        Norvik::OM::Set* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_curves, curves, n_faces, faces, n_planes, plane_list, tolerance, copy_method, data,
                      result);
    if (call.programmed()) return call.result<int>();
    if (curves == nullptr || data == nullptr || result == nullptr || n_curves < 0) return 1;
    // With no faces, no planes and nothing in the record's collector there is nothing to project
    // onto. This counts as success, and result is left as it was.
    if (n_faces < 1 && n_planes < 1 && !collector_has_members(data->face_collector)) return 0;
    // The new curves are added to what the set already holds, so a caller wanting only these
    // starts with an empty set.
    for (int i = 0; i < n_curves; ++i)
        for (tag_t c : project(curves[i])) OM_insert_into_tag_set(result, c);
    return 0;
}

// Weak: the earlier release's library brings its own, which drives the
// facet projectors (hxmesh/facet_cp.h); the current release's host has this one.
__attribute__((weak)) int FACET_cp_create_curves_facet(int n_curves, const tag_t* curves, int n_bodies, const tag_t* bodies, int n_planes,
                                 tag_t plane_list, const double tolerance[2], int copy_method,
                                 const CPROJ_data_s* data, Norvik::OM::Set** results) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_curves, curves, n_bodies, bodies, n_planes, plane_list, tolerance, copy_method, data,
                      results);
    if (call.programmed()) return call.result<int>();
    if (curves == nullptr || bodies == nullptr || results == nullptr || n_curves < 0) return 1;
    // results holds one set per input curve: curves[2] goes to results[2]. A null entry skips its
    // curve altogether, so nothing is created for it.
    for (int i = 0; i < n_curves; ++i)
        if (results[i])
            for (tag_t c : project(curves[i])) OM_insert_into_tag_set(results[i], c);
    return 0;
}

int CPROJ_arclength_point(tag_t point, tag_t face, const double vector[3], double foot[3]) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), point, face, vector, foot);
}

// Sorts the curves into open and closed chains. Each input lands in exactly one chain, and a curve
// meeting no other forms an open chain of one. On success both lists are real, even when empty,
// and the caller frees both with CRV_LST_free_curve_list.
int CRV_LST_make_loops(int option, int n_curves, const tag_t* curves, double tolerance, CRV_LST_list_s** open,
                       CRV_LST_list_s** closed) {
    hx::HostCall call(HX_CALL_SITE(__func__), option, n_curves, curves, tolerance, open, closed);
    if (open) *open = nullptr;
    if (closed) *closed = nullptr;
    if (call.programmed()) return call.result<int>();
    // A null curve array is accepted with a count of 0, which ends in two empty lists.
    if (open == nullptr || closed == nullptr || (n_curves > 0 && curves == nullptr)) return 1;
    // Chains grow from the first curve not yet taken, by any curve meeting one of theirs.
    std::vector<tag_t> left(curves, curves + std::max(n_curves, 0));
    std::vector<std::vector<tag_t>> open_chains, closed_chains;
    while (!left.empty()) {
        std::vector<tag_t> chain{left.front()};
        left.erase(left.begin());
        // The chain grows while it is walked, so curves just added are searched from as well. With
        // inputs 1, 2, 3, 4 where 1 meets 3 and 3 meets 2, the first pass takes 3, the second
        // takes 2 from 3, and the chain is 1, 3, 2; curve 4 then starts the next. Indexing is
        // needed because push_back may move the elements.
        for (std::size_t i = 0; i < chain.size(); ++i)
            for (auto it = left.begin(); it != left.end();)
                if (hx::skin::curves_meet(chain[i], *it, tolerance)) {
                    chain.push_back(*it);
                    // erase already gives the next position, so the iterator advances by itself
                    // only when nothing was taken.
                    it = left.erase(it);
                } else {
                    ++it;
                }
        // A chain of three or more whose last curve meets its first is closed.
        const bool is_closed = chain.size() > 2 && hx::skin::curves_meet(chain.front(), chain.back(), tolerance);
        (is_closed ? closed_chains : open_chains).push_back(chain);
    }
    *open = make_list(open_chains);
    *closed = *open ? make_list(closed_chains) : nullptr;
    // This covers a failure of either list, since the closed one is not tried without the open
    // one. Freeing a null open list does nothing, and both outputs end null.
    if (*closed == nullptr) {
        CRV_LST_free_curve_list(*open);
        *open = nullptr;
        return 1;
    }
    return 0;
}

// Copies one loop out into a block of the caller's own, so the copy outlives the list. An index
// outside 0 to count - 1 is refused with the outputs cleared.
int CRV_LST_get_eids_in_loop(const CRV_LST_list_s* list, int index, int* n_curves, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), list, index, n_curves, curves);
    if (n_curves) *n_curves = 0;
    if (curves) *curves = nullptr;
    if (call.programmed()) return call.result<int>();
    if (list == nullptr || n_curves == nullptr || curves == nullptr || index < 0 || index >= list->count) return 1;
    const CRV_LST_loop_s& loop = list->loops[index];
    *n_curves = hx::copy_to_block(std::vector<tag_t>(loop.curves, loop.curves + loop.count), curves);
    // A null block is a failure only when there were curves to copy; an empty loop may give null
    // and still succeed.
    return *curves == nullptr && loop.count > 0 ? 1 : 0;
}

void CRV_LST_free_curve_list(CRV_LST_list_s* list) {
    if (list == nullptr) return;
    // The curve blocks go first because they are reached through the loop array, which goes next,
    // and the list last. An empty list has count 0 and null loops, so the loop is skipped.
    for (int i = 0; i < list->count; ++i) SM_free(list->loops[i].curves);
    SM_free(list->loops);
    SM_free(list);
}

int CRV_JOIN_create_joined_curve(int n_curves, const tag_t* curves, int join_method, const double tolerances[2],
                                 tag_t* joined) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_curves, curves, join_method, tolerances, joined);
    if (joined) *joined = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (curves == nullptr || joined == nullptr || n_curves < 1) return 1;
    // All inputs are checked for a set failure before anything is created, so a refused join
    // leaves no curve behind. With code 7 set for curve 10 and curve 50 projected from 10, joining
    // 50 returns 7. The first input with a code decides.
    for (int i = 0; i < n_curves; ++i) {
        auto from = cproj_feature_state().origin.find(curves[i]);
        const tag_t key = from == cproj_feature_state().origin.end() ? curves[i] : from->second;
        if (auto it = cproj_feature_state().failing_joins.find(key); it != cproj_feature_state().failing_joins.end()) return it->second;
    }
    std::vector<Point> points;
    // Points are strung together in input order. An end shared by two curves appears twice, so two
    // touching lines give four points, and a curve without points adds none.
    for (int i = 0; i < n_curves; ++i)
        if (const auto* p = hx::skin::curve_points(curves[i])) points.insert(points.end(), p->begin(), p->end());
    *joined = hx::entity::create_curve(CONTEXT_ask_work_part(), ENTITY_TYPE_SPLINE);
    if (*joined == NULL_TAG) return 1;
    // With fewer than two points the spline is still made and returned, but no points are set on
    // it.
    if (points.size() >= 2) hx::skin::set_curve_points(*joined, points);
    cproj_feature_state().joined.push_back(*joined);
    return 0;
}

logical DROP_is_curve_a_drop(tag_t curve) { return hx::recorded<logical>(HX_CALL_SITE(__func__), curve); }
int CMP_RT__get_curves_of_frec(FEATURE_RECORD_p_t frec, int* n_curves, tag_t** curves) {
    if (n_curves) *n_curves = 0;
    if (curves) *curves = nullptr;
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, n_curves, curves);
}
tag_t CM_ask_geometry_of_reference(tag_t reference) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), reference); }
int UI_DIRR_display_temp_dirr(tag_t direction) { return hx::recorded<int>(HX_CALL_SITE(__func__), direction); }

void Norvik::CPROJ_gap::GetStartPoint(double point[3]) const { std::copy(start, start + 3, point); }
void Norvik::CPROJ_gap::GetEndPoint(double point[3]) const { std::copy(end, end + 3, point); }


int CPROJ_ask_gaps(Norvik::FEATURE_PARMS* parms, int* n_gaps, const Norvik::CPROJ_gap** gaps, double* max_gap,
                   logical* auto_bridge) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, n_gaps, gaps, max_gap, auto_bridge);
    if (n_gaps) *n_gaps = 0;
    if (gaps) *gaps = nullptr;
    if (call.programmed()) return call.result<int>();
    if (n_gaps == nullptr || gaps == nullptr || max_gap == nullptr || auto_bridge == nullptr) return 1;
    // Parameters of another class get their own error code, while max_gap and auto_bridge keep the
    // caller's values.
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::CPROJ_feature_parmsClassId)) return CPROJ_ERR_NO_PARMS;
    // *gaps will point into this entry instead of at a copy: the caller must not free it, nor hold
    // it across a later change to the feature. Parameters with no entry give zero gaps.
    const hx::cproj::Stored& kept = kept_of(feature_of(parms));
    *n_gaps = static_cast<int>(kept.gaps.size());
    *gaps = kept.gaps.empty() ? nullptr : kept.gaps.data();
    *max_gap = kept.max_gap;
    *auto_bridge = kept.auto_bridge;
    return 0;
}

double CPROJ_adjust_tolerance(Norvik::FEATURE_PARMS* parms, double tolerance) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, tolerance);
    if (call.programmed()) return call.result<double>();
    return tolerance;
}

SC_section* CPROJ_ask_section(Norvik::FEATURE_PARMS* parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms);
    // The class check behind feature_of is what makes the cast below valid; null or unrelated
    // parameters leave here with null.
    if (call.programmed() || feature_of(parms) == NULL_TAG) return nullptr;
    return static_cast<Norvik::CPROJ_feature_parms*>(parms)->GetSection();
}

logical CPROJ_section_test(SC_section* section) { return hx::recorded<logical>(HX_CALL_SITE(__func__), section); }

int CPROJ_ask_all_output_curves(FEATURE_RECORD_p_t frec, int* n_curves, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, n_curves, curves);
    if (n_curves) *n_curves = 0;
    if (curves) *curves = nullptr;
    if (call.programmed()) return call.result<int>();
    if (n_curves == nullptr || curves == nullptr) return 1;
    // A null record and one with unrelated parameters both end as NULL_TAG and give
    // CPROJ_ERR_NO_PARMS. Unlike the gaps, the outputs are handed over as a copy in a block of the
    // caller's.
    const tag_t key = frec ? feature_of(FREC_ask_parms_of_frec(frec)) : NULL_TAG;
    if (key == NULL_TAG) return CPROJ_ERR_NO_PARMS;
    *n_curves = hx::copy_to_block(kept_of(key).outputs, curves);
    return 0;
}

// The distance is stored as given and not worked out from the two points, so the caller keeps them
// in agreement. The points are copied and need not outlive the call.
int CPROJ_initialize_gap_info(CPROJ_gap_info_s* info, const double start[3], const double end[3], double distance) {
    hx::HostCall call(HX_CALL_SITE(__func__), info, start, end, distance);
    if (call.programmed()) return call.result<int>();
    if (info == nullptr || start == nullptr || end == nullptr) return 1;
    std::copy(start, start + 3, info->start);
    std::copy(end, end + 3, info->end);
    info->distance = distance;
    return 0;
}

int CPROJ_display_temp_text(const char* text, const double point[3], double size) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), text, point, size);
}
int CPROJ_display_text_of_gap_distance(const CPROJ_gap_info_s* info) { return hx::recorded<int>(HX_CALL_SITE(__func__), info); }

namespace hx::cproj {
// Runs the callback on a copy of the entry and puts the result back as one undoable change. A tag
// without projected-curve parameters is ignored and the callback is not run.
void change(tag_t feature, const std::function<void(Stored&)>& edit) {
    const tag_t key = parms_key(feature);
    if (key == NULL_TAG) return;
    Stored kept = kept_of(key);
    // Remembered so that the section attribute is written only when the callback changed it. Other
    // edits go to the table alone.
    const tag_t section = kept.section;
    edit(kept);
    if (kept.section != section)
        OM_set_tag(hx::feature::parms_of(feature), Norvik::CPROJ_feature_parms::sectionAttId, kept.section);
    cproj_feature_state().features.put(key, kept, "projected-curve feature changed");
}
// Null means no such feature or nothing kept for it. The pointer leads into the table, so changes
// go through change instead.
const Stored* find_feature(tag_t feature) { return cproj_feature_state().features.find(parms_key(feature)); }
// Parameters with nothing kept answer with the limits of a default Stored.
Rebuild rebuild_of(Norvik::FEATURE_PARMS* parms) {
    const Stored& kept = kept_of(feature_of(parms));
    return {kept.rebuild_degree, kept.rebuild_segments};
}
void set_rebuild(Norvik::FEATURE_PARMS* parms, Rebuild rebuild) {
    const tag_t key = feature_of(parms);
    // Without this check, limits for null or unrelated parameters would be kept under NULL_TAG and
    // then be read back by rebuild_of for any other such object.
    if (key == NULL_TAG) return;
    Stored kept = kept_of(key);
    kept.rebuild_degree = rebuild.max_degree;
    kept.rebuild_segments = rebuild.max_segments;
    cproj_feature_state().features.put(key, kept, "projected-curve rebuild limits");
}
// Takes effect at the next projection of the curve, for plain and facet projections alike; curves
// already made are not touched.
void set_curves_made(tag_t curve, int count) { cproj_feature_state().curves_made[curve] = count; }
std::vector<tag_t> project_curve(tag_t curve) { return project(curve); }
std::vector<tag_t> joined_curves() { return cproj_feature_state().joined; }
// Give the source curve: a join looks up a projected input under the curve it came from, not under
// its own tag.
void fail_join(tag_t curve, int code) { cproj_feature_state().failing_joins[curve] = code; }
}  // namespace hx::cproj

int UI_DIRR_display_temp_point(tag_t point) { return hx::recorded<int>(HX_CALL_SITE(__func__), point); }
