// Styled blend component chains: what each method runs, chain 1's answer
// and its resume point after a failure, the adjacent compatibility texts,
// the constrained blend's non-fatal result against the rebuild mode, and
// the profile cylinder rebuilt while its step is out of date.
#include <cstring>
#include <functional>
#include <string>

#include "hxentity/entity.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "styled_surfaces/stybld_ui_stages.h"
#include "stybld_fixture.h"

namespace {

class StybldChainsTest : public StybldRecordFixture {
protected:
    void SetUp() override {
        StybldRecordFixture::SetUp();
        data_.center_by_system = 1;
    }
    // Counts add up over a whole test, since the journal is not cleared here; where the start is
    // not zero, tests compare with a count taken earlier.
    std::size_t calls(const char* function) { return journal().count(function); }

};

TEST_F(StybldChainsTest, CurveSetsRunOnlyTheSpineTrimmingEdgeAndTangentStages) {
    parms_.method = 0;
    CM_profile profiles[2] = {};
    data_.profiles[STYBLD_SECTION_SET1] = &profiles[0];
    data_.profiles[STYBLD_SECTION_SET2] = &profiles[1];
    ASSERT_EQ(STYBLD__create_tangent_crv(&data_, 1), 0);  // the user's curves
    ASSERT_EQ(STYBLD__create_tangent_crv(&data_, 2), 0);
    // The two calls above stand for the user's curves; the chains must add none to this count.
    const std::size_t tangents_made = calls("STYBLD__create_tangent_crv");

    EXPECT_EQ(STYBLD_update_walls_curve(&data_), 0);
    EXPECT_EQ(data_.status_center, STYBLD_STATUS_OUT_OF_DATE);  // left alone
    EXPECT_EQ(STYBLD_update_tangent_curves(&data_), 0);
    for (const char* untouched : {"STYBLD__create_center_curve", "STYBLD__extend_center_curve", "STYBLD__create_tube",
                                  "STYBLD_create_profile_tube", "STYBLD_set_adjacent_radius_law",
                                  "STYBLD_match_tangent_curve_ends"})
        EXPECT_EQ(calls(untouched), 0u) << untouched;
    EXPECT_EQ(calls("STYBLD__create_tangent_crv"), tangents_made);
    EXPECT_EQ(calls("STYBLD_set_trim_edge_to_curves"), 2u);
    // The stages count as current although the chains built neither a centre curve nor a tangent
    // curve for this method.
    EXPECT_EQ(data_.status_spine, STYBLD_STATUS_CURRENT);
    EXPECT_EQ(data_.status_tangent1, STYBLD_STATUS_CURRENT);
    EXPECT_EQ(data_.status_tangent2, STYBLD_STATUS_CURRENT);
    // The profiles are locals of this test and are gone when TearDown cleans the record, so its
    // pointers to them must be cleared here.
    data_.profiles[STYBLD_SECTION_SET1] = data_.profiles[STYBLD_SECTION_SET2] = nullptr;
}

TEST_F(StybldChainsTest, TheLawMethodBuildsCenterCylindersAndTangentsAndMatchesTheirEnds) {
    parms_.method = 1;
    ASSERT_EQ(STYBLD_update_walls_curve(&data_), 0);
    EXPECT_NE(data_.center_extended_curve, nullptr);
    EXPECT_GT(data_.center_length, 0.0);
    EXPECT_EQ(data_.status_spine, STYBLD_STATUS_CURRENT);
    // Stays in force until cleared, unlike program_next, which serves one call. The code 12 comes
    // out as the chain's answer, yet the stages before the matching keep their results.
    hx::program("STYBLD_match_tangent_curve_ends").returns(12);
    EXPECT_EQ(STYBLD_update_tangent_curves(&data_), 12);
    EXPECT_EQ(calls("STYBLD__create_tube"), 2u);
    EXPECT_NE(data_.tangent_curve1, nullptr);
    EXPECT_NE(data_.tangent_curve2, nullptr);
    EXPECT_EQ(data_.status_tube1, STYBLD_STATUS_CURRENT);
    // Nothing changed: a second run builds nothing again.
    hx::clear_program("STYBLD_match_tangent_curve_ends");
    EXPECT_EQ(STYBLD_update_tangent_curves(&data_), 0);
    // Still one cylinder and one tangent curve for each wall: the failed matching did not put the
    // finished stages out of date.
    EXPECT_EQ(calls("STYBLD__create_tube"), 2u);
    EXPECT_EQ(calls("STYBLD__create_tangent_crv"), 2u);
}

TEST_F(StybldChainsTest, ChainOneAnswersOneWhenAWallStepFailsAndResumesThereNextTime) {
    struct Case {
        const char* name;
        std::function<void()> program;  // makes one of the first seven steps fail once
        const char* failing;
        bool error_box;
        std::size_t reruns;  // calls of the failed step's host function on the next run
    };
    const Case cases[] = {
        {"wall 1 sheet", [] { hx::program_next("STYBLD__make_sewed_sheet").returns(40); }, "STYBLD__make_sewed_sheet",
         false, 2},  // wall 2's sheet was not reached either
        {"trimming edge 2 to walls",
         [] {
             // Programmed answers are used up in order: the first entry sets no result, and the
             // second meets the next call, which is edge 2.
             hx::program_next("STYBLD_set_trim_edge_to_walls");  // edge 1 passes
             hx::program_next("STYBLD_set_trim_edge_to_walls").returns(41);
         },
         "STYBLD_set_trim_edge_to_walls", true, 1},
        {"adjacent compatibility", [] { hx::program_next("STYBLD_adjacent_blend_compatible_error").returns(0).out(1, 0); },
         "STYBLD_adjacent_blend_compatible_error", false, 1},
    };
    parms_.method = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the stages back to the start, so that the case's step is reached again after the
        // former case ended with the chain complete.
        STYBLD_outdate_status(&data_);
        c.program();
        if (c.error_box) hx::user().answer(1);
        // The chain answers 1 for a failure in these steps, whatever the step returned: 40 and 41
        // both become 1.
        EXPECT_EQ(STYBLD_update_walls_curve(&data_), 1);
        EXPECT_EQ(data_.status_center, STYBLD_STATUS_OUT_OF_DATE);
        const std::size_t sheets = calls("STYBLD__make_sewed_sheet");
        const std::size_t failing = calls(c.failing);
        EXPECT_EQ(STYBLD_update_walls_curve(&data_), 0);
        // With wall 1's sheet the next run makes both sheets, which adds 2. With trimming edge 2,
        // edge 1 stands, so just one more call follows.
        EXPECT_EQ(calls(c.failing), failing + c.reruns);  // the failed step runs again, the others stand
        // In the sheet case this count is expected to grow, so the check is left to the other two.
        if (std::strcmp(c.failing, "STYBLD__make_sewed_sheet") != 0) {
            EXPECT_EQ(calls("STYBLD__make_sewed_sheet"), sheets);  // the walls stood
        }
        EXPECT_EQ(data_.status_center, STYBLD_STATUS_CURRENT);
    }
}

