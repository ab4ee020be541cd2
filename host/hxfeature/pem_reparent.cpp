// The replacement assistant's questions to the host: reparentable
// references as programmed (or a body's faces and edges), shown objects,
// and sorted match pairs.
#include "hxfeature/pem_reparent.h"

#include <algorithm>
#include <map>
#include <numeric>

#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxcore/om_object.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "standin/journal.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Keyed by the object asked about. An entry overrides the faces and edges that refs_of would
// otherwise collect.
std::map<tag_t, std::vector<tag_t>>& programmed_refs() {
    static std::map<tag_t, std::vector<tag_t>> refs;
    return refs;
}

const hx::StateRegistrar reset_refs{"reparentable references", [] { programmed_refs().clear(); }};

// By the matches' tags: a match deleted since (an undo) is no longer listed.
std::map<tag_t, std::vector<tag_t>>& handed_mappings() {
    static std::map<tag_t, std::vector<tag_t>> m;
    return m;
}

// Turns the stored tags back into pointers at the time of asking. Tags that no longer lead to a
// match are left out of the result but stay in the stored list. The class check matters as well as
// the null check, because the pointer is cast to a match right after it.
std::vector<Norvik::PEM*> live_mappings_of(tag_t feature) {
    std::vector<Norvik::PEM*> live;
    auto it = handed_mappings().find(feature);
    if (it == handed_mappings().end()) return live;
    const Norvik::OM::ClassId cls = hx::pem::match_class();
    for (tag_t t : it->second) {
        void* object = TAG_ask_pointer_of_tag(t);
        if (object != nullptr && cls != 0 && OM_check_ptr_class(object, cls))
            live.push_back(static_cast<Norvik::PEM*>(object));
    }
    return live;
}
const hx::StateRegistrar reset_mappings{"feature mappings", [] { handed_mappings().clear(); }};

void add_faces_and_edges(tag_t body, std::vector<tag_t>& refs) {
    // Anything that is not a solid body adds nothing, so callers may pass a tag of any kind
    // without checking it first.
    if (const hx::entity::Entity* e = hx::entity::find(body);
        e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY) {
        refs.insert(refs.end(), e->faces.begin(), e->faces.end());
        refs.insert(refs.end(), e->edges.begin(), e->edges.end());
    }
}

// Programmed, else the faces and edges of a body or of a feature's bodies.
std::vector<tag_t> refs_of(tag_t object) {
    // The test is for an entry, not for a filled one: an object programmed with an empty list has
    // no references, even if it is a body with faces.
    if (auto it = programmed_refs().find(object); it != programmed_refs().end()) return it->second;
    std::vector<tag_t> refs;
    if (FREC_ask_frec_of_tag(object) != nullptr)
        for (tag_t body : hx::feature::bodies_of(object)) add_faces_and_edges(body, refs);
    else
        add_faces_and_edges(object, refs);
    return refs;
}

// A host block holding the tags (null for none); false when none could be had.
bool hand_out(const std::vector<tag_t>& tags, int* count, tag_t** block) {
    *count = 0;
    *block = nullptr;
    // No tags is a success with a null block, which lets callers treat false purely as a failed
    // allocation.
    if (tags.empty()) return true;
    *block = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * tags.size()));
    if (*block == nullptr) return false;
    std::copy(tags.begin(), tags.end(), *block);
    *count = static_cast<int>(tags.size());
    return true;
}

}  // namespace

// Collects the references of the object itself, or of its parents when the current side of a
// feature is asked for. An object that is not a feature stands for itself on either side.
int PEM__ask_reparentable_refs(tag_t object, logical flag, logical current_side, int* count, tag_t** refs) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, flag, current_side, count, refs);
    if (call.programmed()) return call.result<int>();
    if (object == NULL_TAG || count == nullptr || refs == nullptr) return PEM_ERR_NO_OBJECT;
    std::vector<tag_t> all;
    const bool feature = FREC_ask_frec_of_tag(object) != nullptr;
    const std::vector<tag_t> sources = current_side && feature ? hx::feature::parents_of(object)
                                                               : std::vector<tag_t>{object};
    for (tag_t source : sources)
        for (tag_t ref : refs_of(source))
            if (std::find(all.begin(), all.end(), ref) == all.end()) all.push_back(ref);
    return hand_out(all, count, refs) ? 0 : PEM_ERR_NO_OBJECT;
}

tag_t PEM__find_displayed_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    // An object known to the entity table is its own displayed object; others give NULL_TAG.
    return hx::entity::find(object) != nullptr ? object : NULL_TAG;
}

int PEM__find_display_objects_for_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, objects);
    if (call.programmed()) return call.result<int>();
    // The output pointers are checked here because hand_out writes through both of them without
    // testing.
    if (frec == nullptr || count == nullptr || objects == nullptr) return PEM_ERR_NO_OBJECT;
    return hand_out(hx::feature::bodies_of(frec->Tag()), count, objects) ? 0 : PEM_ERR_NO_OBJECT;
}

