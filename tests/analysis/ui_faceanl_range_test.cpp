// Face Analysis data range, colour legend and tolerances: the slider and
// precision rules, the radius fields, the radius kind and display type
// items, and the "Customize Tolerance Setting" dialog.
#include <gmock/gmock.h>

#include <cmath>

#include "faceanl_fixture.h"
#include "hxdisplay/srfanl.h"

namespace {

using FaceAnalysisRangeTest = FaceAnalysisTest;

TEST(FaceAnalysisRangeRules, ScaleSliderPositions) {
    struct Case {
        double factor;
        double position;
    };
    for (const Case c : {Case{1.0, 8.0}, Case{10.0, 10.0}, Case{0.0001, 0.0}, Case{0.01, 4.0}, Case{0.1, 6.0}}) {
        EXPECT_NEAR(UI_FACEANL__slider_of_scale(c.factor), c.position, 1e-12) << c.factor;
        EXPECT_NEAR(UI_FACEANL__scale_of_slider(c.position), c.factor, 1e-12 * c.factor) << c.position;
    }
}

TEST(FaceAnalysisRangeRules, ClampAndPrecisionBySpan) {
    struct Case {
        double low, high;
        double clamped_low, clamped_high;
        int precision;
    };
    const Case cases[] = {
        {0.0, 1.0, 0.0, 1.0, 2},           // log10(3) = 0.48
        {0.0, 100.0, 0.0, 100.0, 0},       // 2.48
        {0.0, 0.3, 0.0, 0.3, 3},           // -0.05, lowered to -1.05
        {0.0, 0.01, 0.0, 0.01, 4},         // -1.52, lowered to -2.52
        {5.0, 5.0, 5.0, 5.0, 9},           // no span
        {0.0, 1e-10, 0.0, 1e-10, 9},       // span below 1e-9
        {-2e10, 2e10, -9999999999.0, 9999999999.0, 0},
        {0.0, 1e6, 0.0, 1e6, 0},           // 2 - 6 limited to 0
    };
    for (const Case& c : cases) {
        const UI_FA__clamped_range_t r = UI_FACEANL__clamp_range(c.low, c.high);
        EXPECT_EQ(r.low, c.clamped_low) << c.low << " " << c.high;
        EXPECT_EQ(r.high, c.clamped_high) << c.low << " " << c.high;
        EXPECT_EQ(r.precision, c.precision) << c.low << " " << c.high;
    }
}

TEST(FaceAnalysisRangeRules, AngleToleranceLimits) {
    struct Case {
        double angle, kept;
        bool message;
    };
    for (const Case c : {Case{-30.0, 30.0, true}, Case{0.0, 0.0, false}, Case{0.5, 1.0, true}, Case{400.0, 360.0, true},
                         Case{-0.5, 1.0, true}, Case{1.0, 1.0, false}, Case{360.0, 360.0, false}}) {
        const UI_FA__angle_rule_t r = UI_FACEANL__limit_angle_tolerance(c.angle, 1e-10);
        EXPECT_EQ(r.value, c.kept) << c.angle;
        EXPECT_EQ(r.message, c.message) << c.angle;
    }
}

TEST(FaceAnalysisRangeRules, MenuMappings) {
    const int kinds[] = {0, 2, 3, 1, 4, 5, 8, 9};
    for (int option = 0; option < 8; ++option) {
        EXPECT_EQ(UI_FACEANL__kind_of_radius_option(option), kinds[option]);
        EXPECT_EQ(UI_FACEANL__radius_option_of_kind(kinds[option]), option);
    }
    for (int kind : {6, 7, 10, 42}) EXPECT_EQ(UI_FACEANL__radius_option_of_kind(kind), 0) << kind;
    for (const auto& [code, option] : {std::pair{0, 0}, {1, 1}, {3, 2}, {2, 0}, {7, 0}})
        EXPECT_EQ(UI_FACEANL__display_option_of_code(code), option) << code;
}

// A maximum-radius range of curvatures 0.1 to 0.5 (radii 10 to 2).
class RadiusFieldsTest : public FaceAnalysisRangeTest {
protected:
    void SetUp() override {
        FaceAnalysisRangeTest::SetUp();
        UI_FACEANL__init_face_data(&record);
        UI_FACEANL__change_record([](UI_FA__state_t& s) {
            s.host.kind = FA_KIND_MAXIMUM;
            s.host.kinds[2].range_low = 0.1, s.host.kinds[2].range_high = 0.5, s.host.kinds[2].middle = 0.25;
            s.current_range[0] = 0.1, s.current_range[1] = 0.5;
        });
    }
};

// A radius of 0 is ignored; another minimum radius sets the range end.
TEST_F(RadiusFieldsTest, MinimumAndMaximumTakeReciprocals) {
    UI_FACEANL__edit_min_datarange(0.0);
    UI_FACEANL__edit_max_datarange(0.0);
    EXPECT_EQ(state().current_range[0], 0.1);
    EXPECT_EQ(state().current_range[1], 0.5);
    EXPECT_EQ(state().range_ends_edited, 0);

    UI_FACEANL__edit_min_datarange(4.0);
    EXPECT_EQ(state().current_range[0], 0.25);
    EXPECT_EQ(state().range_ends_edited, 1);
}

// A middle radius outside the range snaps to the range's midpoint, shown
// as a radius; one inside becomes the middle; 0 is ignored.
TEST_F(RadiusFieldsTest, MiddleRadiusSnapsToTheMidpoint) {
    in_dialog([&](DLG_cb_data_s* dialog) {
        UI_FACEANL__edit_mid_datarange(100.0, dialog);
        EXPECT_NEAR(hx::srfanl::record().kinds[2].middle, 0.3, 1e-12);
        EXPECT_NEAR(std::stod(item(FA_ITEM_MIDDLE).value), 1.0 / 0.3, 1e-6);
        EXPECT_NEAR(state().middle_field, 0.3, 1e-12);
        EXPECT_TRUE(journal().contains("DSS_SRF_blend_color_mapping"));

        UI_FACEANL__edit_mid_datarange(5.0, dialog);
        EXPECT_NEAR(hx::srfanl::record().kinds[2].middle, 0.2, 1e-12);

        UI_FACEANL__edit_mid_datarange(0.0, dialog);
        EXPECT_NEAR(hx::srfanl::record().kinds[2].middle, 0.2, 1e-12);
    });
}

// Refresh shows the range as radii, the slider within the clamped range.
TEST_F(RadiusFieldsTest, RefreshShowsRadii) {
    in_dialog([&](DLG_cb_data_s* dialog) {
        UI_FACEANL__refresh_range_items(dialog);
        EXPECT_NEAR(std::stod(item(FA_ITEM_MINIMUM).value), 10.0, 1e-9);
        EXPECT_NEAR(std::stod(item(FA_ITEM_MAXIMUM).value), 2.0, 1e-9);
        EXPECT_NEAR(std::stod(item(FA_ITEM_MIDDLE).value), 4.0, 1e-9);
        EXPECT_NEAR(std::stod(item(FA_ITEM_SCALE_SLIDER).value), UI_FACEANL__slider_of_scale(8.0), 1e-9);
        EXPECT_EQ(state().middle_precision, 2);
    });
}

// Range edits reach the host at Apply: swapped ends, the transient range,
// the legend again.
TEST_F(RadiusFieldsTest, ApplyTakesTheEditedRange) {
    UI_FACEANL__take_snapshot();
    UI_FACEANL__edit_min_datarange(1.0);  // curvature 1, above the high end 0.5
    in_dialog([&](DLG_cb_data_s* dialog) { UI_FACEANL__apply_range_edits(dialog); });
    EXPECT_EQ(hx::srfanl::record().kinds[2].range_low, 0.5);
    EXPECT_EQ(hx::srfanl::record().kinds[2].range_high, 1.0);
    EXPECT_EQ(hx::srfanl::display().trans_range[0], 0.5);
    EXPECT_EQ(state().range_ends_edited, 0);
    EXPECT_TRUE(journal().contains("DSS_SRF_update_data_range"));
}

// Another radius kind than the last Apply's asks for Apply and takes the
// range items away; back to it gives them back.
TEST_F(FaceAnalysisRangeTest, RadiusTypeChangeAsksForApply) {
    UI_FACEANL__init_face_data(&record);
    in_dialog([&](DLG_cb_data_s* dialog) {
        UI_FACEANL__apply_edits(dialog, &record, false);
        const int applied = UI_FACEANL__radius_option_of_kind(state().host.kind);
        UI_FACEANL__edit_radius_type(applied == 3 ? 1 : 3, dialog);
        EXPECT_FALSE(item(FA_ITEM_RESET).sensitive);
        EXPECT_FALSE(item(FA_ITEM_DISPLAY_TYPE).sensitive);
        EXPECT_EQ(state().range_recompute, 1);
        UI_FACEANL__edit_radius_type(applied, dialog);
        EXPECT_TRUE(item(FA_ITEM_RESET).sensitive);
        EXPECT_TRUE(item(FA_ITEM_MIDDLE_SLIDER).sensitive);
    });
    EXPECT_TRUE(journal().contains_fields("prompt", {"Hit apply to update the display"}));
}

// Without texture mapping "Contour Lines" cannot be chosen.
TEST_F(FaceAnalysisRangeTest, ContourLinesNeedTextureMapping) {
    hx::srfanl::display().texture_mapping = false;
    in_dialog([&](DLG_cb_data_s* dialog) {
        UI_FACEANL__set_display_type_sensitivity(dialog);
        EXPECT_FALSE(item(FA_ITEM_DISPLAY_TYPE).entry_sensitive.at(2));
        EXPECT_FALSE(item(FA_ITEM_CONTOURS).sensitive);
    });
}

// The tolerance dialog limits the typed values with its messages and makes
// them the customised setting at once, part of the snapshot.
TEST_F(FaceAnalysisRangeTest, CustomToleranceDialogLimitsAndApplies) {
    UI_FACEANL__init_face_data(&record);
    hx::user().set("Edge Tolerance", "-0.04").set("Angle Tolerance", "400").set("Width Tolerance", "0").press("OK");
    EXPECT_EQ(UI_FACEANL__tolerance_dialog(), MT_OK_RESPONSE);

    EXPECT_TRUE(journal().contains_fields("status", {"Angle tolerance must be >= 1.0 and <= 360; resetting value."}));
    EXPECT_TRUE(journal().contains_fields("status", {"Facet Width tolerance too small, resetting value."}));
    const SRFANL_data_s& r = hx::srfanl::record();
    EXPECT_EQ(r.tolerance_setting, 5);
    EXPECT_EQ(r.analysis_tolerances[0], 0.04);
    EXPECT_EQ(r.analysis_tolerances[2], 360.0);
    EXPECT_EQ(r.analysis_tolerances[3], 0.3);
    EXPECT_EQ(hx::srfanl::display().custom_tolerances[2], 360.0);
    EXPECT_EQ(hx::srfanl::display().rend_setting, 5);
    EXPECT_EQ(UI_FACEANL__module().snapshot.host.tolerance_setting, 5);
    EXPECT_EQ(state().tolerance_dialog, nullptr);
}

// OK with the values the renderer has changes nothing.
TEST_F(FaceAnalysisRangeTest, UnchangedTolerancesWriteNothing) {
    UI_FACEANL__change_record([](UI_FA__state_t& s) {
        s.host.tolerance_setting = 5;
        const double customised[4] = {0.02, 0.03, 10.0, 0.5};
        for (int i = 0; i < 4; ++i) s.host.analysis_tolerances[i] = customised[i];
    });
    UI_FACEANL__init_face_data(&record);
    DSS_REND_set_analysis_tol(5, state().tolerance_values[0], state().tolerance_values[1],
                              state().tolerance_values[2], state().tolerance_values[3]);
    hx::user().press("OK");
    UI_FACEANL__tolerance_dialog();
    EXPECT_FALSE(journal().contains("DISPLAY_set_analysis_tol"));
}

// A resolution other than "Customize..." takes its setting's tolerances;
// "Customize..." ends the dialog with 78.
TEST_F(FaceAnalysisRangeTest, DisplayResolutionTakesItsTolerances) {
    UI_FACEANL__init_face_data(&record);
    in_dialog([&](DLG_cb_data_s* dialog) { UI_FACEANL__edit_display_res(DISPLAY_UI_ADV_VIS_TOL_COARSE, dialog); });
    EXPECT_EQ(hx::srfanl::record().tolerance_setting, 0);
    EXPECT_EQ(hx::srfanl::record().analysis_tolerances[2], 30.0);

    const int response = in_dialog(
        [&](DLG_cb_data_s* dialog) { UI_FACEANL__edit_display_res(DISPLAY_UI_ADV_VIS_TOL_CUSTOMIZE, dialog); });
    EXPECT_EQ(response, 78);
}

}  // namespace
