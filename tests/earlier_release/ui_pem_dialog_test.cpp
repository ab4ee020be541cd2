// The Replacement Assistant: the current-feature question only where the
// feature is not last on its body, and refusing it changes nothing; group
// rows only for the kinds of reference the feature has; picks that must
// agree with the selected match's kind; a match emptied by picks goes with
// its row; OK hands over every match but the unresolved ones; a host
// exception in the dialog still puts the display back; in assembly context
// matches and picks count as occurrences; a mirror's match gets its plane.
#include "earlier_release/solids/ui_pem_dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "feature_editing/ui_pem_replace.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/om_registry.h"
#include "hxdialog/easytl.h"
#include "hxdisplay/dss_layout.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/pem.h"
#include "hxfeature/parms_classes.h"
#include "hxfeature/pem_reparent.h"
#include "hxassemblyref/occ.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/extracted_body.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "hxuihelp/rdebug.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// The feature under test depends on a parent that owns the old body, and the assistant is asked to
// put the new body in that parent's place. Matches pair objects of the old body with objects of
// the new one.
class ReplacementAssistantTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        old_body = part.solid(2);
        new_body = part.solid(2);
        parent = part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Body", {old_body});
        // The feature gets a body of its own and is the last on it, so the dialog opens without a
        // question unless a test adds a later feature there.
        feature = part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Linked Body", {part.solid(2)});
        hx::feature::set_parents(feature, {parent});
        hx::program("COPY_BODY_is_copy_frec").returns(1);
    }
    // Counts from 0; at() throws on an index the body does not have, so a wrong one fails the test
    // at once.
    tag_t face(tag_t body, int n) const { return hx::entity::find(body)->faces.at(std::size_t(n)); }
    tag_t edge(tag_t body) const { return hx::entity::find(body)->edges.at(0); }
    // Replaces with the new body for the fixture's feature. Tests that need another feature or
    // another parent call the dialog directly.
    int run() { return UI_PEM_dialog(1, &feature, 1, &new_body); }
    static std::size_t live_matches() {
        std::size_t n = 0;
        // The match class has no number until it is registered. Before that there can be no
        // matches, and 0 must not be used as a class to compare with.
        if (hx::pem::match_class() != 0)
            for (auto& record : hx::om::live_objects()) n += hx::om::is_subclass(record->cls, hx::pem::match_class());
        return n;
    }
    static bool has_row_starting(const std::string& prefix) {
        for (const hx::tree::RowView& row : hx::tree::rows())
            if (row.text.rfind(prefix, 0) == 0) return true;
        return false;
    }
    static std::size_t match_rows() {
        std::size_t n = 0;
        // The row of a match starts with its number in brackets, as in "[1] Edge", which sets it
        // apart from the feature and group rows.
        for (const hx::tree::RowView& row : hx::tree::rows()) n += row.text.rfind("[", 0) == 0 ? 1 : 0;
        return n;
    }

    FixturePart part{"assistant"};
    tag_t old_body = NULL_TAG, new_body = NULL_TAG, parent = NULL_TAG, feature = NULL_TAG;
};

TEST_F(ReplacementAssistantTest, AFeatureLastOnItsBodyOpensWithoutTheQuestion) {
    std::vector<std::string> icons;
    // The icons are read while the dialog is up, in the order they were registered.
    hx::user().inspect([&] { icons = hx::tree::registered_icons(); }).press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(journal().count("mtWarningDialog"), 0u);
    EXPECT_EQ(journal().count("FREC_make_current_feature"), 0u);
    EXPECT_EQ(journal().count("mtDialogExtended"), 1u);
    EXPECT_EQ(icons, (std::vector<std::string>{"checkgreen", "inferflash", "questionmark2"}));
    EXPECT_EQ(hx::view::current_layout(), DSS_LYT_default_layout);
}

