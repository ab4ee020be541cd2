// Feature positioning: a new hole placed by positioning dimensions, as the
// hole and boss dialogs hand it over, with the user choosing methods,
// picking targets, typing values and backing out.
#include "form_features/ui_rpo.h"

#include <gmock/gmock.h>

#include <string>

#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxfeaturebuilders/feature_builders.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/part.h"
#include "hxsystem/ldr.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/steps_set_up_cases.h"
#include "support/model_builder.h"

namespace {

constexpr int kMethodItem = 0, kNameItem = 11, kValueItem = 13;
constexpr int kHiddenByFormFeatures[] = {4, 5, 8};
const double kMatrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
const double kOrigin[3] = {0, 0, 0};

class PositioningTest : public HostTest {
protected:
    FixturePart part{"plate"};
    tag_t body = hx::topology::create_block(part.tag());
    tag_t hole = part.feature(Norvik::SIMPLE_HOLE_PARMSClassId, "SIMPLE HOLE(1)", {body});
    tag_t edge1 = NULL_TAG, edge2 = NULL_TAG;
    unsigned builder = 0;

    void SetUp() override {
        HostTest::SetUp();
        hx::feature::set_flags(hole, {false, "SIMPLE HOLE", true});
        ASSERT_EQ(JA_FEATURE_create_hole_feature_builder(part.tag(), NULL_TAG, &builder), 0);
        hx::builders::set_feature(builder, hole);
        UI_RPO_set_feature_builder(builder);
        // The plate is the target the hole dialog chose.
        hx::program("BREF_ask_current_target").returns(ES_solid_ask_keldon_tag(body));
        hx::loader::set_library_exports([](const char* name) -> void* {
            return std::string(name) == "UI_RPO_create_dialog" ? reinterpret_cast<void*>(&UI_RPO_create_dialog)
                                                               : nullptr;
        });
        const std::vector<tag_t> edges = hx::entity::find(body)->edges;
        ASSERT_GE(edges.size(), 2u);
        edge1 = edges[0];
        edge2 = edges[1];
    }
    void TearDown() override {
        hx::loader::set_library_exports({});
        JA_BUILDER_destroy(builder);
        HostTest::TearDown();
    }

