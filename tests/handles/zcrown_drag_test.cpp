// The crown drag: the command from the feature's expressions to their
// write-back, and its client: slider percentages to crown sizes, the
// outline and position rules, and rebuilds that succeed or fail.
#include <gmock/gmock.h>

#include <vector>

#include "frame/zcrown_drag.h"
#include "handles/drag_feature_fixture.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_inspect.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"

namespace {

using namespace brevel::crown;

// A flat 4 x 4 cubic grid over (0..3, 0..3) at height z.
BSURF_DATA* grid(double z = 0) {
    // Row by row with i fastest, so pole (i, j) lies at (i, j, z). The even spacing makes points
    // easy to predict: parameters (1, 0) give (3, 0, z) and the middle gives (1.5, 1.5, z).
    std::vector<double> poles;
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i) poles.insert(poles.end(), {double(i), double(j), z, 1.0});
    BSURF_DATA* s = nullptr;
    EXPECT_EQ(BSURF_create(4, 4, 4, 4, nullptr, nullptr, poles.data(), false, false, &s), 0);
    return s;
}

// Scripts the crown builder's answer until the next call; null makes it fail. The surface is given
// up here and must not be used afterwards.
void builder_answers(BSURF_DATA* surface) {
    EXPECT_TRUE(hx::geom::program_result_surface("k43_crown_bs", surface));
    if (surface != nullptr) ev4350(surface);
}

// Drives the crown callbacks without a dialog. start() sets the state from expression values,
// update() plays one choice and one slider move, and accepted_writes() then tells what OK would
// write.
class CrownClientTest : public HostTest {
protected:
    // Sizes 2, 3, 4; shape 0.4; outline E12.
    void start(double outline) {
        // Expression En sits at index n - 1, so the outline E12 is the last entry. The base array
        // holds the sizes, the shape and, at 4 and 5, the default U and V.
        const double e[kExpressions] = {2, 3, 4, 0.4, 0, 0, 0, 0, 0, 0, 0, outline};
        const double base[7] = {2, 3, 4, 0.4, 0.25, 0.75, 0};
        const double further[2] = {10, 90};
        crown = k43init_crown(77, e, further, base);
        prepare(e, crown);
    }
    // The designer's choices, then one slider update.
    int update(bool position, int shape, std::vector<double> percentages, BSURF_DATA* live) {
        // The choice arrives as a double that need not be a whole number: 1.000001 has to count as
        // option 1.
        double shape_value[3] = {shape * 1.000001, 0, 0};
        ZCROWN_drag_init_CB_t(&animate, position, shape_value);
        // Neither success (0) nor failure (1), so a callback that doesn't set the status is
        // noticed.
        int status = -1;
        ZCROWN_drag_cverts_CB_t(percentages.data(), &client, live, &status);
        return status;
    }
    // Looks a write up by its expression number, since tests name expressions and not places in
    // the list. A missing one fails the test and yields 0.
    double written(const std::vector<ExpressionWrite>& writes, int expression) {
        for (const auto& w : writes)
            if (w.expression == expression) return w.value;
        ADD_FAILURE() << "E" << expression << " not written";
        return 0;
    }

    K43_crown_data_s* crown = nullptr;
    BS_DRAG_client_s client{};
    // Points at the client above, so the init callback and the slider update work on the same
    // client record.
    BS_DRAG_animate_s animate{&client, nullptr, nullptr, nullptr};
};

// The slider has two slopes that meet in the middle. Up to 0.5 the size grows from 0 to the base,
// so 0.25 of base 2 gives 1; above it the size grows from the base to three times the base, so
// 0.75 gives 4 and 1 gives 6.
TEST(CrownSize, SliderFractionScalesTheBaseSize) {
    struct Case {
        double fraction, size;
    };
    for (const Case& c : {Case{0.5, 2}, Case{1, 6}, Case{0, 0}, Case{0.75, 4}, Case{0.25, 1}})
        EXPECT_DOUBLE_EQ(scaled_size(2, c.fraction), c.size) << c.fraction;
}

