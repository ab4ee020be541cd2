// Replace state: the old feature's expression values the replacing feature
// takes over, the old object proposed for a new reference, and the
// same-name question.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "hxcore/sm.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/udfs_definition.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udfs_replace_state.h"

namespace {

// A record refers to the expression's object, not its tag. The fields not set here stay zero
// through the `{}`.
UDFS_exp_t expression_record(int kind, tag_t exp) {
    UDFS_exp_t record{};
    record.kind = kind;
    record.expression = EXP_ask_object_of_exp(exp);
    return record;
}

// An old definition (the feature being replaced) whose input expressions
// the test chooses, and new members made like the host's.
class ReplaceStateTest : public HostTest {
protected:
    // The replaced feature is kept outside the fixture, so it is cleared here before the base
    // teardown and does not reach the next test.
    void TearDown() override {
        UDFS_REPLACE_clear_state();
        HostTest::TearDown();
    }

    // `records` is this call's own copy, and the pointers into it are valid only until the return.
    // They are collected after the vector is complete, since growing it would move the elements.
    // The definition gets one reference, `datum` under the prompt "Face", which the reference test
    // below relies on.
    FEATURE_RECORD_p_t old_definition(std::vector<UDFS_exp_t> records, const char* name = "BRACKET") {
        std::vector<UDFS_exp_t*> pointers;
        for (UDFS_exp_t& r : records) pointers.push_back(&r);
        FEATURE_RECORD_p_t features[] = {hx::feature::record(pocket)};
        char prompt[] = "Face";
        char* prompts[] = {prompt};
        tag_t refs[] = {datum};
        return UDFS_create_def(features, 1, pointers.data(), static_cast<int>(pointers.size()), refs, prompts, 1, name,
                               1);
    }

    // Both ends are stored as text, like the expression values they are compared with.
    static std::unique_ptr<Norvik::FSET_exp_range> new_range(const char* name, const char* low, const char* high) {
        auto range = std::make_unique<Norvik::FSET_exp_range>();
        std::strcpy(range->exp_name, name);
        std::strcpy(range->low_end, low);
        std::strcpy(range->high_end, high);
        return range;
    }

    std::string taken_over(Norvik::FSET_exp* member) {
        char* value = UDFS_REPLACE_find_maching_exp_value(member);
        std::string text = value ? value : "<none>";
        SM_free(value);
        return text;
    }

    // The members are initialised in this order and each needs the earlier ones: the body needs
    // the part, and both features need the body.
    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t datum = part.feature(Norvik::BLOCK_PARMSClassId, "DATUM", {body});
    tag_t pocket = part.feature(Norvik::BLOCK_PARMSClassId, "POCKET", {body});
};

TEST_F(ReplaceStateTest, ARangeTakesOverOnlyAnOldValueWithinItsEnds) {
    struct Case {
        const char* old_value;
        const char* expected;
    } cases[] = {{"20", "20"}, {"20.5", "<none>"}, {"10", "10"}, {"9.99", "<none>"}};
    // Both ends belong to the range 10 to 20: "20" and "10" are taken over, while "20.5" and
    // "9.99" fall just outside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old_value);
        // The row index goes into the name (width0, width1 and so on), because all rows create
        // their expression in the same part.
        const tag_t width = part.expression(std::string("width") + std::to_string(&c - cases), c.old_value);
        FEATURE_RECORD_p_t old = old_definition({expression_record(UDFS_EXP_RANGE, width)});
        ASSERT_NE(old, nullptr);
        UDFS_REPLACE_set_replaced_frec(old);
        // The old value is found by name, so the member takes the name the expression really has
        // instead of one built a second time. The returned text has to be freed.
        char* name = EXP_ask_var_name_of_exp(width);
        auto member = new_range(name, "10", "20");
        SM_free(name);
        EXPECT_EQ(taken_over(member.get()), c.expected);
    }
}

