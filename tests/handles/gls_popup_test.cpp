// The popup menu of law station handles: which entries each handle offers
// at the start, middle and end stations, and what choosing them does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "handles/handle_classes.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

void place_at_parameter(double t, void*, GLS_csys_data_t* s) {
    s->parameter = t;
    s->vector_data.origin[0] = t;
    s->vector_data.origin[1] = s->vector_data.origin[2] = 0;
    s->changed = true;
}

int open_ok(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

std::vector<std::string> addon_calls;
void addon(void*, DYNVEC_disp_obj_type_t type, void* list) {
    addon_calls.push_back(std::to_string(type));
    GIT_popup_add_entry(static_cast<GIT_popup_menu_s*>(list), "Client Entry", 50);
}

class GlsPopupTest : public HostTest {
protected:
    FixturePart part{"laws"};
    GLS_client_s client{};
    Norvik::GLS_manager* manager = nullptr;
    Norvik::GLS *start = nullptr, *middle = nullptr, *end = nullptr;

    void SetUp() override {
        HostTest::SetUp();
        addon_calls.clear();
        GLS_reset(&client);
        client.law_type = GLS_LENGTH_AND_ANGLE_LAW;
        manager = GLS_init(nullptr, &client);
        GLS_activate(&client, nullptr);
        GLS_register_translate_by_parameter_cb(&client, place_at_parameter);
        for (double t : {0.0, 1.0}) {
            GLS__reset_csys_data(&client.default_station);
            place_at_parameter(t, nullptr, &client.default_station);
            ASSERT_TRUE(GLS_create(&client, true));
        }
        GLS_csys_data_t s;
        GLS__reset_csys_data(&s);
        place_at_parameter(0.5, nullptr, &s);
        middle = GLS__create_system(nullptr, &s, client.interaction, false, true);
        ASSERT_NE(middle, nullptr);
        manager->get_end_systems(&start, &end);
        GLS_blank_all(&client, false);
    }
    void TearDown() override {
        GLS_delete(&client);
        HostTest::TearDown();
    }
    std::vector<std::string> menu_of(tag_t object, bool* shown = nullptr) {
        GIT_popup_menu_s menu{};
        const bool ok = GLS__popup_cb(nullptr, object, client.interaction, &menu);
        if (shown) *shown = ok;
        return {menu.labels, menu.labels + menu.count};
    }
    void run_dialog() {
        MT_item_s item;
        MT_initialize_item(&item);
        mtVaAddItems(MT_OPEN_CB_ITEM, &item, open_ok, static_cast<void*>(nullptr), 0);
        hx::user().press("OK");
        EXPECT_EQ(mtDialogExtended("Shape the law", "Law", 1, &item, nullptr), MT_OK_RESPONSE);
    }
    static std::string angle_of(Norvik::GLS* s) {
        char l[134], a[134], l2[134] = "";
        s->get_length_and_angle(l, a, l2);
        return a;
    }
};

TEST_F(GlsPopupTest, EntriesDependOnHandleAndStationPosition) {
    using L = std::vector<std::string>;
    const L all{"Unknown", "Constant", "Linear", "Blend", "Min/Max"};
    const L from_start{"Constant", "Linear", "Blend", "Min/Max", "Apply Transition to All"};
    const L at_end{"Blend", "Min/Max"};
    auto with_reference = [](L l) { l.push_back("Set Original Reference"); return l; };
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
        EXPECT_TRUE(shown) << c.what;
    }
    bool shown = true;
    EXPECT_TRUE(menu_of(NULL_TAG, &shown).empty());
    EXPECT_FALSE(shown) << "no menu for what is not a station handle";
}

TEST_F(GlsPopupTest, ChosenTransitionIsSetAndTheHandleLetGo) {
    hx::popup(middle->get_object(DYNVEC_TRANSLATE_HANDLE), "Blend");
    hx::popup(middle->get_object(DYNVEC_ROTATE_HANDLE), "Min/Max");
    run_dialog();
    EXPECT_EQ(middle->GetLengthTransitionType(), GLS_TRANSITION_BLEND);
    EXPECT_EQ(middle->GetAngleTransitionType(), GLS_TRANSITION_MIN_MAX);
    EXPECT_EQ(client.interaction->current_handle, NULL_TAG);
}

TEST_F(GlsPopupTest, ApplyToAllCopiesTheStartTransitionToEveryStation) {
    hx::popup(start->get_object(DYNVEC_TRANSLATE_HANDLE), "Blend");
    hx::popup(start->get_object(DYNVEC_TRANSLATE_HANDLE), "Apply Transition to All");
    run_dialog();
    for (Norvik::GLS* s : {start, middle, end}) EXPECT_EQ(s->GetLengthTransitionType(), GLS_TRANSITION_BLEND);
    EXPECT_NE(middle->GetAngleTransitionType(), GLS_TRANSITION_BLEND) << "only the length law changes";
}

TEST_F(GlsPopupTest, DeleteAndSetOriginalReference) {
    end->set_angle("30");
    ASSERT_NE(std::stod(angle_of(end)), 0.0);
    hx::popup(end->get_object(DYNVEC_ROTATE_HANDLE), "Set Original Reference");
    hx::popup(middle->get_object(DYNVEC_ORIGIN_HANDLE), "Delete");
    run_dialog();
    EXPECT_EQ(std::stod(angle_of(end)), 0.0);
    EXPECT_EQ(manager->size_of(), 2);
}

TEST_F(GlsPopupTest, ClientAddOnFollowsTheLibraryEntries) {
    GLS_register_popup_addon_cb(&client, addon);
    const auto menu = menu_of(middle->get_object(DYNVEC_ORIGIN_HANDLE));
    EXPECT_EQ(menu, (std::vector<std::string>{"Delete", "Client Entry"}));
    EXPECT_EQ(addon_calls, std::vector<std::string>{std::to_string(DYNVEC_ORIGIN_HANDLE)});
    addon_calls.clear();
    menu_of(start->get_object(DYNVEC_ORIGIN_HANDLE));
    EXPECT_TRUE(addon_calls.empty()) << "an end origin offers nothing, not even the client's entries";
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
    GLS_deactivate(&client);
    client.snap_toggles_mask = &toggles;
    GLS_activate(&client, nullptr);
    sel = static_cast<QJUI_selection_s*>(client.interaction->selection);
    EXPECT_EQ(GIT_ask_snap_toggles_mask(sel), 6);
    GIT_set_snap_toggles_mask(sel, 96);
    GLS_store_snap_toggles_mask(&client);
    EXPECT_EQ(toggles, 96);
    GLS_deactivate(&client);
    toggles = 5;
    GLS_store_snap_toggles_mask(&client);
    EXPECT_EQ(toggles, 5) << "an inactive interaction stores nothing";
}

}  // namespace
