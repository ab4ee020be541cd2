// Gestures of the graphics window delivered to a command's gesture context
// while its item dialog waits: drags of a handle, picks, double clicks,
// rubber bands and a handle's popup menu, all from the scripted user.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/git_device.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_cand_list.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/git_selection_cue.h"
#include "hxsteps/sc_collector.h"
#include "standin/journal.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_view.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

constexpr int kVectorOwner = 24;

// What the command's callbacks saw.
struct Seen {
    int gesture;
    tag_t object;
    tag_t handle;
    int modifier;
    double x;  // model x of the cursor
};

// A scripted command: the fields up to `hold_clicks`, and `setup`, steer its callbacks, the rest
// collect what they were given. The selection lives here and not in the dialog, so a test can
// still question the context after the dialog has closed.
struct Tool {
    QJUI_selection_s selection{};
    std::vector<Seen> seen;
    // Counted from 0; the default -1 matches no gesture, so nothing is refused.
    int refuse_at = -1;            // answer GIT_GESTURE_REFUSE to the n-th gesture
    bool drag_allowed = true;
    bool hold_clicks = false;      // ask for a double click before taking a click
    std::vector<int> popup_ids;
    std::vector<double> rectangle;
    std::vector<SEL_selected_object_s> released;  // the records of deselect gestures
    // Runs at the end of tool_open, so it can add to the standard registrations or replace them.
    std::function<void(Tool&)> setup;
};

// Records the gesture before deciding on the answer, so a refused gesture is still in `seen`: with
// refuse_at 0 a drag leaves exactly one entry.
int tool_gesture_cb(void* client, QJUI_selection_s* selection) {
    auto* t = static_cast<Tool*>(client);
    GIT_pick_s pick{};
    GIT_ask_gesture_data(selection, &pick);
    t->seen.push_back({SEL_ask_gesture(selection), pick.object, GIT_ask_drag_handle(selection),
                       GIT_ask_drag_pos_modifier(selection), pick.model[0]});
    // Only a plain select is held back. The replayed click arrives under another gesture number,
    // so it is taken and not held a second time.
    if (t->hold_clicks && SEL_ask_gesture(selection) == GIT_GESTURE_SELECT) GIT_request_canceled_dbclick(selection);
    SEL_list_p released = nullptr;
    if (SEL_ask_deselected_objects(selection, &released) == 0 && released != nullptr) {
        // The records are copied out before the list is freed, since the list is the caller's to
        // release. Pointers inside the records, such as all_of_intent, are copied as pointers and
        // still lead to the command's own data.
        t->released.assign(released->objects, released->objects + released->count);
        SEL_free_list(released);
    }
    // The gesture was pushed above, so size minus one is its own index. With refuse_at 1 the
    // second call sees size 2, and 2 - 1 equals 1: refused.
    return static_cast<int>(t->seen.size()) - 1 == t->refuse_at ? GIT_GESTURE_REFUSE : 0;
}

// The return value decides whether the drag may start. It is asked before any gesture is
// delivered: the case that refuses here expects an empty `seen`.
logical tool_drag_filter(const GIT_pick_s*, void* client, int* answer) {
    *answer = 2;
    return static_cast<Tool*>(client)->drag_allowed;
}

// Builds the menu for the handle. The script chooses an entry by its label, while
// tool_popup_choice gets the id, so choosing "Flip" is recorded as 9.
logical tool_popup(QJUI_selection_s*, tag_t, GIT_popup_menu_s* menu, void*) {
    GIT_popup_add_entry(menu, "Reset", 7);
    GIT_popup_add_entry(menu, "Flip", 9);
    return true;
}

int tool_popup_choice(QJUI_selection_s*, tag_t, int id, void* client) {
    static_cast<Tool*>(client)->popup_ids.push_back(id);
    return 0;
}

int tool_rub(QJUI_selection_s*, const double r[4], void* client) {
    // The four numbers are the corners as x, y, x, y: a band from (0, -5) to (30, 5) is kept as 0,
    // -5, 30, 5. They are copied because the array is the caller's.
    static_cast<Tool*>(client)->rectangle.assign(r, r + 4);
    return 0;
}

