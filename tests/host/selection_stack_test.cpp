// The stack of current selection contexts: the owner pops its own context,
// the host pops one itself and tells its owner first, and a context left
// pushed after a command is reported.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxdialog/sel.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"

namespace {

struct Owner {
    QJUI_selection_s* selection = nullptr;
    int told = 0;
};

void owner_told(QJUI_selection_s* selection, void* data) {
    auto* owner = static_cast<Owner*>(data);
    EXPECT_EQ(selection, owner->selection);
    ++owner->told;
}

// The owner pops itself when told.
void owner_pops(QJUI_selection_s* selection, void* data) {
    owner_told(selection, data);
    SEL_pop_current_selection();
}

class SelectionStackTest : public HostTest {};

TEST_F(SelectionStackTest, HostPopsTellTheOwnerAndPopOnce) {
    Owner outer, inner, self;
    outer.selection = SEL_push_current_selection(owner_told, &outer);
    inner.selection = SEL_push_current_selection(owner_told, &inner);
    ASSERT_NE(inner.selection, outer.selection);
    EXPECT_EQ(SEL_ask_current_selection(), inner.selection);

    hx::selection::host_pops_current();
    EXPECT_EQ(inner.told, 1);
    EXPECT_EQ(outer.told, 0);
    EXPECT_EQ(SEL_ask_current_selection(), outer.selection);

    self.selection = SEL_push_current_selection(owner_pops, &self);
    hx::selection::host_pops_current();  // the owner pops it inside the call: no second pop
    EXPECT_EQ(self.told, 1);
    EXPECT_EQ(SEL_ask_current_selection(), outer.selection);

    EXPECT_EQ(SEL_pop_current_selection(), 0);
    EXPECT_EQ(outer.told, 0) << "the owner's own pop tells nobody";
    EXPECT_EQ(SEL_pop_current_selection(), 1) << "nothing left to pop";
    EXPECT_EQ(SEL_ask_current_selection(), nullptr);
}

TEST_F(SelectionStackTest, AContextLeftPushedIsReported) {
    Owner owner;
    owner.selection = SEL_push_current_selection(owner_told, &owner);
    std::vector<std::string> problems = hx::check_balance();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0], "selection stack: 1 selection contexts pushed, 0 before the command");
    SEL_pop_current_selection();
    EXPECT_TRUE(hx::check_balance().empty());
}

}  // namespace
