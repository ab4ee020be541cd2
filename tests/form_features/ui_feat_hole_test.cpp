// Hole: what a new dialog shows, a thru face, placement refusals, the
// preview against the target step, and Back from positioning.
#include "form_features/ui_feat_hole.h"

#include <gmock/gmock.h>

#include <string>

#include "form_features/ui_rpo.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxsteps/ui_steps.h"
#include "hxsystem/ldr.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

constexpr int kTypeItem = 0, kDiameter = 10, kDepth = 11, kTipAngle = 12, kCSinkDiameter = 18, kReverseSide = 24;
constexpr int kSuppressWarning = 2;

class HoleTest : public HostTest {
protected:
    FixturePart part{"plate"};
    tag_t block = hx::topology::create_block(part.tag());
    tag_t top = hx::entity::find(block)->faces.at(1);
    tag_t front = hx::entity::find(block)->faces.at(2);
    tag_t edge = hx::entity::find(block)->edges.at(0);

    void SetUp() override {
        HostTest::SetUp();
        hx::loader::set_library_exports([](const char* name) -> void* {
            const std::string n = name;
            if (n == "UI_FEAT_hole") return reinterpret_cast<void*>(&UI_FEAT_hole);
            if (n == "UI_RPO_create_dialog") return reinterpret_cast<void*>(&UI_RPO_create_dialog);
            return nullptr;
        });
    }
    void TearDown() override {
        hx::loader::set_library_exports({});
        HostTest::TearDown();
    }
    int run() { return UIFW_create_command("UICOMP_hole", nullptr, nullptr); }
    static std::string shown(int item) { return hx::dialog::current().items.at(std::size_t(item)).value; }
    static bool sensitive(int item) { return hx::dialog::current().items.at(std::size_t(item)).sensitive; }
    tag_t newest(const char* event) {
        const auto entries = journal().named(event);
        return entries.empty() ? NULL_TAG : static_cast<tag_t>(std::stoul(entries.back().fields.at(0)));
    }
    // Positioning: Point onto Point to the block's edge places the hole fully.
    void place_fully() { hx::user().choose(0, {"Point onto Point"}).select({edge}); }
};

// The defaults are read once per library load, so each unit system has its own case.
TEST_F(HoleTest, MetricPartsReadTheMetricKeys) {
    acom.metric_part = 1;
    hx::set_customer_default("Model_SimpleHoleDiameter_MU", 12.0);
    hx::set_customer_default("Model_SimpleHoleDiameter_EU", 0.75);
    hx::user()
        .answer(kSuppressWarning)
        .inspect([] {
            EXPECT_EQ(shown(kDiameter), "12");
            EXPECT_EQ(shown(kDepth), "50");
            EXPECT_EQ(shown(kTipAngle), "118");
        })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
}

TEST_F(HoleTest, EnglishPartsReadTheEnglishKeys) {
    acom.metric_part = 0;
    hx::set_customer_default("Model_SimpleHoleDiameter_MU", 12.0);
    hx::set_customer_default("Model_SimpleHoleDiameter_EU", 0.75);
    hx::user()
        .answer(kSuppressWarning)
        .inspect([] {
            EXPECT_EQ(shown(kDiameter), "0.75");
            EXPECT_EQ(shown(kDepth), "2");
        })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
}

TEST_F(HoleTest, ASecondHoleStartsWithTheTypeAndValuesOfTheFirst) {
    hx::user().answer(kSuppressWarning).choose(kTypeItem, {"Countersink"}).set(kCSinkDiameter, "40").press("Cancel");
    EXPECT_EQ(run(), -3);
    hx::user()
        .inspect([] {
            EXPECT_EQ(shown(kTypeItem), "2");
            EXPECT_EQ(shown(kCSinkDiameter), "40");
            EXPECT_FALSE(hx::dialog::current().items.at(kDiameter).visible);
        })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
}

// Typing a text ends with Enter: the field falls back to its last accepted
// text, the user is told, and nothing of the text stays.
TEST_F(HoleTest, ATextThatDoesNotEvaluateFallsBackToTheLastAcceptedOne) {
    hx::user()
        .answer(kSuppressWarning)
        .set(kDiameter, "abc")
        .inspect([] { EXPECT_EQ(shown(kDiameter), "25"); })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(journal().contains_fields("status", {"Invalid expression for abc"}));
    hx::user().inspect([] { EXPECT_EQ(shown(kDiameter), "25"); }).press("Cancel");
    EXPECT_EQ(run(), -3);
}