TEST_F(ReplaceStateTest, OtherClassesAndValuesThatAreNoOptionGiveNone) {
    const tag_t first = part.expression("depth", "5");
    FEATURE_RECORD_p_t old = old_definition({expression_record(UDFS_EXP_PLAIN, first)});
    ASSERT_NE(old, nullptr);
    UDFS_REPLACE_set_replaced_frec(old);
    Norvik::FSET_exp plain{};
    std::strcpy(plain.exp_name, "depth");
    EXPECT_EQ(taken_over(&plain), "5");
    // The name matches and 5 lies between 0 and 100, so only the differing kind can be the reason
    // for no value.
    auto range = new_range("depth", "0", "100");
    EXPECT_EQ(taken_over(range.get()), "<none>") << "a range takes nothing from a plain expression";

    const tag_t a = part.expression("gap", "1");
    const tag_t b = part.expression("gap2", "2");
    ASSERT_EQ(EXP_rename_exp(b, "gap_b"), 0);
    // Both old expressions are of the option kind and both values are options of the new member.
    // Only `gap` has the member's name, so "1" is expected and not "2".
    FEATURE_RECORD_p_t twice =
        old_definition({expression_record(UDFS_EXP_OPTIONS, a), expression_record(UDFS_EXP_OPTIONS, b)}, "TWICE");
    ASSERT_NE(twice, nullptr);
    UDFS_REPLACE_set_replaced_frec(twice);
    Norvik::FSET_exp_option option{};
    std::strcpy(option.exp_name, "gap");
    option.define_values = {"1", "2"};
    EXPECT_EQ(taken_over(&option), "1");
    option.define_values = {"3"};
    EXPECT_EQ(taken_over(&option), "<none>") << "an old value that is no option is not taken";
    // With a null feature the replace is over, and the lookup has no old values to search.
    UDFS_REPLACE_set_replaced_frec(nullptr);
    EXPECT_EQ(taken_over(&option), "<none>");
}

TEST_F(ReplaceStateTest, OneOldExpressionListedTwiceIsOneProposal) {
    FixturePart library("library");
    const tag_t one = library.expression("angle", "30");
    FEATURE_RECORD_p_t old = nullptr;
    {
        // The records are needed only while the definition is made. Both hold the same expression,
        // which puts it into the definition twice. There are no references, so both arrays are
        // null with a count of 0.
        FEATURE_RECORD_p_t features[] = {hx::feature::record(library.feature(Norvik::BLOCK_PARMSClassId, "A", {}))};
        UDFS_exp_t r1 = expression_record(UDFS_EXP_PLAIN, one);
        UDFS_exp_t r2 = expression_record(UDFS_EXP_PLAIN, one);
        UDFS_exp_t* records[] = {&r1, &r2};
        old = UDFS_create_def(features, 1, records, 2, nullptr, nullptr, 0, "SAME", 1);
    }
    ASSERT_NE(old, nullptr);
    UDFS_REPLACE_set_replaced_frec(old);
    Norvik::FSET_exp plain{};
    std::strcpy(plain.exp_name, "angle");
    EXPECT_EQ(taken_over(&plain), "30") << "the same value twice is one proposal";
    // The value is read at each lookup, not when the replaced feature is set: after the edit the
    // same state answers "45".
    ASSERT_EQ(EXP_edit_exp(one, "45"), 0);
    EXPECT_EQ(taken_over(&plain), "45");
}

// Two old expressions of one name (the definition's own and one of another
// part it was given) with different values propose nothing; with equal
// values they propose that value.
TEST_F(ReplaceStateTest, ConflictingOldValuesGiveNone) {
    FixturePart other("other");
    const tag_t own = part.expression("offset", "4");
    const tag_t foreign = other.expression("offset", "7");
    FEATURE_RECORD_p_t old =
        old_definition({expression_record(UDFS_EXP_PLAIN, own), expression_record(UDFS_EXP_PLAIN, foreign)}, "PAIR");
    ASSERT_NE(old, nullptr);
    UDFS_REPLACE_set_replaced_frec(old);
    Norvik::FSET_exp plain{};
    std::strcpy(plain.exp_name, "offset");
    EXPECT_EQ(taken_over(&plain), "<none>");
    // Only the other part's expression is edited. Both are now 4, the conflict is gone, and the
    // feature need not be set again.
    ASSERT_EQ(EXP_edit_exp(foreign, "4"), 0);
    EXPECT_EQ(taken_over(&plain), "4");
}

