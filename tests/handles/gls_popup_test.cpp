// The popup menu of law station handles: which entries each handle offers
// at the start, middle and end stations, and what choosing them does.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "handles/dyn_pop_fill.h"
#include "handles/gls_test_support.h"
#include "handles/handle_classes.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Opens the popup menus of a start, a middle and an end station and compares their entries, or has
// entries chosen and reads the stations afterwards. Choices are queued with hx::popup_entry and
// take effect when run_dialog() runs a small dialog that is closed with OK, so results are checked
// only after it. The client's callbacks are plain functions without access to the fixture, so they
// record into variables of this namespace, and the fixture's SetUp clears those records before
// each test.
int open_ok(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// The client dialog's own entry: what it was called back with.
struct ClientCall {
    int id;
    tag_t handle;
    void* data;
    Norvik::GLS* current;  // the manager's current station during the call
};
std::vector<std::string> addon_calls;
std::vector<ClientCall> client_calls;
// Lets the client callback find the current station; SetUp points it at the manager of the running
// test.
Norvik::GLS_manager* addon_manager = nullptr;
// Only the address counts: it is handed over as the entry's data and compared when it comes back.
int client_data_word = 0;

void client_entry_chosen(int id, tag_t handle, void* data) {
    client_calls.push_back({id, handle, data, addon_manager->get_current_system()});
}
// Records the handle type it was asked for, as text, and adds one entry to the menu, which arrives
// as an untyped pointer. The id 50 lies outside the 0 to 4 used by the transition entries.
void addon(void*, DYNVEC_disp_obj_type_t type, void* list) {
    addon_calls.push_back(std::to_string(type));
    DYN_POP_item_s item;
    DYN_POP_fill_item(&item, 50, "Client Entry", 0, client_entry_chosen, &client_data_word);
    GIT_popup_add_item(static_cast<GIT_popup_menu_s*>(list), &item);
}

class GlsPopupTest : public HostTest {
protected:
    FixturePart part{"laws"};
    GLS_client_s client{};
    Norvik::GLS_manager* manager = nullptr;
    Norvik::GLS *start = nullptr, *middle = nullptr, *end = nullptr;
    // A derived fixture changes this in its constructor, before SetUp copies it into the client.
    GLS_law_type_t law_type = GLS_LENGTH_AND_ANGLE_LAW;

    void SetUp() override {
        HostTest::SetUp();
        addon_calls.clear();
        client_calls.clear();
        GLS_reset(&client);
        // Set after the reset and before GLS_init, so the manager is made from a client that
        // already has the law type.
        client.law_type = law_type;
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, nullptr);
        GLS_register_translate_by_parameter_cb(&client, gls_test::place_at_parameter);
        // The end stations go through the client's default record and GLS_create, while the middle
        // one is created directly from a record of its own. The pointers to the ends are then
        // asked from the manager.
        for (double t : {0.0, 1.0}) {
            GLS__reset_csys_data(&client.default_station);
            gls_test::place_at_parameter(t, nullptr, &client.default_station);
            ASSERT_TRUE(GLS_create(&client, true));
        }
        GLS_csys_data_t s;
        GLS__reset_csys_data(&s);
        gls_test::place_at_parameter(0.5, nullptr, &s);
        middle = GLS__create_system(nullptr, &s, client.interaction, false, true);
        ASSERT_NE(middle, nullptr);
        manager->get_end_systems(&start, &end);
        addon_manager = manager;
        GLS_blank_all(&client, false);
    }
    void TearDown() override {
        GLS_delete(&client);
        HostTest::TearDown();
    }
    // The menu's labels, "-" for a separator.
    std::vector<std::string> menu_of(tag_t object, bool* shown = nullptr, GIT_popup_menu_s* out = nullptr) {
        // Zeroed first, so a callback that adds nothing leaves a count of 0 and the label list
        // comes out empty.
        GIT_popup_menu_s menu{};
        const bool ok = GLS__popup_cb(nullptr, object, client.interaction, &menu);
        if (shown) *shown = ok;
        if (out) *out = menu;
        std::vector<std::string> labels;
        for (int i = 0; i < menu.count; ++i) labels.push_back(menu.labels[i] ? menu.labels[i] : "-");
        return labels;
    }
    // Plays the queued popup choices. The OK press is scripted before the dialog starts, because
    // the dialog call returns only once it has been answered.
    void run_dialog() {
        MT_item_s item;
        MT_initialize_item(&item);
        mtVaAddItems(MT_OPEN_CB_ITEM, &item, open_ok, static_cast<void*>(nullptr), 0);
        hx::user().press("OK");
        EXPECT_EQ(mtDialogExtended("Shape the law", "Law", 1, &item, nullptr), MT_OK_RESPONSE);
    }
    // The angle as text; callers convert it with std::stod, so its formatting does not matter.
    static std::string angle_of(Norvik::GLS* s) {
        char l[134], a[134], l2[134] = "";
        s->get_length_and_angle(l, a, l2);
        return a;
    }
};

