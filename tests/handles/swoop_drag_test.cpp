// The swoop drag: the command from the stored parameters to the write-back,
// reading older shape data, and the rebuild callbacks keeping the live
// surface and the degree consistent.
#include <gmock/gmock.h>

#include <vector>

#include "handles/drag_feature_fixture.h"
#include "handles/swoop_drag.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/swoop_parms.h"
#include "hxmodel/bs_builders.h"
#include "hxassemblyref/occ.h"
#include "hxmodel/bs_face_edit.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/srf_animate.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "surfaces_from_curves/secsrf_swoop.h"

namespace {

using namespace brevel::swoop;

// A flat 4 x n_v grid of v order n_v, lifted to height z.
BSURF_DATA* grid(int n_v, double z = 0) {
    // Poles go in row by row, i running fastest within each j, so pole (i, j) lies at (i, j, z)
    // with weight 1. With as many rows as the v order, n_v = 4 gives the cubic surface and n_v = 6
    // the quintic one the degree tests need.
    std::vector<double> poles;
    for (int j = 0; j < n_v; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), z, 1.0});
    BSURF_DATA* s = nullptr;
    EXPECT_EQ(BSURF_create(4, n_v, 4, n_v, nullptr, nullptr, poles.data(), false, false, &s), 0);
    return s;
}

// Scripts what the next calls of the swoop builder return; null makes the builder fail. The
// surface is given up here, so a caller must not touch it after the call.
void builder_answers(BSURF_DATA* surface) {
    EXPECT_TRUE(hx::geom::program_result_surface("BSRF_cre_swoop_sf", surface));
    if (surface != nullptr) ev4350(surface);
}

// Stored doubles whose shape values are 0.25 except the two bends.
std::vector<double> stored_with_bends(double horizontal, double vertical) {
    // The list holds the construction values first and the shape values after them, so shape value
    // k sits at kConstructionValues + k. The bends are shape values 1 and 6.
    std::vector<double> d(kStoredValues, 0.25);
    d[kConstructionValues + 1] = horizontal;
    d[kConstructionValues + 6] = vertical;
    return d;
}

// Calls prepare() and the drag callbacks directly, without a feature or a dialog, and reads the
// outcome from state().
class SwoopClientTest : public HostTest {};

// Version 2 stores a bend in -1..1 and the drag works in 0..1, so a value b becomes (b + 1) / 2:
// -1 gives 0, 0 gives 0.5 and 0.5 gives 0.75. From version 3 on the stored number is taken as it
// is, which is why -1 stays -1 there.
TEST_F(SwoopClientTest, OlderShapeDataHasItsHorizontalAndVerticalBendsConverted) {
    struct Case {
        int version;
        double horizontal, vertical;
        double shown_horizontal, shown_vertical;
    };
    for (const Case& c : {Case{2, -1.0, 1.0, 0.0, 1.0}, Case{2, 0.0, 0.5, 0.5, 0.75}, Case{3, -1.0, 1.0, -1.0, 1.0},
                          Case{4, 0.2, 0.4, 0.2, 0.4}}) {
        const auto doubles = stored_with_bends(c.horizontal, c.vertical);
        // The fields are the doubles, the version, the first degree int, the further int and the
        // second degree.
        ASSERT_TRUE(prepare({doubles, c.version, 0, 7, 1}));
        const SwoopState& s = state();
        EXPECT_DOUBLE_EQ(s.shape[1], c.shown_horizontal) << "version " << c.version;
        EXPECT_DOUBLE_EQ(s.shape[6], c.shown_vertical) << "version " << c.version;
        for (int k : {0, 2, 5, 11, 24}) EXPECT_DOUBLE_EQ(s.shape[k], 0.25) << "only the two bends change";
        // Preparing converts the working values but keeps the version that was read; version 3 is
        // first written when the command is accepted.
        EXPECT_EQ(s.construction.version, c.version);
        EXPECT_EQ(s.construction.further, 7);
    }
}

// One double too few must be caught before anything is assigned. The refused call carries further
// int 0, so finding 9 afterwards shows that the state of the first prepare survived as a whole.
TEST_F(SwoopClientTest, AShortStoredListIsRefusedAndLeavesTheStateAlone) {
    const auto doubles = stored_with_bends(0.5, 0.5);
    ASSERT_TRUE(prepare({doubles, 3, 1, 9, 2}));
    const std::vector<double> short_list(kStoredValues - 1, 0.0);
    EXPECT_FALSE(prepare({short_list, 2, 0, 0, 1}));
    EXPECT_EQ(state().construction.further, 9);
    EXPECT_DOUBLE_EQ(state().shape[1], 0.5);
}