TEST_F(ReplaceStateTest, TheSameNameQuestionIsAskedUntilOkAlways) {
    FEATURE_RECORD_p_t old = old_definition({}, "BRACKET");
    FEATURE_RECORD_p_t same = old_definition({}, "BRACKET");
    FEATURE_RECORD_p_t other = old_definition({}, "CLIP");
    ASSERT_TRUE(old && same && other);
    EXPECT_FALSE(UDFS_REPLACE_should_continue_replace(same)) << "no replace under way";
    UDFS_REPLACE_set_replaced_frec(old);
    EXPECT_TRUE(UDFS_REPLACE_is_insert_in_replace());
    // A different name lets the replace go on without a question, as the message count of 0 on the
    // next line shows.
    EXPECT_TRUE(UDFS_REPLACE_should_continue_replace(other));
    EXPECT_EQ(journal().count("message"), 0u);

    // Each scripted answer serves one question. Cancel stops the replace; OK allows it for this
    // call only, so the next call asks again.
    hx::user().answer(3);  // Cancel
    EXPECT_FALSE(UDFS_REPLACE_should_continue_replace(same));
    hx::user().answer(1);  // OK
    EXPECT_TRUE(UDFS_REPLACE_should_continue_replace(same));
    hx::user().answer(2);  // OK Always
    EXPECT_TRUE(UDFS_REPLACE_should_continue_replace(same));
    const auto asked = journal().named("message");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_TRUE(asked[0].has_leading_fields({"warning", "Warning",
                                             "You are replacing a User Defined Feature \nwith another with the same name.",
                                             "", "Do you want to conitinue?"}))
        << asked[0].text();
    // No answer is scripted for this fourth call, because the kept choice has to decide it without
    // a message.
    EXPECT_TRUE(UDFS_REPLACE_should_continue_replace(same));
    EXPECT_EQ(journal().count("message"), 3u) << "not asked again after OK Always";
    // The OK Always choice outlasts the call that made it. Without this reset a later test could
    // miss its question.
    UDFS_REPLACE_reset_same_name_question();
}

TEST_F(ReplaceStateTest, AReferenceOfTheSameNameIsProposedItsOldObject) {
    FEATURE_RECORD_p_t old = old_definition({});
    ASSERT_NE(old, nullptr);
    CMCP_parent_select_c reference;
    // The struct is initialised before its fields are set and released by the matching free call
    // at the end.
    CMCP_init_cmcp_parent_select(&reference);
    reference.reference = pocket;
    std::strcpy(reference.name, "Face");
    EXPECT_EQ(UDFS_REPLACE_find_maching_eid(&reference, 1, &reference), NULL_TAG) << "no replace under way";
    UDFS_REPLACE_set_replaced_frec(old);
    // "Face" is the prompt the old definition stored with `datum`, so that object is proposed.
    // "Edge" is no prompt of it and gets none.
    EXPECT_EQ(UDFS_REPLACE_find_maching_eid(&reference, 1, &reference), datum);
    std::strcpy(reference.name, "Edge");
    EXPECT_EQ(UDFS_REPLACE_find_maching_eid(&reference, 1, &reference), NULL_TAG);
    reference.reference = NULL_TAG;
    EXPECT_EQ(UDFS_REPLACE_find_maching_eid(&reference, 1, &reference), NULL_TAG);
    CMCP_free_cmcp_parent_select(&reference);

    // A replaced feature is set at this point, yet the answer is still false: it turns true only
    // when a replacing feature has been saved.
    EXPECT_FALSE(UDFS_REPLACE_is_inserted_in_replace());
    UDFS_REPLACE_save_replacing_frec(old);
    EXPECT_TRUE(UDFS_REPLACE_is_inserted_in_replace());
}

}  // namespace