TEST_F(ReplacementAssistantTest, RefusingToMakeTheFeatureCurrentAnswersMinusFourAndChangesNothing) {
    // A later feature on the same body means the tested one is no longer last, which brings up the
    // question.
    part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Later", hx::feature::bodies_of(feature));
    // The 3 refuses to make the feature current.
    hx::user().answer(3);
    // Goes through the outer command and not the dialog alone, so that the undo mark and the
    // session calls around the dialog are covered too.
    EXPECT_EQ(UI_PEM_replace_object(1, &feature, 1, &new_body), -4);
    EXPECT_EQ(journal().count("mtWarningDialog"), 1u);
    // None of these may happen before the question is answered, since a refusal has nothing in
    // place to take them back.
    for (const char* untouched : {"FREC_make_current_feature", "DUC_delay_session", "CM_set_can_reset_mcf",
                                  "UNDO_QJ_set_mark", "VIEW_copy_view", "mtDialogExtended"})
        EXPECT_EQ(journal().count(untouched), 0u) << untouched;
    EXPECT_EQ(live_matches(), 0u);
    EXPECT_EQ(hx::view::current_layout(), DSS_LYT_default_layout);
}

TEST_F(ReplacementAssistantTest, GroupRowsOnlyForTheKindsOfReferenceTheFeatureHas) {
    struct Case {
        const char* name;
        bool with_edges;
    };
    for (const Case c : {Case{"faces only", false}, Case{"faces and edges", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<tag_t> refs = {face(old_body, 0), face(old_body, 1)};
        if (c.with_edges) refs.push_back(edge(old_body));
        hx::pem::program_reparentable_refs(parent, refs);
        // Both flags start at the opposite of what is expected, so the test fails if the
        // inspection never runs.
        bool curves = !c.with_edges, faces = false;
        hx::user()
            .inspect([&] {
                // The group of edges may carry either title, and both are accepted.
                curves = has_row_starting("Curves/Edges") || has_row_starting("Matched Edges/Curves");
                faces = has_row_starting("Faces");
            })
            .press("Cancel");
        EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
        EXPECT_EQ(curves, c.with_edges);
        EXPECT_TRUE(faces);
    }
}

TEST_F(ReplacementAssistantTest, AFacePickWhileAnEdgeMatchIsSelectedIsRefused) {
    hx::pem::program_reparentable_refs(parent, {face(old_body, 0), edge(old_body)});
    // Both sides offer a face and an edge, but only the edges are matched by name, so the tree
    // holds one match and the face stays free to be picked.
    hx::pem::program_reparentable_refs(new_body, {face(new_body, 0), edge(new_body)});
    hx::pem::program_name_match(edge(old_body), edge(new_body));
    // Rows in tree order: the feature, the two groups, the edge match.
    hx::select_row("@3");
    std::size_t matches = 0;
    bool edge_match_selected = false;
    hx::user()
        .refused_pick(face(old_body, 0))
        .inspect([&] {
            matches = live_matches();
            const std::vector<hx::tree::RowView> rows = hx::tree::rows();
            // Rows count from 0, so four rows put the edge match at index 3. Checking that it is
            // selected shows that the refusal came from its kind.
            edge_match_selected = rows.size() == 4 && rows[3].selected && rows[3].text.rfind("[1] Edge", 0) == 0;
        })
        .press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(edge_match_selected);
    EXPECT_EQ(matches, 1u) << "the face joined no match and started none";
}

TEST_F(ReplacementAssistantTest, RemovingTheLastObjectOfAMatchDeletesTheMatchAndItsRow) {
    // The later counts start at 1, so a 0 can come only from the second inspection.
    std::size_t rows_with = 0, matches_with = 0, rows_after = 1, matches_after = 1;
    // No name match is scripted, so the picked face forms the only match, and taking that face out
    // again leaves the match empty.
    hx::user()
        .select({face(old_body, 0)})
        .inspect([&] {
            rows_with = match_rows();
            matches_with = live_matches();
        })
        .deselect({face(old_body, 0)})
        .inspect([&] {
            rows_after = match_rows();
            matches_after = live_matches();
        })
        .press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_EQ(rows_with, 1u);
    EXPECT_EQ(matches_with, 1u);
    EXPECT_EQ(rows_after, 0u);
    EXPECT_EQ(matches_after, 0u);
}

TEST_F(ReplacementAssistantTest, OkHandsOverEveryMatchButTheUnresolvedOnes) {
    // Face 0 has a partner by name and face 1 has none, so the run ends with one resolved and one
    // unresolved match.
    hx::pem::program_name_match(face(old_body, 0), face(new_body, 0));
    // A pick of one side only makes an unresolved match.
    hx::user().select({face(old_body, 1)}).press("OK");
    EXPECT_EQ(run(), MT_OK_RESPONSE);
    const std::vector<Norvik::PEM*> handed = hx::pem::mappings_of(feature);
    ASSERT_EQ(handed.size(), 1u);
    int type = 0;
    ASSERT_EQ(PEM_ask_match_type(handed[0], &type), 0);
    EXPECT_EQ(type, PEM_MATCH_BY_NAME);
    // The match handed to the feature lives on after the dialog, so the count is 1 and not 0.
    EXPECT_EQ(live_matches(), 1u) << "the unresolved match is deleted at the end";
}

// The hand-over trace is written only with the host's checking on and the
// "PEM_map" switch set, as the linked-body edit's listing is.
TEST_F(ReplacementAssistantTest, HandOverTraceNeedsCheckingAndTheSwitch) {
    struct Case {
        int checking;
        int flag;
        bool traced;
    };
    const std::string line = "PEM_map: match type " + std::to_string(PEM_MATCH_BY_NAME) + " handed to the feature";
    // The level is global and would carry over into later tests, so it is put back after the loop.
    // The loop uses EXPECT for that reason: a failed ASSERT would return before the level is
    // restored.
    const int checking_before = MACH__checking_level;
    // All four combinations are run, as either setting alone must not produce the trace.
    for (const Case c : {Case{0, 0, false}, Case{0, 1, false}, Case{1, 0, false}, Case{1, 1, true}}) {
        SCOPED_TRACE(testing::Message() << "checking " << c.checking << ", switch " << c.flag);
        // Without this, a line traced in an earlier round could be found again.
        journal().clear();
        MACH__checking_level = c.checking;
        hx::set_debug_flag("PEM_map", c.flag);
        hx::pem::program_name_match(face(old_body, 0), face(new_body, 0));
        hx::user().press("OK");
        EXPECT_EQ(run(), MT_OK_RESPONSE);
        EXPECT_EQ(journal().contains("syslog", line), c.traced);
    }
    MACH__checking_level = checking_before;
}

// A sketch as the new parent is shown by its awake members.
TEST_F(ReplacementAssistantTest, ASketchParentIsShownByItsAwakeMembers) {
    const tag_t sketch = hx::entity::create_object(part.tag(), ENTITY_TYPE_SKETCH, ENTITY_SUBTYPE_SKETCH);
    hx::sketch::declare(sketch);
    const tag_t line = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    const tag_t arc = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    ASSERT_EQ(hx::sketch::add_member(sketch, line), 0);
    ASSERT_EQ(hx::sketch::add_member(sketch, arc), 0);
    std::vector<tag_t> shown;
    hx::user()
        .inspect([&] {
            const tag_t* views = nullptr;
            int count = 0;
            views = DSS_LYT_ask_views(hx::view::current_layout(), &count);
            // The layout is expected to hold two views, and the second shows the new parent. With
            // another count the list stays empty and the comparison below fails.
            if (count == 2) shown = hx::view::shown_in_view(views[1]);
        })
        .press("Cancel");
    // The sketch takes the place of the new body, so run() cannot be used.
    EXPECT_EQ(UI_PEM_dialog(1, &feature, 1, &sketch), MT_CANCEL_RESPONSE);
    EXPECT_EQ(shown, (std::vector<tag_t>{line, arc}));
}

TEST_F(ReplacementAssistantTest, AHostExceptionInTheDialogPutsTheDisplayBackAndIsRethrown) {
    // The failure is raised from a call the dialog makes after its layout is set up, so there is a
    // display to put back.
    hx::program("PEM_ask_recommended_deviation_allowance").throws(1185009);
    EXPECT_THROW(run(), Norvik::Error::Exception);
    EXPECT_EQ(hx::view::current_layout(), DSS_LYT_default_layout);
    EXPECT_EQ(journal().count("smUIexitState"), 1u);
    // One deletion for each of the two views of the assistant's layout.
    EXPECT_EQ(journal().count("DSS_VIEW_delete"), 2u);
    EXPECT_EQ(live_matches(), 0u);
}

// In assembly context the current side's references are the face
// occurrences of the work occurrence: a name match on the prototypes and a
// pick of a prototype face both count against them.
TEST_F(ReplacementAssistantTest, InAssemblyContextMatchesAndPicksAreCarriedIntoTheWorkOccurrence) {
    const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // The occurrence is moved by 10 along the first axis and not turned, so it does not coincide
    // with its prototype.
    const double translation[3] = {10, 0, 0};
    FixturePart assembly("assembly");
    const tag_t occurrence = hx::part::create_occurrence(assembly.tag(), part.tag(), rotation, translation);
    // Naming the occurrence along with the part is what puts the assistant in assembly context.
    hx::part::set_work_part(part.tag(), occurrence);
    const tag_t shown[2] = {7701, 7702};
    // Ties prototype faces 0 and 1 to occurrences 7701 and 7702, the tags under which the
    // references are listed below.
    for (int k = 0; k < 2; ++k) hx::occ::set_entity_occurrence(face(old_body, k), occurrence, shown[k]);
    hx::pem::program_reparentable_refs(parent, {shown[0], shown[1]});
    hx::pem::program_reparentable_refs(new_body, {face(new_body, 0), face(new_body, 1)});
    // The match is given on the prototype face, while the references hold 7701. It counts only if
    // the face is carried into the occurrence, giving 1 of 2; picking prototype face 1 then has to
    // arrive as 7702, giving 2 of 2.
    hx::pem::program_name_match(face(old_body, 0), face(new_body, 0));
    bool after_name_match = false, after_pick = false, picked_row_named = false;
    hx::user()
        .inspect([&] { after_name_match = has_row_starting("Faces (1 of 2 matched)"); })
        .select({face(old_body, 1)})
        .inspect([&] {
            after_pick = has_row_starting("Faces (2 of 2 matched)");
            picked_row_named = has_row_starting("[1] Face");
        })
        .press("Cancel");
    EXPECT_EQ(run(), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(after_name_match) << "the name-matched face left the unmatched references";
    EXPECT_TRUE(after_pick) << "the picked face joined a match as its occurrence";
    EXPECT_TRUE(picked_row_named) << "the row names the occurrence by what it stands for";
}

// Geometric matching hands a mirror its plane and the plane's
// transformation; other features none.
TEST_F(ReplacementAssistantTest, GeometricMatchHandsAMirrorItsPlane) {
    // The test needs only a tag to recognise in the journal, so a plain solid serves as the mirror
    // plane.
    const tag_t plane = part.solid(1);
    const tag_t mirror = part.feature(Norvik::MODL_mirror_body_parmsClassId, "Mirror Body", {part.solid(2)});
    // The mirror hangs on the same parent as the linked body, so the two cases differ in the
    // feature's kind and what it holds.
    hx::feature::set_parents(mirror, {parent});
    hx::extracted_body::Held held;
    held.mirror_plane = plane;
    held.mirror_xform = 4242;
    ASSERT_TRUE(hx::extracted_body::set(mirror, held));
    struct Case {
        const char* name;
        tag_t feature;
        // The expected end of the journalled options. It is a string built at run time because it
        // contains the plane's tag: a plane with tag 12 would give "mirror{12, 4242}}".
        std::string options_end;
    };
    for (const Case& c : {Case{"mirror", mirror, "mirror{" + std::to_string(plane) + ", 4242}}"},
                          Case{"linked body", feature, "null}"}}) {
        SCOPED_TRACE(c.name);
        // The entry of the mirror's round must not be there when the linked body's is looked for.
        journal().clear();
        hx::user().press("Geometric Match").press("Cancel");
        EXPECT_EQ(UI_PEM_dialog(1, &c.feature, 1, &new_body), MT_CANCEL_RESPONSE);
        EXPECT_TRUE(journal().contains("PEM_do_geom_based_match", c.options_end));
    }
}

}  // namespace
