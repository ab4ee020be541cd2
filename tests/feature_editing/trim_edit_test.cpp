// The edit of an older trim-body feature (which path a feature takes, the
// analytic dialog's units and change detection, Reverse Normal, the tool
// replacement and its refusals) and the classic tool selection of trim and
// split (OK with nothing, Back after a face, faces of two bodies).
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "feature_editing/edit_ss_parms_dialogs.h"
#include "feature_editing/instance_edit.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_surfaces.h"
#include "hxentity/ki_face.h"
#include "hxentity/ki_ray.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/trim_sht.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Runs the edit of a trim feature and the tool selection of trim and split against a scripted
// user, then checks what the calls left behind. Each test builds its bodies and features, queues
// the user's answers, and only then makes the call, which uses the answers up in order. The
// outcome is read from the returned status or response, from the journal of host calls and
// messages, and from the model. TrimEditTest keeps one trim feature whose stored data each test
// replaces; ToolSelectionTest keeps the outputs of the selection, among them a kernel list that
// has to be deleted.
class TrimEditTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("trimmed");
        target = part->solid(6);
        trim = part->feature(Norvik::TRIM_SHT_PARMSClassId, "Trim Body", {target});
    }

    // A one-face sheet on a surface of `kind`, its radius (kernel units) given.
    tag_t analytic_sheet(int kind, double radius = 0) {
        hx::entity::FaceSpec face;
        face.surface_kind = kind;
        const tag_t sheet = hx::entity::create_body(part->tag(), true, {face});
        // A radius of 0 leaves the surface as create_body made it. Although named for a cylinder,
        // the call sets the spheres' radius too.
        if (radius > 0) hx::entity::set_cylinder_radius(hx::entity::find(sheet)->faces[0], radius);
        return sheet;
    }
    void store(hx::trim::Stored s) { ASSERT_TRUE(hx::trim::store(trim, s)); }
    static tag_t kernel(tag_t entity) { return hx::entity::find(entity)->kernel; }
    int edit() {
        // The 99 is neither the -2 nor the 0 the tests expect, so an edit that never writes its
        // status fails them. The record is looked up at each call, so a test may point `trim` at
        // another feature first.
        int status = 99;
        edit_trim_parameters(hx::feature::record(trim), &status);
        return status;
    }
    const Norvik::TRIM_SHT_PARMS& parms() { return *hx::trim::parms_of(trim); }

    std::optional<FixturePart> part;
    tag_t target = NULL_TAG, trim = NULL_TAG;
};

// The dependent flag alone does not decide: with a migrate answer of 0 the block command runs and
// the status is -2, while TRIM_ERR_MIGRATED leads the same dependent feature to the classic menu,
// where the cancel gives 0.
TEST_F(TrimEditTest, TheFeatureDecidesWhetherTheBlockCommandOrTheClassicMenuEditsIt) {
    struct Case {
        const char* what;
        bool dependent;
        int migrate_answer;
        bool block_command;
    };
    const Case cases[] = {
        {"dependent", true, 0, true},
        {"dependent but migrated to the classic edit", true, TRIM_ERR_MIGRATED, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        store({NULL_TAG, {}, false, c.dependent, c.migrate_answer});
        if (!c.block_command) hx::user().answer(2);  // the classic tool menu cancelled
        const int status = edit();
        EXPECT_EQ(journal().count("UIFW_edit_command"), c.block_command ? 1 : 0);
        EXPECT_EQ(journal().contains("menu", "Edit Trimmed Body"), !c.block_command);
        EXPECT_EQ(status, c.block_command ? -2 : 0);
    }
}

TEST_F(TrimEditTest, ASphereShowsItsDiameterInPartUnitsAndAnEnteredOneMakesTheRadius) {
    const tag_t ball = analytic_sheet(JQ_SURF_SPHERE, 0.01);
    store({kernel(ball), {}, false, false, 0});
    // The lambda runs while the dialog is open and ahead of the new entry, so it sees the value
    // computed from the stored radius: 0.01 * 2 * 1000 = 20. The entered 30 goes back the other
    // way, 30 / 2 / 1000 = 0.015, the radius of the new sphere.
    hx::user()
        .inspect([] {
            EXPECT_EQ(hx::dialog::current().title, "Edit Trimmed Body");
            EXPECT_EQ(hx::dialog::current().item("Diameter").value, "20");
        })
        .set("Diameter", "30")
        .press("OK");
    EXPECT_EQ(edit(), -2);
    EXPECT_TRUE(journal().contains("KI_crspsu", "0.015")) << "half of 30 part units, in kernel units";
    EXPECT_EQ(journal().count("feature.body-replaced"), 1);
    EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 1);
}

