// The swoop loop: the degree default of the first dialog, degree rebuilds
// that succeed or fail, control sensitivity and the touched flag.
#include <gmock/gmock.h>

#include <optional>
#include <string>
#include <vector>

#include "handles/bs_drag_fixture.h"
#include "hxmodel/bs_builders.h"
#include "standin/journal.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxsteps/srf_animate.h"
#include "standin/scripted_user.h"

namespace {

// Makes the swoop builder answer a flat 4 x n_v grid of v order n_v (4 the
// cubic, 6 the quintic surface); n_v 0 makes it fail.
void builder_answers(int n_v) {
    if (n_v == 0) {
        ASSERT_TRUE(hx::geom::program_result_surface("BSRF_cre_swoop_sf", nullptr));
        return;
    }
    std::vector<double> poles;
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* grid = nullptr;
    ASSERT_EQ(BSURF_create(4, n_v, 4, n_v, nullptr, nullptr, poles.data(), false, false, &grid), 0);
    EXPECT_TRUE(hx::geom::program_result_surface("BSRF_cre_swoop_sf", grid));
    ev4350(grid);
}

class SwoopLoopTest : public BsDragTest {
protected:
    void SetUp() override {
        BsDragTest::SetUp();
        client.parameter_count = 25;
        client.status_pair = false;
    }
    int run(bool* touched = nullptr) {
        const double fractions[25] = {};
        bool ignored = false;
        return BS_DRAG3_event_loop(&animate, fractions, 0, touched ? touched : &ignored);
    }
};

struct DefaultCase {
    const char* name;
    std::optional<int> mode;  // the customer default, or none
    int builder_rows;         // what the swoop builder answers: 6 quintic, 0 failure
    const char* first_shown;  // degree of the first dialog, which the live surface has
};

class SwoopDegreeDefault : public SwoopLoopTest, public ::testing::WithParamInterface<DefaultCase> {};

// The first dialog after loading starts at the customer default's degree,
// rebuilding the cubic surface when the default is Quintic; the next dialog
// takes the surface's degree whatever the default says then.
TEST_P(SwoopDegreeDefault, FirstDialogTakesTheCustomerDefaultTheNextTheSurface) {
    const DefaultCase c = GetParam();
    if (c.mode) hx::set_customer_default("Model_Swoop_Degree_Mode", *c.mode);
    builder_answers(c.builder_rows);
    load();  // a cubic surface: order 4 across the rows
    const std::string first = c.first_shown;
    const int order = first == "1" ? 6 : 4;
    hx::user().inspect([&] {
        EXPECT_EQ(hx::dialog::current().at(1).value, first);
        EXPECT_EQ(live()->order_v, order) << "the preview has the degree shown";
    });
    hx::user().press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    const std::size_t rebuilds = hx::journal().count("BSRF_cre_swoop_sf");
    EXPECT_EQ(rebuilds, c.mode == 0 ? 0u : 1u);

    hx::set_customer_default("Model_Swoop_Degree_Mode", first == "1" ? 0 : 1);
    hx::user().inspect([&] { EXPECT_EQ(hx::dialog::current().at(1).value, first); });
    hx::user().press("Cancel");
    run();
    EXPECT_EQ(hx::journal().count("BSRF_cre_swoop_sf"), rebuilds) << "no rebuild for a later dialog";
}

INSTANTIATE_TEST_SUITE_P(Modes, SwoopDegreeDefault,
                         ::testing::Values(DefaultCase{"Missing", std::nullopt, 6, "1"},
                                           DefaultCase{"Cubic", 0, 6, "0"}, DefaultCase{"Quintic", 1, 6, "1"},
                                           DefaultCase{"OutOfRange", 7, 6, "1"},
                                           DefaultCase{"QuinticBuilderFails", 1, 0, "0"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SwoopLoopTest, DegreeChangeReplacesTheLiveSurfaceOrKeepsEverythingOnFailure) {
    hx::set_customer_default("Model_Swoop_Degree_Mode", 0);
    load();
    BSURF_DATA* before = nullptr;
    int redraws = 0;
    hx::user().inspect([&] {
        before = live();
        builder_answers(6);
    });
    hx::user().choose("Degree", {"Quintic"});
    hx::user().inspect([&] {
        EXPECT_NE(live(), before);
        EXPECT_EQ(live()->order_v, 6);
        EXPECT_EQ(hx::dialog::current().at(1).value, "1");
        redraws = hx::animate::preview().redraws;
        builder_answers(0);
        before = live();
    });
    hx::user().choose("Degree", {"Cubic"});
    hx::user().inspect([&] {
        EXPECT_EQ(live(), before) << "a failed rebuild keeps the live surface";
        EXPECT_EQ(hx::dialog::current().at(1).value, "1") << "and the degree it has";
        EXPECT_EQ(hx::animate::preview().redraws, redraws);
        builder_answers(4);
    });
    hx::user().press("Reset");
    hx::user().inspect([&] {
        EXPECT_EQ(live()->order_v, 4) << "Reset rebuilds at the entry degree";
        EXPECT_EQ(hx::dialog::current().at(1).value, "0");
    });
    hx::user().press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    EXPECT_EQ(hx::journal().count("BSRF_cre_swoop_sf"), 3u);
}

TEST_F(SwoopLoopTest, ControlsSetSensitivityAndAnyUseMarksTouched) {
    load();
    hx::user().inspect([] {
        auto d = hx::dialog::current();
        EXPECT_TRUE(d.at(4).sensitive);
        EXPECT_FALSE(d.at(13).sensitive);
        EXPECT_FALSE(d.at(16).sensitive);
    });
    hx::user().press("OK");
    bool touched = true;
    EXPECT_EQ(run(&touched), MT_OK_RESPONSE);
    EXPECT_FALSE(touched);

    hx::user().choose("Select Control", {"V-Middle"});
    hx::user().inspect([] {
        auto d = hx::dialog::current();
        for (int item : {3, 4, 12, 13, 15, 16}) EXPECT_FALSE(d.at(item).sensitive) << item;
        for (int item : {7, 10}) EXPECT_TRUE(d.at(item).sensitive) << item;
    });
    hx::user().set(7, "60").press("OK");
    EXPECT_EQ(run(&touched), MT_OK_RESPONSE);
    EXPECT_TRUE(touched);
    EXPECT_DOUBLE_EQ(client.updates.back()[4 * 5 + 1], 0.6);
}

}  // namespace
