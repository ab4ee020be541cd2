// The checked join and the Unite menu: each refused check answers its code
// (or raises the interactive one), shows its message and makes nothing; a
// foreign tool the user keeps is joined as its copy; a tool given twice is
// joined once; a successful Unite leaves no visible "Unite" mark.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "earlier_release/solids/join_solid_menu.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/boolean.h"
#include "hxmodel/join_solids.h"
#include "hxmodel/promote.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// The tests join block bodies through join_qj_solids or the Unite menu, then look at the code, the
// journal and the number of joined features in the work part. Tools travel as a kernel-interface
// list, which the join may rewrite in place, so a test can read the list afterwards to see what
// was really joined. A result can arrive as a return value or as a raised exception carrying a
// code, and tests that expect a failure catch both.
class JoinTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        // The foreign body is made in its own part, and the work part is set afterwards to the one
        // holding target, tool and sheet. That difference of part is what makes the tool foreign
        // to the join.
        other = hx::part::create_part("other");
        foreign = body(other, false);
        part = hx::part::create_part("joins");
        hx::part::set_work_part(part);
        target = body(part, false);
        tool = body(part, false);
        sheet = body(part, true);
    }
    // Takes the part as an argument because SetUp needs bodies in two parts. Each body gets a
    // block feature of its own, which joins() does not count.
    static tag_t body(tag_t in, bool is_sheet) {
        const tag_t made = hx::entity::create_body(in, is_sheet, 6);
        hx::feature::create_feature(in, {Norvik::BLOCK_PARMSClassId, "Block", {made}});
        return made;
    }
    // The tools as the menus hand them: a kernel-interface integer list.
    tag_t tool_list(const std::vector<tag_t>& tools) {
        tag_t list = NULL_TAG;
        KI_crlist(KI_LIST_TYPE_INTEGERS, &list);
        std::vector<int> ids(tools.begin(), tools.end());
        // List positions start at 1, not 0; reading a tool back with KI_gtinli uses the same base.
        KI_ptinli(list, 1, static_cast<int>(ids.size()), ids.data());
        // The fixture keeps the list so that TearDown can delete it even when the join leaves by
        // an exception.
        lists.push_back(list);
        return list;
    }
    // Deletes the lists before the base class tears down, the reverse of the order in SetUp.
    void TearDown() override {
        for (tag_t list : lists) KI_delist(list);
        HostTest::TearDown();
    }
    // Counts the work part's features whose parameters are of the META_PARMS class. Features
    // without a record are passed over before their parameters are asked for.
    std::size_t joins() const {
        std::size_t n = 0;
        for (tag_t f : hx::part::find_part(part)->features)
            if (hx::feature::record(f) && OM_check_ptr_class(hx::feature::parms_of(f), Norvik::META_PARMSClassId)) ++n;
        return n;
    }
    tag_t part = NULL_TAG, other = NULL_TAG, target = NULL_TAG, tool = NULL_TAG, sheet = NULL_TAG,
          foreign = NULL_TAG;
    std::vector<tag_t> lists;
};

// Each value picks the promotion flags, the scripted host answers and the tool body for one round
// of the loop below.
enum class Setup { promoted_target_sheet_tool, promoted_tool, invalid_boolean, foreign_no_copy, foreign_reselect };

struct RefusedCase {
    const char* name;
    Setup setup;
    int code;
    // Interactive runs have their own code: a foreign tool without a copy answers
    // JOIN_ERR_FOREIGN_TOOL otherwise, but JOIN_END_COMMAND here. Reselecting gives JOIN_RESELECT,
    // which asks for another pick instead of ending the command.
    int interactive_code;
    const char* message;
};

TEST_F(JoinTest, ARefusedCheckAnswersItsCodeShowsItsMessageAndMakesNothing) {
    const RefusedCase cases[] = {
        {"promoted target, sheet tool", Setup::promoted_target_sheet_tool, JOIN_ERR_CHECK_FAILED, JOIN_END_COMMAND,
         "Tool cannot be a sheet solid if target is promoted"},
        {"promoted tool", Setup::promoted_tool, JOIN_ERR_CHECK_FAILED, JOIN_END_COMMAND, "Target must be a promotion"},
        {"invalid boolean", Setup::invalid_boolean, JOIN_ERR_CHECK_FAILED, JOIN_END_COMMAND,
         "Selected body is not a valid target"},
        {"foreign tool, no copy", Setup::foreign_no_copy, JOIN_ERR_FOREIGN_TOOL, JOIN_END_COMMAND,
         "Intercomponent subtraction failed"},
        {"foreign tool, reselect", Setup::foreign_reselect, JOIN_ERR_FOREIGN_TOOL, JOIN_RESELECT,
         "Non Associative Boolean"},
    };
    for (const RefusedCase& c : cases) {
        for (bool interactive : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (interactive ? " interactive" : ""));
            // All ten rounds use the same bodies, so both flags are written each time; a false
            // clears what an earlier case set.
            hx::promotions::set_promotion(target, c.setup == Setup::promoted_target_sheet_tool);
            hx::promotions::set_promotion(tool, c.setup == Setup::promoted_tool);
            // Scripted answers outlast a round. Left in place, the 0 that marks a boolean as
            // invalid would still apply in the foreign tool cases that follow.
            hx::clear_program("FREC_inquire_valid_boolean");
            hx::clear_program("XFER_copy_proto_to_work_part");
            tag_t used = c.setup == Setup::promoted_target_sheet_tool ? sheet : tool;
            if (c.setup == Setup::invalid_boolean) hx::program("FREC_inquire_valid_boolean").returns(0);
            if (c.setup == Setup::foreign_no_copy || c.setup == Setup::foreign_reselect) used = foreign;
            if (c.setup == Setup::foreign_reselect) {
                // The copy succeeds and hands back the sheet body, so the refusal in this case
                // comes from the user's choice alone.
                hx::program("XFER_copy_proto_to_work_part").returns(0).out(1, static_cast<double>(sheet));
                hx::user().answer(2);  // "Reselect"
            } else {
                hx::user().answer(1);
            }
            // Cleared after the setup, so the checks below see only what this one call did.
            journal().clear();
            int code = 0;
            try {
                code = join_qj_solids(interactive, target, 1, tool_list({used}), UI_FEATURE_UNITE);
            } catch (const Norvik::Error::Exception& e) {
                // A raised code lands in the same variable as a returned one, so one expectation
                // covers both ways out.
                code = e.askCode();
            }
            EXPECT_EQ(code, interactive ? c.interactive_code : c.code);
            // The text counts whether it was logged as a plain message or as a warning.
            EXPECT_TRUE(journal().contains("message", c.message) ||
                        journal().contains_fields("message", {"warning", c.message}));
            // The refusal has to come before the join itself is called, not merely leave no
            // feature behind.
            EXPECT_FALSE(journal().contains("join_solids"));
            EXPECT_EQ(joins(), 0u);
        }
    }
}

