// The section surface's shape drag: what the option callback keeps and
// restores, the flip code and creation method written on acceptance, the
// arrays lengthened, and the update run here or left to the caller.
#include <gmock/gmock.h>

#include <vector>

#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxdialog/mt.h"
#include "hxfeature/secsrf_parms.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "surfaces_from_curves/secsrf_drag_ui.h"
#include "surfaces_from_curves/secsrf_fixture.h"

namespace {

using P = Norvik::SECSRF_feature_parms;

// Fixture for the shape drag. A test calls bridge first, which creates a feature and sets p; ints
// and reals then read the feature's arrays through p, so they show what the drag has stored.
class SecsrfDragTest : public SecsrfTest {
protected:
    // A bridge feature on a B-surface sheet with these arrays and flip code.
    Norvik::FEATURE_RECORD* bridge(std::vector<int> ints, std::vector<double> reals, int flip_code = 0,
                                   int version = 4) {
        int block[SECSRF_int_values] = {0, 1, 1, 1};
        double doubles[SECSRF_real_values] = {};
        CMP_profile_s strings[SECSRF_string_slots] = {};
        Norvik::FEATURE_RECORD* frec = nullptr;
        double unread[SECSRF_real_values] = {};
        int error = 0;
        SECSRF_create_frec(16, 1, "0.01", 0, "", nullptr, nullptr, nullptr, strings, nullptr, 0, nullptr, 0, 0,
                           nullptr, block, doubles, nullptr, &frec, unread, &error);
        EXPECT_EQ(error, 0);
        p = hx::secsrf::parms_of(frec);
        // The creation takes fixed-size blocks, so the arrays are replaced afterwards. This is how
        // a test gets a feature with shorter arrays than the drag works with.
        OM_set_ints(p, P::i_valuesAttId, static_cast<int>(ints.size()), ints.data());
        OM_set_reals(p, P::r_valuesAttId, static_cast<int>(reals.size()), reals.data());
        OM_set_int(p, P::flip_codeAttId, flip_code);
        p->version = static_cast<std::uint8_t>(version);
        // Setting up the feature writes attributes through the same calls the tests look for.
        // Clearing here leaves only what the drag itself does in the journal.
        journal().clear();
        return frec;
    }
    std::vector<int> ints() const {
        const int* v = static_cast<const int*>(p->i_values.elements);
        return {v, v + p->i_values.length};
    }
    std::vector<double> reals() const {
        const double* v = static_cast<const double*>(p->r_values.elements);
        return {v, v + p->r_values.length};
    }
    P* p = nullptr;
};

TEST_F(SecsrfDragTest, ResetRestoresMatchFlowsAndFlipsButKeepsTheShapeValues) {
    // The integers start the drag with match 1 and flows 2 and 3, which are the values the reset
    // must return to.
    Norvik::FEATURE_RECORD* frec = bridge({0, 1, 2, 3}, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});
    hx::user().choose("1st Wall Match", {"Tangency"});
    hx::user().choose(15, {"Iso Line U"});
    hx::user().press("Reverse Direction");
    hx::user().inspect([] {
        // A reference to the live state, so the checks after the callback see what it changed
        // without fetching the state again.
        const auto& s = brevel::secsrf::drag_state();
        EXPECT_EQ(s.match, 3) << "the state the walls give";
        EXPECT_EQ(s.flow[0], 3);
        EXPECT_EQ(s.flip_sign[0], -1);
        // Copied before the reset, since the callback works on the same array.
        const std::vector<double> shape(s.shape, s.shape + 6);
        double reset[3] = {0, 0, 5};
        SECSRF_drag_init_CB_t(nullptr, 0, reset);
        EXPECT_EQ(s.match, 1);
        EXPECT_EQ(s.flow[0], 2) << "back to its start value";
        EXPECT_EQ(s.flow[1], 3);
        EXPECT_EQ(s.flip_sign[0], 1);
        EXPECT_EQ(s.flip_sign[1], 1);
        EXPECT_EQ(std::vector<double>(s.shape, s.shape + 6), shape);
    });
    hx::user().press("Cancel");
    EXPECT_EQ(SECSRF_drag(frec, 1), MT_CANCEL_RESPONSE);
    EXPECT_EQ(ints(), (std::vector<int>{0, 1, 2, 3})) << "nothing written";
}

TEST_F(SecsrfDragTest, TheFlipCodeCountsEachDirectionReversedAnOddNumberOfTimes) {
    struct Case {
        int start_code;
        int presses;  // the loop reverses the first, then the second direction, in turn
        int code;
    };
    // The first direction counts 1 and the second 2, and each reversal toggles its part of the
    // starting code. From 0, two presses reverse both and give 3, while four reverse each twice
    // and give 0 again. From 2, one press adds the first direction and gives 3.
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {0, 2, 3}, {0, 4, 0}, {1, 1, 0}, {3, 2, 0}, {2, 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "start " << c.start_code << ", presses " << c.presses);
        Norvik::FEATURE_RECORD* frec = bridge({0, 1, 1, 1}, std::vector<double>(6, 0.5), c.start_code);
        for (int i = 0; i < c.presses; ++i) hx::user().press("Reverse Direction");
        hx::user().press("OK");
        EXPECT_EQ(SECSRF_drag(frec, 1), MT_OK_RESPONSE);
        EXPECT_EQ(p->flip_code, c.code);
    }
}

