// Reorder Feature. The user picks a reference feature (from a filtered list
// or the graphics window), chooses whether the other features go before or
// after it, and picks those in a second list that shows only the features on
// the chosen side. Apply reorders and lets the user go on; OK performs the
// pending reorder and closes; Cancel takes back every Apply of the dialog,
// because the whole dialog runs inside one temporary undo mark.
#include "frame/reorder_ui.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/feature_names.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/divide.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "hxuihelp/rdebug.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Reorder Feature";
constexpr const char* kSelectReference = "Select Reference Feature";
constexpr const char* kSelectReposition = "Select Reposition Feature";
constexpr const char* kDialogMark = "tmp reorder feature menu";
constexpr const char* kReorderMark = "reorder feature menu";
constexpr int kFilterSize = 133;
constexpr int kReferenceRows = 7;    // host list attribute 6: rows shown
constexpr int kRepositionRows = 12;
constexpr int kListRowsAttribute = 6;
constexpr int kFeatureSelection = 2;  // host entity type of features in the selection context

enum Item {
    REFERENCE_LABEL, FILTER, REFERENCE_LIST, SEPARATOR_1, METHOD, SEPARATOR_2, REPOSITION_LABEL, REPOSITION_LIST,
    APPLY_CB, SELECTION, NAV_BUTTONS, ITEM_COUNT
};
enum Method { BEFORE = 0, AFTER = 1 };
constexpr const char* kMethods[] = {"Before", "After"};

// What the next reorder moves.
struct REORDER_state_s {
    FEATURE_RECORD_p_t reference;
    std::vector<FEATURE_RECORD_p_t> reposition;
    int method;
    int flag;  // passed to the host as it stands
};

// Remembered from one use of the dialog to the next.
struct ReorderSettings {
    int method = BEFORE;
};

ReorderSettings& settings() {
    static ReorderSettings s;
    return s;
}

// One dialog's data, handed to every callback.
struct ReorderDialog {
    REORDER_state_s state{nullptr, {}, BEFORE, 1};
    std::vector<FEATURE_RECORD_p_t> candidates;        // every reorderable feature, in feature order
    std::vector<FEATURE_RECORD_p_t> reference_rows;    // the features the reference list shows
    std::vector<FEATURE_RECORD_p_t> reposition_rows;   // the features the reposition list shows
    int picked = 0;                                    // reference counted
    std::string status;                                // "Reference Feature: " and its name
    char filter[kFilterSize] = "*";
    int method_choice = BEFORE;
    int reference_row = -1, reposition_row = -1;       // bound to the lists
    bool applied = false;
    int dialog_mark = 0;
    QJUI_selection_s selection{};
};

std::string feature_name(FEATURE_RECORD_p_t frec) {
    char* name = get_proper_feature_name(frec);
    std::string text = name ? name : "";
    SM_free(name);
    return text;
}

void build_candidates(ReorderDialog& d) {
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    d.candidates.clear();
    const int status = filter_reorder_feature(CONTEXT_ask_work_part(), &count, &frecs);
    brevel::ScopeExit free_frecs([&frecs] { SM_free(frecs); });
    if (status == 0 && frecs != nullptr) {
        CM_sort_node_list(frecs, count, FREC_sort_frecs);
        d.candidates.assign(frecs, frecs + count);
    }
}

bool is_picked(const ReorderDialog& d, FEATURE_RECORD_p_t frec) {
    const auto& r = d.state.reposition;
    return frec == d.state.reference || std::find(r.begin(), r.end(), frec) != r.end();
}

int row_of(const std::vector<FEATURE_RECORD_p_t>& rows, FEATURE_RECORD_p_t frec) {
    auto it = std::find(rows.begin(), rows.end(), frec);
    return it == rows.end() ? -1 : static_cast<int>(it - rows.begin());
}

// The list shows its selected row near the top: rows fit in 8 lines.
int top_row_for(int row, int count) {
    if (count < 8 || row < 4) return 0;
    if (row + 3 < count - 1) return row - 3;
    return count - 7;
}

