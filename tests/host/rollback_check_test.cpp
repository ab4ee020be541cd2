// Which answers of a command count as failing for the rollback check: a
// command that did not fail may keep its changes, so an OK taken for a
// failure reports a change the designer asked for.
#include <gtest/gtest.h>

#include "standin/rollback_check.h"

namespace {

struct ResponseCase {
    int response;
    bool failing;
    const char* what;
};

TEST(RollbackCheckTest, OnlyCancelOrAnErrorCodeIsAFailingResponse) {
    const ResponseCase cases[] = {
        {-2, false, "OK"},
        {-3, true, "Cancel"},
        {-4, false, "Back"},
        {0, false, "done, no response"},
        {1, false, "classic Back"},
        {2, true, "classic Cancel"},
        {3, false, "classic OK"},
        {5, false, "classic answer 5"},
        {6, false, "classic answer 6"},
        {7, true, "an error code just above the classic answers"},
        {3197003, true, "a host error code"},
    };
    for (const ResponseCase& c : cases)
        EXPECT_EQ(hx::rollback::failing_response(c.response), c.failing) << c.what << " (" << c.response << ")";
}

TEST(RollbackCheckTest, AnEntryFailsByAnErrorStatusOrCancel) {
    const ResponseCase cases[] = {
        {0, false, "success"},
        {-2, false, "OK"},
        {-3, true, "Cancel"},
        {1, true, "error status 1"},
        {3197003, true, "a host error code"},
    };
    for (const ResponseCase& c : cases)
        EXPECT_EQ(hx::rollback::failing_answer(c.response), c.failing) << c.what << " (" << c.response << ")";
}

}  // namespace
