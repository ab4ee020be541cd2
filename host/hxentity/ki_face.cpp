// Face senses of the stand-in's bodies, kept per host face.
#include "hxentity/ki_face.h"

#include <set>

#include "hxentity/entity.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Holds only the reversed faces; a face that is absent has its natural sense. Being a local
// static, the set is built on first use, whatever the order of static initialisation.
std::set<tag_t>& reversed_faces() {
    static std::set<tag_t> faces;
    return faces;
}

const hx::StateRegistrar reset_senses{"face senses", [] { reversed_faces().clear(); }};

// Tells a tag that leads to no entity from one that leads to the wrong kind, and gives the face
// only with status 0.
const hx::entity::Entity* face_of_kernel(tag_t kernel, int* status) {
    const hx::entity::Entity* e = hx::entity::find(hx::entity::host_of_kernel(kernel));
    *status = e == nullptr                                                             ? JQ_ERR_NOT_AN_ENTITY
              : e->type != ENTITY_TYPE_SOLID || e->subtype != ENTITY_SUBTYPE_FACE ? JQ_ERR_WRONG_CLASS
                                                                                  : 0;
    return *status == 0 ? e : nullptr;
}

void toggle(tag_t face) {
    const bool was = hx::entity::face_reversed(face);
    // Undo puts back the sense read beforehand instead of flipping again, so its result does not
    // depend on the sense at that time.
    hx::entity::set_face_reversed(face, !was);
    // Nothing is logged while the undo log is itself restoring, or the restore would add new
    // entries.
    if (!hx::undo::restoring())
        hx::undo::log_change("face sense", [face, was] { hx::entity::set_face_reversed(face, was); });
}

}  // namespace

namespace hx::entity {
void set_face_reversed(tag_t face, bool reversed) {
    if (reversed) reversed_faces().insert(face);
    else reversed_faces().erase(face);
}

bool face_reversed(tag_t face) { return reversed_faces().count(face) != 0; }
}  // namespace hx::entity

const hx::ParameterNames idsoff_names{"KI_idsoff", {"face", "surface", "reversed"}};

int KI_idsoff(tag_t face, tag_t* surface, int* reversed) {
    hx::HostCall call(HX_CALL_SITE(__func__), face, surface, reversed);
    if (call.programmed()) return call.result<int>();
    int status = 0;
    const hx::entity::Entity* f = face_of_kernel(face, &status);
    if (f == nullptr) return status;
    // Either output may be null when the caller wants just the other.
    if (surface) *surface = f->surface;
    if (reversed) *reversed = hx::entity::face_reversed(f->tag) ? 1 : 0;
    return 0;
}

int KI_negent(tag_t entity) {
    hx::HostCall call(HX_CALL_SITE(__func__), entity);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(hx::entity::host_of_kernel(entity));
    if (e == nullptr) return JQ_ERR_NOT_AN_ENTITY;
    if (e->type != ENTITY_TYPE_SOLID) return JQ_ERR_WRONG_CLASS;
    if (e->subtype == ENTITY_SUBTYPE_FACE) {
        toggle(e->tag);
    } else if (e->subtype == ENTITY_SUBTYPE_BODY && e->sheet) {
        // A sheet is negated by flipping each face by itself, each with its own undo entry: faces
        // of mixed sense stay mixed, and a second call brings back the first state. Solid bodies
        // that are no sheet are refused.
        for (tag_t face : e->faces) toggle(face);
    } else {
        return JQ_ERR_WRONG_CLASS;
    }
    // Reached only after a change, so refused calls leave no event.
    hx::journal().add_event("body.negated", std::to_string(entity));
    return 0;
}
