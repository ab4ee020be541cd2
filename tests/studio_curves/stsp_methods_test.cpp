// How a studio spline position takes its tangent and curvature: the
// constraint methods, the "Infer G1/G2/G3" toggles beside a snapped
// position, the help direction, sectional directions and their popup label.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/infer_pt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_point.h"
#include "hxgeom/smart_scalar.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "studio_curves/stsp_classes.h"
#include "studio_curves/stsp_fixture.h"
#include "studio_curves/stsp_status.h"
#include "studio_curves/stsp_ui.h"
#include "studio_curves/stsp_ui_geometry.h"

namespace {

// The id under which the tests find the toggle box and press its entries. Entries count from 0:
// pressing 0 sets the mark "Infer G1" and pressing 2 sets "Infer G3".
constexpr int kInferBox = 140000;

// Splines here start as through points of degree 5, with a selection attached to the record. The
// toggle tests follow one order: build the positions, cache a snap with snapped(), call
// manage_gwifs on a position, then read the box through toggles_shown() and toggles().
class StspMethodsTest : public StspFixture {
protected:
    StspMethodsTest() : StspFixture(STSP_UI_TYPE_THRU_POINTS) {}
    void SetUp() override {
        StspFixture::SetUp();
        with_selection();
        // Must follow the base SetUp, which sets degree 3. At degree 5 a curve needs 5 + 1 = 6
        // points.
        settings.degree = 5;
    }
    tag_t on_curve(double t) { return on_line({0, -5, 0}, {10, 5, 0}, t); }
    // The click the spline holds back carries a snap of this type.
    static void snapped(Norvik::STSP& s, int snap_type) {
        // SM_alloc is given only a size, so each block is assigned an empty value before a field
        // is set. Clearing the outer record after attaching the snap would lose the snap pointer.
        auto* held = static_cast<STSP_UI_sel_data_t*>(SM_alloc(sizeof(STSP_UI_sel_data_t)));
        *held = STSP_UI_sel_data_t{};
        held->snap = static_cast<GIT_snap_data_s*>(SM_alloc(sizeof(GIT_snap_data_s)));
        *held->snap = GIT_snap_data_s{};
        held->snap->type = snap_type;
        s.set_cached_data(held);
    }
    // Reads the box without a null check, so the box must exist: assert toggles_shown() first. The
    // values come back in entry order, G1 to G3.
    static std::vector<std::string> toggles() {
        std::vector<std::string> shown;
        const auto box = hx::gwif::find(kInferBox);
        for (const auto& item : box->items) shown.push_back(item.value);
        return shown;
    }
    static bool toggles_shown() {
        auto box = hx::gwif::find(kInferBox);
        // A box that cannot be found counts as hidden, so callers may ask before any box was made.
        return box && box->shown;
    }
};

// Switching "Infer G3" on sets all three toggles and applies method 2;
// switching "Infer G1" off clears them and deletes the inferred direction.
TEST_F(StspMethodsTest, TheTogglesCoupleAsTheTableSays) {
    SplinePtr s = make();
    // Enough points for a curve of degree 5: G3 can be inferred at the end.
    for (tag_t p : {on_curve(0.5), point(10, 5), point(20), point(30, 5), point(40), point(50, 5)})
        s->create_g0_constraint(p, true);
    // Despite its name this is the first position in key order, the end point that lies on the
    // line.
    Norvik::STSP_cnstr* middle = members(*s)[0];
    middle->SetAutoConstraint(false);  // the inferred objects are the position's own
    snapped(*s, INFER_PT_SNAP_ON_CURVE);
    // Counted before manage_gwifs, so the later check for exactly two more marks also shows that
    // bringing up the box sets none.
    const auto marks_before = hx::undo::marks().size();
    s->manage_gwifs(middle);
    ASSERT_TRUE(toggles_shown());
    EXPECT_EQ(s->get_gwif_handle(), marker(middle));
    EXPECT_EQ(toggles(), (std::vector<std::string>{"0", "0", "0"}));

    ASSERT_TRUE(hx::gwif::press(kInferBox, 2));
    EXPECT_EQ(toggles(), (std::vector<std::string>{"1", "1", "1"}));
    EXPECT_EQ(middle->get_cnstr_method(), STSP_UI_METHOD_G3);
    // The method number alone would not show that anything was inferred; the G1 tag proves that a
    // direction was really made.
    EXPECT_NE(middle->get_constraint(STSP_UI_CNSTR_G1), NULL_TAG);

    ASSERT_TRUE(hx::gwif::press(kInferBox, 0));
    EXPECT_EQ(toggles(), (std::vector<std::string>{"0", "0", "0"}));
    EXPECT_EQ(middle->get_cnstr_method(), STSP_UI_METHOD_NONE);
    EXPECT_EQ(middle->get_constraint(STSP_UI_CNSTR_G1), NULL_TAG);
    // Each change is an event of its own, with its own mark.
    const auto marks = hx::undo::marks();
    // An ASSERT, because the next lines index marks_before and marks_before + 1, which a shorter
    // list would not have.
    ASSERT_EQ(marks.size(), marks_before + 2);
    EXPECT_EQ(marks[marks_before].name, "Infer G3");
    EXPECT_EQ(marks[marks_before + 1].name, "Infer G1");
    UNDO_QJ_delete_to_mark(marks[marks_before].id, nullptr);
}

TEST_F(StspMethodsTest, TheTogglesStayHiddenForSomeSnapsAndForInferredPositions) {
    struct Case {
        const char* what;
        int snap_type;
        int method;
        bool shown;
    };
    // The first row is the one that shows the toggles. Each other row changes a single thing from
    // it, the snap type or the method, so that one change accounts for the hidden box.
    const Case cases[] = {
        {"a snap on the curve", INFER_PT_SNAP_ON_CURVE, STSP_UI_METHOD_NONE, true},
        {"a snap of type 5", 5, STSP_UI_METHOD_NONE, false},
        {"no snap", INFER_PT_SNAP_NONE, STSP_UI_METHOD_NONE, false},
        {"an inferred G2 already", INFER_PT_SNAP_ON_CURVE, STSP_UI_METHOD_G2, false},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        SplinePtr s = spline_with(on_curve(0.5));
        Norvik::STSP_cnstr* middle = members(*s)[1];
        // Method and snap are both in place before manage_gwifs, the call whose decision to show
        // the box is under test.
        middle->set_cnstr_method(k.method);
        snapped(*s, k.snap_type);
        s->manage_gwifs(middle);
        EXPECT_EQ(toggles_shown(), k.shown);
        // Runs for the hidden rows too, so it has to cope with a box that was not shown, and it
        // must leave no position attached.
        s->unmanage_gwifs();
        EXPECT_FALSE(toggles_shown());
        EXPECT_EQ(s->get_gwif_handle(), NULL_TAG);
    }
}

TEST_F(StspMethodsTest, OnlyOneInteriorPositionKeepsTheSpecifyMethod) {
    SplinePtr s = spline_of(5);
    auto all = members(*s);
    for (int i : {0, 4, 1, 2}) EXPECT_EQ(s->set_cnstr_method(marker(all[i]), STSP_UI_METHOD_SPECIFIED), STSP_DONE);
    // With 3 for the specify method and -1 for none: positions 0 and 4 are the ends and both keep
    // it. Position 1 takes it as the first interior one, then loses it when position 2 takes it.
    // Position 3 was not touched.
    const int expected[5] = {3, -1, 3, -1, 3};
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(all[i]->get_cnstr_method(), expected[i]);
        // A position has a tool exactly when it has the specify method, so position 1 must have
        // lost its tool along with the method.
        EXPECT_EQ(all[i]->get_cnstr_tool() != nullptr, expected[i] == 3);
    }
    // Back to no method: the position gives its tool up.
    EXPECT_EQ(s->set_cnstr_method(marker(all[2]), STSP_UI_METHOD_NONE), STSP_DONE);
    EXPECT_EQ(all[2]->get_cnstr_tool(), nullptr);
    EXPECT_FALSE(all[2]->get_cnstr_tool_update_flag());
}

