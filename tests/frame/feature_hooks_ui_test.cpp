// Hooks with behaviour of their own: associative basic curves pick their
// command by the defined object, measure features their dialog by the
// measurement, point and controlling features highlight what they hold.
#include "frame/feature_hooks_ui.h"

#include <gmock/gmock.h>

#include <functional>
#include <stdexcept>

#include "hxcore/error.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxeval/crvfit.h"
#include "hxfeature/face_history.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/feature_parms_queries.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;

// The part is a member, so it is built with the fixture object, before SetUp runs, and each test
// gets its own. Features made by one test therefore never show up in the part of another.
class FeatureHooksTest : public HostTest {
protected:
    FixturePart part{"hooks"};
    // Makes the feature in the shared part and returns its record, which is what the FMI_invoke
    // calls take. The default name serves tests that never look at it.
    FEATURE_RECORD* feature(ParmsClassId cls, const char* name = "F") {
        return hx::feature::record(part.feature(cls, name));
    }
};

// One feature record serves all four rows; only the programmed answer for its defined object
// changes, so the hook has to ask for the object on each edit.
TEST_F(FeatureHooksTest, AssociativeCurveEditsByTheClassOfItsObject) {
    ABC_init_ui_method();
    FEATURE_RECORD* frec = feature(ABC_feature_parmsClassId);
    struct Case {
        tag_t object;
        const char* command;  // null: no command
        bool point_editor;
    } cases[] = {
        {hx::entity::create_curve(part.tag(), 3), "Norvik::ModlCurveUI::AssociativeLine", false},
        {hx::entity::create_curve(part.tag(), 5), "Norvik::ModlCurveUI::AssociativeArc", false},
        {hx::entity::create_point(part.tag(), {1, 2, 3}), nullptr, true},
        {NULL_TAG, nullptr, false},  // nothing defined: left alone
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.object);
        hx::program("ABC_ask_defined_object").returns(c.object);
        // Programmed in every row, though only the point row may call the editor. There its 674100
        // has to come back as the status of the hook, while the other rows expect 0.
        hx::program("ABC_edit_point_ui").out(1, 674100);
        journal().clear();
        // 99 is no command answer, so finding it afterwards proves that the hook wrote nothing.
        int result = 99;
        const int status = FMI_invoke_do_edit_dialog(frec, &result);
        EXPECT_EQ(journal().contains("command.edit"), c.command != nullptr);
        if (c.command) {
            EXPECT_TRUE(journal().contains_fields("command.edit", {c.command}));
            // No answer is scripted for these commands, so this is the OK answer, -2, passed on
            // unchanged.
            EXPECT_EQ(result, -2);
        }
        EXPECT_EQ(journal().contains("ABC_edit_point_ui"), c.point_editor);
        EXPECT_EQ(status, c.point_editor ? 674100 : 0);
        // The point row is left out on purpose: its result is not pinned down here, only its
        // status.
        if (!c.command && !c.point_editor) {
            EXPECT_EQ(result, 99);
        }
    }
}

TEST_F(FeatureHooksTest, MeasureRunsTheDialogOfItsMeasurement) {
    MEASURE_feature_init_ui_method();
    FEATURE_RECORD* frec = feature(MEASURE_FEATURE_PARMSClassId);
    struct Case {
        const char* test;  // null: no test answers true
        // The length row is the only one that ends in 75 instead of 100, and the mass property row
        // the only one with 10 in the middle.
        const char* kind_and_mode;  // expected dialog arguments after the data record
    } cases[] = {
        {"MEASURE_is_distance_frec", "0, 2, 100"},      {"MEASURE_is_max_dist_frec", "0, 2, 100"},
        {"MEASURE_is_arc_radius_frec", "0, 2, 100"},    {"MEASURE_is_angle_frec", "2, 2, 100"},
        {"MEASURE_is_angle_3_points_frec", "2, 2, 100"}, {"MEASURE_is_length_frec", "1, 2, 75"},
        {"MEASURE_is_mass_property_frec", "3, 10, 100"}, {"MEASURE_is_area_property_frec", "4, 2, 100"},
        {nullptr, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.test ? c.test : "none");
        // Exactly one test answers true per row, so the dialog kind can only come from that test.
        if (c.test) hx::program(c.test).returns(1);
        hx::program("DLOG_measure").returns(-3);
        journal().clear();
        int result = 99;
        FMI_invoke_do_edit_dialog(frec, &result);
        if (c.test) {
            EXPECT_TRUE(journal().contains("DLOG_measure", c.kind_and_mode));
            EXPECT_TRUE(journal().contains("DLOG_measure", "frec " + std::to_string(frec->Tag()) + " objects 0"));
            EXPECT_EQ(result, -3);
            // Without this the test of this row would stay true for the next rows, and the last
            // row, which needs every test to be false, would still open a dialog.
            hx::clear_program(c.test);
        } else {
            EXPECT_FALSE(journal().contains("DLOG_measure"));
            EXPECT_EQ(result, 99);
        }
        // Checked after every row, so a version changed for the length dialog must be back at 100
        // once the hook returns.
        EXPECT_EQ(BSRF_crvfit_qur_vers(), 100);
    }
}

