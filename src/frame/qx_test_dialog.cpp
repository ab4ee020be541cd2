// "QX API Tests": a developer dialog that runs one of six topology queries
// of the host's kernel extension on a picked body, edge or face and lists
// the related entities in the listing window.
#include <array>
#include <cstdio>
#include <string>

#include "frame/developer_menus.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/qx.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"

namespace {

// One testable query. Exactly one of list and single is set, and a null list is what picked and
// list_result test to tell the two kinds apart; the body functions answer a single tag and so have
// no array_label.
struct QueryFunction {
    const char* label;
    int (*list)(tag_t, int*, tag_t**);  // list functions
    tag_t (*single)(tag_t);             // body functions
    const char* count_label;
    const char* array_label;
};

// The order carries meaning: two entries for each menu, in the order of Menu, so an entry's index
// is 2 * menu + choice. Index 3 is the edge menu's second choice, QX_edge_ask_faces_sm. Moving an
// entry changes its menu and the filter used for picking.
constexpr std::array<QueryFunction, 6> kFunctions{{
    {"QX_body_ask_edges_sm", QX_body_ask_edges_sm, nullptr, "num edges", "edge eids"},
    {"QX_body_ask_faces_sm", QX_body_ask_faces_sm, nullptr, "num faces", "face eids"},
    {"QX_edge_ask_body_sm", nullptr, QX_edge_ask_body_sm, "body eid", nullptr},
    {"QX_edge_ask_faces_sm", QX_edge_ask_faces_sm, nullptr, "num faces", "face eids"},
    {"QX_face_ask_body_sm", nullptr, QX_face_ask_body_sm, "body eid", nullptr},
    {"QX_face_ask_edges_sm", QX_face_ask_edges_sm, nullptr, "num edges", "edge eids"},
}};

constexpr int kOptionCount = 2;  // choices per menu
enum Menu { BODY, EDGE, FACE, MENU_COUNT };
// The first three items have the same numbers as the menus in Menu, which lets a menu number serve
// as an item index in menu_changed and in the dialog's set-up.
enum Item { BODY_MENU, EDGE_MENU, FACE_MENU, DIVIDER, COUNT_ONLY, SELECTION, ITEM_COUNT };

struct FilterPrompt {
    int filter;  // entity type (bodies) or subtype entry
    const char* prompt;
};
constexpr FilterPrompt kFilters[MENU_COUNT] = {
    {70, "Choose a function to test or select a body"},
    {73, "Choose a function to test or select an edge"},
    {72, "Choose a function to test or select a face"},
};

// The dialog's state, process-wide as the host's callbacks reach it.
struct QxTestState {
    // The chosen position within each menu, with -1 for no choice; the dialog's radio boxes are
    // given the addresses of these values.
    int menu_value[MENU_COUNT] = {0, -1, -1};
    int last_changed = BODY;  // kept from one opening to the next
    int function = 0;
    int count_only = 0;
    QJUI_selection_s selection{};
    SEL_list_p picked_list = nullptr;  // the pick being listed; freed by the pick, or by the next pass
};
QxTestState& state() {
    static QxTestState s;
    return s;
}

// Finds the menu by whole division: functions 0 and 1 give bodies, 2 and 3 edges, 4 and 5 faces.
// Selection filter and prompt then follow that menu.
void apply_filter(int function) {
    int menu = function / kOptionCount;
    // The sign needs its own test, because -1 / 2 is 0 in C++ and would otherwise pass as the body
    // menu.
    if (function < 0 || menu >= MENU_COUNT) {
        std::printf("undefined choice in set_selection %d\n", function);
        return;
    }
    // Bodies are filtered by entity type, edges and faces by subtype, so the filter numbers go to
    // different host calls.
    if (menu == BODY)
        SEL_enable_rm_types(&state().selection, 1, &kFilters[menu].filter);
    else
        SEL_enable_rm_subtypes(&state().selection, 1, &kFilters[menu].filter);
    mtPromptArea(kFilters[menu].prompt);
}

// Called for all three menus; the client pointer carries the menu's number. A change in another
// menu than the last one sets that earlier menu to -1, both in the state and on screen, before the
// new choice is stored.
int menu_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    int menu = static_cast<int>(reinterpret_cast<std::intptr_t>(client));
    QxTestState& s = state();
    if (s.last_changed != menu) {
        s.menu_value[s.last_changed] = -1;
        QJUI_value_cb_s cleared{};
        cleared.item_index = s.last_changed;
        cleared.integer = -1;
        mtSetItemValue(dialog, s.last_changed, &cleared);
    }
    s.menu_value[menu] = value->integer;
    s.last_changed = menu;
    // The second choice of the face menu gives 2 * 2 + 1 = 5, the last entry of kFunctions.
    s.function = kOptionCount * menu + value->integer;
    apply_filter(s.function);
    return 0;
}

int count_only_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    state().count_only = value->integer;
    return 0;
}

const std::string kDashes(58, '-');

