// The region-drawing tool: a polygon the user clicks in the graphics window,
// handed to the crayon by a command's gesture callback, goes through the
// drawing states and closes with the drawn points; too short a polygon
// does not close.
#include <gtest/gtest.h>

#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/crayon.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

// One object serves as client data for both the dialog item and the gesture context, so it must
// outlive the dialog that draw() runs. The selection is kept next to the crayon because the crayon
// is initialised with its address.
struct RegionTool {
    QJUI_selection_s selection{};
    CRAYON__data_s crayon{};
    std::vector<int> states;  // the crayon's state after each gesture
};

// The state is recorded after the crayon has handled the gesture, so entry i of states is the
// result of click i.
int region_gesture_cb(void* client, QJUI_selection_s* selection) {
    auto* t = static_cast<RegionTool*>(client);
    CRAYON_process_gesture(&t->crayon, selection);
    t->states.push_back(t->crayon.state);
    return 0;
}

// The context is initialised first, with the tool as its client; that pointer is what
// region_gesture_cb gets back. Only then are the callback registered and the crayon tied to the
// selection and activated, so the crayon is ready before the first click arrives.
int region_open(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    auto* t = static_cast<RegionTool*>(client);
    GIT_init_context(&t->selection, t);
    GIT_register_gesture_cb(&t->selection, region_gesture_cb);
    CRAYON_init_data(&t->crayon, &t->selection);
    CRAYON__activate_crayon(&t->crayon);
    return 1;
}

// Clicks and the closing OK are queued before the dialog runs, because mtDialogExtended works
// through them before it returns.
void draw(RegionTool& tool, const std::vector<std::pair<double, double>>& clicks) {
    for (const auto& [x, y] : clicks) hx::pick_at({x, y});
    hx::user().press("OK");
    MT_item_s items[1];
    MT_initialize_item(&items[0]);
    // The arguments are variadic, so the compiler converts nothing to the expected type: the tool
    // is cast to void* explicitly, and the final 0 ends the list.
    mtVaAddItems(MT_OPEN_CB_ITEM, &items[0], region_open, static_cast<void*>(&tool), 0);
    EXPECT_EQ(mtDialogExtended("Draw a region", "Region", 1, items, nullptr), MT_OK_RESPONSE);
}

// Flattens the points to x, y, z in drawing order, so n points give 3n numbers and one comparison
// covers count, order and coordinates.
std::vector<double> points_of(const CRAYON__data_s& c) {
    std::vector<double> out;
    for (int i = 0; i < c.n_points; ++i) out.insert(out.end(), c.points[i], c.points[i] + 3);
    return out;
}

class CrayonTest : public HostTest {};

TEST_F(CrayonTest, ScriptedPolygonGoesThroughTheDrawingStatesAndClosesWithItsPoints) {
    RegionTool tool;
    draw(tool, {{1, 1}, {5, 1}, {5, 4}});
    // The first click starts the region and each later one keeps it in the drawing state, so three
    // clicks give three entries.
    EXPECT_EQ(tool.states, (std::vector<int>{CRAYON_STATE_STARTED, CRAYON_STATE_DRAWING, CRAYON_STATE_DRAWING}));
    ASSERT_EQ(CRAYON__close_region(&tool.crayon, false), 0);
    EXPECT_EQ(tool.crayon.state, CRAYON_STATE_IDLE);
    // Closing repeats the first point at the end: three clicks become four points, twelve numbers.
    EXPECT_EQ(points_of(tool.crayon), (std::vector<double>{1, 1, 0, 5, 1, 0, 5, 4, 0, 1, 1, 0}));
    EXPECT_EQ(std::vector<double>(tool.crayon.direction, tool.crayon.direction + 3), (std::vector<double>{0, 0, 1}));
    CRAYON_clear_data(&tool.crayon);
    EXPECT_EQ(tool.crayon.n_points, 0);
}

TEST_F(CrayonTest, PointsGoIntoThePlaneSetForTheCrayon) {
    const double orientation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double origin[3] = {0, 0, 5};
    // The plane is set without naming a crayon, and before draw() activates one. Its origin at z =
    // 5 lifts the click (2, 3) to the point (2, 3, 5).
    CRAYON_set_plane(1, orientation, origin);
    RegionTool tool;
    draw(tool, {{2, 3}, {4, 3}});
    EXPECT_EQ(points_of(tool.crayon), (std::vector<double>{2, 3, 5, 4, 3, 5}));
    CRAYON_clear_data(&tool.crayon);
}

TEST_F(CrayonTest, TooShortAPolygonDoesNotCloseAndAnInactiveCrayonTakesNothing) {
    RegionTool tool;
    draw(tool, {{1, 1}, {5, 1}});
    // Two points bound no area. The refusal changes neither the state nor the points already
    // drawn.
    EXPECT_EQ(CRAYON__close_region(&tool.crayon, false), CRAYON_ERR_TOO_FEW_POINTS);
    EXPECT_EQ(tool.crayon.state, CRAYON_STATE_DRAWING);
    EXPECT_EQ(tool.crayon.n_points, 2);
    CRAYON__deactivate_crayon(&tool.crayon, 1, 1);
    // Once deactivated, the crayon answers a gesture with 1 and adds no point. The two drawn
    // points are still held, so the data is cleared afterwards as usual.
    EXPECT_EQ(CRAYON_process_gesture(&tool.crayon, &tool.selection), 1);
    EXPECT_EQ(tool.crayon.n_points, 2);
    CRAYON_clear_data(&tool.crayon);
}

}  // namespace
