// Lists of a gesture's objects, whole-type filter switches and the taking
// over of the persistent selection.
#include "hxdialog/sel_gesture_lists.h"

#include <algorithm>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel_cand_list.h"
#include "hxdialog/sel_std_types.h"
#include "hxentity/entity.h"
#include "standin/host_call.h"

namespace {

// Answers what a gesture selected or released, opens a context's filter to whole groups of types,
// and moves the persistent selection into a context. The two list queries share gesture_list and
// differ only in the kind of gesture they accept. The switches hand their types and subtype-table
// entries to hx::selection::enable_kinds, and their flag is only recorded.
bool is_select(int gesture) { return gesture == GIT_GESTURE_SELECT || gesture == GIT_GESTURE_RECT_SELECT; }
bool is_deselect(int gesture) { return gesture == GIT_GESTURE_DESELECT || gesture == GIT_GESTURE_RECT_DESELECT; }

// *list is set to null before anything can fail, so a caller may test it after any status. Status
// 0 with a null list means that the gesture was of the other kind or had no objects.
int gesture_list(QJUI_selection_s* selection, SEL_list_p* list, bool (*wanted)(int)) {
    if (list == nullptr) return 1;
    *list = nullptr;
    int gesture = SEL_ask_gesture(selection);
    // No gesture at all is an error, while a gesture of the other kind is a valid answer with
    // nothing in it.
    if (gesture < 0) return 1;
    if (!wanted(gesture)) return 0;
    int count = 0;
    tag_t* objects = nullptr;
    if (const int status = GIT_ask_gesture_objects(selection, &count, &objects); status != 0) return status;
    // A count without a list (a programmed answer) is no list either.
    if (count > 0 && objects == nullptr) return GIT_ERR_NO_MEMORY;
    // A negative count is raised to 0, since -1 would give a range that ends before it begins. The
    // tags are copied so that the block can be freed at once, ahead of the returns below.
    std::vector<tag_t> tags(objects, objects + std::max(count, 0));
    SM_free(objects);
    if (tags.empty()) return 0;
    *list = hx::selection::make_list(tags);
    // Checked before the rules are lent, because that loop reads the new list.
    if (*list == nullptr) return GIT_ERR_NO_MEMORY;
    // The candidate a pick took lends its rules (the command's) to its record.
    if (const SEL_selected_object_s* chosen = hx::gesture::chosen_candidate(selection))
        for (int i = 0; i < (*list)->count; ++i)
            if ((*list)->objects[i].object == chosen->object)
                (*list)->objects[i].rule = chosen->rule, (*list)->objects[i].all_of_intent = chosen->all_of_intent;
    return 0;
}

}  // namespace

int SEL_ask_selected_objects(QJUI_selection_s* selection, SEL_list_p* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, list);
    if (call.programmed()) return call.result<int>();
    return gesture_list(selection, list, is_select);
}

int SEL_ask_deselected_objects(QJUI_selection_s* selection, SEL_list_p* list) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, list);
    if (call.programmed()) return call.result<int>();
    return gesture_list(selection, list, is_deselect);
}

namespace {
inline constexpr int kEdgeEntry = 73;  // the host's subtype-table entry of edges
}  // namespace

int SEL_enable_all_wires(QJUI_selection_s* selection, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, flag);
    if (call.programmed()) return call.result<int>();
    // The first group holds entity types and the second subtype-table entries; wires need only
    // types.
    return hx::selection::enable_kinds(selection, {ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE}, {});
}

int SEL_enable_all_edges(QJUI_selection_s* selection, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, flag);
    if (call.programmed()) return call.result<int>();
    // Edges are a subtype of the solid, so they go in as a subtype entry; enabling the solid type
    // would let in more than edges.
    return hx::selection::enable_kinds(selection, {}, {kEdgeEntry});
}

int SEL_enable_all_solid_curve_features(QJUI_selection_s* selection, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection, flag);
    if (call.programmed()) return call.result<int>();
    return hx::selection::enable_kinds(selection, {ENTITY_TYPE_SOLID, ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC,
                                                   ENTITY_TYPE_SPLINE, SEL_type_feature}, {});
}

int SEL_enable_all_dual_features(QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), selection);
    if (call.programmed()) return call.result<int>();
    return hx::selection::enable_kinds(selection, {SEL_type_feature}, {});
}

// A failure answers 0: no object taken.
const hx::AnswersOnFailure SEL_inherit_persistent_list_on_failure{"SEL_inherit_persistent_list", 0};

// Returns a count and not a status, so a null selection gives 0 like an empty list does, and
// leaves the persistent list untouched.
int SEL_inherit_persistent_list(int mode, int options, QJUI_selection_s* selection) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, options, selection);
    if (call.programmed()) return call.result<int>();
    if (selection == nullptr) return 0;
    // Held in a local vector, so the loop does not depend on the persistent list while the
    // caller's filter procedure runs.
    const std::vector<tag_t> persistent = hx::pscm::list();
    int taken = 0;
    for (tag_t object : persistent)
        if (selection->filter == nullptr || selection->filter(object, selection, selection->user_data) != 0) {
            SEL_add_to_list(selection, object);
            ++taken;
        }
    // The whole list is emptied, including what the filter turned down: of 5 objects with 2
    // accepted, the answer is 2 and the other 3 are in neither place.
    hx::pscm::set_list({});
    return taken;
}
