// N-Sided Surface edit: which crowns the host's command edits, the area
// rectangle's corners, the steps and items each type and orientation
// offer, Drag offered only until something changes and its mark, and what
// a change of type writes into the crown.
#include "sheet_editing/nsidecrown_edit.h"

#include <gmock/gmock.h>

#include <array>
#include <string>
#include <vector>

#include "hxdialog/mt.h"
#include "hxdialog/uipos.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxgeom/smart_point.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/nsidecrown.h"
#include "hxmodelgeom/skin_profile.h"
#include "hxsteps/ui_steps.h"
#include "hxundo/undo.h"
#include "sheet_editing/nsidecrown_dialog.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Runs the N-sided crown edit command against a scripted user and checks the journal, the dialog
// state and the crown's stored data. Most tests build a crown on a flat one-face sheet, queue the
// user's choices and presses, then call edit(), which runs the command through that queue and
// returns its response code. What the command wrote is then read back from the feature. The
// rectangle and rubber-band tests go beneath the dialog: one calls the corner function directly,
// two load the record, feed in picks and release it themselves. The journal keeps growing during a
// test, so loops clear it before checking what one pass logged.
constexpr int kOk = -2, kCancel = -3;
// Slots of the crown's integer array, used both to index Stored::integers and as the argument of
// integer(). Slot 6 has no name here and is written as a bare 6.
enum { PATCH = 0, MATCH = 1, AREA = 2, ORIENTATION = 3, TRIM = 4, FLAG_WORD = 5 };
constexpr int kStepsItem = 2;

class NsidedEditTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        NSIDECROWN_init_ui_method();
    }
    // Each call of crown() binds a surface to a new face, so a test that loops leaves several.
    // They are all unbound before the host fixture is torn down.
    void TearDown() override {
        for (tag_t face : bound_) hx::geom::unbind_face_surface(face);
        HostTest::TearDown();
    }
    // A crown on a one-face sheet whose face has a B-surface.
    tag_t crown(hx::crown::Stored stored) {
        const tag_t body = part.sheet(1);
        const tag_t face = hx::entity::find(body)->faces.at(0);
        // A flat 4 by 4 grid of poles, x running fastest, four numbers to a pole and 64 in all.
        // Pole i = 2, j = 1 is stored as 2, 1, 0, 1.
        std::vector<double> poles;
        for (int j = 0; j < 4; ++j)
            for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
        BSURF_DATA* s = nullptr;
        BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s);
        hx::geom::bind_face_surface(face, s);
        // The surface is also programmed as the result of the scaling call, so an edit that scales
        // gets this flat patch back. EXPECT is used because an ASSERT cannot stand in a function
        // that returns a value.
        EXPECT_TRUE(hx::geom::program_result_surface("BSRF_scale_n_side_bsf", s));
        ev4350(s);
        bound_.push_back(face);
        return hx::crown::create_feature(part.tag(), body, stored);
    }
    // A type 0 crown oriented by vector (orientation method 0).
    static hx::crown::Stored sheet_crown() {
        // The nine values all differ, value k being (k + 1) / 10, so a test can tell which were
        // rewritten and which were left. Slot 6 of the integers starts at 7 so that clearing it to
        // 0 shows.
        hx::crown::Stored s;
        s.integers = {0, 0, 0, 0, 1, 0, 7, 0};
        s.values = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
        return s;
    }
    // The call runs the whole command, so the user's actions must be queued beforehand. The
    // response starts at 0, which is neither kOk nor kCancel; a command that forgets to set it
    // fails the comparison.
    static int edit(tag_t feature) {
        int response = 0;
        NSIDECROWN_edit(hx::feature::record(feature), &response);
        return response;
    }
    // The parameters are looked up again on each call, so after an edit this gives what the edit
    // stored and not a copy from before.
    static int integer(tag_t feature, int i) { return hx::crown::parms_of(feature)->integers.GetValue(i); }
    static double value(tag_t feature, int i) { return hx::crown::parms_of(feature)->values.GetValue(i); }

    FixturePart part{"nsided"};
    std::vector<tag_t> bound_;
};

