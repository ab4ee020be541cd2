// N-sided crown drag: which crowns can be dragged, what Reset and the option
// callbacks do to the values the loop never shows, what an accepted drag
// writes (area mode, orientation), and that Cancel or a failed update leave
// the feature as it was.
#include "sheet_editing/nsidecrown_drag.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "hxassemblyref/occ.h"
#include "hxdialog/mt.h"
#include "hxentity/entity.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/nsidecrown.h"
#include "hxpartdoc/part.h"
#include "hxsteps/srf_animate.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Return codes of NSIDECROWN_drag. A refused crown gives kCancelled just as the Cancel button
// does, and kLeft comes back when the crown's data cannot be read.
constexpr int kAccepted = -2, kCancelled = -3, kLeft = -4;
// Positions in the crown's stored integers, not values of them.
enum { PATCH = 0, MATCH = 1, AREA = 2, ORIENTATION = 3, TRIM = 4 };

// A flat 4 by 4 net with poles at whole x and y from 0 to 3, x running fastest, each with weight
// 1. Callers pass the result to ev4350 when done with it.
BSURF_DATA* grid(double z = 0) {
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), z, 1.0});
    BSURF_DATA* s = nullptr;
    EXPECT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
    return s;
}

// The surface builder is scripted: SetUp fixes what BSRF_scale_n_side_bsf yields, so the tests
// watch the flow of the drag and the values written, not the shape computed.
class CrownDragTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        BSURF_DATA* s = grid();
        EXPECT_TRUE(hx::geom::program_result_surface("BSRF_scale_n_side_bsf", s));
        ev4350(s);
    }
    // The face surfaces are unbound before the base fixture takes the host down.
    void TearDown() override {
        for (tag_t face : bound_) hx::geom::unbind_face_surface(face);
        HostTest::TearDown();
    }
    // A crown on a sheet of faces of these kinds; the first B-surface face
    // carries a grid.
    tag_t crown(std::vector<int> kinds, hx::crown::Stored stored) {
        std::vector<hx::entity::FaceSpec> specs;
        for (int kind : kinds) specs.push_back({kind, {}, {0, 0, 1}});
        const tag_t body = hx::entity::create_body(part.tag(), true, specs);
        for (tag_t face : hx::entity::find(body)->faces)
            if (hx::entity::find(face)->surface_kind == JQ_SURF_BSURF) {
                BSURF_DATA* s = grid();
                EXPECT_TRUE(hx::geom::bind_face_surface(face, s));
                ev4350(s);
                bound_.push_back(face);
                // One bound face is enough, so further B-surface faces stay without a grid.
                break;
            }
        return hx::crown::create_feature(part.tag(), body, stored);
    }
    // The stored numbers are chosen to be told apart: values[i] is (i + 1) / 10, and area mode and
    // orientation are 2 and 3. A value that changed or landed in the wrong place therefore shows.
    tag_t plain_crown(int patch_flag = 0) {
        hx::crown::Stored stored;
        stored.integers = {patch_flag, 1, 2, 3, 1, 0, 0, 0};
        stored.values = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8, 0.9};
        stored.faces = {};
        return crown({JQ_SURF_BSURF}, stored);
    }
    static int integer(tag_t feature, int i) { return hx::crown::parms_of(feature)->integers.GetValue(i); }
    static double value(tag_t feature, int i) { return hx::crown::parms_of(feature)->values.GetValue(i); }
    // With caller_updates at 1 the drag leaves the model update to its caller; with 0 it runs the
    // update itself and has to deal with its failure.
    static int drag(tag_t feature, int caller_updates = 1) {
        return NSIDECROWN_drag(hx::feature::record(feature), caller_updates);
    }
    // Calls the option callback as the loop does: {code, value}.
    static void option(int code, int value) {
        // The numbers arrive slightly off, 3 as 3.0003 for example, so the callback has to bring
        // them back to whole numbers before it compares them.
        double values[2] = {code * 1.0001, value * 1.0001};
        NSIDECROWN_drag_init_CB_t(nullptr, false, values);
    }
    bool told(const std::string& text) const { return hx::journal().contains_fields("message", {"message", "", text}); }

    FixturePart part{"crown"};
    std::vector<tag_t> bound_;
};

