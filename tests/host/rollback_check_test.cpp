// Which answers of a command count as failing for the rollback check: a
// command that did not fail may keep its changes, so an OK taken for a
// failure reports a change the designer asked for.
#include <gtest/gtest.h>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"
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

// A command that sets a hidden mark, makes a body under it, may then show
// the mark to the designer, and fails by a host error. A mark made visible
// after it was set leaves the body as a step the designer can undo: no
// finding; one that stays hidden promised the body back.
TEST(RollbackCheckTest, AMarkMadeVisibleAfterItWasSetLeavesAnUndoableStep) {
    struct Case {
        bool shown;
        bool hidden_again;
        bool found;
    };
    const Case cases[] = {
        {false, false, true},
        {true, false, false},
        {true, true, true},
    };
    hx::rollback::enable();
    for (const Case& c : cases) {
        hx::reset_host();
        hx::part::set_work_part(hx::part::create_part("step.prt"));
        EXPECT_THROW(hx::rollback::watch("make a body", [&] {
            int status = 0;
            const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Make Body", &status);
            hx::entity::create_body(hx::part::work_part(), false, 6);
            if (c.shown) UNDO_QJ_set_mark_visibility(mark, "Make Body", UNDO_QJ_visible);
            if (c.hidden_again) UNDO_QJ_set_mark_visibility(mark, "Make Body", UNDO_QJ_invisible);
            throw Norvik::Error::Exception(3197003);
            return false;
        }), Norvik::Error::Exception);
        EXPECT_EQ(!hx::rollback::findings().empty(), c.found) << "shown " << c.shown << ", hidden again " << c.hidden_again;
    }
}

}  // namespace
