// Entities' display state as commands change it: blank status, colour,
// translucency with inheritance, surface analysis, grid counts, layers,
// view dependency, sleep states; undo leaves display alone unless switched
// on, and the opt-in balance check names what a command left changed.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity_display.h"
#include "hxentity/entity_query.h"
#include "hxentity/rm_state.h"
#include "hxfeature/eref.h"
#include "hxmodelcore/surf_pole.h"
#include "hxundo/undo.h"
#include "standin/host_state.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Each test works on one sheet body of three faces. Most changes go to face, while other_face
// shows what must stay untouched or serves as the second case.
class EntityDisplayTest : public HostTest {
protected:
    FixturePart part{"display"};
    // Members are initialised in the order they are declared: the body needs the part, and the
    // faces need the body. Moving a line up would read a member that is not set yet.
    tag_t body = part.sheet(3);
    tag_t face = hx::entity::find(body)->faces[0];
    tag_t other_face = hx::entity::find(body)->faces[1];
};

TEST_F(EntityDisplayTest, WritersAndReadersShareOneStatePerEntity) {
    EXPECT_EQ(ES_write_blank_status(face, 1), 0);
    EXPECT_TRUE(ES_is_blanked(face));
    EXPECT_FALSE(ES_is_blanked(other_face));
    EXPECT_TRUE(ES_is_hidden_in_view(face, hx::view::kDefaultWorkView, false)) << "blanked shows nowhere";
    EXPECT_EQ(ES_write_blank_status(face, 0), 0);
    EXPECT_FALSE(ES_is_blanked(face));

    EXPECT_EQ(ES_read_face_color(face), ES_DEFAULT_COLOR);
    EXPECT_EQ(ES_write_color(face, 42), 0);
    EXPECT_EQ(ES_write_font(face, 2), 0);
    int color = 0;
    // The one colour written above is read back through three readers, the entity's, the face's
    // and the display record's, which must agree on 42.
    EXPECT_EQ(ES_ask_entity_color(face, &color), 0);
    EXPECT_EQ(color, 42);
    EXPECT_EQ(ES_read_face_color(face), 42);
    // This tag names no entity. The reader returns the colour itself and so has no separate error
    // code; it answers -1 rather than the default colour.
    EXPECT_EQ(ES_read_face_color(0x7FFFFF01u), -1);
    RM_display_data_s data{};
    EXPECT_EQ(RM_ask_display_data(face, &data), 0);
    EXPECT_EQ(data.color, 42);
    EXPECT_EQ(data.font, 2);

    EXPECT_EQ(ES_write_grid_counts(face, 4, 6), 0);
    int u = 0, v = 0;
    EXPECT_EQ(ES_read_grid_counts(face, &u, &v), 0);
    // Packs both counts into one number, so swapped counts show as well: 4 and 6 give 406, swapped
    // they would give 604.
    EXPECT_EQ(u * 100 + v, 406);
    EXPECT_EQ(QX_set_default_face_grid_counts(3, 5), 0);
    // Writes the default counts set on the line before over the face's own, so the packed value
    // goes from 406 to 305.
    EXPECT_EQ(ES_write_def_grid_counts(face), 0);
    EXPECT_EQ(ES_read_grid_counts(face, &u, &v), 0);
    EXPECT_EQ(u * 100 + v, 305);

    EXPECT_EQ(ES_set_layer(face, 61), 0);
    EXPECT_EQ(ES_ask_entity_layer(face), 61);
    EXPECT_EQ(ES_ask_entity_layer(other_face), ES_DEFAULT_LAYER);

    SURF_POLE_BSSAP_record_s record{1, 1};
    EXPECT_EQ(SURF_POLE_write_BSSAPRecord(face, &record), 0);
    SURF_POLE_BSSAP_record_s copied{};
    EXPECT_EQ(SURF_POLE_read_BSSAPRecord(face, &copied), 0);
    // The copy starts zeroed, so the sum reaches 2 when the read brings back both flags of 1.
    EXPECT_EQ(copied.pole_display + copied.knot_line_display, 2);
    int knot_lines = 0;
    EXPECT_EQ(SURF_POLE_read_knot_line_flag_from_BSSAPRecord(face, &knot_lines), 0);
    EXPECT_EQ(knot_lines, 1);

    EXPECT_EQ(QX_face_ask_normdir(face), 1);
    hx::display::set_normal_direction(face, 0);
    EXPECT_EQ(QX_face_ask_normdir(face), 0);
}

