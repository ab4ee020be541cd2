// The feature selection dialogs of the feature commands: the candidates the
// caller's callbacks offer, picks they take or refuse (with the features
// that travel along), the confirmation asked before OK counts, the edit
// form's single pass, and the feature highlight.
#include <gmock/gmock.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdisplay/dss_hilt.h"
#include "hxfeature/parms_classes.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// What the callbacks of the dialogs know: the part's features, the one they
// refuse, and how often the confirmation still says no.
struct Candidates {
    // The order matters: with_dependents takes the entry after a feature as its dependent.
    std::vector<FEATURE_RECORD_p_t> all;
    FEATURE_RECORD_p_t refused = nullptr;
    // Counted down by confirm at each question, and it runs on below zero, where the answer stays
    // yes.
    int confirmations_refused = 0;
    // Stays -1 until confirm is first called, then holds the size of the list it was last shown.
    int confirmed_count = -1;
};
// The callbacks have no parameter for test data, so they share this one object. The fixture's
// constructor resets it, or records of an earlier test's part would remain in it.
Candidates& known() {
    static Candidates c;
    return c;
}

// Every feature is a candidate; a pick takes the feature alone.
int single(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected) {
    *rejected = 1;
    // Asked for all candidates, the callback fills the list with every feature, including the
    // refused one. That one is therefore offered in the dialog and turned down only when picked.
    if (code == UI_MODL_FREC_ALL) {
        for (FEATURE_RECORD_p_t f : known().all) CM_append_node(list, f);
        return 0;
    }
    // A refusal is told through *rejected, still 1 from above, and not through the return value,
    // which stays 0 for success.
    if (feature == known().refused) return 0;
    *rejected = 0;
    return CM_append_node(list, feature);
}

// As `single`; a pick also takes the feature after it (its dependent here).
int with_dependents(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected) {
    // single does the listing and the refusal test first; a dependent is added only to a pick it
    // accepted.
    single(code, feature, list, rejected);
    if (code == UI_MODL_FREC_ALL || *rejected != 0) return 0;
    // The bound i + 1 keeps the last feature from reaching past the end; it has no follower and
    // travels alone. Picking Block yields Block and Hole.
    for (std::size_t i = 0; i + 1 < known().all.size(); ++i)
        if (known().all[i] == feature) CM_append_node(list, known().all[i + 1]);
    return 0;
}

// An answer of 1 keeps the dialog open and 0 agrees. With confirmations_refused at 1, the first
// call compares 1 > 0 and answers 1, the second compares 0 > 0 and answers 0.
int confirm(Norvik::CM_LIST* features, int, int* answer) {
    known().confirmed_count = features->count;
    *answer = known().confirmations_refused-- > 0 ? 1 : 0;
    return 0;
}

// Sets up a part with three features and the matching callback data. The members are initialised
// in the order declared, so the part exists before its features, and all three tags exist when the
// constructor body collects their records.
class FeatureSelectionTest : public HostTest {
protected:
    FixturePart part{"features"};
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
    tag_t hole = part.feature(Norvik::BLOCK_PARMSClassId, "Hole");
    tag_t pad = part.feature(Norvik::BLOCK_PARMSClassId, "Pad");
    // A writable buffer rather than a literal, since a test narrows the filter by copying a new
    // pattern into it.
    char name_filter[UI_MODL_FREC_NAME_CAPACITY] = "*";

    FeatureSelectionTest() {
        known() = {};
        for (tag_t t : {block, hole, pad}) known().all.push_back(hx::feature::record(t));
        known().refused = hx::feature::record(pad);
    }
    // Takes over the returned array: the tags are read out first, because the array is gone after
    // SM_free.
    std::vector<tag_t> chosen_and_free(FEATURE_RECORD_p_t* features, int count) {
        std::vector<tag_t> tags;
        for (int i = 0; i < count; ++i) tags.push_back(features[i]->Tag());
        SM_free(features);
        return tags;
    }
    // Runs the dialog once against the script already given to hx::user(), so the script has to be
    // set before this call. The dependents callback is used while the button is toggled on, the
    // plain one otherwise.
    int select(std::vector<tag_t>* chosen) {
        FEATURE_RECORD_p_t* features = nullptr;
        int count = -1, response = 0;
        EXPECT_EQ(UI_MODL_frec_selection("Select one or more features to copy", "Copy Feature", "Add Dependent Features",
                                         with_dependents, single, confirm, true, name_filter, &features, &count,
                                         &response),
                  0);
        *chosen = chosen_and_free(features, count);
        return response;
    }
};

