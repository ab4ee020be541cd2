// The classic definition menu and the parameter dialog of a placed
// user-defined feature: the options the menu proposes in turn, the
// input-parameter slots, and what the parameter dialog shows or refuses.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxmodel/udf.h"
#include "hxmodel/udf_classic.h"
#include "hxmessages/messages.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"
#include "udf/udf_def_menu.h"
#include "udf/udfs_entries.h"

namespace {

// A marker in the typed lists of the slot cases. It is compared with a whole list and turned into
// button 3, and is not itself typed into a dialog.
constexpr const char* kAccept = "<OK on what is shown>";

using Slots = std::vector<std::pair<std::string, std::string>>;  // prompt, variable

// The part has the expressions depth = 10 and width = 4 and no others from here. Names such as
// "height" or "length" therefore stand for variables that do not exist.
class ClassicDefinitionTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        depth = part.expression("depth", "10");
        width = part.expression("width", "4");
    }

    // Gives the host's definition these filled slots (the rest empty).
    static void fill(const Slots& filled) {
        // Slots past the given ones stay null, which empties whatever an earlier case left in
        // them. The texts belong to the caller's list, which must hold no more than UDF_IP_COUNT
        // entries. A failed ASSERT leaves only this helper, and the calling test runs on.
        char* prompts[UDF_IP_COUNT] = {};
        char* names[UDF_IP_COUNT] = {};
        for (std::size_t i = 0; i < filled.size(); ++i) {
            prompts[i] = const_cast<char*>(filled[i].first.c_str());
            names[i] = const_cast<char*>(filled[i].second.c_str());
        }
        ASSERT_EQ(UDF__set_ips(prompts, names), 0);
    }

    // Keeps the slots that name a variable, in slot order but without their positions. A
    // definition whose first slot was cleared therefore compares equal to one with the same entry
    // in the first slot.
    static Slots filled_slots() {
        Slots out;
        for (const auto& slot : hx::udf::classic_definition().parameters)
            if (!slot.second.empty()) out.push_back(slot);
        return out;
    }

    std::vector<std::string> statuses() {
        std::vector<std::string> out;
        // A status without fields is kept as an empty text, so an unexpected one still makes the
        // comparison fail.
        for (const auto& e : journal().named("status")) out.push_back(e.fields.empty() ? "" : e.fields[0]);
        return out;
    }

    FixturePart part{"work"};
    tag_t body = part.solid(6);
    tag_t depth = NULL_TAG, width = NULL_TAG;
};

TEST_F(ClassicDefinitionTest, TheMenuProposesItsOptionsInTurn) {
    // OK on the menu takes no option: the menu shows again, proposing the next.
    for (int i = 0; i < 5; ++i) hx::user().answer(3);
    // The five OKs only move the proposal on, and this answer ends the menu. It is thus shown six
    // times, proposing 1, 2, 3, 4 and then 1 and 2 again, because the proposal wraps after the
    // fourth option.
    hx::user().answer(2);
    int response = 0;
    UDF_def_menu(&response);
    EXPECT_EQ(response, 2);
    std::vector<std::string> proposed;
    for (const auto& e : journal().named("menu.default")) proposed.push_back(e.fields[1]);
    EXPECT_EQ(proposed, (std::vector<std::string>{"1", "2", "3", "4", "1", "2"}));
    // The next run starts again at the first option.
    journal().clear();
    // Button 1 also ends the menu and is handed back as the response. One showing is enough to see
    // that the proposal did not carry on from the 2 reached before.
    hx::user().answer(1);
    UDF_def_menu(&response);
    EXPECT_EQ(response, 1);
    ASSERT_EQ(journal().named("menu.default").size(), 1u);
    EXPECT_EQ(journal().named("menu.default")[0].fields[1], "1");
}

