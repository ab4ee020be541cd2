// The re-pointing of a module's linked features at what the placement
// mapped their sources to: the link type of a feature and one rule per type
// (the general one, points on arcs and curves, mirrored bodies, face
// extracts, regions).
#include <algorithm>
#include <initializer_list>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/smart_point.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/extract_region.h"
#include "hxmodel/extracted_body.h"
#include "hxmodel/interpart.h"
#include "hxmodel/vesko.h"
#include "hxpartdoc/update.h"
#include "udf/udfcm_links_internal.h"
#include "udf/udfcm_module.h"
#include "udf/udfcm_util.h"

namespace udfcm_links {
namespace {

constexpr int kBrokenLink = 9, kNoLinkType = 8, kNoRegionBody = 10;
constexpr int kRegionWithoutBody = 660008;

// Every rule ends alike: an error logs the new transforms for deletion and
// shows the decoded error; success logs the feature's old transform.
int finish_rule(int code, tag_t old_transform, std::initializer_list<tag_t> new_transforms) {
    if (code != 0) {
        for (tag_t transform : new_transforms)
            if (transform != NULL_TAG) UPDATE_log_entity_to_delete(transform);
        error_dialog(code);
        return code;
    }
    if (old_transform != NULL_TAG) UPDATE_log_entity_to_delete(old_transform);
    return 0;
}

// The general rule: one source, mapped, takes the link.
int reparent_general(tag_t instance, tag_t feature, Norvik::OM_tag_map* map, bool keep_timestamp) {
    const std::vector<tag_t> sources = sources_of(feature);
    if (sources.size() != 1) {
        information(kBrokenLink);
        return 0;
    }
    const tag_t mapped = OM_lookup_in_tag_map(map, sources.front());
    if (mapped == NULL_TAG) return 0;  // not mapped: the feature keeps its source
    const tag_t old_transform = VESKO_ask_link_xform(feature);
    const tag_t transform = reparent_context_xform(feature, prototype_of(mapped), instance);
    const int code = VESKO_set_link_data(feature, prototype_of(mapped), transform, keep_timestamp);
    return finish_rule(code, old_transform, {transform});
}

// What an extracted point is defined on: the smart object its point is
// taken from, NULL_TAG when it has none.
tag_t defining_point_of(tag_t feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(record_of(feature));
    tag_t point = NULL_TAG;
    if (parms == nullptr || OM_ask_tag(parms, ATT_point__EXTRACT, &point) != 0 || point == NULL_TAG) return NULL_TAG;
    return IP_ask_defining_entity_of_so(point);
}

// The link type of an extracted point by its defining smart object: on an
// arc at an angle 9, on a curve 10, any other 0; none 14.
int point_link_type(tag_t feature) {
    const tag_t defining = defining_point_of(feature);
    if (defining == NULL_TAG) return UDFCM_LINK_TYPE_NONE;
    if (POINT_ask_on_arc_angle(defining, nullptr, nullptr) == 0) return 9;
    if (POINT_ask_curve_parms(defining, nullptr, nullptr) == 0) return 10;
    return 0;
}

// A point on an arc at an angle or on a curve at a parameter: its one
// source, mapped, takes the link with the same angle or parameter.
int reparent_point(tag_t instance, tag_t feature, Norvik::OM_tag_map* map, bool on_arc) {
    const tag_t defining = defining_point_of(feature);
    double value = 0;
    const int asked = on_arc ? POINT_ask_on_arc_angle(defining, nullptr, &value)
                             : POINT_ask_curve_parms(defining, nullptr, &value);
    const std::vector<tag_t> sources = sources_of(feature);
    if (defining == NULL_TAG || asked != 0 || sources.size() != 1) {
        information(kBrokenLink);
        return 0;
    }
    const tag_t mapped = OM_lookup_in_tag_map(map, sources.front());
    if (mapped == NULL_TAG) return 0;
    const tag_t old_transform = VESKO_ask_link_xform(feature);
    const tag_t source = prototype_of(mapped);
    const tag_t transform = reparent_context_xform(feature, source, instance);
    const int code = on_arc ? VESKO_set_linked_pt_angle(feature, source, value, transform)
                            : VESKO_set_linked_pt_curve(feature, source, value, transform);
    return finish_rule(code, old_transform, {transform});
}

// A mirrored body: its body and its mirror plane, both mapped, each with a
// transform of its own. Success also lets the plane's old placement go.
int reparent_mirror(tag_t instance, tag_t feature, Norvik::OM_tag_map* map, bool keep_timestamp) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(record_of(feature));
    tag_t body = NULL_TAG, plane = NULL_TAG, further = NULL_TAG;
    if (EXTRBDY_parms_ask_base(parms, &body) != 0) body = NULL_TAG;
    if (EXTRBDY_parms_ask_mirror_plane(parms, &plane, &further) != 0) plane = further = NULL_TAG;
    if (body == NULL_TAG || plane == NULL_TAG) {
        information(kBrokenLink);
        return 0;
    }
    const tag_t mapped_body = OM_lookup_in_tag_map(map, prototype_of(body));
    const tag_t mapped_plane = OM_lookup_in_tag_map(map, plane);
    if (mapped_body == NULL_TAG || mapped_plane == NULL_TAG) return 0;
    const tag_t old_transform = VESKO_ask_link_xform(feature);
    const tag_t new_body = prototype_of(mapped_body), new_plane = prototype_of(mapped_plane);
    const tag_t body_transform = reparent_context_xform(feature, new_body, instance);
    const tag_t plane_transform = reparent_context_xform(feature, new_plane, instance);
    const int code =
        VESKO_set_link_mirror_data(feature, new_body, body_transform, new_plane, plane_transform, keep_timestamp);
    if (code == 0 && further != NULL_TAG) UPDATE_log_entity_to_delete(further);
    return finish_rule(code, old_transform, {body_transform, plane_transform});
}

// The seed of a face extract: the feature's face, else the one seed face
// it was grown from; NULL_TAG when it has neither or several seeds.
tag_t face_extract_seed(tag_t feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(record_of(feature));
    tag_t face = NULL_TAG;
    if (EXTRBDY_parms_ask_base_face(parms, &face) == 0 && face != NULL_TAG) return face;
    int count = 0;
    tag_t* seeds = nullptr;
    const int code = EXTRBDY_parms_ask_seed_faces(parms, &count, &seeds);
    const tag_t seed = code == 0 && count == 1 ? seeds[0] : NULL_TAG;
    SM_free(seeds);
    return seed;
}

// A face extract: its seed, mapped, takes the link.
int reparent_face(tag_t instance, tag_t feature, Norvik::OM_tag_map* map, bool keep_timestamp) {
    const tag_t seed = face_extract_seed(feature);
    if (seed == NULL_TAG) {
        information(kBrokenLink);
        return 0;
    }
    const tag_t mapped = OM_lookup_in_tag_map(map, seed);
    if (mapped == NULL_TAG) return 0;
    const tag_t old_transform = VESKO_ask_link_xform(feature);
    const tag_t transform = reparent_context_xform(feature, prototype_of(mapped), instance);
    const int code = VESKO_set_link_data(feature, prototype_of(mapped), transform, keep_timestamp);
    return finish_rule(code, old_transform, {transform});
}

// A region: its seed and boundary faces re-pointed at what they map to
// (each once, prototypes, unmapped ones dropped). A region without a seed
// is a broken link, as a face extract without one; one without a source
// body, or whose seed maps to nothing, is left as it is. The region keeps
// its one seed face itself (it has no seed-face array of its own).
int reparent_region(tag_t instance, tag_t feature, Norvik::OM_tag_map* map, bool keep_timestamp) {
    FEATURE_RECORD_p_t record = record_of(feature);
    auto* parms = static_cast<Norvik::EXTRACT_region_parms*>(FREC_ask_parms_of_frec(record));
    const tag_t seed = parms->GetSeedFace();
    if (seed == NULL_TAG) {
        information(kBrokenLink);
        return 0;
    }
    if (parms->GetSourceBody() == NULL_TAG) return 0;
    int count = 0;
    tag_t* faces = nullptr;
    parms->GetBoundaryFaces(&count, &faces);
    std::vector<tag_t> boundary;
    for (int i = 0; i < count; ++i) {
        const tag_t mapped = OM_lookup_in_tag_map(map, faces[i]);
        if (mapped != NULL_TAG && std::find(boundary.begin(), boundary.end(), prototype_of(mapped)) == boundary.end())
            boundary.push_back(prototype_of(mapped));
    }
    SM_free(faces);
    const tag_t mapped_seed = OM_lookup_in_tag_map(map, seed);
    if (mapped_seed == NULL_TAG) return 0;
    const auto is_face = [](tag_t object) {
        int type = 0, subtype = 0;
        RM_ask_entity_type_and_subtype(object, &type, &subtype);
        return type == 70 && subtype == 2;
    };
    const bool seed_is_face = is_face(prototype_of(mapped_seed));
    const bool boundary_is_face = !boundary.empty() && is_face(boundary.front());
    if (!seed_is_face && !boundary_is_face) {
        information(kNoRegionBody);
        return kRegionWithoutBody;
    }
    const tag_t old_transform = VESKO_ask_link_xform(feature);
    const tag_t transform = reparent_context_xform(feature, prototype_of(mapped_seed), instance);
    const int code = VESKO_set_link_region_data(feature, 1, prototype_of(mapped_seed), static_cast<int>(boundary.size()),
                                                boundary.data(), transform, keep_timestamp,
                                                parms->GetTraverseInterior() ? 1 : 0, parms->GetDeleteOpenings() ? 1 : 0);
    return finish_rule(code, old_transform, {transform});
}

}  // namespace
}  // namespace udfcm_links

