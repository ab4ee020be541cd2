// Edit Sheet Boundary, Remove Hole: the user picks the edges of holes of
// the sheet; the faces around them are filled.
#include <cstdint>
#include <vector>

#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/sm.h"
#include "hxdialog/sel_select.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/fin_loop.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxentity/topology.h"
#include "hxmessages/messages.h"
#include "hxmodel/sheet_boundary_services.h"
#include "sheet_editing/editff_sheet_boundary.h"

namespace {

// Compared with the subtype of a solid entity to recognise an edge in the filter.
constexpr int kEdgeSubtype = 3;
constexpr int kKernelLoopClass = 5003;
constexpr int kKernelFaceClass = 5004;

// Kernel loop types of the holes a sheet may have filled.
bool is_hole_loop(int type) { return type == 5413 || type == 5415 || type == 5417; }

void unable_to_remove() {
    const char* lines[] = {"Unable to remove hole"};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

// Adds the kernel entities of `kernel_class` that `entity` holds to `out`.
bool entities_of(tag_t entity, int kernel_class, std::vector<tag_t>& out) {
    tag_t list = NULL_TAG;
    if (KI_idcoen(entity, kernel_class, &list) != 0) return false;
    brevel::ScopeExit drop([&] { KI_delist(list); });
    int count = 0;
    tag_t* items = nullptr;
    if (KI_gttgli(list, &count, &items) != 0) return false;
    out.insert(out.end(), items, items + (items != nullptr ? count : 0));
    SM_free(items);
    return true;
}

// Adds the faces around the hole edge to the face list, each once.
bool collect_faces(tag_t edge, tag_t face_list) {
    tag_t owners = NULL_TAG, neighbours = NULL_TAG;
    if (QX_ask_tags_of_edge(es7010_no_occ(edge), &owners, &neighbours) != 0) return false;
    // Both lists have to be deleted here, although only the neighbours are read. Either may be
    // null.
    brevel::ScopeExit drop([&] {
        if (owners != NULL_TAG) KI_delist(owners);
        if (neighbours != NULL_TAG) KI_delist(neighbours);
    });
    int count = 0;
    tag_t* around = nullptr;
    if (neighbours != NULL_TAG && KI_gttgli(neighbours, &count, &around) != 0) return false;
    std::vector<tag_t> entities(around, around + (around != nullptr ? count : 0));
    SM_free(around);
    for (tag_t entity : entities) {
        std::vector<tag_t> loops;
        if (!entities_of(entity, kKernelLoopClass, loops)) return false;
        for (tag_t loop : loops) {
            std::vector<tag_t> faces;
            if (!entities_of(loop, kKernelFaceClass, faces)) return false;
            for (tag_t face : faces) {
                int position = -1;
                if (KI_srchtg(face_list, face, &position) != 0) return false;
                int length = 0;
                KI_colist(face_list, &length);
                // Positions count from 1, so a position below 1 means the face is not in the list
                // yet. With four faces listed, a new one is written at position 5, while one found
                // at position 2 is skipped. Neighbouring edges of a hole often lead to the same
                // face, hence the search.
                if (position < 1 && KI_pttgli(face_list, length + 1, 1, &face) != 0) return false;
            }
        }
    }
    return true;
}

}  // namespace

// Fetches a list of its own and frees it, so it does not depend on a list the caller may hold or
// have freed.
void sheet_boundary_unhighlight_selection(QJUI_selection_s& selection) {
    SEL_list_p list = SEL_ask_list(&selection);
    for (int k = 0; list != nullptr && k < list->count; ++k) DSS_HILT_unhighlight_object(list->objects[k].object);
    SEL_free_list(list);
}

int sheet_boundary_hole_edge_filter(tag_t object, QJUI_selection_s*, void* body) {
    const hx::entity::Entity* e = hx::entity::find(object);
    if (e == nullptr || e->type != ENTITY_TYPE_SOLID || e->subtype != kEdgeSubtype) return 0;
    // The body to compare with is a prototype body, so an edge picked in an assembly is first
    // traced back from its occurrence.
    const tag_t edge = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
    if (QX_edge_ask_body_sm(edge) != static_cast<tag_t>(reinterpret_cast<std::uintptr_t>(body))) return 0;
    int n_fins = 0;
    tag_t* fins = nullptr;
    if (JQ_EDGE_ask_fins(es7010_no_occ(edge), &n_fins, &fins) != 0) return 0;
    brevel::ScopeExit release([&] { JQ_MEMORY_free(fins); });
    // An edge between two faces has a fin for each of them; a single fin marks an edge on the
    // border of the sheet. The test also guarantees that fins[0] exists.
    if (n_fins != 1) return 0;
    tag_t loop = NULL_TAG;
    int type = 0;
    // The loop type separates holes from the outer border, whose edges have a single fin as well.
    return JQ_FIN_ask_loop(fins[0], &loop) == 0 && JQ_LOOP_ask_type(loop, &type) == 0 && is_hole_loop(type) ? 1 : 0;
}

// Repeats the prompt until the faces are filled or the user leaves with an answer below 3. The
// list of faces is created once, outside the loop, and deleted on return.
void sheet_boundary_remove_holes(tag_t body, int* answer) {
    tag_t face_list = NULL_TAG;
    KI_crlist(KI_LIST_TYPE_TAGS, &face_list);
    brevel::ScopeExit drop([&] { KI_delist(face_list); });
    static const int hole_edges[] = {73};
    QJUI_selection_s selection{};
    // The picks stay highlighted from the prompt until they are taken.
    bool picks_shown = false;
    brevel::ScopeExit picks([&] {
        if (picks_shown) sheet_boundary_unhighlight_selection(selection);
    });
    for (;;) {
        // The user data is the tag of the body itself, which the filter compares with the result
        // of QX_edge_ask_body_sm; the filter for Replace Edge expects a kernel body instead.
        SEL_set_defaults(&selection, 32, 0, &sheet_boundary_hole_edge_filter, nullptr,
                         reinterpret_cast<void*>(static_cast<std::uintptr_t>(body)));
        SEL_enable_rm_subtypes(&selection, 1, hole_edges);
        *answer = SEL_select_multiple("Select holes to remove", "Select holes to remove", 0, nullptr, &selection);
        if (*answer < 3) return;
        picks_shown = true;
        std::vector<tag_t> edges;
        SEL_list_p list = SEL_ask_list(&selection);
        // No list: none picked, or the picks could not be read (asked once
        // more to take their highlight back).
        if (list == nullptr) sheet_boundary_unhighlight_selection(selection);
        for (int k = 0; list != nullptr && k < list->count; ++k) edges.push_back(list->objects[k].object);
        SEL_free_list(list);
        // The highlights go before the fill, while the picked edges still exist; filling a hole
        // may remove them.
        for (tag_t edge : edges) DSS_HILT_unhighlight_object(edge);
        picks_shown = false;
        bool collected = true;
        // After the first edge that fails, the others are not examined, and the fill is not
        // attempted with an incomplete set of faces.
        for (tag_t edge : edges)
            if (collected) collected = collect_faces(edge, face_list);
        if (collected) {
            int error = 0;
            ts1010h(&body, &face_list, &error);
            // *answer keeps the selection's accepting value, which tells the caller that the holes
            // were filled.
            if (error == 0) return;
        }
        // The faces collected so far stay in the list for the next try.
        unable_to_remove();
    }
}
