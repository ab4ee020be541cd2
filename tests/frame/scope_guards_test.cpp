// The scope guards end what a command began on every way out.
#include "frame/scope_guards.h"

#include <stdexcept>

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

}  // namespace
