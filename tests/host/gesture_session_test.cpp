// Session lines of gestures, handles and the display and step expectations:
// what they queue, and the clear message a malformed line gets.
#include <gmock/gmock.h>

#include <fstream>

#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The fixture keeps one Replay for the whole test, so names bound and failures gathered by
// replay() can still be read after it returns. An expectation that does not hold lands in
// `failures`; only a SessionError becomes the returned text.
class GestureSessionTest : public HostTest {
protected:
    // Parses and runs a session text; returns the error text, empty when it ran.
    std::string replay(const std::string& text) {
        std::string path = write_session_file(text);
        try {
            // Binding "face" to tag 77 before the parse lets a line name an object without
            // creating one. The malformed-line test calls this repeatedly on the same Replay, so
            // binding the name again has to be accepted here.
            replay_.bind("face", "tag", 77);
            // Parsing and running share the try block, so a syntax error and a line refused while
            // running come back the same way.
            hx::session::run(replay_, hx::session::parse_file(path));
        } catch (const hx::session::SessionError& e) {
            return e.what();
        }
        return "";
    }
    hx::session::Replay replay_;
};

TEST_F(GestureSessionTest, GesturesAreQueuedInOrder) {
    ASSERT_EQ(replay("handle h 10 0\n"
                     "pick face at 1 2 snap\n"
                     "pick - at-model 1 2 3\n"
                     "drag h 10 0 12 0 14 0 modifier 2\n"
                     "double-click face\n"
                     "rubber-band 0 0 5 5 deselect\n"
                     "popup h \"Flip\"\n"
                     "preselect face\n"),
              "");
    // The handle line queues no gesture: it makes a display object and binds its tag, so the eight
    // lines leave seven descriptions.
    tag_t h = static_cast<tag_t>(replay_.lookup("h", "tag"));
    EXPECT_TRUE(DISP_OBJ_is_handle(h));
    std::string hs = std::to_string(h);
    EXPECT_THAT(hx::user().pending_descriptions(),
                ElementsAre("pick 77 at 1 2 snap", "pick - at model 1 2 3",
                            "drag " + hs + " / 10 0 / 12 0 / 14 0 modifier 2", "double-click 77 at 0 0",
                            "rubber-band 0 0 / 5 5 deselect", "popup " + hs + " \"Flip\"", "preselect 77"));
    // No dialog runs in this test to take the gestures, so the queue is emptied by hand.
    hx::user().clear();
}

TEST_F(GestureSessionTest, MalformedLinesAreRefusedWithTheirReason) {
    struct Bad {
        const char* line;
        const char* message;
    };
    const Bad bad[] = {
        {"pick -\n", "pick - needs a position"},
        {"pick face near 1 2\n", "expected \"at\" or \"at-model\", got \"near\""},
        {"pick nobody at 1 2\n", "nobody"},
        {"drag face 1 2 3 4 5\n", "a drag needs pairs X Y"},
        {"drag face 1 2 3 4 modifier 999\n", "modifier 999 is out of range"},
        {"rubber-band 0 0 5 5 select\n", "expected \"deselect\", got \"select\""},
        {"preselect nobody\n", "nobody"},
        {"handle face 1 2\n", "\"face\" is already bound"},
        {"expect highlight face -1\n", "a highlight count is not negative"},
    };
    // An accepted line would return an empty string, which contains none of these messages, so
    // wrongly accepting a line fails as well.
    for (const auto& b : bad) EXPECT_THAT(replay(b.line), HasSubstr(b.message)) << b.line;
    EXPECT_EQ(hx::user().pending(), 0u) << "a refused line queues nothing";
}

TEST_F(GestureSessionTest, ExpectationsOfHighlightTemporaryDisplayAndSteps) {
    DSS_HILT_highlight_object(77);
    // This is the one step event the test records, so `expect step 1 "Body"` holds while step 0
    // "Faces" fails and its message lists what was entered.
    hx::journal().add_event("step", std::vector<std::string>{"1", "Body"});
    ASSERT_EQ(replay("expect highlight face 1\n"
                     "expect highlight 78 0\n"
                     "expect temp-open 0\n"
                     "expect step 1 \"Body\"\n"
                     "expect step 0 \"Faces\"\n"
                     "expect steps-applied \"Two Step\" 0\n"),
              "");
    // Two of the six expectations are meant to fail, yet the replay returns no error: the run goes
    // on past the first failure and gathers both.
    EXPECT_THAT(replay_.failures, ElementsAre(HasSubstr("steps entered: 1, Body"), HasSubstr("applies: none")));
    DSS_HILT_unhighlight_object(77);
}

}  // namespace
