// Feature groups: the name rules while editing, what an edit offers, the
// edit menu's preselection, the edit hook of an empty group, and the
// auto-test journal's wrapping.
#include "form_features/fset_bui.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxdialog/mt_inspect.h"
#include "hxdialog/pscm.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxuihelp/rdebug.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;

// Groups are made directly through the engine and then opened in the dialog or menu with a
// scripted user. Checks on the dialog's state are queued between the user's actions, so they run
// while it is open; the response and the group's members are checked after it closes. List entries
// and journal names carry a number that follows creation order, so the order in which a test makes
// its features is part of what it expects.
constexpr int kNameItem = 0, kPartList = 8, kChosenList = 11;

class FeatureGroupTest : public HostTest {
protected:
    // Members are initialised in this order, and the body needs the part to exist.
    FixturePart part{"bracket"};
    tag_t body = part.solid(2);

    tag_t feature(const std::string& name) { return part.feature(Norvik::BLOCK_PARMSClassId, name, {body}); }
    static Norvik::FEATURE_RECORD* frec(tag_t t) { return FREC_ask_frec_of_tag(t); }
    tag_t group(const std::string& name, std::vector<tag_t> members) {
        std::vector<Norvik::FEATURE_RECORD*> frecs;
        for (tag_t m : members) frecs.push_back(frec(m));
        // The record pointers are only lent for the call. An empty member list is allowed and
        // gives a group without members; a failed create becomes NULL_TAG.
        Norvik::FEATURE_RECORD* g = FSET_create_fset(frecs.data(), static_cast<int>(frecs.size()), false, name.c_str());
        return g ? g->Tag() : NULL_TAG;
    }
    static std::string last_status() {
        auto events = hx::journal().named("status");
        // The placeholder lets a comparison fail with readable text when no status was shown,
        // instead of reading the back of an empty list.
        return events.empty() ? std::string("(none)") : events.back().fields.at(0);
    }
};

TEST_F(FeatureGroupTest, EditingAcceptsTheGroupsOwnNameAndRefusesAnotherFeatures) {
    feature("BLOCK");
    const tag_t g = group("HOLDER", {feature("BLEND")});
    // Looks at the dialog before anything is typed: the group's own name is in use, by itself, and
    // must not block OK.
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().ok_sensitive); });
    hx::user().set(kNameItem, "BLOCK").inspect([] {
        EXPECT_FALSE(hx::dialog::current().ok_sensitive);
        EXPECT_EQ(last_status(), "Name exists.  Key in a new name");
    });
    // Going back to the original name must make OK available again after the refusal.
    hx::user().set(kNameItem, "HOLDER").inspect([] {
        EXPECT_TRUE(hx::dialog::current().ok_sensitive);
        EXPECT_FALSE(hx::dialog::current().apply_sensitive);  // an edit is applied by OK only
    });
    hx::user().press("OK");
    int response = 0;
    FSET_create_dialog(frec(g), &response);
    EXPECT_EQ(response, 3);
}

TEST_F(FeatureGroupTest, AnEditOffersOnlyFeaturesBeforeTheGroupAndRefusesLaterPicks) {
    const tag_t block = feature("BLOCK");
    const tag_t g = group("HOLDER", {block});
    // Made after the group, so it must be missing from the part list below and refused as a pick.
    const tag_t later = feature("LATER");
    hx::user().inspect([] {
        // A member stays in the part list while it is also in the chosen list, so BLOCK(1) appears
        // in both.
        EXPECT_THAT(hx::dialog::current().at(kPartList).entries, ElementsAre("BLOCK(1)"));
        EXPECT_THAT(hx::dialog::current().at(kChosenList).entries, ElementsAre("BLOCK(1)"));
    });
    hx::user().refused_pick(later).press("Cancel");
    int response = 0;
    FSET_create_dialog(frec(g), &response);
    EXPECT_EQ(response, 2);
    EXPECT_THAT(hx::feature::group_of(g)->members, ElementsAre(block));
}

TEST_F(FeatureGroupTest, TheEditMenuNeedsExactlyOnePreselectedGroup) {
    const tag_t g1 = group("FIRST", {feature("BLOCK")});
    const tag_t g2 = group("SECOND", {feature("BLEND")});

    // No user action is queued yet, so this call must return without asking for one.
    FSET_edit_menu();  // nothing preselected: no dialog, no message
    EXPECT_FALSE(hx::journal().contains("dialog.open"));
    EXPECT_FALSE(hx::journal().contains("message"));

    hx::pscm::set_list({g1, g2});
    hx::user().answer(1);
    FSET_edit_menu();
    const auto messages = hx::journal().named("message");
    // The journal is not cleared between the two calls, so a count of one also confirms that the
    // first call stayed silent. ASSERT stops the test before an empty list is indexed.
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_THAT(messages[0].fields, ElementsAre("information", "Selection",
                                                "The selected objects are not supported by this operation."));
    skip_balance_check("undo marks");
}

TEST_F(FeatureGroupTest, EditingAnEmptyGroupSaysSoAndChangesNothing) {
    const tag_t g = group("EMPTY", {});
    ASSERT_NE(g, NULL_TAG);
    hx::user().answer(1);
    int response = 0;
    // The hook returns 0 although it only shows a message; an empty group is not reported as an
    // error.
    EXPECT_EQ(FSET__edit_cb(frec(g), &response), 0);
    const auto messages = hx::journal().named("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].fields.back(), "Group feature is empty.");
    EXPECT_TRUE(hx::feature::group_of(g)->members.empty());
}

TEST_F(FeatureGroupTest, TheJournalBreaksAfterEveryHundredCharactersOfNames) {
    // A global that outlives the test, so it is set back to 0 at the end.
    MACH__checking_level = 1;
    hx::set_debug_flag("AT_write_auto_test", 1);
    const std::string long_name(30, 'L');
    std::vector<Norvik::FEATURE_RECORD*> twelve;
    for (int i = 0; i < 12; ++i) twelve.push_back(frec(feature(long_name)));
    // The thirteenth feature of the part, hence S(13) in the expected text.
    Norvik::FEATURE_RECORD* shorter = frec(feature("S"));
    // Names of 33 characters, 34 from the tenth: the sums pass 100 after
    // the 4th (132), the 8th (132) and the 11th (101).
    auto n = [&long_name](int i) { return " " + long_name + "(" + std::to_string(i) + ")"; };
    // Three names make 99, still under the limit, so the fourth causes the break and the count
    // starts again. The ninth to eleventh add up to 33 + 34 + 34 = 101, and the twelfth stands
    // alone and ends without a continuation mark.
    const std::string wrapped = "GROUP_FEATURES G SHOW " + n(1) + n(2) + n(3) + n(4) + " _\n" + n(5) + n(6) + n(7) +
                                n(8) + " _\n" + n(9) + n(10) + n(11) + " _\n" + n(12) + "\n";
    const struct {
        std::vector<Norvik::FEATURE_RECORD*> members;
        std::string expected;
    } cases[] = {
        {{shorter}, "GROUP_FEATURES G SHOW  S(13)\n"},
        {twelve, wrapped},
    };
    for (const auto& c : cases) {
        brevel::form_features::write_feature_journal("GROUP_FEATURES G SHOW ", c.members);
        // Takes the latest entry, so the second case is not compared with the first one's text;
        // the wrapped lines are expected together in one entry.
        EXPECT_EQ(hx::journal().named("syslog").back().fields.at(0), c.expected);
    }
    MACH__checking_level = 0;
}

}  // namespace