TEST_F(HoleTest, AThruFaceGreysDepthTipAngleAndReverseSideAndTheHoleGetsTipAngleZero) {
    skip_balance_check("undo marks");  // a hole made keeps the command's mark, invisible
    hx::user()
        .answer(kSuppressWarning)
        .select({top})
        .select({front})
        .inspect([] {
            EXPECT_FALSE(sensitive(kDepth));
            EXPECT_FALSE(sensitive(kTipAngle));
            EXPECT_FALSE(sensitive(kReverseSide));
            EXPECT_TRUE(sensitive(kDiameter));
        })
        .press("OK");
    place_fully();
    EXPECT_EQ(run(), -2);
    EXPECT_TRUE(journal().contains("EXP_edit_exp", "\"0.0\""));
    EXPECT_TRUE(journal().contains("JA_HOLE_FEATURE_BUILDER_set_thru_face"));
    EXPECT_FALSE(journal().contains("JA_HOLE_FEATURE_BUILDER_set_depth_and_tip_angle"));
    EXPECT_EQ(journal().count("builder.commit"), 1u);
}

TEST_F(HoleTest, ACurvedPlacementFaceIsRefusedAsNotPlanar) {
    const tag_t curved = hx::entity::create_body(part.tag(), false, {{JQ_SURF_CYLINDER, {0, 0, 0}, {0, 0, 1}}});
    const tag_t face = hx::entity::find(curved)->faces.at(0);
    hx::user().answer(kSuppressWarning).select({face}).press("Cancel");
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(face)}));
    EXPECT_TRUE(journal().contains_fields("status", {"Placement face must be planar"}));
}

TEST_F(HoleTest, ThePreviewBodyIsNeverTakenAsTheTarget) {
    // A datum plane needs a target: the dialog moves to the target step,
    // where the preview made at the pick is refused and the block is taken.
    const tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 2}, {0, 0, 1});
    tag_t preview = NULL_TAG;
    hx::user().answer(kSuppressWarning).select({plane}).inspect([&] {
        EXPECT_EQ(hx::steps::current().step, 1);
        preview = newest("hole.preview");
        ASSERT_NE(preview, NULL_TAG);
        hx::user().select({preview}).select({block}).press("Cancel");
    });
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(preview)}));
    EXPECT_TRUE(journal().contains("JA_HOLE_FEATURE_BUILDER_set_target_body", std::to_string(block)));
}

TEST_F(HoleTest, BackFromPositioningTakesTheHoleAwayAndTheDialogStaysOpen) {
    hx::user().answer(kSuppressWarning).select({top}).press("OK").press("Back");
    hx::user()
        .inspect([this] {
            EXPECT_EQ(hx::dialog::current().title, "Hole");
            EXPECT_EQ(hx::feature::record(newest("hole.created")), nullptr);
        })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(journal().contains("hole.created"));
    EXPECT_EQ(journal().count("builder.commit"), 0u);
}

// Entering a field lights the dimension of its parameter; leaving it
// darkens the type's dimensions again.
TEST_F(HoleTest, EnteringAFieldHighlightsItsDimension) {
    hx::user().answer(kSuppressWarning).select({top}).set(kDepth, "40").press("Cancel");
    EXPECT_EQ(run(), -3);
    const auto calls = journal().named("JAUTL_HOLE_FEATURE_BUILDER_highlight_dimension");
    ASSERT_EQ(calls.size(), 4u);  // on for the depth, then off for the three of a simple hole
    EXPECT_EQ(calls.at(0).fields.at(1), "1");
    EXPECT_EQ(calls.at(0).fields.at(2), "1");
    for (std::size_t i = 1; i < calls.size(); ++i) EXPECT_EQ(calls.at(i).fields.at(2), "0");
}

// On a datum plane the side can be turned: the arrow turns with it and
// the preview is made on the other side.
TEST_F(HoleTest, ReverseSideTurnsTheHoleAndItsArrow) {
    const tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 2}, {0, 0, 1});
    hx::user()
        .answer(kSuppressWarning)
        .select({plane})
        .select({block})
        .inspect([] { EXPECT_TRUE(sensitive(kReverseSide)); })
        .press(kReverseSide)
        .press("Cancel");
    EXPECT_EQ(run(), -3);
    const auto holes = journal().named("JAX_HOLE_FEATURE_BUILDER_set_simple_hole");
    ASSERT_GE(holes.size(), 2u);
    EXPECT_EQ(holes.front().fields.at(2), "0");
    EXPECT_EQ(holes.back().fields.at(2), "1");
    EXPECT_EQ(journal().count("b609"), 1u);
    EXPECT_EQ(journal().count("b601"), 2u);
}

}  // namespace