// Runs three rebuilds on one state: a failure, a change to quintic and a change back to cubic.
// Degree and shape values may move only together with a surface, or the write-back would store a
// degree that the displayed surface doesn't have.
TEST_F(SwoopClientTest, AFailedDegreeRebuildKeepsTheSurfaceAndTheStoredDegree) {
    const auto doubles = stored_with_bends(0.5, 0.5);
    ASSERT_TRUE(prepare({doubles, 3, 0, 0, 1}));  // cubic
    BSURF_DATA* live = grid(4);
    // Kept for comparing addresses only. The degree callback takes the address of live and may put
    // another record there, so later steps go through live.
    BSURF_DATA* const before = live;
    double shape[kShapeValues] = {0.75};

    builder_answers(nullptr);
    int status = 0;
    SWOOP_drag_degree_CB(shape, 1, &live, &status);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(live, before);
    // Cubic is the pair 0 and 1, quintic the pair 1 and 2; the two numbers have to change
    // together.
    EXPECT_EQ(state().construction.degree1, 0);
    EXPECT_EQ(state().construction.degree2, 1);
    EXPECT_DOUBLE_EQ(state().shape[0], 0.25) << "the shape values are kept only with a surface";

    builder_answers(grid(6));
    SWOOP_drag_degree_CB(shape, 1, &live, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(live->order_v, 6);
    EXPECT_EQ(state().construction.degree1, 1);
    EXPECT_EQ(state().construction.degree2, 2);
    EXPECT_DOUBLE_EQ(state().shape[0], 0.75);
    EXPECT_EQ(degree_mode(live), 1);
    const auto calls = hx::journal().named("BSRF_cre_swoop_sf");
    // The failed attempt is journaled as well, so one failure and one success make two calls.
    ASSERT_EQ(calls.size(), 2u);

    builder_answers(grid(4));
    SWOOP_drag_degree_CB(shape, 0, &live, &status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(state().construction.degree1, 0);
    EXPECT_EQ(state().construction.degree2, 1);
    EXPECT_EQ(degree_mode(live), 0);
    ev4350(live);
}

// This callback gets the live surface by plain pointer, unlike the degree callback, so it can't
// swap the record and has to move the new poles into it. That works only when the builder's
// surface has the same pole layout.
TEST_F(SwoopClientTest, UpdateMovesNewPolesIntoTheLiveSurfaceOrChangesNothing) {
    const auto doubles = stored_with_bends(0.5, 0.5);
    ASSERT_TRUE(prepare({doubles, 3, 0, 0, 1}));
    BSURF_DATA* live = grid(4);
    BS_DRAG_client_s client{};
    // Set beforehand so that the check below proves a successful update clears it.
    client.modified = true;
    double shape[kShapeValues] = {0.9};
    int status = 0;

    builder_answers(grid(4, 2.0));
    SWOOP_drag_cverts_CB_t(shape, &client, live, &status);
    EXPECT_EQ(status, 0);
    EXPECT_FALSE(client.modified);
    // The live grid started at height 0 and the builder's lies at 2, so the z of an inner pole
    // tells which poles are in place.
    EXPECT_DOUBLE_EQ(BSURF_pole(live, 1, 1)[2], 2.0);
    EXPECT_DOUBLE_EQ(state().shape[0], 0.9);

    struct Case {
        const char* what;
        BSURF_DATA* answer;
    };
    // A null answer and a grid of six rows instead of four both end with status 1. The poles stay
    // at height 2 and shape value 0 stays 0.9, not the 0.1 passed in, so surface and stored shape
    // still belong together.
    for (const Case& c : {Case{"builder fails", nullptr}, Case{"other pole layout", grid(6, 5.0)}}) {
        builder_answers(c.answer);
        double other[kShapeValues] = {0.1};
        SWOOP_drag_cverts_CB_t(other, &client, live, &status);
        EXPECT_EQ(status, 1) << c.what;
        EXPECT_DOUBLE_EQ(BSURF_pole(live, 1, 1)[2], 2.0) << c.what;
        EXPECT_DOUBLE_EQ(state().shape[0], 0.9) << c.what;
    }
    ev4350(live);
}

// The command on a one-face swoop sheet whose face is a 4 x 4 cubic grid;
// the builder answers that grid unless a test says otherwise.
class SwoopCommandTest : public DragFeatureTest {
protected:
    // Stored values: construction 0.1, shape 0.25, the Horizontal and
    // Vertical bends as given; cubic degree ints, further int 5. The
    // customer default is cubic too, so the first dialog keeps the surface.
    void swoop(int version, double horizontal_bend = 0.5, double vertical_bend = 0.5, int count = kStoredValues) {
        // Starts with 0.25 everywhere and then overwrites the leading construction values with
        // 0.1, so a test can tell which group a value came from. Both this loop and the bend
        // assignment check count, because one test asks for a list shorter than normal.
        std::vector<double> v(count, 0.25);
        for (int k = 0; k < kConstructionValues && k < count; ++k) v[k] = 0.1;
        if (count > kConstructionValues + 6) {
            v[kConstructionValues + 1] = horizontal_bend;
            v[kConstructionValues + 6] = vertical_bend;
        }
        // Same field order as for prepare(): values, version, first degree int, further int,
        // second degree.
        feature = hx::swoop::create_feature(part.tag(), sheet({JQ_SURF_BSURF}), {v, version, 0, 5, 1});
        builder_answers(drag_grid(4, 4, 4, 4));
        hx::set_customer_default("Model_Swoop_Degree_Mode", 0);
    }
    Norvik::SWOOP_feature_parms& parms() { return *hx::swoop::parms_of(feature); }
    // Copies the values out of the feature, so a list taken before the drag can be compared with
    // the one after it.
    std::vector<double> stored() {
        std::vector<double> v;
        for (int i = 0; i < parms().values.Count(); ++i) v.push_back(parms().values.GetValue(i));
        return v;
    }
    int drag(int edit_flag = 1, bool* used = nullptr) {
        // The command reports through this flag; tests that don't care about it get a throwaway
        // one.
        bool ignored = false;
        return SWOOP_drag(hx::feature::record(feature), edit_flag, used ? used : &ignored);
    }
    tag_t feature = NULL_TAG;
};

// Traces one old feature through the whole command: -1 and 1 are read as 0.0 and 1.0, shown as 0
// and 100 percent, and stored in that new form. Version and values must be written together, since
// a 0.0 left under version 2 would be read as 0.5 the next time.
TEST_F(SwoopCommandTest, OlderBendsShowAsPercentagesAndOkStoresThemAsVersion3) {
    swoop(2, -1.0, 1.0);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "drag");
    // The steps queued on the scripted user run while drag() has its dialog open, so they must be
    // queued before that call. Item 7 shows whichever bend Select Control has chosen, Horizontal
    // at first.
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(7).value, "0") << "Horizontal bend -1"; });
    hx::user().choose("Select Control", {"Vertical"});
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(7).value, "100") << "Vertical bend 1"; });
    hx::user().press("OK");
    EXPECT_EQ(drag(), MT_OK_RESPONSE);

    EXPECT_EQ(parms().version, 3);
    EXPECT_DOUBLE_EQ(parms().values.GetValue(kConstructionValues + 1), 0.0);
    EXPECT_DOUBLE_EQ(parms().values.GetValue(kConstructionValues + 6), 1.0);
    EXPECT_DOUBLE_EQ(parms().values.GetValue(kConstructionValues + 2), 0.25);
    EXPECT_DOUBLE_EQ(parms().values.GetValue(0), 0.1) << "construction values stay";
    EXPECT_TRUE(UPDATE_is_object_logged(feature));

    // Everything written is undoable with the command's mark.
    UNDO_QJ_undo_to_mark(mark, "drag");
    // The old version and the unconverted -1 have to come back as a pair, for the same reason they
    // were written as one.
    EXPECT_EQ(parms().version, 2);
    EXPECT_DOUBLE_EQ(parms().values.GetValue(kConstructionValues + 1), -1.0);
    EXPECT_DOUBLE_EQ(parms().values.GetValue(kConstructionValues + 6), 1.0);
    UNDO_QJ_delete_mark(mark, "drag");
}