    struct Outcome {
        int response = 0, error = 0;
    };
    Outcome position() {
        Outcome o;
        UI_RPO_create(1, kMatrix, kOrigin, 3, kHiddenByFormFeatures, &o.response, &o.error);
        return o;
    }
    bool applied() { return journal().contains("rpo.applied"); }
    // Another new hole for the builder to place (each case of a table its own).
    tag_t fresh_hole() {
        const tag_t feature = part.feature(Norvik::SIMPLE_HOLE_PARMSClassId, "SIMPLE HOLE", {body});
        hx::feature::set_flags(feature, {false, "SIMPLE HOLE", true});
        hx::builders::set_feature(builder, feature);
        return feature;
    }
};

// A host error while the steps are set up: the dialog's engine goes back,
// and the module forgets it.
TEST_F(PositioningTest, AHostErrorInTheSetUpGivesTheEngineBack) {
    expect_each_gives_the_engine_back({{"Positioning", [this] { position(); }}});
}

TEST_F(PositioningTest, AFeatureFullySpecifiedFromTheStartIsAppliedWithoutTheDialog) {
    hx::program("rpo_ask_constrained").out("rpo_ask_constrained", "status", 0);
    const Outcome o = position();
    EXPECT_EQ(o.response, -2);
    EXPECT_EQ(o.error, 0);
    EXPECT_TRUE(applied());
    EXPECT_EQ(journal().count("UIFW_create_command"), 0u);
    EXPECT_TRUE(journal().contains("mtStatusArea", "Feature position is fully specified"));
}

TEST_F(PositioningTest, PointOntoPointEndsTheDialogAndAppliesTheDimension) {
    hx::user().choose(kMethodItem, {"Point onto Point"}).select({edge1});
    const Outcome o = position();
    EXPECT_EQ(o.response, -2);
    EXPECT_EQ(o.error, 0);
    EXPECT_TRUE(journal().contains_fields("rpo.applied", {std::to_string(hole), "1"}));
    EXPECT_EQ(journal().count("UIFW_create_command"), 1u);
}

TEST_F(PositioningTest, PointOntoLineKeepsTheDialogOpenForTheNextMethod) {
    hx::user()
        .choose(kMethodItem, {"Point onto Line"})
        .select({edge1})
        .inspect([] { EXPECT_EQ(hx::dialog::current().title, "Positioning"); })
        .choose(kMethodItem, {"Point onto Line"})
        .select({edge2})
        .press("OK");
    const Outcome o = position();
    EXPECT_EQ(o.response, -2);
    EXPECT_TRUE(journal().contains_fields("rpo.applied", {std::to_string(hole), "2"}));
    EXPECT_TRUE(journal().contains("mtStatusArea", "Feature position is underspecified"));
}

TEST_F(PositioningTest, TheFormFeaturesNeverOfferParallelAtADistanceAngularOrLineOntoLine) {
    hx::user()
        .inspect([] {
            const hx::dialog::DialogView view = hx::dialog::current();
            const hx::dialog::ItemView& method = view.items[kMethodItem];
            ASSERT_EQ(method.entries.size(), 9u);
            EXPECT_EQ(method.value, "3");  // Perpendicular
            for (int hidden : kHiddenByFormFeatures) EXPECT_FALSE(method.entry_visible[std::size_t(hidden)]) << hidden;
            for (int shown : {0, 1, 2, 3, 6, 7}) EXPECT_TRUE(method.entry_visible[std::size_t(shown)]) << shown;
        })
        .press("Cancel");
    const Outcome o = position();
    EXPECT_EQ(o.response, -3);
    EXPECT_FALSE(applied());
}

// The pick of a target starts a Perpendicular dimension; its expression goes
// to the builder as the value alone unless the user renamed it.
TEST_F(PositioningTest, TheExpressionIsSentAsTheValueAloneUnlessTheUserNamedIt) {
    struct Case {
        const char* name;  // null: the proposed name is kept
        const char* sent;
    };
    for (const Case& c : {Case{nullptr, "\"25\""}, Case{"dx", "\"dx=25\""}}) {
        SCOPED_TRACE(c.sent);
        journal().clear();
        fresh_hole();
        hx::user().select({edge1}).set(kValueItem, "25");
        if (c.name) hx::user().set(kNameItem, c.name);
        // One dimension leaves the hole underspecified: the next pass is cancelled.
        hx::user().press("OK").press("Cancel");
        const Outcome o = position();
        EXPECT_EQ(o.response, -3);
        const auto sent = journal().named("JA_RPO_BUILDER_set_expression");
        ASSERT_FALSE(sent.empty());
        EXPECT_THAT(sent.back().args(), ::testing::HasSubstr(c.sent));
        EXPECT_TRUE(journal().contains("rpo.dimension", "25"));
    }
}

TEST_F(PositioningTest, BackTakesTheLastDimensionAwayAndWithNoneLeftEndsWithBack) {
    // Two picks: the second commits the first dimension and starts another.
    hx::user().select({edge1}).select({edge2}).press("Back").press("Back");
    const Outcome o = position();
    EXPECT_EQ(o.response, -4);
    EXPECT_FALSE(applied());
    EXPECT_EQ(hx::positioning::created(builder).size(), 1u);
    EXPECT_EQ(hx::positioning::pending(builder).method, -1);
}

TEST_F(PositioningTest, HorizontalAsksForTheReferenceOnlyWhileTheFeatureHasNoHorizontalOrVerticalDimension) {
    struct Case {
        const char* what;
        Norvik::OM::ClassId* existing;  // null: no dimension yet
        std::size_t reference_menus;
    };
    for (const Case& c : {Case{"none yet", nullptr, 1}, Case{"a horizontal one", &Norvik::HORZ_DIST_PARMSClassId, 0},
                          Case{"a vertical one", &Norvik::VERT_DIST_PARMSClassId, 0}}) {
        SCOPED_TRACE(c.what);
        journal().clear();
        const tag_t feature = fresh_hole();
        if (c.existing) hx::rpo::add_constraint(feature, {*c.existing, NULL_TAG, NULL_TAG});
        // Cancel at the first prompt that comes: the reference menu or the target pick.
        hx::user().choose(kMethodItem, {"Horizontal"}).answer(2);
        const Outcome o = position();
        EXPECT_EQ(o.response, -3);
        EXPECT_EQ(journal().count("UI_MODL_dref_sel_menu"), c.reference_menus);
        EXPECT_EQ(journal().count("RPO_create_dim_for_hole"), c.reference_menus == 0 ? 1u : 0u);
    }
}

TEST_F(PositioningTest, AFailedStatusQueryEndsPositioningWithItsError) {
    hx::program("rpo_ask_constrained").out("rpo_ask_constrained", "error", 1080001);
    const Outcome o = position();
    EXPECT_EQ(o.error, 1080001);
    EXPECT_FALSE(applied());
    EXPECT_EQ(journal().count("UIFW_create_command"), 0u);
}

TEST_F(PositioningTest, AnExpressionThatDoesNotEvaluateIsShownAndItsDimensionTakenBack) {
    // The refused OK keeps the dialog open; the user cancels then.
    hx::user().select({edge1}).set(kValueItem, "abc").press("OK").press("Cancel");
    const Outcome o = position();
    EXPECT_EQ(o.response, -3);
    EXPECT_TRUE(journal().contains("EXP_display_error"));
    EXPECT_TRUE(hx::positioning::created(builder).empty());
    EXPECT_FALSE(applied());
}

}  // namespace
