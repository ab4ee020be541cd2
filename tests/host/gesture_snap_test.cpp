// The snap registrations of a gesture context beyond the candidate: a
// snapped pick asks the candidate, then the filter-mask callback (which
// installs the snap filter), then that filter, then the rectify callback;
// a refusal anywhere delivers the pick unsnapped.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_snap.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// State of the command under test. The callbacks reach it as client data or as the context's
// application data, write down what they were asked, and answer as the two flags say.
struct SnapTool {
    QJUI_selection_s selection{};
    std::vector<std::string> calls;
    bool filter_accepts = true;
    bool rectify_accepts = true;
    // Stays -1 if no gesture is delivered, so a missing delivery cannot pass for a real one.
    int gesture = -1;
    GIT_snap_data_s snap{};
    bool had_snap = false;
    bool copied = false;  // a copy of the snap could be taken, the same as asked
};

// The candidate and filter callbacks get no client pointer, so they find the tool through the
// application data. It works only after open_cb has called GIT_set_appl_data.
SnapTool* tool_of(QJUI_selection_s* selection) { return static_cast<SnapTool*>(GIT_ask_appl_data(selection)); }

logical candidate(QJUI_selection_s* s, const GIT_snap_data_s*) {
    tool_of(s)->calls.push_back("candidate");
    return true;
}
logical filter(QJUI_selection_s* s, const GIT_snap_data_s*) {
    tool_of(s)->calls.push_back("filter");
    return tool_of(s)->filter_accepts;
}
// Installs the filter while the pick is being handled. open_cb does not register it, so "filter"
// can appear in `calls` only after "filter-mask" has.
int filter_mask(QJUI_selection_s* s, void* client) {
    static_cast<SnapTool*>(client)->calls.push_back("filter-mask");
    GIT_set_snap_filter(s, filter);
    return 0;
}
logical rectify(QJUI_selection_s*, GIT_snap_data_s* snap, void* client) {
    auto* t = static_cast<SnapTool*>(client);
    t->calls.push_back("rectify");
    // The picks in this file have y 0, so a 7 in the delivered snap shows that the rectified
    // position was used. It is written even when the callback then refuses.
    snap->position[1] = 7.0;
    return t->rectify_accepts;
}
int gesture_cb(void* client, QJUI_selection_s* s) {
    auto* t = static_cast<SnapTool*>(client);
    t->gesture = SEL_ask_gesture(s);
    // A zero answer means the gesture carries a snap. For a pick delivered unsnapped the call
    // fails and `had_snap` becomes false.
    t->had_snap = GIT_ask_snap_data(s, &t->snap) == 0;
    // The copy belongs to the caller and goes back through SM_free. Without a snap the test
    // expects no copy, so `copied` keeps its initial false and matches `had_snap`.
    if (GIT_snap_data_s* copy = GIT_copy_snap_data(s)) {
        t->copied = copy->object == t->snap.object && copy->position[1] == t->snap.position[1] &&
                    copy->type == t->snap.type;
        SM_free(copy);
    }
    return 0;
}

int open_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* t = static_cast<SnapTool*>(client);
    // The context is initialised before anything is registered on it. The tool is handed over
    // twice: here as client data, then as application data for the callbacks without a client
    // argument.
    GIT_init_context(&t->selection, t);
    GIT_set_appl_data(&t->selection, t);
    GIT_register_gesture_cb(&t->selection, gesture_cb);
    GIT_register_snap_candidate_cb(&t->selection, candidate);
    GIT_register_snap_filter_mask_cb(&t->selection, filter_mask);
    GIT_register_snap_rectify_cb(&t->selection, rectify);
    return 1;
}

class GestureSnapTest : public HostTest {
protected:
    FixturePart part{"plate"};

    void run(SnapTool& tool) {
        MT_item_s items[1];
        MT_initialize_item(&items[0]);
        // The tool passes through a variable argument list, where no conversion to void* happens
        // by itself, hence the cast.
        mtVaAddItems(MT_OPEN_CB_ITEM, &items[0], open_cb, static_cast<void*>(&tool), 0);
        // OK is queued behind the pick the test has already queued, so the gesture is delivered
        // before the dialog closes.
        hx::user().press("OK");
        mtDialogExtended("Pick", "Snap Tool", 1, items, nullptr);
    }
};

TEST_F(GestureSnapTest, ASnappedPickPassesCandidateFilterAndRectifyInOrder) {
    struct Case {
        bool filter_accepts, rectify_accepts;
        std::vector<std::string> calls;
        int gesture;
    };
    // A refusing filter ends the chain before rectify, leaving three calls. A refusing rectify
    // comes last, so all four calls are made, yet the gesture is still a plain select.
    const Case cases[] = {
        {true, true, {"candidate", "filter-mask", "filter", "rectify"}, GIT_GESTURE_SNAP_POSITION},
        {false, true, {"candidate", "filter-mask", "filter"}, GIT_GESTURE_SELECT},
        {true, false, {"candidate", "filter-mask", "filter", "rectify"}, GIT_GESTURE_SELECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.calls.size());
        tag_t point = hx::entity::create_point(part.tag(), {1, 0, 0});
        SnapTool tool;
        tool.filter_accepts = c.filter_accepts;
        tool.rectify_accepts = c.rectify_accepts;
        // The last argument asks for a snapped pick; the unsnapped test below leaves it out.
        hx::pick(point, {1, 0, 0, true}, true);
        run(tool);
        EXPECT_EQ(tool.calls, c.calls);
        EXPECT_EQ(tool.gesture, c.gesture);
        EXPECT_EQ(tool.had_snap, c.gesture == GIT_GESTURE_SNAP_POSITION);
        EXPECT_EQ(tool.copied, tool.had_snap);
        if (tool.had_snap) {
            EXPECT_EQ(tool.snap.position[1], 7.0) << "the rectified position is the snap's";
        }
    }
}

TEST_F(GestureSnapTest, AnUnsnappedPickAsksNoSnapCallback) {
    tag_t point = hx::entity::create_point(part.tag(), {1, 0, 0});
    SnapTool tool;
    hx::pick(point, {1, 0, 0, true});
    run(tool);
    // The same callbacks are registered as in the snapped cases, so the empty list comes from the
    // kind of pick and not from a missing registration.
    EXPECT_TRUE(tool.calls.empty());
    EXPECT_EQ(tool.gesture, GIT_GESTURE_SELECT);
}

}  // namespace