// The command's dialog: its open callback sets up the gesture context.
int tool_open(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* t = static_cast<Tool*>(client);
    // The context must be initialised before the registrations below. The client given here is the
    // one tool_gesture_cb receives, as its registration takes none; the other callbacks are given
    // theirs separately.
    GIT_init_context(&t->selection, t);
    // This mask does not let double clicks through. The test that wants them adds
    // GIT_MASK_DOUBLE_CLICK in its setup, and the refusal test relies on the bit being absent.
    GIT_set_gesture_mask(&t->selection, 132);
    GIT_register_gesture_cb(&t->selection, tool_gesture_cb);
    GIT_register_drag_filter_cb(&t->selection, tool_drag_filter, t);
    GIT_register_popup_callback(&t->selection, tool_popup, tool_popup_choice, t);
    GIT_register_rub_callback(&t->selection, tool_rub, t);
    if (t->setup) t->setup(*t);
    return 1;
}

// Tests queue their gestures first and then call this, so OK comes last and ends the dialog once
// they are consumed. A gesture that cannot be taken leaves through a ScriptRefused exception
// instead of a response.
int run_tool(Tool& tool) {
    MT_item_s items[1];
    MT_initialize_item(&items[0]);
    mtVaAddItems(MT_OPEN_CB_ITEM, &items[0], tool_open, static_cast<void*>(&tool), 0);
    hx::user().press("OK");
    return mtDialogExtended("Drag a handle", "Handle Tool", 1, items, nullptr);
}

// Makes a display object of a single point at z 0. A press or pick without a named object finds it
// by nearness, so the distances between handles in the tests decide which one is hit.
tag_t make_handle(double x, double y) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_GEOMETRY;
    attr.geometry = {DISP_OBJ_GEOM_POINT, 1, {{x, y, 0}}};
    return DISP_OBJ_create_object(kVectorOwner, NULL_TAG, 2, 0, &attr);
}

std::vector<int> gestures(const Tool& t) {
    std::vector<int> out;
    for (const auto& s : t.seen) out.push_back(s.gesture);
    return out;
}

using hx::GesturePoint;

// One drag with what should come of it. `refuse_at` and `drag_allowed` are passed on to the Tool;
// `expected` holds the gesture numbers in order of delivery.
struct DragCase {
    const char* name;
    int refuse_at;
    bool drag_allowed;
    bool by_position;  // press by position instead of naming the handle
    std::vector<int> expected;
    const char* journaled;  // an event the drag leaves, or null
};

class DragTest : public HostTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(DragTest, DeliversTheDragInTheHostsOrder) {
    const DragCase& k = GetParam();
    tag_t handle = make_handle(10, 0);
    make_handle(40, 0);  // another handle, out of reach of the press
    Tool tool;
    tool.refuse_at = k.refuse_at;
    tool.drag_allowed = k.drag_allowed;
    // The first position is the press, the last the release and those between are motions, so four
    // positions give one begin, two motions and one end. The final 1 is the modifier that each
    // gesture must report.
    hx::drag(k.by_position ? NULL_TAG : handle, {{10.5, 0.5}, {12, 0}, {14, 0}, {16, 0}}, 1);
    EXPECT_EQ(run_tool(tool), MT_OK_RESPONSE);
    EXPECT_EQ(gestures(tool), k.expected);
    // The x values of the drag's own positions. The first gesture must report 10.5, where the
    // press was, and not the handle's 10. The loop runs over what was delivered, so a drag cut
    // short is checked as far as it got.
    const double xs[] = {10.5, 12, 14, 16};
    for (std::size_t i = 0; i < tool.seen.size(); ++i) {
        EXPECT_EQ(tool.seen[i].handle, handle) << "gesture " << i;
        EXPECT_EQ(tool.seen[i].modifier, 1) << "gesture " << i;
        EXPECT_DOUBLE_EQ(tool.seen[i].x, xs[i]) << "gesture " << i;
    }
    EXPECT_EQ(GIT_ask_drag_handle(&tool.selection), NULL_TAG) << "no drag is under way after the release";
    if (k.journaled) {
        EXPECT_TRUE(journal().contains(k.journaled));
    }
}

