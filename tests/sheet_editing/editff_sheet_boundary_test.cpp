// Edit Sheet Boundary: the refusal of a sheet trimmed by trimmed-sheet
// features (stamps listed ten to a line), the operations a multi-face sheet
// allows, editing a copy, the pairs of Replace Edge (connected chains, the
// limit of 50) and the bounding objects a pair collects.
#include "sheet_editing/editff_sheet_boundary.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/topology.h"
#include "hxfeature/face_history.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_record.h"
#include "hxmodel/trim_sheet.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using Lines = std::vector<std::string>;

class SheetBoundaryTest : public HostTest {
protected:
    FixturePart part{"sheet_boundary"};
    tag_t body = part.sheet(1);

    // A feature on the body with this time stamp, a trimmed-sheet one when asked.
    void feature(int stamp, bool trimmed_sheet) {
        const tag_t f = part.feature(Norvik::BLOCK_PARMSClassId, "F", {body});
        hx::feature::RecordAccess::set_time_stamp(*hx::feature::record(f), stamp);
        hx::feature::set_st(f, trimmed_sheet);
    }
    Lines shown() {
        const auto all = journal().named("message");
        if (all.empty()) return {};
        return Lines(all.back().fields.begin() + 2, all.back().fields.end());
    }
};

TEST_F(SheetBoundaryTest, OnlySheetsTrimmedByTrimmedSheetFeaturesAreListed) {
    EXPECT_EQ(sheet_boundary_check_trimmed(body), 1) << "no body reference";
    feature(5, false);
    EXPECT_EQ(sheet_boundary_check_trimmed(body), 0);
    EXPECT_FALSE(journal().contains("mtInformationDialog"));

    feature(31, true);
    feature(7, true);
    hx::user().answer(1);
    EXPECT_EQ(sheet_boundary_check_trimmed(body), 2);
    EXPECT_EQ(journal().named("message").back().fields[1], "Information");
    EXPECT_EQ(shown(), (Lines{"The selected sheet body was trimmed using the following TRIMMED SHEET features:",
                              "     7, 31,", "Use Edit Feature -> Delete to delete features in the above list."}));
}