TEST_F(TrimEditTest, ReverseNormalWithoutChangesOnlyNegatesTheToolAndTogglesTheSide) {
    const tag_t pipe = analytic_sheet(JQ_SURF_CYLINDER, 0.005);
    store({kernel(pipe), {}, false, false, 0});
    // The face tag is taken before the edit, so finding that same face reversed afterwards shows
    // that the tool was flipped in place and not rebuilt.
    const tag_t face = hx::entity::find(pipe)->faces[0];
    hx::user().press("Reverse Normal");
    EXPECT_EQ(edit(), -2);
    EXPECT_TRUE(hx::entity::face_reversed(face));
    EXPECT_EQ(parms().reversed, 1);
    EXPECT_EQ(journal().count("KI_crcysu"), 0) << "no new surface";
    EXPECT_EQ(journal().count("feature.body-replaced"), 0);
    EXPECT_EQ(journal().count("UPDATE_log_object_to_update"), 1);
}

TEST_F(TrimEditTest, AFailedSurfaceKeepsTheOldToolAndReportsTheError) {
    const tag_t ball = analytic_sheet(JQ_SURF_SPHERE, 0.01);
    store({kernel(ball), {}, false, false, 0});
    // A diameter of 0 gives a radius of 0, of which no sphere can be made. The error code is both
    // returned as the edit's status and printed, and the old body must not have been replaced by
    // then.
    hx::user().set("Diameter", "0").press("OK");
    EXPECT_EQ(edit(), QX_ERR_BAD_SIZE);
    EXPECT_EQ(journal().count("feature.body-replaced"), 0);
    EXPECT_TRUE(journal().contains("CMERR_print_error", std::to_string(QX_ERR_BAD_SIZE)));
    EXPECT_NE(hx::entity::find(ball), nullptr) << "the old tool stays";
}

TEST_F(TrimEditTest, ANewerToolIsRefusedWithItsWarningAndPickedAgain) {
    // A sheet made before the trim feature and one made after it.
    const tag_t other = part->sheet(1);
    part->feature(Norvik::BREP_PARMSClassId, "Older", {other});
    // SetUp's trim feature is older than both sheets here, so a second one is made between them:
    // the order of creation is Older, Trim Body, Newer, and only the first may serve as the tool.
    trim = part->feature(Norvik::TRIM_SHT_PARMSClassId, "Trim Body", {target});
    store({NULL_TAG, {}, false, false, 0});
    const tag_t newer_sheet = part->sheet(1);
    part->feature(Norvik::BREP_PARMSClassId, "Newer", {newer_sheet});
    // After the warning the script picks again without another Replace Surface: the refusal
    // returns the user to the face selection, not to the tool menu.
    hx::user()
        .choose("Replace Surface")
        .select({hx::entity::find(newer_sheet)->faces[0]})
        .choose("Accept Default Direction")
        .answer(1)  // the warning's OK
        .select({hx::entity::find(other)->faces[0]})
        .choose("Accept Default Direction");
    EXPECT_EQ(edit(), -2);
    const std::string stamp = std::to_string(FREC_ask_time_stamp(hx::feature::record(trim)));
    EXPECT_TRUE(journal().contains("message", "Tool must have been created before TRIM_SHT(" + stamp + ")."));
    EXPECT_TRUE(journal().contains("message", "Try to reorder or select a tool created before " + stamp + "."));
    ASSERT_EQ(parms().n_eids, 1);
    EXPECT_EQ(parms().eids[0], hx::entity::find(other)->faces[0]);
    EXPECT_EQ(parms().n_frefs, 1);
}

class ToolSelectionTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part.emplace("tools");
    }
    // A solid of its own feature, whose faces have their references.
    tag_t body(int faces) {
        const tag_t solid = part->solid(faces);
        part->feature(Norvik::BREP_PARMSClassId, "Body", {solid});
        return solid;
    }
    void select(bool split) {
        define_solid_amputation(false, split ? 1 : 0, 0, &sheet, &tool_list, &reversed, &response);
    }
    void TearDown() override {
        // A test that deletes the list itself must set tool_list to 0, or it would be deleted a
        // second time here.
        if (tool_list != 0) KI_delist(static_cast<tag_t>(tool_list));
        HostTest::TearDown();
    }
    std::optional<FixturePart> part;
    int sheet = -1, tool_list = -1, reversed = -1, response = -1;
};

