// Boss: the parameter check, placement refusals and the target step, the
// preview dimensions, Cancel, Reverse Side, and apply through positioning
// and the union.
#include "form_features/ui_feat_boss.h"

#include <gmock/gmock.h>

#include <string>

#include "form_features/ui_rpo.h"
#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/uifw.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxsteps/feat_dialogs.h"
#include "hxsteps/ui_steps.h"
#include "hxsystem/ldr.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Positions of the items in the Boss dialog, used both to script entries and to read the items
// back.
constexpr int kDiameter = 7, kHeight = 8, kTaperAngle = 9, kReverseSide = 10;
// Answer to the warning at the first launch. Tests that run the command twice queue it only once,
// as the second launch does not ask again.
constexpr int kSuppressWarning = 2;

class BossTest : public HostTest {
protected:
    // These initializers run in declaration order, before SetUp. The block needs the part's tag,
    // and the face and edge need the block, so the members must not be reordered.
    FixturePart part{"plate"};
    tag_t block = hx::topology::create_block(part.tag());
    tag_t top = hx::entity::find(block)->faces.at(1);
    tag_t edge = hx::entity::find(block)->edges.at(0);

    void SetUp() override {
        HostTest::SetUp();
        acom.metric_part = 1;
        // Maps the two entry points to the functions linked into this test; any other name gives
        // null. UI_RPO_create_dialog is listed because OK goes on to positioning.
        hx::loader::set_library_exports([](const char* name) -> void* {
            const std::string n = name;
            if (n == "UI_FEAT_boss") return reinterpret_cast<void*>(&UI_FEAT_boss);
            if (n == "UI_RPO_create_dialog") return reinterpret_cast<void*>(&UI_RPO_create_dialog);
            return nullptr;
        });
    }
    void TearDown() override {
        // Clears the table so that the next test does not inherit these entry points.
        hx::loader::set_library_exports({});
        HostTest::TearDown();
    }
    // Starts Boss by its command name. The tests here get -2 when a boss is made and -3 when the
    // dialog ends by Cancel.
    int run() { return UIFW_create_command("UICOMP_boss", nullptr, nullptr); }
    // Reads the dialog that is up, so call it from inside an inspect step.
    static std::string shown(int item) { return hx::dialog::current().items.at(std::size_t(item)).value; }
    // Takes the tag from the first field of the latest such entry, or NULL_TAG if there is none.
    // The journal keeps an entry after its object is gone, so a tag returned here may no longer
    // have a record.
    tag_t newest(const char* event) {
        const auto entries = journal().named(event);
        return entries.empty() ? NULL_TAG : static_cast<tag_t>(std::stoul(entries.back().fields.at(0)));
    }
    bool printed(int code) { return journal().contains_fields("error.print", {std::to_string(code)}); }
    // Positioning: Point onto Point to the block's edge places the boss fully.
    void place_fully() { hx::user().choose(0, {"Point onto Point"}).select({edge}); }
};

// The check runs before every preview; the first failing rule wins.
TEST_F(BossTest, TheParameterCheckRefusesABossWithoutATopOrOutsideARightAngle) {
    struct Case {
        const char* diameter;
        const char* height;
        const char* taper;
        int error;  // 0: the preview is made
    };
    // The top diameter is diameter - 2 * height * tan(taper). For 10, 5 and 45 that is 10 - 10 =
    // 0, refused; at 44 about 0.34 remains. A negative taper widens the top, so -89 passes, while
    // 90 itself is out of range. The row with diameter 0 also has a top of 0 but expects 670099,
    // so the diameter rule comes before the top rule.
    const Case cases[] = {
        {"10", "5", "45", 670179},  // the top diameter comes to nothing
        {"10", "5", "44", 0},       {"10", "5", "90", 670106}, {"10", "5", "-89", 0},
        {"0", "5", "0", 670099},    {"10", "0", "0", 670100},
    };
    bool first = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.diameter) + " " + c.height + " " + c.taper);
        // Codes and previews of the previous row must not count for this one.
        journal().clear();
        if (first) hx::user().answer(kSuppressWarning);
        first = false;
        // The texts go in before the face is picked, so the check made for the preview sees the
        // whole row rather than a mix with earlier values.
        hx::user()
            .set(kDiameter, c.diameter)
            .set(kHeight, c.height)
            .set(kTaperAngle, c.taper)
            .select({top})
            .press("Cancel");
        EXPECT_EQ(run(), -3);
        // Goes through all four codes, so a second message beside the expected one fails too. For
        // a row with 0 none may appear.
        for (int code : {670099, 670100, 670106, 670179}) EXPECT_EQ(printed(code), code == c.error) << code;
        EXPECT_EQ(journal().contains("boss.preview"), c.error == 0);
    }
}

