// A replay that a fault stops early gives back the blocks and marks its own
// lines made, so that the balance checks report only what other code left.
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "standin/host_state.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/session_file.h"

namespace {

// Stands for library code that keeps a block it should have freed: the block
// is bound to no session name.
const hx::session::KeywordRegistrar leak_kw{{
    "test-leak", "test-leak BYTES", 1, 1,
    [](hx::session::Replay&, const hx::session::Line& line) { SM_alloc(static_cast<std::size_t>(line.integer(0))); },
}};

class SessionStopTest : public HostTest {};

TEST_F(SessionStopTest, OwnBlocksAndMarksAreGivenBackWhenAFaultStopsTheReplay) {
    // Every session makes a block and an invisible mark of its own, then the
    // next mark fails and stops the replay before the lines that would free
    // and delete them.
    const std::string own = "alloc own 24\nmark step invisible \"Step\"\n";
    const std::string rest = "mark next invisible \"Next\"\nfree own\ndelete-to step\n";
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> left;  // fragments, one per balance problem
    } cases[] = {
        {"both still held", own + "fail-call UNDO_QJ_set_mark 1 7 throw\n" + rest, {}},
        {"a block freed before the stop", own + "free own\nfail-call UNDO_QJ_set_mark 1 7 throw\n" + rest, {}},
        {"a mark the replay undid and deleted itself",
         own + "delete-to step\nfail-call UNDO_QJ_set_mark 1 7 throw\n" + rest, {}},
        {"a block no line holds", own + "test-leak 40\nfail-call UNDO_QJ_set_mark 1 7 throw\n" + rest,
         {"of 40 bytes is still allocated"}},
    };
    for (const auto& c : cases) {
        hx::session::Replay replay;
        const std::string error = hx::session::play(write_session_file(c.text), replay);
        EXPECT_NE(error, "") << c.what;
        const auto left = hx::check_balance({"scripted user"});
        ASSERT_EQ(left.size(), c.left.size()) << c.what << ": " << (left.empty() ? "" : left[0]);
        for (std::size_t i = 0; i < left.size(); ++i) EXPECT_NE(left[i].find(c.left[i]), std::string::npos) << left[i];
        EXPECT_EQ(hx::allocator_stats().bad_frees, 0u) << c.what;
        hx::reset_host();
    }
}

}  // namespace
