// Reference objects of bodies, faces and edges.
#include "hxfeature/eref.h"

#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/model_table.h"

namespace {

// Reference object tag -> referenced entity. The object itself is a plain
// tagged object of the object manager, so deleting it goes through the
// object manager as for any other member of a set.
hx::model::LoggedTable<tag_t>& references() {
    static hx::model::LoggedTable<tag_t> table;
    return table;
}

const hx::StateRegistrar reset_references{"entity references", [] { references().clear(); }};

}  // namespace

namespace hx::feature {

tag_t entity_reference(tag_t entity) {
    const hx::entity::Entity* e = hx::entity::find(entity);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID) return NULL_TAG;
    auto* object = Norvik::OM::ObjectFactory::CreateObject(Norvik::OM::TaggedObjectClassId, 0, nullptr);
    const tag_t tag = OM_ask_object_tag(object);
    references().put(tag, entity, "entity reference created");
    return tag;
}

tag_t referenced_entity(tag_t reference, int subtype) {
    const tag_t* entity = references().find(reference);
    if (entity == nullptr || TAG_ask_pointer_of_tag(reference) == nullptr) return NULL_TAG;
    const hx::entity::Entity* e = hx::entity::find(*entity);
    return e && e->subtype == subtype ? *entity : NULL_TAG;
}

}  // namespace hx::feature

tag_t EREF_ask_qj_eid_of_eref(tag_t eref) {
    hx::HostCall call(__func__, eref);
    if (call.programmed()) return call.result<tag_t>();
    return hx::feature::referenced_entity(eref, ENTITY_SUBTYPE_EDGE);
}