// The limit lies between versions 59 and 60: 59 still opens this dialog, 60 goes to the host. The
// last two cases keep version 50, so the curve or the failed read alone must send them there.
TEST_F(NsidedEditTest, NewerCrownsAndCrownsAlongACurveGoToTheHostCommand) {
    struct Case {
        const char* name;
        int version;
        bool along_curve;
        bool unreadable;
        bool host_command;
    };
    const Case cases[] = {
        {"version 50", 50, false, false, false},   {"version 59", 59, false, false, false},
        {"version 60", 60, false, false, true},    {"an evaluable curve", 50, true, false, true},
        {"no crown data", 50, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, contains() would also find the entries of earlier cases, and the checks
        // for an absent entry would fail.
        hx::journal().clear();
        hx::crown::Stored stored = sheet_crown();
        stored.dialog_version = c.version;
        if (c.along_curve) {
            stored.evaluable_curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_SPLINE);
            hx::skin::set_curve_points(stored.evaluable_curve, {{0, 0, 0}, {1, 0, 0}});
        }
        const tag_t f = crown(stored);
        // Programmed after the crown is made, so that nothing done while creating it can use up
        // the failing result meant for the edit.
        if (c.unreadable) hx::program_next("NSIDECROWN_populate_parm").returns(3);
        // A press is queued just for the cases that open the dialog; the host command is expected
        // to return kOk with no press at all.
        if (!c.host_command) hx::user().press("Cancel");
        const int response = edit(f);
        EXPECT_EQ(hx::journal().contains("UIFW_edit_command", "Norvik::ModlSurfaceUI::NSidedSurface"),
                  c.host_command);
        EXPECT_EQ(hx::journal().contains("UI_STEPS_init_ui_data", "N-Sided Surface"), !c.host_command);
        EXPECT_EQ(response, c.host_command ? kOk : kCancel);
    }
}

// The two picks are opposite corners A and C; make_rec_4_pts works out B and D. It returns 0 for a
// rectangle, 1 when the picks coincide and 2 when they differ in a single coordinate, which spans
// no area.
TEST_F(NsidedEditTest, TheRectangleTakesItsOtherCornersFromTheDiagonal) {
    struct Case {
        const char* name;
        std::array<double, 3> first, second;
        int result;
        std::array<double, 3> b, d;
    };
    // With none equal, B takes x and z from C and y from A, and D the reverse: A (0, 0, 0) and C
    // (4, 3, 2) give B (4, 0, 2) and D (0, 3, 0). The sides AB (4, 0, 2) and BC (0, 3, 0) are
    // still perpendicular. With equal y that rule would put B on C, so there B takes x from C and
    // z from A. The first case shows that a gap of 0.000001 counts as no gap.
    const Case cases[] = {
        {"the same point", {1, 2, 3}, {1, 2, 3.000001}, 1, {}, {}},
        {"one coordinate differs", {1, 2, 3}, {5, 2, 3}, 2, {}, {}},
        {"equal z", {0, 0, 1}, {4, 3, 1}, 0, {4, 0, 1}, {0, 3, 1}},
        {"equal y", {0, 2, 0}, {4, 2, 3}, 0, {4, 2, 0}, {0, 2, 3}},
        {"equal x", {1, 0, 0}, {1, 4, 3}, 0, {1, 0, 3}, {1, 4, 0}},
        {"none equal", {0, 0, 0}, {4, 3, 2}, 0, {4, 0, 2}, {0, 3, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::journal().clear();
        // The outputs start at -9, a coordinate no case expects, so a corner left unwritten cannot
        // pass for a right one.
        std::array<double, 3> first = c.first, second = c.second, b{-9, -9, -9}, d{-9, -9, -9};
        // The arguments go round the rectangle, A, B, C, D, so the second pick is the third
        // argument.
        EXPECT_EQ(make_rec_4_pts(first.data(), b.data(), second.data(), d.data()), c.result);
        EXPECT_EQ(hx::journal().contains("DSS_TEMP_display_polyline"), c.result == 0);
        // The refused cases list no corners, and their empty b and d would compare as zeros.
        if (c.result != 0) continue;
        for (int k = 0; k < 3; ++k) {
            EXPECT_DOUBLE_EQ(b[std::size_t(k)], c.b[std::size_t(k)]) << "B " << k;
            EXPECT_DOUBLE_EQ(d[std::size_t(k)], c.d[std::size_t(k)]) << "D " << k;
        }
    }
}

// Step 1 is open in every case. The vector adds steps 2 and 4, the spine 2 and 3, the area 5, and
// triangular patches 2. Item 13 belongs to the area orientation and item 14 to the patches, which
// hide the orientation item 10 as well.
TEST_F(NsidedEditTest, TypeAndOrientationChooseTheStepsAndItems) {
    struct Case {
        const char* name;
        const char* type;         // chosen, or null
        const char* orientation;  // chosen, or null
        std::vector<bool> steps;
        std::vector<int> shown, hidden;
    };
    const Case cases[] = {
        {"vector", nullptr, nullptr, {true, true, false, true, false}, {10, 11, 12}, {13, 14}},
        {"spine", nullptr, "Spine", {true, true, true, false, false}, {10, 11, 12}, {13, 14}},
        {"area", nullptr, "Area", {true, false, false, false, true}, {10, 11, 12, 13}, {14}},
        {"triangular patches", "Multiple Triangular Patches", nullptr, {true, true, false, false, false}, {14},
         {10, 11, 12, 13}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const tag_t f = crown(sheet_crown());
        // A null leaves the crown's own setting, so the first case shows what a type 0 crown
        // oriented by vector opens with.
        if (c.type) hx::user().choose(0, {c.type});
        if (c.orientation) hx::user().choose(10, {c.orientation});
        // The check is queued and runs inside edit(), while the dialog is up. Holding c by
        // reference works because edit() is called in the same pass of the loop.
        hx::user().inspect([&c] {
            auto d = hx::dialog::current();
            const auto& steps = d.at(kStepsItem).entry_sensitive;
            // A failed ASSERT leaves just this lambda; the queued Cancel still closes the dialog.
            ASSERT_EQ(steps.size(), c.steps.size());
            for (std::size_t s = 0; s < steps.size(); ++s) EXPECT_EQ(steps[s], c.steps[s]) << "step " << s + 1;
            for (int item : c.shown) EXPECT_TRUE(d.at(item).visible) << item;
            for (int item : c.hidden) EXPECT_FALSE(d.at(item).visible) << item;
            for (int item : {16, 17, 18}) EXPECT_TRUE(d.at(item).visible) << "edit mode: " << item;
        });
        hx::user().press("Cancel");
        EXPECT_EQ(edit(f), kCancel);
    }
}

TEST_F(NsidedEditTest, AnyChangeTakesDragAwayAndAnAreaCrownNeverOffersIt) {
    const tag_t f = crown(sheet_crown());
    // Queued actions run in order, so this looks at Drag (item 18) before the change and the
    // second inspection looks after it.
    hx::user().inspect([] { EXPECT_TRUE(hx::dialog::current().at(18).sensitive); });
    hx::user().set(12, "1");  // Trim to Boundary
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().at(18).sensitive); });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(f), kCancel);

    hx::crown::Stored area = sheet_crown();
    area.integers[ORIENTATION] = 1;  // the area orientation
    const tag_t g = crown(area);
    // No change is made to this crown: Drag must be off from the moment the dialog opens.
    hx::user().inspect([] { EXPECT_FALSE(hx::dialog::current().at(18).sensitive); });
    hx::user().press("Cancel");
    EXPECT_EQ(edit(g), kCancel);
}