TEST_F(FeatureSelectionTest, PicksToggleAndAnswersDecideWhatComesBack) {
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        std::vector<tag_t> chosen;
    };
    // Answer 3 is OK, 5 Apply, 2 Cancel and 4 the button's ending; only the first two hand back
    // the picks. They come back in the order picked, as hole before block shows, and pressing the
    // button twice returns to single picks.
    const Case cases[] = {
        {"OK", [&](auto& u) { u.select({block}).answer(3); }, 3, {block}},
        {"Apply", [&](auto& u) { u.select({hole, block}).answer(5); }, 5, {hole, block}},
        {"with dependents", [&](auto& u) { u.choose("Add Dependent Features").select({block}).answer(3); }, 3, {block, hole}},
        {"toggled back", [&](auto& u) { u.choose("Add Dependent Features").choose("Add Dependent Features").select({block}).answer(3); }, 3, {block}},
        {"refused pick", [&](auto& u) { u.refused_pick(pad).select({hole}).answer(3); }, 3, {hole}},
        {"taken back", [&](auto& u) { u.select({block, hole}).deselect({block}).answer(3); }, 3, {hole}},
        {"Cancel", [&](auto& u) { u.select({block}).answer(2); }, 2, {}},
        {"the button's ending", [&](auto& u) { u.select({block}).answer(4); }, 4, {}},
        {"OK without features", [](auto& u) { u.answer(3); }, 3, {}},
    };
    // All cases run on one fixture. confirmations_refused starts at 0 here, so each confirmation
    // agrees at once.
    for (const Case& c : cases) {
        c.script(hx::user());
        std::vector<tag_t> chosen;
        EXPECT_EQ(select(&chosen), c.response) << c.what;
        EXPECT_EQ(chosen, c.chosen) << c.what;
    }
    EXPECT_TRUE(journal().contains_fields("menu", {"Copy Feature", "Select one or more features to copy", "Block", "Hole", "Pad"}));
    EXPECT_TRUE(journal().contains_fields("toggle", {"Add Dependent Features", "1"}));
    EXPECT_TRUE(journal().contains_fields("pick.refused", {std::to_string(pad)}));
}

TEST_F(FeatureSelectionTest, ConfirmationKeepsTheDialogOpenUntilItAgrees) {
    known().confirmations_refused = 1;
    // Two OKs are scripted because the first is turned down. The picks are not repeated, so the
    // result shows that they survive the refusal.
    hx::user().select({block, hole}).answer(3).answer(3);
    std::vector<tag_t> chosen;
    EXPECT_EQ(select(&chosen), 3);
    EXPECT_THAT(chosen, ElementsAre(block, hole));
    EXPECT_EQ(known().confirmed_count, 2);
    EXPECT_EQ(journal().count("selection.unconfirmed"), 1u);
}

