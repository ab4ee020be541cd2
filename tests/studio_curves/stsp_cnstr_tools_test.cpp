// The specify-constraint tools a studio spline hands out, what a picked
// handle maps to, the edit set of selected handles, the held-back click and
// the cursor tips over each kind of handle.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "handles/handle_client.h"
#include "hxdialog/git_snap.h"
#include "hxdisplay/dss_hilt.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// Drives the handles of a studio spline through its public calls and checks what they report. Each
// case makes a spline from the fixture's settings, takes tags from its position markers or its
// tools, and passes them to the edit set, cursor tip or object type queries. Results are read from
// the spline's getters, from whether a handle is hidden, and from the journal of host calls. The
// method has to be in the settings before the spline is made, which is why the tool case writes it
// first in each round.
class StspCnstrToolsTest : public StspFixture {
protected:
    StspCnstrToolsTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    static std::vector<double> at(const double v[3]) { return {v[0], v[1], v[2]}; }
};

// Method 3 at every position: the ends and one interior position get a tool
// each, a later interior position falls back to no method; by poles no
// interior pole keeps a tool.
TEST_F(StspCnstrToolsTest, ToolsGoToTheEndsAndOneInteriorPosition) {
    struct Case {
        int method;
        int tool_holders[4];  // 1: the position holds a tool afterwards
        // The method each position should have after the update; -1 goes with a position that ends
        // up without a tool.
        int methods[4];
    };
    // Through points, position 1 takes the one interior tool, so only position 2 goes without. By
    // poles, positions 1 and 2 both go without.
    const Case cases[] = {
        {STSP_UI_TYPE_THRU_POINTS, {1, 1, 0, 1}, {3, 3, -1, 3}},
        {STSP_UI_TYPE_BY_POLES, {1, 0, 0, 1}, {3, -1, -1, 3}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.method);
        settings.method = k.method;
        SplinePtr s = spline_of(4);
        ASSERT_NE(s->get_spline_tag(), NULL_TAG);
        auto all = members(*s);
        // Every position asks for the specified method, so a tool missing later was withheld by
        // the update and not simply never requested.
        for (auto* c : all) c->set_cnstr_method(STSP_UI_METHOD_SPECIFIED);
        s->update_all_tools(true, true, nullptr);
        // Collects the distinct tools. If two positions shared one, the set would be smaller than
        // the number of holders, which is 3 through points and 2 by poles.
        std::set<Norvik::DYNCS*> tools;
        for (int i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            Norvik::DYNCS* tool = all[i]->get_cnstr_tool();
            EXPECT_EQ(tool != nullptr, k.tool_holders[i] == 1);
            EXPECT_EQ(all[i]->get_cnstr_method(), k.methods[i]);
            if (tool == nullptr) continue;
            // The link must hold in both directions: the position knows its tool, and the tool's
            // client data names that position.
            EXPECT_EQ(DYNCS_get_client_data(tool), all[i]);
            EXPECT_FALSE(hidden(DYNCS_get_object(tool, DYNCS_ROTATE_HANDLE)));
            tools.insert(tool);
        }
        EXPECT_EQ(static_cast<int>(tools.size()), k.tool_holders[0] + k.tool_holders[1] + k.tool_holders[2] + k.tool_holders[3]);
        // Releasing the first position's tool hides it and frees it for another.
        Norvik::DYNCS* first = all[0]->get_cnstr_tool();
        // The tool pointer was saved before this call because the position gives it up here;
        // afterwards only the saved pointer still reaches the tool.
        s->release_cnstr_tool(all[0]);
        EXPECT_EQ(all[0]->get_cnstr_tool(), nullptr);
        EXPECT_EQ(DYNCS_get_client_data(first), nullptr);
        EXPECT_TRUE(hidden(DYNCS_get_object(first, DYNCS_ROTATE_HANDLE)));
    }
}

TEST_F(StspCnstrToolsTest, PositionQueriesPastTheEndGiveAZeroPoint) {
    SplinePtr s = spline_at({0, 10, 20});
    // Starting from 7 shows that the query really writes zeros; an untouched array would fail the
    // comparison.
    double p[3] = {7, 7, 7};
    // Three positions have indices 0 to 2, so 3 is the first index past the end, and -1 below is
    // the last one before the start.
    s->get_nth_position(3, p);
    EXPECT_EQ(at(p), std::vector<double>(3, 0.0));
    s->get_nth_position(-1, p);
    EXPECT_EQ(at(p), std::vector<double>(3, 0.0));
    s->get_nth_position(1, p);
    EXPECT_EQ(at(p), (std::vector<double>{10, 5, 0}));
    s->get_end_position(p);
    EXPECT_EQ(at(p), (std::vector<double>{20, 0, 0}));
    SplinePtr empty = make();
    // The array still holds (20, 0, 0) from the previous query, so a spline without positions has
    // to overwrite it with zeros.
    empty->get_end_position(p);
    EXPECT_EQ(at(p), std::vector<double>(3, 0.0));
    // A handle of no position: zero, and the work plane with false.
    s->get_position(NULL_TAG, p);
    EXPECT_EQ(at(p), std::vector<double>(3, 0.0));
    double origin[3], plane[9];
    EXPECT_FALSE(s->calculate_drag_plane(NULL_TAG, origin, plane));
    EXPECT_TRUE(s->calculate_drag_plane(marker(members(*s)[0]), origin, plane));
}