// The outer dialog is cancelled in both passes, so the value left in the crown depends on how the
// drag itself ended.
TEST_F(NsidedEditTest, AnAcceptedDragKeepsItsMarkAnyOtherIsUndone) {
    for (const char* drag_answer : {"OK", "Cancel"}) {
        SCOPED_TRACE(drag_answer);
        const tag_t f = crown(sheet_crown());
        // Cleared after the crown is made, so that the mark entries checked below come from this
        // edit alone.
        hx::journal().clear();
        hx::user().press("Drag");
        // While the drag runs, item numbers mean the crown loop's items, not the main dialog's.
        // The entry is a percentage: 90 is stored as 0.9 in the seventh value.
        hx::user().set(11, "90").press(drag_answer);  // the crown loop's centre flat
        hx::user().press("Cancel");                   // the dialog, shown again
        EXPECT_EQ(edit(f), kCancel);
        const bool accepted = std::string(drag_answer) == "OK";
        EXPECT_EQ(hx::journal().contains("UNDO_QJ_undo_to_mark", "N-Sided Surface"), !accepted);
        // The mark is deleted after either answer; the answer decides whether it is first undone
        // to.
        EXPECT_TRUE(hx::journal().contains("UNDO_QJ_delete_mark", "N-Sided Surface"));
        // The seventh value was 0.7. The accepted 0.9 outlives the later Cancel of the dialog,
        // while the refused drag is back at 0.7.
        EXPECT_NEAR(value(f, 6), accepted ? 0.9 : 0.7, 1e-12);
    }
}

