// Soft Blend: the items a smoothness makes sensitive, the readiness
// messages, which picks the tangency steps refuse with or without a
// message, the tangency chains at Apply, the skew of "Match Tangents", and
// the edit of a blend matching tangents.
#include "blends/blef_soft_ui.h"

#include <gmock/gmock.h>

#include <functional>
#include <string>
#include <vector>

#include "blends/blef_soft_ui_internal.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxmodelgeom/law.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxprefs/pman.h"
#include "hxsteps/ui_steps.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Plays the Soft Blend dialog on a block: tests queue step changes, picks and item values, then
// call create or edit, and look at the dialog's record while it is open or at the journal and the
// last blend record afterwards. Picks go to whichever step is current, so the order of step
// changes and selections decides what each pick means. The dialog's record is shared by all runs
// within a test and can carry values over, so some tests reset or prepare fields in it directly.
class SoftBlendTest : public HostTest {
public:
    // Members are initialised in the order they are declared. The block needs the part and the
    // feature needs the block, while the curves are drawn in the part by line(), so the part has
    // to stay first.
    FixturePart part{"soft"};
    tag_t cube = hx::topology::create_block(part.tag());
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {cube});
    Norvik::UICOMP_soft_blend component;
    // The two tangency curves do not touch, one lying at y = 0 and the other at y = 5. The spine
    // starts at the origin, where the first curve starts too.
    tag_t first = line({0, 0, 0}, {1, 0, 0});
    tag_t second = line({0, 5, 0}, {2, 5, 0});
    tag_t spine = line({0, 0, 0}, {0, 0, 4});

    // A reference to the dialog's own record, so an inspect step can change it as well as read it
    // while the dialog is open.
    static BLEF_UI_soft_blend_data_t& state() { return BLEF_UI__soft_record(); }
    tag_t face(int i) const { return hx::entity::find(cube)->faces.at(static_cast<std::size_t>(i)); }
    tag_t line(std::array<double, 3> from, std::array<double, 3> to) {
        const tag_t c = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        hx::skin::set_curve_points(c, {from, to});
        return c;
    }
    // Item 0 selects the current step and takes the step number as text.
    static void step(int s) { hx::user().set(0, std::to_string(s)); }
    // Both walls and a tangency curve on each.
    void pick_all() {
        // The dialog opens on the first wall, so no step change is needed before this pick. No
        // spine is picked here, and tests that want OK or Apply to get through add it themselves.
        hx::user().select({face(0)});
        step(BLEF_SOFT_STEP_SECOND_SET);
        hx::user().select({face(2)});
        step(BLEF_SOFT_STEP_FIRST_TANGENCY);
        hx::user().select({first});
        step(BLEF_SOFT_STEP_SECOND_TANGENCY);
        hx::user().select({second});
    }
    int create() { return BLEF_UI_create_soft_blend(&component); }
    // Fields of the newest readiness refusal, in the order step, message, item. An empty vector
    // means that no refusal was recorded.
    std::vector<std::string> last_check() {
        const auto checks = journal().named("steps.check");
        return checks.empty() ? std::vector<std::string>{} : checks.back().fields;
    }
    std::vector<std::string> statuses() {
        std::vector<std::string> out;
        for (const auto& e : journal().named("status")) out.push_back(e.fields.at(0));
        return out;
    }
    static hx::dialog::ItemView item(int position) { return hx::dialog::current().at(position); }
    // What a step has selected at the moment. It reads the current steps dialog, so it is called
    // from inspect steps.
    static std::vector<tag_t> held(int s) { return hx::steps::current().selected.at(static_cast<std::size_t>(s)); }
};

TEST_F(SoftBlendTest, FirstRunReadsTheSelectionIntentPreferences) {
    hx::set_preference("Solids_SoftBlendSet2FaceSIRule", 7);
    hx::set_preference("Solids_SoftBlendSpineCurveSIRule", 9);
    hx::user().press("Cancel");
    EXPECT_EQ(create(), UI_STEPS_CANCEL);
    EXPECT_EQ(state().second_set_sc.face_rule, 7);
    EXPECT_EQ(state().spine_sc.curve_rule, 9);
    // One read for each of five preferences, of which two are set here to values that can be
    // recognised in the record.
    EXPECT_EQ(journal().count("PMAN_ask_int"), 5u);
}