TEST_F(CrownClientTest, PercentagesBecomeSizesAndShapeWithoutPositionOrOutlineWrites) {
    start(2);
    BSURF_DATA* live = grid();
    builder_answers(grid(1));
    // The percentages are X, Y, Z, shape, U and V. The 80s for U and V must have no effect,
    // because position is off.
    ASSERT_EQ(update(false, 0, {100, 0, 50, 30, 80, 80}, live), 0);
    const auto writes = accepted_writes(live);
    ASSERT_EQ(writes.size(), 4u) << "Position Control left at its original: E1 to E4 only";
    EXPECT_DOUBLE_EQ(written(writes, 1), 6) << "X at 100 % triples";
    EXPECT_DOUBLE_EQ(written(writes, 2), 0) << "Y at 0 % is 0";
    EXPECT_DOUBLE_EQ(written(writes, 3), 4) << "Z at 50 % is unchanged";
    // The shape is the plain fraction of its slider, 30 percent giving 0.3, without the scaling
    // used for sizes.
    EXPECT_DOUBLE_EQ(written(writes, 4), 0.3);
    EXPECT_DOUBLE_EQ(state().values[4], 0.25) << "without position the base's default U";
    EXPECT_DOUBLE_EQ(state().values[5], 0.75);
    const auto calls = hx::journal().named("k43_crown_bs");
    ASSERT_FALSE(calls.empty());
    // The mode passed to the builder adds 2 for a rectangular outline and 1 for a chosen position:
    // 0 here, 2 and 3 in the tests below.
    EXPECT_EQ(calls.back().fields.at(1), "0") << "oval, original position";
    ev4350(live);
}

// E12 carries the outline as an offset: above 10 means rectangular. Changing the outline adds or
// takes 10, so 2 becomes 12 and 12 becomes 2. When the choice equals the outline at entry, E12 is
// not written, and 9.5 still counts as oval.
TEST_F(CrownClientTest, OutlineChangeMovesTheOutlineExpressionByTen) {
    struct Case {
        double entry;
        int chosen;  // 0 oval, 1 rectangular
        int mode;
        bool written;
        double outline;
    };
    for (const Case& c : {Case{12, 0, 0, true, 2}, Case{2, 1, 2, true, 12}, Case{12, 1, 2, false, 0},
                          Case{9.5, 0, 0, false, 0}}) {
        start(c.entry);
        EXPECT_EQ(state().entry_rectangular, c.entry > 10) << c.entry;
        BSURF_DATA* live = grid();
        builder_answers(grid(1));
        ASSERT_EQ(update(false, c.chosen, {50, 50, 50, 40, 50, 50}, live), 0);
        EXPECT_EQ(hx::journal().named("k43_crown_bs").back().fields.at(1), std::to_string(c.mode));
        const auto writes = accepted_writes(live);
        // E1 to E4 are written in each case; a changed outline adds E12 as the fifth.
        EXPECT_EQ(writes.size(), c.written ? 5u : 4u) << c.entry;
        if (c.written) {
            EXPECT_DOUBLE_EQ(written(writes, 12), c.outline) << c.entry;
        }
        ev4350(live);
    }
}

// U 100 and V 0 percent pick parameters (1, 0), which is the corner (3, 0, 0) of the initial grid.
TEST_F(CrownClientTest, PositionWritesThePointOfTheInitialSurface) {
    start(12);
    BSURF_DATA* initial = grid();
    BSURF_DATA* live = grid();
    builder_answers(grid(1));
    ASSERT_EQ(update(true, 1, {50, 50, 50, 40, 100, 0}, live), 0);
    EXPECT_EQ(hx::journal().named("k43_crown_bs").back().fields.at(1), "3");
    EXPECT_DOUBLE_EQ(state().values[4], 1.0);
    EXPECT_DOUBLE_EQ(state().values[5], 0.0);
    // After the update the live surface lies at height 1, so E7 = 0 proves that the point is taken
    // from the initial surface passed here. The seven writes are E1 to E7; the outline stayed
    // rectangular, so E12 is missing.
    const auto writes = accepted_writes(initial);
    ASSERT_EQ(writes.size(), 7u);
    EXPECT_NEAR(written(writes, 5), 3, 1e-9);
    EXPECT_NEAR(written(writes, 6), 0, 1e-9);
    EXPECT_NEAR(written(writes, 7), 0, 1e-9);
    ev4350(initial);
    ev4350(live);
}

