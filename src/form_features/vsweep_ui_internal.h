// What the variational-sweep elements share: their creation and the update
// of the object an element reports its changes to.
#pragma once

#include <utility>

#include "frame/persistent_class.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"

struct CONSTR_MNGMT_data_t;
struct DLG_cb_data_s;
struct MT_item_s;
struct QJUI_selection_s;

namespace brevel::vsweep {

// A fresh constraint record from the host allocator, filled as the create
// code fills it, with the solution option (1 a plane, 3 an axis).
CONSTR_MNGMT_data_t* new_constraint_record(int solution);

// The fraction (0 to 1) of the path's length at the point of the path
// nearest the pick of `selection`; an edge of a solid body is measured on a
// curve snapshot of it. False when the pick or the path gives none.
bool fraction_at_pick(tag_t path, QJUI_selection_s* selection, double* fraction);

// Makes room for `count` dialog items in *items (host allocator). Raises
// the host's no-memory error when there is none; *items is then unchanged
// (and still the caller's to free).
void grow_items(MT_item_s** items, int count);

// Hands the dialog's selection context a pick made before the command: when
// the host passes objects selected before it (the persistent selection,
// through the context's filter), the list is emptied and the first of them
// that `wanted` takes (any, for a null `wanted`) is put back as the
// context's picked object, at the persistent context's pick position and
// view, with the pick gesture. The object, or NULL_TAG when none was taken.
tag_t take_preselection(QJUI_selection_s* selection, bool (*wanted)(tag_t object));

// Stores what an element made with the host (a block, a widget, an element)
// in its pointer attribute, from where the element's destroy gives it back.
// Until the store holds, the thing is the caller's: a store the host fails,
// by its answer or by an exception, gives it back here with `give_back`, and
// the answer or the exception passes on as before.
template <typename GiveBack>
int keep_pointer(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att, void* made, GiveBack give_back) {
    brevel::ScopeExit unkept([made, &give_back] {
        if (made != nullptr) give_back(made);
    });
    const int code = OM_set_pointer(object, att, made);
    if (code == 0) unkept.release();
    return code;
}

// Deletes an element its owner holds in a pointer attribute, forgetting it
// first. An owner's destroy deletes its elements itself, each on its own: a
// host error inside the object manager's deletion of the owner would stop
// its cascade at the first element and leave the others (their widgets and
// records) behind.
inline void delete_element(Norvik::OM::Object* owner, const Norvik::OM::AttributeId& att, Norvik::OM::Object* element) {
    if (element == nullptr) return;
    OM_set_pointer(owner, att, nullptr);
    OM_delete_object(element);
}

// Runs the object manager's update of an element or dialog of the family;
// the host's success 0 for anything else.
int update_object(Norvik::OM::Object* object);

// Creation as every factory of the library creates its objects, with the
// owning object as the object manager's context, so that an element knows
// the element or dialog it belongs to.
template <typename Class, typename Init>
Class* create_owned(Norvik::OM::ClassId class_id, Norvik::OM::Object* owner, Init&& init) {
    return brevel::frame::create_object<Class>(class_id, owner, std::forward<Init>(init));
}

}  // namespace brevel::vsweep
