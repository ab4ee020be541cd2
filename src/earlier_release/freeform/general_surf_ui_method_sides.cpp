// The constraints of the four sides of a general surface: the faces and
// sheet bodies a user picks for a side, and the implicit ones a string
// brings when its edges bound a single face (a sheet's border).
#include <vector>

#include "earlier_release/freeform/general_surf_ui_method.h"
#include "earlier_release/freeform/general_surf_ui_method_internal.h"
#include "frame/scope_guards.h"
#include "earlier_release/freeform/general_surf_ui_method_parms.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"

using namespace gensurf_internal;

namespace {

// Adding and removing constraints works on the lowest-numbered active side; -1 means there is none
// and the request is ignored.
int first_active_side(const GENSURF_ui_data_s* data) {
    for (int side = 0; side < GENSURF_SIDES; ++side)
        if (data->side_active[side] != 0) return side;
    return -1;
}

bool is_face(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == ENTITY_TYPE_SOLID &&
           subtype == ENTITY_SUBTYPE_FACE;
}

// Whether the edited feature stores, as constraints of the side, a face of
// this body.
bool body_owns_stored_face(const GENSURF_ui_data_s* data, int side, tag_t body) {
    // Only an edited feature can have stored constraints.
    if (data->frec == nullptr) return false;
    const gensurf_parms::Parms parms = gensurf_parms::read(data->frec);
    for (tag_t fref : parms.side_faces[side]) {
        // A stored reference that no longer leads to a face is skipped.
        const tag_t face = FREF_ask_qj_eid_of_fref(fref);
        if (face != NULL_TAG && ES_solid_ask_parent_body(face) == body) return true;
    }
    return false;
}

// Follows each edge reference of the string to its edge and collects the face of those edges that
// have exactly one. Curves and references without an edge contribute nothing.
std::vector<tag_t> implicit_faces(GENSURF_ui_data_s* data, bool sections, int index) {
    std::vector<tag_t> faces;
    const GENSURF_STRING_slot_s* slot = slot_of(data, sections, index);
    if (slot == nullptr) return faces;
    for (tag_t reference : slot->references) {
        if (!is_edge_reference(reference)) continue;
        const tag_t edge = EREF_ask_qj_eid_of_eref(reference);
        if (edge == NULL_TAG) continue;
        int count = 0;
        tag_t* kernel_faces = nullptr;
        // Frees the face block at the end of each pass, also when the enquiry fails or the edge
        // has several faces.
        brevel::ScopeExit free_faces([&kernel_faces] { JQ_MEMORY_free(kernel_faces); });
        // An edge shared by two faces does not say which one is meant. A string along three border
        // edges of the same sheet face yields that face once, as insert drops repeats.
        if (JQ_EDGE_ask_faces(ES_solid_ask_keldon_tag(edge), &count, &kernel_faces) == 0 && count == 1)
            insert(faces, qxlook(kernel_faces[0]));
    }
    return faces;
}

void hand_out(const std::vector<tag_t>& tags, int* count, tag_t** out) {
    // With no output list the count alone is answered. With one, a null block for an empty list
    // goes together with a count of 0.
    tag_t* block = out != nullptr ? host_copy(tags) : nullptr;
    if (out) *out = block;
    // No memory for the block: nothing is handed out.
    if (count) *count = out != nullptr && block == nullptr ? 0 : static_cast<int>(tags.size());
}

// The string whose implicit constraints a side takes.
std::pair<bool, int> string_of_side(GENSURF_ui_data_s* data, int side) {
    // Sides 0 and 1 belong to the section strings, 2 and 3 to the guides; the even side takes the
    // first string and the odd side the last. Side 3 is therefore the last guide.
    const bool sections = side < 2;
    const int last = GENSURF_STRING_ask_last_string_index(data, sections);
    return {sections, side % 2 == 0 ? 0 : last};
}

}  // namespace

void GENSURF_STRING_add_object_to_constraints(GENSURF_ui_data_s* data, tag_t object) {
    const int side = data ? first_active_side(data) : -1;
    if (side < 0) return;
    if (is_face(object)) {
        insert(data->side_faces[side], object);
        return;
    }
    // A body is not added if one of its faces is already stored as a constraint of this side.
    if (body_owns_stored_face(data, side, object)) return;
    insert(data->side_bodies[side], object);
}

void GENSURF_STRING_remove_object_from_constraints(GENSURF_ui_data_s* data, tag_t object) {
    const int side = data ? first_active_side(data) : -1;
    if (side < 0) return;
    // The object's kind selects the list, matching the split made when it was added. A tag that is
    // not in the list changes nothing.
    std::vector<tag_t>& set = is_face(object) ? data->side_faces[side] : data->side_bodies[side];
    std::erase(set, object);
}

void GENSURF_retrieve_implicit_face_constraints(GENSURF_ui_data_s* data, bool sections, int index, int* count,
                                                tag_t** faces) {
    hand_out(implicit_faces(data, sections, index), count, faces);
}

void GENSURF_retrieve_face_constraints(GENSURF_ui_data_s* data, int side, bool sections, int index, int* count,
                                       tag_t** faces) {
    // Clears the outputs without allocating, so the early return below hands out nothing and the
    // second call has no block to lose.
    hand_out({}, count, faces);
    if (data == nullptr || side < 0 || side >= GENSURF_SIDES || data->side_continuity[side] == 0) return;
    // Picked faces take precedence; the string's implicit ones are used only if there are none.
    hand_out(data->side_faces[side].empty() ? implicit_faces(data, sections, index) : data->side_faces[side], count,
             faces);
}

void GENSURF_retrieve_all_constraints(GENSURF_ui_data_s* data, int side, int* count, tag_t** objects) {
    hand_out({}, count, objects);
    if (data == nullptr || side < 0 || side >= GENSURF_SIDES) return;
    std::vector<tag_t> all = data->side_faces[side];
    all.insert(all.end(), data->side_bodies[side].begin(), data->side_bodies[side].end());
    // Implicit faces stand in only if neither faces nor bodies were picked and the side asks for
    // continuity.
    if (all.empty() && data->side_continuity[side] > 0) {
        const auto [sections, index] = string_of_side(data, side);
        all = implicit_faces(data, sections, index);
        // On an active side the implicit faces become picked constraints, so this enquiry changes
        // the data and later removals can act on them.
        if (data->side_active[side] != 0)
            for (tag_t face : all) GENSURF_STRING_add_object_to_constraints(data, face);
    }
    hand_out(all, count, objects);
}

bool GENSURF_STRING_has_constraint(GENSURF_ui_data_s* data, int side, bool sections, int index) {
    if (data == nullptr || side < 0 || side >= GENSURF_SIDES) return false;
    // Looks at picked and implicit constraints regardless of the side's continuity setting.
    return !data->side_faces[side].empty() || !data->side_bodies[side].empty() ||
           !implicit_faces(data, sections, index).empty();
}