TEST_F(FeatureSelectionTest, PicksTheDialogCannotTakeFailTheScriptAndReturnNothing) {
    std::strcpy(name_filter, "H*");  // offers the hole alone
    // The order of the rows matters: the first needs the filter H*, while the second widens it to
    // * so that pad is offered and then refused by the callback. The wide filter stays for the
    // rows after it.
    const std::pair<const char*, std::function<void(hx::ScriptedUser&)>> cases[] = {
        {"is not offered", [&](auto& u) { u.select({block}); }},
        {"refuses feature", [&](auto& u) { std::strcpy(name_filter, "*"); u.select({pad}); }},
        {"expected a refusal", [&](auto& u) { u.refused_pick(hole); }},
        {"is not chosen", [&](auto& u) { u.deselect({hole}); }},
    };
    for (const auto& [why, script] : cases) {
        script(hx::user());
        FEATURE_RECORD_p_t* features = nullptr;
        // The count starts at -1, so the 0 expected below shows that the output is cleared even
        // though the call throws.
        int count = -1, response = 0;
        EXPECT_THROW(UI_MODL_frec_selection("", "Delete Feature", "List Dependents", single, single, nullptr, false,
                                            name_filter, &features, &count, &response),
                     hx::ScriptRefused)
            << why;
        EXPECT_THAT(hx::user().take_failure(), HasSubstr(why));
        EXPECT_EQ(count, 0) << why;
        EXPECT_EQ(features, nullptr) << why;
        EXPECT_EQ(response, 0) << why;
    }
    // Without a candidate callback, or without a place for the features, the call answers 1
    // instead of throwing.
    FEATURE_RECORD_p_t* features = nullptr;
    int count = 0, response = 0;
    EXPECT_EQ(UI_MODL_frec_selection("", "", "", nullptr, single, nullptr, false, name_filter, &features, &count, &response), 1);
    EXPECT_EQ(UI_MODL_frec_selection("", "", "", single, single, nullptr, false, name_filter, nullptr, &count, &response), 1);
}

TEST_F(FeatureSelectionTest, EditFormTellsWhetherANewSelectionMayFollow) {
    struct Case {
        const char* what;
        std::function<void(hx::ScriptedUser&)> script;
        logical single_pass_before;
        int response;
        logical single_pass_after;
        logical may_follow;
        std::vector<tag_t> chosen;
    };
    // In each row the return value is the opposite of the flag afterwards. Apply turns the flag
    // from true to false, so another selection may follow; a Cancel leaves it as it was, so its
    // answer depends on whether an Apply came before.
    const Case cases[] = {
        {"OK ends the single pass", [&](auto& u) { u.select({hole}).answer(3); }, true, 3, true, false, {hole}},
        {"Apply selects again", [&](auto& u) { u.select({hole}).answer(5); }, true, 5, false, true, {hole}},
        {"Cancel in the first pass", [](auto& u) { u.answer(2); }, true, 2, true, false, {}},
        {"Cancel after an Apply", [](auto& u) { u.answer(2); }, false, 2, false, true, {}},
    };
    for (const Case& c : cases) {
        c.script(hx::user());
        // A copy for the call to change, since the table is const and the flag is both input and
        // output.
        logical single_pass = c.single_pass_before;
        FEATURE_RECORD_p_t* features = nullptr;
        int count = -1, response = 0;
        const logical may_follow = UI_MODL_frec_sel_for_edit("Select feature to edit", "Edit Parameters", 2, 0, 0, single,
                                                             &single_pass, name_filter, &features, &count, &response);
        EXPECT_EQ(may_follow, c.may_follow) << c.what;
        EXPECT_EQ(response, c.response) << c.what;
        EXPECT_EQ(single_pass, c.single_pass_after) << c.what;
        EXPECT_EQ(chosen_and_free(features, count), c.chosen) << c.what;
    }
    int count = 0, response = 0;
    // With the callback, the flag and the feature output all null, the answer is false: no
    // selection may follow.
    EXPECT_FALSE(UI_MODL_frec_sel_for_edit("", "", 2, 0, 0, nullptr, nullptr, name_filter, nullptr, &count, &response));
}

TEST_F(FeatureSelectionTest, FeatureHighlightIsCountedAndBalanced) {
    FEATURE_RECORD_p_t f = hx::feature::record(hole);
    // Code 1 turns the highlight on and 2 turns it off. One of each leaves the hole unlit, so the
    // two balance.
    EXPECT_EQ(UI_MODL_select_feature(f, 1, 0), 0);
    EXPECT_TRUE(DSS_HILT_is_highlighted(hole));
    EXPECT_EQ(UI_MODL_select_feature(f, 2, 1), 0);
    EXPECT_FALSE(DSS_HILT_is_highlighted(hole));
    // An unknown code and a null record are both answered with 1, and neither lights the hole
    // again.
    EXPECT_EQ(UI_MODL_select_feature(f, 3, 0), 1);
    EXPECT_EQ(UI_MODL_select_feature(nullptr, 1, 0), 1);
    EXPECT_FALSE(DSS_HILT_is_highlighted(hole));
}

}  // namespace