// Prints one query's outcome. For a list function count and ids matter, for a body function only
// single does.
void list_result(const QueryFunction& f, int count, const tag_t* ids, tag_t single) {
    listUIcleanText();
    listUIopen(nullptr, nullptr, nullptr);
    listUIaddLine(kDashes.c_str());
    listUIaddLine("                 QX API Test Driver");
    listUIaddLine(kDashes.c_str());
    listUIaddLine("");
    listUIaddLine(f.label);
    if (f.list == nullptr) {
        listUIprintf(" %s = %d\n", f.count_label, static_cast<int>(single));
        return;
    }
    listUIprintf(" %s = %d\n", f.count_label, count);
    // With the count-only toggle on, picked asks for no array, so the listing ends after the
    // count.
    if (ids == nullptr && state().count_only) return;
    listUIprintf(" %s =\n", f.array_label);
    std::string line;
    for (int i = 0; i < count; ++i) {
        line += " " + std::to_string(ids[i]) + " ";
        // Six tags fill a line. With eight tags the loop prints one full line and leaves two in
        // the buffer for the statement after it.
        if ((i + 1) % 6 == 0) {
            listUIprintf("%s\n", line.c_str());
            line.clear();
        }
    }
    // Prints the unfinished last line; a count of 0, 6 or 12 leaves nothing over.
    if (count % 6 != 0) listUIprintf("%s\n", line.c_str());
}

// Runs the chosen query on a pick as soon as it is made. Deselecting does nothing.
int picked(QJUI_selection_s* selection, tag_t, logical selected, void*) {
    if (!selected) return 0;
    // The list is also kept in the state, so the next pass of the dialog loop can free it if the
    // guard below did not get to run.
    SEL_list_p list = state().picked_list = SEL_ask_list(selection);
    // A host error while listing leaves through the dialog: the pick and
    // the answered tags go with it.
    brevel::ScopeExit free_pick([list] {
        state().picked_list = nullptr;
        SEL_free_list(list);
    });
    int cursor = 0;
    // Only the first object of the list is queried.
    tag_t object = SEL_find_next_in_list(list, &cursor);
    const QueryFunction& f = kFunctions[static_cast<std::size_t>(state().function)];
    int count = 0;
    tag_t* ids = nullptr;
    brevel::ScopeExit free_ids([&ids] { SM_free(ids); });
    tag_t single = NULL_TAG;
    // A null array pointer asks the list function for the count alone.
    if (f.list)
        f.list(object, &count, state().count_only ? nullptr : &ids);
    else
        single = f.single(object);
    list_result(f, count, ids, single);
    free_ids.end();
    free_pick.end();
    hx::selection::replace(selection, {});  // forget the pick for the next one
    return 0;
}

}  // namespace

// Starts from the first body function with the toggle off, then shows the dialog again after each
// answer until Cancel or Back, whose code it returns.
extern "C" int QX_test_dialog() {
    QxTestState& s = state();
    s.menu_value[BODY] = 0;
    s.menu_value[EDGE] = s.menu_value[FACE] = -1;
    s.function = 0;
    s.count_only = 0;
    static const char* labels[MENU_COUNT][kOptionCount];
    // Fills the label table with the same index rule as menu_changed, so a label and the function
    // it runs cannot drift apart.
    for (int m = 0; m < MENU_COUNT; ++m)
        for (int c = 0; c < kOptionCount; ++c) labels[m][c] = kFunctions[static_cast<std::size_t>(kOptionCount * m + c)].label;
    for (;;) {
        // A pick whose listing was cut short by a host error leaves its list behind.
        SEL_free_list(s.picked_list, true);
        s.picked_list = nullptr;
        SEL_set_defaults(&s.selection, 4, 0, nullptr, picked, nullptr);
        SEL_enable_rm_types(&s.selection, 1, &kFilters[BODY].filter);
        MT_item_s items[ITEM_COUNT];
        mtVaAddItems(MT_RADIO_BOX_ITEM, &items[BODY_MENU], &s.menu_value[BODY], "Body", kOptionCount, labels[BODY],
                     MT_RADIO_BOX_ITEM, &items[EDGE_MENU], &s.menu_value[EDGE], "Edge", kOptionCount, labels[EDGE],
                     MT_RADIO_BOX_ITEM, &items[FACE_MENU], &s.menu_value[FACE], "Face", kOptionCount, labels[FACE],
                     MT_SEPARATOR_ITEM, &items[DIVIDER],
                     MT_TOGGLE_ITEM, &items[COUNT_ONLY], &s.count_only, "Return only count",
                     MT_SELECTION_ITEM, &items[SELECTION], &s.selection, "Select Object", 0);
        // The menu number travels inside the client pointer and is cast back in menu_changed; no
        // storage has to outlive the call.
        for (int m = 0; m < MENU_COUNT; ++m)
            mtVaAddExtendedAttributes(-2, 1, &items[m], 5, MT_REASON_VALUE_CHANGED, menu_changed,
                                      reinterpret_cast<void*>(static_cast<std::intptr_t>(m)), 0, 0, 0);
        mtVaAddExtendedAttributes(-2, 1, &items[COUNT_ONLY], 5, MT_REASON_VALUE_CHANGED, count_only_changed, nullptr, 0, 0, 0);
        MT_attributes_s attributes;
        MT_init_attributes(&attributes, 0);
        int code = mtDialogExtended("Choose a function to test or select a body", "QX API Tests", ITEM_COUNT, items,
                                    &attributes);
        if (code == MT_CANCEL_RESPONSE || code == MT_BACK_RESPONSE) return code;
    }
}