// Only a selected handle that the selection lists is unhighlighted when it
// leaves the edit set.
TEST_F(StspCnstrToolsTest, AMarkerLeavesTheEditSetAndIsUnlitOnlyWhenListed) {
    with_selection();
    SplinePtr s = spline_of(3);
    auto all = members(*s);
    const tag_t listed = marker(all[0]), unlisted = marker(all[1]);
    // The second argument chooses between adding and removing. The third is true only in the
    // removals below, where the unhighlighting is checked.
    s->log_to_edit(listed, true, false);
    s->log_to_edit(unlisted, true, false);
    s->log_to_edit(unlisted, true, false);  // once only
    // A null tag is ignored, so these four calls leave two members.
    s->log_to_edit(NULL_TAG, true, false);
    EXPECT_EQ(s->get_edit_set_size(), 2);
    // The null tag both starts and ends the walk: null gives the first member, each member gives
    // the one added after it, and the last gives null.
    EXPECT_EQ(s->get_next_in_edit_set(NULL_TAG), listed);
    EXPECT_EQ(s->get_next_in_edit_set(listed), unlisted);
    EXPECT_EQ(s->get_next_in_edit_set(unlisted), NULL_TAG);
    // Only this marker is put in the selection list and lit, so the two removals below have to
    // take different paths.
    SEL_add_to_list(&selection, listed);
    DSS_HILT_highlight_object(listed);

    s->log_to_edit(unlisted, false, true);
    EXPECT_FALSE(s->is_member_of_edit_set(unlisted));
    // This marker was never lit here, so a highlight count of zero would prove nothing; the
    // journal is searched for the call itself.
    EXPECT_FALSE(journal().contains_fields("unhighlight", {std::to_string(unlisted)}));
    s->log_to_edit(listed, false, true);
    EXPECT_FALSE(s->is_member_of_edit_set(listed));
    EXPECT_EQ(hx::highlight::count(listed), 0);
    EXPECT_EQ(s->get_edit_set_size(), 0);
}

TEST_F(StspCnstrToolsTest, RefreshingTheEditSetUnlightsTheListedAndEmptiesIt) {
    with_selection();
    SplinePtr s = spline_of(3);
    auto all = members(*s);
    // Each marker is listed and lit as well as added, because a member missing from the selection
    // list would not be unhighlighted.
    for (auto* c : all) {
        s->log_to_edit(marker(c), true, false);
        SEL_add_to_list(&selection, marker(c));
        DSS_HILT_highlight_object(marker(c));
    }
    s->refresh_edit_set();
    EXPECT_EQ(s->get_edit_set_size(), 0);
    for (auto* c : all) EXPECT_EQ(hx::highlight::count(marker(c)), 0);
    EXPECT_TRUE(journal().contains("DSS_ATTR_end_series_of_changes"));
}

TEST_F(StspCnstrToolsTest, AHeldBackClickKeepsItsPositionUntilFreed) {
    with_selection();
    SplinePtr s = spline_of(2);
    hx::program("SEL_ask_gesture").returns(GIT_GESTURE_POSITION);
    s->cache_selection_data(GIT_GESTURE_POSITION);
    ASSERT_NE(s->get_cached_data(), nullptr);
    EXPECT_EQ(s->get_deferred_gesture(), GIT_GESTURE_POSITION);
    EXPECT_EQ(s->get_cached_data()->snap, nullptr);
    // Held twice, the first record goes: nothing leaks.
    s->cache_selection_data(GIT_GESTURE_POSITION);
    // One call is enough after two holds, since the spline keeps a single record. A deferred
    // gesture of -1 then means that nothing is held.
    s->free_cached_data();
    EXPECT_EQ(s->get_cached_data(), nullptr);
    EXPECT_EQ(s->get_deferred_gesture(), -1);
}