// The degree stored is that of the surface on screen, not the one picked in the menu: when the
// quintic rebuild fails, OK still stores the cubic pair 0 and 1, and the section surface mode is
// 0.
TEST_F(SwoopCommandTest, OkStoresTheDegreeOfTheSurfaceShownAndTellsTheSectionSurface) {
    struct Case {
        const char* what;
        int quintic_rows;  // rows (and v order) the builder answers for Quintic; 0: it fails
        int degree1, degree2, mode;
    };
    const Case cases[] = {
        {"quintic built", 6, 1, 2, 1},
        {"quintic rebuild fails", 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        swoop(3);
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "drag");
        // The builder's answer is changed from inside the dialog. Set before drag(), the six-row
        // grid or the failure would already meet the rebuild made ahead of the dialog, and the
        // command would refuse the face.
        hx::user().inspect([&c] {
            builder_answers(c.quintic_rows ? drag_grid(4, c.quintic_rows, 4, c.quintic_rows) : nullptr);
        });
        hx::user().choose("Degree", {"Quintic"});
        hx::user().press("OK");
        EXPECT_EQ(drag(), MT_OK_RESPONSE);
        EXPECT_EQ(parms().ints.GetValue(0), c.degree1);
        EXPECT_EQ(parms().second_degree, c.degree2);
        // The ints list holds the first degree int at 0 and the further int at 1, while the second
        // degree is a separate field. Writing the degree must not disturb the neighbour.
        EXPECT_EQ(parms().ints.GetValue(1), 5) << "the further int stays";
        EXPECT_EQ(SECSRF_ask_swoop_deg_mode(), c.mode);

        UNDO_QJ_undo_to_mark(mark, "drag");
        EXPECT_EQ(parms().ints.GetValue(0), 0);
        EXPECT_EQ(parms().second_degree, 1);
        UNDO_QJ_delete_mark(mark, "drag");
    }
}