TEST_F(StspMethodsTest, TheHelpDirectionAtTheLastPolePointsFromThePreviousPole) {
    settings.method = STSP_UI_TYPE_BY_POLES;
    // The method is set before the spline is made. The poles are (0, 0), (10, 5) and (30, 0), so
    // the direction at the last one is (30 - 10, 0 - 5, 0) = (20, -5, 0).
    SplinePtr s = spline_at({0, 10, 30});
    auto all = members(*s);
    double v[3];
    s->get_help_dir(all[2], v);
    EXPECT_EQ(std::vector<double>(v, v + 3), (std::vector<double>{20, -5, 0}));
    // v still holds (20, -5, 0) here, so the zeros show that an interior pole gets a zero vector
    // written, not an untouched array.
    s->get_help_dir(all[1], v);
    EXPECT_EQ(std::vector<double>(v, v + 3), std::vector<double>(3, 0.0));
}

TEST_F(StspMethodsTest, ByPolesASinglePoleCannotInferYet) {
    settings.method = STSP_UI_TYPE_BY_POLES;
    SplinePtr s = make();
    s->create_g0_constraint(on_curve(0.5), true);
    Norvik::STSP_cnstr* only = members(*s)[0];
    // Gives the reset a method to take back; without it the NONE expected below would prove
    // nothing.
    only->set_cnstr_method(STSP_UI_METHOD_G1);
    s->reset_infer_cnstr_method();
    EXPECT_EQ(only->get_cnstr_method(), STSP_UI_METHOD_NONE);
    EXPECT_TRUE(status_shown("Cannot infer constraints for spline by poles until spline is created"));
}

