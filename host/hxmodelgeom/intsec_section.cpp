// The host's section functions: planes per section method, section curves
// as lines of the work part written to the run's "CSDATA" list, the
// associative feature and the edit's loading of new parameters.
#include "hxmodelgeom/intsec_section.h"

#include <array>
#include <cmath>
#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/wf.h"
#include "hxentity/entity.h"
#include "hxentity/es_group.h"
#include "hxentity/kernel_interface.h"
#include "hxmodelgeom/intsec_parms.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

// Turns the record of a section run into planes, then into curves, and can keep the same input as
// a feature. planes_of works the planes out in memory; INTSEC_planes writes them to the kernel
// list, while INTSEC_create_feature calls it only to test the input. INTSEC_curves counts the
// planes through the list and n_plane_list that INTSEC_planes fills, so the planes must come
// first. Each public function returns a programmed answer, if its HostCall has one, before doing
// any work.
const int INTSEC_latest_version = 7;

namespace {

using Plane = std::array<double, 6>;  // a point, then the normal

// An unknown tag gives the world origin, not an error, so planes_of tests for NULL_TAG before it
// asks.
std::array<double, 3> origin_of(tag_t entity) {
    const hx::entity::Entity* e = hx::entity::find(entity);
    if (e == nullptr) return {0, 0, 0};
    return {e->point.x, e->point.y, e->point.z};
}
// A zero normal cannot orient a plane, so it falls back to +Z, as an unknown tag does.
std::array<double, 3> normal_of(tag_t entity) {
    const hx::entity::Entity* e = hx::entity::find(entity);
    if (e == nullptr || (e->normal.x == 0 && e->normal.y == 0 && e->normal.z == 0)) return {0, 0, 1};
    return {e->normal.x, e->normal.y, e->normal.z};
}

// Values start, start + step, ... up to end; none for a step not above 0
// or an end before the start.
std::vector<double> stations(double start, double step, double end) {
    std::vector<double> out;
    if (!(step > 0) || end < start) return out;
    const double span = (end - start) / step;
    // Caps the list: 0 to 100 by 0.001 has a span of 100000 and gives no values, which planes_of
    // reports as a failure.
    if (span > 10000) return out;
    // The 1e-9 keeps an end value that rounding would lose: 0 to 0.3 by 0.1 divides to
    // 2.9999999999999996, which alone would floor to 2; with it i runs to 3 and four values come
    // out.
    for (int i = 0; i <= static_cast<int>(std::floor(span + 1e-9)); ++i) out.push_back(start + i * step);
    return out;
}

// Sums the straight distances between neighbouring points: (0,0,0), (3,4,0), (3,4,2) measure 5 + 2
// = 7. A curve with no points, or one, gives 0.
double length_of(tag_t curve) {
    const auto* points = hx::skin::curve_points(curve);
    double length = 0;
    for (std::size_t i = 1; points && i < points->size(); ++i) {
        double d = 0;
        for (int k = 0; k < 3; ++k) d += ((*points)[i][k] - (*points)[i - 1][k]) * ((*points)[i][k] - (*points)[i - 1][k]);
        length += std::sqrt(d);
    }
    return length;
}

// The planes of the method; false when its input gives none.
bool planes_of(const INTSEC_data_s& d, std::vector<Plane>* planes) {
    planes->clear();
    switch (d.method) {
    // Succeeds with no planes, since the selected ones are already in the record; returning here
    // skips the final test for emptiness.
    case INTSEC_SELECT_PLANES:
        return true;
    case INTSEC_PARALLEL_PLANES: {
        if (d.base_plane == NULL_TAG) return false;
        const auto o = origin_of(d.base_plane);
        const auto n = normal_of(d.base_plane);
        // Moves the base origin along its normal: start 10, step 5, end 20 over a base at the
        // origin facing +Z gives planes at z = 10, 15 and 20.
        for (double s : stations(d.start_distance, d.step_distance, d.end_distance))
            planes->push_back({o[0] + s * n[0], o[1] + s * n[1], o[2] + s * n[2], n[0], n[1], n[2]});
        break;
    }
    case INTSEC_RADIAL_PLANES: {
        if (d.radial_axis == NULL_TAG || d.reference_point == NULL_TAG) return false;
        const auto p = origin_of(d.reference_point);
        for (double a : stations(d.start_angle, d.step_angle, d.end_angle)) {
            // Each plane passes through the reference point and holds the Z direction: angle 0
            // gives the normal (0,1,0), angle 90 gives (-1,0,0).
            const double r = a * 3.14159265358979323846 / 180.0;
            planes->push_back({p[0], p[1], p[2], -std::sin(r), std::cos(r), 0});
        }
        break;
    }
    case INTSEC_PERPENDICULAR_PLANES: {
        const INTSEC_perp_planes_s& pp = d.perpendicular;
        if (pp.curve == NULL_TAG) return false;
        int count = 0;
        // Spacing 4 divides the curve by arc length and counts both ends: length 10 with arc
        // length 2.5 gives 4 + 1 = 5 planes. Spacing 3 gives two planes for a tolerance above 0;
        // other values take the number from the record.
        if (pp.spacing == 4) {
            const double length = length_of(pp.curve);
            if (!(pp.arc_length > 0) || length / pp.arc_length > 10000) return false;
            count = static_cast<int>(std::floor(length / pp.arc_length + 1e-9)) + 1;
        } else if (pp.spacing == 3) {
            if (!(pp.chordal_tolerance > 0)) return false;
            count = 2;
        } else {
            count = pp.number;
        }
        if (count < 1 || count > 10000) return false;
        for (int i = 0; i < count; ++i) planes->push_back({static_cast<double>(i), 0, 0, 1, 0, 0});
        break;
    }
    default:
        return false;
    }
    return !planes->empty();
}

bool list_alive(tag_t list) {
    int count = 0;
    return list != NULL_TAG && KI_colist(list, &count) == 0;
}

int list_handle(tag_t cell) { return static_cast<int>(cell); }

}  // namespace

