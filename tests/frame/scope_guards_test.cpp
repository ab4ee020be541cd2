// The scope guards end what a command began on every way out.
#include "frame/scope_guards.h"

#include <functional>
#include <stdexcept>

#include "hxcore/error.h"
#include "hxdialog/mb.h"
#include "hxdialog/sel.h"
#include "hxdialog/ui_special.h"
#include "hxdisplay/entity_hide.h"
#include "hxsteps/srf_animate.h"
#include "hxuihelp/help.h"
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

// A guard whose end call fails: on a normal exit the host error reaches the
// caller; while the command's own error leaves, the end's error goes to the
// system log and the command's error is the one caught (before, the second
// error ended the process).
struct FailingEnd {
    const char* end_call;
    std::function<void(bool command_fails)> command;  // begins the guard, then returns or throws
    std::function<void()> tidy;                        // what the failed end left undone
};

const FailingEnd failing_ends[] = {
    {"HELP_pop_context",
     [](bool fails) {
         brevel::HelpContext help("DSN_move_surf_pole");
         if (fails) throw std::logic_error("command");
     },
     [] { HELP_pop_context(); }},
    {"SEL_pop_default_scope",
     [](bool fails) {
         brevel::SelectionScope scope(1);
         if (fails) throw std::logic_error("command");
     },
     [] { SEL_pop_default_scope(); }},
    {"SRF_ANIMATE_end_eid",
     [](bool fails) {
         brevel::SurfaceAnimation animation(41, 5, 5, NULL_TAG);
         if (fails) throw std::logic_error("command");
     },
     [] { SRF_ANIMATE_end_eid(41); }},
    {"qjUIendSpecial",
     [](bool fails) {
         brevel::SpecialUiMode special;
         if (fails) throw std::logic_error("command");
     },
     [] { qjUIendSpecial(); }},
    {"gt315s",
     [](bool fails) {
         brevel::HiddenEntity hidden(41);
         if (fails) throw std::logic_error("command");
     },
     [] { gt315s(41); }},
};

TEST_F(ScopeGuardsTest, AGuardsFailingEndNeverEndsTheProcess) {
    for (const auto& c : failing_ends) {
        SCOPED_TRACE(c.end_call);
        for (bool command_fails : {false, true}) {
            hx::program(c.end_call).throws(ERROR_INTERNAL_CODE);
            const std::size_t logged = hx::system_log().size();
            try {
                c.command(command_fails);
                ADD_FAILURE() << "nothing left the scope";
            } catch (const std::logic_error& first) {
                EXPECT_TRUE(command_fails);
                EXPECT_EQ(hx::system_log().size(), logged + 1);
            } catch (const Norvik::Error::Exception& end_error) {
                EXPECT_FALSE(command_fails);
                EXPECT_EQ(end_error.askCode(), ERROR_INTERNAL_CODE);
                EXPECT_EQ(hx::system_log().size(), logged);
            }
            hx::clear_program(c.end_call);
            c.tidy();
        }
    }
}

// A guard held for later (std::optional would end the process on an end's
// error) is ended once, whichever way its end leaves.
TEST_F(ScopeGuardsTest, LaterGuardEndsOnceAndPassesTheEndsError) {
    {
        brevel::LaterGuard<brevel::SelectionScope> scope;
        scope.emplace(1);
        hx::program_next("SEL_pop_default_scope").throws(ERROR_INTERNAL_CODE);
        EXPECT_THROW(scope.end(), Norvik::Error::Exception);
    }
    EXPECT_EQ(journal().count("SEL_pop_default_scope"), 1);
    SEL_pop_default_scope();
}

TEST_F(ScopeGuardsTest, EveryMenubarButtonComesBackWhenOneFails) {
    auto command = [] {
        brevel::MenubarButtonsUnavailable menubar({7173, 7170, 7174});
        hx::fail_nth_call("MB_set_availability", 1, ERROR_INTERNAL_CODE, hx::FailMode::throw_exception);
    };
    EXPECT_THROW(command(), Norvik::Error::Exception);
    for (int id : {7173, 7170}) EXPECT_TRUE(hx::menubar::button(id).available) << id;
    EXPECT_FALSE(hx::menubar::button(7174).available);  // the one whose call failed
    MB_main_set_availability(7174, true);
}

}  // namespace
