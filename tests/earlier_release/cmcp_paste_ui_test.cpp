// Paste Feature options: the transfer modes the copy gets, the pre-mapping
// from objects selected before, a refused paste, and the automatic-test
// journal line.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "earlier_release/solids/cmcp_paste_ui.h"
#include "hxcore/error.h"
#include "hxcore/om_tag_set.h"
#include "hxdialog/pscm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/cmcp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using Frec = Norvik::FEATURE_RECORD*;

// Pastes the feature Hole, whose parent is Block, from a source part into a target part that holds
// Base and Other. The transfer modes live outside the dialog and are shared by successive pastes;
// tests either choose them in the dialog or set them directly before calling paste(). What the
// paste did is read from the arguments journalled for FREC_copy_features, the undo marks and the
// logged text.
class PasteOptionsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The modes are kept from one paste to the next, so each test has to start from the
        // defaults.
        brevel::paste::transfer_modes() = brevel::paste::TransferModes{};
        source = hx::part::create_part("source");
        hx::part::set_work_part(source);
        const tag_t plate = hx::entity::create_body(source, false, 2);
        block = hx::feature::create_feature(source, {Norvik::BLOCK_PARMSClassId, "Block", {plate}});
        hole = hx::feature::create_feature(source, {Norvik::BLOCK_PARMSClassId, "Hole", {plate}});
        // Only the hole is pasted, so its parent stays outside the copied set and the parent
        // transfer mode has something to decide.
        hx::feature::set_parents(hole, {block});
        target = hx::part::create_part("target");
        // The work part changes only after the source features exist; the paste then runs with the
        // target as work part.
        hx::part::set_work_part(target);
        const tag_t base_body = hx::entity::create_body(target, false, 2);
        base = hx::feature::create_feature(target, {Norvik::BLOCK_PARMSClassId, "Base", {base_body}});
        other = hx::feature::create_feature(target, {Norvik::BLOCK_PARMSClassId, "Other", {base_body}});
    }
    int paste() {
        Frec features[1] = {hx::feature::record(hole)};
        return CMCP_ui_paste_options_dialog(features, 1);
    }
    // Returns the arguments of the latest copy, or an empty list if none was made, so callers
    // check the size before indexing.
    std::vector<std::string> copy_args() {
        const std::vector<hx::JournalEntry> calls = journal().named("FREC_copy_features");
        return calls.empty() ? std::vector<std::string>{} : calls.back().fields;
    }
    tag_t source = NULL_TAG, target = NULL_TAG, block = NULL_TAG, hole = NULL_TAG, base = NULL_TAG, other = NULL_TAG;
};

TEST_F(PasteOptionsTest, TheChosenModesGoToTheCopyAndAreKeptForTheNextPaste) {
    struct Case {
        const char* expression;
        const char* parent;
        const char* expression_code;
        const char* parent_code;
    };
    // Each mode has its own texts for codes 0 and 1, while "Instance of Original" is code 2 in
    // both.
    const Case cases[] = {
        {"New", "Copy Original Curves", "0", "0"},
        {"Link to Original", "Prompt for New", "1", "1"},
        {"Instance of Original", "Instance of Original", "2", "2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expression);
        // Without this a case that never reached the copy would find the arguments of the case
        // before it.
        journal().clear();
        hx::user()
            .choose("Expression Transfer Mode", {c.expression})
            .choose("Parent Transfer Mode", {c.parent})
            .press("OK")
            .answer(1);  // a parent left without a new one: go on
        paste();
        const std::vector<std::string> args = copy_args();
        ASSERT_GE(args.size(), 2u);
        EXPECT_EQ(args[0], c.expression_code);
        EXPECT_EQ(args[1], c.parent_code);
        EXPECT_EQ(std::to_string(brevel::paste::transfer_modes().expression), c.expression_code);
        EXPECT_EQ(std::to_string(brevel::paste::transfer_modes().parent), c.parent_code);
        // The answer is used only if the question about a parent comes up, so an unused one must
        // not reach the next case.
        hx::user().clear();
    }
}

TEST_F(PasteOptionsTest, TwoPreselectedObjectsOfOneKindMapNothing) {
    // Base and Other are both candidates for the hole's one parent, so the choice is ambiguous and
    // no pair may be made.
    hx::pscm::set_list({base, other});
    hx::program("RDEBUG_ask_flag").returns(1);
    MACH__checking_level = 1;
    brevel::paste::transfer_modes().parent = 2;
    hx::user().press("OK");
    paste();
    // The level is global and would outlast the test, so it is put back right after the paste and
    // before the checks.
    MACH__checking_level = 0;
    EXPECT_TRUE(journal().contains_fields("syslog", {"PASTE_FEATURE NEW_EXPRESSION INSTANCE_REFERENCE\n"}))
        << "no pair: the journal line names none";
}

TEST_F(PasteOptionsTest, ARefusedOkTakesEverythingBack) {
    const std::size_t marks_before = hx::undo::marks().size();
    // Applies to the next copy only. The failure is reported through the journal, while the dialog
    // function itself still returns 0.
    hx::program_next("FREC_copy_features").returns(641001);
    brevel::paste::transfer_modes().parent = 2;
    hx::user().press("OK");
    EXPECT_EQ(paste(), 0);
    EXPECT_TRUE(journal().contains("cmerr", "641001"));
    // Both marks set during the paste must be gone, so that the refused attempt leaves the undo
    // list as long as before.
    EXPECT_EQ(hx::undo::marks().size(), marks_before);
    EXPECT_EQ(journal().count("mark.undone"), 2u) << "the paste's mark and the command's";
}

TEST_F(PasteOptionsTest, TheJournalLineNamesEachPairAndClosesItsBrackets) {
    Norvik::OM_tag_map* map = OM_create_tag_map();
    OM_insert_into_tag_map(map, block, base);
    OM_insert_into_tag_map(map, hole, other);
    const double point[3] = {1, 2.5, -3};
    // Only the pair of block and base gets a pick point, so only the first MAP group in the
    // expected text carries PICK_POINT.
    CMCP_set_object_pick_point(block, base, point, 1, 0);
    auto handle = [](tag_t t) {
        // A 32-bit value takes at most eight hexadecimal digits, so sixteen characters leave room
        // for the terminator.
        char text[16];
        std::snprintf(text, sizeof text, "%X", static_cast<unsigned>(t));
        return std::string(text);
    };
    const std::string b = handle(block), s = handle(base), h = handle(hole), o = handle(other);
    // Expression mode 1 prints as LINK_EXPRESSION and parent mode 0 as COPY_REFERENCE. The pairs
    // are joined by an underscore and a line break, and the coordinates have six decimals, so 2.5
    // becomes 2.500000.
    EXPECT_EQ(brevel::paste::journal_line(1, 0, map),
              "PASTE_FEATURE LINK_EXPRESSION COPY_REFERENCE {MAP {" + b + "} {" + s +
                  "} {PICK_POINT 1.000000 2.500000 -3.000000 1}} _\n {MAP {" + h + "} {" + o + "}}\n");
    OM_delete_object(map);
    // Pick points are kept apart from the map, so deleting the map does not clear them.
    CMCP_init_object_pick_point();
}

}  // namespace