TEST_F(EntityDisplayTest, BadInputChangesNothing) {
    const tag_t unknown = 0x7FFFFF01u;
    // The calls run while this array is being built, in the order of its rows; the loop below just
    // compares the codes they returned.
    struct Case {
        const char* what;
        int code;
        int expected;
    } cases[] = {
        {"blank of no entity", ES_write_blank_status(unknown, 1), RM_ERR_NO_ENTITY},
        {"blank 2", ES_write_blank_status(face, 2), ES_ERR_BAD_VALUE},
        {"negative colour", ES_write_color(face, -4), ES_ERR_BAD_VALUE},
        {"translucency 256", ES_write_translucency(face, 256), ES_ERR_BAD_VALUE},
        {"negative translucency", ES_write_translucency(face, -1), ES_ERR_BAD_VALUE},
        {"negative grid count", ES_write_grid_counts(face, -1, 3), ES_ERR_BAD_VALUE},
        {"negative layer", ES_set_layer(face, -2), ES_ERR_BAD_VALUE},
        {"analysis 2", ES_set_face_analysis_with_inheritance(face, 2), ES_ERR_BAD_VALUE},
        {"srfanl of no entity", ES_write_srfanl(unknown, true), RM_ERR_NO_ENTITY},
        {"sleep of no object", RM_set_sleep_state(unknown, true), RM_ERR_NO_ENTITY},
        {"dependent in no view", ES_VDG_make_dependent(face, unknown), DSS_VIEW_ERR_NO_VIEW},
        {"dependent no entity", ES_VDG_make_dependent(unknown, hx::view::kDefaultWorkView), RM_ERR_NO_ENTITY},
    };
    for (const auto& c : cases) EXPECT_EQ(c.code, c.expected) << c.what;
    // No call in this test succeeds on the face, so after all the refusals its state must equal a
    // freshly made one.
    EXPECT_EQ(hx::display::state_of(face), hx::display::EntityDisplay{});
    int value = 5;
    EXPECT_EQ(ES_read_translucency(unknown, &value), RM_ERR_NO_ENTITY);
    // A failed read leaves the caller's variable as it was, so the code has to be checked before
    // the value is used.
    EXPECT_EQ(value, 5);
}

TEST_F(EntityDisplayTest, FacesInheritTranslucencyAndAnalysisFromTheirBody) {
    EXPECT_EQ(ES_write_translucency(body, 80), 0);
    // One face gets a value of its own and the other none, so the inheriting reader must answer
    // 254 for the first and the body's 80 for the second.
    EXPECT_EQ(ES_write_translucency(other_face, 254), 0);
    int t = -1;
    EXPECT_EQ(ES_read_translucency(face, &t), 0);
    EXPECT_EQ(t, 0) << "its own reading: none set";
    EXPECT_EQ(ES_ask_translucency_with_inheritance(face, &t), 0);
    EXPECT_EQ(t, 80);
    EXPECT_EQ(ES_ask_translucency_with_inheritance(other_face, &t), 0);
    EXPECT_EQ(t, 254);

    EXPECT_EQ(ES_write_srfanl(body, true), 0);
    EXPECT_FALSE(ES_read_srfanl(face));
    EXPECT_EQ(ES_ask_face_analysis_with_inheritance(face), 1);
    // The body was switched on above, yet after this call the inheriting reader answers 0 for the
    // face.
    EXPECT_EQ(ES_set_face_analysis_with_inheritance(face, 0), 0);
    EXPECT_EQ(ES_ask_face_analysis_with_inheritance(face), 0);

    EXPECT_TRUE(JAX_UI_VISUAL_get_translucency());
    EXPECT_EQ(JAX_UI_VISUAL_set_translucency(false), 0);
    EXPECT_FALSE(JAX_UI_VISUAL_get_translucency());
    // The switch names no entity and is not tied to this test's part, so it is put back on before
    // the test ends.
    JAX_UI_VISUAL_set_translucency(true);
}

