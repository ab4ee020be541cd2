#include "hxfeature/topology_labels.h"

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_query.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"

namespace {

// The stand-in does not record which feature made a face: the label names the
// first feature that lives on the face's body, the one that made the body.
FEATURE_RECORD_p_t feature_of(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    const hx::part::PartRecord* p = e != nullptr ? hx::part::find_part(e->part) : nullptr;
    if (p == nullptr) return nullptr;
    const tag_t body = e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : e->body;
    for (tag_t feature : p->features)
        for (tag_t b : hx::feature::bodies_of(feature))
            if (b == body) return hx::feature::record(feature);
    return nullptr;
}

}  // namespace

int EREF_ask_edge_on_top_target(tag_t eref, tag_t* kernel_edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, kernel_edge);
    if (call.programmed()) return call.result<int>();
    const tag_t edge = EREF_ask_qj_eid_of_eref(eref);
    const tag_t kernel = edge != NULL_TAG ? ES_solid_ask_keldon_tag(edge) : NULL_TAG;
    if (kernel == NULL_TAG) return EREF_ERR_NO_REFERENCE;
    if (kernel_edge) *kernel_edge = kernel;
    return 0;
}

tag_t EREF_ask_edge_of_eref_1(tag_t eref, tag_t kernel_body) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, kernel_body);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t edge = EREF_ask_qj_eid_of_eref(eref);
    if (edge == NULL_TAG || kernel_body == NULL_TAG) return NULL_TAG;
    if (ES_solid_ask_keldon_tag(ES_solid_ask_parent_body(edge)) != kernel_body) return NULL_TAG;
    return ES_solid_ask_keldon_tag(edge);
}

int EREF_ask_edge_label_of_eref(tag_t eref, FEATURE_RECORD_p_t* first, FEATURE_RECORD_p_t* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, first, second);
    if (call.programmed()) return call.result<int>();
    const tag_t edge = EREF_ask_qj_eid_of_eref(eref);
    const hx::entity::Entity* e = edge != NULL_TAG ? hx::entity::find(edge) : nullptr;
    if (e == nullptr) return EREF_ERR_NO_REFERENCE;
    const tag_t a = e->faces.empty() ? edge : e->faces.front(), b = e->faces.empty() ? edge : e->faces.back();
    if (first) *first = feature_of(a);
    if (second) *second = feature_of(b);
    return 0;
}

int FREF_ask_face_label_of_fref(tag_t fref, FEATURE_RECORD_p_t* frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), fref, frec);
    if (call.programmed()) return call.result<int>();
    const tag_t face = FREF_ask_face_of_fref(fref);
    if (face == NULL_TAG) return EREF_ERR_NO_REFERENCE;
    if (frec) *frec = feature_of(face);
    return 0;
}

int FREF_ask_frefs_of_face(tag_t face, int* count, tag_t** frefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, count, frefs);
    if (count) *count = 0;
    if (frefs) *frefs = nullptr;
    if (call.programmed()) return call.result<int>();
    const tag_t fref = FREF_ask_fref_of_face(face);
    if (fref == NULL_TAG || count == nullptr || frefs == nullptr) return EREF_ERR_NO_REFERENCE;
    *frefs = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    if (*frefs == nullptr) return 1;  // the host's internal error: no memory
    **frefs = fref;
    *count = 1;
    return 0;
}
