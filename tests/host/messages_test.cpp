// Message boxes, user-controlled messages, status and cue lines, the listing window.
#include <gmock/gmock.h>

#include "hxcore/error.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

using MessagesTest = HostTest;

// Callers pass a start pointer and a separate count, so the same array serves as one line or two:
// a count of 1 takes the first string, and two_lines + 1 with a count of 1 takes the second.
const char* const two_lines[] = {"Highlighted body is not a sheet.", "Cannot perform action."};

TEST_F(MessagesTest, ThreeButtonsAnswerInHostOrder) {
    // The number in front of each label marks the button as shown; a slot with 0 cannot be
    // pressed.
    const MT_BUTTONS_t buttons{{{1, "Yes"}, {1, "No"}, {1, "Cancel"}}};
    struct Case {
        int button;
        // The answers do not follow button order: button 2 gives -4 and button 3 gives -3, so the
        // answer cannot be computed from the position.
        int answer;
    } cases[] = {{1, -2}, {2, -4}, {3, -3}};
    for (auto& c : cases) {
        // The answer must be queued before the dialog call, which otherwise throws ScriptExhausted
        // instead of returning.
        hx::user().answer(c.button);
        EXPECT_EQ(mtWarningDialog("Reverse Normal", two_lines, 2, 1, &buttons), c.answer) << c.button;
    }
    EXPECT_TRUE(journal().contains_fields(
        "message", {"warning", "Reverse Normal", "Highlighted body is not a sheet.", "Cannot perform action."}));
}

TEST_F(MessagesTest, EachKindJournalsItsKindTitleAndLines) {
    hx::user().answer(1).answer(1).answer(1).answer(1);
    mtErrorDialog("E", two_lines, 1, 1, nullptr);
    mtInformationDialog("I", two_lines + 1, 1, 1, nullptr);
    mtMessage(MT_MESSAGE_ERROR, two_lines, 1);
    MT_user_controlled_message("Modeling_CurveProjectCantMove", 2, "Project Curve", "Some objects", 1, nullptr);
    EXPECT_TRUE(journal().contains_fields("message", {"error", "E", "Highlighted body is not a sheet."}));
    EXPECT_TRUE(journal().contains_fields("message", {"information", "I", "Cannot perform action."}));
    // mtMessage takes no title, so an empty field stands between the kind and the text. The kind
    // stays "message" even though MT_MESSAGE_ERROR is passed.
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Highlighted body is not a sheet."}));
    EXPECT_TRUE(journal().contains_fields("message", {"user-controlled", "Project Curve", "Some objects"}));
}

TEST_F(MessagesTest, ButtonsThatAreNotShownCannotBePressed) {
    // Hiding the middle button does not renumber the others. If Cancel moved up to 2, pressing 2
    // would be accepted rather than refused.
    const MT_BUTTONS_t yes_cancel{{{1, "Yes"}, {0, nullptr}, {1, "Cancel"}}};
    struct Case {
        const MT_BUTTONS_t* buttons;
        // With null buttons, 2 and 3 are refused; 4 lies beyond the three slots.
        int button;
    } cases[] = {{nullptr, 2}, {nullptr, 3}, {&yes_cancel, 2}, {&yes_cancel, 4}};
    for (auto& c : cases) {
        hx::user().answer(c.button);
        EXPECT_THROW(mtErrorDialog("Scale", two_lines, 1, 1, c.buttons), hx::ScriptRefused);
        EXPECT_THAT(hx::user().take_failure(), HasSubstr("shows no button " + std::to_string(c.button)));
    }
}

TEST_F(MessagesTest, WaitingWithoutAnAnswerNamesTheMessage) {
    try {
        mtErrorDialog("Scale", two_lines, 1, 1, nullptr);
        // Reached if the dialog returns without an answer; FAIL also leaves the test function at
        // once.
        FAIL();
    } catch (const hx::ScriptExhausted& e) {
        // Null buttons give a single button, numbered 1 and labelled "OK", and the text lists it
        // as the possible answer.
        EXPECT_THAT(e.what(), HasSubstr("error message \"Scale\" waits for an answer (1 \"OK\")"));
    }
    hx::user().take_failure();
}

TEST_F(MessagesTest, SwitchedOffUserControlledMessageAnswersFirstButtonUnseen) {
    hx::messages::switch_off("Modeling_CurveProjectCantMove");
    std::size_t shown = journal().count("message");
    // No answer is queued, so showing the message would throw. The result -2 equals what pressing
    // button 1 gives.
    EXPECT_EQ(MT_user_controlled_message("Modeling_CurveProjectCantMove", 2, "Project Curve", "x", 1, nullptr), -2);
    EXPECT_EQ(journal().count("message"), shown);
    hx::user().answer(1);  // another identifier still shows
    MT_user_controlled_message("Other", 2, "Project Curve", "x", 1, nullptr);
    EXPECT_EQ(journal().count("message"), shown + 1);
}

TEST_F(MessagesTest, StatusPromptAndDecodedErrors) {
    mtStatusArea("Working");
    mtPromptArea("Select faces");
    // Read after the prompt was set, which shows that the prompt does not overwrite the status
    // text.
    EXPECT_EQ(hx::messages::status_text(), "Working");
    mtClearStatusArea();
    EXPECT_EQ(hx::messages::status_text(), "");
    // Clearing the status area empties the current text but leaves the earlier journal entry in
    // place.
    EXPECT_TRUE(journal().contains_fields("status", {"Working"}));
    EXPECT_TRUE(journal().contains_fields("prompt", {"Select faces"}));

    hx::set_error_text(640020, std::string(300, 'x'));
    char buffer[128];
    // No size is passed, so the caller has to provide room for 128 characters: a 300-character
    // text becomes 127 characters plus the terminator.
    UIERROR_decode_error(buffer, 640020);
    EXPECT_EQ(std::string(buffer), std::string(127, 'x'));  // cut to the buffer, terminated
    EXPECT_STREQ(nat110("Same text"), "Same text");
}

// Translation shows a text less its key prefix "##" and two digits; a
// malformed prefix stays as given.
TEST_F(MessagesTest, TranslationDropsTheKeyPrefix) {
    // The prefix counts at the very start and needs both digits: "##9x" fails on its second digit,
    // while "##01" is all prefix and leaves an empty text.
    const std::pair<const char*, const char*> cases[] = {
        {"##92Normal", "Normal"}, {"Normal", "Normal"}, {"##9x", "##9x"}, {"", ""},
        {"##01", ""},             {"#12Sheet", "#12Sheet"}, {"##", "##"}, {"Stiff ##14Low", "Stiff ##14Low"},
    };
    for (const auto& [text, shown] : cases) EXPECT_STREQ(nat110(text), shown) << text;
    EXPECT_EQ(nat110(nullptr), nullptr);
}

TEST_F(MessagesTest, ListingLinesFromAddAndFormattedText) {
    listUIopen(nullptr, nullptr, nullptr);
    listUIaddLine("CHANGE EDGE/DEVIATION SUMMARY");
    // One call can produce several lines, split at the newlines. The final newline adds no empty
    // third line, which the exact match below would reject.
    listUIprintf("a = %d\nb = %.2f\n", 3, 1.5);
    EXPECT_THAT(hx::listing::lines(), ElementsAre("CHANGE EDGE/DEVIATION SUMMARY", "a = 3", "b = 1.50"));
    EXPECT_TRUE(journal().contains_fields("listing", {"b = 1.50"}));
    listUIcleanText();
    EXPECT_TRUE(hx::listing::lines().empty());
}

}  // namespace