void insert_rows(DLG_cb_data_s* dialog, int item, const ReorderDialog& d, const std::vector<FEATURE_RECORD_p_t>& rows) {
    std::vector<std::string> names;
    for (FEATURE_RECORD_p_t f : rows) names.push_back(feature_name(f));
    std::vector<const char*> texts;
    for (const auto& n : names) texts.push_back(n.c_str());
    mtDeleteAllListItems(dialog, item);
    if (!texts.empty()) mtInsertListItems(dialog, item, 0, static_cast<int>(texts.size()), texts.data());
    std::vector<int> selected;
    for (std::size_t i = 0; i < rows.size(); ++i)
        if (is_picked(d, rows[i])) selected.push_back(static_cast<int>(i));
    if (!selected.empty()) mtSelectListItems(dialog, item, static_cast<int>(selected.size()), selected.data());
}

// The reference list: candidates shown in insert mode whose name matches the pattern.
void compute_reference_rows(ReorderDialog& d, const char* pattern) {
    if (pattern != d.filter) {
        std::strncpy(d.filter, pattern ? pattern : "", kFilterSize - 1);
        d.filter[kFilterSize - 1] = '\0';
    }
    d.reference_rows.clear();
    for (FEATURE_RECORD_p_t f : d.candidates)
        if (!SUP_is_insert_mode_suppressed_frec(f) && l1021a(d.filter, feature_name(f).c_str())) d.reference_rows.push_back(f);
}

void fill_reference_list(DLG_cb_data_s* dialog, ReorderDialog& d, const char* pattern) {
    compute_reference_rows(d, pattern);
    insert_rows(dialog, REFERENCE_LIST, d, d.reference_rows);
}

// The list's fill procedure when the dialog opens.
int load_reference_list(void* descriptor, MT_list_loader_t loader, void* data) {
    auto& d = *static_cast<ReorderDialog*>(data);
    compute_reference_rows(d, "*");
    for (FEATURE_RECORD_p_t f : d.reference_rows) loader(descriptor, feature_name(f).c_str());
    return 0;
}

// "Before" offers the features after the reference, "After" those before it.
void list_reposition_candidates(DLG_cb_data_s* dialog, ReorderDialog& d) {
    d.reposition_rows.clear();
    int at = row_of(d.candidates, d.state.reference);
    if (at >= 0) {
        auto first = d.candidates.begin(), last = d.candidates.end();
        if (d.state.method == BEFORE)
            first += at + 1;
        else
            last = first + at;
        for (auto it = first; it != last; ++it)
            if (!SUP_is_insert_mode_suppressed_frec(*it)) d.reposition_rows.push_back(*it);
    }
    insert_rows(dialog, REPOSITION_LIST, d, d.reposition_rows);
}

// OK keeps its state once an Apply was done, so the user can still close
// with OK after the buttons turn insensitive.
void set_action_buttons(DLG_cb_data_s* dialog, const ReorderDialog& d, bool sensitive) {
    if (!d.applied) mtChangeNavButtonSensitivity(dialog, 0, sensitive);
    mtChangeNavButtonSensitivity(dialog, 1, sensitive);
}

void show_selection(DLG_cb_data_s* dialog, const ReorderDialog& d) {
    std::vector<tag_t> tags;
    if (d.state.reference) tags.push_back(d.state.reference->Tag());
    for (FEATURE_RECORD_p_t f : d.state.reposition) tags.push_back(f->Tag());
    mtSetSelectionData(dialog, SELECTION, static_cast<int>(tags.size()), tags.empty() ? nullptr : tags.data());
}

void show_reference_status(ReorderDialog& d) {
    d.status = d.state.reference ? std::string(nat110("Reference Feature: ")) + feature_name(d.state.reference) : "";
    if (d.status.empty())
        mtClearStatusArea();
    else
        mtStatusArea(d.status.c_str());
}

void unhighlight_picks(const ReorderDialog& d) {
    if (d.state.reference) MODL_unhighlight_frec(d.state.reference);
    for (FEATURE_RECORD_p_t f : d.state.reposition) MODL_unhighlight_frec(f);
}

// Forgets every pick: lists deselected, nothing highlighted, prompt for a reference.
void clear_picks(DLG_cb_data_s* dialog, ReorderDialog& d) {
    unhighlight_picks(d);
    d.state.reference = nullptr;
    d.state.reposition.clear();
    d.picked = 0;
    mtDeselectAllListItems(dialog, REFERENCE_LIST);
    mtDeleteAllListItems(dialog, REPOSITION_LIST);
    d.reposition_rows.clear();
    DSS_clear_attention_display();
    DSS_REFRSH_refresh_display();
    mtSetSelectionData(dialog, SELECTION, 0, nullptr);
    mtPromptArea(kSelectReference);
    show_reference_status(d);
    set_action_buttons(dialog, d, false);
}