int INTSEC_planes(INTSEC_data_s* data, int display) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, display);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr) return INTSEC_ERR_BAD_DATA;
    std::vector<Plane> planes;
    // The planes are worked out before the list is touched, so bad input leaves its contents as
    // they were.
    if (!planes_of(*data, &planes)) return INTSEC_ERR_BAD_PLANES;
    if (data->method == INTSEC_SELECT_PLANES) return 0;
    if (!list_alive(data->plane_list)) return INTSEC_ERR_NO_LIST;
    int count = 0;
    KI_colist(data->plane_list, &count);
    // Emptied first, so that no reals of a longer earlier set remain behind the new ones.
    if (count > 0) KI_delivl(data->plane_list, 1, count);
    // List positions start at 1 and a plane takes six: plane 0 goes in at 1, plane 1 at 7.
    for (std::size_t i = 0; i < planes.size(); ++i)
        KI_ptrlli(data->plane_list, static_cast<int>(6 * i + 1), 6, planes[i].data());
    data->n_plane_list = static_cast<int>(planes.size());
    return 0;
}

int INTSEC_curves(INTSEC_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || (data->n_objects > 0 && data->objects == nullptr) ||
        (data->n_planes > 0 && data->planes == nullptr))
        return INTSEC_ERR_BAD_DATA;
    const int list = list_handle(data->section_data_list);
    // A handle that names another list is refused, or the records would land in the wrong scratch
    // file.
    if (hx::worklist::name(list) != INTSEC_SECTION_DATA_LIST) return INTSEC_ERR_NO_LIST;
    const tag_t part = CONTEXT_ask_work_part();
    // n_plane_list counts only while its list exists. With 1 selected and 3 listed planes each
    // object gets 4 curves, so 2 objects give 8 curves and 8 records.
    const int cuts = data->n_planes + (list_alive(data->plane_list) ? data->n_plane_list : 0);
    for (int i = 0; i < data->n_objects; ++i) {
        std::vector<tag_t> made;
        for (int k = 0; k < cuts; ++k) {
            const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
            if (curve == NULL_TAG) return INTSEC_ERR_BAD_DATA;
            // The indices place the line: object 2 with cut 3 runs from (2,0,3) to (2,1,3), so no
            // two pairs share a line.
            const double x = i, z = k;
            hx::skin::set_curve_points(curve, {{x, 0, z}, {x, 1, z}});
            const tag_t record[2] = {curve, data->objects[i]};
            wf225(list, 2, record);
            made.push_back(curve);
        }
        // The vector is new for each object, which gives one group per object. If es1500 fails,
        // the curves stay ungrouped and the run goes on.
        if (data->group_objects && !made.empty()) {
            tag_t group = NULL_TAG;
            if (es1500(&group) == 0)
                for (tag_t curve : made) GROUP_add_member_to_group(group, curve);
        }
    }
    return 0;
}