// Whatever the failing check returns, the menu gives response 2 and leaves the status at 0. The
// code only selects the message, and a code without a text of its own ends silently.
TEST_F(ClassicDefinitionTest, AnInvalidDefinitionIsAbandonedWithItsMessage) {
    const struct {
        int code;
        const char* message;  // null: none shown
    } cases[] = {
        {UDF_ERR_SINGLE_SOLID, "User Defined Features must contain a single solid body"},
        {670271, "User Defined Features cannot contain multiple bodies"},
        {UDF_ERR_NESTED_UDF, "User Defined Features cannot contain a User Defined Feature"},
        {UDF_ERR_PROMOTION, "User Defined Features cannot be defined via a promotion"},
        {670999, nullptr},
    };
    for (const auto& c : cases) {
        journal().clear();
        hx::udf::set_definition_check(c.code);
        // An answer is queued only where a message will ask for it. Otherwise it would stay
        // pending and fail the last check of the round.
        if (c.message) hx::user().answer(1);
        int response = 0;
        UDF_def_menu(&response);
        EXPECT_EQ(response, 2) << c.code;
        EXPECT_EQ(inq_udf_status(), 0) << c.code;
        EXPECT_EQ(journal().count("gt101"), 0u) << c.code;
        const auto messages = journal().named("message");
        ASSERT_EQ(messages.size(), c.message ? 1u : 0u) << c.code;
        if (c.message) { EXPECT_TRUE(messages[0].has_leading_fields({"message", "", c.message})) << c.code; }
        EXPECT_EQ(hx::user().pending(), 0u) << c.code;
    }
}

// The slots are asked in order, first for the variable and then for its prompt. In the clearing
// case the empty name empties slot 1, "width" and "Width" refill slot 2, and the last empty name
// meets the empty slot 3 and ends the input. An empty name thus ends the input only in a slot that
// was already empty.
TEST_F(ClassicDefinitionTest, InputParameterSlots) {
    const struct {
        const char* what;
        Slots before;
        std::vector<std::vector<std::string>> typed;  // one entry per prompt answered (kAccept: OK)
        Slots after;
        std::vector<std::string> statuses;
    } cases[] = {
        {"a name and its prompt fill the first slot; an empty name in the next empty slot ends",
         {},
         {{"depth"}, {"Depth"}, {""}},
         {{"Depth", "depth"}},
         {}},
        {"an empty name clears a filled slot and goes on to the next",
         {{"Depth", "depth"}, {"Width", "width"}},
         {{""}, {"width"}, {"Width"}, {""}},
         {{"Width", "width"}},
         {}},
        {"an unknown variable is refused and the same slot asked again",
         {},
         {{"height"}, {"width"}, {"Width"}, {""}},
         {{"Width", "width"}},
         {"Variable does not exist."}},
        {"an empty or over-long prompt asks the prompt of the same slot again",
         {},
         {{"depth"}, {""}, {"a prompt of thirty-one letters."}, {"Depth"}, {""}},
         {{"Depth", "depth"}},
         {"Null prompts not allowed.", "Prompt length is too long."}},
        {"the same name keeps the old prompt shown for acceptance",
         {{"Depth of pocket", "depth"}},
         {{"depth"}, {kAccept}, {""}},
         {{"Depth of pocket", "depth"}},
         {}},
    };
    // Each round rewrites all slots and clears the journal, so the cases do not depend on their
    // order. The text of 31 characters is refused as a prompt, and after each refusal the variable
    // already entered is kept.
    for (const auto& c : cases) {
        journal().clear();
        fill(c.before);
        for (const auto& values : c.typed) {
            if (values == std::vector<std::string>{kAccept})
                hx::user().answer(3);
            else
                hx::user().type(values);
        }
        int response = 0;
        udf_def_input_parms(&response);
        EXPECT_EQ(filled_slots(), c.after) << c.what;
        EXPECT_EQ(statuses(), c.statuses) << c.what;
        // Nothing left over means that the input ended at the expected prompt and not earlier.
        EXPECT_EQ(hx::user().pending(), 0u) << c.what;
    }
}

