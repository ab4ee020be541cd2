// References to topology: objects of the object manager that stand for a
// body, a face or an edge, so that object-manager sets and attributes, which
// hold objects only, can hold topology. The body, face and edge queries
// (BREF_ask_qjeid_of_bref, FREF_ask_qj_eid_of_fref, EREF_ask_qj_eid_of_eref)
// answer the referenced entity of such a reference of their kind.
#pragma once

#include "hxcore/types.h"

// The referenced edge, NULL_TAG when the tag is no edge reference or the
// edge is gone.
tag_t EREF_ask_qj_eid_of_eref(tag_t eref);

namespace hx::feature {
// A new reference object to a body, face or edge (undoable); NULL_TAG for a
// tag that is none of these. Callers put it into sets like any object.
tag_t entity_reference(tag_t entity);
// The live entity a reference object names when the entity has `subtype`
// (ENTITY_SUBTYPE_*); NULL_TAG otherwise.
tag_t referenced_entity(tag_t reference, int subtype);
}  // namespace hx::feature
