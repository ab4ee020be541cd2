// Section curves in edit: the replacement pairs of objects and planes.
#include "curves/intsec_replacements.h"

#include <algorithm>

#include "frame/scope_guards.h"
#include "hxcore/cm_object.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/intsec_parms.h"

namespace brevel::curves::intsec {
namespace {

// Turns the selection changes of an edit into parallel old and new tag arrays and applies them to
// copies of the feature's lookup entries. Changes pass through selection_changed, which filters
// them by step and entity type, and on to record. Pairs are built afresh by index at each query,
// so they follow the arrays' current order. copy_lookup_table translates the pairs to
// object-manager tags first, because the entries hold their inputs in that form.
constexpr int kPlaneType = 46;

bool is_plane_type(int type) { return type == kPlaneType || type == ENTITY_TYPE_DATUM_PLANE; }

void erase(std::vector<tag_t>& tags, tag_t tag) { tags.erase(std::remove(tags.begin(), tags.end(), tag), tags.end()); }

}  // namespace

// A solid entity counts only when its subtype is a face, so step 0 records no whole bodies or
// edges. Steps other than 0 and 1 accept nothing.
bool replaceable_in_step(int step, int type, int subtype) {
    switch (step) {
    case 0:
        return type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC ||
               type == ENTITY_TYPE_SPLINE || (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE) ||
               is_plane_type(type);
    case 1:
        return is_plane_type(type);
    default:
        return false;
    }
}

// Negative counts become 0 before the cast, since -1 as a size_t would give an enormous room. Two
// objects give room for 4 tags in each array.
Replacements::Replacements(int feature_objects, int feature_planes)
    : object_room_(2 * static_cast<std::size_t>(std::max(feature_objects, 0))),
      plane_room_(2 * static_cast<std::size_t>(std::max(feature_planes, 0))) {}

void Replacements::record(const Arrays& arrays, tag_t tag, bool removed) {
    // Leaving both arrays first keeps a tag unique across them. Take out A, add B, take out B, add
    // C: old becomes A, B and new becomes C, so the pair is A with C and B stays unpaired.
    erase(*arrays.old_tags, tag);
    erase(*arrays.new_tags, tag);
    std::vector<tag_t>& into = removed ? *arrays.old_tags : *arrays.new_tags;
    if (into.size() < arrays.room) into.push_back(tag);
}

void Replacements::selection_changed(int step, const std::vector<tag_t>& removed, const std::vector<tag_t>& added) {
    if (step != 0 && step != 1) return;
    const Arrays arrays = step == 0 ? Arrays{&old_objects_, &new_objects_, object_room_}
                                    : Arrays{&old_planes_, &new_planes_, plane_room_};
    auto recordable = [step](tag_t tag) {
        int type = -1, subtype = -1;
        // A failed type query makes the tag unrecordable, so type and subtype are read only after
        // a successful call.
        return RM_ask_entity_type_and_subtype(tag, &type, &subtype) == 0 && replaceable_in_step(step, type, subtype);
    };
    // One change may both take out and put in an object; taking out A while adding B fills both
    // arrays in a single call.
    if (removed.size() == 1 && recordable(removed.front())) record(arrays, removed.front(), true);
    if (added.size() == 1 && recordable(added.front())) record(arrays, added.front(), false);
}

std::vector<Replacements::Pair> Replacements::pairs(const std::vector<tag_t>& old_tags,
                                                    const std::vector<tag_t>& new_tags) {
    std::vector<Pair> out;
    for (std::size_t i = 0; i < std::min(old_tags.size(), new_tags.size()); ++i) out.push_back({old_tags[i], new_tags[i]});
    return out;
}

tag_t Replacements::replacing(const std::vector<Pair>& pairs, tag_t tag) {
    // The search does not go on from the tag it finds, so replacements are never chained.
    for (const Pair& pair : pairs)
        if (pair.old_tag == tag) return pair.new_tag;
    return tag;
}

namespace {

// The pairs in object-manager tags, as the lookup table holds its inputs.
std::vector<Replacements::Pair> as_om_tags(std::vector<Replacements::Pair> pairs) {
    for (Replacements::Pair& pair : pairs)
        pair = {INTSEC_entity_ask_om_tag(pair.old_tag), INTSEC_entity_ask_om_tag(pair.new_tag)};
    return pairs;
}

tag_t replaced(const std::vector<Replacements::Pair>& pairs, tag_t tag) {
    // The null test keeps an entry without an input unchanged even if a pair's old side is null.
    for (const Replacements::Pair& pair : pairs)
        if (tag != NULL_TAG && pair.old_tag == tag) return pair.new_tag;
    return tag;
}

}  // namespace

int copy_lookup_table(const tag_t* old_entries, int count, const Replacements& replacements,
                      std::vector<tag_t>* made) {
    using Entry = Norvik::INTSEC_lookup_table;
    if (made == nullptr) return FREC_ERR_NO_MEMORY;
    made->clear();
    // A failed copy leaves no entry of its own behind.
    std::vector<tag_t> copies;
    // Runs on every return, so an error at the third entry also deletes the first two copies.
    brevel::ScopeExit drop_unused([&copies] {
        for (tag_t t : copies)
            if (void* o = TAG_ask_pointer_of_tag(t)) OM_delete_object(static_cast<Norvik::OM::Object*>(o));
    });
    const std::vector<Replacements::Pair> objects = as_om_tags(replacements.object_pairs());
    const std::vector<Replacements::Pair> planes = as_om_tags(replacements.plane_pairs());
    for (int i = 0; old_entries && i < count; ++i) {
        auto* entry = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(old_entries[i]));
        // Entries passed over here make the result shorter than count.
        if (entry == nullptr || !OM_check_ptr_class(entry, Norvik::INTSEC_lookup_tableClassId)) continue;
        const auto* old_entry = static_cast<const Entry*>(entry);
        Norvik::OM::Object* copy = CM_create_object(Norvik::INTSEC_lookup_tableClassId);
        if (copy == nullptr) return FREC_ERR_NO_MEMORY;
        // Listed before any attribute is set, so that a failing step below still leaves the copy
        // to the guard.
        copies.push_back(OM_ask_object_tag(copy));
        const auto* outputs = static_cast<const tag_t*>(old_entry->output_curves.elements);
        const std::vector<tag_t> output_curves(outputs, outputs + (outputs ? old_entry->output_curves.length : 0));
        int code = OM_set_tag(copy, Entry::input_entityAttId, replaced(objects, old_entry->input_entity));
        if (code == 0) code = OM_set_tag(copy, Entry::input_planeAttId, replaced(planes, old_entry->input_plane));
        if (code == 0)
            code = OM_replace_tag_elems(copy, Entry::output_curvesAttId, static_cast<int>(output_curves.size()),
                                        output_curves.data());
        if (code != 0) return code;
    }
    // made was cleared above, so the swap leaves copies empty and the guard deletes nothing.
    made->swap(copies);  // the caller's now
    return 0;
}

}  // namespace brevel::curves::intsec
