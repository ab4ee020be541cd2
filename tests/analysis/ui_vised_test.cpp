// The visual editor: the sheet rules, the picture's arcs, fitting and
// picking, the chart edits and the Information menu's table.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "analysis/info_menu.h"
#include "analysis/ui_vised.h"
#include "hxcore/sm.h"
#include "hxdialog/sel.h"
#include "hxgraphics/window_sys.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace {

constexpr double kPi = 3.141592653589793;

class VisedTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("base", PART_UNITS_MM);
        hx::part::set_work_part(part, NULL_TAG);
    }
    tag_t part = NULL_TAG;
};

TEST_F(VisedTest, SheetNumbersTypedGiveTheirMessages) {
    struct Case {
        const char* text;
        int message;
    };
    const Case cases[] = {{"0", 1}, {"-1", 0}, {"7", 3}, {"x", 4}, {"", 4}, {"3", -1}};
    for (const Case& c : cases) {
        int n = 0;
        EXPECT_EQ(UI_VISED__check_number(c.text, 5, &n), c.message) << c.text;
        if (c.message < 0) EXPECT_EQ(n, 3);
    }
}

TEST_F(VisedTest, NumberTextsHoldTwoDigits) {
    char text[3];
    for (auto [number, shown] : std::vector<std::pair<int, const char*>>{{1, "1"}, {99, "99"}, {150, "99"}, {0, "1"}}) {
        UI_VISED__number_text(text, number);
        EXPECT_STREQ(text, shown) << number;
    }
}

TEST_F(VisedTest, ArcsSweepAtMostOneTurn) {
    struct Case {
        double sx, sy, ex, ey, start, sweep;
    };
    // Start vector, end vector; the start angle and the sweep drawn.
    const Case cases[] = {
        {1, 0, 1, 0, 0, 2 * kPi},            // end = start: a full circle
        {0, 1, 1, 0, kPi / 2, 3 * kPi / 2},  // end angle exactly 0
        {0, -1, 1, 0, 3 * kPi / 2, kPi / 2}, // -pi/2 to 0: a quarter, not 450 degrees
        {-1, 0, 0, -1, kPi, kPi / 2},
    };
    for (const Case& c : cases) {
        const VISED_cgm_arc_s arc{0, 0, c.sx, c.sy, c.ex, c.ey, 1, nullptr};
        double start = 0, end = 0;
        UI_VISED__arc_angles(arc, &start, &end);
        EXPECT_NEAR(start, c.start, 1e-12);
        EXPECT_NEAR(end - start, c.sweep, 1e-12);
    }
}

TEST_F(VisedTest, PictureFitsByItsWidthAndClicksMapToPictureUnits) {
    VISED_cgm_t picture{0, 200, 100, 0, nullptr, nullptr, nullptr};
    VISED_sheet_s data{};
    data.picture = &picture;
    UI_VISED__sheet_s sheet{&data, false, nullptr, 1.0, nullptr};
    UI_VISED__fit_picture(&sheet, 600, 400);
    EXPECT_DOUBLE_EQ(sheet.scale, 200.0 / 600.0);
    UI_VISED_editor_s& e = UI_VISED__editor();
    e.area_width = 600;
    e.area_height = 400;
    // Texts linked to entries 0 and 1 at the bottom-left and top-left corners.
    UI_VISED__dim_loc_s top{"b", 1, 0, 400 * sheet.scale, nullptr};
    UI_VISED__dim_loc_s bottom{"a", 0, 0, 0, &top};
    sheet.dim_locs = &bottom;
    EXPECT_EQ(UI_VISED__pick_entry(&sheet, 0, 0), 1);
    EXPECT_EQ(UI_VISED__pick_entry(&sheet, 0, 400), 0);
    sheet.dim_locs = nullptr;
}

TEST_F(VisedTest, ChartFromPictureKeepsTheTextsThatNameExpressions) {
    hx::exp::create(part, "p1", "10");
    hx::exp::create(part, "p2", "3");
    VISED_cgm_text_s third{0, 0, 0, const_cast<char*>("p1"), nullptr};
    VISED_cgm_text_s second{0, 0, 0, const_cast<char*>("Length"), &third};
    VISED_cgm_text_s first{0, 0, 0, const_cast<char*>("p1"), &second};
    VISED_cgm_t picture{0, 10, 10, 3, &first, nullptr, nullptr};
    VISED_sheet_s sheet{};
    sheet.picture = &picture;
    UI_VISED__chart_from_picture(&sheet);
    ASSERT_EQ(sheet.chart_count, 2);
    const tag_t p1 = EXP_ask_exp_of_var(part, "p1");
    EXPECT_EQ(sheet.chart_expressions[0], p1);
    EXPECT_EQ(sheet.chart_expressions[1], p1);
    EXPECT_EQ(sheet.labels[0], nullptr);
    sheet.picture = nullptr;
    UI_VISED__release_chart(&sheet);
}

TEST(InfoMenuTable, EveryEntryHasItsBracketScopeAndCommand) {
    using namespace brevel::info_menu;
    struct Row {
        const char* callback;
        Bracket bracket;
        int scope;
        Command command;
    };
    const Row rows[] = {
        {"bcbCreate_Visual_Editor", Bracket::update_pending, SEL_scope_work_part, Command::visual_editor},
        {"bcb_Info_Expression_by_Sketch", Bracket::special, SEL_scope_work_part, Command::by_sketch},
        {"bcb_Info_Expression_all_geometric", Bracket::none, 0, Command::all_geometric},
        {"bcb_Info_Expression_by_Mating", Bracket::none, 0, Command::by_mating},
        {"bcb_Info_Expression_by_Refs", Bracket::none, 0, Command::by_refs},
        {"bcb_Info_Distance", Bracket::extra_special, SEL_scope_across_parts, Command::distance},
        {"bcb_Info_Expression_all_exps", Bracket::none, 0, Command::work_part_exps},
        {"bcb_Info_Exp_all_exps_in_assy", Bracket::none, 0, Command::assembly_exps},
        {"bcb_Info_Exp_all_exps_in_sess", Bracket::none, 0, Command::session_exps},
        {"bcb_Info_Feature_Browse", Bracket::special, SEL_scope_work_part, Command::feature_browse},
    };
    for (const Row& r : rows) {
        const Entry* e = entry_named(r.callback);
        ASSERT_NE(e, nullptr) << r.callback;
        EXPECT_EQ(e->bracket, r.bracket) << r.callback;
        EXPECT_EQ(e->scope, r.scope) << r.callback;
        EXPECT_EQ(e->command, r.command) << r.callback;
    }
    EXPECT_EQ(entry_named("bcb_Info_Analysis"), nullptr);
}

}  // namespace