// After a refusal nothing more is delivered, not even the end of the drag: refusing the first
// motion leaves 16, 17 with no 21. A refusal by the callback and one by the drag filter leave
// different journal events.
const DragCase drag_cases[] = {
    {"whole_drag", -1, true, false, {16, 17, 17, 21}, nullptr},
    {"handle_under_the_press", -1, true, true, {16, 17, 17, 21}, nullptr},
    {"refused_at_begin", 0, true, false, {16}, "drag.stopped"},
    {"refused_at_a_motion", 1, true, false, {16, 17}, "drag.stopped"},
    {"refused_by_the_drag_filter", -1, false, false, {}, "drag.refused"},
};

// The case names become part of the test names, so they must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Drags, DragTest, ::testing::ValuesIn(drag_cases),
                         [](const auto& info) { return std::string(info.param.name); });

class GestureTest : public HostTest {};

TEST_F(GestureTest, DragPositionsGivenInModelSpaceFollowTheView) {
    hx::view::ViewSetup zoomed;
    zoomed.scale = 2;
    ASSERT_TRUE(hx::view::set_work_view(zoomed));
    tag_t handle = make_handle(10, 0);
    Tool tool;
    // The fourth value marks a position as model space. With no motion between press and release,
    // the drag is delivered as a begin and an end alone.
    GesturePoint press{10, 0, 0, true}, release{15, 0, 0, true};
    hx::drag(NULL_TAG, {press, release});
    run_tool(tool);
    ASSERT_EQ(gestures(tool), (std::vector<int>{16, 21}));
    EXPECT_EQ(tool.seen[0].object, handle);
    // The view has scale 2, yet the callback reads 15 again: the model position goes to the screen
    // and back unchanged.
    EXPECT_DOUBLE_EQ(tool.seen[1].x, 15);
}

// A command may put the cursor of the gesture it is given onto a point of a
// view (in view coordinates): the gesture's screen and model positions follow
// through the view's scale, so the drag's later reads see the new place.
// Outside a gesture, or for an unknown view, nothing moves.
TEST_F(GestureTest, TheCommandMovesTheCursorOfItsGesture) {
    hx::view::ViewSetup zoomed;
    zoomed.scale = 2;
    ASSERT_TRUE(hx::view::set_work_view(zoomed));
    make_handle(10, 0);
    Tool tool;
    std::vector<std::array<double, 3>> after;  // screen x, screen y, model x at each gesture
    tool.setup = [&after](Tool& t) {
        const double nowhere[3] = {0, 0, 0};
        // The dialog is only opening and no gesture is under way, so the call must answer 1.
        EXPECT_EQ(GIT_set_device_position(&t.selection, DSS_VIEW_ask_work_view(), nowhere), 1);
        // Initialising the context again makes `after` the client and the lambda below the gesture
        // callback. tool_gesture_cb is out of play, so this test reads `after` and not
        // `tool.seen`.
        GIT_init_context(&t.selection, &after);
        // The callback is passed as a plain function pointer, so the lambda cannot capture and
        // gets its vector through the client argument.
        GIT_register_gesture_cb(&t.selection, [](void* client, QJUI_selection_s* selection) {
            auto* seen = static_cast<std::vector<std::array<double, 3>>*>(client);
            const tag_t view = DSS_VIEW_ask_work_view();
            if (SEL_ask_gesture(selection) == GIT_GESTURE_BEGIN_DRAG) {
                const double handle[3] = {10, 0, 0};
                double on_view[3];
                // The cursor has to be set in view coordinates, so the handle's model position is
                // mapped first.
                MAP_model_to_view(view, handle, on_view);
                EXPECT_EQ(GIT_set_device_position(selection, tag_t{0x7eadbeef}, on_view), 1);
                EXPECT_EQ(GIT_set_device_position(selection, view, on_view), 0);
            }
            GIT_pick_s pick{};
            // Read after the move, so the first record shows the new place. Had the cursor stayed
            // at the press, model x would be 10.4 and not 10.
            GIT_ask_gesture_data(selection, &pick);
            seen->push_back({pick.screen[0], pick.screen[1], pick.model[0]});
            return 0;
        });
    };
    hx::drag(NULL_TAG, {{GesturePoint{10.4, 0.2, 0, true}}, GesturePoint{15, 0, 0, true}});
    run_tool(tool);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_DOUBLE_EQ(after[0][0], 20);  // view x 10 at scale 2
    EXPECT_DOUBLE_EQ(after[0][1], 0);
    EXPECT_DOUBLE_EQ(after[0][2], 10);
    // The move holds for the gesture it was made in; the release still reports its own position.
    EXPECT_DOUBLE_EQ(after[1][2], 15);
}