TEST_F(JoinTest, AForeignToolTheUserKeepsIsJoinedAsItsCopy) {
    hx::program("XFER_copy_proto_to_work_part").returns(0).out(1, static_cast<double>(sheet));
    hx::user().answer(1);  // "Continue"
    // The list is held in a variable because the test reads it again after the join.
    const tag_t list = tool_list({foreign});
    EXPECT_EQ(join_qj_solids(false, target, 1, list, UI_FEATURE_UNITE), 0);
    tag_t now = NULL_TAG;
    KI_gtinli(list, 1, &now);
    // The join has replaced the foreign tag in the caller's own list with that of the copy, so
    // code that uses the list later works on the joined body.
    EXPECT_EQ(now, sheet);
    EXPECT_EQ(joins(), 1u);
}

TEST_F(JoinTest, AToolGivenTwiceIsJoinedOnce) {
    // The count is 2 and both entries hold the same tag, so the duplicate has to be dropped inside
    // the join.
    EXPECT_EQ(join_qj_solids(false, target, 2, tool_list({tool, tool}), UI_FEATURE_SUBTRACT), 0);
    ASSERT_EQ(joins(), 1u);
    for (tag_t f : hx::part::find_part(part)->features)
        if (OM_check_ptr_class(hx::feature::parms_of(f), Norvik::META_PARMSClassId)) {
            // The target and one tool make 2 bodies.
            EXPECT_EQ(hx::feature::bodies_of(f).size(), 2u);
        }
}

TEST_F(JoinTest, AFailedJoinIsReportedAndRaisedForReselection) {
    // The code is set both as the return value and in output argument 4, so the failure shows
    // wherever the caller looks.
    hx::program("join_solids").returns(675406).out(4, 675406);
    int code = 0;
    try {
        join_qj_solids(false, target, 1, tool_list({tool}), UI_FEATURE_UNITE);
    } catch (const Norvik::Error::Exception& e) {
        code = e.askCode();
    }
    // The failure is raised even though the call is not interactive. The caller gets the reselect
    // code, while 675406 itself goes to the error print; had nothing been raised, code would still
    // be 0.
    EXPECT_EQ(code, JOIN_RESELECT);
    EXPECT_TRUE(journal().contains_fields("error.print", {"675406"}));
}

TEST_F(JoinTest, AnUnparameterizedResultCountsAsSuccess) {
    // This nonzero code is not a failure: the user is told of it, closes the box with answer 1,
    // and the call returns 0.
    hx::program("join_solids").returns(JOIN_ERR_UNPARAMETERIZED).out(4, JOIN_ERR_UNPARAMETERIZED);
    hx::user().answer(1);
    EXPECT_EQ(join_qj_solids(true, target, 1, tool_list({tool}), UI_FEATURE_UNITE), 0);
    EXPECT_TRUE(journal().contains("message", "Operation unparameterized the resulting solids"));
}

TEST_F(JoinTest, UniteLeavesNoVisibleMarkAndACancelledPassNothing) {
    skip_balance_check("undo marks");  // a made boolean keeps its mark, hidden
    // Picks a target and a tool for one full pass; the last answer ends the command when the next
    // pass begins.
    hx::user().select({target}).select({tool}).answer(2);
    unite_solid_menu();
    EXPECT_EQ(joins(), 1u);
    int mark = 0;
    UNDO_QJ_ask_next_vis_mark(&mark);
    const char* name = nullptr;
    // The name is asked for only when a visible mark exists. With none, it stays null and the
    // check passes; a visible mark under another name passes too.
    if (mark != 0) UNDO_QJ_ask_mark_name(mark, &name);
    EXPECT_FALSE(name != nullptr && std::string(name) == "Unite");
    // A pass whose tools are backed out of is rolled back and the next begins.
    hx::user().select({target}).answer(1).answer(2);
    unite_solid_menu();
    // Still the one join from the first run, so the pass that was backed out of added nothing.
    EXPECT_EQ(joins(), 1u);
}

}  // namespace