TEST_F(CrownClientTest, AFailedRebuildLeavesTheLiveSurfaceAsItWas) {
    start(2);
    BSURF_DATA* live = grid(0.5);
    // Set so that the check after the update shows the first successful rebuild clears it.
    client.start_pending = true;
    builder_answers(grid(1));
    ASSERT_EQ(update(false, 0, {50, 50, 50, 40, 50, 50}, live), 0);
    EXPECT_FALSE(client.start_pending);
    EXPECT_DOUBLE_EQ(BSURF_pole(live, 1, 1)[2], 1.0) << "the live record takes the new surface";
    builder_answers(nullptr);
    EXPECT_EQ(update(false, 0, {60, 50, 50, 40, 50, 50}, live), 1);
    // Still the height from the successful rebuild, neither the 0.5 of the start nor anything from
    // the failed one.
    EXPECT_DOUBLE_EQ(BSURF_pole(live, 1, 1)[2], 1.0);
    ev4350(live);
}

// The command on a crown feature over a one-face sheet (a 4 x 4 grid over
// 0..3 x 0..3), its base face the sheet's face; the host's crown builder
// answers the same grid.
class CrownCommandTest : public DragFeatureTest {
protected:
    void SetUp() override {
        // Has to come first: the part and the sheet used below belong to the base fixture.
        DragFeatureTest::SetUp();
        const tag_t body = sheet({JQ_SURF_BSURF});
        feature = part.feature(Norvik::VAROFF_feature_parmsClassId, "Variable Offset", {body});
        // E1 to E14 in order: 2, 3 and 4 are the sizes, 0.4 the shape, 7, 8 and 9 the point in E5
        // to E7, and 12 in E12 starts the crown rectangular. The point differs from what the
        // surface would give, so an unwanted write shows.
        const std::vector<std::string> formulas{"2", "3", "4", "0.4", "7", "8", "9", "0", "0", "0", "0", "12", "0.01", "0.5"};
        std::vector<tag_t> exps;
        for (std::size_t i = 0; i < formulas.size(); ++i) exps.push_back(part.expression(name(i), formulas[i]));
        hx::varoff::set_exps(FREC_ask_parms_of_frec(hx::feature::record(feature)), exps);
        base_fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(faces()[0]));
        // The command finds its base face through this call, so the tag must belong to the sheet's
        // own face.
        hx::program("VAROFF_ask_face_fref").returns(base_fref);
        builder_answers(drag_grid(4, 4, 4, 4));
    }
    // Turns a place in the list into a name counted from 1: place 0 is e1. formula() takes the
    // expression number, hence its - 1.
    static std::string name(std::size_t i) { return "e" + std::to_string(i + 1); }
    std::string formula(int expression) {
        char* text = EXP_ask_exp_str_of_exp(EXP_ask_exp_of_var(part.tag(), name(expression - 1).c_str()));
        // The text is copied before it is released, and a null answer reads as an empty formula.
        std::string f = text ? text : "";
        SM_free(text);
        return f;
    }
    // A snapshot for the tests that expect nothing to change, including expressions the drag has
    // no business with.
    std::vector<std::string> all_formulas() {
        std::vector<std::string> all;
        for (int e = 1; e <= 14; ++e) all.push_back(formula(e));
        return all;
    }
    int drag(int edit_flag = 1) { return ZCROWN_drag(hx::feature::record(feature), edit_flag); }

    tag_t feature = NULL_TAG;
    tag_t base_fref = NULL_TAG;
};

