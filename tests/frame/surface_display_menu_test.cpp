// Surface Display Parameters: the entries and their values, toggles, the
// grid and translucency sub-menus, and the refusal to close while the
// surface would show nothing.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "frame/surface_display_menu.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;

class SurfaceDisplayMenuTest : public HostTest {
protected:
    int run(int surface_type) {
        int result = -1;
        EXPECT_EQ(d7116(&surface_type, &result), &acom);
        return result;
    }
    // The entries of the last "Surface Display Parameters" menu shown.
    std::vector<std::string> last_menu() {
        auto menus = journal().named("menu");
        for (auto it = menus.rbegin(); it != menus.rend(); ++it)
            if (!it->fields.empty() && it->fields[0] == "Surface Display Parameters")
                return std::vector<std::string>(it->fields.begin() + 1, it->fields.end());
        return {};
    }
};

TEST_F(SurfaceDisplayMenuTest, EntriesShowTheSettingsAndTogglesChangeThem) {
    acom.translucency = 3;
    hx::user().answer(5).answer(9).answer(3);  // sem on, silhouette on, OK
    EXPECT_EQ(run(10), 3);
    EXPECT_THAT(last_menu(), ElementsAre("Sem Display         On", "Boundary Display    On", "Grid Display        ",
                                         "Translucency        50%", "Silhouette Display  On"));
    EXPECT_EQ(acom.sem_display, 1);
    EXPECT_EQ(acom.silhouette_display, 1);
}

TEST_F(SurfaceDisplayMenuTest, SurfacesAboveType18HaveNoSilhouetteEntry) {
    hx::user().answer(3);
    run(19);
    EXPECT_EQ(last_menu().size(), 4u);
}

// With everything off the menu comes again after the message for the type.
TEST_F(SurfaceDisplayMenuTest, RefusesToCloseWhileNothingShows) {
    struct Case {
        int type;
        bool silhouette;
        const char* message;  // null: closes at once
    };
    const Case cases[] = {
        {19, false, "Must Use One of*Grid,Sem or Boundary Display"},
        {19, true, "Must Use One of*Grid,Sem or Boundary Display"},
        {10, false, "Must Use One of*Grid,Sem,Bndry or Sil Display"},
        {10, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        journal().clear();
        acom.sem_display = acom.boundary_display = 0;
        acom.grid_curves[0] = acom.grid_curves[1] = 0;
        acom.silhouette_display = c.silhouette;
        hx::user().answer(2);                              // Cancel
        if (c.message) hx::user().answer(6).answer(2);     // boundary on, Cancel again
        EXPECT_EQ(run(c.type), 2);
        if (c.message)
            EXPECT_TRUE(journal().contains_fields("message", {"error", "", c.message}));
        else
            EXPECT_FALSE(journal().contains("message"));
        EXPECT_EQ(hx::user().pending(), 0u);
    }
}

TEST_F(SurfaceDisplayMenuTest, GridSubMenuLabelsByTypeAndClampsCounts) {
    struct Case {
        int type;
        std::vector<std::string> labels;
    };
    const Case cases[] = {
        {19, {"U Grid", "V Grid"}}, {18, {"Latitude", "Longitude"}}, {17, {"Circular", "Linear"}}, {3, {"Linear", "Circular"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        journal().clear();
        hx::user().answer(7).type({"-2", "5"}).answer(3);
        run(c.type);
        std::vector<std::string> expected{"Enter No. Grid Curves"};
        expected.insert(expected.end(), c.labels.begin(), c.labels.end());
        EXPECT_TRUE(journal().contains_fields("menu", expected));
        EXPECT_EQ(acom.grid_curves[0], 0);
        EXPECT_EQ(acom.grid_curves[1], 5);
    }
}

TEST_F(SurfaceDisplayMenuTest, SubMenusSetTranslucencyOrEndTheMenu) {
    hx::user().answer(8).answer(7).answer(3);  // 50% Translucent, then OK
    EXPECT_EQ(run(10), 3);
    EXPECT_EQ(acom.translucency, 3);

    hx::user().answer(8).answer(2);  // Cancel in the sub-menu ends the whole menu
    EXPECT_EQ(run(10), 2);

    hx::user().answer(7).answer(4);  // the grid sub-menu's alternative also ends it, reported as 3
    EXPECT_EQ(run(10), 3);
}

}  // namespace