TEST_F(SoftBlendTest, SmoothnessDecidesTheRhoAndSkewItems) {
    // The dialog opens matching tangents, which leaves rho and skew nothing to do, so their four
    // items are greyed. The limits item follows the attach method instead, and becomes sensitive
    // with "No Trim".
    hx::user()
        .inspect([] {
            for (int i : {BLEF_SOFT_ITEM_RHO, BLEF_SOFT_ITEM_RHO_METHOD, BLEF_SOFT_ITEM_SKEW, BLEF_SOFT_ITEM_SKEW_METHOD})
                EXPECT_FALSE(item(i).sensitive) << i;
            EXPECT_FALSE(item(BLEF_SOFT_ITEM_LIMITS).sensitive);
        })
        .choose(BLEF_SOFT_ITEM_SMOOTHNESS, {"Match Curvature"})
        .inspect([] {
            for (int i : {BLEF_SOFT_ITEM_RHO, BLEF_SOFT_ITEM_RHO_METHOD, BLEF_SOFT_ITEM_SKEW, BLEF_SOFT_ITEM_SKEW_METHOD})
                EXPECT_TRUE(item(i).sensitive) << i;
            // Set by hand so that going back to "Match Tangents" has something to reset; without
            // it the method would be constant already and the next check would prove nothing.
            state().skew_method = BLEF_LAW_CONTROLLED;
        })
        .choose(BLEF_SOFT_ITEM_SMOOTHNESS, {"Match Tangents"})
        .inspect([] { EXPECT_EQ(state().skew_method, BLEF_CONSTANT) << "back to Constant"; })
        .choose(BLEF_SOFT_ITEM_ATTACH, {"No Trim"})
        .inspect([] { EXPECT_TRUE(item(BLEF_SOFT_ITEM_LIMITS).sensitive); })
        .press("Cancel");
    create();
}

