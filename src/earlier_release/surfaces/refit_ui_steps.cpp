// Refit Face's three selection steps (face, targets, preview) and the
// selection set-up each step's filter makes.
#include <cstddef>

#include "earlier_release/surfaces/refit_ui_dlg.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"

namespace {

// Describes the dialog's three selection steps and keeps the selection's filter in line with them.
// REFIT_UI_make_steps fills the caller's step array and ties each step to a list of filter names
// and a parallel list of callbacks. A callback finds the run's selection through its client
// pointer, disables every type and then enables just what its filter admits. The callbacks hold no
// state of their own: all changes go into the selection that the client data points to.
constexpr int kGestureMask = 52;
constexpr int kSnapGestureBit = 1 << 23;
constexpr int kFacetBodyType = 139;

// The cast is unchecked, so the client pointer must be the REFIT_UI_data_t of the run.
REFIT_UI_data_t* data_of(void* client) { return static_cast<REFIT_UI_data_t*>(client); }

// Host entity types and subtype-table entries a step's filter enables.
constexpr int kFaceEntry = 72;
constexpr int kEdgeEntry = 73;
constexpr int kCurveTypes[] = {ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE};
constexpr int kAnyTypes[] = {kFacetBodyType, ENTITY_TYPE_POINT, ENTITY_TYPE_LINE,
                             ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE};
constexpr int kFacetTypes[] = {kFacetBodyType};
constexpr int kPointTypes[] = {ENTITY_TYPE_POINT};
constexpr int kFaceEntries[] = {kFaceEntry};
constexpr int kFaceAndEdgeEntries[] = {kFaceEntry, kEdgeEntry};

// N is deduced from the array, so the count passed to the host follows the table when entries are
// added or removed.
template <std::size_t N>
void enable_types(QJUI_selection_s* selection, const int (&types)[N]) {
    SEL_enable_rm_types(selection, static_cast<int>(N), types);
}
template <std::size_t N>
void enable_entries(QJUI_selection_s* selection, const int (&entries)[N]) {
    SEL_enable_rm_subtypes(selection, static_cast<int>(N), entries);
}

// Every target filter starts alike: plain picks, no snap toolbar, nothing enabled.
QJUI_selection_s* target_selection(REFIT_UI_data_t* d) {
    QJUI_selection_s* selection = d->selection;
    GIT_set_gesture_mask(selection, kGestureMask);
    GIT_remove_gesture_bits(selection, kSnapGestureBit);
    GIT_set_snap_toolbar(selection, 0);
    SEL_disable_all_types(&selection->type_filter);
    return selection;
}

// Leaves the gesture mask and the snap toolbar alone, unlike the target filters. The dialog and
// value arguments are not read, which lets REFIT_UI_select_faces_only pass null for both.
int face_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    QJUI_selection_s* selection = data_of(client)->selection;
    SEL_disable_all_types(&selection->type_filter);
    enable_entries(selection, kFaceEntries);
    return 0;
}
// Types and subtype entries are enabled by separate calls, so this filter needs both to admit
// faces and edges besides points, curves and facet bodies.
int any_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    QJUI_selection_s* selection = target_selection(data_of(client));
    enable_types(selection, kAnyTypes);
    enable_entries(selection, kFaceAndEdgeEntries);
    return 0;
}
int facet_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enable_types(target_selection(data_of(client)), kFacetTypes);
    return 0;
}
int point_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enable_types(target_selection(data_of(client)), kPointTypes);
    return 0;
}
int curve_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enable_types(target_selection(data_of(client)), kCurveTypes);
    return 0;
}
int target_face_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enable_entries(target_selection(data_of(client)), kFaceEntries);
    return 0;
}
int none_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    QJUI_selection_s* selection = data_of(client)->selection;
    GIT_set_snap_toolbar(selection, 0);
    SEL_disable_all_types(&selection->type_filter);
    return 0;
}

MT_callback_t kFaceFilters[] = {&face_filter_cb};
// Entry i here belongs to entry i of kTargetFilterNames: "Curve" is index 3 in both. Reordering
// one list alone would put a filter behind the wrong name, and a new entry also needs the count of
// 5 in REFIT_UI_make_steps raised.
MT_callback_t kTargetFilters[] = {&any_filter_cb, &facet_filter_cb, &point_filter_cb, &curve_filter_cb,
                                  &target_face_filter_cb};
MT_callback_t kNoneFilters[] = {&none_filter_cb};
const char* const kFaceFilterNames[] = {"Face"};
const char* const kTargetFilterNames[] = {"Any", "Facet body", "Point", "Curve", "Face"};
const char* const kNoFilterNames[] = {"None"};

}  // namespace

void REFIT_UI_make_steps(MT_step_s steps[REFIT_STEP_COUNT]) {
    // These assignments replace whole records, filter included, so they must come before the
    // filter definitions are set up below. The third text matches the first name in the step's
    // filter list.
    steps[REFIT_STEP_FACE] = {"Refit Face", "Select face", "Face", kGestureMask, 1, 0, {}};
    steps[REFIT_STEP_TARGETS] = {"Fitting Target", "Select target", "Any", kGestureMask, 1, 0, {}};
    steps[REFIT_STEP_PREVIEW] = {"Preview", "Preview", "None", kGestureMask, 1, 0, {}};
    MT_init_step_filter_definition(&steps[REFIT_STEP_FACE].filter, kFaceFilterNames, 1, nullptr, kFaceFilters);
    MT_init_step_filter_definition(&steps[REFIT_STEP_TARGETS].filter, kTargetFilterNames, 5, nullptr, kTargetFilters);
    MT_init_step_filter_definition(&steps[REFIT_STEP_PREVIEW].filter, kNoFilterNames, 1, nullptr, kNoneFilters);
}

void REFIT_UI_select_faces_only(REFIT_UI_data_t* data) { face_filter_cb(nullptr, data, nullptr); }