TEST_F(CrownCommandTest, RectangularCrownMadeOvalWritesTheOutlineLessTen) {
    hx::user().inspect([] { EXPECT_EQ(hx::dialog::current().at(7).value, "1") << "E12 = 12 starts rectangular"; });
    hx::user().choose("Shape Control", {"Oval"});
    hx::user().press("OK");
    EXPECT_EQ(drag(), MT_OK_RESPONSE);
    // The first builder call comes before the dialog, so it still has the outline from E12 = 12;
    // mode 2 is rectangular at the original position.
    EXPECT_EQ(hx::journal().named("k43_crown_bs").front().fields.at(1), "2") << "the initial crown is rectangular";
    EXPECT_EQ(formula(12), "2");
    EXPECT_TRUE(UPDATE_is_object_logged(feature));
}

// Follows one slider through to the formula text: base size 2 becomes 6 at 100 percent, 0 at 0 and
// stays 2 at 50.
TEST_F(CrownCommandTest, XSizeSliderScalesE1AndOnlyE1ToE4AreWrittenWithTheOriginalPosition) {
    struct Case {
        const char* percent;
        const char* e1;
    };
    for (const Case& c : {Case{"100", "6"}, Case{"0", "0"}, Case{"50", "2"}}) {
        SCOPED_TRACE(c.percent);
        // The previous round left its result in E1, and the drag scales from the value it finds,
        // so the base has to be put back. The journal is cleared after that to count the drag's
        // edits alone.
        EXP_edit_exp(EXP_ask_exp_of_var(part.tag(), "e1"), "2");
        journal().clear();
        hx::user().set(1, c.percent);  // X Size
        hx::user().press("OK");
        EXPECT_EQ(drag(), MT_OK_RESPONSE);
        EXPECT_EQ(formula(1), c.e1);
        EXPECT_EQ(formula(2), "3");
        EXPECT_EQ(formula(4), "0.4");
        // E1 to E4 are written even when the value is the same, as for E2 to E4 here; E5 and E12
        // must keep their formulas.
        EXPECT_EQ(journal().count("EXP_UI_edit_exp"), 4u) << "E1 to E4 only";
        EXPECT_EQ(formula(5), "7");
        EXPECT_EQ(formula(12), "12");
    }
}

TEST_F(CrownCommandTest, PositionOnTheSurfaceWritesItsPointIntoE5ToE7) {
    hx::user().choose("Position Control", {"Surface U/V"});
    hx::user().press("OK");
    EXPECT_EQ(drag(), MT_OK_RESPONSE);
    // Choosing the surface position adds the three coordinates to the four usual writes.
    EXPECT_EQ(journal().count("EXP_UI_edit_exp"), 7u);
    // The sliders weren't moved, so the point is the middle of the 0..3 grid and replaces the 7, 8
    // and 9 from the set-up.
    EXPECT_EQ(formula(5), "1.5") << "the middle of the initial crown";
    EXPECT_EQ(formula(6), "1.5");
    EXPECT_EQ(formula(7), "0");
}

TEST_F(CrownCommandTest, CancelChangesNoExpressionAndRunsNoUpdate) {
    const auto before = all_formulas();
    hx::user().set(1, "100");
    hx::user().choose("Shape Control", {"Oval"});
    hx::user().press("Cancel");
    // Edit flag 0 would run an update after OK, so the missing update below is due to the cancel.
    EXPECT_EQ(drag(0), MT_CANCEL_RESPONSE);
    EXPECT_EQ(all_formulas(), before);
    EXPECT_FALSE(journal().contains("EXP_UI_edit_exp"));
    EXPECT_FALSE(UPDATE_is_object_logged(feature));
    EXPECT_FALSE(journal().contains("UI_EDITF_edit_update"));
}

