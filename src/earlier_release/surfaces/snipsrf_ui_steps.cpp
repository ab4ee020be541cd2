// Snip Surface's three selection steps (face, bounding objects, preview)
// and the selection set-up each step's filter makes.
#include <cstddef>

#include "earlier_release/surfaces/snipsrf_ui.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/entity.h"
#include "hxentity/plane_entity.h"

namespace {

// Gesture masks and host entity types of the step filters.
constexpr int kFaceMask = 32;
// Holds the bits of both masks below, 32 + 132 = 164, because the Any filter enables what the
// curve, edge and plane filters enable between them.
constexpr int kAnyMask = 164;
constexpr int kCurveMask = 32;
constexpr int kPlaneMask = 132;
constexpr int kFaceEntry = 72;
constexpr int kEdgeEntry = 73;
constexpr int kAnyTypes[] = {ENTITY_TYPE_DATUM_PLANE, ENTITY_TYPE_PLANE, ENTITY_TYPE_LINE,
                             ENTITY_TYPE_ARC,         ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE};
constexpr int kCurveTypes[] = {ENTITY_TYPE_LINE, ENTITY_TYPE_ARC, ENTITY_TYPE_CONIC, ENTITY_TYPE_SPLINE};
constexpr int kPlaneTypes[] = {ENTITY_TYPE_DATUM_PLANE, ENTITY_TYPE_PLANE};
constexpr int kFaceEntries[] = {kFaceEntry};
constexpr int kEdgeEntries[] = {kEdgeEntry};

// The cast is unchecked: the client pointer has to be the command's SNIPSRF_UI_data_t, with sel
// already set, as SNIPSRF_UI_run_dialog does before the dialog is created.
SNIPSRF_UI_data_t* data_of(void* client) { return static_cast<SNIPSRF_UI_data_t*>(client); }

// N is deduced from the table, so the count handed to the host follows when a type is added or
// removed.
template <std::size_t N>
void enable_types(QJUI_selection_s* selection, const int (&types)[N]) {
    SEL_enable_rm_types(selection, static_cast<int>(N), types);
}
template <std::size_t N>
void enable_entries(QJUI_selection_s* selection, const int (&entries)[N]) {
    SEL_enable_rm_subtypes(selection, static_cast<int>(N), entries);
}

// Every filter starts with nothing enabled.
QJUI_selection_s* filter_selection(void* client, int mask) {
    QJUI_selection_s* selection = data_of(client)->sel;
    GIT_set_gesture_mask(selection, mask);
    // Clearing has to come before the caller's enable calls. Without it, going from Any to Plane
    // would leave the curve types and edges selectable.
    SEL_disable_all_types(&selection->type_filter);
    return selection;
}

int face_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enable_entries(filter_selection(client, kFaceMask), kFaceEntries);
    return 0;
}
int any_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    QJUI_selection_s* selection = filter_selection(client, kAnyMask);
    enable_types(selection, kAnyTypes);
    enable_entries(selection, kEdgeEntries);
    return 0;
}
int curve_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enable_types(filter_selection(client, kCurveMask), kCurveTypes);
    return 0;
}
// Shares the curve filter's gesture mask; only the enabled entries tell the two apart.
int edge_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enable_entries(filter_selection(client, kCurveMask), kEdgeEntries);
    return 0;
}
int plane_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    enable_types(filter_selection(client, kPlaneMask), kPlaneTypes);
    return 0;
}
// Bypasses filter_selection, so the gesture mask stays as it was; only the type filter is emptied.
int none_filter_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    SEL_disable_all_types(&data_of(client)->sel->type_filter);
    return 0;
}

MT_callback_t kFaceFilters[] = {&face_filter_cb};
// Paired by index with kBoundingFilterNames: entry 2 is edge_filter_cb and "Edge". Reorder both
// together, and change the literal 4 in SNIPSRF_UI_make_steps when the length changes.
MT_callback_t kBoundingFilters[] = {&any_filter_cb, &curve_filter_cb, &edge_filter_cb, &plane_filter_cb};
MT_callback_t kNoneFilters[] = {&none_filter_cb};
const char* const kFaceFilterNames[] = {"Face"};
const char* const kBoundingFilterNames[] = {"Any", "Curve", "Edge", "Plane"};
const char* const kNoneFilterNames[] = {"None"};

}  // namespace

void SNIPSRF_UI_make_steps(MT_step_s steps[SNIPSRF_UI_STEP_COUNT]) {
    steps[SNIPSRF_UI_STEP_EDIT_FACE] = {"Edit Face", "Select target face for snipping", "Face", kFaceMask, 1, 0, {}};
    // The starting filter name and mask agree with what any_filter_cb sets, so the step opens in
    // the same state as when Any is picked again.
    steps[SNIPSRF_UI_STEP_BND_OBJECTS] = {"Bounding Objects", "Select bounding object for snipping", "Any", kAnyMask,
                                          1, 0, {}};
    steps[SNIPSRF_UI_STEP_PREVIEW] = {"Preview", "Preview", "None", 0, 1, 0, {}};
    // The assignments above overwrite each whole step, filter included, so the filter definitions
    // have to be made after them. The tables passed here have static lifetime and outlast this
    // call.
    MT_init_step_filter_definition(&steps[SNIPSRF_UI_STEP_EDIT_FACE].filter, kFaceFilterNames, 1, nullptr,
                                   kFaceFilters);
    MT_init_step_filter_definition(&steps[SNIPSRF_UI_STEP_BND_OBJECTS].filter, kBoundingFilterNames, 4, nullptr,
                                   kBoundingFilters);
    MT_init_step_filter_definition(&steps[SNIPSRF_UI_STEP_PREVIEW].filter, kNoneFilterNames, 1, nullptr,
                                   kNoneFilters);
}