// What keeps OK away, in the order the check asks.
TEST_F(SoftBlendTest, ReadinessNamesWhatIsMissing) {
    struct Case {
        const char* what;
        std::function<void(SoftBlendTest&)> script;
        std::vector<std::string> check;  // step, message, item
    };
    // Each script fills in all that the earlier checks ask for and leaves one thing wrong. A
    // missing pick names its step with no message and item -1; a bad item gives step -1 with a
    // message and the item's number.
    const Case cases[] = {
        {"no second tangency", [](SoftBlendTest& t) {
             hx::user().select({t.face(0)});
             step(1);
             hx::user().select({t.face(2)});
             step(2);
             hx::user().select({t.first});
         }, {"3", "", "-1"}},
        {"a tolerance that does not evaluate", [](SoftBlendTest& t) {
             t.pick_all();
             hx::user().set("Tolerance", "nonsense");
         }, {"-1", "Set up correct tolerance", "20"}},
        {"no spine, even matching tangents", [](SoftBlendTest& t) { t.pick_all(); }, {"-1", "Select Spine String button", "12"}},
        {"a skew out of range", [](SoftBlendTest& t) {
             t.pick_all();
             hx::user().press("Define Spine String").select({t.spine});
             // The smoothness comes first, because the skew item is greyed until "Match Curvature"
             // is chosen.
             hx::user().choose(BLEF_SOFT_ITEM_SMOOTHNESS, {"Match Curvature"}).set("Skew", "1.5");
         }, {"-1", "Set up valid Skew", "15"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        c.script(*this);
        // A refused OK leaves the dialog open, so the Cancel is what ends it.
        hx::user().press("OK").press("Cancel");
        EXPECT_EQ(create(), UI_STEPS_CANCEL);
        EXPECT_EQ(last_check(), c.check);
        EXPECT_EQ(journal().count("BLEF_create_feature"), 0u);
        // The smoothness stays in the record from run to run, and the skew case changes it.
        // Putting it back lets every case start from matching tangents.
        BLEF_UI__soft_record().smoothness = BLEF_SOFT_MATCH_TANGENTS;
    }
    // The tolerance text said nothing when it was typed.
    EXPECT_THAT(statuses(), ::testing::Not(::testing::Contains("Set up correct tolerance")));
}

TEST_F(SoftBlendTest, TangencyRefusalsSpeakOnlyInTheFirstTangencyStep) {
    const tag_t edge = hx::entity::find(cube)->edges.at(0);
    // Far from both tangency curves, so it cannot extend a chain with either.
    const tag_t apart = line({9, 9, 9}, {9, 9, 10});
    hx::user()
        .select({face(0)});
    step(BLEF_SOFT_STEP_FIRST_TANGENCY);
    hx::user()
        .select({first})
        .refused_pick(edge)
        .inspect([&] { EXPECT_EQ(statuses().back(), "Can not mix curves and edges"); })
        .refused_pick(apart)
        .inspect([&] { EXPECT_EQ(held(2), std::vector<tag_t>{first}) << "a curve touching none is refused"; });
    step(BLEF_SOFT_STEP_SECOND_TANGENCY);
    hx::user()
        .refused_pick(first)
        .inspect([&] { EXPECT_EQ(statuses().back(), "Conflict with the set of cliff edges"); })
        .select({second})
        .inspect([&] { journal().clear(); })
        .refused_pick(edge)
        .inspect([&] { EXPECT_TRUE(statuses().empty() || statuses().back().empty()) << "silent in step 3"; })
        .press("Cancel");
    create();
}

TEST_F(SoftBlendTest, DisconnectedFirstTangencyIsRefusedAtApplyAndNothingIsLost) {
    // Makes the host report curves as connected, so the distant curve gets past the check at the
    // pick, which would otherwise refuse it as in the test above. Only then can a broken chain
    // reach Apply.
    hx::program("CMP_is_two_curves_connnected").returns(1);
    const tag_t apart = line({9, 9, 9}, {9, 9, 10});
    pick_all();
    step(BLEF_SOFT_STEP_FIRST_TANGENCY);
    hx::user()
        .select({apart})
        .inspect([&] {
            // The status already warns at the pick, but the curve stays selected; it is Apply that
            // refuses, with error 672106.
            EXPECT_EQ(statuses().back(), "First tangent curve does not form a connected chain of curves");
        })
        .press("Define Spine String")
        .select({spine})
        .press("Apply")
        .inspect([] { EXPECT_NE(state().spine, nullptr) << "the spine is still the dialog's"; })
        .press("Cancel");
    EXPECT_EQ(create(), UI_STEPS_CANCEL);
    EXPECT_TRUE(journal().contains_fields("steps.apply", {"Soft Blend", "672106"}));
    EXPECT_EQ(journal().count("BLEF_create_feature"), 0u);
}

// OK matching tangents: the skew law's value is the skew text's, 0.5 when
// it does not evaluate; the tangency copies go back after the host call
// (the fixture's allocator check).
TEST_F(SoftBlendTest, MatchTangentsSkewValueAndNoLeakAfterApply) {
    const std::pair<const char*, double> cases[] = {{"0.3", 0.3}, {"nonsense", 0.5}};
    for (const auto& [text, skew] : cases) {
        SCOPED_TRACE(text);
        journal().clear();
        pick_all();
        // The text a "Match Curvature" run left (its field is greyed now).
        hx::user()
            .inspect([text = text] { std::snprintf(state().skew_text, sizeof state().skew_text, "%s", text); })
            .press("Define Spine String")
            .select({spine})
            .press("OK");
        // Stops the test if no blend was made, since the checks below read the record of the last
        // one.
        ASSERT_EQ(create(), UI_STEPS_OK);
        const BLEF_ui_data_t& r = hx::blef::last_record().record;
        EXPECT_EQ(r.radius_type, 5);
        ASSERT_NE(r.first_offset_law, nullptr);
        // Guards the read of values[0] from an empty law.
        ASSERT_GT(r.first_offset_law->n, 0);
        EXPECT_DOUBLE_EQ(r.first_offset_law->values[0], skew);
        EXPECT_EQ(hx::blef::last_record().first_tangency, std::vector<tag_t>{first});
        EXPECT_EQ(hx::blef::last_record().second_tangency, std::vector<tag_t>{second});
    }
    // The journal is cleared at the start of each round, so this counts the last round only: one
    // OK, one blend.
    EXPECT_EQ(journal().count("face-blend.created"), 1u);
}

// A host error as the blend is made ends the command; the tangency and wall
// copies the Apply made go all the same (the fixture's allocator check).
TEST_F(SoftBlendTest, HostErrorAtApplyLeavesNoCopies) {
    pick_all();
    hx::user().press("Define Spine String").select({spine}).press("OK");
    // Must be set before create(), which works through the script. It throws 77 at the first
    // feature call, when the copies already exist, so they have to be released as the exception
    // passes through.
    hx::fail_nth_call("BLEF_create_feature", 1, 77, hx::FailMode::throw_exception);
    EXPECT_THROW(create(), Norvik::Error::Exception);
    EXPECT_EQ(journal().count("face-blend.created"), 0u);
}

TEST_F(SoftBlendTest, EditOfAMatchTangentsBlendStartsWithRhoAndSkewGreyed) {
    const tag_t feature = part.feature(Norvik::BLEF_attach_parmsClassId, "Soft Blend", {cube});
    hx::blef::Stored stored;
    // Type 5 is what makes the dialog open as matching tangents; it is also the radius type that
    // an OK with this smoothness writes.
    stored.blend_type = 5;
    stored.faces_editable = true;
    stored.first_wall = {face(0)};
    stored.second_wall = {face(2)};
    stored.first_tangency = {first};
    stored.second_tangency = {second};
    stored.values.radius_type = 5;
    hx::blef::set(feature, stored);
    hx::user()
        .inspect([&] {
            EXPECT_EQ(state().smoothness, BLEF_SOFT_MATCH_TANGENTS);
            for (int i : {BLEF_SOFT_ITEM_RHO, BLEF_SOFT_ITEM_SKEW}) EXPECT_FALSE(item(i).sensitive) << i;
            EXPECT_EQ(held(2), std::vector<tag_t>{first});
            EXPECT_EQ(held(3), std::vector<tag_t>{second});
            // Loading the stored walls and tangency curves into the steps must not count as a
            // change by the user.
            EXPECT_FALSE(state().modified);
        })
        .press("Cancel");
    int status = 0;
    EXPECT_EQ(BLEF_UI_edit_soft_blend(&component, FREC_ask_frec_of_tag(feature), &status), 0);
    // The edit returns 0 even when cancelled; the user's answer comes back through the status,
    // raised by 5.
    EXPECT_EQ(status, UI_STEPS_CANCEL + 5);
}

}  // namespace