TEST_F(ToolSelectionTest, OkWithNothingPickedEndsAsCancel) {
    for (bool split : {false, true}) {
        SCOPED_TRACE(split ? "split" : "trim");
        // Answer 3 is the OK of the selection menu. With no face picked it is reported as response
        // 2, the same as Cancel, and both outputs are 0, so the caller has no list to delete.
        hx::user().answer(3);
        select(split);
        EXPECT_EQ(response, 2);
        EXPECT_EQ(tool_list, 0);
        EXPECT_EQ(sheet, 0);
    }
}

TEST_F(ToolSelectionTest, BackAfterOneFaceOffersTheDefineOptionsAgain) {
    const tag_t solid = body(3);
    const tag_t face = hx::entity::find(solid)->faces[0];
    hx::user().select({face}).answer(1).answer(2);
    select(true);
    EXPECT_EQ(response, 2);
    EXPECT_EQ(tool_list, 0);
    const auto menus = journal().named("menu");
    ASSERT_EQ(menus.size(), 3u);
    EXPECT_NE(menus[0].args().find("Define Plane"), std::string::npos);
    EXPECT_EQ(menus[1].args().find("Define Plane"), std::string::npos) << "no options after a face";
    EXPECT_NE(menus[2].args().find("Define Plane"), std::string::npos) << "the list is gone: the options are back";
}

TEST_F(ToolSelectionTest, FacesOfTwoBodiesAreRefused) {
    const tag_t first = body(2), second = body(2);
    const tag_t a = hx::entity::find(first)->faces[0], b = hx::entity::find(second)->faces[0];
    // The second pick is refused with a message but does not end the selection: the OK that
    // follows still accepts the first face, hence response 3 and a list of one.
    hx::user().select({a}).select({b}).answer(3);
    select(true);
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains("message", "Faces must belong to the same body."));
    int count = 0;
    ASSERT_EQ(KI_colist(static_cast<tag_t>(tool_list), &count), 0);
    EXPECT_EQ(count, 1) << "only the first body's face";
}

TEST_F(ToolSelectionTest, AnExcludedBodysFacesCannotBeTheTool) {
    const tag_t solid = part->solid(2);
    tag_t excluded = NULL_TAG;
    ASSERT_EQ(KI_crlist(KI_LIST_TYPE_TAGS, &excluded), 0);
    // The excluded list holds kernel tags, so the body's kernel tag goes in, not its entity tag;
    // the pick itself is scripted by entity.
    const tag_t k = hx::entity::find(solid)->kernel;
    ASSERT_EQ(KI_pttgli(excluded, 1, 1, &k), 0);
    hx::user().refused_pick(hx::entity::find(solid)->faces[0]).answer(2);
    // Called directly because select() cannot pass an excluded list. That list belongs to the
    // test, which deletes it after the call.
    define_solid_amputation(false, 1, static_cast<int>(excluded), &sheet, &tool_list, &reversed, &response);
    EXPECT_EQ(response, 2);
    KI_delist(excluded);
}

