// The scope guards end what a command began on every way out.
#include "frame/scope_guards.h"

#include <stdexcept>

#include "hxcore/error.h"
#include "hxdialog/mb.h"
#include "hxdisplay/entity_hide.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"

#include "support/host_fixture.h"

namespace {

class ScopeGuardsTest : public HostTest {};

TEST_F(ScopeGuardsTest, HelpContextAndScopeArePoppedWhenAnExceptionLeaves) {
    auto command = [] {
        brevel::HelpContext help("DSN_move_surf_pole");
        brevel::SelectionScope scope(1);
        throw std::runtime_error("host failure");
    };
    EXPECT_THROW(command(), std::runtime_error);
    EXPECT_TRUE(journal().has_subsequence({"help.push", "help.pop"}));
    // The fixture's balance checks fail the test if either stack is left deeper.
}

TEST_F(ScopeGuardsTest, ScopeExitRunsUnlessReleased) {
    int runs = 0;
    {
        brevel::ScopeExit a([&] { ++runs; });
        brevel::ScopeExit b([&] { runs += 10; });
        b.release();
    }
    EXPECT_EQ(runs, 1);
}

// A host error raised by a clean-up reaches the caller; while an earlier
// error is already leaving the scope, that first error is the one caught.
TEST_F(ScopeGuardsTest, ScopeExitPassesOnOneHostErrorAtATime) {
    const auto clean_up_fails = [] { throw std::runtime_error("clean-up"); };
    EXPECT_THROW({ brevel::ScopeExit guard(clean_up_fails); }, std::runtime_error);
    try {
        brevel::ScopeExit guard(clean_up_fails);
        throw std::logic_error("command");
    } catch (const std::logic_error& first) {
        EXPECT_STREQ(first.what(), "command");
    }
}

TEST_F(ScopeGuardsTest, MenubarButtonsComeBackWhenMakingOneUnavailableThrows) {
    hx::fail_nth_call("MB_set_availability", 3, ERROR_INTERNAL_CODE, hx::FailMode::throw_exception);
    EXPECT_THROW(brevel::MenubarButtonsUnavailable({7173, 7170, 7174}), Norvik::Error::Exception);
    for (int id : {7173, 7170, 7174}) EXPECT_TRUE(hx::menubar::button(id).available) << id;
}

TEST_F(ScopeGuardsTest, PreviewGuardsEndWhatTheyBeganOnAnException) {
    lock_undo_button();  // locked before: the guard must leave it locked
    auto command = [] {
        brevel::UndoButtonLock undo;
        brevel::HiddenEntity hidden(41);
        EXPECT_TRUE(hx::display::is_hidden(41));
        throw std::runtime_error("host failure");
    };
    EXPECT_THROW(command(), std::runtime_error);
    EXPECT_FALSE(hx::display::is_hidden(41));
    EXPECT_TRUE(hx::undo::undo_button_locked());
    unlock_undo_button();
}

}  // namespace
