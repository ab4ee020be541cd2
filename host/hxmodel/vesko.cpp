/*
 * Records requests to link geometry and answers them with what was programmed, without building or
 * changing geometry itself. The creation functions share create_linked, which nulls their outputs
 * before the call opens. UI_VESKO__collect_extractions is the one that works on real data: it
 * walks a part's features, tests the class of their parameters against a list and puts the matches
 * into the caller's set.
 */
#include "hxmodel/vesko.h"

#include "hxcore/om_class.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/extract_link.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

int VESKO_set_link_data(tag_t feature, tag_t source, tag_t transform, logical keep_timestamp) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, source, transform, keep_timestamp);
}

int VESKO_set_linked_pt_angle(tag_t feature, tag_t source, double angle, tag_t transform) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, source, angle, transform);
}

int VESKO_set_linked_pt_curve(tag_t feature, tag_t source, double parameter, tag_t transform) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, source, parameter, transform);
}

int VESKO_set_linked_pt_point(tag_t feature, tag_t source, tag_t transform) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, source, transform);
}

int VESKO_set_link_mirror_data(tag_t feature, tag_t body, tag_t body_transform, tag_t plane, tag_t plane_transform,
                               logical keep_timestamp) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, body, body_transform, plane, plane_transform, keep_timestamp);
}

// The boundary is handed on as a pointer with its count; the array is not read or checked here.
int VESKO_set_link_region_data(tag_t feature, int mode, tag_t seed, int boundary_count, const tag_t* boundary,
                               tag_t transform, logical keep_timestamp, int option1, int option2) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), feature, mode, seed, boundary_count, boundary, transform, keep_timestamp,
                             option1, option2);
}

tag_t VESKO_ask_link_xform(tag_t feature) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), feature); }

logical VESKO_is_link_broken(tag_t feature) { return hx::recorded<logical>(HX_CALL_SITE(__func__), feature); }

namespace {
// A recorded creation: the new objects cleared before the call, which may
// write programmed ones.
template <typename... Args>
int create_linked(const char* name, tag_t* linked, tag_t* second, const Args&... args) {
    // Either output may be null: creations with a single result pass nullptr for the second, and a
    // caller may pass no output at all.
    if (linked) *linked = NULL_TAG;
    if (second) *second = NULL_TAG;
    // The name comes from the calling function's __func__. Using __func__ here would give this
    // helper's name to every creation, and they could no longer be told apart.
    hx::HostCall call(HX_CALL_SITE(name), args...);
    return call.result<int>();
}
}  // namespace

// `linked` goes in twice: first as the output to clear, then in its place among the recorded
// arguments. The arguments after the two outputs must follow the order of this function's own
// signature; the creations below work the same way.
int VESKO_create_linked_body(tag_t object, tag_t transform, tag_t part, logical flag, tag_t* linked) {
    return create_linked(__func__, linked, nullptr, object, transform, part, flag, linked);
}

int VESKO_create_linked_curve(tag_t object, tag_t transform, tag_t part, logical flag, tag_t* linked) {
    return create_linked(__func__, linked, nullptr, object, transform, part, flag, linked);
}

int VESKO_create_linked_face(tag_t object, tag_t transform, tag_t part, logical flag, tag_t* linked) {
    return create_linked(__func__, linked, nullptr, object, transform, part, flag, linked);
}

int VESKO_create_linked_datum(tag_t object, tag_t transform, tag_t part, tag_t* linked) {
    return create_linked(__func__, linked, nullptr, object, transform, part, linked);
}

int VESKO_create_linked_point(tag_t object, tag_t transform, tag_t part, tag_t* linked) {
    return create_linked(__func__, linked, nullptr, object, transform, part, linked);
}

int VESKO_create_linked_route_port(tag_t object, tag_t transform, tag_t part, tag_t* linked) {
    return create_linked(__func__, linked, nullptr, object, transform, part, linked);
}

// The one creation with two results, so both are cleared and both are recorded. After a failure
// that writes neither, the caller sees two null tags.
int VESKO_create_linked_route_segment(tag_t object, tag_t transform, tag_t part, tag_t* linked, tag_t* second) {
    return create_linked(__func__, linked, second, object, transform, part, linked, second);
}

int VESKO_create_linked_sketch(tag_t object, tag_t transform, tag_t part, tag_t* linked) {
    return create_linked(__func__, linked, nullptr, object, transform, part, linked);
}

int VESKO_create_linked_string(tag_t object, tag_t transform, tag_t part, tag_t* linked) {
    return create_linked(__func__, linked, nullptr, object, transform, part, linked);
}

tag_t IP_ask_timestamp_feature(tag_t feature) { return hx::recorded<tag_t>(HX_CALL_SITE(__func__), feature); }

int UI_VESKO__collect_extractions(tag_t part, Norvik::OM::Set* features) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, features);
    // A programmed answer returns before the part is looked at, so the loop below adds nothing to
    // the set.
    if (call.programmed()) return call.result<int>();
    const hx::part::PartRecord* record = hx::part::find_part(part);
    // An unknown part or a missing set is not an error: the answer is 0 and nothing is inserted.
    if (record == nullptr || features == nullptr) return 0;
    // The linked features: those of the link classes, in the part's order.
    const Norvik::OM::ClassId link_classes[] = {
        Norvik::EXTRACT_curve_parmsClassId,       Norvik::EXTRACT_point_parmsClassId,
        Norvik::EXTRACT_route_port_parmsClassId,  Norvik::EXTRACT_string_parmsClassId,
        Norvik::DATUM_plane_extract_parmsClassId, Norvik::DATUM_axis_extract_parmsClassId,
        Norvik::EXTRBDY_feature_parmsClassId,     Norvik::EXTRACT_face_parmsClassId,
        Norvik::EXTRACT_region_parmsClassId,      Norvik::EXTRACT_route_segment_parmsClassId,
        Norvik::MODL_mirror_body_parmsClassId,
    };
    for (tag_t feature : record->features) {
        Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(feature);
        // Must come before the class test, which reads the class from the parameters.
        if (parms == nullptr) continue;
        // Classes derived from a listed one match too. An id of 0 is passed over, so it does not
        // reach the subclass test.
        for (Norvik::OM::ClassId cls : link_classes)
            if (cls != 0 && OM_IsSubClass(parms->ClassId(), cls)) {
                // The set receives the feature's record, not the parameters whose class was
                // tested.
                OM_insert_into_set(features, hx::feature::record(feature));
                // Stops at the first match, so that a feature whose class falls under two listed
                // classes is still inserted once.
                break;
            }
    }
    return 0;
}