// A crown of one face, or a B-surface with exactly two planes, can be dragged. Other sets of faces
// count as booleaned, unless the patch flag is set, when the first face is taken.
TEST_F(CrownDragTest, OnlyACrownsOwnFaceCanBeDragged) {
    struct Case {
        const char* name;
        std::vector<int> kinds;
        int patch_flag;
        const char* message;  // null: the drag runs
    };
    const Case cases[] = {
        {"one face", {JQ_SURF_BSURF}, 0, nullptr},
        {"a B-surface between two planes", {JQ_SURF_PLANE, JQ_SURF_BSURF, JQ_SURF_PLANE}, 0, nullptr},
        {"two faces", {JQ_SURF_BSURF, JQ_SURF_PLANE}, 0, "Cannot drag booleaned face"},
        {"three faces, one not a plane", {JQ_SURF_BSURF, JQ_SURF_PLANE, JQ_SURF_CYLINDER}, 0,
         "Cannot drag booleaned face"},
        {"triangular patches take the first face", {JQ_SURF_BSURF, JQ_SURF_BSURF}, 1, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hx::journal().clear();
        hx::crown::Stored stored;
        stored.integers[PATCH] = c.patch_flag;
        const tag_t f = crown(c.kinds, stored);
        // A drag that runs waits in its dialog for Cancel, while a refused one waits for its
        // message to be answered.
        if (c.message == nullptr)
            hx::user().press("Cancel");
        else
            hx::user().answer(1);
        EXPECT_EQ(drag(f), kCancelled);
        // Both outcomes return kCancelled, so whether the dialog opened is what tells them apart.
        EXPECT_EQ(hx::journal().contains("mtDialogExtended", "Shape Control"), c.message == nullptr);
        if (c.message != nullptr) {
            EXPECT_TRUE(told(c.message));
        }
    }
}

TEST_F(CrownDragTest, AFaceChangedByAnotherFeatureOrNoFaceHasNoSurface) {
    const tag_t f = plain_crown();
    hx::program("FREF_is_surface_modified").returns(1);
    hx::user().answer(1);
    EXPECT_EQ(drag(f), kCancelled);
    EXPECT_TRUE(told("Face has no surface"));

    // This answer stays in force until it is cleared. Left in place, it would cause the second
    // refusal too and hide the effect of the empty face list.
    hx::clear_program("FREF_is_surface_modified");
    hx::journal().clear();
    hx::program("KI_idcoen").returns(1);  // the kernel lists no face
    hx::user().answer(1);
    EXPECT_EQ(drag(f), kCancelled);
    EXPECT_TRUE(told("Face has no surface"));
    EXPECT_FALSE(hx::journal().contains("BSRF_scale_n_side_bsf"));
}

// The two failures share one message but not one return code: unreadable data gives kLeft, a
// surface that cannot be built gives kCancelled.
TEST_F(CrownDragTest, UnreadableCrownDataOrAnUnbuildableCrownIsRefused) {
    const tag_t f = plain_crown();
    hx::program_next("NSIDECROWN_populate_parm").returns(5);
    hx::user().answer(1);
    EXPECT_EQ(drag(f), kLeft);
    EXPECT_TRUE(told("Unable to build surface"));

    hx::journal().clear();
    // Replaces the surface programmed in SetUp, so the builder now yields none.
    hx::geom::program_result_surface("BSRF_scale_n_side_bsf", nullptr);
    hx::user().answer(1);
    EXPECT_EQ(drag(f), kCancelled);
    EXPECT_TRUE(told("Unable to build surface"));
    EXPECT_FALSE(hx::journal().contains("mtDialogExtended"));
}

// The callback codes used are 2 for orientation, 3 for trim and 0 for Reset. Both options are
// changed first, so the 3 and the 1 read back after OK can come just from Reset.
TEST_F(CrownDragTest, ResetRestoresEveryLoadedValueTheLoopDoesNotShowToo) {
    const tag_t f = plain_crown();  // reduced loop: the orientation is never shown
    hx::user().inspect([] {
        option(2, 0);   // orientation 1
        option(3, 0);   // trim off
        option(0, 0);   // Reset
    });
    hx::user().press("OK");
    EXPECT_EQ(drag(f), kAccepted);
    EXPECT_EQ(integer(f, ORIENTATION), 3);
    EXPECT_EQ(integer(f, TRIM), 1);
    EXPECT_EQ(integer(f, MATCH), 1);
    EXPECT_DOUBLE_EQ(value(f, 7), 0.8);
    EXPECT_DOUBLE_EQ(value(f, 8), 0.9);
    // The rebuild after Reset starts the scaler again from the crown's values.
    const std::vector<int>& modes = hx::crown::scaler_modes();
    // Checked before back() is used, which needs a list that is not empty.
    ASSERT_GE(modes.size(), 3u);
    EXPECT_EQ(modes.back(), 3) << "the scaler is released at the end";
}

TEST_F(CrownDragTest, OrientationChoicesBecomeMethodsOneTwoThreeFive) {
    // Indexed by the choice: 0, 1, 2 and 3 give 1, 2, 3 and 5, so the step from 3 to 5 is not a
    // simple offset.
    const int expected[] = {1, 2, 3, 5, 3};  // choice 4 leaves the stored 3
    for (int choice = 0; choice < 5; ++choice) {
        SCOPED_TRACE(choice);
        // A new crown each round, so that choice 4 meets the stored 3 and not the method the round
        // before wrote.
        const tag_t f = plain_crown();
        hx::user().inspect([choice] { option(2, choice); });
        hx::user().press("OK");
        EXPECT_EQ(drag(f), kAccepted);
        EXPECT_EQ(integer(f, ORIENTATION), expected[choice]);
    }
}

TEST_F(CrownDragTest, ASingleSheetCrownIsWrittenWithAreaModeZeroPatchesKeepTheirs) {
    for (int patch_flag : {0, 1}) {
        SCOPED_TRACE(patch_flag);
        const tag_t f = plain_crown(patch_flag);
        // Item 11 is in percent and ends up in values[6], so 90 becomes 0.9. The area mode is not
        // touched by the script, yet OK still writes it as 0 for a single sheet.
        hx::user().set(11, "90").press("OK");  // centre flat
        EXPECT_EQ(drag(f), kAccepted);
        EXPECT_EQ(integer(f, AREA), patch_flag == 0 ? 0 : 2);
        EXPECT_NEAR(value(f, 6), 0.9, 1e-12);
        EXPECT_DOUBLE_EQ(value(f, 8), 0.9);
        EXPECT_TRUE(hx::journal().contains("CMERR_set_undo_mark", "Drag Section Surface"));
    }
}

TEST_F(CrownDragTest, CancelWritesNothingAndSetsNoMark) {
    const tag_t f = plain_crown();
    hx::user().set(11, "90").press("Cancel");
    // The drag would do its own update here, so the missing UPDATE_do_update entry is due to
    // Cancel and not to the caller's part in it.
    EXPECT_EQ(drag(f, 0), kCancelled);
    EXPECT_DOUBLE_EQ(value(f, 6), 0.7);
    EXPECT_EQ(integer(f, AREA), 2);
    EXPECT_FALSE(hx::journal().contains("CMERR_set_undo_mark"));
    EXPECT_FALSE(hx::journal().contains("UPDATE_do_update"));
    // Mode 3 as the last call shows that the scaler is released on this way out as well.
    EXPECT_EQ(hx::crown::scaler_modes().back(), 3);
}

// The values are written before the update runs, so a failing update has to be rolled back to the
// undo mark: values[6] returns from 0.9 to 0.7 and the area mode from 0 to 2.
TEST_F(CrownDragTest, AFailedUpdateIsUndoneAndToldWhenTheDragUpdatesItself) {
    const tag_t f = plain_crown();
    hx::program("UPDATE_do_update").throws(640011);
    hx::user().set(11, "90").press("OK");
    hx::user().answer(1);
    EXPECT_EQ(drag(f, 0), kCancelled);
    EXPECT_TRUE(told("Unable to build surface"));
    EXPECT_DOUBLE_EQ(value(f, 6), 0.7);
    EXPECT_EQ(integer(f, AREA), 2);
    EXPECT_TRUE(hx::journal().contains("CMERR_undo_and_delete_mark"));

    // With the update done by the caller, the drag leaves it alone.
    hx::journal().clear();
    // The programmed failure has not been cleared, so this run could not end as accepted if the
    // drag called the update.
    hx::user().press("OK");
    EXPECT_EQ(drag(f, 1), kAccepted);
    EXPECT_FALSE(hx::journal().contains("UPDATE_do_update"));
    EXPECT_TRUE(hx::journal().contains("CMERR_delete_to_mark"));
}

// The part is placed in an assembly with a shift of 10 along x and no rotation. The net's first
// pole is at x = 0, so the preview has to show it at 10.
TEST_F(CrownDragTest, ACrownInTheWorkOccurrenceIsDrawnThere) {
    const tag_t f = plain_crown();
    const tag_t assembly = hx::part::create_part("assembly", PART_UNITS_MM);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double shift[3] = {10, 0, 0};
    const tag_t occurrence = hx::part::create_occurrence(assembly, part.tag(), identity, shift);
    hx::program("CONTEXT_ask_work_occ").returns(occurrence);
    hx::program("OCC_find_occurrence").returns(occurrence);
    hx::user().inspect([] {
        // The live surface's poles lie 10 along x: the occurrence's place.
        const auto& p = hx::animate::preview();
        // Runs inside the script, so a failure leaves just the lambda, but it does keep front()
        // from being called on an empty list.
        ASSERT_FALSE(p.last_poles.empty());
        EXPECT_NEAR(p.last_poles.front()[0], 10.0, 1e-9);
    });
    hx::user().press("Cancel");
    EXPECT_EQ(drag(f), kCancelled);
    EXPECT_TRUE(hx::journal().contains("SRF_ANIMATE_begin_eid", std::to_string(occurrence)));
}

}  // namespace
