// The shared message box by kind, and the law extension's numbered messages.
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "surfaces_from_curves/ui_ext.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// Adds nothing to HostTest. Both tests here work in the same rhythm: clear the journal, script
// what the host or the user answers, make one call, then read back from the journal what was
// shown.
class MessageBoxTest : public HostTest {};

TEST_F(MessageBoxTest, EachKindShowsItsBoxAndAnErrorAlwaysAnswersOk) {
    struct Case {
        int kind;
        const char* shown;   // the box's kind in the journal, null for none
        const char* host;    // the box's host call
        int pressed;         // what the box answered
        int expected;
    };
    const char* const lines[] = {"First line", "Second line"};
    // The error box was answered -3 yet the call returns -2, while warnings and information hand
    // the box's own answer through: -3 stays -3 and -4 stays -4. Kinds 3 and -1 lie on either side
    // of the known range; they show nothing and still answer -2.
    for (const Case c : {Case{0, "error", "mtErrorDialog", -3, -2}, Case{1, "warning", "mtWarningDialog", -3, -3},
                         Case{2, "information", "mtInformationDialog", -4, -4},
                         Case{2, "information", nullptr, -2, -2}, Case{3, nullptr, nullptr, 0, -2},
                         Case{-1, nullptr, nullptr, 0, -2}}) {
        SCOPED_TRACE(c.kind);
        // The journal gathers entries across the loop. Without this, the message left by the
        // information case would make the "nothing shown" check fail for kind 3.
        journal().clear();
        // A box whose button the user pressed; otherwise the user presses OK.
        if (c.host)
            hx::program_next(c.host).returns(c.pressed);
        else if (c.shown)
            hx::user().answer(1);
        EXPECT_EQ(UI_show_message_box(c.kind, "Styled Corner", lines, 2), c.expected);
        if (c.host) {
            // With the box's return programmed, only the call and its quoted title are checked;
            // the text lines are checked in the case the user answers.
            EXPECT_TRUE(journal().contains(c.host, "\"Styled Corner\""));
            continue;
        }
        if (c.shown)
            EXPECT_TRUE(journal().contains_fields("message", {c.shown, "Styled Corner", "First line", "Second line"}));
        else
            EXPECT_FALSE(journal().contains("message"));
    }
}

TEST_F(MessageBoxTest, LawExtensionMessagesByNumber) {
    struct Case {
        int number;
        int kind;
        std::vector<std::string> fields;  // kind, title, lines; empty: nothing shown
    };
    // The kind given to the call has to agree with the first expected field: 0 gives "error", 2
    // gives "information". The title depends on the number, so it is spelled out in each row.
    // Numbers 1 and 18 raise nothing.
    const Case cases[] = {
        {2, 0, {"error", "Law Extension", "The base curve selected does not lie entirely on the reference surface."}},
        {3, 0, {"error", "Law Extension", "Cannot resolve local reference coordinate system.",
                "The reference direction specified is not valid."}},
        {9, 0, {"error", "Law Extension", "The spine curve has changed or has not been specified.",
                "Redefine the length law."}},
        {13, 2, {"information", "Edit Law Extension", "Unable to load all the referenced faces.",
                 "A face might be modeled away."}},
        {16, 0, {"error", "Multiple Segment Law", "Unable to evaluate law system on the base curve.",
                 "The base curve or the direction reference may not be valid."}},
        {17, 0, {"error", "Multiple Segment Law", "Unable to create multiple segment laws."}},
        {1, 0, {}},
        {18, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.number);
        journal().clear();
        if (!c.fields.empty()) hx::user().answer(1);
        UI_EXT__raise_message(c.number, c.kind);
        if (c.fields.empty()) {
            EXPECT_FALSE(journal().contains("message"));
            continue;
        }
        EXPECT_TRUE(journal().contains_fields("message", c.fields));
        // Exactly the lines of the table: nothing after them.
        std::vector<std::string> longer = c.fields;
        // For number 17 this asks for a blank second line after the only one, so an entry that had
        // gained one would match and fail the test.
        longer.push_back("");
        EXPECT_FALSE(journal().contains_fields("message", longer));
    }
}

}  // namespace
