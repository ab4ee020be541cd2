// Display objects, temporary display and highlight as a command uses them,
// and the fixture's checks that a command ends what it began.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"
#include "standin/host_call.h"
#include "support/host_fixture.h"

namespace {

class DisplayTest : public HostTest {};

// Matches part of a report, so a test quotes only the words it cares about. An empty list gives
// false.
bool mentions(const std::vector<std::string>& problems, const std::string& fragment) {
    for (const auto& p : problems)
        if (p.find(fragment) != std::string::npos) return true;
    return false;
}

// The arrow runs 10 units along z from the given point: arrow_from(1, 2, 3) ends at (1, 2, 13).
// The parent bit is set even for NULL_TAG, so such a record says outright that the object has no
// parent.
DISP_OBJ_object_attr_s arrow_from(double x, double y, double z, tag_t parent = NULL_TAG) {
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_GEOMETRY | DISP_OBJ_ATTR_PARENT | DISP_OBJ_ATTR_COLOR;
    attr.geometry = {DISP_OBJ_GEOM_ARROW, 2, {{x, y, z}, {x, y, z + 10}}};
    attr.parent = parent;
    attr.color = 6;
    return attr;
}

TEST_F(DisplayTest, HandlePartsKeepOwnerKindAndTheGeometryTheyDraw) {
    tag_t root = DISP_OBJ_create_object(30, NULL_TAG, DISP_OBJ_KIND_ROOT, 0, nullptr);
    DISP_OBJ_object_attr_s attr = arrow_from(1, 2, 3, root);
    tag_t arrow = DISP_OBJ_create_object(30, NULL_TAG, 3, 4, &attr);
    ASSERT_NE(arrow, NULL_TAG);
    EXPECT_EQ(DISP_OBJ_ask_owner(arrow), 30);
    EXPECT_TRUE(DISP_OBJ_is_handle(arrow));
    EXPECT_FALSE(DISP_OBJ_is_handle(root));
    int kind = 0, subkind = 0;
    EXPECT_EQ(DISP_OBJ_ask_type_and_subtype(arrow, &kind, &subkind), 0);
    // Folds both answers into one number: 3 * 10 + 4 = 34. Swapped answers would give 43.
    EXPECT_EQ(kind * 10 + subkind, 34);

    DISP_OBJ_geometry_s moved = {DISP_OBJ_GEOM_ARROW, 2, {{5, 5, 5}, {5, 5, 9}}};
    // Only the geometry is passed in. The colour and parent read back below show that the rest of
    // the record stays as it was.
    EXPECT_EQ(DISP_OBJ_update_object_geometry(arrow, &moved), 0);
    DISP_OBJ_object_attr_s back{};
    EXPECT_EQ(DISP_OBJ_ask_object_attr(arrow, &back), 0);
    // The z of the arrow's second point: 9 from the new geometry, where the first one had 3 + 10 =
    // 13.
    EXPECT_EQ(back.geometry.points[1][2], 9);
    EXPECT_EQ(back.color, 6);
    EXPECT_EQ(back.parent, root);

    int n = 0;
    tag_t* children = nullptr;
    EXPECT_EQ(DISP_OBJ_ask_child_objects(root, &n, &children), 0);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(children[0], arrow);
    // The child list is the caller's to free.
    SM_free(children);
    // Without memory for the list: no children, never a count without a list.
    hx::fail_nth_allocation(1);
    // Starts at -1 so that the 0 expected below can only have been written by the call.
    n = -1;
    EXPECT_EQ(DISP_OBJ_ask_child_objects(root, &n, &children), 0);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(children, nullptr);
    // Switched off before the delete below, which is meant to run without a planned failure.
    hx::disarm_faults();

    // Deleting the root takes its parts with it.
    EXPECT_EQ(DISP_OBJ_delete_objects(root, true, true), 0);
    EXPECT_FALSE(DISP_OBJ_is_display_object(arrow));
    EXPECT_EQ(DISP_OBJ_ask_owner(arrow), -1);
}

// The tree is root over part and sibling, part over grandchild, and a second root over unrelated.
// The object lists are compared whole and in order of creation, so a missing, extra or misplaced
// object fails the test.
TEST_F(DisplayTest, DeletingWithChildrenTakesEveryDescendantOnceAndNothingElse) {
    const tag_t root = DISP_OBJ_create_object(30, NULL_TAG, DISP_OBJ_KIND_ROOT, 0, nullptr);
    const tag_t other_root = DISP_OBJ_create_object(30, NULL_TAG, DISP_OBJ_KIND_ROOT, 0, nullptr);
    DISP_OBJ_object_attr_s under_root = arrow_from(0, 0, 0, root);
    const tag_t part = DISP_OBJ_create_object(30, NULL_TAG, 2, 0, &under_root);
    const tag_t sibling = DISP_OBJ_create_object(30, NULL_TAG, 2, 0, &under_root);
    DISP_OBJ_object_attr_s under_part = arrow_from(0, 0, 0, part);
    const tag_t grandchild = DISP_OBJ_create_object(30, NULL_TAG, 2, 0, &under_part);
    DISP_OBJ_object_attr_s elsewhere = arrow_from(0, 0, 0, other_root);
    const tag_t unrelated = DISP_OBJ_create_object(30, NULL_TAG, 2, 0, &elsewhere);
    // Parents may be set to form a loop: the root's parent is its grandchild.
    DISP_OBJ_object_attr_s loop{};
    // The parent bit stands alone, so the empty geometry and colour of this record are not offered
    // as new values.
    loop.mask = DISP_OBJ_ATTR_PARENT;
    // Following children now leads root, part, grandchild and back to root. A walk that did not
    // remember where it had been would not end.
    loop.parent = grandchild;
    ASSERT_EQ(DISP_OBJ_set_object_attr(root, &loop), 0);

    // Set after the loop is made, so undo returns to the looped tree. The same mark serves two
    // undos and is deleted only after the second.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "delete");
    ASSERT_EQ(DISP_OBJ_delete_objects(part, false, true), 0);  // without children: the part alone
    EXPECT_TRUE(DISP_OBJ_is_display_object(grandchild));
    // Puts part back, so that the next delete starts from the whole tree again.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    ASSERT_EQ(DISP_OBJ_delete_objects(root, true, true), 0);
    EXPECT_EQ(hx::display::objects(), (std::vector<tag_t>{other_root, unrelated}));
    // Undo brings every one of them back.
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(hx::display::objects(), (std::vector<tag_t>{root, other_root, part, sibling, grandchild, unrelated}));
    // A tag that names no object gets an error code, not a quiet success.
    EXPECT_EQ(DISP_OBJ_delete_objects(0x7FFFFFF0u, true, true), DISP_OBJ_ERR_NOT_OBJECT);
}

TEST_F(DisplayTest, BadRecordsChangeNothing) {
    // Each bad record below starts from this same good shape and spoils one thing, so a refusal
    // can be traced to that thing.
    DISP_OBJ_object_attr_s good = arrow_from(0, 0, 0);
    tag_t arrow = DISP_OBJ_create_object(24, NULL_TAG, 2, 0, &good);
    struct Bad {
        const char* what;
        DISP_OBJ_object_attr_s attr;
        bool bad_for_a_new_object = true;  // a parent of itself is only possible for an existing one
    };
    DISP_OBJ_object_attr_s unknown_parent = arrow_from(0, 0, 0, 0x7FFFFFF0u);
    DISP_OBJ_object_attr_s own_parent = arrow_from(0, 0, 0, arrow);
    DISP_OBJ_object_attr_s short_arrow = arrow_from(0, 0, 0);
    // The type still says arrow and both points are still in the array; only the count drops from
    // 2 to 1.
    short_arrow.geometry.point_count = 1;
    DISP_OBJ_object_attr_s too_many = arrow_from(0, 0, 0);
    // One past the limit, the smallest count that has to be refused.
    too_many.geometry = {DISP_OBJ_GEOM_POLYLINE, DISP_OBJ_max_points + 1, {}};
    DISP_OBJ_object_attr_s unknown_bits = arrow_from(0, 0, 0);
    // Added to the three valid bits, so the extra bit is the only thing wrong with the mask.
    unknown_bits.mask |= 0x1;
    const Bad bad[] = {{"unknown parent", unknown_parent}, {"its own parent", own_parent, false},
                       {"an arrow of one point", short_arrow}, {"too many points", too_many},
                       {"unknown mask bits", unknown_bits}};
    for (const auto& b : bad) {
        if (b.bad_for_a_new_object) {
            EXPECT_EQ(DISP_OBJ_create_object(24, NULL_TAG, 2, 0, &b.attr), NULL_TAG) << b.what;
        }
        // All five records are tried on the existing arrow, and four of them on a new object as
        // well.
        EXPECT_EQ(DISP_OBJ_set_object_attr(arrow, &b.attr), DISP_OBJ_ERR_BAD_ATTRIBUTES) << b.what;
    }
    DISP_OBJ_object_attr_s now{};
    DISP_OBJ_ask_object_attr(arrow, &now);
    EXPECT_EQ(now.geometry.point_count, 2);
    EXPECT_EQ(now.parent, NULL_TAG);
    // The arrow alone is left, so no refused creation left an object behind.
    EXPECT_EQ(hx::display::objects(), std::vector<tag_t>{arrow});
}

TEST_F(DisplayTest, UndoTakesBackHandlesMadeAfterTheMark) {
    DISP_OBJ_object_attr_s attr = arrow_from(0, 0, 0);
    tag_t kept = DISP_OBJ_create_object(24, NULL_TAG, 2, 0, &attr);
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "handles");
    tag_t made = DISP_OBJ_create_object(24, NULL_TAG, 2, 0, &attr);
    // The mark lies between the two creations, so undo has to work both ways: bring back kept,
    // deleted after the mark, and remove made, created after it.
    DISP_OBJ_delete_objects(kept, false, true);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_TRUE(DISP_OBJ_is_display_object(kept));
    EXPECT_FALSE(DISP_OBJ_is_display_object(made));
}