// A datum axis of another part cannot give a sectional direction: 238, its
// message, and the position keeps what it had.
TEST_F(StspMethodsTest, ADatumOfAnotherPartIsRefused) {
    SplinePtr s = spline_with(on_face(0.5, 0.5));
    Norvik::STSP_cnstr* middle = members(*s)[1];
    s->display_xyz_uv_tool(marker(middle), false, false);
    tag_t xyz = NULL_TAG, uv = NULL_TAG;
    s->get_tool_g0_handles(&xyz, &uv);
    ASSERT_EQ(uv, marker(middle));
    const tag_t axis = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {0, 0, 1});
    // The axis is made in the fixture's own part. These programmed answers make it count as an
    // occurrence under a different part occurrence.
    hx::program("OCC_is_occurrence").returns(1);
    hx::program("OCC_ask_part_occurrence").returns(static_cast<tag_t>(999999));
    const tag_t before[2] = {middle->get_constraint(STSP_UI_CNSTR_G1), middle->get_constraint(STSP_UI_CNSTR_G2)};
    // Cleared so that the count of marks covers the assignment alone: the refusal has to come
    // before a mark is set.
    journal().clear();
    EXPECT_EQ(s->AssignSectionalDirection(axis), STSP_OTHER_PART);
    EXPECT_TRUE(status_shown("G1, G2 or G3 constraint from an object in a different part is not yet supported."));
    EXPECT_EQ(middle->get_constraint(STSP_UI_CNSTR_G1), before[0]);
    EXPECT_EQ(middle->get_constraint(STSP_UI_CNSTR_G2), before[1]);
    EXPECT_EQ(journal().count("mark.set"), 0u);
    s->display_xyz_uv_tool(uv, true, true);
}

TEST_F(StspMethodsTest, ThePopupLabelNamesTheOtherDirectionType) {
    SplinePtr s = spline_with(on_face(0.5, 0.5));
    auto all = members(*s);
    const char* label = nullptr;
    EXPECT_FALSE(s->GetSwitchG1DirPopupLabel(marker(all[0]), &label));
    // The label is written even when the answer is false: it turns from null into an empty string
    // for a position that is not on a face.
    EXPECT_STREQ(label, "");
    EXPECT_TRUE(s->GetSwitchG1DirPopupLabel(marker(all[1]), &label));
    EXPECT_STREQ(label, "Switch to Sectional Constraint");
    all[1]->SetG1DirectionType(STSP_UI_DIR_SECTIONAL);
    EXPECT_TRUE(s->GetSwitchG1DirPopupLabel(marker(all[1]), &label));
    EXPECT_STREQ(label, "Switch to Isoparametric Constraint");
}

}  // namespace

namespace {

// A datum picked with one position selected makes the position symmetric
// along it; the position and the datum leave the selection.
TEST_F(StspMethodsTest, APickedDatumMakesTheSelectedPositionSymmetric) {
    SplinePtr s = spline_of(6);
    Norvik::STSP_cnstr* c = members(*s)[2];
    // Edit set, selection list and highlight are separate states, so each is set up here by its
    // own call. The checks below then see all three cleared.
    s->log_to_edit(marker(c), true, false);
    SEL_add_to_list(&selection, marker(c));
    DSS_HILT_highlight_object(marker(c));
    const tag_t axis = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_AXIS, {0, 0, 0}, {1, 0, 0});
    SEL_add_to_list(&selection, axis);
    DSS_HILT_highlight_object(axis);
    const int status = s->STSP__assign_symmetric_constraint();
    // Accepts any status below 200; refusals such as 238 for a datum of another part lie above
    // that.
    EXPECT_LT(status, 200);
    EXPECT_NE(c->get_constraint(STSP_UI_CNSTR_SYMMETRIC), NULL_TAG);
    EXPECT_EQ(s->get_edit_set_size(), 0);
    EXPECT_EQ(hx::highlight::count(axis), 0);
    EXPECT_EQ(hx::highlight::count(marker(c)), 0);
    // Without exactly one selected position nothing happens.
    EXPECT_EQ(s->STSP__assign_symmetric_constraint(), STSP_DONE);
}

}  // namespace