// The tool list holds the faces the picks stand for, in order, and in trim
// mode the direction list six reals per tool, whichever way the picks went
// (a sheet all at once, faces one by one, Back after a face, Back from the
// direction menu): the selection counts what it appended instead of asking
// the lists, and what the lists hold shows the counts were right.
TEST_F(ToolSelectionTest, TheListsHoldWhatThePicksAdded) {
    const tag_t solid = body(3);
    const std::vector<tag_t> solid_faces = hx::entity::find(solid)->faces;
    const tag_t big_sheet = part->sheet(4), small_sheet = part->sheet(2);
    const std::vector<tag_t> big = hx::entity::find(big_sheet)->faces, small = hx::entity::find(small_sheet)->faces;
    // The entries of the list the journal's last call of `function` wrote.
    const auto entries = [this](const char* function) {
        std::vector<tag_t> out;
        const auto calls = journal().named(function);
        // The lambda returns a vector, so ASSERT_ macros cannot be used in it. With no call, or a
        // list that cannot be read, it returns no entries, and the comparison with the expected
        // faces fails.
        if (calls.empty()) return out;
        const tag_t list = static_cast<tag_t>(std::stoul(calls.back().fields.at(0)));
        int count = 0;
        if (KI_colist(list, &count) != 0) return out;
        for (int i = 1; i <= count; ++i) {
            tag_t entry = NULL_TAG;
            if (KI_gtinli(list, i, &entry) == 0) out.push_back(entry);
        }
        return out;
    };
    // At the direction menu: six reals per tool.
    const auto six_reals_per_tool = [this, &entries] {
        const auto calls = journal().named("KI_ptrlli");
        ASSERT_FALSE(calls.empty());
        int reals = 0;
        ASSERT_EQ(KI_colist(static_cast<tag_t>(std::stoul(calls.back().fields.at(0))), &reals), 0);
        EXPECT_EQ(static_cast<std::size_t>(reals), 6 * entries("KI_pttgli").size());
    };
    struct Case {
        const char* what;
        bool split;
        std::function<void(hx::ScriptedUser&)> picks;
        std::vector<tag_t> tools;
        int response;
    };
    // One picked face of a sheet stands for all its faces and needs no OK, so big[1] yields all
    // four; faces of a solid count singly and need answer 3. In trim the direction menu comes
    // next, and its answers 5 and 6 both end as response 5. Split has no such menu: there faces
    // end as 3 and a sheet as 5.
    const Case cases[] = {
        {"a sheet, split", true, [&](hx::ScriptedUser& u) { u.select({big[1]}); }, big, 5},
        {"a sheet, trim", false, [&](hx::ScriptedUser& u) { u.select({big[2]}).inspect(six_reals_per_tool).answer(5); },
         big, 5},
        {"two faces, trim", false,
         [&](hx::ScriptedUser& u) {
             u.select({solid_faces[0]}).select({solid_faces[2]}).answer(3).inspect(six_reals_per_tool).answer(6);
         },
         {solid_faces[0], solid_faces[2]}, 5},
        {"a face taken back for another, trim", false,
         [&](hx::ScriptedUser& u) {
             u.select({solid_faces[0]}).answer(1).select({solid_faces[1]}).answer(3).inspect(six_reals_per_tool).answer(5);
         },
         {solid_faces[1]}, 5},
        {"a sheet taken back from the direction menu for another", false,
         [&](hx::ScriptedUser& u) {
             u.select({big[0]}).answer(1).select({small[1]}).inspect(six_reals_per_tool).answer(5);
         },
         small, 5},
        {"faces, split", true,
         [&](hx::ScriptedUser& u) { u.select({solid_faces[2]}).select({solid_faces[1]}).answer(3); },
         {solid_faces[2], solid_faces[1]}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // entries() reads the last matching call, which without this could be one of an earlier
        // case whose list is already deleted.
        journal().clear();
        c.picks(hx::user());
        select(c.split);
        EXPECT_EQ(response, c.response);
        ASSERT_NE(tool_list, 0);
        EXPECT_EQ(entries("KI_pttgli"), c.tools);
        EXPECT_EQ(hx::user().pending(), 0u);
        KI_delist(static_cast<tag_t>(tool_list));
        tool_list = 0;
    }
}

// The faces of a pick go into the tool list in one call: when the host
// refuses it, none of them is lit or gets an arrow, so that nothing stays
// lit that the end, which unlights the list, would not reach.
TEST_F(ToolSelectionTest, FacesTheHostCannotListAreNeitherLitNorShownAnArrow) {
    const tag_t sheet_body = part->sheet(3);
    const tag_t picked = hx::entity::find(sheet_body)->faces[0];
    for (bool split : {true, false}) {
        SCOPED_TRACE(split ? "split" : "trim");
        journal().clear();
        // Makes the first KI_pttgli of this round fail; it is set inside the loop because each
        // mode makes its own call.
        hx::fail_nth_call("KI_pttgli", 1, 1);
        hx::user().select({picked});
        if (!split) hx::user().answer(5);
        select(split);
        EXPECT_EQ(journal().count("gt311"), 1u) << "only the host's own light of the picked face";
        EXPECT_EQ(journal().count("b601"), 0u);
        int count = -1;
        // The refused call leaves an existing but empty list, so it can be counted and still has
        // to be deleted; starting from -1 shows that the 0 was really written.
        ASSERT_EQ(KI_colist(static_cast<tag_t>(tool_list), &count), 0);
        EXPECT_EQ(count, 0);
        KI_delist(static_cast<tag_t>(tool_list));
        tool_list = 0;
    }
}

}  // namespace