TEST_F(GlsPopupTest, EntriesDependOnHandleAndStationPosition) {
    using L = std::vector<std::string>;
    const L all{"Unknown", "Constant", "Linear", "Blend", "Min/Max"};
    const L from_start{"Constant", "Linear", "Blend", "Min/Max", "-", "Apply Transition to All"};
    const L at_end{"Blend", "Min/Max"};
    // Takes the list by value, so the shared lists stay as they are. The end list becomes Blend,
    // Min/Max, a separator and Set Original Reference.
    auto with_reference = [](L l) {
        l.insert(l.end(), {"-", "Set Original Reference"});
        return l;
    };
    const struct {
        const char* what;
        Norvik::GLS* station;
        DYNVEC_disp_obj_type_t handle;
        L expected;
    } cases[] = {
        {"start origin", start, DYNVEC_ORIGIN_HANDLE, {}},
        {"end origin", end, DYNVEC_ORIGIN_HANDLE, {}},
        {"middle origin", middle, DYNVEC_ORIGIN_HANDLE, {"Delete"}},
        {"start length", start, DYNVEC_TRANSLATE_HANDLE, from_start},
        {"middle length", middle, DYNVEC_TRANSLATE_HANDLE, all},
        {"end length", end, DYNVEC_TRANSLATE_HANDLE, at_end},
        {"start angle", start, DYNVEC_ROTATE_HANDLE, with_reference(from_start)},
        {"middle angle", middle, DYNVEC_ROTATE_HANDLE, with_reference(all)},
        {"end angle", end, DYNVEC_ROTATE_HANDLE, with_reference(at_end)},
    };
    for (const auto& c : cases) {
        bool shown = false;
        EXPECT_EQ(menu_of(c.station->get_object(c.handle), &shown), c.expected) << c.what;
        // The origin handles of the end stations give an empty menu but still answer true, unlike
        // an object that is no station handle.
        EXPECT_TRUE(shown) << c.what;
    }
    // Starts as true so that the false expected below has to come from the callback.
    bool shown = true;
    EXPECT_TRUE(menu_of(NULL_TAG, &shown).empty());
    EXPECT_FALSE(shown) << "no menu for what is not a station handle";
}

TEST_F(GlsPopupTest, ChosenTransitionIsSetAndTheHandleLetGo) {
    hx::popup_entry(middle->get_object(DYNVEC_TRANSLATE_HANDLE), "Blend");
    hx::popup_entry(middle->get_object(DYNVEC_ROTATE_HANDLE), "Min/Max");
    run_dialog();
    EXPECT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_BLEND);
    EXPECT_EQ(middle->GetAngleTransitionType(), GLS_TRANSITION_MIN_MAX);
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG);
}

TEST_F(GlsPopupTest, ApplyToAllCopiesTheStartTransitionToEveryStation) {
    // The order matters: Blend must be the start station's transition before it is applied to all,
    // or the previous one would be copied.
    hx::popup_entry(start->get_object(DYNVEC_TRANSLATE_HANDLE), "Blend");
    hx::popup_entry(start->get_object(DYNVEC_TRANSLATE_HANDLE), "Apply Transition to All");
    run_dialog();
    for (Norvik::GLS* s : {start, middle, end}) EXPECT_EQ(s->GetLengthTransitionType(), GLS_TRANSITION_BLEND);
    EXPECT_NE(middle->GetAngleTransitionType(), GLS_TRANSITION_BLEND) << "only the length law changes";
}

