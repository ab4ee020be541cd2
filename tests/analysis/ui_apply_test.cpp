// The analysis action table: the entry the host names starts its command,
// by its whole name only.
#include <gmock/gmock.h>

#include <string>

#include "analysis/ui_apply.h"
#include "hxuihelp/apply_table.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

class ApplyActionsTest : public HostTest {};

TEST_F(ApplyActionsTest, KnownEntryStartsItsCommandOtherNamesNothing) {
    struct Case {
        const char* entry;
        const char* command;  // the block-style command started, or null
        bool deviation;       // the deviation check ran
    } cases[] = {
        {"Examine Geometry", "Norvik::ModlAOUI::ExamineGeometry", false},
        {"Interference", "Norvik::ModlAOUI::SimpleInterference", false},
        {"Deviation", nullptr, true},
        {"Deviation ", nullptr, false},
        {"deviation", nullptr, false},
        {"", nullptr, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("entry \"") + c.entry + "\"");
        journal().clear();
        hx::apply_table::set_current(c.entry);
        if (c.deviation) hx::user().answer(2);  // leaves the deviation check at its type menu
        UI_APPLY_actions(nullptr);
        const auto started = journal().named("UIFW_create_command");
        if (c.command != nullptr) {
            ASSERT_EQ(started.size(), 1u);
            EXPECT_TRUE(journal().contains("UIFW_create_command", c.command));
        } else {
            EXPECT_TRUE(started.empty());
        }
        EXPECT_EQ(journal().contains("HELP_push_context", "gwy_ana_dev_check"), c.deviation);
    }
}

}  // namespace
