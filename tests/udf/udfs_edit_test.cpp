// Edit of a placed user-defined feature or of a feature group edited as
// one: the dialog's size and buttons, the responses, the journal text, the
// too-many-expressions warning, errors raised inside, and the edit of
// several features as one temporary group.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/mt_inspect.h"
#include "hxfeature/editf.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxmodel/feature_mapping.h"
#include "hxmodel/gen_pktpad.h"
#include "hxmodel/rpo.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/update.h"
#include "hxsystem/ldr.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "support/thrown_code.h"
#include "udf/udfs_edit.h"
#include "udf/udfs_entries.h"

namespace {

TEST(UdfEditSizes, ItemArrayRegionRowsAndExplode) {
    struct Case {
        int references, expressions, rule_items, items;
    };
    for (const Case& c : std::vector<Case>{{0, 0, 0, 12}, {3, 0, 0, 16}, {0, 2, 0, 16}, {0, 0, 1, 15}, {3, 2, 1, 21}})
        EXPECT_EQ(UDFS_edit_item_count(c.references, c.expressions, c.rule_items), c.items)
            << c.references << " " << c.expressions << " " << c.rule_items;
    for (const auto& [rows, visible] : std::vector<std::pair<int, int>>{{1, 3}, {13, 15}, {14, 16}, {15, 14}, {40, 14}})
        EXPECT_EQ(UDFS_edit_region_rows(rows), visible) << rows;
    struct Explode {
        int setting, customer_default;
        bool allowed;
    };
    for (const Explode& c : std::vector<Explode>{{1, 0, true}, {-1, 1, false}, {0, 1, true}, {0, 0, false}, {0, 2, false}})
        EXPECT_EQ(UDFS_edit_explode_allowed(c.setting, c.customer_default), c.allowed) << c.setting << c.customer_default;
}

TEST(UdfEditJournal, ExpressionsReferencesLayerAndTail) {
    std::string text;
    ASSERT_TRUE(UDFS_edit_write_journal({{"p1", "10"}, {"p2", "2.5"}}, {{"R"}}, 5, &text));
    EXPECT_EQ(text, "{ { {p1, 10} ,{p2, 2.5}  }, { R },5,{ } }");
    UDFS_edit_journal_reference picked{"S", true, {1, 2.5, -3}, true};
    ASSERT_TRUE(UDFS_edit_write_journal({}, {picked, {}}, -2, &text));
    EXPECT_EQ(text, "{ {  }, { {S,REVERSE_DIRECTION,PICK_POINT, point(1.00,2.50,-3.00) },{ } },0,{ } }");
    // A value that would break the list is refused, the text left alone.
    EXPECT_FALSE(UDFS_edit_write_journal({{"p1", "max(1,2)"}}, {}, 1, &text));
    EXPECT_EQ(text, "{ {  }, { {S,REVERSE_DIRECTION,PICK_POINT, point(1.00,2.50,-3.00) },{ } },0,{ } }");
}

// A feature group of one block feature driven by `count` expressions, edited
// as a user-defined feature.
class UdfEditTest : public HostTest {
protected:
    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
    Norvik::UICOMP_adopt component;

    void SetUp() override {
        HostTest::SetUp();
        // The host's component "UICOMP_udf" finds the edit among the library's exports.
        hx::loader::set_library_exports([](const char* name) -> void* {
            return std::string(name) == "UDFS_edit_udfs_inst_or_fset" ? reinterpret_cast<void*>(&UDFS_edit_udfs_inst_or_fset)
                                                                      : nullptr;
        });
    }
    void TearDown() override {
        hx::loader::set_library_exports({});
        HostTest::TearDown();
    }

    // Each group has a feature of its own; its expressions are named by
    // `prefix` and their number.
    FEATURE_RECORD_p_t group_driven_by(int count, const std::string& prefix = "p") {
        const tag_t feature = groups++ == 0 ? pocket : part.feature(Norvik::BLOCK_PARMSClassId, "MORE", {body});
        std::vector<hx::rpo::LabelledExp> driving;
        for (int i = 0; i < count; ++i)
            driving.push_back({part.expression(prefix + std::to_string(i), std::to_string(i + 1)), "P"});
        hx::rpo::set_expressions(feature, driving);
        FEATURE_RECORD_p_t member = hx::feature::record(feature);
        return FSET_create_fset(&member, 1, false, "Holder");
    }
    int groups = 0;

