/*
 * Finds the features behind faces and edges, and makes, compares and reads labelled edge
 * references. A label comes either from the table that EREF_create_eref fills or, failing that,
 * from the features listing the body of the adjacent faces. Searches and line data go through
 * label_of, which tries the table first; EREF_ask_edge_label_of_eref derives its answer without
 * the table. Apart from the purely recorded qm9007, each host function first returns a programmed
 * answer if there is one.
 */
#include "hxfeature/topology_labels.h"

#include <algorithm>
#include <cmath>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec_query.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// The stand-in does not record which feature made a face: the label names the
// first feature that lives on the face's body, the one that made the body.
FEATURE_RECORD_p_t feature_of(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    const hx::part::PartRecord* p = e != nullptr ? hx::part::find_part(e->part) : nullptr;
    if (p == nullptr) return nullptr;
    // A body stands for itself; a face or edge is traced to the body it lies on.
    const tag_t body = e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : e->body;
    // The part's feature order decides: if features 10 and 12 both list the body, 10 is the
    // answer.
    for (tag_t feature : p->features)
        for (tag_t b : hx::feature::bodies_of(feature))
            if (b == body) return hx::feature::record(feature);
    return nullptr;
}

// The labels edge references were made with (EREF_create_eref), undoable.
hx::model::LoggedTable<EREF_edge_label_s>& made_labels() {
    // A function-local static is constructed on first use, so callers need not care about
    // initialisation order.
    static hx::model::LoggedTable<EREF_edge_label_s> table;
    return table;
}

const hx::StateRegistrar reset_made_labels{"edge reference labels", [] { made_labels().clear(); }};

bool is_live_or_null(FEATURE_RECORD_p_t frec) { return frec == nullptr || hx::feature::live(frec) != nullptr; }

// The label a live edge reference carries; false for a tag that is no edge
// reference or one whose edge or axis is gone.
bool label_of(tag_t eref, EREF_edge_label_s* label) {
    // Has to precede the class check, which reads EDGE_REFERENCEClassId.
    hx::feature::register_reference_classes();
    if (!OM_check_ptr_class(TAG_ask_pointer_of_tag(eref), Norvik::EDGE_REFERENCEClassId)) return false;
    const tag_t target = hx::feature::reference_target(eref);
    // Tested before the table, so a stored label is not given out once its edge or axis is gone.
    if (hx::entity::find(target) == nullptr) return false;
    // A stored label is also the only way a datum-axis reference gets one, since the fallback
    // below accepts solid edges alone.
    if (const EREF_edge_label_s* made = made_labels().find(eref)) {
        *label = *made;
        return true;
    }
    const hx::entity::Entity* e = hx::entity::find(target);
    if (e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_EDGE) return false;
    // Faces 21 and 22 give one feature each; a single face 21 is used twice; with no faces the
    // edge itself leads to the body.
    const tag_t a = e->faces.empty() ? target : e->faces.front(), b = e->faces.empty() ? target : e->faces.back();
    *label = EREF_edge_label_s{feature_of(a), feature_of(b), 0, 0};
    return true;
}

}  // namespace

int EREF_ask_edge_on_top_target(tag_t eref, tag_t* kernel_edge) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, kernel_edge);
    if (call.programmed()) return call.result<int>();
    const tag_t edge = EREF_ask_qj_eid_of_eref(eref);
    const tag_t kernel = edge != NULL_TAG ? ES_solid_ask_keldon_tag(edge) : NULL_TAG;
    // One error covers both a missing edge and an edge without a kernel tag; *kernel_edge is then
    // left unwritten here.
    if (kernel == NULL_TAG) return EREF_ERR_NO_REFERENCE;
    if (kernel_edge) *kernel_edge = kernel;
    return 0;
}