int INTSEC_create_feature(INTSEC_data_s* data, FEATURE_RECORD_p_t* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, feature);
    if (call.programmed()) return call.result<int>();
    if (feature) *feature = nullptr;
    if (data == nullptr || feature == nullptr || data->n_objects <= 0 || data->objects == nullptr)
        return INTSEC_ERR_BAD_DATA;
    // Indexed by the method value, so the order here must follow the methods 0 to 3; the range
    // test below must stay ahead of the lookup.
    static const Norvik::OM::ClassId* const kClassOfMethod[] = {
        &Norvik::INTSEC_selected_parmsClassId, &Norvik::INTSEC_parallel_parmsClassId,
        &Norvik::INTSEC_radial_parmsClassId, &Norvik::INTSEC_perpcrv_parmsClassId};
    if (data->method < 0 || data->method > 3) return INTSEC_ERR_BAD_DATA;
    // Computed only to refuse input that gives no plane, before a feature exists; the planes
    // themselves are dropped.
    std::vector<Plane> planes;
    if (!planes_of(*data, &planes)) return INTSEC_ERR_BAD_PLANES;
    const tag_t tag = hx::feature::create_feature(CONTEXT_ask_work_part(), {*kClassOfMethod[data->method], "SECTION_CURVE", {}});
    if (tag == NULL_TAG) return INTSEC_ERR_BAD_DATA;
    Norvik::INTSEC_parms* parms = Norvik::intsec(hx::feature::parms_of(tag));
    if (parms == nullptr) return INTSEC_ERR_BAD_DATA;
    using P = Norvik::INTSEC_parms;
    OM_set_real(parms, P::tolAttId, data->tolerance);
    OM_set_int(parms, P::join_typeAttId, data->join_type);
    OM_set_int(parms, P::out_quintic_typeAttId, data->fit_method);
    OM_set_int(parms, P::max_degreeAttId, data->max_degree);
    OM_set_int(parms, P::max_segmentsAttId, data->max_segments);
    OM_replace_tag_elems(parms, P::objectsAttId, data->n_objects, data->objects);
    if (data->n_planes > 0 && data->planes) OM_replace_tag_elems(parms, P::planesAttId, data->n_planes, data->planes);
    *feature = FREC_ask_frec_of_tag(tag);
    return 0;
}

int INTSEC_load_object_om_tags(FEATURE_RECORD_p_t feature, Norvik::FEATURE_PARMS* new_parms,
                               Norvik::FEATURE_PARMS* old_parms, const tag_t* objects, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature, new_parms, old_parms, objects, count);
    if (call.programmed()) return call.result<int>();
    Norvik::INTSEC_parms* parms = Norvik::intsec(new_parms);
    if (feature == nullptr || parms == nullptr || Norvik::intsec(old_parms) == nullptr || count < 0 ||
        (count > 0 && objects == nullptr))
        return INTSEC_ERR_BAD_DATA;
    std::vector<tag_t> om_tags;
    // The parameters keep object-manager tags, so each entity is converted before the whole list
    // is replaced.
    for (int i = 0; i < count; ++i) om_tags.push_back(INTSEC_entity_ask_om_tag(objects[i]));
    return OM_replace_tag_elems(parms, Norvik::INTSEC_parms::objectsAttId, count, om_tags.data());
}

int INTSEC_load_plane_tags(INTSEC_data_s* data, const tag_t* planes, int count, Norvik::FEATURE_PARMS* new_parms) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, planes, count, new_parms);
    if (call.programmed()) return call.result<int>();
    Norvik::INTSEC_parms* parms = Norvik::intsec(new_parms);
    if (data == nullptr || parms == nullptr || count < 0 || (count > 0 && planes == nullptr)) return INTSEC_ERR_BAD_DATA;
    // Plane tags go in as given, without the conversion the objects get.
    return OM_replace_tag_elems(parms, Norvik::INTSEC_parms::planesAttId, count, planes);
}