TEST_F(SheetBoundaryTest, StampsAreSortedTenToALineAndLongListsCut) {
    struct Case {
        int count;
        std::size_t stamp_lines;
        bool cut;
    } cases[] = {{10, 1, false}, {25, 3, false}, {139, 13, false}, {150, 13, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        std::vector<int> stamps;
        for (int k = c.count; k >= 1; --k) stamps.push_back(k);  // given in reverse
        hx::user().answer(1);
        sheet_boundary_list_trims(c.count, stamps.data());
        const Lines lines = shown();
        ASSERT_EQ(lines.size(), c.stamp_lines + 2 + (c.cut ? 1 : 0));
        EXPECT_EQ(lines[1], "     1, 2, 3, 4, 5, 6, 7, 8, 9, 10,");
        if (c.count == 25) {
            EXPECT_EQ(lines[3], "     21, 22, 23, 24, 25,");
        }
        if (c.cut) {
            EXPECT_EQ(lines[lines.size() - 2], "          .....................");
        }
    }
}

// The command on sheets of a part: the user's steps queued, then the run.
class SheetBoundaryCommandTest : public SheetBoundaryTest {
protected:
    int answer = 0;
    bool nothing_accepted = true;

    void run() { UI_EDITF__sheet_boundary(&answer, &nothing_accepted); }
    tag_t face_of(tag_t b, std::size_t k = 0) const { return hx::entity::find(b)->faces.at(k); }
    tag_t edge_of(tag_t b, std::size_t k) const { return hx::entity::find(b)->edges.at(k); }
    std::size_t bodies() const { return hx::entity::bodies_of_part(part.tag()).size(); }
    // A feature on the body, so that it has a body reference; the user
    // accepts the loss of its parameters when asked.
    void give_feature(tag_t b) { part.feature(Norvik::BLOCK_PARMSClassId, "F", {b}); }
    // The body's single face, as the host answers it for a one-face sheet.
    void single_face(tag_t f) { hx::program("es7034").returns(0).out("es7034", "base", static_cast<double>(f)); }
    // Edges whose loops are holes, edges that may be replaced.
    static void hole_loops() {
        hx::program("JQ_LOOP_ask_type").returns(0).out("JQ_LOOP_ask_type", "type", 5415);
    }
    static void replaceable_edges() { hx::program("JQ_EDGE_ask_type").returns(0).out(1, 3650); }
    bool shown(const std::string& text) { return journal().contains("message", text); }
    using SheetBoundaryTest::shown;
    // The records handed back, the host block freed and the objects'
    // highlight taken back, as the replacement does.
    static std::vector<BOUND_DATA> take(BOUND_DATA* objects, int count) {
        std::vector<BOUND_DATA> out(objects, objects + (objects != nullptr ? count : 0));
        SM_free(objects);
        for (const BOUND_DATA& r : out) DSS_HILT_unhighlight_object(r.object);
        return out;
    }
};

TEST_F(SheetBoundaryCommandTest, MultiFaceSheetHasOnlyItsHolesRemoved) {
    const tag_t two_faces = part.sheet(2);
    give_feature(two_faces);
    hx::user().select({two_faces}).choose("Remove Hole").answer(1).answer(2);
    run();
    EXPECT_EQ(answer, 2) << "cancelled at the hole prompt";
    EXPECT_FALSE(nothing_accepted);
    EXPECT_TRUE(journal().contains("SEL_select_multiple", "Select holes to remove"));
    EXPECT_FALSE(shown("Cannot edit sheet which has multiple faces"));

    for (const char* operation : {"Remove Trim", "Replace Edge"}) {
        SCOPED_TRACE(operation);
        journal().clear();
        hx::user().select({two_faces}).choose(operation).answer(1).press("Cancel");
        run();
        EXPECT_EQ(answer, -3);
        EXPECT_TRUE(shown("Cannot edit sheet which has multiple faces"));
        EXPECT_EQ(journal().count("mtDialogExtended"), 2) << "the body dialog shows again";
        EXPECT_FALSE(journal().contains("ts1060"));
        EXPECT_FALSE(journal().contains("SEL_select_class"));
    }
}

TEST_F(SheetBoundaryCommandTest, CorruptedAndTrimmedSheetsAreRefused) {
    // No body reference: corrupted. Trimmed by a trimmed-sheet feature: listed.
    hx::user().select({body}).choose("Remove Hole").answer(1).press("Cancel");
    run();
    EXPECT_TRUE(shown("Cannot edit sheet which is corrupted"));
    feature(12, true);
    hx::user().select({body}).choose("Remove Hole").answer(1).answer(1).press("Back");
    run();
    EXPECT_EQ(answer, -4);
    EXPECT_TRUE(nothing_accepted == false);
    EXPECT_EQ(shown(), (Lines{"The selected sheet body was trimmed using the following TRIMMED SHEET features:",
                              "     12,", "Use Edit Feature -> Delete to delete features in the above list."}));
    EXPECT_FALSE(journal().contains("SEL_select_multiple"));
}

TEST_F(SheetBoundaryCommandTest, BackOrCancelAtTheFirstDialogAcceptsNothing) {
    for (const char* button : {"Back", "Cancel"}) {
        SCOPED_TRACE(button);
        hx::user().press(button);
        run();
        EXPECT_TRUE(nothing_accepted);
        EXPECT_EQ(answer, std::string(button) == "Back" ? -4 : -3);
    }
    EXPECT_TRUE(journal().contains("UNDO_QJ_delete_to_mark", "Edit Sheet Boundary Internal"));
}

TEST_F(SheetBoundaryCommandTest, CopyIsEditedAndBackRemovesIt) {
    const tag_t grid = hx::topology::create_grid(part.tag(), 1, 1);
    hole_loops();
    const std::size_t before = bodies();
    // The holes of the copy are filled; the picked sheet stays as it was.
    hx::user().choose(3, {"Edit a Copy"}).select({grid}).choose("Remove Hole").inspect([&] {
        const tag_t copy = hx::entity::bodies_of_part(part.tag()).back();
        ASSERT_NE(copy, grid);
        hx::user().select({edge_of(copy, 0)}).answer(3).press("Cancel");
    });
    run();
    ASSERT_EQ(bodies(), before + 1) << "the edited copy stays";
    const tag_t copy = hx::entity::bodies_of_part(part.tag()).back();
    EXPECT_TRUE(journal().contains_fields("sheet.holes-filled", {std::to_string(copy)}));
    EXPECT_FALSE(journal().contains_fields("sheet.holes-filled", {std::to_string(grid)}));
    EXPECT_TRUE(journal().contains_fields("model.body-added", {std::to_string(copy)}));

    // Back at the hole prompt of a copy takes the copy away.
    journal().clear();
    hx::user().choose(3, {"Edit a Copy"}).select({grid}).choose("Remove Hole").answer(1).answer(2);
    run();
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(bodies(), before + 1) << "the second copy went";
    EXPECT_TRUE(journal().contains("UNDO_QJ_undo_to_mark", "Edit Sheet Boundary Internal"));
    EXPECT_FALSE(journal().contains("ts1010h"));
}

TEST_F(SheetBoundaryCommandTest, HoleFilterTakesSingleFinEdgesOfHoleLoopsOfTheBody) {
    const tag_t grid = hx::topology::create_grid(part.tag(), 1, 2);
    const tag_t other = hx::topology::create_grid(part.tag(), 1, 1);
    void* worked_on = reinterpret_cast<void*>(static_cast<std::uintptr_t>(grid));
    hole_loops();
    EXPECT_EQ(sheet_boundary_hole_edge_filter(edge_of(grid, 0), nullptr, worked_on), 1) << "a rim edge";
    EXPECT_EQ(sheet_boundary_hole_edge_filter(edge_of(other, 0), nullptr, worked_on), 0) << "another body";
    EXPECT_EQ(sheet_boundary_hole_edge_filter(face_of(grid), nullptr, worked_on), 0) << "a face";
    // The edge between the two faces has two fins.
    const auto& edges = hx::entity::find(grid)->edges;
    int shared = 0;
    for (tag_t e : edges) shared += sheet_boundary_hole_edge_filter(e, nullptr, worked_on) == 0 ? 1 : 0;
    EXPECT_EQ(shared, 1);
    for (int type : {5413, 5415, 5417, 5411}) {
        hx::program("JQ_LOOP_ask_type").returns(0).out("JQ_LOOP_ask_type", "type", type);
        EXPECT_EQ(sheet_boundary_hole_edge_filter(edge_of(grid, 0), nullptr, worked_on), type != 5411 ? 1 : 0)
            << type;
    }
}

// Replace Edge on a one-face sheet.
class ReplaceEdgeTest : public SheetBoundaryCommandTest {
protected:
    tag_t grid = hx::topology::create_grid(part.tag(), 1, 1);
    tag_t bound = part.sheet(1);  // a face bounding the replacement

    void SetUp() override {
        SheetBoundaryCommandTest::SetUp();
        give_feature(grid);
        single_face(face_of(grid));
        replaceable_edges();
    }
    // One pair: a chain of edges bounded by the other sheet's face.
    void pair(std::vector<tag_t> edges) {
        hx::user().select(std::move(edges)).answer(3).choose("Select Faces").select({face_of(bound)}).answer(3).answer(3);
    }
};

TEST_F(ReplaceEdgeTest, UnconnectedEdgesAreAskedAgainAndTheKeptPortionTrims) {
    // Edges 1 and 2 lie across from each other; 1 and 3 meet at a corner.
    hx::user().select({grid}).choose("Replace Edge").answer(1);
    hx::user().answer(3).answer(1);  // no edge in the first pair
    hx::user().select({edge_of(grid, 0), edge_of(grid, 1)}).answer(3).answer(1);
    pair({edge_of(grid, 0), edge_of(grid, 2)});
    hx::user().answer(3);  // no further pair
    // The imprinted sheet has two faces; the user keeps the one hit.
    hx::program_next("QX_body_ask_faces_sm").returns(0).out(1, 2);
    hx::trimsheet::queue_ray_hit(ES_solid_ask_keldon_tag(face_of(grid)));
    hx::user().position(0.5, 0.5, 0).answer(3).press("Cancel");
    run();
    EXPECT_TRUE(journal().contains_fields("message", {"error", " ", "No object selected"})) << journal().tail(80);
    EXPECT_TRUE(journal().contains_fields("message", {"error", " ", "Edges not connected"}));
    EXPECT_TRUE(journal().contains_fields("sheet.edges-replaced", {std::to_string(face_of(grid)), "1", "1"}));
    EXPECT_TRUE(journal().contains_fields("sheet.trimmed", {std::to_string(grid), "1", "1"}));
    EXPECT_TRUE(journal().contains("UNDO_QJ_delete_to_mark", "Replace Edge"));
    EXPECT_FALSE(journal().contains("CMERR_undo_and_delete_mark"));
}

TEST_F(ReplaceEdgeTest, BackAtTheSecondPairsEdgesReturnsToTheFirst) {
    hx::user().select({grid}).choose("Replace Edge").answer(1);
    pair({edge_of(grid, 0)});
    hx::user().answer(1);  // Back at the second pair's edges: the first pair's edges again
    hx::user().answer(2);  // Cancel there ends the command
    run();
    EXPECT_EQ(answer, 2);
    EXPECT_EQ(journal().count("SEL_select_class"), 3);
    EXPECT_FALSE(journal().contains("TS_replace_edge"));
    EXPECT_TRUE(journal().contains("CMERR_undo_and_delete_mark", "Replace Edge"));
}

TEST_F(ReplaceEdgeTest, FiftyPairsGoOnAndNoFiftyFirstIsTaken) {
    hx::program_next("TS_replace_edge").returns(672001);
    hx::user().select({grid}).choose("Replace Edge").answer(1);
    for (int k = 0; k < 50; ++k) pair({edge_of(grid, static_cast<std::size_t>(k % 4))});
    hx::user().answer(1);  // the message at the limit
    run();
    EXPECT_TRUE(journal().contains_fields("message", {"error", " ", "Reach maximum 50 pairs of edge replacement"}));
    EXPECT_EQ(journal().count("SEL_select_class"), 50);
    const auto replaced = journal().named("TS_replace_edge");
    ASSERT_EQ(replaced.size(), 1u);
    EXPECT_EQ(replaced[0].fields.at(5), "50") << "the 50 pairs are handed on";
    EXPECT_TRUE(journal().contains("CMERR_print_error", "672001"));
    EXPECT_TRUE(journal().contains("CMERR_undo_and_delete_mark", "Replace Edge"));
    EXPECT_EQ(answer, 2);
}

TEST_F(ReplaceEdgeTest, OneBatchLargerThanTheTableIsKeptWhole) {
    const tag_t many = part.sheet(121);
    std::vector<tag_t> faces = hx::entity::find(many)->faces;
    const tag_t edited = faces.front();
    hx::user().choose("Select Faces").select(faces).answer(3).answer(3);
    BOUND_DATA* objects = nullptr;
    int count = 0;
    sheet_boundary_define_bounds(edited, &objects, &count, &answer);
    const std::vector<BOUND_DATA> records = take(objects, count);
    EXPECT_EQ(answer, 3);
    ASSERT_EQ(records.size(), 120u) << "every face but the one edited";
    EXPECT_EQ(records.front().object, faces[1]);
    EXPECT_EQ(records.back().object, faces.back());
    EXPECT_EQ(records.back().kind, BOUND_FACE);
}

TEST_F(ReplaceEdgeTest, ProjectionVectorIsAskedTheFirstTimeOnly) {
    const tag_t curve_body = hx::topology::create_grid(part.tag(), 1, 1);
    hx::user().choose("Curves Along Vector").vector(1, 0, 0).select({edge_of(curve_body, 0)});
    hx::user().choose("Curves Along Vector").select({edge_of(curve_body, 1)});
    hx::user().choose("Curves Along Normal").select({edge_of(curve_body, 2)}).answer(3);
    BOUND_DATA* objects = nullptr;
    int count = 0;
    sheet_boundary_define_bounds(face_of(grid), &objects, &count, &answer);
    const std::vector<BOUND_DATA> records = take(objects, count);
    EXPECT_EQ(journal().count("b600"), 1);
    ASSERT_EQ(records.size(), 3u);
    std::vector<int> kinds;
    std::vector<double> x;
    for (const BOUND_DATA& r : records) kinds.push_back(r.kind), x.push_back(r.vector[0]);
    EXPECT_EQ(kinds, (std::vector<int>{BOUND_ALONG_VECTOR, BOUND_ALONG_VECTOR, BOUND_ALONG_NORMAL}));
    EXPECT_EQ(x, (std::vector<double>{1, 1, 0}));
}

}  // namespace
