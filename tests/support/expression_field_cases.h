// Commands whose dialogs show the host's expression field, started on a host
// that has none: each reports an internal error naming the field and ends
// with its own Cancel answer before any dialog is set up or shown, and the
// part keeps the features it had.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"

struct ExpressionFieldCase {
    const char* name;
    std::function<int()> start;  // starts the command; answers what the command reports
    int cancelled;               // what the command reports when the user cancels it
};

// Takes the expression field away from the host and starts each case in `part`.
inline void expect_each_ends_cancelled(tag_t part, const std::vector<ExpressionFieldCase>& cases) {
    const std::vector<tag_t> features = hx::part::find_part(part)->features;
    hx::program("MT_ask_component_type").returns(0);
    for (const ExpressionFieldCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::size_t errors = hx::internal_errors().size();
        EXPECT_EQ(c.start(), c.cancelled);
        ASSERT_EQ(hx::internal_errors().size(), errors + 1);
        EXPECT_NE(hx::internal_errors().back().find("expression field"), std::string::npos);
    }
    EXPECT_EQ(hx::journal().count("UI_STEPS_init_ui_data"), 0u) << "no steps dialog was set up";
    EXPECT_EQ(hx::journal().count("mtDialogExtended"), 0u) << "no item dialog was shown";
    EXPECT_EQ(hx::part::find_part(part)->features, features);
}