int UDFCM__UTIL_ask_link_frec_type(tag_t feature) {
    using namespace udfcm_links;
    FEATURE_RECORD_p_t record = record_of(feature);
    Norvik::FEATURE_PARMS* parms = record ? FREC_ask_parms_of_frec(record) : nullptr;
    if (parms == nullptr) return UDFCM_LINK_TYPE_NONE;
    // In the order the host tests them; a point's type comes from what it
    // is defined on.
    constexpr int kPoint = -1;
    const struct {
        Norvik::OM::ClassId cls;
        int type;
    } table[] = {
        {Norvik::EXTRACT_curve_parmsClassId, 1},         {Norvik::EXTRACT_string_parmsClassId, 2},
        {Norvik::SKETCH_PARMSClassId, 3},                {Norvik::DATUM_axis_extract_parmsClassId, 4},
        {Norvik::DATUM_plane_extract_parmsClassId, 5},   {Norvik::EXTRACT_face_parmsClassId, 12},
        {Norvik::EXTRBDY_feature_parmsClassId, 6},       {Norvik::EXTRACT_route_segment_parmsClassId, 7},
        {Norvik::EXTRACT_point_parmsClassId, kPoint},    {Norvik::MODL_mirror_body_parmsClassId, 11},
        {Norvik::EXTRACT_region_parmsClassId, 13},
    };
    for (const auto& row : table)
        if (is_of(parms, row.cls)) return row.type == kPoint ? point_link_type(feature) : row.type;
    return UDFCM_LINK_TYPE_NONE;
}

int UDFCM__UTIL_reparent_frec(tag_t instance, tag_t feature, int link_type, Norvik::OM_tag_map* map) {
    using namespace udfcm_links;
    try {
        if (link_type == UDFCM_LINK_TYPE_NONE) {
            information(kNoLinkType);
            return 0;
        }
        const bool keep_timestamp = IP_ask_timestamp_feature(feature) != NULL_TAG;
        switch (link_type) {
            case 9: return reparent_point(instance, feature, map, true);
            case 10: return reparent_point(instance, feature, map, false);
            case 11: return reparent_mirror(instance, feature, map, keep_timestamp);
            case 12: return reparent_face(instance, feature, map, keep_timestamp);
            case 13: return reparent_region(instance, feature, map, keep_timestamp);
            default: return reparent_general(instance, feature, map, keep_timestamp);
        }
    } catch (const Norvik::Error::Exception& error) {
        ERROR_lprintf("udfcm_util_internal: %d\n", error.askCode());
        error_dialog(error.askCode());
        return error.askCode();
    }
}
