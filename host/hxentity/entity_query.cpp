// Solid-entity queries of the stand-in host, answered from the entity table.
#include "hxentity/entity_query.h"

#include "hxentity/entity.h"
#include "standin/host_call.h"

namespace {
// Both type and subtype must match, because subtype numbers are tested only within the solid type.
// Null covers an unknown tag as well as a wrong kind, so callers need one check.
const hx::entity::Entity* solid(tag_t object, int subtype) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == subtype ? e : nullptr;
}
}  // namespace

logical ES_solid_is_a_body(tag_t object) {
    // The call object takes the arguments first, and a programmed result wins over the entity
    // table. The queries below that consult the table keep this order, so a scripted answer holds
    // even for a tag the table lacks.
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return solid(object, ENTITY_SUBTYPE_BODY) != nullptr;
}

logical ES_solid_is_a_face(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    return solid(object, ENTITY_SUBTYPE_FACE) != nullptr;
}

logical ES_solid_is_a_sheet_body(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<logical>();
    const auto* b = solid(body, ENTITY_SUBTYPE_BODY);
    // The null test must come first: a face or an unknown tag gives no body, and the answer is
    // then false rather than a read through null.
    return b && b->sheet;
}

int es_solid_read_entity_form(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<int>();
    const auto* b = solid(body, ENTITY_SUBTYPE_BODY);
    return b == nullptr ? 0 : (b->sheet ? 2 : 1);
}

int QX_face_ask_type(tag_t face, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, type);
    if (call.programmed()) return call.result<int>();
    const auto* f = solid(face, ENTITY_SUBTYPE_FACE);
    // Returning here leaves the caller's *type as it was.
    if (f == nullptr) return RM_ERR_NO_ENTITY;
    *type = f->surface_kind;
    return 0;
}

int QX_face_ask_base_type(tag_t face, int* type) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, type);
    if (call.programmed()) return call.result<int>();
    const auto* f = solid(face, ENTITY_SUBTYPE_FACE);
    // A null type pointer gets the same code as a tag that is no face, so the code alone does not
    // tell the two apart.
    if (f == nullptr || type == nullptr) return RM_ERR_NO_ENTITY;
    *type = f->surface_kind;
    return 0;
}

tag_t QX_face_ask_body_sm(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<tag_t>();
    const auto* f = solid(face, ENTITY_SUBTYPE_FACE);
    return f ? f->body : NULL_TAG;
}

logical CRV_is_infinite_line(tag_t curve) { return hx::recorded<logical>(HX_CALL_SITE(__func__), curve); }
tag_t es7009(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    // The parent lookup is left to the host call, so this function holds no rule of its own about
    // which entities have a body.
    return ES_solid_ask_parent_body(entity);
}

const hx::ParameterNames es7034_names{"es7034", {"face", "base", "usable"}};
int es7034(tag_t* face, tag_t* base, int* usable) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, base, usable);
    if (call.programmed()) return call.result<int>();
    // A face of a body answers its body and itself as the base; a body its
    // one face; anything else is left as it is.
    const hx::entity::Entity* e = face ? hx::entity::find(*face) : nullptr;
    // A null face pointer, an unknown tag and a non-solid all end here with 0 and nothing written,
    // so callers should set base and usable beforehand.
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID) return 0;
    if (e->subtype == ENTITY_SUBTYPE_BODY) {
        // With faces {41}, *base becomes 41 and *usable 1; with six faces, or none, they become
        // NULL_TAG and 0. *face keeps the body in either case.
        const bool one_face = e->faces.size() == 1;
        if (base) *base = one_face ? e->faces.front() : NULL_TAG;
        if (usable) *usable = one_face ? 1 : 0;
        return 0;
    }
    // An edge, or a face without a body, also leaves the outputs untouched.
    if (e->subtype != ENTITY_SUBTYPE_FACE || e->body == NULL_TAG) return 0;
    // The face's tag is taken from the entity, and *face is overwritten only at the end, so base
    // still gets the face and not its body.
    if (base) *base = e->tag;
    if (usable) *usable = 1;
    *face = e->body;
    return 0;
}
// Nothing here writes the entity's sheet flag, so es_solid_read_entity_form keeps answering from
// the table's own value.
int es_solid_set_entity_form(tag_t body, int form) { return hx::recorded<int>(HX_CALL_SITE(__func__), body, form); }
tag_t es7010_no_occ(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    const auto* e = hx::entity::find(entity);
    return e ? e->kernel : NULL_TAG;
}

// A failure answers -1: no kind.
const hx::AnswersOnFailure es0017_on_failure{"es0017", -1};

int es0017(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(object);
    // An unknown tag gives the same -1 as an unlisted type, matching the value registered for
    // failures.
    if (e == nullptr) return -1;
    switch (e->type) {
        case ENTITY_TYPE_POINT: return 0;
        case ENTITY_TYPE_LINE:
        case ENTITY_TYPE_ARC:
        case ENTITY_TYPE_CONIC:
        case ENTITY_TYPE_SPLINE: return 1;
        case ENTITY_TYPE_DATUM_PLANE: return 3;
        case ENTITY_TYPE_SOLID:
            // Solids need the subtype as well: a face gives 2, a body 4, an edge 5, and another
            // subtype falls through to -1.
            return e->subtype == ENTITY_SUBTYPE_FACE ? 2 : e->subtype == ENTITY_SUBTYPE_BODY ? 4
                   : e->subtype == ENTITY_SUBTYPE_EDGE ? 5 : -1;
        default: return -1;
    }
}

int d7397() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

// Reads the same kernel field as es7010_no_occ, so for one entity both give the same tag unless a
// result is programmed.
tag_t es7010_occ(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<tag_t>();
    const auto* e = hx::entity::find(entity);
    return e ? e->kernel : NULL_TAG;
}