TEST_F(GlsPopupTest, DeleteAndSetOriginalReference) {
    // A non-zero angle first, so that the zero after the dialog is the work of the menu entry.
    end->set_angle("30");
    ASSERT_NE(std::stod(angle_of(end)), 0.0);
    hx::popup_entry(end->get_object(DYNVEC_ROTATE_HANDLE), "Set Original Reference");
    // Deleting takes the three stations down to two. The middle pointer is not used after the
    // dialog has run.
    hx::popup_entry(middle->get_object(DYNVEC_ORIGIN_HANDLE), "Delete");
    run_dialog();
    EXPECT_EQ(std::stod(angle_of(end)), 0.0);
    EXPECT_EQ(manager->size_of(), 2);
}

TEST_F(GlsPopupTest, ClientAddOnFollowsTheLibraryEntries) {
    GLS_register_popup_addon_cb(&client, addon);
    const auto menu = menu_of(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    EXPECT_EQ(menu, (std::vector<std::string>{"Delete", "-", "Client Entry"}));
    EXPECT_EQ(addon_calls, std::vector<std::string>{std::to_string(DYNVEC_ORIGIN_HANDLE)});
    addon_calls.clear();
    menu_of(start->get_object(DYNVEC_ORIGIN_HANDLE));
    EXPECT_TRUE(addon_calls.empty()) << "an end origin offers nothing, not even the client's entries";
}

// Choosing the client's entry calls the client back with the entry's id, the
// handle the menu was opened on and its data, with the station current; the
// library's own entries are not run.
TEST_F(GlsPopupTest, ClientEntryCallsTheClientWithItsIdAndStation) {
    GLS_register_popup_addon_cb(&client, addon);
    const tag_t length = middle->get_object(DYNVEC_TRANSLATE_HANDLE);
    // Taken before the dialog, to show that the client's entry leaves the transition alone.
    const int code = middle->GetLengthTransitionType();
    hx::popup_entry(length, "Client Entry");
    hx::popup_entry(end->get_object(DYNVEC_ROTATE_HANDLE), "Client Entry");
    run_dialog();
    ASSERT_EQ(client_calls.size(), 2u);
    EXPECT_EQ(client_calls[0].id, 50);
    EXPECT_EQ(client_calls[0].handle, length);
    EXPECT_EQ(client_calls[0].data, &client_data_word);
    // The two choices were made on different stations, so a current station that stayed at the
    // first would fail the second check.
    EXPECT_EQ(client_calls[0].current, middle);
    EXPECT_EQ(client_calls[1].current, end);
    EXPECT_EQ(middle->GetLengthTransitionType(), code) << "no transition was chosen";
    EXPECT_EQ(manager->size_of(), 3);
}

// The transition entries are choice items whose value marks the station's
// current code.
TEST_F(GlsPopupTest, TransitionItemsMarkTheCurrentCode) {
    for (int code : {GLS_TRANSITION_LINEAR, GLS_TRANSITION_MIN_MAX}) {
        // The handle passed as the last argument tells the manager which station to change.
        manager->set_transition_type(GLS_ANGLE_HANDLE, code, middle->get_object(DYNVEC_ROTATE_HANDLE));
        GIT_popup_menu_s menu{};
        menu_of(middle->get_object(DYNVEC_ROTATE_HANDLE), nullptr, &menu);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(menu.items[i].kind, DYN_POP_CHOICE_ITEM);
            // Index, id and transition code share one numbering, so exactly one of the five
            // entries has the value 1.
            EXPECT_EQ(menu.items[i].id, i);
            EXPECT_EQ(menu.items[i].value, i == code ? 1 : 0) << menu.labels[i] << " with code " << code;
        }
        // The sixth entry separates the transitions from Set Original Reference.
        EXPECT_EQ(menu.items[5].kind, DYN_POP_SEPARATOR_ITEM);
    }
}

class GlsPopupLength2Test : public GlsPopupTest {
protected:
    // GoogleTest constructs the fixture before it calls SetUp, so the law type is in place when
    // the client is set up.
    GlsPopupLength2Test() { law_type = GLS_LENGTH_ANGLE_AND_LENGTH2_LAW; }
};

