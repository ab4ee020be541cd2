// Section curves: the input check before an apply, and the objects an
// associative section is built from.
#include "curves/intsec_steps.h"

#include <algorithm>
#include <cmath>

#include "hxentity/entity.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_labels.h"
#include "hxgeom/smart_direction.h"
#include "hxmath/dgeom.h"
#include "hxmesh/facet_body.h"
#include "hxmodelgeom/cproj_parms.h"
#include "hxmodelgeom/intsec_parms.h"
#include "hxpartdoc/part.h"

namespace brevel::curves::intsec {
namespace {

constexpr int kPlaneType = 46;
// The test in check_input uses <=, so a tolerance of exactly 1e-10 is refused as well.
constexpr double kSmallestTolerance = 1e-10;

struct Kind {
    int type = -1;
    int subtype = -1;
};
// A failed query returns a fresh Kind, with both fields at -1, rather than what the call may have
// half written. Callers need no error path of their own.
Kind kind_of(tag_t object) {
    Kind k;
    if (RM_ask_entity_type_and_subtype(object, &k.type, &k.subtype) != 0) return {};
    return k;
}
bool is_plane(Kind k) { return k.type == kPlaneType || k.type == ENTITY_TYPE_DATUM_PLANE; }
bool is_body(Kind k) { return k.type == ENTITY_TYPE_SOLID && k.subtype == ENTITY_SUBTYPE_BODY; }
bool is_face(Kind k) { return k.type == ENTITY_TYPE_SOLID && k.subtype == ENTITY_SUBTYPE_FACE; }
bool is_curve(Kind k) {
    return k.type == ENTITY_TYPE_LINE || k.type == ENTITY_TYPE_ARC || k.type == ENTITY_TYPE_CONIC ||
           k.type == ENTITY_TYPE_SPLINE;
}
bool is_facet_body(Kind k) { return k.type == RM_facet_topology_type; }

// Returns false in each case, so a check can be written as condition || refuse(...). The refusal
// may be null when only the verdict is wanted; -1 is passed for a step or item that the message
// does not concern.
bool refuse(Refusal* refusal, int step, int item, const char* message) {
    if (refusal) *refusal = {step, item, message};
    return false;
}

// Why associative output cannot be had for these objects; null when it can.
const char* associative_refusal(const INTSEC_data_s& data, int occurrences) {
    const tag_t* begin = data.objects;
    // For a null array end equals begin, so the searches below run over an empty range. This
    // matters because check_input calls this function before it tests whether there are any
    // objects.
    const tag_t* end = data.objects ? data.objects + data.n_objects : data.objects;
    if (CONTEXT_ask_in_context() || occurrences > 0) return "Can't associate section curves in an assembly";
    if (data.perpendicular.curve != NULL_TAG && std::find(begin, end, data.perpendicular.curve) != end)
        return "Can't do associative section of curve with planes perpendicular to itself";
    if (std::any_of(begin, end, [](tag_t object) { return is_plane(kind_of(object)); }))
        return "Can't do associative sectioning of planes or datum planes";
    for (const tag_t* object = begin; object != end; ++object)
        if (INTSEC_entity_ask_om_tag(*object) != NULL_TAG && is_facet_body(kind_of(*object)))
            return "Can't do associative sectioning of faceted bodies";
    return nullptr;
}

// The planes each method needs; refused with the step that takes them.
bool planes_defined(const INTSEC_data_s& data, int section_planes, Refusal* refusal) {
    switch (data.method) {
    case INTSEC_SELECT_PLANES:
        // The order decides the outcome: selected planes win, then temporary planes, then made
        // planes. With no selected planes, two temporary planes and associative output on, the
        // method is refused even if made planes exist; with associative output off it passes.
        if (section_planes > 0 || data.n_planes > 0) return true;
        // Planes the host made for an earlier section are not selections an
        // associative feature could keep.
        if (data.n_temporary_planes > 0)
            return !data.associative || refuse(refusal, kSectionPlaneStep, -1, "Cannot associate to temporary plane");
        if (data.n_made_planes > 0) return true;
        return refuse(refusal, kSectionPlaneStep, -1, "You must have at least one plane");
    case INTSEC_PARALLEL_PLANES:
        return data.base_plane != NULL_TAG || refuse(refusal, kBasePlaneStep, -1, "You must select a base plane");
    case INTSEC_RADIAL_PLANES:
        // The axis is tested before the point, so when both are missing the user is sent to the
        // axis step first.
        if (data.radial_axis == NULL_TAG) return refuse(refusal, kRadialAxisStep, -1, "You must select an axis vector");
        return data.reference_point != NULL_TAG ||
               refuse(refusal, kReferencePointStep, -1, "You must select a point on the defining plane");
    case INTSEC_PERPENDICULAR_PLANES:
        return data.perpendicular.curve != NULL_TAG || refuse(refusal, kCurveStep, -1, "You must select a curve");
    default:
        return true;
    }
}

// Kernel tags of the faces of a body that have an entity id and, against a
// feature, are older than it.
bool body_has_older_face(tag_t body, Norvik::FEATURE_RECORD* feature) {
    int n_faces = 0;
    tag_t* faces = nullptr;
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n_faces, &faces) != 0) return false;
    const int feature_stamp = feature ? FREC_ask_time_stamp(feature) : 0;
    bool found = false;
    // One qualifying face is enough, so the loop stops at the first.
    for (int i = 0; i < n_faces && !found; ++i) {
        const tag_t face = qxlook(faces[i]);
        if (face == NULL_TAG || CM_ask_eid_of_object(face) == NULL_TAG) continue;
        // Without a feature, a face with an entity id suffices. With one, the stamp must be
        // strictly smaller: against feature stamp 12, a face stamped 11 counts and one stamped 12
        // does not.
        found = feature == nullptr || INTSEC_UI_face_label_stamp(FREF_ask_fref_of_face(faces[i])) < feature_stamp;
    }
    JQ_MEMORY_free(faces);
    return found;
}