void select_row(DLG_cb_data_s* dialog, int item, const std::vector<FEATURE_RECORD_p_t>& rows, FEATURE_RECORD_p_t frec) {
    int row = row_of(rows, frec);
    if (row < 0) return;
    mtSelectListItems(dialog, item, 1, &row);
    mtSetListTopItem(dialog, item, top_row_for(row, static_cast<int>(rows.size())));
}

void deselect_row(DLG_cb_data_s* dialog, int item, const std::vector<FEATURE_RECORD_p_t>& rows, FEATURE_RECORD_p_t frec) {
    MT_list_query_s query{};
    if (mtQueryList(dialog, item, &query) != 0) return;
    std::vector<int> keep;
    int row = row_of(rows, frec);
    for (int i = 0; i < query.selected_count; ++i)
        if (query.selected[i] != row) keep.push_back(query.selected[i]);
    mtFreeListQuery(&query);
    mtDeselectAllListItems(dialog, item);
    if (!keep.empty()) mtSelectListItems(dialog, item, static_cast<int>(keep.size()), keep.data());
}

void unpick(DLG_cb_data_s* dialog, ReorderDialog& d, FEATURE_RECORD_p_t frec) {
    MODL_unhighlight_frec(frec);
    --d.picked;
    if (frec == d.state.reference) {
        d.state.reference = nullptr;
        deselect_row(dialog, REFERENCE_LIST, d.reference_rows, frec);
        mtDeleteAllListItems(dialog, REPOSITION_LIST);
        d.reposition_rows.clear();
        mtPromptArea(kSelectReference);
        set_action_buttons(dialog, d, false);
    } else {
        auto& r = d.state.reposition;
        r.erase(std::remove(r.begin(), r.end(), frec), r.end());
        deselect_row(dialog, REPOSITION_LIST, d.reposition_rows, frec);
        if (r.empty()) set_action_buttons(dialog, d, false);
    }
    show_selection(dialog, d);
}

// A feature picked from a list or the graphics window: picks it, or unpicks
// it when it is picked already.
void pick(DLG_cb_data_s* dialog, ReorderDialog& d, FEATURE_RECORD_p_t frec) {
    if (frec == d.state.reference && !d.state.reposition.empty()) return clear_picks(dialog, d);
    if (is_picked(d, frec)) return unpick(dialog, d, frec);

    ++d.picked;
    if (d.state.reference == nullptr) {
        d.state.reference = frec;
        select_row(dialog, REFERENCE_LIST, d.reference_rows, frec);
        list_reposition_candidates(dialog, d);
    } else {
        d.state.reposition.push_back(frec);
        select_row(dialog, REPOSITION_LIST, d.reposition_rows, frec);
        set_action_buttons(dialog, d, true);
        mtPromptArea(kSelectReposition);
    }
    show_selection(dialog, d);
    FMI_invoke_highlight(frec, true);
}

int reference_row_selected(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<ReorderDialog*>(data);
    int row = value ? value->integer : -1;
    if (row < 0 || row >= static_cast<int>(d.reference_rows.size())) return 1;
    FEATURE_RECORD_p_t frec = d.reference_rows[static_cast<std::size_t>(row)];
    clear_picks(dialog, d);
    pick(dialog, d, frec);
    show_reference_status(d);
    return 1;
}

int reposition_rows_selected(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<ReorderDialog*>(data);
    MT_list_query_s query{};
    if (mtQueryList(dialog, REPOSITION_LIST, &query) != 0) return 1;
    std::vector<FEATURE_RECORD_p_t> chosen;
    for (int i = 0; i < query.selected_count; ++i)
        if (query.selected[i] >= 0 && query.selected[i] < static_cast<int>(d.reposition_rows.size()))
            chosen.push_back(d.reposition_rows[static_cast<std::size_t>(query.selected[i])]);
    mtFreeListQuery(&query);
    for (FEATURE_RECORD_p_t f : std::vector<FEATURE_RECORD_p_t>(d.state.reposition)) unpick(dialog, d, f);
    for (FEATURE_RECORD_p_t f : chosen) pick(dialog, d, f);
    return 1;
}