tag_t EREF_ask_edge_of_eref_1(tag_t eref, tag_t kernel_body) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, kernel_body);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t edge = EREF_ask_qj_eid_of_eref(eref);
    // Refusing a null kernel_body keeps it from matching an edge whose body has no kernel tag.
    if (edge == NULL_TAG || kernel_body == NULL_TAG) return NULL_TAG;
    // The parent body is translated to its kernel tag first, because kernel_body is a kernel tag
    // and not a host one.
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
    // The feature may be null when no feature lists the body; the status is still 0, so callers
    // must test the pointer as well.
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
    // Cleared before the programmed answer is returned, so a programmed failure leaves a count of
    // 0 and a null array.
    if (count) *count = 0;
    if (frefs) *frefs = nullptr;
    if (call.programmed()) return call.result<int>();
    const tag_t fref = FREF_ask_fref_of_face(face);
    // Null out-values share the error for a missing reference, and are refused before anything is
    // allocated.
    if (fref == NULL_TAG || count == nullptr || frefs == nullptr) return EREF_ERR_NO_REFERENCE;
    *frefs = static_cast<tag_t*>(SM_alloc(sizeof(tag_t)));
    if (*frefs == nullptr) return 1;  // the host's internal error: no memory
    **frefs = fref;
    *count = 1;
    return 0;
}

const hx::ParameterNames EREF_create_eref_names{"EREF_create_eref", {"entity", "label", "eref"}};

int EREF_create_eref(tag_t entity, const EREF_edge_label_s* label, tag_t* eref) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity, label, eref);
    if (call.programmed()) return call.result<int>();
    if (eref) *eref = NULL_TAG;
    // The label is checked before the reference is made, so a bad label leaves no unlabelled
    // reference behind. Only the second feature may be null.
    if (label == nullptr || eref == nullptr || hx::feature::live(label->frec) == nullptr ||
        !is_live_or_null(label->other_frec))
        return EREF_ERR_BAD_LABEL;
    const tag_t made = hx::feature::edge_reference(entity);
    if (made == NULL_TAG) return EREF_ERR_NO_EDGE;
    // Stored under the new reference's tag, the key label_of looks up.
    made_labels().put(made, *label, "edge reference labelled");
    *eref = made;
    return 0;
}

// 1 is an answer (the label matches): a failure answers that the tag is no reference.
const hx::AnswersOnFailure EREF_search_edge_label_on_failure{"EREF_search_edge_label", EREF_ERR_NO_REFERENCE};

int EREF_search_edge_label(tag_t eref, const EREF_edge_label_s* label) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, label);
    if (call.programmed()) return call.result<int>();
    if (label == nullptr) return EREF_ERR_BAD_LABEL;
    EREF_edge_label_s carried{};
    if (!label_of(eref, &carried)) return EREF_ERR_NO_REFERENCE;
    // Features (A, B) match (B, A), but the numbers have no such freedom: face 2, edge 5 does not
    // match face 5, edge 2.
    const bool same_features = (carried.frec == label->frec && carried.other_frec == label->other_frec) ||
                               (carried.frec == label->other_frec && carried.other_frec == label->frec);
    return same_features && carried.face_label == label->face_label && carried.edge_label == label->edge_label;
}

int get_edge_ref_data(tag_t eref, EREF_edge_ref_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), eref, data);
    if (call.programmed()) return call.result<int>();
    EREF_edge_label_s carried{};
    // Serves only as the validity test here; the label itself is not used. An axis reference thus
    // needs a stored label to get past it.
    if (!label_of(eref, &carried)) return EREF_ERR_NO_REFERENCE;
    EREF_edge_ref_data_s found{};
    const tag_t target = hx::feature::reference_target(eref);
    const hx::entity::Entity* e = hx::entity::find(target);
    // Stands unless the target is a datum axis of non-zero length.
    int status = EREF_ERR_INVALID_DIRECTION;
    if (e != nullptr && e->type == ENTITY_TYPE_DATUM_AXIS) {
        // Normalises the axis: a normal of (0, 3, 4) has length 5 and gives the direction (0, 0.6,
        // 0.8). The test on length avoids dividing by zero.
        const double length = std::sqrt(e->normal.x * e->normal.x + e->normal.y * e->normal.y + e->normal.z * e->normal.z);
        if (length > 0) {
            const double p[3] = {e->point.x, e->point.y, e->point.z};
            const double d[3] = {e->normal.x / length, e->normal.y / length, e->normal.z / length};
            std::copy(p, p + 3, found.point);
            std::copy(d, d + 3, found.direction);
            found.eid = target;
            status = 0;
        }
    }
    // Also written with the invalid-direction status, all zero, so the caller does not keep old
    // values.
    if (data) *data = found;
    return status;
}

// Only records the call; nothing here removes the reference's stored label.
void qm9007(tag_t eref) { hx::recorded<void>(HX_CALL_SITE(__func__), eref); }