TEST_F(GestureTest, PicksDoubleClicksRubberBandsAndPopups) {
    tag_t a = make_handle(10, 0), b = make_handle(20, 0), far = make_handle(90, 90);
    Tool tool;
    // Without this bit the double click queued below would be refused and run_tool would throw.
    tool.setup = [](Tool& t) { GIT_add_gesture_bits(&t.selection, GIT_MASK_DOUBLE_CLICK); };
    hx::pick_at({50, 50});                        // nothing there: a click in space
    hx::pick_at({20.5, 0});                       // the handle under the cursor
    hx::double_click(a);
    hx::rubber_band({0, -5}, {30, 5});            // catches a and b, not far
    hx::popup_entry(b, "Flip");
    run_tool(tool);
    // Five actions are queued but four gestures reach the gesture callback. The band's corners and
    // the menu choice are checked through the callbacks registered for them.
    EXPECT_EQ(gestures(tool), (std::vector<int>{0, 1, 33, 5}));
    EXPECT_EQ(tool.seen[1].object, b);
    EXPECT_EQ(tool.seen[2].object, a);
    EXPECT_EQ(tool.rectangle, (std::vector<double>{0, -5, 30, 5}));
    EXPECT_EQ(tool.popup_ids, std::vector<int>{9});
    (void)far;
}

// What a candidate-list callback saw, and the candidate it puts first.
struct CandidateOrder {
    std::vector<tag_t> seen;
    tag_t preferred = NULL_TAG;
};

// Notes the candidates in the order the host offers them, then reorders them in place, leaving the
// array and its count as they are. The partition is stable: segment, pole with the pole preferred
// becomes pole, segment, and without a match nothing moves.
int prefer_candidate(QJUI_selection_s*, logical, int* count, SEL_selected_object_s** candidates, void* client) {
    auto* order = static_cast<CandidateOrder*>(client);
    order->seen.clear();
    for (int i = 0; i < *count; ++i) order->seen.push_back((*candidates)[i].object);
    std::stable_partition(*candidates, *candidates + *count,
                          [order](const SEL_selected_object_s& c) { return c.object == order->preferred; });
    return 0;
}