TEST_F(DisplayTest, TemporaryDisplayDrawsIntoTheOpenLabel) {
    const double p[3] = {1, 2, 3}, d[3] = {0, 0, 1};
    int outer = DSS_TEMP_new_label();
    // Labels nest, and a drawing goes to the one opened last that is still open. The conehead
    // therefore lands in inner, and the markers, drawn once inner has ended, land in outer.
    int inner = DSS_TEMP_new_label();
    EXPECT_EQ(DSS_TEMP_display_coneheads(-1, 0, 1, 0, 0.6, 1.0, 0.075, 3, 1, p, d), 0);
    EXPECT_EQ(DSS_TEMP_end_label(inner), 0);
    EXPECT_EQ(DSS_TEMP_display_markers(-1, 3, 0, 4, 1, p), 0);
    EXPECT_EQ(DSS_TEMP_end_label(outer), 0);
    EXPECT_EQ(DSS_TEMP_end_label(outer), DSS_TEMP_ERR_NO_LABEL) << "a label ends once";
    // The argument before the points is their count, and a count of 0 is refused.
    EXPECT_EQ(DSS_TEMP_display_markers(-1, 3, 0, 4, 0, p), DSS_TEMP_ERR_BAD_INPUT);

    auto labels = hx::temp::labels();
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0].drawings.at(0).kind, "markers");
    EXPECT_EQ(labels[1].drawings.at(0).kind, "conehead");
    // An ended label keeps its drawings until it is deleted. Deleting inner leaves outer as the
    // one label.
    EXPECT_EQ(DSS_TEMP_delete_by_label({0, -1}, inner, true), 0);
    EXPECT_EQ(hx::temp::labels().size(), 1u);
    // Checks the order of the label calls; other entries may lie between them.
    EXPECT_TRUE(journal().has_subsequence({"temp.begin", "temp.begin", "temp.end", "temp.end", "temp.delete"}));
}

