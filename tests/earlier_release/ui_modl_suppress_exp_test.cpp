// Suppress by Expression as the user drives it: the value each created
// expression gets, the features the delete modes offer and pick together,
// the choice a mode change drops, the refusal of mixed states, and the
// listing's columns.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "earlier_release/solids/ui_modl_suppress_exp.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_relations.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// Position of the feature list among the dialog's items. Item 0, used as a bare number below, is
// the choice of mode.
constexpr int kList = 3;

// All features are made on one body, so they share a single numbering and a pick of that body can
// stand for any of them.
class SuppressExpTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("suppress");
        hx::part::set_work_part(part);
        body = hx::entity::create_body(part, false, 3);
    }
    // The number shown in a row follows the order of creation, so the fourth feature, "Hole",
    // reads "Hole(4)". Adding a feature earlier in a test changes the row texts that follow.
    tag_t feature(const std::string& name) {
        return hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, name, {body}});
    }
    // The text has the form name=value. The delete modes show the name in braces, so "keep=1" on
    // the first Block gives "Block(1){keep}".
    tag_t expression(const char* text) {
        tag_t exp = NULL_TAG;
        EXP_create_system_exp(part, text, &exp);
        return exp;
    }
    Norvik::FEATURE_RECORD* frec(tag_t f) { return FREC_ask_frec_of_tag(f); }
    double value_of(tag_t f) {
        // Starts at -1, which is neither of the states 0 and 1, so an expression that could not be
        // read does not pass for one of them.
        double value = -1;
        EXP_ask_value_of_exp(SUP_ask_suppress_exp(frec(f)), &value);
        return value;
    }
    // The list's rows and selection as the user sees them when the next action waits.
    void look(std::vector<std::string>* rows, std::vector<int>* selected = nullptr) {
        // Runs later, when the command reaches this step of the script. The vectors must therefore
        // outlive the command, and the place of look() in the queue decides which state it
        // records.
        hx::user().inspect([rows, selected] {
            const hx::dialog::ItemView item = hx::dialog::current().at(kList);
            *rows = item.entries;
            if (selected) *selected = item.selected;
        });
    }
    tag_t part = NULL_TAG, body = NULL_TAG;
};

TEST_F(SuppressExpTest, CreateForEachGivesEachFeatureItsState) {
    const tag_t active = feature("Block"), suppressed = feature("Boss");
    hx::feature::set_suppressed(suppressed, true);
    // No mode is chosen, since the dialog opens in the mode that creates one expression for each
    // feature.
    hx::user().choose(kList, {"Block(1)", "Boss(2)"}).press("OK");
    UI_MODL_suppress_exp();
    EXPECT_EQ(value_of(active), 1.0);
    EXPECT_EQ(value_of(suppressed), 0.0);
    EXPECT_NE(SUP_ask_suppress_exp(frec(active)), SUP_ask_suppress_exp(frec(suppressed)));
    // Creating the expressions must leave the states as they were: 0 for the suppressed feature, 1
    // for the active one.
    EXPECT_TRUE(FREC_is_suppressed(frec(suppressed)));
    EXPECT_FALSE(FREC_is_suppressed(frec(active)));
    // The tests that carry a change through with OK leave out this check; those that end in Cancel
    // keep it.
    skip_balance_check("undo marks");
}

TEST_F(SuppressExpTest, DeleteSharedOffersSharedExpressionsAndPicksTheirSharers) {
    // Two features share an expression, one has its own and one has none, so only the first two
    // belong in the list.
    const tag_t a = feature("Block"), b = feature("Boss"), c = feature("Pad"), d = feature("Hole");
    const tag_t shared = expression("shared=1"), own = expression("own=1");
    SUP_set_suppress_exp(frec(a), shared);
    SUP_set_suppress_exp(frec(b), shared);
    SUP_set_suppress_exp(frec(c), own);
    std::vector<std::string> rows;
    std::vector<int> selected;
    hx::user().choose(0, {"Delete shared"});
    look(&rows);
    hx::user().select({body}).press("Cancel");
    // The body's newest feature is the one the pick finds: no candidate here.
    UI_MODL_suppress_exp();
    EXPECT_EQ(rows, (std::vector<std::string>{"Block(1){shared}", "Boss(2){shared}"}));
    EXPECT_TRUE(journal().contains_fields("status", {"Hole(4) is invalid for this operation"}));

    journal().clear();
    // Only the second sharer is chosen; the first must join it without being touched.
    hx::user().choose(0, {"Delete shared"}).choose(kList, {"Boss(2){shared}"});
    look(&rows, &selected);
    hx::user().press("OK");
    UI_MODL_suppress_exp();
    EXPECT_EQ(selected, (std::vector<int>{0, 1})) << "choosing one row chose its sharer too";
    EXPECT_EQ(SUP_ask_suppress_exp(frec(a)), NULL_TAG);
    EXPECT_EQ(SUP_ask_suppress_exp(frec(b)), NULL_TAG);
    // An expression with a single user is outside this mode and must survive the deletion.
    EXPECT_EQ(SUP_ask_suppress_exp(frec(c)), own);
    EXPECT_EQ(SUP_ask_suppress_exp(frec(d)), NULL_TAG);
    skip_balance_check("undo marks");
}