TEST_F(GestureTest, ACandidateListCallbackChoosesWhichObjectUnderTheCursorIsPicked) {
    // A pole drawn over the segment next to it: the segment is nearer the
    // cursor, the command prefers the pole.
    const tag_t segment = make_handle(10, 0), pole = make_handle(12, 0);
    make_handle(60, 0);  // out of reach: no candidate
    struct Case {
        const char* what;
        bool registered;
        bool removed_again;
        tag_t picked;
    };
    const Case cases[] = {
        {"without a callback the nearest is picked", false, false, segment},
        {"the callback puts the pole first", true, false, pole},
        {"a null callback removes it", true, true, segment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CandidateOrder order;
        order.preferred = pole;
        Tool tool;
        tool.setup = [&c, &order](Tool& t) {
            if (c.registered) { EXPECT_EQ(SEL_register_cand_list_cb(&t.selection, prefer_candidate, &order), 0); }
            if (c.removed_again) { EXPECT_EQ(SEL_register_cand_list_cb(&t.selection, nullptr, nullptr), 0); }
        };
        // The cursor is 0.5 from the segment and 1.5 from the pole, both within reach. The segment
        // is therefore first in the host's order, and only the callback can make the pole the
        // pick.
        hx::pick_at({10.5, 0});
        run_tool(tool);
        ASSERT_EQ(gestures(tool), std::vector<int>{1});
        EXPECT_EQ(tool.seen[0].object, c.picked);
        if (c.registered && !c.removed_again) {
            EXPECT_EQ(order.seen, (std::vector<tag_t>{segment, pole}));
        } else {
            EXPECT_TRUE(order.seen.empty());
        }
    }
    // This selection never went through GIT_init_context, so there is no context to register on
    // and the call answers 1.
    QJUI_selection_s no_context{};
    EXPECT_EQ(SEL_register_cand_list_cb(&no_context, prefer_candidate, nullptr), 1);
}

// A command that offers an all-of-intent candidate before the plain object
// when the user releases it.
struct IntentOffer {
    // The contents do not matter: the test recognises the command's record by this object's
    // address.
    SC_rule_s rule{};
    std::vector<bool> deselect_seen;
};

// Replaces the host's candidate array by one of its own. For a select, or with no candidate, it
// returns early and the host's list stands.
int offer_all_of_intent(QJUI_selection_s*, logical deselect, int* count, SEL_selected_object_s** candidates, void* client) {
    auto* offer = static_cast<IntentOffer*>(client);
    offer->deselect_seen.push_back(deselect);
    if (!deselect || *count < 1) return 0;
    // Zeroed memory leaves all_of_intent null in the second record, which is what marks it as the
    // plain object.
    auto* two = static_cast<SEL_selected_object_s*>(SM_calloc(2, sizeof(SEL_selected_object_s)));
    // If the allocation fails the host's array has not been touched yet, so returning here leaves
    // a valid list.
    if (two == nullptr) return 0;
    // The object is read from the old array, so this must come before the array is freed.
    two[0].object = two[1].object = (*candidates)[0].object;
    two[0].all_of_intent = &offer->rule;
    // The old array is released through the host's allocator, and the new one comes from the same
    // allocator because it is handed over to the host in its place.
    SM_free(*candidates);
    *candidates = two;
    *count = 2;
    return 0;
}

int intent_cue(QJUI_selection_s*, const SEL_selected_object_s* candidate, char* cue, void*) {
    // A plain record gets no cue and the answer 0. The journal check in the next test relies on
    // this to tell the two candidates apart.
    if (candidate->all_of_intent == nullptr) return 0;
    std::snprintf(cue, GIT_CUE_SIZE, "%s", "All of Intent");
    return 1;
}

TEST_F(GestureTest, ACandidateListCallbackMayOfferRecordsOfItsOwnAndTheUserChoosesOne) {
    const tag_t curve = make_handle(10, 0);
    struct Case {
        const char* what;
        bool deselect;
        int candidate;
        bool all_of_intent;  // the released record carries the command's rule
    };
    // `candidate` counts from 1, and 0 means the user made no choice: 0 takes the first record,
    // the command's rule, and 2 takes the plain object behind it.
    const Case cases[] = {
        {"a release takes the first candidate: all of intent", true, 0, true},
        {"the user chooses the second: the plain object", true, 2, false},
        {"a select keeps the host's single candidate", false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        IntentOffer offer;
        Tool tool;
        tool.setup = [&offer](Tool& t) {
            EXPECT_EQ(SEL_register_cand_list_cb(&t.selection, offer_all_of_intent, &offer), 0);
            EXPECT_EQ(GIT_register_selection_cue_cb(&t.selection, intent_cue, nullptr), 0);
        };
        // The action is built by hand so that the test can set `deselect` and `candidate` itself.
        auto a = std::make_unique<hx::PickAction>();
        a->object = curve, a->deselect = c.deselect, a->candidate = c.candidate;
        hx::user().push(std::move(a));
        run_tool(tool);
        // One entry is expected, so the callback is asked once for the pick, with the flag of that
        // pick.
        ASSERT_EQ(offer.deselect_seen, std::vector<bool>{c.deselect});
        ASSERT_EQ(gestures(tool), std::vector<int>{c.deselect ? GIT_GESTURE_DESELECT : GIT_GESTURE_SELECT});
        EXPECT_EQ(tool.seen[0].object, curve);
        if (c.deselect) {
            ASSERT_EQ(tool.released.size(), 1u);
            EXPECT_EQ(tool.released[0].all_of_intent, c.all_of_intent ? &offer.rule : nullptr);
        }
        // The event is looked for only where the user chose explicitly. The last one is read, and
        // its second field holds the cue text, empty for the plain object.
        if (c.candidate > 0) {
            const auto events = hx::journal().named("pick.candidate");
            ASSERT_FALSE(events.empty());
            EXPECT_EQ(events.back().fields.at(1), c.all_of_intent ? "All of Intent" : "");
        }
    }
}

TEST_F(GestureTest, ChoosingACandidateThePickDoesNotOfferRefusesTheLine) {
    const tag_t curve = make_handle(10, 0);
    IntentOffer offer;
    Tool tool;
    tool.setup = [&offer](Tool& t) { SEL_register_cand_list_cb(&t.selection, offer_all_of_intent, &offer); };
    auto a = std::make_unique<hx::PickAction>();
    // offer_all_of_intent turns the single candidate into two for a release, so asking for the
    // third goes one past the end.
    a->object = curve, a->deselect = true, a->candidate = 3;
    hx::user().push(std::move(a));
    EXPECT_THROW(run_tool(tool), hx::ScriptRefused);
    EXPECT_NE(hx::user().take_failure().find("the pick offers 2 candidates"), std::string::npos);
    // The exception left the dialog early, so whatever is still queued, such as the OK from
    // run_tool, is dropped here.
    hx::user().clear();
    EXPECT_TRUE(tool.released.empty());
}

TEST_F(GestureTest, AClickHeldBackForADoubleClickIsReplayed) {
    tag_t a = make_handle(10, 0);
    Tool tool;
    tool.hold_clicks = true;
    hx::pick(a);
    run_tool(tool);
    // The select comes first and is held back, then the same click returns as 34. tool_gesture_cb
    // does not hold that one, so the sequence ends there.
    EXPECT_EQ(gestures(tool), (std::vector<int>{1, 34}));
}

// Gestures nothing can take are refused with a message naming why, and the
// dialog goes on; the fixture's script check is told they were expected.
TEST_F(GestureTest, RefusesGesturesNothingTakes) {
    // The gesture is kept as a function and queued when its turn comes; queued together, they
    // would run into one another's dialogs.
    struct Refusal {
        std::function<void()> queue;
        std::string why;
    };
    tag_t a = make_handle(10, 0);
    // The reasons depend on the setup: the one handle is at (10, 0), far from (70, 70); the tool's
    // mask lacks the double-click bit; and tool_popup offers "Reset" and "Flip" but no "Missing".
    const Refusal refusals[] = {
        {[] { hx::drag(NULL_TAG, {{70, 70}, {80, 80}}); }, "there is no display object under 70 70"},
        {[a] { hx::drag(a, {{10, 0}}); }, "a drag needs a press and a release position"},
        {[a] { hx::double_click(a); }, "the gesture mask does not let double clicks through"},
        {[a] { hx::popup_entry(a, "Missing"); }, "the popup menu has no entry \"Missing\""},
    };
    for (const auto& r : refusals) {
        Tool tool;
        r.queue();
        EXPECT_THROW(run_tool(tool), hx::ScriptRefused);
        // The message is taken before the queue is cleared, and taking it tells the fixture that
        // the refusal was expected.
        EXPECT_NE(hx::user().take_failure().find(r.why), std::string::npos) << r.why;
        hx::user().clear();
    }
}

TEST_F(GestureTest, NoContextNoGestures) {
    MT_item_s items[1];
    MT_initialize_item(&items[0]);
    // The dialog has a label and no open callback, so no gesture context is ever set up and the
    // queued pick has nowhere to go.
    mtVaAddItems(MT_LABEL_ITEM, &items[0], "Nothing to pick", 0);
    hx::pick_at({1, 1});
    EXPECT_THROW(mtDialog("cue", "Plain", 1, items), hx::ScriptRefused);
    EXPECT_NE(hx::user().take_failure().find("no gesture context takes gestures"), std::string::npos);
}

}  // namespace