// The variable is stored before its prompt is asked. Going back at the prompt therefore leaves the
// slot filled, with the variable name serving as the prompt as well.
TEST_F(ClassicDefinitionTest, BackOnAPromptEndsTheInputAndKeepsWhatWasEntered) {
    hx::user().type({"depth"});
    hx::user().answer(1);
    int response = 0;
    udf_def_input_parms(&response);
    EXPECT_EQ(response, 1);
    EXPECT_EQ(filled_slots(), (Slots{{"depth", "depth"}}));
}

// The feature is built from the body of the base fixture, which exists by then because base
// members are initialised first. The expressions follow only in SetUp, so an initialiser here must
// not use depth or width.
class InstanceParametersTest : public ClassicDefinitionTest {
public:
    tag_t udf = part.feature(Norvik::BLOCK_PARMSClassId, "UDF", {body});
};

// Neither variable has an expression in the part, so both prompts are dropped and nothing is left
// to edit. Response 3 comes without a user answer, and the prompts are gone from the feature
// itself afterwards.
TEST_F(InstanceParametersTest, OnlyStalePromptsShowNoDialogAndAreRemoved) {
    hx::udf::set_instance_prompts(udf, "BRACKET", {{"Height", "height"}, {"Length", "length"}});
    int count = -1, response = 0, error = -1;
    udf_inst_ip_dialog(FREC_ask_frec_of_tag(udf), &count, &response, &error);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(journal().count("UI_FEAT_dim_dialog"), 0u);
    EXPECT_EQ(UDF_ask_prompt_count(FREC_ask_frec_of_tag(udf)), 0);
}

// "height" has no expression and is dropped, while "depth" is offered with its present value 10.
// The count covers the prompts shown, so it is 1 and not 2, and the feature keeps that one prompt.
TEST_F(InstanceParametersTest, LivePromptsAreShownAndStaleOnesDropped) {
    hx::udf::set_instance_prompts(udf, "BRACKET", {{"Height", "height"}, {"Depth", "depth"}});
    hx::user().type({"12"});
    int count = 0, response = 0, error = -1;
    udf_inst_ip_dialog(FREC_ask_frec_of_tag(udf), &count, &response, &error);
    EXPECT_TRUE(journal().contains_fields("dim_dialog", {"Edit Parameters", "Edit parameters for BRACKET", "Depth=10"}));
    EXPECT_EQ(count, 1);
    EXPECT_EQ(response, 3);
    EXPECT_EQ(error, 0);
    EXPECT_TRUE(journal().contains("UI_FEAT_dim_dialog", "\"Edit parameters for BRACKET\""));
    EXPECT_EQ(UDF_ask_prompt_count(FREC_ask_frec_of_tag(udf)), 1);
}

TEST_F(InstanceParametersTest, AMissingExpressionEndsWith670273) {
    hx::udf::set_instance_prompts(udf, "BRACKET", {{"Depth", "depth"}});
    // The expression is there when the prompts are read, gone for its value.
    hx::program_next("EXP_ask_exp_of_var").returns(depth);
    // The two programmed answers are used up in the order given, so the second lookup of the same
    // variable fails although the first succeeded.
    hx::program_next("EXP_ask_exp_of_var").returns(NULL_TAG);
    // Closes the error message, the only thing shown here, since the parameter dialog is not
    // reached.
    hx::user().answer(1);
    int count = 0, response = 0, error = 0;
    udf_inst_ip_dialog(FREC_ask_frec_of_tag(udf), &count, &response, &error);
    EXPECT_EQ(error, UDF_ERR_MISSING_EXPRESSION);
    EXPECT_EQ(journal().count("UI_FEAT_dim_dialog"), 0u);
    const auto messages = journal().named("message");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_TRUE(messages[0].has_leading_fields(
        {"error", "Expression Error", "Missing expression in part that is defined in the UDF:", "BRACKET", "depth"}));
}

}  // namespace