TEST_F(SuppressExpTest, ChangingToADeleteModeDropsTheChoice) {
    const tag_t a = feature("Block");
    feature("Boss");
    SUP_set_suppress_exp(frec(a), expression("keep=1"));
    std::vector<std::string> rows;
    std::vector<int> selected;
    // The choice is made in the create mode on a feature without an expression, so its row is gone
    // once the mode changes.
    hx::user().choose(kList, {"Boss(2)"}).choose(0, {"Delete for each"});
    look(&rows, &selected);
    hx::user().press("Cancel");
    UI_MODL_suppress_exp();
    EXPECT_EQ(rows, (std::vector<std::string>{"Block(1){keep}"}));
    EXPECT_TRUE(selected.empty());
    // With nothing chosen, OK must be disabled.
    EXPECT_EQ(hx::dialog::last_closed("Suppress by Expression").ok_sensitive, false);
}

TEST_F(SuppressExpTest, MixedStatesInCreateSharedChangeNothing) {
    const tag_t a = feature("Block"), b = feature("Boss");
    hx::feature::set_suppressed(b, true);
    std::vector<std::string> rows;
    std::vector<int> selected;
    // The 1 closes the warning. Apply leaves the dialog open, so the list can still be looked at
    // before Cancel.
    hx::user().choose(0, {"Create shared"}).choose(kList, {"Block(1)", "Boss(2)"}).press("Apply").answer(1);
    look(&rows, &selected);
    hx::user().press("Cancel");
    UI_MODL_suppress_exp();
    EXPECT_TRUE(journal().contains_fields("message", {"warning", "Error", "All features must be either suppressed or unsuppressed"}));
    EXPECT_EQ(selected, (std::vector<int>{0, 1})) << "the choice stays after the refused Apply";
    EXPECT_EQ(SUP_ask_suppress_exp(frec(a)), NULL_TAG);
    EXPECT_EQ(SUP_ask_suppress_exp(frec(b)), NULL_TAG);
    // The states are compared before an undo mark is set, so the refusal leaves nothing to undo.
    EXPECT_FALSE(journal().contains("UNDO_QJ_set_mark"));
}

TEST_F(SuppressExpTest, ListingPutsALongNameOnItsOwnLine) {
    const std::string long_name(40, 'N');
    const tag_t a = feature("Block"), b = feature(long_name);
    SUP_set_suppress_exp(frec(a), expression("keep=1"));
    SUP_set_suppress_exp(frec(b), expression("gone=0"));
    // List is pressed twice to show that the second listing goes to the window already open.
    hx::user().press("List").press("List").press("Cancel");
    UI_MODL_suppress_exp();
    EXPECT_EQ(journal().count("BASE_LISTWIN_open_device"), 1u) << "opened once per command";
    EXPECT_EQ(journal().count("BASE_LISTWIN_close_device"), 1u);
    // The expression starts after 40 characters: "Block(1)" takes 8 and 32 blanks fill the rest.
    EXPECT_TRUE(journal().contains_fields("listing", {"Block(1)" + std::string(32, ' ') + "keep=1     1"}));
    // The 40 letters and "(2)" make 43 characters, too long for the column, so the name stands
    // alone and the next line begins with 40 blanks.
    EXPECT_TRUE(journal().contains_fields("listing", {long_name + "(2)"}));
    EXPECT_TRUE(journal().contains_fields("listing", {std::string(40, ' ') + "gone=0     0"}));
}

}  // namespace
