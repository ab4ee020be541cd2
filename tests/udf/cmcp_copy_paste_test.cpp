// Feature copy and paste: what a copy puts into the host's copy buffer, why
// a paste refuses, the measurement warning, the extra point parents of
// defining expressions, the positioning-dimension menu and the direction cone.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxfeature/topology_refs.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "hxuihelp/rdebug.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/cmcp_entries.h"
#include "udf/cmcp_ui.h"

namespace {

using Names = std::vector<std::string>;

// Reads the copy buffer back as feature names, in buffer order. A failed call gives an empty list,
// just as an empty buffer does. The array is the caller's to free, which happens only after the
// names are copied out; the feature records in it are left alone.
Names buffer_names() {
    int count = 0;
    FEATURE_RECORD_p_t* features = nullptr;
    Names out;
    if (CMCP_ask_copy_buffer(&count, &features) == 0)
        for (int i = 0; i < count; ++i) out.push_back(hx::feature::name_of(features[i]));
    SM_free(features);
    return out;
}

// A block with a hole and a rib on it and a chamfer on the hole; the rib
// may not be copied.
class CopyPasteTest : public HostTest {
protected:
    // Builds the dependency tree block to hole to chamfer, with the rib as a second child of the
    // block. The tags already exist here, because the member initialisers run before SetUp.
    void SetUp() override {
        HostTest::SetUp();
        brevel::udf::set_measurement_warning(true);
        hx::feature::set_parents(hole, {block});
        hx::feature::Relations rib_relations;
        rib_relations.parents = {block};
        rib_relations.copyable = false;
        hx::feature::set_relations(rib, rib_relations);
        hx::feature::set_parents(chamfer, {hole});
    }
    // The checking level and the measurement warning outlive a single test, and "OK Always"
    // switches the warning off, so both are put back before the host is taken down.
    void TearDown() override {
        MACH__checking_level = 0;
        brevel::udf::set_measurement_warning(true);
        HostTest::TearDown();
    }
    void copy() { CMCP_ui_copy_feature(19474, nullptr, nullptr); }
    // Collects the text of information messages under one title. Warnings and boxes with other
    // titles are left out, so an empty result does not mean that nothing was shown.
    Names messages(const char* title) {
        Names out;
        for (const auto& m : journal().named("message"))
            if (m.has_leading_fields({"information", title})) out.push_back(m.text());
        return out;
    }

    // Members are initialised in the order they are declared, so the part must stay above the
    // body, and the body above the features that use it. The features' own order matters too: it
    // is the order expected in the copy buffer.
    FixturePart part{"source"};
    tag_t body = part.solid(6);
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "BLOCK", {body});
    tag_t hole = part.feature(Norvik::BLOCK_PARMSClassId, "HOLE", {body});
    tag_t rib = part.feature(Norvik::BLOCK_PARMSClassId, "RIB", {body});
    tag_t chamfer = part.feature(Norvik::BLOCK_PARMSClassId, "CHAMFER", {body});
};

TEST_F(CopyPasteTest, DependentsThatMayBeCopiedFollowInFeatureOrderAndThePickedFeatureOnce) {
    // Answer 3 completes the copy dialog; answer 2 cancels it. The hole follows as a child of the
    // block and the chamfer as a child of the hole, so dependents are followed through more than
    // one level, while the rib is left out.
    hx::user().choose("Add Dependent Features").select({block}).answer(3);
    copy();
    EXPECT_EQ(buffer_names(), (Names{"BLOCK", "HOLE", "CHAMFER"}));

    // The hole has a dependent too, the chamfer, so its absence shows that the toggle does not
    // carry over from the copy before. The new pick also replaces the three earlier entries
    // instead of joining them.
    hx::user().select({hole}).answer(3);
    copy();
    EXPECT_EQ(buffer_names(), (Names{"HOLE"})) << "without the toggle the pick alone";
}