// The test rolls back no undo mark, so the command has to restore values, version, both degrees
// and the section surface mode itself before it lets the exception through.
TEST_F(SwoopCommandTest, AHostErrorWhileWritingBackPutsEverythingBack) {
    struct Case {
        const char* function;  // raises on its next call after OK
    };
    for (const Case& c : {Case{"Norvik::OM::OM__log"}, Case{"UPDATE_log_object_to_update"}}) {
        SCOPED_TRACE(c.function);
        swoop(2, -1.0, 1.0);
        const std::vector<double> before = stored();
        const int mode = SECSRF_ask_swoop_deg_mode();
        // Stretch and degree are both changed so that there is something to put back in the
        // doubles as well as in the degree fields.
        hx::user().set(4, "80");  // Stretch
        hx::user().inspect([] { builder_answers(drag_grid(4, 6, 4, 6)); });
        hx::user().choose("Degree", {"Quintic"});
        // Armed as the last step before OK, so that calls made while the dialog opens or rebuilds
        // don't use up the failure.
        hx::user().inspect([&c] { hx::fail_nth_call(c.function, 1, OM_ERR_INDEX, hx::FailMode::throw_exception); });
        hx::user().press("OK");
        EXPECT_THROW(drag(), Norvik::Error::Exception);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(parms().version, 2);
        EXPECT_EQ(parms().ints.GetValue(0), 0);
        EXPECT_EQ(parms().second_degree, 1);
        EXPECT_EQ(SECSRF_ask_swoop_deg_mode(), mode);
        EXPECT_FALSE(UPDATE_is_object_logged(feature));
    }
}

// Reading version 2 data converts the bends in the working state. Leaving without OK must keep
// that from the feature, so the stored -1 and the version 2 are expected unchanged, with no undo
// entry added.
TEST_F(SwoopCommandTest, BackAndCancelChangeNothing) {
    for (const char* button : {"Cancel", "Back"}) {
        SCOPED_TRACE(button);
        swoop(2, -1.0, 1.0);
        const std::vector<double> before = stored();
        const std::size_t changes = hx::undo::logged_changes();
        hx::user().set(4, "80");  // Stretch
        hx::user().press(button);
        bool used = false;
        EXPECT_EQ(drag(0, &used), std::string(button) == "Cancel" ? MT_CANCEL_RESPONSE : MT_BACK_RESPONSE);
        // The flag is set even though nothing was accepted.
        EXPECT_TRUE(used);
        EXPECT_EQ(stored(), before);
        EXPECT_EQ(parms().version, 2);
        EXPECT_EQ(hx::undo::logged_changes(), changes);
        EXPECT_FALSE(UPDATE_is_object_logged(feature));
        EXPECT_FALSE(journal().contains("UI_EDITF_edit_update"));
    }
}

TEST_F(SwoopCommandTest, TheUpdateRunsHereOnlyWhileTheFeatureIsBeingCreated) {
    for (int edit_flag : {0, 1}) {
        SCOPED_TRACE(edit_flag);
        swoop(3);
        // Drops what building the feature journaled, so the check below sees the command's own
        // calls.
        journal().clear();
        hx::user().press("OK");
        EXPECT_EQ(drag(edit_flag), MT_OK_RESPONSE);
        // With edit flag 0 the command runs the update itself, which empties the update list; with
        // 1 it leaves the feature logged for a later update.
        EXPECT_EQ(journal().contains_fields("UI_EDITF_edit_update", {"1"}), edit_flag == 0);
        EXPECT_EQ(UPDATE_is_object_logged(feature), edit_flag == 1) << "the update empties the list";
    }
}

