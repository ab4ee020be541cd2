// Studio Spline's popup menus: which entries a marker or a tool part
// offers, in order, with the states of the inference toggles.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "handles/handle_client.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// The popup callback is called directly on handles, with no dialog running. For that, each test
// has a manager with a current spline of three positions, at (0,0), (10,5) and (20,0).
class StspPopupTest : public StspFixture {
protected:
    StspPopupTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    Norvik::STSP_manager* manager = nullptr;

    void SetUp() override {
        StspFixture::SetUp();
        with_selection();
        // The record must point to the manager before the spline is started and before a menu is
        // asked for, since the popup callback is handed only the selection, the event and this
        // record.
        manager = Norvik::STSP_managerFactory::create(&record);
        record.manager = manager;
        manager->init_spline();
        for (int i = 0; i < 3; ++i) spline().create_g0_constraint(point(10.0 * i, (i % 2) * 5.0), true);
    }
    void TearDown() override {
        // The manager was created on the base fixture's record, so it goes first, while that
        // record is still set up.
        OM_delete_object(manager);
        StspFixture::TearDown();
    }
    Norvik::STSP& spline() { return *manager->get_current_spline_object(); }
    // The menu over a handle as the user reads it: "path:state" per entry.
    std::vector<std::string> menu(tag_t handle) {
        // No list and an empty list both read as no entries. Only choice items carry a state, and
        // the texts are copied out before the list is freed.
        GIT_popup_event_s event{handle, {0, 0}};
        DYN_POP_manager_list_s* list = nullptr;
        STSP_UI__popup_cb(&selection, &event, &record, &list);
        std::vector<std::string> shown;
        if (list == nullptr) return shown;
        for (const auto& e : hx::popup_list::entries(list))
            shown.push_back(e.path + (e.kind == DYN_POP_CHOICE_ITEM ? ":" + hx::popup_list::state_text(e) : ""));
        hx::popup_list::free_list(list);
        return shown;
    }
};

TEST_F(StspPopupTest, EachHandleKindHasItsEntries) {
    auto all = members(spline());
    // The tool is put on the third marker, so the second one, whose menu is read below, has no
    // tool and shows its toggle unchecked.
    spline().display_xyz_uv_tool(marker(all[2]), false, false);
    Norvik::DYNCS* tool = nullptr;
    Norvik::DYNUV* uv = nullptr;
    spline().get_xyz_uv_tools(&tool, &uv);
    struct Case {
        const char* what;
        tag_t handle;
        std::vector<std::string> entries;
    };
    const Case cases[] = {
        {"a marker in space", marker(all[1]),
         {"-", "Specify Constraint:unchecked", "-", "Delete Point"}},
        {"an arrow of the xyz tool", DYNCS_get_object(tool, DYNCS_X_TRANSLATE_HANDLE), {"Delete"}},
        {"a curve of the model", spline().get_spline_tag(), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(menu(c.handle), c.entries);
    }
    spline().display_xyz_uv_tool(marker(all[2]), true, false);
}

// The toggles show the position's constraint method.
TEST_F(StspPopupTest, SpecifyConstraintIsCheckedWhileTheToolShows) {
    Norvik::STSP_cnstr* first = members(spline())[0];
    ASSERT_EQ(manager->set_cnstr_method(marker(first), STSP_UI_METHOD_SPECIFIED), 0);
    const auto shown = menu(marker(first));
    EXPECT_NE(std::find(shown.begin(), shown.end(), "Specify Constraint:checked"), shown.end());
    // The method is put back and the finish event removes the marks. The undo button's lock
    // outlasts that, as no run ends here to release it, hence the skipped check.
    manager->set_cnstr_method(marker(first), STSP_UI_METHOD_NONE);
    STSP_UI__set_incremental_undo(&record, STSP_EVENT_FINISH);
    skip_balance_check("undo button");
}

}  // namespace