TEST_F(NsidedEditTest, AChangeOfTypeResetsTheCrownsValuesAndStampsVersion50) {
    // Type 0 to 1: patches with the seventh value 1.0, merge from the dialog.
    hx::crown::Stored single = sheet_crown();
    // A version other than 50 but below 60: the edit stays in this dialog and the new stamp can be
    // seen.
    single.dialog_version = 40;
    const tag_t f = crown(single);
    hx::user().choose(0, {"Multiple Triangular Patches"}).press("OK");
    EXPECT_EQ(edit(f), kOk);
    const auto* p = hx::crown::parms_of(f);
    EXPECT_EQ(p->type, 1);
    EXPECT_EQ(p->dialog_version, 50);
    EXPECT_EQ(integer(f, PATCH), 1);
    // The orientation slot is read by type. For a type 0 crown 1 means the area; for patches it
    // means that no faces were given.
    EXPECT_EQ(integer(f, ORIENTATION), 1) << "no faces";
    EXPECT_EQ(integer(f, MATCH), 0);
    EXPECT_EQ(integer(f, FLAG_WORD), 1);
    EXPECT_EQ(integer(f, 6), 0) << "cleared on every write";
    // Going to patches replaces all nine values, 0.1 to 0.9, by 0.5 except the seventh.
    for (int k = 0; k < 9; ++k) EXPECT_DOUBLE_EQ(value(f, k), k == 6 ? 1.0 : 0.5) << k;

    // Type 1 to 0: corners 1.0, seventh 0.5, trim from the dialog.
    hx::crown::Stored patches = sheet_crown();
    patches.type = 1;
    // The patch slot agrees with the type. Orientation 5 and trim 1 are chosen to differ from the
    // 0 expected of each after the edit.
    patches.integers = {1, 0, 0, 5, 1, 0, 0, 0};
    const tag_t g = crown(patches);
    // The type is chosen first because item 12 is hidden while the type is triangular patches.
    hx::user().choose(0, {"Trimmed Single Sheet"}).set(12, "0").press("OK");
    EXPECT_EQ(edit(g), kOk);
    EXPECT_EQ(hx::crown::parms_of(g)->type, 0);
    EXPECT_EQ(integer(g, PATCH), 0);
    EXPECT_EQ(integer(g, TRIM), 0);
    EXPECT_EQ(integer(g, FLAG_WORD), 1);
    EXPECT_EQ(integer(g, ORIENTATION), 0) << "no vector";
    // In this direction four values change: 0.1, 0.5 and 0.9 become 1.0 and 0.7 becomes 0.5.
    for (int k : {0, 4, 8}) EXPECT_DOUBLE_EQ(value(g, k), 1.0) << k;
    EXPECT_DOUBLE_EQ(value(g, 6), 0.5);
    EXPECT_DOUBLE_EQ(value(g, 1), 0.2) << "the others stay";
}

TEST_F(NsidedEditTest, SamePointAndLinearCornersKeepTheFirstCorner) {
    hx::crown::Stored area = sheet_crown();
    area.integers[ORIENTATION] = 1;
    const tag_t f = crown(area);
    // Measured from the first point, the second coincides, the third differs in x alone and the
    // fourth in x and y, so just the last one closes a rectangle.
    const tag_t points[4] = {hx::entity::create_point(part.tag(), {0, 0, 0}),
                             hx::entity::create_point(part.tag(), {0, 0, 0}),
                             hx::entity::create_point(part.tag(), {5, 0, 0}),
                             hx::entity::create_point(part.tag(), {4, 3, 0})};
    // The picks work on the loaded record, so loading comes first. No dialog run ends here to
    // clean up, hence the release at the end of the test.
    UI_SURF_nsided__load(hx::feature::record(f));
    nsided_pick_corner(points[0]);
    // The answer is queued before the pick because the message comes up inside that call.
    hx::user().answer(1);
    nsided_pick_corner(points[1]);
    hx::user().answer(1);
    nsided_pick_corner(points[2]);
    EXPECT_TRUE(hx::journal().contains_fields("message", {"message", "", "Same point - reselect"}));
    EXPECT_TRUE(hx::journal().contains_fields("message", {"message", "", "Linear points - reselect"}));
    EXPECT_EQ(nsided_rectangle().have_rectangle, 0);
    nsided_pick_corner(points[3]);
    EXPECT_EQ(nsided_rectangle().have_rectangle, 1);
    // Had the refused (5, 0, 0) replaced the first corner, this would be 5. B takes its x from the
    // accepted point, hence 4.
    EXPECT_DOUBLE_EQ(nsided_rectangle().a[0], 0.0) << "the first corner stayed";
    EXPECT_DOUBLE_EQ(nsided_rectangle().b[0], 4.0);
    nsided_release(nsided_record());
}

TEST_F(NsidedEditTest, TheRubberBandDrawsOnlyFromAFirstCorner) {
    hx::crown::Stored area = sheet_crown();
    area.integers[ORIENTATION] = 1;
    const tag_t f = crown(area);
    UI_SURF_nsided__load(hx::feature::record(f));
    UIPOS_position_s position{40, 30, NULL_TAG};
    // With no corner picked yet there is nothing to stretch from, so the callback must leave the
    // display alone.
    UI_SURF_nsided__rubber_band_cb(&position);
    EXPECT_FALSE(hx::journal().contains("DSS_TEMP_display_polyline"));
    nsided_pick_corner(hx::entity::create_point(part.tag(), {-7, -7, 0}));
    UI_SURF_nsided__rubber_band_cb(&position);
    EXPECT_TRUE(hx::journal().contains("DSS_TEMP_display_polyline"));
    EXPECT_EQ(nsided_rectangle().have_rectangle, 0) << "the moving rectangle is not kept";
    nsided_release(nsided_record());
}

}  // namespace