TEST_F(BossTest, ACurvedFaceIsRefusedAsNotPlanar) {
    // A body whose single face is a cylinder, so face 0 is certain to be curved.
    const tag_t curved = hx::entity::create_body(part.tag(), false, {{JQ_SURF_CYLINDER, {0, 0, 0}, {0, 0, 1}}});
    const tag_t face = hx::entity::find(curved)->faces.at(0);
    hx::user().answer(kSuppressWarning).select({face}).press("Cancel");
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(face)}));
    EXPECT_TRUE(journal().contains_fields("status", {"Placement face must be planar"}));
    EXPECT_FALSE(journal().contains("boss.preview"));
}

// A datum plane needs a target: the dialog moves to the target step, where
// the preview body is refused; a face of the block needs none.
TEST_F(BossTest, ADatumPlaneAsksForTheTargetAndNeverTakesThePreview) {
    const tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 2}, {0, 0, 1});
    tag_t preview = NULL_TAG;
    // The remaining picks are queued from inside the inspect step, because the preview's tag is
    // not known until the plane has been picked and the preview built.
    hx::user().answer(kSuppressWarning).select({plane}).inspect([&] {
        EXPECT_EQ(hx::steps::current().step, 1);
        EXPECT_TRUE(hx::dialog::current().items.at(kReverseSide).sensitive);
        preview = newest("boss.preview");
        // A failure here leaves only the lambda, and the Cancel below is then not queued.
        ASSERT_NE(preview, NULL_TAG);
        hx::user().select({preview}).select({block}).press("Cancel");
    });
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(journal().contains_fields("select.refused", {std::to_string(preview)}));
    EXPECT_TRUE(journal().contains("FORMF_process_target_solid", std::to_string(block)));

    // The contrast case: a face of the block already gives the target, so the dialog stays on step
    // 0 and Reverse Side stays greyed.
    hx::user()
        .select({top})
        .inspect([] {
            EXPECT_EQ(hx::steps::current().step, 0);
            EXPECT_FALSE(hx::dialog::current().items.at(kReverseSide).sensitive);
        })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
}

// A text that does not evaluate stays in its field with the message; Cancel
// puts back every text accepted last.
TEST_F(BossTest, CancelRestoresTheThreeTexts) {
    // One text fails and two are accepted. The later 7 and 3 show that the bad diameter does not
    // block the other fields.
    hx::user()
        .answer(kSuppressWarning)
        .set(kDiameter, "abc")
        .set(kHeight, "7")
        .set(kTaperAngle, "3")
        .inspect([] { EXPECT_EQ(shown(kDiameter), "abc"); })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(journal().contains_fields("status", {"Invalid expression for abc"}));
    // The second launch shows 50, 25 and 0, so even the accepted 7 and 3 did not outlive the
    // Cancel.
    hx::user()
        .inspect([] {
            EXPECT_EQ(shown(kDiameter), "50");
            EXPECT_EQ(shown(kHeight), "25");
            EXPECT_EQ(shown(kTaperAngle), "0");
        })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
}

// Entering a field lights its dimension; leaving it shows all of them
// normally again. The preview's dimensions go with the preview.
TEST_F(BossTest, EnteringAFieldHighlightsItsDimension) {
    tag_t height = NULL_TAG;
    // Keeps the tag of the height dimension, second of the three shown, to compare with the
    // rebuilt preview and to find the highlight in the journal.
    hx::user().answer(kSuppressWarning).select({top}).inspect([&] {
        ASSERT_EQ(hx::dim_feat::shown().size(), 3u);
        height = hx::dim_feat::shown().at(1);
    });
    hx::user()
        .set(kHeight, "30")
        .inspect([&] {
            EXPECT_EQ(hx::dim_feat::highlighted(), NULL_TAG);
            ASSERT_EQ(hx::dim_feat::shown().size(), 3u);  // the rebuilt preview's
            // A different tag shows that the dimension was made anew with the preview and not just
            // updated.
            EXPECT_NE(hx::dim_feat::shown().at(1), height);
        })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
    // The highlight is over by the time the script can inspect, so the journal is the place to see
    // that it happened, and on the old dimension.
    EXPECT_TRUE(journal().contains("DIM_FEAT_highlight", std::to_string(height)));
    EXPECT_TRUE(journal().contains("DIM_FEAT_display_default"));
    EXPECT_TRUE(hx::dim_feat::shown().empty());
}