TEST_F(CopyPasteTest, ACancelledCopyChangesNeitherBufferNorJournal) {
    // Logging is turned on and first proved by a copy that succeeds; otherwise finding no log
    // entry after the cancelled copy would prove nothing.
    MACH__checking_level = 1;
    hx::set_debug_flag("AT_write_auto_test", 1);
    hx::user().select({hole}).answer(3);
    copy();
    ASSERT_EQ(buffer_names(), (Names{"HOLE"}));
    const auto logged = journal().named("syslog");
    // Has to stop the test on a mismatch, because the entries are indexed below.
    ASSERT_EQ(logged.size(), 3u);
    EXPECT_TRUE(logged[0].has_leading_fields({"COPY_FEATURE"}));
    EXPECT_NE(logged[1].text().find(" HOLE"), std::string::npos) << logged[1].text();

    journal().clear();
    // A different feature is picked before cancelling, so a buffer that was overwritten would show
    // BLOCK instead of HOLE.
    hx::user().select({block}).answer(2);
    copy();
    EXPECT_EQ(buffer_names(), (Names{"HOLE"}));
    EXPECT_FALSE(journal().contains("syslog"));
    EXPECT_TRUE(undo_is_unlocked()) << "the Undo button is unlocked again";
}

TEST_F(CopyPasteTest, APasteRefusesWithItsReason) {
    struct Case {
        const char* what;
        std::function<void()> arrange;
        const char* message;
    } cases[] = {
        {"part not loaded", [] { hx::program_next("CMCP_ask_copy_buffer").returns(CMCP_ERR_PART_NOT_LOADED); },
         "The part containing the features to be pasted is not loaded or could not be loaded fully"},
        {"empty buffer", [] { CMCP_set_copy_buffer(0, nullptr); },
         "Some or all of the features copied no longer exist or have been substantially modified.\n"
         "These cannot be pasted.\n"},
        {"suppressed with rollback",
         [this] {
             // The buffer gets a real record here, as the case before left it empty. Only the
             // suppression state is programmed, so the paste gets past the earlier checks and
             // reaches this one.
             FEATURE_RECORD_p_t f[] = {FREC_ask_frec_of_tag(block)};
             CMCP_set_copy_buffer(1, f);
             hx::program_next("SUP_is_insert_mode_suppressed_frec").returns(1);
         },
         "One or more features copied are currently suppressed with rollback and cannot be pasted."},
    };
    // The cases run in order and share one copy buffer, so each has to arrange all the state it
    // needs. A refusal means exactly one information box and no paste command created.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        journal().clear();
        c.arrange();
        hx::user().answer(1);
        CMCP_ui_paste_feature();
        const Names shown = messages("Paste Feature");
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
        EXPECT_FALSE(journal().contains("command.create"));
    }
}

TEST_F(CopyPasteTest, APasteIntoAPartOfOtherUnitsShowsOnlyTheUnitsMessage) {
    // The buffer is filled while only the source part exists, so both features come from a part of
    // default units, and the inch part made next differs from it.
    FEATURE_RECORD_p_t f[] = {FREC_ask_frec_of_tag(block), FREC_ask_frec_of_tag(hole)};
    ASSERT_EQ(CMCP_set_copy_buffer(2, f), 0);
    FixturePart inches("target", PART_UNITS_INCH);
    hx::user().answer(1);
    CMCP_ui_paste_feature();
    char text[128] = {};
    // The expected text is looked up from the error number, so the test follows the message table
    // instead of repeating its wording.
    UIERROR_decode_error(text, 641078);
    // Counting every message, whatever its title, is what shows that no "Paste Feature" refusal
    // comes on top of the units message.
    ASSERT_EQ(journal().count("message"), 1u);
    EXPECT_TRUE(journal().named("message")[0].has_leading_fields({"information", "Message", text}));
    EXPECT_FALSE(journal().contains("command.create"));

    // The same buffer is pasted again without being refilled, so the refusal must have left it
    // whole. The pasted count of 2 stands for the block and the hole. No answer is scripted, since
    // no box should appear.
    FixturePart millimetres("second");
    CMCP_ui_paste_feature();
    EXPECT_TRUE(journal().contains("command.create", "Norvik::ModlFeatureUI::CopyPaste"));
    EXPECT_TRUE(journal().contains("cmcp.pasted", "2"));
}