TEST_F(EntityDisplayTest, ViewDependencyAnswersEveryViewQuery) {
    const tag_t second = VIEW_copy_view(hx::view::kDefaultWorkView);
    const tag_t work = hx::view::kDefaultWorkView;
    // The copied view is made dependent before the work view, and that order decides the answers:
    // second comes first in the list. The repeated call must not add a third entry.
    ASSERT_EQ(ES_VDG_make_dependent(face, second), 0);
    ASSERT_EQ(ES_VDG_make_dependent(face, work), 0);
    ASSERT_EQ(ES_VDG_make_dependent(face, second), 0) << "again in the same view";
    struct Case {
        tag_t object;
        tag_t view;
        bool in_view;
        bool dependent;
        tag_t first;
        std::vector<tag_t> all;
    } cases[] = {
        {face, second, true, true, second, {second, work}},
        {face, work, true, true, second, {second, work}},
        {other_face, work, false, false, NULL_TAG, {}},
        {0x7FFFFF01u, work, false, false, NULL_TAG, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.object);
        EXPECT_EQ(bool(ES_VDG_is_dependent_in_view(c.object, c.view)), c.in_view);
        EXPECT_EQ(bool(ES_VDG_is_dependent(c.object)), c.dependent);
        EXPECT_EQ(ES_VDG_ask_first_view(c.object), c.first);
        int count = -1;
        tag_t* views = nullptr;
        const int code = ES_VDG_ask_all_views(c.object, &count, &views);
        // For an unknown tag the yes or no queries answer false and the first view is NULL_TAG,
        // but this query returns an error. Skipping the rest keeps the array from being read or
        // freed.
        if (hx::entity::find(c.object) == nullptr) {
            EXPECT_EQ(code, RM_ERR_NO_ENTITY);
            continue;
        }
        ASSERT_EQ(code, 0);
        EXPECT_EQ(std::vector<tag_t>(views, views + count), c.all);
        // The array of views belongs to the caller, who releases it with SM_free.
        SM_free(views);
    }
}

TEST_F(EntityDisplayTest, SleepIsUndoneWithTheModelDisplayOnlyWhenSwitchedOn) {
    // Sleep and colour both change after this one mark, so the undo shows which of the two it
    // covers.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Preview");
    EXPECT_EQ(RM_set_sleep_state(face, true), 0);
    EXPECT_EQ(ES_write_color(face, 12), 0);
    EXPECT_TRUE(RM_ask_sleep_state(face));
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_FALSE(RM_ask_sleep_state(face)) << "sleep is a change of the model";
    EXPECT_EQ(ES_read_face_color(face), 12) << "display is the command's to restore";

    hx::display::set_undo_restores_display(true);
    EXPECT_EQ(ES_write_color(face, 30), 0);
    EXPECT_EQ(ES_write_blank_status(other_face, 1), 0);
    // The mark outlives the first undo and is used again. The colour returns to 12, the value
    // before 30, although 12 was itself written after the mark was set.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    EXPECT_EQ(ES_read_face_color(face), 12);
    EXPECT_FALSE(ES_is_blanked(other_face));
    UNDO_QJ_delete_mark(mark, nullptr);

    // A condemned entity stops counting as alive, while the other face of the same body stays
    // alive.
    hx::rm::set_condemned(other_face, true);
    EXPECT_TRUE(RM_ask_condemned_state(other_face));
    EXPECT_FALSE(RM_ask_alive_state(other_face));
    EXPECT_TRUE(RM_ask_alive_state(face));
    // The test ends with face in colour 12 and other_face condemned, so it leaves display and
    // entity state different from the start.
    skip_balance_check("entity display state");
}

// A command that shows a face translucent and forgets to put it back.
void preview_translucent(tag_t face) { ES_write_translucency(face, 50); }

TEST_F(EntityDisplayTest, OptInCheckNamesTheFaceAndAttributeLeftChanged) {
    // The baseline has to be taken before the face changes. It already holds the display state
    // while the comparison is off, so switching that on later needs no new baseline.
    hx::record_balance_baseline();
    preview_translucent(face);
    EXPECT_TRUE(hx::check_balance().empty()) << "off unless a test opts in";

    hx::display::set_compare_display_state(true);
    const auto problems = hx::check_balance();
    // Stops the test unless there is exactly one problem, because the next line reads the first
    // entry.
    ASSERT_EQ(problems.size(), 1u) << testing::PrintToString(problems);
    EXPECT_EQ(problems[0], "entity display state: face " + std::to_string(face) + " translucency is 50, was 0");

    ES_write_translucency(face, 0);
    EXPECT_TRUE(hx::check_balance().empty()) << "a value written back equals the one before";
    JAX_UI_VISUAL_set_translucency(false);
    // The switch is compared as well as the entities. The face was written back above, so this is
    // the one difference left.
    EXPECT_EQ(hx::check_balance(), std::vector<std::string>{"entity display state: translucency display is off, was on"});
    JAX_UI_VISUAL_set_translucency(true);
}

