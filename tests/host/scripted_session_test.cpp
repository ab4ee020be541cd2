// The scripted user's actions in session files: parsing, queueing, errors
// with line numbers, and a queued session script driving a dialog.
#include <gmock/gmock.h>

#include <fstream>

#include "hxdialog/mt.h"
#include "standin/scripted_user.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using hx::session::SessionError;

class ScriptedSessionTest : public HostTest {
protected:
    // Parses and runs a session text; returns the error text, empty when it ran.
    std::string replay(const std::string& text) {
        // The text goes through a real file because the parser takes a path; that is also why
        // error texts carry a file name before the line number.
        std::string path = write_session_file(text);
        try {
            hx::session::Replay r;
            // The one name a script can use: body stands for tag 77, so "select 12 body" queues 12
            // and 77, while ghost is unknown.
            r.bind("body", "tag", 77);
            hx::session::run(r, hx::session::parse_file(path));
        } catch (const SessionError& e) {
            // Other exception types are not caught and fail the test.
            return e.what();
        }
        return "";
    }
};

TEST_F(ScriptedSessionTest, ActionsAreQueuedInOrder) {
    ASSERT_EQ(replay("set \"Distance\" 12.5\n"
                     "press OK\n"
                     "press @4 2\n"
                     "choose \"Method\" Exact\n"
                     "choose \"Ball End\"\n"
                     "select 12 body in \"Faces\"\n"
                     "select 12 refused\n"
                     "select 12 answers 6\n"
                     "deselect 12\n"
                     "answer 6\n"
                     "type 1 \"2.5\"\n"
                     "position 1 2 3\n"
                     "enter\n"
                     "undo-button\n"),
              "");
    // Descriptions show the parsed form, not the script's spelling: a bare 12.5 or Exact comes
    // back in quotes, and body comes back as 77.
    EXPECT_THAT(hx::user().pending_descriptions(),
                ElementsAre("set \"Distance\" \"12.5\"", "press \"OK\"", "press @4 2", "choose \"Method\" \"Exact\"",
                            "choose \"Ball End\"", "select 12 77 in \"Faces\"", "select 12 refused",
                            "select 12 answers 6", "deselect 12", "answer 6",
                            "type \"1\" \"2.5\"", "position 1 2 3", "enter", "press the Undo button"));
    // The scripted user outlives the replay, so actions no dialog has consumed are cleared before
    // the next test.
    hx::user().clear();
}

TEST_F(ScriptedSessionTest, MalformedActionsNameTheLine) {
    struct Case {
        const char* text;
        const char* error;
    } cases[] = {
        {"press OK\npress\n", ":2: wrong number of arguments; usage: press ITEM"},
        {"set @x 1\n", ":1: \"@x\" is not an item position"},
        {"set \"\" 1\n", ":1: an item label must not be empty"},
        {"answer yes\n", ":1: \"yes\" is not an integer"},
        {"answer 0\n", ":1: answer 0 is out of range"},
        {"select in \"Faces\"\n", ":1: no object to select"},
        {"select 0\n", ":1: \"0\" is not an object tag"},
        {"select ghost\n", ":1: unknown name \"ghost\""},
        {"select 12 answers 4\n", ":1: a pick answers 5 to 99, not 4"},
        {"select 12 answers six\n", ":1: \"six\" is not an integer"},
        {"select 12 refused answers 6\n", ":1: a refused pick gives no answer"},
        {"position 1 2\n", ":1: wrong number of arguments; usage: position X Y Z"},
        {"position 1 2 z\n", ":1: \"z\" is not a number"},
    };
    for (auto& c : cases) {
        // Matched as a substring because the error text begins with the session file's name.
        EXPECT_THAT(replay(c.text), HasSubstr(c.error)) << c.text;
        // A case can leave actions behind: the first one queues "press OK" before its second line
        // is refused.
        hx::user().clear();
    }
    // A refused line queues nothing.
    EXPECT_THAT(replay("answer 1\nanswer x\n"), HasSubstr(":2:"));
    EXPECT_EQ(hx::user().pending(), 1u);
    hx::user().clear();
}

// Ends the dialog with 100 plus the value of the button pressed, so the dialog's result tells
// which button it was.
int end_with_code(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* v) {
    mtEndEventLoop(dialog, 100 + v->integer);
    return 0;
}

TEST_F(ScriptedSessionTest, SessionScriptDrivesADialogAndFailuresNameTheLine) {
    int count = 0;
    MT_item_s items[2];
    const char* const buttons[] = {"A", "B"};
    // The argument lists here and below are variadic and end in zeros; the compiler does not check
    // their order or types.
    mtVaAddItems(MT_INTEGER_ITEM, &items[0], &count, "Count", MT_BUTTON_ROW_ITEM, &items[1], "Row", 2, buttons, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[1], 5, MT_REASON_ACTIVATE, end_with_code, nullptr, 0, 0, 0);
    // The replay queues the two actions and nothing more; they are carried out when mtDialog runs
    // below.
    ASSERT_EQ(replay("set Count 4\npress Row 1\n"), "");
    // "press Row 1" reaches the callback as 1, and 100 + 1 = 101.
    EXPECT_EQ(mtDialog("", "Rows", 2, items), 101);
    EXPECT_EQ(count, 4);

    ASSERT_EQ(replay("# a comment\npress Row 5\n"), "");
    try {
        // The row has two buttons, so button 5 is refused by an exception out of mtDialog; a
        // normal return reaches FAIL.
        mtDialog("", "Rows", 2, items);
        FAIL();
    } catch (const hx::ScriptRefused& e) {
        EXPECT_THAT(e.what(), HasSubstr(".session:2: press \"Row\" 5: button row \"Row\" has no button 5"));
    }
    // Takes the failure from the scripted user as well, since catching the exception does not do
    // that.
    hx::user().take_failure();
}

}  // namespace