TEST_F(CopyPasteTest, NoSecondMeasurementWarningAfterOkAlways) {
    const tag_t measured = part.expression("gap", "3");
    ASSERT_TRUE(hx::exp::set_flags(measured, {false, false, false, true, false}));
    // The hole and the measurement feature refer to the same expression, so any difference in the
    // outcome comes from the class of the feature and not from the expression.
    hx::rpo::set_expressions(hole, {{measured, "Gap"}});
    const tag_t measure = part.feature(Norvik::MEASURE_FEATURE_PARMSClassId, "MEASURE", {});
    hx::rpo::set_expressions(measure, {{measured, "Gap"}});
    FEATURE_RECORD_p_t only_measure[] = {FREC_ask_frec_of_tag(measure)};
    EXPECT_FALSE(CMCP_check_measure_exp_for_warning(1, only_measure)) << "a measurement feature is passed over";

    // Answer 3 completes the copy dialog and answer 2 goes to the warning box that follows. The
    // second copy scripts no answer for a warning, because none may appear.
    hx::user().select({hole}).answer(3).answer(2);  // OK Always
    copy();
    hx::user().select({hole}).answer(3);
    copy();
    const auto warnings = journal().named("message");
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_TRUE(warnings[0].has_leading_fields(
        {"warning", "Copy Feature", "The features to be copied reference embedded measurements."}));
    FEATURE_RECORD_p_t f[] = {FREC_ask_frec_of_tag(hole)};
    // The result says whether such an expression was found, not whether the user saw the warning,
    // so a caller cannot take true to mean that a box was shown.
    EXPECT_TRUE(CMCP_check_measure_exp_for_warning(1, f)) << "found, though not shown";
}

// --- additional parents ----------------------------------------------------

struct ParentCall {
    bool existing_first = false;
    int calls = 0;
};
// Lives outside the fixture because the callback is a plain function and cannot capture the test's
// state. Each pass resets both fields, so the call count starts from zero.
ParentCall parent_call;

// Stands in for an entry's creation callback. The new name records whether a point was passed in:
// "Driving" becomes "Driving point made", or "Driving point missing" for a null tag. The last
// argument tells the caller on which side of the original entry the new one goes.
void make_parent(tag_t point, tag_t, const char* name, char* new_name, void*, logical* existing_first) {
    ++parent_call.calls;
    std::snprintf(new_name, CMCP_reference_name_size, "%s point %s", name, point != NULL_TAG ? "made" : "missing");
    *existing_first = parent_call.existing_first;
}

TEST_F(CopyPasteTest, AnEntryWithACreationCallbackIsJoinedByItsPointEntry) {
    for (bool existing_first : {false, true}) {
        SCOPED_TRACE(existing_first);
        parent_call = {existing_first, 0};
        int count = 2;
        // The array comes from SM_alloc and is passed by address together with its count, because
        // the call grows it from two entries to three and may hand back another block. The pointer
        // must therefore be read again afterwards, as the checks below do.
        auto* entries = static_cast<CMCP_parent_select_c*>(SM_alloc(2 * sizeof(CMCP_parent_select_c)));
        // The first entry never sets a callback itself, so it relies on this call to start without
        // one.
        CMCP_init_cmcp_parent_select_array(entries, 2);
        entries[0].reference = block;
        std::strcpy(entries[0].name, "Plain");
        entries[1].reference = hole;
        std::strcpy(entries[1].name, "Driving");
        entries[1].create_parent = make_parent;
        CMCP_create_additional_parents_for_defining_expressions(&count, &entries);
        ASSERT_EQ(count, 3);
        // Only the entry with a callback causes a call; "Plain" is passed over and keeps its place
        // at the front.
        EXPECT_EQ(parent_call.calls, 1);
        const Names order = {entries[0].name, entries[1].name, entries[2].name};
        const Names expected = existing_first ? Names{"Plain", "Driving", "Driving point made"}
                                              : Names{"Plain", "Driving point made", "Driving"};
        EXPECT_EQ(order, expected);
        const CMCP_parent_select_c& added = entries[existing_first ? 2 : 1];
        EXPECT_TRUE(added.additional_parent && added.snapping);
        EXPECT_EQ(PART_ask_part_of_object(added.reference), part.tag());
        CMCP_free_cmcp_parent_select_array(entries, count);
    }
    // With no entries, both the count and the null array pointer must come back unchanged.
    int none = 0;
    CMCP_parent_select_c* empty = nullptr;
    CMCP_create_additional_parents_for_defining_expressions(&none, &empty);
    EXPECT_EQ(none, 0);
    EXPECT_EQ(empty, nullptr);
}