TEST_F(StspCnstrToolsTest, CursorTipsByHandle) {
    SplinePtr s = spline_of(3);
    auto all = members(*s);
    // Only the first position asks for a tool, so the tangent rows below use that tool while the
    // marker row uses position 1.
    all[0]->set_cnstr_method(STSP_UI_METHOD_SPECIFIED);
    s->update_all_tools(true, true, nullptr);
    Norvik::DYNCS* specify = all[0]->get_cnstr_tool();
    ASSERT_NE(specify, nullptr);
    Norvik::DYNCS* xyz = nullptr;
    Norvik::DYNUV* uv = nullptr;
    s->get_xyz_uv_tools(&xyz, &uv);
    struct Case {
        const char* what;
        tag_t handle;
        int cursor;
        const char* text;
    };
    // The marker and the xyz origin share cursor 14 but offer opposite actions, enabling and
    // disabling the translation tool, so the text has to be compared as well as the cursor.
    const Case cases[] = {
        {"marker", marker(all[1]), 14, "Drag to change the location, select to enable a translation tool"},
        {"tangent direction", DYNCS_get_object(specify, DYNCS_ROTATE_HANDLE), 13,
         "Rotate to change the tangent direction, select handle and snap an object to assign tangent direction"},
        {"tangent magnitude", DYNCS_get_object(specify, DYNCS_X_TRANSLATE_HANDLE), 19,
         "Drag to change the tangent magnitude"},
        {"xyz origin", DYNCS_get_object(xyz, DYNCS_ORIGIN_HANDLE), 14,
         "Drag to change the location, deselect to disable the translation tool"},
        {"xyz Y arrow", DYNCS_get_object(xyz, DYNCS_Y_TRANSLATE_HANDLE), 19, "Translate along YC axis"},
        {"xyz rotation about X", DYNCS_get_object(xyz, DYNCS_ROTATE_YZ_HANDLE), 12, "Rotate about XC axis"},
        {"uv -v arrow", DYNUV_get_object(uv, DYNUV_V_MINUS_HANDLE), 19,
         "Drag to move in the V direction, double click to align spline to negative V direction."},
        {"uv section handle", DYNUV_get_object(uv, DYNUV_ROTATION_HANDLE), 12,
         "Rotate to assign sectional constraint, MB3 to specify constraint direction"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        ASSERT_NE(k.handle, NULL_TAG);
        // No row expects -1 or a null text, so a call that leaves its outputs unwritten fails.
        int cursor = -1;
        const char* text = nullptr;
        EXPECT_TRUE(s->get_cursor_tip_and_msg(k.handle, &cursor, &text));
        EXPECT_EQ(cursor, k.cursor);
        EXPECT_STREQ(text, k.text);
    }
    // A display object of no tool: no cursor, no text, still a display object.
    SplinePtr other = spline_of(1);
    int cursor = -1;
    const char* text = nullptr;
    EXPECT_TRUE(s->get_cursor_tip_and_msg(marker(members(*other)[0]), &cursor, &text));
    EXPECT_EQ(cursor, 0);
    EXPECT_STREQ(text, "");
    // Not a display object at all.
    EXPECT_FALSE(s->get_cursor_tip_and_msg(all[0]->get_pos_tag(), &cursor, &text));
}

TEST_F(StspCnstrToolsTest, ObjectTypesOfPickedHandles) {
    SplinePtr s = spline_of(2);
    auto all = members(*s);
    Norvik::DYNCS* xyz = nullptr;
    Norvik::DYNUV* uv = nullptr;
    s->get_xyz_uv_tools(&xyz, &uv);
    bool is_marker = false;
    // The part numbers start at 0 because -1 is the answer for a handle that does not belong to
    // that tool; starting at -1 would hide a missing write.
    int specify = 0, xyz_part = 0, uv_part = 0;
    s->get_object_type(marker(all[0]), &is_marker, &specify, &xyz_part, &uv_part);
    EXPECT_TRUE(is_marker);
    EXPECT_EQ(specify, -1);
    s->get_object_type(DYNCS_get_object(xyz, DYNCS_Z_TRANSLATE_HANDLE), &is_marker, &specify, &xyz_part, &uv_part);
    EXPECT_FALSE(is_marker);
    EXPECT_EQ(xyz_part, DYNCS_Z_TRANSLATE_HANDLE);
    EXPECT_EQ(uv_part, -1);
    // A caller may pass null for the answers it does not need; here only the uv part is asked for.
    s->get_object_type(DYNUV_get_object(uv, DYNUV_U_PLUS_HANDLE), nullptr, nullptr, nullptr, &uv_part);
    EXPECT_EQ(uv_part, DYNUV_U_PLUS_HANDLE);
}

}  // namespace