TEST_F(SecsrfDragTest, AnUnchangedFlipCodeIsNotWritten) {
    Norvik::FEATURE_RECORD* frec = bridge({0, -1, 1, 1}, std::vector<double>(6, 0.5), 2);
    // Four presses reverse each direction twice, which brings the code back to 2.
    hx::user().press("Reverse Direction").press("Reverse Direction").press("Reverse Direction").press(
        "Reverse Direction");
    hx::user().press("OK");
    EXPECT_EQ(SECSRF_drag(frec, 1), MT_OK_RESPONSE);
    EXPECT_EQ(p->flip_code, 2);
    // Neither the flip code nor the creation method (still 16) is written.
    EXPECT_FALSE(journal().contains("OM_set_int"));
    // The arrays are written on acceptance even when the flip code and the method are unchanged.
    EXPECT_TRUE(journal().contains("OM_set_ints"));
}

TEST_F(SecsrfDragTest, TheMatchValueGivesTheCreationMethodAndShortArraysAreLengthened) {
    struct Case {
        std::vector<int> ints;
        std::vector<double> reals;
        int method;
        std::vector<int> stored;
    };
    // A match of -1 gives method 16, and the matches 2 and 1 give 21. In the last case two
    // integers grow to four with zeros, and two reals grow to six with 0.5.
    const Case cases[] = {
        {{0, -1, 2, 2}, std::vector<double>(6, 0.5), 16, {0, -1, 2, 2}},
        {{0, 2, 1, 1}, std::vector<double>(6, 0.5), 21, {0, 2, 1, 1}},
        {{0, 1}, {0.25, 0.75}, 21, {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The feature starts at version 2 and must be at 4 after the drag, also when its arrays
        // already had full length.
        Norvik::FEATURE_RECORD* frec = bridge(c.ints, c.reals, 0, 2);
        hx::user().press("OK");
        EXPECT_EQ(SECSRF_drag(frec, 1), MT_OK_RESPONSE);
        EXPECT_EQ(p->creation_method, c.method);
        EXPECT_EQ(ints(), c.stored);
        ASSERT_EQ(reals().size(), 6u);
        EXPECT_DOUBLE_EQ(reals()[0], c.reals[0]);
        EXPECT_DOUBLE_EQ(reals()[5], 0.5) << "a missing shape value is 0.5";
        EXPECT_EQ(p->version, 4);
        EXPECT_TRUE(UPDATE_is_object_logged(FREC_ask_feature_tag(frec)));
    }
}

TEST_F(SecsrfDragTest, AFailedUpdateRollsBackAndTellsTheUser) {
    Norvik::FEATURE_RECORD* frec = bridge({0, 1, 1, 1}, std::vector<double>(6, 0.5), 0, 2);
    // A value other than the 1 the drag sets for its update, so that the check below can tell
    // restored from left behind.
    UPDATE_set_def_edu_option(3);
    hx::program("UPDATE_do_update").throws(4711);
    // The answer closes the message about the surface. The drag then reports a cancel, although
    // the user had pressed OK.
    hx::user().press("Reverse Direction").press("OK").answer(1);
    EXPECT_EQ(SECSRF_drag(frec, 0), MT_CANCEL_RESPONSE);
    EXPECT_TRUE(journal().contains_fields("message", {"message", "", "Unable to build surface"}));
    // The reversal had been accepted before the update failed, so the flip code, method and
    // version must all be back at their starting values.
    EXPECT_EQ(p->flip_code, 0);
    EXPECT_EQ(p->creation_method, 16);
    EXPECT_EQ(p->version, 2);
    EXPECT_EQ(UPDATE_ask_def_edu_option(), 3) << "the edit-update option is put back";
    EXPECT_TRUE(journal().contains("UPDATE_set_def_edu_option", "1"));
    // The option is global and would otherwise stay at 3 for later tests.
    UPDATE_set_def_edu_option(0);
}

TEST_F(SecsrfDragTest, UpdateHereOrByTheCaller) {
    for (int deferred : {0, 1}) {
        SCOPED_TRACE(deferred);
        Norvik::FEATURE_RECORD* frec = bridge({0, 1, 1, 1}, std::vector<double>(6, 0.5));
        hx::user().press("OK");
        EXPECT_EQ(SECSRF_drag(frec, deferred), MT_OK_RESPONSE);
        // With 0 the drag runs the update itself and the feature is no longer logged afterwards.
        // With 1 it only logs the feature, and the caller has to run the update.
        EXPECT_EQ(journal().contains("UPDATE_do_update"), deferred == 0);
        EXPECT_EQ(UPDATE_is_object_logged(FREC_ask_feature_tag(frec)), deferred == 1);
    }
}

TEST_F(SecsrfDragTest, PerformUpdateAnswersTheCodeOfWhatTheUpdateRaised) {
    EXPECT_EQ(BS_DRAG_perform_update(), 0);
    // An error raised with a code comes back as that code, and nothing is thrown to the caller.
    hx::program("UPDATE_do_update").throws(4711);
    EXPECT_EQ(BS_DRAG_perform_update(), 4711);
    // A standard exception carries no host code, so the general internal code stands in for it.
    hx::program("UPDATE_do_update").does([] { throw std::runtime_error("lost"); });
    EXPECT_EQ(BS_DRAG_perform_update(), ERROR_INTERNAL_CODE);
}

}  // namespace
