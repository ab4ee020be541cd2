// The fixture every test of the library and of the stand-in uses: after the
// test body it checks that nothing the library allocated is still live and
// that marks, temporary display, help contexts and selection scopes are
// balanced, as the stand-in's services register them.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

class HostTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Leaves out one named balance check (for a test that means to leave
    // something behind, such as a visible undo mark).
    void skip_balance_check(const std::string& name) { skipped_.push_back(name); }

    hx::Journal& journal() { return hx::journal(); }

private:
    std::vector<std::string> skipped_;
};