// A pick in the graphics window: the feature of the picked object.
int object_selected(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<ReorderDialog*>(data);
    if (value == nullptr) return 1;
    FEATURE_RECORD_p_t frec = MOD_UI_ask_frec_of_disp_entity(value->object);
    if (frec == nullptr) {
        DSS_HILT_unhighlight_object(value->object);
        show_selection(dialog, d);
        return 1;
    }
    bool picked_already = is_picked(d, frec);
    // A release of a feature not picked, or a pick of one picked already
    // through the lists, leaves the picks as they are.
    if ((value->integer != 0) != picked_already) pick(dialog, d, frec);
    else show_selection(dialog, d);
    show_reference_status(d);
    if (d.picked == 0) {
        mtDeselectAllListItems(dialog, REFERENCE_LIST);
        mtDeleteAllListItems(dialog, REPOSITION_LIST);
        mtPromptArea(kSelectReference);
    }
    return 1;
}

int method_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<ReorderDialog*>(data);
    if (value == nullptr || value->integer < BEFORE || value->integer > AFTER) return 1;
    d.state.method = settings().method = value->integer;
    for (FEATURE_RECORD_p_t f : d.state.reposition) MODL_unhighlight_frec(f);
    d.picked -= static_cast<int>(d.state.reposition.size());
    d.state.reposition.clear();
    set_action_buttons(dialog, d, false);
    show_selection(dialog, d);
    list_reposition_candidates(dialog, d);
    return 1;
}

int filter_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<ReorderDialog*>(data);
    mtDeleteAllListItems(dialog, REPOSITION_LIST);
    d.reposition_rows.clear();
    fill_reference_list(dialog, d, value && value->text ? value->text : "");
    return 1;
}

// The journal line of the automatic tests, written only on request.
void write_auto_test_line(const REORDER_state_s& s) {
    if (MACH__checking_level <= 0 || RDEBUG_ask_flag("AT_write_auto_test", 1) == 0) return;
    ERROR_lprintf("REORDER_FEATURE %s {", feature_name(s.reference).c_str());
    for (FEATURE_RECORD_p_t f : s.reposition) ERROR_lprintf(" %s", feature_name(f).c_str());
    ERROR_lprintf("} %s\n", s.method == BEFORE ? "BEFORE" : "AFTER");
}

// An instance is reordered through the head of its set (a transform set through its master).
FEATURE_RECORD_p_t set_head(FEATURE_RECORD_p_t frec) {
    FEATURE_RECORD_p_t set = ISET_ask_set_of_instance(frec);
    if (set == nullptr) return frec;
    char* type = FREC_ask_type_text(set);
    bool transform = type != nullptr && std::strcmp(type, "TRANSFORM_ISET") == 0;
    SM_free(type);
    if (transform)
        if (FEATURE_RECORD_p_t master = ISET_ask_master_feature(set)) return master;
    return set;
}

int run_reorder(REORDER_state_s& s) {
    int error = 0;
    try {
        // The host takes the features to move as one of its node lists.
        Norvik::CM_LIST* list = CM_create_list();
        if (list == nullptr) return OM_ERR_NO_MEMORY;
        brevel::ScopeExit delete_list([list] { CM_delete_list(list); });
        for (FEATURE_RECORD_p_t f : s.reposition)
            if (CM_append_node(list, f) != 0) return OM_ERR_NO_MEMORY;
        int status = reorder_feature(s.reference, list, s.method + 1, s.flag, &error);
        return status != 0 ? status : error;
    } catch (const Norvik::Error::Exception& e) {
        return e.askCode() != 0 ? e.askCode() : ERROR_INTERNAL_CODE;
    }
}

enum class Perform { apply, ok };

// Apply, and OK at the end (then `dialog` is gone and only the model changes).
void perform(DLG_cb_data_s* dialog, ReorderDialog& d, Perform how) {
    mtPromptArea(kSelectReference);
    unhighlight_picks(d);
    REORDER_state_s& s = d.state;
    if (s.reference) s.reference = set_head(s.reference);
    if (s.reference && !s.reposition.empty()) {
        write_auto_test_line(s);
        int mark = 0;
        CMERR_set_temp_undo_mark(&mark, kReorderMark);
        int error = run_reorder(s);
        if (error != 0) {
            CMERR_print_error(error);
            // A failed reorder never stays half done, after Apply as after OK.
            if (mark != 0) CMERR_undo_and_delete_mark(&mark, kReorderMark);
            if (how == Perform::apply) {
                mtDeselectAllListItems(dialog, REFERENCE_LIST);
                mtDeleteAllListItems(dialog, REPOSITION_LIST);
            }
        } else if (how == Perform::apply) {
            // The order changed: the candidates follow it.
            build_candidates(d);
            mtDeleteAllListItems(dialog, REPOSITION_LIST);
            s.reference = nullptr;
            s.reposition.clear();
            fill_reference_list(dialog, d, d.filter);
            d.applied = true;
        }
        if (mark != 0) UNDO_QJ_delete_mark(mark, kReorderMark);
    }
    s.reference = nullptr;
    s.reposition.clear();
    d.reposition_rows.clear();
    d.picked = 0;
    d.status.clear();
    if (how == Perform::apply) {
        set_action_buttons(dialog, d, false);
        mtClearStatusArea();
        mtSetSelectionData(dialog, SELECTION, 0, nullptr);
    }
}