// The surface rebuilt before the dialog must match the one on the face in pole counts and orders.
// The first row has 5 poles in u against the face's 4, the second has order 3 against 4.
TEST_F(SwoopCommandTest, ASurfaceTheLoopCouldNotRestoreIsRefused) {
    struct Case {
        const char* what;
        int n_u, n_v, order_u, order_v;  // of the rebuilt surface
        bool unbind;                     // the face has no B-surface
    };
    const Case cases[] = {
        {"other pole counts", 5, 4, 4, 4, false},
        {"other order", 4, 4, 3, 4, false},
        {"no B-surface on the face", 4, 4, 4, 4, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        swoop(3);
        builder_answers(drag_grid(c.n_u, c.n_v, c.order_u, c.order_v));
        if (c.unbind) hx::geom::unbind_face_surface(faces()[0]);
        const std::vector<double> before = stored();
        journal().clear();
        // Answers the refusal message; the command then returns as if cancelled.
        hx::user().answer(1);
        EXPECT_EQ(drag(), MT_CANCEL_RESPONSE);
        EXPECT_TRUE(told("Face has no surface"));
        EXPECT_FALSE(journal().contains("mtDialogExtended")) << "no dialog";
        EXPECT_EQ(stored(), before);
    }
}

// The client's prepare() returns false for a short list, but the command reads the feature's
// values by index first, so here the missing last value surfaces as the host's index error.
TEST_F(SwoopCommandTest, AStoredListShorterThanItsIndexesRaisesTheIndexErrorBeforeAnythingChanges) {
    swoop(2, -1.0, 1.0, kStoredValues - 1);
    try {
        drag();
        // Reached only when drag() returns normally; without it a missing exception would pass
        // unnoticed.
        ADD_FAILURE() << "no index error";
    } catch (const Norvik::Error::Exception& e) {
        EXPECT_EQ(e.askCode(), OM_ERR_INDEX);
    }
    EXPECT_EQ(parms().version, 2);
    EXPECT_FALSE(journal().contains("FREC_ask_top_target_of_frec")) << "refused while preparing";
}

TEST_F(SwoopCommandTest, InAssemblyContextTheOccurrenceIsDraggedAndBuiltSurfacesMoveIntoPartSpace) {
    swoop(3);
    const double same[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    // No rotation and a shift of 10 along X, so a pole at (0, 0, 0) in the part must show up at
    // (10, 0, 0).
    const double shift[3] = {10, 0, 0};
    FixturePart assembly("assembly");
    const tag_t occurrence = hx::part::create_occurrence(assembly.tag(), part.tag(), same, shift);
    hx::part::set_work_part(part.tag(), occurrence);
    constexpr tag_t face_occurrence = 7777;
    hx::occ::set_entity_occurrence(faces()[0], occurrence, face_occurrence);
    // Lies at height 1 while the builder's grid lies at 0. A previewed z of 0 therefore comes from
    // the builder, and an x of 10 shows that the shift was applied.
    BSURF_DATA* shown = drag_grid(4, 4, 4, 4, 1);  // the occurrence's face as the assembly shows it
    ASSERT_TRUE(hx::geom::bind_face_surface(face_occurrence, shown));
    ev4350(shown);

    hx::user().inspect([] {
        const auto& poles = hx::animate::preview().last_poles;
        ASSERT_FALSE(poles.empty());
        EXPECT_DOUBLE_EQ(poles.back().at(0), 10) << "the builder's pole (0, 0, 0) moved by the occurrence";
        EXPECT_DOUBLE_EQ(poles.back().at(2), 0) << "the builder's surface replaced the shown one";
    });
    hx::user().press("OK");
    EXPECT_EQ(drag(), MT_OK_RESPONSE);
    // Both the transform and the face data must be asked for the occurrence's tag, not for the
    // face in the part.
    EXPECT_TRUE(journal().contains_fields("OCC_ask_transform_of_occurrence", {std::to_string(face_occurrence)}));
    EXPECT_TRUE(journal().contains_fields("j4311", {std::to_string(face_occurrence)}));
    hx::geom::unbind_face_surface(face_occurrence);
}

}  // namespace