TEST_F(StybldChainsTest, AnIncompatiblePairOfAdjacentBlendsShowsTheCodesText) {
    struct Case {
        int code;
        const char* text;
    };
    const Case cases[] = {
        {0, "Two adjacent blends are not compatible"},
        {3, "Shape controls of two adjacent blends are not compatible"},
        {4, "Tangent Magnitude control is not possible with G3 face chain continuity"},
        {5, "Radius constraints of two adjacent blends are not compatible"},
        {9, ""},
    };
    parms_.method = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        STYBLD_outdate_status(&data_);
        // The function itself answers 0; the verdict is the code it writes out. A 0 there still
        // means a refusal, as do 3, 4, 5 and 9.
        hx::program_next("STYBLD_adjacent_blend_compatible_error").returns(0).out(1, c.code);
        EXPECT_EQ(STYBLD_update_walls_curve(&data_), 1);
        EXPECT_TRUE(journal().contains_fields("uifw.status", {c.text}));
    }
}

TEST_F(StybldChainsTest, AConstrainedResultOfOneIsNonFatalAndGivesTheRebuildCodeInRebuildModeTwo) {
    REBUILD_data_s rebuild{};
    parms_.rebuild = &rebuild;
    parms_.method = 1;
    parms_.trim_method = 2;  // the walls are trimmed, successfully
    // The surface chain comes after these two, so both have to succeed before the loop makes just
    // the surface stale.
    ASSERT_EQ(STYBLD_update_walls_curve(&data_), 0);
    ASSERT_EQ(STYBLD_update_tangent_curves(&data_), 0);
    struct Case {
        const char* name;
        int created;
        int constrained;
        int rebuild_type;
        int result;
    };
    // A constrained result of 1 becomes STYBLD_REBUILD_NOT_MET when the first rebuild type is
    // REBUILD_ADVANCED, and STYBLD_SURFACE_NON_FATAL when it is REBUILD_MANUAL. The surface's own
    // non-fatal code is also turned into STYBLD_REBUILD_NOT_MET under REBUILD_ADVANCED, while 7 is
    // passed on unchanged.
    const Case cases[] = {
        {"constrained 1, rebuild mode 2", 0, 1, REBUILD_ADVANCED, STYBLD_REBUILD_NOT_MET},
        {"constrained 1, manual rebuild", 0, 1, REBUILD_MANUAL, STYBLD_SURFACE_NON_FATAL},
        {"surface non-fatal, rebuild mode 2", STYBLD_SURFACE_NON_FATAL, 0, REBUILD_ADVANCED, STYBLD_REBUILD_NOT_MET},
        {"all well", 0, 0, REBUILD_ADVANCED, 0},
        {"constraint refused", 0, 7, REBUILD_NONE, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        data_.status_surface = STYBLD_STATUS_OUT_OF_DATE;
        rebuild.rebuild_type[0] = c.rebuild_type;
        if (c.created != 0) {
            // The host made the surface and answers its non-fatal code.
            ASSERT_EQ(STYBLD__create_bsurf(&data_), 0);
            hx::program_next("STYBLD__create_bsurf").returns(c.created);
        }
        hx::program_next("STYBLD_make_constrained_blend").returns(c.constrained);
        const std::size_t trims = calls("STYBLD_trim");
        EXPECT_EQ(STYBLD_update_blend_surface(&data_), c.result);
        // Both 0 and 1 go on to the trimming; for 7 nothing is claimed about it.
        if (c.constrained == 0 || c.constrained == 1) {
            EXPECT_EQ(calls("STYBLD_trim"), trims + 1);
        }
        // Current even after 7, which is why the loop sets the stage out of date before each run.
        EXPECT_EQ(data_.status_surface, STYBLD_STATUS_CURRENT);
    }
    // The rebuild record is a local of this test, so the parameters must not point to it when
    // TearDown cleans up.
    parms_.rebuild = nullptr;
}

TEST_F(StybldChainsTest, AStaleProfileStepRebuildsTheProfileCylinderUntilTheSlotsAreReset) {
    parms_.method = 2;
    ASSERT_EQ(STYBLD_update_walls_curve(&data_), 0);
    ASSERT_EQ(STYBLD_update_tangent_curves(&data_), 0);
    const std::size_t built = calls("STYBLD_create_profile_tube");
    EXPECT_EQ(built, 1u);
    data_.step = STYBLD_STEP_PROFILE;
    // Gets nothing but the record, so the step has to be set in it first.
    STYBLD_UI__outdate_step(&data_);
    ASSERT_EQ(STYBLD_update_tangent_curves(&data_), 0);
    EXPECT_EQ(calls("STYBLD_create_profile_tube"), built + 1);
    EXPECT_EQ(data_.status_tangent1, STYBLD_STATUS_CURRENT);  // rebuilt after the cylinder
    STYBLD_reset_status(&data_);
    ASSERT_EQ(STYBLD_update_tangent_curves(&data_), 0);
    // One cylinder from the first run and one from the stale step make 2; after the reset the
    // count stays there.
    EXPECT_EQ(calls("STYBLD_create_profile_tube"), built + 1);
}

}  // namespace