// What the fixture reports after a command that leaves display behind.
TEST_F(DisplayTest, BalanceChecksCatchDisplayLeftOn) {
    int label = DSS_TEMP_new_label();
    DSS_HILT_highlight_object(77);
    DSS_HILT_highlight_object(77);
    // Highlights are counted per object: two on and one off leave 1, the number the report must
    // name.
    DSS_HILT_unhighlight_object(77);
    auto problems = hx::check_balance();
    EXPECT_TRUE(mentions(problems, "temporary display label " + std::to_string(label) + " was begun and not ended"));
    EXPECT_TRUE(mentions(problems, "object 77 is highlighted 1 times, was 0 before"));

    // Both leftovers are put right here, so the check at the end has nothing to report.
    DSS_TEMP_end_label(label);
    DSS_HILT_unhighlight_object(77);
    // Two on and two off have brought the count to 0, so this third call has nothing to put out
    // and returns 1.
    EXPECT_EQ(DSS_HILT_unhighlight_object(77), 1) << "the count does not go below zero";
    EXPECT_TRUE(hx::check_balance().empty());
}

// A step command whose pick callback lights the picked object and never puts
// it out: the engine cleans up its own highlight, the fixture catches the rest.
void light_picked(UI_STEPS_data_p, tag_t object) { UI_STEPS_draw_object(object, 0); }

// Object 501 is lit twice, once by the engine for the pick and once by the callback. The count of
// 1 after the run is the callback's share.
TEST_F(DisplayTest, HighlightAStepCommandLeavesOnIsCaught) {
    UI_STEPS_functions_s functions{};
    functions.select_cb = light_picked;
    // Accepts whatever is picked, so the bare number 501 will do as an object.
    functions.sel_filter_cb = [](UI_STEPS_data_p, tag_t) -> logical { return true; };
    const UI_STEPS_sel_step_s steps[] = {{"Any", "Select anything", nullptr, UI_STEPS_SEVERAL_OBJECTS, nullptr}};
    const UI_STEPS_sel_filter_s any[] = {{"Any", UI_STEPS_MASK_ANY, nullptr, nullptr}};
    UI_STEPS_data_p data = nullptr;
    ASSERT_EQ(UI_STEPS_init_ui_data(UI_STEPS_CREATE, "Leaky", 7, nullptr, 0, &functions, nullptr, 0, nullptr, &data), 0);
    ASSERT_EQ(UI_STEPS_setup_steps(data, 0, steps, 1, nullptr, "", any, 1), 0);
    // The user's actions are queued before the run, which then plays them: one pick, then Cancel.
    hx::user().select({501});
    hx::user().press("Cancel");
    EXPECT_EQ(UI_STEPS_run_application(data), UI_STEPS_CANCEL);
    EXPECT_EQ(hx::highlight::count(501), 1) << "the engine's own highlight is out; the command's is not";
    EXPECT_TRUE(mentions(hx::check_balance(), "object 501 is highlighted 1 times"));
    // Takes back the callback's highlight, 1 here against the 0 that lit it, so the test does not
    // leave it on.
    UI_STEPS_draw_object(501, 1);
}

