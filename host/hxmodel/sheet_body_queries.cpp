// Face and body queries by reference.
#include "hxmodel/sheet_body_queries.h"

#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/topology_refs.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

// A HostCall is opened on the arguments first, and a programmed result is returned before the real
// lookup runs; the other queries here keep the same order.
int MOD_UI_ask_disp_entity_type(tag_t object, int* type, int* subtype) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, type, subtype);
    if (call.programmed()) return call.result<int>();
    return RM_ask_entity_type_and_subtype(object, type, subtype);
}

// FREF_ask_fref_of_face wants the kernel tag, so the host face is converted before the lookup.
tag_t MOD_UI_ask_fref_of_disp_entity(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<tag_t>();
    return FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face));
}

tag_t MOD_UI_ask_ref_of_disp_entity(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    int type = 0, subtype = 0;
    // A failed type query and an entity outside the solid type both end in NULL_TAG, so the
    // subtype is compared only when it is meaningful.
    if (RM_ask_entity_type_and_subtype(entity, &type, &subtype) != 0 || type != ENTITY_TYPE_SOLID) return NULL_TAG;
    // Only the face branch converts to a kernel tag; the edge and body lookups take the host tag
    // as it is.
    if (subtype == ENTITY_SUBTYPE_FACE) return FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(entity));
    if (subtype == ENTITY_SUBTYPE_EDGE) return EREF_find_eref_of_edge(entity);
    if (subtype == ENTITY_SUBTYPE_BODY) return BREF_ask_bref_of_eidbody(entity);
    return NULL_TAG;
}

int MOD_UI_get_face_dir_at_mid_point(tag_t face, double point[3], double direction[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, point, direction);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(face);
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_FACE || point == nullptr || direction == nullptr) return 1;
    // The query writes into locals, so a failure leaves the caller's point and direction as they
    // were.
    double p[3] = {}, n[3] = {};
    if (QX_face_ask_normal_at_midpoint(face, p, n) != 0) return 1;
    for (int i = 0; i < 3; ++i) point[i] = p[i], direction[i] = n[i];
    return 0;
}

// Goes from the face reference to its live face, then to the body that owns the face, then to that
// body's reference.
tag_t CM_reference_ask_top_bref(tag_t fref, Norvik::FEATURE_RECORD* feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref, feature);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t face = FREF_ask_face_of_fref(fref);
    if (face == NULL_TAG) return NULL_TAG;
    return BREF_ask_bref_of_eidbody(ES_solid_ask_parent_body(face));
}

tag_t BREF_ask_keldtag_of_bref(tag_t bref) {
    hx::HostCall call(HX_CALL_SITE(__func__), bref);
    if (call.programmed()) return call.result<tag_t>();
    // The reference leads to a host body first; NULL_TAG is returned directly rather than passed
    // on to the kernel conversion.
    const tag_t body = BREF_ask_qjeid_of_bref(bref);
    return body == NULL_TAG ? NULL_TAG : ES_solid_ask_keldon_tag(body);
}

int BREF_ask_top_targets(tag_t part, int* count, tag_t** bodies) {
    hx::HostCall call(HX_CALL_SITE(__func__), part, count, bodies);
    // Both outputs are cleared before any return, so a refused call leaves a zero count and a null
    // block in whichever pointer was given.
    if (count) *count = 0;
    if (bodies) *bodies = nullptr;
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || bodies == nullptr || part == NULL_TAG) return 1;
    *count = hx::copy_to_block(hx::entity::bodies_of_part(part), bodies);
    return 0;
}

int QX_body_ask_type(tag_t body, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, type);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(body);
    // A face or edge tag is refused like an unknown one, and *type then keeps its old value.
    if (e == nullptr || e->subtype != ENTITY_SUBTYPE_BODY || type == nullptr) return 1;
    *type = e->sheet ? JQ_BODY_TYPE_SHEET : JQ_BODY_TYPE_SOLID;
    return 0;
}