// Covers the exception path of the restore, which the checks after a normal return cannot reach.
TEST_F(FeatureHooksTest, LengthMeasureRestoresTheCurveFitVersionWhenTheDialogThrows) {
    MEASURE_feature_init_ui_method();
    FEATURE_RECORD* frec = feature(MEASURE_FEATURE_PARMSClassId);
    hx::program("MEASURE_is_length_frec").returns(1);
    struct Case {
        const char* what;
        std::function<void()> arrange;
        int code;
    } cases[] = {
        {"host", [] { hx::program_next("DLOG_measure").throws(675001); }, 675001},
        // A foreign exception reaches the host as the host's own.
        {"foreign",
         [] { hx::program_next("DLOG_measure").does([] { throw std::runtime_error("dialog"); }); },
         ERROR_INTERNAL_CODE},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The arranged failure applies to the next dialog call only, so each row arms its own just
        // before the edit.
        c.arrange();
        int result = 0;
        try {
            FMI_invoke_do_edit_dialog(frec, &result);
            // ADD_FAILURE does not leave the test, so the version is still checked and the second
            // row still runs.
            ADD_FAILURE() << "no exception";
        } catch (const Error::Exception& e) {
            EXPECT_EQ(e.askCode(), c.code);
        }
        EXPECT_EQ(BSRF_crvfit_qur_vers(), 100);
    }
}

TEST_F(FeatureHooksTest, PointFeatureHighlightsItsPointsInOneBatch) {
    POINT_init_ui_method();
    FEATURE_RECORD* frec = feature(POINTS_PARMSClassId);
    // Two points are enough to tell one batch around both from a batch per point: the expected
    // order is open, point, point, close, with a count of 2.
    hx::points::set_points(FREC_ask_parms_of_frec(frec), {41, 42});
    FMI_invoke_highlight(frec, true);
    EXPECT_TRUE(journal().has_subsequence({"gt30b", "gt311", "gt311", "gt30e"}));
    EXPECT_TRUE(journal().contains_fields("gt30b", {"2"}));
    EXPECT_TRUE(journal().contains_fields("gt311", {"42"}));
    // gt311 is the call for switching on and gt310 for switching off; each direction must use its
    // own call alone.
    EXPECT_FALSE(journal().contains("gt310"));
    journal().clear();
    FMI_invoke_highlight(frec, false);
    EXPECT_TRUE(journal().has_subsequence({"gt30b", "gt310", "gt310", "gt30e"}));
    EXPECT_FALSE(journal().contains("gt311"));

    // A point whose highlight fails still leaves the batch closed.
    hx::program_next("gt311").throws(675002);
    journal().clear();
    EXPECT_THROW(FMI_invoke_highlight(frec, true), Error::Exception);
    // The first gt311 throws, so the closing gt30e has to come from cleanup during the exception,
    // which still reaches the caller.
    EXPECT_TRUE(journal().has_subsequence({"gt30b", "gt311", "gt30e"}));
}

// The controlled features are ordinary blocks, yet they must be highlighted through the CFS class
// and not through their own. The off state is used, so the flag has to be passed down as 0.
TEST_F(FeatureHooksTest, ControllingFeatureHighlightsItsControlledFeaturesAsControlledOnes) {
    CF_init_ui_method();
    FEATURE_RECORD* cf = feature(CF_parmsClassId, "Control");
    FEATURE_RECORD* a = feature(BLOCK_PARMSClassId, "A");
    FEATURE_RECORD* b = feature(BLOCK_PARMSClassId, "B");
    hx::feature::set_controlled_frecs(cf->Tag(), {a->Tag(), b->Tag()});
    EXPECT_EQ(FMI_invoke_highlight(cf, false), 0);
    const auto calls = journal().named("FMI_invoke_highlight_as_class");
    ASSERT_EQ(calls.size(), 2u);
    for (const auto& call : calls) {
        EXPECT_EQ(call.fields[1], std::to_string(CFS_parmsClassId));
        EXPECT_EQ(call.fields[2], "0");
    }
    // The calls above are checked for class and flag only; these two lines prove that they reached
    // both A and B.
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(a->Tag()), "off"}));
    EXPECT_TRUE(journal().contains_fields("feature.highlight", {std::to_string(b->Tag()), "off"}));
}

}  // namespace
