// Adjacent Edges: the command and its face dialog. Each pass lets the user
// pick faces and the check settings, has the host measure the common edges
// and hands the check points to the report dialog; OK or Back there shows
// the face dialog again.
#include "analysis/devchk_ui.h"

#include <exception>

#include "analysis/devchk_ui_internal.h"
#include "analysis/ui_highlight.h"
#include "frame/host_exceptions.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_temp.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kSource = "devchk_ui";
constexpr int kOk = -2, kCancel = -3, kBack = -4;

enum FaceItem {
    kCheckPointsLabel,
    kMethodItem,
    kNumberOfPointsItem,
    kChordalDeviationItem,
    kFirstSeparator,
    kCommonEdgeLabel,
    kToleranceItem,
    kOkCallback,
    kSelectionItem,
    kNavigationItem,
    kFaceItemCount
};

// Host item types as the face dialog's table gives them.
constexpr int kLabel = 5, kOptionMenu = 8, kIntegerEntry = 1, kRealEntry = 2, kSeparator = 6;

constexpr const char* kMethods[] = {"Equal Parameter", "Chordal Deviation"};
constexpr int kFaceFilter[][3] = {{70, 2, 20}};

// What one pass of the face dialog holds besides the settings.
struct FacePass {
    MT_item_s items[kFaceItemCount];
    QJUI_selection_s selection{};
    int navigation[4] = {0, 1, 1, 1};  // OK starts insensitive
};

FacePass* current_pass = nullptr;

void show_error(const char* const* lines, int count) { mtErrorDialog("Error", lines, count, false, nullptr); }

int selected_count(const QJUI_selection_s* selection) {
    SEL_list_p list = SEL_ask_list(selection);
    const int count = SEL_ask_num_objects_in_list(list);
    SEL_free_list(list);
    return count;
}

void unhighlight_selection(const QJUI_selection_s* selection) {
    SEL_list_p list = SEL_ask_list(selection);
    if (list == nullptr) return;
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    UI_unhighlight_selection_list(list);
}

// The first rule the settings break, or null.
const char* settings_problem(const DEVCHK_ee_settings_t& s) {
    const double tolerance = EQ_ask_number_tolerance();
    if (s.method == 0 && s.number_of_points < 1) return "Number of check points must be positive";
    if (s.method != 0 && s.chordal_deviation < tolerance) return "Chordal deviation must be positive";
    if (s.common_edge_tolerance < tolerance) return "Common Edge tolerance must be positive";
    return nullptr;
}

}  // namespace

DEVCHK_ee_settings_t& DEVCHK__settings() {
    static DEVCHK_ee_settings_t settings;
    return settings;
}

extern "C" {

int DEVCHK_ee_method_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    const bool equal_parameter = value != nullptr && value->integer == 0;
    mtChangeItemSensitivity(dialog, kNumberOfPointsItem, equal_parameter);
    mtChangeItemSensitivity(dialog, kChordalDeviationItem, !equal_parameter);
    return 0;
}

int DEVCHK_ee_selection_cb(QJUI_selection_s* selection, tag_t, logical, void*) {
    if (DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection))
        mtChangeNavButtonSensitivity(dialog, 0, selected_count(selection) > 1);
    mtStatusArea("Select Face");
    return 0;
}

int DEVCHK_ee_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto& settings = *static_cast<DEVCHK_ee_settings_t*>(client);
    MT_update_dialog_data(dialog);
    QJUI_selection_s* selection = &current_pass->selection;
    int face_count = 0;
    tag_t* faces = nullptr;
    SEL_extract_objects(selection, &face_count, &faces);
    brevel::ScopeExit free_faces([&faces] { SM_free(faces); });
    if (face_count == 0) return 1;
    if (const char* problem = settings_problem(settings)) {
        show_error(&problem, 1);
        return 0;
    }
    unhighlight_selection(selection);
    mtSetSelectionData(dialog, kSelectionItem, 0, nullptr);
    mtChangeNavButtonSensitivity(dialog, 0, false);

    const int number_of_points = settings.method == 0 ? settings.number_of_points : 0;
    int edge_count = 0, result_count = 0;
    int* edges = nullptr;
    tag_t transform = settings.transform;
    DEVCHK_ee_info_s* results = nullptr;
    const int code = DEVCHK_edge_to_edge(face_count, faces, settings.common_edge_tolerance, number_of_points,
                                         settings.chordal_deviation, &edge_count, &edges, &transform,
                                         &result_count, &results);
    if (code == 0) {
        settings.edge_count = edge_count;
        settings.edges = edges;
        settings.transform = transform;
        settings.result_count = result_count;
        settings.results = results;
        return 1;
    }
    if (code == DEVCHK_ERR_NO_COMMON_EDGE) {
        const char* lines[] = {"No common edges found.", "Check Common Edge Tolerance!!"};
        show_error(lines, 2);
        return 0;
    }
    ERROR_raise(kSource, __LINE__, code, "Unable to calculate deviations");
}

}  // extern "C"

