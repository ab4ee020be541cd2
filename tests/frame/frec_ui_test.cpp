// The base feature class's highlight lights what the user expects to see of
// a feature: whole bodies when its face groups are whole bodies, else its
// faces with their promoted copies, a sketch's displayable members, and
// nothing for a suppressed feature or the one under edit.
#include "frame/frec_ui.h"

#include <gmock/gmock.h>

#include <set>

#include "feature_editing/edit_frec.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_groups.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_display.h"
#include "hxsketch/sket.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using namespace Norvik;
using Tags = std::set<tag_t>;

std::vector<tag_t> faces_of(tag_t body) { return hx::entity::find(body)->faces; }
Tags face_set(tag_t body) {
    const std::vector<tag_t> faces = faces_of(body);
    return Tags(faces.begin(), faces.end());
}

class FrecUiTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        FREC_init_ui_method();
    }

    FixturePart part{"plate"};

    // A feature on `bodies` with these face groups (each a list of host faces).
    FEATURE_RECORD* feature(std::vector<tag_t> bodies, std::vector<std::vector<tag_t>> groups,
                            hx::feature::Display display = {}) {
        const tag_t tag = part.feature(BLOCK_PARMSClassId, "Block", bodies);
        for (const auto& faces : groups) display.face_groups.push_back(hx::entity::create_face_group(faces));
        hx::feature::set_display(tag, display);
        return hx::feature::record(tag);
    }

    // Highlights, answers what is lit, then unhighlights and checks that all
    // is dark again.
    Tags lit_by(FEATURE_RECORD* frec) {
        EXPECT_EQ(FMI_invoke_highlight(frec, true), 0);
        const std::vector<tag_t> lit = hx::highlight::highlighted();
        EXPECT_EQ(FMI_invoke_highlight(frec, false), 0);
        EXPECT_TRUE(hx::highlight::highlighted().empty());
        return Tags(lit.begin(), lit.end());
    }
};