    struct Run {
        int result = -1;
        int response = 0;
        std::string journal;
        bool has_journal = false;
    };
    Run edit(FEATURE_RECORD_p_t feature) {
        Run run;
        char* text = nullptr;
        run.result = UDFS_edit_udfs_inst_or_fset(&component, feature, &run.response, &text);
        run.has_journal = text != nullptr;
        if (text) run.journal = text;
        SM_free(text);
        return run;
    }
    std::string formula(const char* name) {
        char* text = EXP_ask_exp_str_of_exp(EXP_ask_exp_of_var(part.tag(), name));
        std::string out = text ? text : "";
        SM_free(text);
        return out;
    }
};

TEST_F(UdfEditTest, ResponsesOfTheDialogAndTheJournalOfOk) {
    FEATURE_RECORD_p_t group = group_driven_by(1);
    struct Case {
        const char* press;
        int response;
        const char* value;  // the expression afterwards
    };
    for (const Case& c : std::vector<Case>{{"Back", 1, "1"}, {"Cancel", 2, "1"}, {"OK", 3, "7"}}) {
        hx::user().set("p0", "7").press(c.press);
        const Run run = edit(group);
        EXPECT_EQ(run.result, 0) << c.press;
        EXPECT_EQ(run.response, c.response) << c.press;
        EXPECT_EQ(formula("p0"), c.value) << c.press;
        EXPECT_EQ(run.has_journal, c.response == 3) << c.press;
        if (run.has_journal) { EXPECT_EQ(run.journal, "{ { {p0, 7}  }, {  },0,{ } }"); }
        EXPECT_EQ(UPDATE_ask_lock_state(), 0) << "the update lock as it was after " << c.press;
    }
}

TEST_F(UdfEditTest, AGroupShowsNoInstanceButtonsAndAnEmptyOneTwelveItems) {
    FEATURE_RECORD_p_t group = group_driven_by(0);
    hx::user().press("Cancel");
    edit(group);
    EXPECT_TRUE(journal().contains("mtDialogExtended", "\"Holder\", 12,"));
    const hx::dialog::DialogView shown = hx::dialog::last_closed("Holder");
    EXPECT_FALSE(shown.item("Documentation").visible);
    EXPECT_FALSE(shown.item("Expression").visible);
    for (const char* absent : {"Position Method", "Reattach", "Explode UDF", "Resolve Reference"})
        EXPECT_THROW(shown.item(absent), std::out_of_range) << absent;
}

// Back in the mapping dialog shows the edit again, under the mark of the
// first display: no second mark, the value applied before stays until the
// edit ends, and a Cancel then takes it back with that mark.
TEST_F(UdfEditTest, BackFromTheMappingShowsTheEditAgainUnderTheSameMark) {
    FEATURE_RECORD_p_t group = group_driven_by(1);
    hx::feature_mapping::set_edit_mapset(group->Tag(), {pocket});
    struct Case {
        const char* then;  // on the edit's second display
        int response;
        const char* value;
        bool undone;
    };
    for (const Case& c : std::vector<Case>{{"Cancel", 2, "1", true}, {"OK", 3, "7", false}}) {
        journal().clear();
        hx::user().set("p0", "7").press("OK").press("Back").press(c.then);
        // The mapping shown again: OK with the object left open, and OK to its warning.
        if (c.response == 3) hx::user().press("OK").answer(1);
        const Run run = edit(group);
        EXPECT_EQ(run.result, 0) << c.then;
        EXPECT_EQ(run.response, c.response) << c.then;
        EXPECT_EQ(hx::user().pending(), 0u) << c.then;
        std::size_t displays = 0;
        for (const auto& e : journal().named("mtDialogExtended")) displays += e.has_leading_fields({"\"Change expression values\"", "\"Holder\""});
        EXPECT_EQ(displays, 2u) << c.then;
        EXPECT_EQ(journal().named("mark.set").size(), 1u) << "one mark for both displays after " << c.then;
        EXPECT_EQ(journal().contains("mark.undone", "edit_udfs"), c.undone) << c.then;
        EXPECT_EQ(formula("p0"), c.value) << c.then;
        EXPECT_EQ(UPDATE_ask_lock_state(), 0) << c.then;
    }
}

// A reference the map leaves open, and the user declines to go on without
// it: the edit ends at the reference label, nothing applied.
TEST_F(UdfEditTest, DecliningAMissingReferenceAnswersTheReferenceLabel) {
    const tag_t datum = part.feature(Norvik::BLOCK_PARMSClassId, "DATUM", {body});
    groups = 1;  // a feature newer than the datum
    FEATURE_RECORD_p_t group = group_driven_by(1);
    int n = 0;
    FEATURE_RECORD_p_t* members = nullptr;
    FSET_ask_group_members(group, &n, &members);
    ASSERT_EQ(n, 1);
    ASSERT_EQ(hx::feature::set_parents(members[0]->Tag(), {datum}), 0);
    SM_free(members);
    hx::program("CMCP_insert_ref_object_to_map").returns(0);  // the map keeps nothing
    hx::user().set("p0", "7").press("OK").answer(3);
    const Run run = edit(group);
    const hx::dialog::DialogView shown = hx::dialog::last_closed("Holder");
    EXPECT_EQ(run.response, shown.item("Resolve Reference").position);
    EXPECT_TRUE(journal().contains("mtWarningDialog", "User Defined Feature"));
    EXPECT_EQ(formula("p0"), "1");
    EXPECT_FALSE(run.has_journal);
    EXPECT_EQ(UPDATE_ask_lock_state(), 0);
}

// 499 expression items open at once; 500 ask first: OK goes on without
// them, OK Always too and is remembered, CANCEL ends the edit with nothing
// changed and answers 0.
TEST_F(UdfEditTest, TooManyExpressionsAreNotShown) {
    FEATURE_RECORD_p_t group = group_driven_by(499);
    hx::user().press("Cancel");
    edit(group);
    EXPECT_FALSE(journal().contains("mtWarningDialog"));
    EXPECT_NO_THROW(hx::dialog::last_closed("Holder").item("p498"));

    group = group_driven_by(500, "q");
    journal().clear();
    hx::user().answer(3).answer(1);  // CANCEL, then the message of the refusal
    Run run = edit(group);
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.response, 2);
    EXPECT_TRUE(journal().contains("mtWarningDialog", "Warning"));
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_TRUE(journal().contains("UIERROR_process_error", "671677"));

