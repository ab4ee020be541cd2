// Edge sweep to target body. The edit dialog collects the edges to sweep in
// a selection step and the distance as an expression text; OK hands both to
// the host's edit of the feature. Only the edges picked in this dialog are
// sent, never the feature's former ones.
#include "frame/trng_ui.h"

#include <cstring>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/cmerr.h"
#include "hxmodel/trng.h"

namespace {

constexpr int kDistanceSize = 133;
constexpr int kDialogNumber = 999;
constexpr int kSelectionDefaults = 132;
constexpr int kEdgeSelection = 4;  // host selection type of edges
constexpr int kBodySelection = 8;  // host selection type of bodies
constexpr int kEdgesStep = 0, kTargetStep = 1;
constexpr int kOfferedSteps = 1;   // the edit picks edges only

enum Item { SELECTION, STEPS, DISTANCE, APPLY_CB, NAV_BUTTONS, ITEM_COUNT };

// The dialog's record, zeroed for every call.
struct TRNG_dialog_s {
    int n_edges;
    tag_t* edges;  // host allocator
    tag_t target;  // not used by the edit
    char distance[kDistanceSize];
    Norvik::FEATURE_RECORD* frec;
};

struct TrngDialog {
    TRNG_dialog_s record{};
    QJUI_selection_s selection{};
    int active_step = kEdgesStep;
};

void free_edges(TRNG_dialog_s& r) {
    SM_free(r.edges);
    r.edges = nullptr;
    r.n_edges = 0;
}

// Every selection change in the step list.
int steps_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<TrngDialog*>(data);
    TRNG_dialog_s& r = d.record;
    tag_t* picked = nullptr;
    int count = 0;
    if (MT_steps_ask_selected_array(dialog, d.active_step, &picked, &count) != 0) return 1;
    if (d.active_step == kEdgesStep) {
        free_edges(r);
        r.edges = picked;
        r.n_edges = count;
        picked = nullptr;
    } else if (d.active_step == kTargetStep) {
        r.target = count > 0 ? picked[0] : NULL_TAG;
    }
    SM_free(picked);
    mtChangeNavButtonSensitivity(dialog, 0, r.n_edges > 0);
    return 1;
}

int apply_does_nothing(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

}  // namespace

int UI_TRNG_edit_feature_dialog(Norvik::FEATURE_RECORD* frec, const char* distance) {
    TrngDialog d;
    d.record.frec = frec;
    std::strncpy(d.record.distance, distance ? distance : "", kDistanceSize - 1);
    brevel::ScopeExit release([&d] { free_edges(d.record); });
    brevel::SelectionScope scope(SEL_scope_work_part);

    SEL_set_defaults(&d.selection, kSelectionDefaults, 0, nullptr, nullptr, nullptr);
    static const char* const all[] = {"All"};
    static const int edges_mask[] = {kEdgeSelection};
    static const int bodies_mask[] = {kBodySelection};
    MT_step_s steps[2] = {
        {"Edges to sweep", "Select edges to sweep", "All", 32, 4, 0, {}},
        {"Target body", "Select target body", "All", 4, 2, true, {}},
    };
    MT_init_step_filter_definition(&steps[kEdgesStep].filter, all, 1, edges_mask, nullptr);
    MT_init_step_filter_definition(&steps[kTargetStep].filter, all, 1, bodies_mask, nullptr);

    MT_item_s items[ITEM_COUNT];
    int nav[4] = {0, 1, 1, 1};  // OK waits for an edge
    mtVaAddItems(MT_SELECTION_ITEM, &items[SELECTION], &d.selection, "",
                 MT_STEPS_ITEM, &items[STEPS], "Selection Steps", "trng_dlg.zbm", steps, kOfferedSteps, &d, &d.active_step,
                 MT_TEXT_ITEM, &items[DISTANCE], d.record.distance, kDistanceSize, "Distance",
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_does_nothing, &d,
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[STEPS], 5, MT_REASON_SELECTION_CHANGED, steps_changed, &d, 0, 0, 0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, kDialogNumber);
    int response = mtDialogExtended("Select edges to sweep", "Sample Feature UI", ITEM_COUNT, items, &attributes);

    if (response == MT_OK_RESPONSE) {
        const TRNG_dialog_s& r = d.record;
        int error = 0;
        try {
            error = TRNG_edit_frec(r.frec, r.n_edges, r.edges, r.distance);
        } catch (const Norvik::Error::Exception& e) {
            error = e.askCode() != 0 ? e.askCode() : ERROR_INTERNAL_CODE;
        }
        if (error != 0) CMERR_print_error(error);
    }
    return response;
}