TEST_F(EntityDisplayTest, ReferenceMapAnswersFacesAndEdgesOnly) {
    const tag_t edge = hx::entity::find(body)->edges[0];
    const tag_t fref = hx::feature::entity_reference(face);
    const tag_t eref = hx::feature::entity_reference(edge);
    EXPECT_EQ(ASSO_lookup_into_eid_ref_map(face), fref);
    EXPECT_EQ(ASSO_lookup_into_eid_ref_map(edge), eref);
    // No reference was asked for this face, and the lookup answers NULL_TAG instead of making one.
    EXPECT_EQ(ASSO_lookup_into_eid_ref_map(other_face), NULL_TAG);
    EXPECT_EQ(ASSO_lookup_into_eid_ref_map(body), NULL_TAG);
    EXPECT_EQ(ASSO_ask_qj_eid_of_fref(fref), face);
    EXPECT_EQ(ASSO_ask_keld_tag_of_fref(fref), hx::entity::find(face)->kernel);
    EXPECT_EQ(ASSO_ask_qj_eid_of_eref(eref), edge);
    EXPECT_EQ(ASSO_ask_keld_tag_of_eref(eref), hx::entity::find(edge)->kernel);
    // Each reader takes its own kind of reference; given the other kind it answers NULL_TAG rather
    // than the entity behind it.
    EXPECT_EQ(ASSO_ask_qj_eid_of_eref(fref), NULL_TAG) << "a face reference names no edge";
    EXPECT_EQ(ASSO_ask_keld_tag_of_fref(eref), NULL_TAG);
}

TEST_F(EntityDisplayTest, GroupLabelListsItsDrawingsInOrderUntilDeleted) {
    // The group has to be opened first: the drawings below are listed under it, even the markers
    // and the plane, whose calls do not name it.
    const int group = DSS_TEMP_new_group_label();
    const double point[3] = {1, 2, 3};
    const double up[3] = {0, 0, 1};
    const int marker_label = DSS_TEMP_new_label();
    DSS_TEMP_display_markers(-1, 1, 3, 0, 1, point);
    DSS_TEMP_end_label(marker_label);
    DSS_TEMP_view_spec_s spec{};
    // Fills the view spec that the conehead, the plane and the deletions below are given.
    DSS_TEMP_get_view_spec_from_arg(0, -3, &spec);
    DSS_TEMP_display_simple_conehead(&spec, group, point, up, 3);
    const int later = DSS_TEMP_new_label();
    // Passes the up vector as the marker's position, so the third coordinate of this drawing is 1,
    // where the first marker has 3.
    DSS_TEMP_display_markers(-1, 1, 3, 0, 1, up);
    DSS_TEMP_end_label(later);
    const double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DSS_TEMP_display_plane(&spec, 3, point, matrix, 0.3, false);

    std::vector<std::string> kinds;
    for (const auto& d : hx::temp::group_drawings(group)) kinds.push_back(d.kind);
    EXPECT_EQ(kinds, (std::vector<std::string>{"markers", "conehead", "markers", "plane"}));
    EXPECT_EQ(hx::temp::group_drawings(group)[2].points[2], 1.0) << "the second marker at (0, 0, 1)";

    // The tag names no entity, so both calls are refused, and the group must still hold its four
    // drawings.
    const tag_t outside_curves[] = {0x7FFFFF01u};
    EXPECT_EQ(DSS_TEMP_display_curves(&spec, 3, 1, outside_curves), DSS_TEMP_ERR_BAD_INPUT);
    EXPECT_EQ(DSS_TEMP_display_objects(1, outside_curves, -3, 0, -3), DSS_TEMP_ERR_BAD_INPUT);
    EXPECT_EQ(hx::temp::group_drawings(group).size(), 4u) << "a refused drawing draws nothing";

    // marker_label is a live label inside the group but not a group itself, so it is refused and
    // the drawings stay for the next call.
    EXPECT_EQ(DSS_TEMP_delete_by_group_label(spec, marker_label, false), DSS_TEMP_ERR_NO_LABEL) << "no group";
    EXPECT_EQ(DSS_TEMP_delete_by_group_label(spec, group, false), 0);
    EXPECT_TRUE(hx::temp::group_drawings(group).empty());
    // Deleting the group also removes the labels opened within it, so a second deletion finds
    // nothing and is an error.
    EXPECT_TRUE(hx::temp::labels().empty());
    EXPECT_EQ(DSS_TEMP_delete_by_group_label(spec, group, false), DSS_TEMP_ERR_NO_LABEL);
}

}  // namespace