namespace {

// The face dialog's ten items over the settings and the pass's selection.
void build_face_dialog(DEVCHK_ee_settings_t& settings, FacePass& pass) {
    MT_item_s* items = pass.items;
    for (int i = 0; i < kFaceItemCount; ++i) MT_initialize_item(&items[i]);
    const auto set = [items](int index, int kind, const char* label, void* value) {
        items[index].kind = kind;
        items[index].label = label;
        items[index].value = value;
    };
    set(kCheckPointsLabel, kLabel, "Check Points", nullptr);
    set(kMethodItem, kOptionMenu, nullptr, &settings.method);
    items[kMethodItem].choice_count = 2;
    items[kMethodItem].choices = kMethods;
    brevel::add_item_callback(items[kMethodItem], MT_REASON_ACTIVATE, &DEVCHK_ee_method_cb, &settings);
    set(kNumberOfPointsItem, kIntegerEntry, "Number of Points", &settings.number_of_points);
    items[kNumberOfPointsItem].insensitive = settings.method != 0;
    set(kChordalDeviationItem, kRealEntry, "Chordal Deviation", &settings.chordal_deviation);
    items[kChordalDeviationItem].insensitive = settings.method != 1;
    set(kFirstSeparator, kSeparator, nullptr, nullptr);
    set(kCommonEdgeLabel, kLabel, "Common Edge", nullptr);
    set(kToleranceItem, kRealEntry, "       Tolerance", &settings.common_edge_tolerance);
    set(kOkCallback, MT_OK_CB_ITEM, nullptr, nullptr);
    items[kOkCallback].callback = &DEVCHK_ee_ok_cb;
    items[kOkCallback].client_data = &settings;
    SEL_set_defaults(&pass.selection, 32, 0, nullptr, &DEVCHK_ee_selection_cb, &settings);
    SEL_enable_filter_triples(&pass.selection, 1, kFaceFilter);
    set(kSelectionItem, MT_SELECTION_ITEM, nullptr, &pass.selection);
    set(kNavigationItem, MT_NAV_BUTTONS_ITEM, nullptr, pass.navigation);
}

int run_face_dialog(FacePass& pass) {
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended("Select Face", "Adjacent Edges", kFaceItemCount, pass.items, &attributes);
}

void free_outputs(DEVCHK_ee_settings_t& settings) {
    SM_free(settings.edges);
    SM_free(settings.results);
    settings.edges = nullptr;
    settings.results = nullptr;
}

// A host exception of a pass: logged with where it came from, the pass's
// drawing taken away; the pass then rolls back.
void note_pass_error(std::exception_ptr caught) {
    try {
        brevel::rethrow_as_host(caught, kSource, __LINE__);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "error %d in a pass: %s %s", e.askCode(), e.what(), e.askLocations().c_str());
    }
    DSS_TEMP_delete_by_label({0, -1}, DEVCHK_TEMP_LABEL, false);
}

struct PassEnd {
    int result = 0;       // the command's result so far (0 shows the face dialog again)
    bool failed = false;  // a host error ended the pass
};

// One face dialog and, after OK, the report.
PassEnd run_pass(DEVCHK_ee_settings_t& settings, int mark) {
    settings.edge_count = settings.result_count = 0;
    settings.edges = nullptr;
    settings.results = nullptr;
    FacePass pass;
    current_pass = &pass;
    int result = 0;
    bool failed = false;
    build_face_dialog(settings, pass);
    {
        brevel::SelectionScope scope(3);
        try {
            const int response = run_face_dialog(pass);
            if (response == kOk) {
                result = kOk;
                int report = 0;
                DEVCHK_ee_report_dialog(settings.common_edge_tolerance, settings.edge_count, settings.edges,
                                        settings.transform, settings.result_count, settings.results, &report);
                result = report == kOk || report == kBack ? 0 : kOk;
            } else {
                result = response;
                if (response == kCancel) UPDATE_do_update();
            }
        } catch (...) {
            failed = true;
            note_pass_error(std::current_exception());
        }
        // A failed pass goes back to its mark; the mark then goes too, as
        // after a pass that ended normally, for the next pass sets its own.
        brevel::ScopeExit end_pass([&] {
            brevel::end_all([&] { if (failed) UNDO_QJ_undo_to_mark(mark, nullptr); },
                            [&] { UNDO_QJ_delete_mark(mark, nullptr); },
                            [&] { unhighlight_selection(&pass.selection); });
        });
    }
    current_pass = nullptr;
    free_outputs(settings);
    return {result, failed};
}

}  // namespace

int DEVCHK_ee_dialog() {
    SM_set_mark();
    brevel::ScopeExit free_memory([] { SM_free_to_mark(); });
    int status = 0;
    int mark = UNDO_QJ_set_mark(1, nullptr, &status);
    if (status != 0) {
        ERROR_note(kSource, __LINE__, "Failed to set mark = code %d", status);
        return status;
    }
    DSS_TEMP_delete_by_label({0, -1}, DEVCHK_TEMP_LABEL, false);
    brevel::HelpContext help("DSN_adjacent_edges");
    DEVCHK_ee_settings_t& settings = DEVCHK__settings();
    int result = 0;
    bool failed_before = false;
    for (bool first = true; result == 0; first = false) {
        // Each pass has a mark of its own: a pass ends by deleting or undoing
        // its mark, so a later pass that failed with the first pass's mark
        // would have nothing to roll back to.
        if (!first) {
            mark = UNDO_QJ_set_mark(1, nullptr, &status);
            if (status != 0) {
                ERROR_note(kSource, __LINE__, "Failed to set mark = code %d", status);
                return status;
            }
        }
        const PassEnd end = run_pass(settings, mark);
        result = end.result;
        // The face dialog comes back after a failure, but not after a second
        // one in a row from within it: a dialog that cannot be shown would
        // otherwise be asked for again without end.
        if (end.failed && result == 0 && failed_before) result = kCancel;
        failed_before = end.failed && end.result == 0;
    }
    return result;
}