TEST_F(CrownCommandTest, WhileCreatingTheUpdateRunsHere) {
    hx::user().press("OK");
    EXPECT_EQ(drag(0), MT_OK_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("UI_EDITF_edit_update", {"1"}));
    EXPECT_TRUE(journal().contains("model.updated"));
}

// A missing base face ends the command before any crown is set up. It answers 0 without a message,
// unlike a face that has no surface, which is refused with one.
TEST_F(CrownCommandTest, WithoutABaseFaceTheDragAnswers0AndShowsNothing) {
    hx::program("VAROFF_ask_face_fref").returns(NULL_TAG);
    EXPECT_EQ(drag(), 0);
    EXPECT_FALSE(journal().contains("message"));
    EXPECT_FALSE(journal().contains("mtDialogExtended"));
    EXPECT_FALSE(journal().contains("k43init_crown"));
}

TEST_F(CrownCommandTest, AFaceWithoutSurfaceOrCrownIsRefused) {
    struct Case {
        const char* what;
        bool unbind;         // the face has no B-surface
        bool crown_fails;    // the host builds no initial crown
        bool asks_crown;     // the crown computation is set up
    };
    const Case cases[] = {
        {"no initial crown", false, true, true},
        {"no B-surface on the face", true, false, false},  // last: the face stays unbound
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.unbind) hx::geom::unbind_face_surface(faces()[0]);
        // The set-up runs once for both rows, so the null answer is still in force in the second.
        // That does no harm there, since the command must stop at the missing B-surface before it
        // asks for a crown.
        if (c.crown_fails) builder_answers(nullptr);
        const auto before = all_formulas();
        journal().clear();
        hx::user().answer(1);
        EXPECT_EQ(drag(), MT_CANCEL_RESPONSE);
        EXPECT_TRUE(told("Face has no surface"));
        EXPECT_EQ(journal().contains("k43init_crown"), c.asks_crown);
        EXPECT_FALSE(journal().contains("mtDialogExtended")) << "no dialog";
        EXPECT_EQ(all_formulas(), before);
        EXPECT_FALSE(UPDATE_is_object_logged(feature));
    }
}

// With two formulas already written when the third fails, a half-changed feature must not remain.
// A refused formula is reported and ends like a cancel; a raised error goes on to the caller, but
// after the formulas are back.
TEST_F(CrownCommandTest, ARefusedFormulaOrAHostErrorPutsBackTheOnesAlreadyWritten) {
    struct Case {
        const char* what;
        const char* function;  // the host function that fails
        int n;                 // on its n-th call after OK
        hx::FailMode mode;
    };
    const Case cases[] = {
        {"third formula refused", "EXP_UI_edit_exp", 3, hx::FailMode::return_code},
        {"third formula raises", "EXP_UI_edit_exp", 3, hx::FailMode::throw_exception},
        {"logging for update raises", "UPDATE_log_object_to_update", 1, hx::FailMode::throw_exception},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto before = all_formulas();
        journal().clear();
        // X at 100 and Z at 0 percent would turn E1 into 6 and E3 into 0, so formulas that weren't
        // put back would differ from the snapshot.
        hx::user().set(1, "100");
        hx::user().set(3, "0");
        // Armed right before OK, so the count n starts with the write-back.
        hx::user().inspect([&c] { hx::fail_nth_call(c.function, c.n, EXP_ERR_SYNTAX, c.mode); });
        hx::user().press("OK");
        if (c.mode == hx::FailMode::return_code) {
            EXPECT_EQ(drag(), MT_CANCEL_RESPONSE);
            EXPECT_TRUE(journal().contains_fields("expression.error", {std::to_string(EXP_ERR_SYNTAX)}));
        } else {
            EXPECT_THROW(drag(), Norvik::Error::Exception);
        }
        EXPECT_EQ(all_formulas(), before);
        EXPECT_FALSE(UPDATE_is_object_logged(feature));
    }
}

}  // namespace