int apply_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    perform(dialog, *static_cast<ReorderDialog*>(data), Perform::apply);
    return 1;
}

void build_items(ReorderDialog& d, MT_item_s* items, int* nav) {
    SEL_set_defaults(&d.selection, kFeatureSelection, 0, nullptr, nullptr, nullptr);
    const int features[3][3] = {{197, 0, -1}, {196, 0, -1}, {134, 0, -1}};
    SEL_enable_filter_triples(&d.selection, 3, features);

    mtVaAddItems(MT_LABEL_ITEM, &items[REFERENCE_LABEL], "Reference Feature",
                 MT_TEXT_ITEM, &items[FILTER], d.filter, kFilterSize, "Filter",
                 MT_LIST_ITEM, &items[REFERENCE_LIST], &d.reference_row, "",
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_1],
                 MT_OPTION_MENU_ITEM, &items[METHOD], &d.method_choice, "Choose Method", 2, kMethods,
                 MT_SEPARATOR_ITEM, &items[SEPARATOR_2],
                 MT_LABEL_ITEM, &items[REPOSITION_LABEL], "Reposition Features",
                 MT_MULTI_LIST_ITEM, &items[REPOSITION_LIST], &d.reposition_row, "",
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_pressed, &d,
                 MT_SELECTION_ITEM, &items[SELECTION], &d.selection, "Features",
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], nav, 0);
    MT_add_list_procs(&items[REFERENCE_LIST], load_reference_list, &d);
    mtVaAddExtendedAttributes(
        -2,
        1, &items[FILTER], 5, MT_REASON_ACTIVATE, filter_changed, &d, 0, 0,
        1, &items[REFERENCE_LIST], kListRowsAttribute, kReferenceRows, 5, MT_REASON_VALUE_CHANGED, reference_row_selected, &d, 0, 0,
        1, &items[METHOD], 5, MT_REASON_ACTIVATE, method_changed, &d, 0, 0,
        1, &items[REPOSITION_LIST], kListRowsAttribute, kRepositionRows, 5, MT_REASON_VALUE_CHANGED, reposition_rows_selected, &d, 0, 0,
        1, &items[SELECTION], 5, MT_REASON_SELECTION_CHANGED, object_selected, &d, 0, 0, 0);
}

}  // namespace

void reorder_feature_menu(int* response) {
    ReorderDialog d;
    d.state.method = d.method_choice = settings().method;
    CMERR_set_temp_undo_mark(&d.dialog_mark, kDialogMark);
    // Whatever ends the dialog, the mark goes, taking back what was applied
    // unless the user chose OK.
    brevel::ScopeExit end_mark([&d] {
        if (d.dialog_mark == 0) return;
        if (d.applied)
            CMERR_undo_and_delete_mark(&d.dialog_mark, kDialogMark);
        else
            UNDO_QJ_delete_mark(d.dialog_mark, kDialogMark);
    });
    build_candidates(d);

    MT_item_s items[ITEM_COUNT];
    int nav[4] = {0, 0, 1, 1};  // OK and Apply wait for a reposition feature
    build_items(d, items, nav);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    int result = mtDialogExtended(kSelectReference, kTitle, ITEM_COUNT, items, &attributes);

    if (result == MT_OK_RESPONSE) {
        perform(nullptr, d, Perform::ok);
        UNDO_QJ_delete_mark(d.dialog_mark, kDialogMark);
        d.dialog_mark = 0;
        end_mark.release();
    } else {
        unhighlight_picks(d);
        d.state = REORDER_state_s{nullptr, {}, d.state.method, 1};
    }
    if (response) *response = result;
}
