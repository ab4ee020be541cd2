// Finding the face of a swoop or crown feature for its shape drag.
#include "handles/drag_face.h"

#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/part.h"

namespace brevel::dragface {
namespace {

// The message call takes an array of texts, so the address of the one pointer with a count of 1
// serves as an array of one entry.
void tell(const char* text) { mtMessage(MT_MESSAGE_ERROR, &text, 1); }


// Two kernel queries in turn: the face gives its surface, the surface gives its kind. If either
// fails the answer is 0.
int surface_kind(tag_t face) {
    tag_t surface = NULL_TAG;
    int reversed = 0, kind = 0;
    if (KI_idsoff(face, &surface, &reversed) != 0) return 0;
    return KI_outsur(surface, &kind) == 0 ? kind : 0;
}

// Of three faces, the free-form one between two planes; NULL_TAG otherwise.
tag_t free_form_of_three(const std::vector<tag_t>& faces) {
    tag_t free_form = NULL_TAG;
    int planes = 0, others = 0;
    for (tag_t face : faces) {
        const int kind = surface_kind(face);
        // Only the first B-surface is kept; a second one falls through to `others` and rules the
        // sheet out. B-surface, plane, plane gives planes 2 and others 0 and is accepted; two
        // B-surfaces and a plane give planes 1 and others 1, so the answer is NULL_TAG.
        if (kind == JQ_SURF_BSURF && free_form == NULL_TAG)
            free_form = face;
        else if (kind == JQ_SURF_PLANE)
            ++planes;
        else
            ++others;
    }
    return planes == 2 && others == 0 ? free_form : NULL_TAG;
}

}  // namespace

tag_t own_face(const std::vector<tag_t>& faces) {
    return faces.size() == 1 ? faces.front() : faces.size() == 3 ? free_form_of_three(faces) : NULL_TAG;
}

std::vector<tag_t> kernel_faces(tag_t target) {
    const tag_t body = qxlook(target);
    tag_t list = NULL_TAG;
    if (KI_idcoen(es7010_occ(body), JQ_CLASS_FACE, &list) != 0) return {};
    // Declared once the list exists, so the returns below also delete it. The items are freed
    // before the list, since guards run in reverse order.
    ScopeExit delete_list([&] { KI_delist(list); });
    int count = 0;
    tag_t* items = nullptr;
    if (KI_gttgli(list, &count, &items) != 0) return {};
    ScopeExit free_items([&] { SM_free(items); });
    // The tags are copied into the vector before the guards release the array they come from.
    return std::vector<tag_t>(items, items + count);
}

// The checks build on each other: a target is needed to list faces, and faces are needed to choose
// one. Each refusal tells the user once and ends the search.
std::optional<DragFace> find(FEATURE_RECORD_p_t frec) {
    const tag_t target = FREC_ask_top_target_of_frec(frec);
    if (target == NULL_TAG) {
        tell("Cannot edit a suppressed object");
        return std::nullopt;
    }
    const std::vector<tag_t> faces = kernel_faces(target);
    if (faces.empty()) {
        tell("Face has no surface");
        return std::nullopt;
    }
    const tag_t kernel_face = own_face(faces);
    if (kernel_face == NULL_TAG) {
        tell("Cannot drag booleaned face");
        return std::nullopt;
    }
    if (FREF_is_surface_modified(FREF_find_fref_of_face(kernel_face))) {
        tell("Face has no surface");
        return std::nullopt;
    }
    DragFace found{qxlook(kernel_face), NULL_TAG};
    // In assembly context both members take the occurrence of the face. When none is found, the
    // host face stays and `occurrence` remains NULL_TAG.
    if (const tag_t work_occ = CONTEXT_ask_work_occ(); work_occ != NULL_TAG) {
        if (const tag_t occurrence = OCC_find_occurrence(work_occ, found.face); occurrence != NULL_TAG)
            found = {occurrence, occurrence};
    }
    return found;
}

// Works on a partly loaded record, because each half is tested before it is given back. The reset
// at the end makes a second call do nothing.
void LoadedFace::release() {
    if (preview != nullptr) evsrff(preview);
    if (definition.fcp_ids[0] != 0) j4313(definition.fcp_ids);
    *this = {};
}

// Expects a fresh or released record, as both members are overwritten. The preview is fetched
// first, so a failure of the second call leaves it for release to give back.
bool LoadedFace::load(tag_t face) {
    if (evsrfu(face, &preview) != 0 || preview == nullptr || preview->bsurf == nullptr) return false;
    int error = 0;
    return j4311(face, BS_EDIT_POLES, definition.definition, definition.further, definition.fcp_ids, &error) == 0;
}

BS_DRAG_surface_s preview_of(tag_t face, SURF* surface, int u_lines, int v_lines) {
    BS_DRAG_surface_s preview{};
    preview.surface = surface;
    preview.u_lines = u_lines;
    preview.v_lines = v_lines;
    preview.face_colour = ES_read_face_color(face);
    preview.shaded = ES_read_shaded(face);
    preview.analysis = ES_read_srfanl(face);
    // A direction flag of 0 becomes the factor -1, and any other value becomes 1.
    preview.normal_sign = QX_face_ask_normdir(face) == 0 ? -1 : 1;
    return preview;
}

}  // namespace brevel::dragface