// Orders the pairs by old tag and passes them to PEM_set_objects, which replaces the pairs the
// match had; they are not appended to. An invalid match is detected there, after the sorting.
int PEM__sort_arrays_and_add_to_pem(Norvik::PEM* pem, int count, const tag_t* old_objects, const tag_t* new_objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), pem, count, old_objects, new_objects);
    if (call.programmed()) return call.result<int>();
    // Must come before the vector is sized, since a negative count converted to size_t would ask
    // for an enormous allocation.
    if (count < 0 || (count > 0 && (old_objects == nullptr || new_objects == nullptr))) return PEM_ERR_BAD_OBJECTS;
    std::vector<std::size_t> order(static_cast<std::size_t>(count));
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Positions are sorted instead of tags so that both arrays can be rearranged alike. Old
    // objects 30, 10, 20 with new objects 7, 8, 9 give the order 1, 2, 0, hence 10, 20, 30 with 8,
    // 9, 7. The stable sort keeps pairs with equal old objects in the order given.
    std::stable_sort(order.begin(), order.end(), [old_objects](std::size_t a, std::size_t b) {
        return old_objects[a] < old_objects[b];
    });
    std::vector<tag_t> olds, news;
    for (std::size_t i : order) {
        olds.push_back(old_objects[i]);
        news.push_back(new_objects[i]);
    }
    return PEM_set_objects(pem, count, olds.data(), news.data());
}

tag_t QX_face_ask_proto_body(tag_t face) {
    hx::HostCall call(HX_CALL_SITE(__func__), face);
    if (call.programmed()) return call.result<tag_t>();
    // An occurrence of a face is first traced to its prototype, so the body returned is the one
    // that owns the prototype face.
    const tag_t prototype = OCC_is_occurrence(face) ? OCC_ask_prototype_of_occ(face) : face;
    return QX_face_ask_body_sm(prototype);
}

logical COPY_BODY_is_copy_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }
logical EXTRACT_is_string_frec(FEATURE_RECORD_p_t frec) { return hx::recorded<logical>(HX_CALL_SITE(__func__), frec); }

int FREC_add_replacement_mapping(FEATURE_RECORD_p_t frec, Norvik::PEM* pem) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, static_cast<void*>(pem));
    if (call.programmed()) return call.result<int>();
    const tag_t feature = hx::feature::live_tag(frec);
    if (feature == NULL_TAG) return PEM_ERR_NO_OBJECT;
    // The class is 0 until the schema is booted, and no pointer can be accepted as a match before
    // then.
    const Norvik::OM::ClassId cls = hx::pem::match_class();
    if (pem == nullptr || cls == 0 || !OM_check_ptr_class(pem, cls)) return PEM_ERR_BAD_MATCH;
    // The tag is stored in place of the pointer, so the list holds nothing that dangles once the
    // match is deleted. Handing over the same match twice lists it twice.
    handed_mappings()[feature].push_back(OM_ask_object_tag(reinterpret_cast<Norvik::OM::Object*>(pem)));
    hx::journal().add_event("pem.handed", {std::to_string(feature)});
    return 0;
}

int FREC_ask_replacement_mappings(FEATURE_RECORD_p_t frec, int* count, Norvik::PEM*** mappings) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, static_cast<void*>(mappings));
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || mappings == nullptr) return PEM_ERR_NO_OBJECT;
    *count = 0;
    *mappings = nullptr;
    const tag_t feature = hx::feature::live_tag(frec);
    if (feature == NULL_TAG) return PEM_ERR_NO_OBJECT;
    // Matches come back in the order they were handed over. A feature with none left gets success,
    // a count of 0 and a null array.
    const std::vector<Norvik::PEM*> live = live_mappings_of(feature);
    if (live.empty()) return 0;
    auto* block = static_cast<Norvik::PEM**>(SM_alloc(sizeof(Norvik::PEM*) * live.size()));
    if (block == nullptr) return PEM_ERR_NO_OBJECT;
    // The block holds pointers to the matches, not copies of them, so a change made through one of
    // these pointers changes the feature's own match.
    std::copy(live.begin(), live.end(), block);
    *mappings = block;
    *count = static_cast<int>(live.size());
    return 0;
}

namespace hx::pem {
// Gives the same list as FREC_ask_replacement_mappings, but by feature tag, without opening a
// HostCall and with no block to free.
std::vector<Norvik::PEM*> mappings_of(tag_t feature) { return live_mappings_of(feature); }
// A second call for the same object replaces its list, unlike the match proposals, which
// accumulate.
void program_reparentable_refs(tag_t object, std::vector<tag_t> refs) { programmed_refs()[object] = std::move(refs); }
}  // namespace hx::pem