TEST_F(FrecUiTest, FaceGroupsLightWholeBodiesOrTheirFaces) {
    const tag_t a = part.solid(3), b = part.sheet(2);
    const std::vector<tag_t> fa = faces_of(a), fb = faces_of(b);
    struct Case {
        const char* name;
        std::vector<std::vector<tag_t>> groups;
        Tags lit;
    } cases[] = {
        {"every group a whole body", {fa, fb}, {a, b}},
        {"one group short of its body", {fa, {fb[0]}}, {fa[0], fa[1], fa[2], fb[0]}},
        {"no face groups", {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(lit_by(feature({a}, c.groups)), c.lit);
    }
}

// Turning off takes back what the feature lit even when the host fails in
// its first query, asking for the feature under edit.
TEST_F(FrecUiTest, AFailingFirstQueryWhenTurningOffStillUnlights) {
    const tag_t a = part.solid(3);
    FEATURE_RECORD* frec = feature({a}, {faces_of(a)});
    EXPECT_EQ(FMI_invoke_highlight(frec, true), 0);
    ASSERT_FALSE(hx::highlight::highlighted().empty());
    hx::program_next("CM_update_ask_edu_frec").throws(ERROR_INTERNAL_CODE);
    EXPECT_THROW(FMI_invoke_highlight(frec, false), Norvik::Error::Exception);
    EXPECT_TRUE(hx::highlight::highlighted().empty());
}

TEST_F(FrecUiTest, BooleanAndInstanceSetFeaturesLightFacesEvenOfWholeBodies) {
    const tag_t a = part.solid(2);
    hx::feature::Display iset;
    iset.iset = true;
    EXPECT_EQ(lit_by(feature({a}, {faces_of(a)}, iset)), face_set(a));
    hx::program("BOOLEAN_is_boolean_frec").returns(1);
    EXPECT_EQ(lit_by(feature({a}, {faces_of(a)})), face_set(a));
}

TEST_F(FrecUiTest, PromotedCopiesOfTheFacesAreLitWithThem) {
    const tag_t a = part.solid(3), copy = part.solid(3);
    const std::vector<tag_t> fa = faces_of(a), fc = faces_of(copy);
    const tag_t occurrence = 9001;
    hx::occ::set_promoted_object(fa[0], occurrence, fc[0]);
    hx::occ::set_promoted_object(fa[1], occurrence, fc[1]);
    hx::feature::Display display;
    display.promotions = {{8001, occurrence}};
    MACH__checking_level = 1;  // the occurrence is a part occurrence: no assertion
    FEATURE_RECORD* frec = feature({a}, {{fa[0], fa[1]}}, display);
    EXPECT_EQ(lit_by(frec), (Tags{fa[0], fa[1], fc[0], fc[1]}));

    // A promotion in something that is no part occurrence fails the check:
    // it is reported, the highlight goes on and is taken back whole.
    hx::program("OCC_is_part_occurrence").returns(0);
    journal().clear();
    lit_by(frec);
    EXPECT_TRUE(journal().contains("error.internal", "OCC_part_occurrence"));
}

TEST_F(FrecUiTest, FeaturesWithNothingToShowLightNothing) {
    const tag_t a = part.solid(2);
    struct Case {
        const char* name;
        std::function<FEATURE_RECORD*()> make;
    } cases[] = {
        {"suppressed",
         [&] {
             FEATURE_RECORD* f = feature({a}, {{faces_of(a)[0]}});
             hx::feature::set_suppressed(f->Tag(), true);
             return f;
         }},
        {"under edit",
         [&] {
             FEATURE_RECORD* f = feature({a}, {{faces_of(a)[0]}});
             hx::feature::set_feature_under_edit(f->Tag());
             return f;
         }},
        {"initial master", [&] { return feature({a}, {{faces_of(a)[0]}}, {.initial_master = true}); }},
        {"no kernel tag", [&] { return feature({a}, {{faces_of(a)[0]}}, {.without_kernel_tag = true}); }},
        {"no target body", [&] { return feature({}, {{faces_of(a)[0]}}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FEATURE_RECORD* frec = c.make();
        journal().clear();
        EXPECT_EQ(lit_by(frec), Tags{});
        EXPECT_FALSE(journal().contains("gt311s"));
        hx::feature::set_feature_under_edit(NULL_TAG);
    }
}

TEST_F(FrecUiTest, CurvesOfSketchesAndOtherRecordsAreLitWhenDisplayable) {
    const tag_t sketch_body = part.sheet(1);
    const tag_t line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    const tag_t arc = hx::entity::create_curve(part.tag(), ENTITY_TYPE_ARC);
    const tag_t gone = 777777;  // names no entity: not displayable
    hx::sketch::set_members(sketch_body, {line, gone, arc});
    struct Case {
        const char* name;
        bool sketch, proper_feature;
        Tags lit;
    } cases[] = {
        // A sketch answers its curve-display query: its members are lit,
        // then it goes on as a feature (no face groups: nothing more).
        {"sketch", true, true, {line, arc}},
        // A record that is no feature proper also lights its body.
        {"other record", false, false, {arc, sketch_body}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::program("SKET_is_a_sketch_frec").returns(c.sketch);
        hx::program("FREC_displays_curves").returns(1);
        hx::program("FREC_is_a_feat_frec").returns(c.proper_feature);
        EXPECT_EQ(lit_by(feature({sketch_body}, {}, {.curves = {gone, arc}})), c.lit);
    }
}

TEST_F(FrecUiTest, NullFaceGroupIsSkippedOrAssertedByTheCheckingLevel) {
    const tag_t a = part.solid(2);
    hx::feature::Display display;
    display.face_groups = {JQ_ENTITY_null, hx::entity::create_face_group(faces_of(a))};
    FEATURE_RECORD* frec = feature({a}, {}, display);
    EXPECT_EQ(lit_by(frec), Tags{a});

    // Under checking the null group is reported and skipped all the same.
    MACH__checking_level = 1;
    journal().clear();
    EXPECT_EQ(lit_by(frec), Tags{a});
    EXPECT_TRUE(journal().contains("error.internal", "keld_groups[i] != JQ_ENTITY_null"));
}

TEST_F(FrecUiTest, EditWithoutTheDispatcherLeavesTheResult) {
    if (edit_frec_menu != nullptr) GTEST_SKIP() << "the dispatcher is in the library; its own tests cover the edit";
    FEATURE_RECORD* frec = feature({part.solid(1)}, {});
    int result = 99;
    EXPECT_EQ(FMI_invoke_do_edit_dialog(frec, &result), FMI_ERR_NO_METHOD);
    EXPECT_EQ(result, 99);
}

}  // namespace