// A display object logged for deletion goes at the next flush, alone.
TEST_F(DisplayTest, ADisplayObjectLoggedForDeletionGoesAtTheFlush) {
    const tag_t root = DISP_OBJ_create_object(13, NULL_TAG, DISP_OBJ_KIND_ROOT, 0, nullptr);
    DISP_OBJ_object_attr_s attr = arrow_from(0, 0, 0, root);
    const tag_t child = DISP_OBJ_create_object(13, NULL_TAG, 2, 0, &attr);
    ASSERT_EQ(UPDATE_log_entity_to_delete(child), 0);
    EXPECT_TRUE(DISP_OBJ_is_display_object(child)) << "nothing goes before the flush";
    ASSERT_EQ(UPDATE_do_delete_no_update(), 0);
    EXPECT_FALSE(DISP_OBJ_is_display_object(child));
    // Deleting the child does not reach up to its parent.
    EXPECT_TRUE(DISP_OBJ_is_display_object(root));
    DISP_OBJ_delete_objects(root, true, false);
}

// The handles of a 224 x 224-pole surface: a row object per pole row under
// the root and the row's other poles under it, 50,176 descendants in all.
// One call deletes every one of them and nothing of another root; undo
// brings them all back under their parents.
TEST_F(DisplayTest, DeletingTheHandlesOfALargeSurfaceTakesAllOfThemAndNothingElse) {
    // A row is its own object plus 223 points, 224 handles in all, and 224 rows of 224 make
    // 50,176.
    constexpr int kRows = 224, kPointsPerRow = 223;
    const tag_t root = DISP_OBJ_create_object(40, NULL_TAG, DISP_OBJ_KIND_ROOT, 0, nullptr);
    const tag_t other_root = DISP_OBJ_create_object(41, NULL_TAG, DISP_OBJ_KIND_ROOT, 0, nullptr);
    DISP_OBJ_object_attr_s elsewhere = arrow_from(0, 0, 0, other_root);
    const tag_t other_child = DISP_OBJ_create_object(41, NULL_TAG, 2, 0, &elsewhere);
    // Kept after the loop so that one row's children can be counted once undo has run.
    tag_t last_row = NULL_TAG;
    for (int r = 0; r < kRows; ++r) {
        DISP_OBJ_object_attr_s row = arrow_from(0, r, 0, root);
        last_row = DISP_OBJ_create_object(40, NULL_TAG, 3, 0, &row);
        ASSERT_NE(last_row, NULL_TAG);
        DISP_OBJ_object_attr_s point = arrow_from(0, r, 0, last_row);
        for (int k = 0; k < kPointsPerRow; ++k) ASSERT_NE(DISP_OBJ_create_object(40, NULL_TAG, 2, 4, &point), NULL_TAG);
    }
    const std::size_t handles = static_cast<std::size_t>(kRows) * (kPointsPerRow + 1);  // 50,176
    // The 3 are the two roots and the other root's child, which makes 50,179 objects.
    ASSERT_EQ(hx::display::objects().size(), handles + 3);

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "delete");
    ASSERT_EQ(DISP_OBJ_delete_objects(root, true, false), 0);
    EXPECT_EQ(hx::display::objects(), (std::vector<tag_t>{other_root, other_child}));
    // The root went with its handles, so a second delete finds no object.
    EXPECT_EQ(DISP_OBJ_delete_objects(root, true, false), DISP_OBJ_ERR_NOT_OBJECT);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(hx::display::objects().size(), handles + 3);
    int count = 0;
    tag_t* children = nullptr;
    // The total alone would not show whether the parents came back. The last row having its 223
    // points again does, for that row.
    ASSERT_EQ(DISP_OBJ_ask_child_objects(last_row, &count, &children), 0);
    SM_free(children);
    EXPECT_EQ(count, kPointsPerRow);
    DISP_OBJ_delete_objects(root, true, false);
}

}  // namespace