// The second vector's length handle offers the transitions of the second
// length law, and a choice there changes that law only.
TEST_F(GlsPopupLength2Test, SecondLengthHandleSetsTheSecondLawsTransition) {
    GLS_enable_length2_law(&client, false);
    GLS_blank_all(&client, false);
    const int length_code = middle->GetLengthTransitionType();
    // Gives the second law a known code that differs from the Blend chosen later, so both the mark
    // and the change can be seen.
    manager->set_transition_type(GLS_LENGTH2_HANDLE, GLS_TRANSITION_LINEAR,
                                 middle->GetDynamicVector2()->get_object(DYNVEC_TRANSLATE_HANDLE));
    GIT_popup_menu_s menu{};
    menu_of(middle->GetDynamicVector2()->get_object(DYNVEC_TRANSLATE_HANDLE), nullptr, &menu);
    ASSERT_GE(menu.count, 5);
    EXPECT_EQ(menu.items[GLS_TRANSITION_LINEAR].value, 1) << "the second law's code is marked";
    hx::popup_entry(middle->GetDynamicVector2()->get_object(DYNVEC_TRANSLATE_HANDLE), "Blend");
    run_dialog();
    EXPECT_EQ(middle->GetLength2TransitionType(), GLS_TRANSITION_BLEND);
    EXPECT_EQ(middle->GetLengthTransitionType(), length_code);
}

// A filled item keeps what the host's initialisation set between the label
// and the presentation, and carries value, callback and data.
class DynPopFillItem : public HostTest {};
TEST_F(DynPopFillItem, FillsTheHostRecordInMemberOrder) {
    DYN_POP_item_s item;
    // Fills the record with a non-zero pattern, so a member that nobody sets cannot pass for the
    // null bitmap or the zero reserved value.
    std::memset(&item, 0x5a, sizeof item);
    DYN_POP_fill_item(&item, 7, "Linear", 1, client_entry_chosen, &client_data_word);
    EXPECT_EQ(item.kind, DYN_POP_CHOICE_ITEM);
    EXPECT_EQ(item.id, 7);
    EXPECT_STREQ(item.label, "Linear");
    EXPECT_EQ(item.bitmap, nullptr);
    EXPECT_EQ(item.sensitive, 1);
    EXPECT_EQ(item.presentation, 2);
    EXPECT_EQ(item.value, 1);
    EXPECT_EQ(item.reserved, 0);
    EXPECT_EQ(item.callback, &client_entry_chosen);
    EXPECT_EQ(item.client_data, &client_data_word);
}

}  // namespace

namespace {

// Snap toggles start from the client's variable, or 1024 without one, and
// are saved back into the variable when the client asks.
TEST_F(GlsPopupTest, SnapTogglesComeFromAndGoBackToTheClientVariable) {
    auto* sel = static_cast<QJUI_selection_s*>(client.interaction->selection);
    EXPECT_EQ(GIT_ask_snap_toggles_mask(sel), 1024);
    GLS_store_snap_toggles_mask(&client);  // no variable: nothing to store into

    std::int32_t toggles = 6;
    // The test expects the variable to be picked up on activation, and the fixture has already
    // activated the client without one, so it is deactivated, given the variable and activated
    // again.
    GLS_deactivate(&client);
    client.snap_toggles_mask = &toggles;
    GLS_activate(&client, nullptr);
    // Asked again because the selection belongs to the interaction that has just been activated
    // anew.
    sel = static_cast<QJUI_selection_s*>(client.interaction->selection);
    EXPECT_EQ(GIT_ask_snap_toggles_mask(sel), 6);
    // Differs from the starting 6, so the stored 96 must have been read from the selection.
    GIT_set_snap_toggles_mask(sel, 96);
    GLS_store_snap_toggles_mask(&client);
    EXPECT_EQ(toggles, 96);
    GLS_deactivate(&client);
    // Neither 6 nor 96, so a store from either earlier mask would show.
    toggles = 5;
    GLS_store_snap_toggles_mask(&client);
    EXPECT_EQ(toggles, 5) << "an inactive interaction stores nothing";
}

}  // namespace