// The radial planes need a reference point off their axis. Only a direction
// the step made is read; an axis of another kind is left to the host.
bool point_lies_on_axis(const INTSEC_data_s& data) {
    double origin[3] = {}, direction[3] = {}, point[3] = {};
    // A failed query answers false, which check_input takes as no objection to the point.
    if (!DIRR_is_dirr(data.radial_axis) || DIRR_ask_point(data.radial_axis, origin) != 0 ||
        DIRR_ask_direction(data.radial_axis, direction) != 0)
        return false;
    if (ES_ask_coordinates_of_point(data.reference_point, point) != 0) return false;
    return v6043(origin, direction, point) == 2;
}

// A null result means that the body could not be found. associative_objects then keeps the face as
// an input of its own.
tag_t kernel_body_of_face(tag_t face) {
    tag_t kernel = NULL_TAG, entity = NULL_TAG, body = NULL_TAG;
    if (INTSEC_om_tag_ask_keldtag_and_qjeid(face, &kernel, &entity) != 0 || kernel == NULL_TAG) return NULL_TAG;
    return JQ_FACE_ask_body(kernel, &body) == 0 ? body : NULL_TAG;
}

}  // namespace

// Checks run in a fixed order and the first failure is the one reported: associativity, objects,
// planes, point on axis, tolerance. Because the refusal is cleared at the start, a successful
// check leaves no old message behind.
bool check_input(const INTSEC_data_s& data, int current_step, int section_planes, int occurrences,
                 Refusal* refusal) {
    if (refusal) *refusal = {};
    if (data.associative) {
        if (const char* why = associative_refusal(data, occurrences)) return refuse(refusal, kObjectsStep, -1, why);
    }
    if (data.n_objects <= 0 || data.objects == nullptr)
        return refuse(refusal, kObjectsStep, -1, "You must have at least one object to section");
    if (!planes_defined(data, section_planes, refusal)) return false;
    const bool radial_step = current_step == kRadialAxisStep || current_step == kReferencePointStep;
    if (radial_step && data.radial_axis != NULL_TAG && data.reference_point != NULL_TAG && point_lies_on_axis(data))
        return refuse(refusal, kReferencePointStep, kPointOnAxisItem, "Point lies on axis");
    // The negated comparison also catches a tolerance that is not a number, since NaN > 0 is
    // false; a plain <= 0 test would let it through.
    if (!(data.tolerance > 0) || std::fabs(data.tolerance) <= kSmallestTolerance)
        return refuse(refusal, -1, kToleranceItem, "Tolerance too small");
    return true;
}

// Works in two passes: the first sorts usable objects into bodies and others, the second joins
// them, bodies first, leaving out faces whose body is already taken. Given face F of body B, then
// B, then curve C, the result is B, C. Objects without an OM tag are dropped.
int associative_objects(Norvik::FEATURE_RECORD* feature, const tag_t* objects, int count, AssociativeObjects* out) {
    if (out == nullptr) return INTSEC_ERR_NOTHING_TO_SECTION;
    *out = {};
    std::vector<tag_t> bodies, others, body_kernels;
    for (int i = 0; objects && i < count; ++i) {
        const tag_t object = objects[i];
        if (INTSEC_entity_ask_om_tag(object) == NULL_TAG) continue;
        const Kind kind = kind_of(object);
        if (is_body(kind)) {
            // A body skipped here is not entered in body_kernels either, so its selected faces are
            // still taken singly.
            if (!body_has_older_face(object, feature)) continue;
            bodies.push_back(object);
            body_kernels.push_back(ES_solid_ask_keldon_tag(object));
        } else if (is_face(kind) || is_curve(kind) || is_plane(kind)) {
            others.push_back(object);
        } else if (is_facet_body(kind)) {
            others.push_back(object);
            ++out->facet_bodies;
        }
    }
    out->objects = bodies;
    // This has to wait until body_kernels is complete, because a face may come before its own body
    // in the selection.
    for (tag_t object : others) {
        if (is_face(kind_of(object))) {
            const tag_t body = kernel_body_of_face(object);
            if (body != NULL_TAG && std::find(body_kernels.begin(), body_kernels.end(), body) != body_kernels.end())
                continue;
        }
        out->objects.push_back(object);
    }
    return out->objects.empty() ? INTSEC_ERR_NOTHING_TO_SECTION : 0;
}

}  // namespace brevel::curves::intsec

// Returns 0 when no label is found, which body_has_older_face compares as older than a feature
// with a positive stamp.
int INTSEC_UI_face_label_stamp(tag_t face) {
    FEATURE_RECORD_p_t label = nullptr;
    if (FREF_ask_face_label_of_fref(face, &label) != 0) return 0;
    return FREC_ask_time_stamp(label);
}