TEST_F(BossTest, OkPositionsTheBossAndUnitesItWithTheBlock) {
    skip_balance_check("undo marks");  // a boss made keeps the command's mark, invisible
    // Typing "d=12" both names the expression and sets it; the end of the test reads d back from
    // the part as 12.
    hx::user().answer(kSuppressWarning).set(kDiameter, "d=12").select({top}).press("OK");
    place_fully();
    EXPECT_EQ(run(), -2);
    const tag_t made = newest("boss.created");
    ASSERT_NE(hx::feature::record(made), nullptr);
    EXPECT_TRUE(journal().contains_fields("boss.united", {std::to_string(made), std::to_string(block)}));
    EXPECT_TRUE(journal().contains("rpo.applied"));
    double d = 0;
    ASSERT_EQ(EXP_ask_value_of_exp_str(part.tag(), "d", &d), 0);
    EXPECT_EQ(d, 12);
}

TEST_F(BossTest, APositioningFailureTakesTheBossBackAndKeepsTheDialog) {
    // The failure comes through the error output of the call, after the boss has been made and
    // before the union.
    hx::program("rpo_ask_constrained").out("rpo_ask_constrained", "error", 1080001);
    hx::user().answer(kSuppressWarning).select({top}).press("OK");
    // This second script plays only if the Boss dialog is up again after the failure. The boss
    // must be gone by then, not merely at the end of the command.
    hx::user()
        .inspect([this] {
            EXPECT_EQ(hx::dialog::current().title, "Boss");
            EXPECT_EQ(hx::feature::record(newest("boss.created")), nullptr);
        })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(printed(1080001));
    EXPECT_FALSE(journal().contains("FORMF_boolean_boss"));
    // The creation stays in the journal although the record is gone, which shows that the boss was
    // made and then taken back.
    EXPECT_TRUE(journal().contains("boss.created"));
}

TEST_F(BossTest, AFailedUnionTakesTheBossBack) {
    // Here positioning succeeds and the union itself returns the error, so the boss to take back
    // is already placed.
    hx::program("FORMF_boolean_boss").returns(670045);
    hx::user().answer(kSuppressWarning).select({top}).press("OK");
    place_fully();
    hx::user().inspect([this] { EXPECT_EQ(hx::feature::record(newest("boss.created")), nullptr); }).press("Cancel");
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(printed(670045));
}

// A host error while the steps are set up passes on, and the dialog's
// expressions, which nothing came to use, go with the command.
TEST_F(BossTest, AHostErrorInTheSetUpTakesTheDialogsExpressionsAway) {
    // Throws once, during set-up, so no dialog comes up and the script needs no Cancel.
    hx::program_next("UI_STEPS_setup_steps").throws(81);
    hx::user().answer(kSuppressWarning);
    EXPECT_THROW(run(), Norvik::Error::Exception);
    // Three expressions, matching the three text fields; the equal count of deletions shows that
    // none is left in the part.
    EXPECT_EQ(journal().named("expression.created").size(), 3u);
    EXPECT_EQ(journal().named("expression.deleted").size(), 3u);
}

// Reverse Side turns the arrow and rebuilds the preview the other way.
TEST_F(BossTest, ReverseSideTurnsTheDirectionOfThePreview) {
    // A datum plane is used because Reverse Side is greyed for a face of the block.
    const tag_t plane = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_PLANE, {0, 0, 2}, {0, 0, 1});
    // Looks up the newest preview on each call, since reversing builds another body. With no
    // preview it gives 0, which fails both the check above zero and the one below it.
    const auto top_normal = [this] {
        const hx::entity::Entity* body = hx::entity::find(newest("boss.preview"));
        return body ? hx::entity::find(body->faces.at(2))->normal.z : 0.0;
    };
    hx::user()
        .answer(kSuppressWarning)
        .select({plane})
        .inspect([&] { EXPECT_GT(top_normal(), 0); })
        .press(kReverseSide)
        .inspect([&] { EXPECT_LT(top_normal(), 0); })
        .press("Cancel");
    EXPECT_EQ(run(), -3);
    EXPECT_TRUE(journal().contains("b609"));
    EXPECT_EQ(journal().count("b601"), 2u);
}

}  // namespace