    for (int answer : {1, 2}) {
        journal().clear();
        hx::user().answer(answer).press("OK");
        run = edit(group);
        EXPECT_EQ(run.response, 3) << answer;
        EXPECT_TRUE(journal().contains("mtWarningDialog")) << answer;
        EXPECT_THROW(hx::dialog::last_closed("Holder").item("q0"), std::out_of_range) << answer;
        EXPECT_EQ(run.journal, "{ {  }, {  },0,{ } }") << answer;
    }
    journal().clear();
    hx::user().press("OK");
    run = edit(group);
    EXPECT_EQ(run.response, 3);
    EXPECT_FALSE(journal().contains("mtWarningDialog")) << "OK Always is remembered";
}

// Codes 1 to 68 and 903 go on after the clean-up; any other is shown and
// answered, the model as before either way.
TEST_F(UdfEditTest, ErrorsRaisedInsideAreCleanedUp) {
    FEATURE_RECORD_p_t group = group_driven_by(1);
    struct Case {
        int code;
        bool passed_on;
    };
    for (const Case& c : std::vector<Case>{{1, true}, {68, true}, {903, true}, {69, false}, {671700, false}}) {
        journal().clear();
        hx::program_next("CMCP_post_process_parent_select_data").throws(c.code);
        if (!c.passed_on) hx::user().answer(1);
        int response = 0;
        char* text = nullptr;
        const int thrown = thrown_code([&] {
            const int result = UDFS_edit_udfs_inst_or_fset(&component, group, &response, &text);
            EXPECT_EQ(result, c.code) << c.code;
        });
        EXPECT_EQ(thrown, c.passed_on ? c.code : 0) << c.code;
        EXPECT_EQ(text, nullptr);
        EXPECT_EQ(response, 2) << c.code;
        EXPECT_EQ(journal().contains("UIERROR_process_error"), !c.passed_on) << c.code;
        EXPECT_EQ(UPDATE_ask_lock_state(), 0) << c.code;
        EXPECT_TRUE(journal().contains("mark.undone", "edit_udfs")) << c.code;
    }
}

TEST_F(UdfEditTest, SeveralFeaturesEditedAsOneTemporaryGroup) {
    tag_t boss = part.feature(Norvik::BLOCK_PARMSClassId, "BOSS", {body});
    FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket), hx::feature::record(boss)};
    hx::program("UI_EDITF_get_update_mode").returns(2);
    int response = 0;
    EXPECT_EQ(UDFS_edit_frecs_as_fset(features, 2, &response), UDFS_ERR_NOT_IN_UPDATE_MODE);
    EXPECT_TRUE(journal().contains_fields("error.print", {"671551"}));
    EXPECT_FALSE(journal().contains("FSET_create_fset"));

    hx::program("UI_EDITF_get_update_mode").returns(1);
    hx::user().press("OK");
    EXPECT_EQ(UDFS_edit_frecs_as_fset(features, 2, &response), 0);
    EXPECT_EQ(response, 3);
    EXPECT_TRUE(journal().contains("mtDialogExtended", "Feature Group"));
    EXPECT_TRUE(journal().has_subsequence({"FSET_replace_members", "UPDATE_log_object_to_delete",
                                           "FREC_replace_bodies_during_edit"}));

    hx::program_next("FREC_replace_bodies_during_edit").throws(1090010);
    hx::user().press("Cancel");
    EXPECT_EQ(UDFS_edit_frecs_as_fset(features, 2, &response), -3);
    EXPECT_TRUE(journal().contains_fields("error.print", {"1090010"}));
}

}  // namespace