// --- positioning menu and direction cone -----------------------------------

TEST_F(CopyPasteTest, ThePositioningMenuAnswersAreTranslatedAndTheBodyReferenceComesBack) {
    FEATURE_RECORD_p_t pad = FREC_ask_frec_of_tag(hole);
    // Starts at 0, which is none of the expected responses, so the -2 below must have been written
    // by the call.
    int response = 0;
    EXPECT_EQ(CMCP_ui_create_rpo_dim_menu(pad, &response), 0);
    EXPECT_EQ(response, -2) << "no link-face constraint";
    EXPECT_FALSE(journal().contains("create_rpo_dim_menu"));

    const double csys[12] = {1, 0, 0, 0, 1, 0, 0, 0, 1, 5, 6, 7};
    hx::rpo::set_link_face_constraint(hole, csys);
    // Taken before the menu runs, to check that the feature is back on its own body reference
    // whatever the answer.
    const tag_t own = BREF_ask_bref_of_frec(pad);
    const struct {
        int answer;
        int response;
    } cases[] = {{3, -2}, {1, -4}, {2, -3}};
    // Answer 3 gives the same -2 as a feature without the constraint, so the caller cannot tell
    // the two apart from the response. Each pass also relies on the one before having put the body
    // reference back.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        hx::user().answer(c.answer);
        EXPECT_EQ(CMCP_ui_create_rpo_dim_menu(pad, &response), 0);
        EXPECT_EQ(response, c.response);
        EXPECT_EQ(BREF_ask_bref_of_frec(pad), own);
        // The four are the block, hole, rib and chamfer, all built on the one body by the fixture.
        EXPECT_EQ(hx::feature::features_on_bref(own).size(), 4u) << "every feature back on the body";
    }
    // Shows that features really were moved and merged back; without it the checks above would
    // also pass if the menu never touched the body reference.
    EXPECT_TRUE(journal().contains("BREF_merge_brefs"));
}

TEST_F(CopyPasteTest, TheConeIsDrawnTurnedByThePickPointAndHidingOnlyErases) {
    const tag_t face = hx::entity::find(body)->faces[0];
    double origin[3] = {}, direction[3] = {};
    ASSERT_EQ(CMCP_get_ref_direction(face, origin, direction), 0);
    // The pick point is put exactly on the origin of the face's direction, which is the start side
    // that the query below must report.
    CMCP_set_object_pick_point(NULL_TAG, face, origin, 1, 1);
    EXPECT_TRUE(CMCP_ui_display_direction_flag(NULL_TAG, face, true));
    const auto drawn = journal().named("temp.draw");
    ASSERT_EQ(drawn.size(), 1u);

    double o[3] = {}, d[3] = {};
    bool start_side = false;
    // Answers 1 when there is a direction and 0 when there is none. The turn caused by the pick
    // point belongs to the drawing alone, so the direction read here still equals the face's own.
    EXPECT_EQ(CMCP_ui_display_ask_point_direction(NULL_TAG, face, o, d, &start_side), 1);
    EXPECT_TRUE(start_side);
    EXPECT_EQ(d[2], direction[2]) << "asked, the direction is not turned";

    // Removes the first drawing from the journal, so a draw found after hiding could only come
    // from the hiding call.
    journal().clear();
    EXPECT_TRUE(CMCP_ui_display_direction_flag(NULL_TAG, face, false));
    EXPECT_TRUE(journal().contains("temp.delete"));
    EXPECT_FALSE(journal().contains("temp.draw"));
    // The block's tag names a feature and not a face, so the display call and the query must both
    // report that there is nothing to show.
    EXPECT_FALSE(CMCP_ui_display_direction_flag(NULL_TAG, block, true)) << "a feature has no direction";
    EXPECT_EQ(CMCP_ui_display_ask_point_direction(NULL_TAG, block, o, d, &start_side), 0);
}

}  // namespace
