// The direction the blend dialogs ask for: the default and the answer in
// absolute coordinates, a picked datum axis with its point, a cancel that
// keeps the direction, the absolute datums kept out, and the undo button
// and selection scope put back.
#include "surfaces_from_curves/skin_datum_axis.h"

#include <gmock/gmock.h>

#include <array>
#include <functional>

#include "hxentity/entity.h"
#include "hxundo/undo.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Runs the datum axis dialog against a scripted user and checks what it hands back. A test queues
// the user's steps first, because ask() runs SKIN_sel_datum_axis to its end and the steps are used
// up inside that call. ask() gathers the outputs in a Result, which the tests compare with the
// expected answer. The undo lock, the journal and the programmed host calls are shared state
// outside the Result, so tests that touch them set or read them around ask().
class SkinDatumAxisTest : public HostTest {
protected:
    FixturePart part{"axes"};
    // The direction has length 2 on purpose: the picked-axis case expects {0, 0, 1}, so a
    // direction passed on without normalising would fail there.
    tag_t axis = hx::entity::create_datum(part.tag(), ENTITY_TYPE_DATUM_AXIS, {1, 2, 3}, {0, 0, 2});

    struct Result {
        // The starting values of datum_method, datum and feature match no expected answer, so an
        // output the dialog leaves unwritten shows up as a failure.
        int response = 0, method = 0, datum_method = -1;
        std::array<double, 3> direction{}, point{};
        tag_t datum = 99;
        Norvik::FEATURE_RECORD* feature = reinterpret_cast<Norvik::FEATURE_RECORD*>(1);
    };
    static Result ask(std::array<double, 3> start, int allow_absolute = 1) {
        Result r;
        // The direction goes both ways: the start value is the dialog's default and is overwritten
        // by the answer, or kept on Cancel and Back.
        r.direction = start;
        SKIN_sel_datum_axis("Define orientation vector", 0, &r.method, r.direction.data(), allow_absolute,
                            r.point.data(), &r.datum_method, &r.datum, &r.feature, &r.response);
        return r;
    }
};

TEST_F(SkinDatumAxisTest, AnswersByInput) {
    struct Case {
        const char* what;
        // A std::function rather than a plain function pointer, since the datum axis case captures
        // this to reach the fixture's axis.
        std::function<void(hx::ScriptedUser&)> script;
        int response;
        std::array<double, 3> direction;
        int datum_method;
        std::array<double, 3> point;
    };
    // Typed, default and picked answers share response -2 and differ in datum_method; Cancel gives
    // -3 and Back -4. The typed (0, 3, 0) comes back as (0, 1, 0).
    const Case cases[] = {
        {"typed vector", [](auto& u) { u.vector(0, 3, 0); }, -2, {0, 1, 0}, 0, {0, 0, 0}},
        {"OK takes the default", [](auto& u) { u.answer(3); }, -2, {1, 0, 0}, 0, {0, 0, 0}},
        {"datum axis gives its point", [this](auto& u) { u.select({axis}); }, -2, {0, 0, 1}, 6, {1, 2, 3}},
        {"Cancel keeps the direction", [](auto& u) { u.answer(2); }, -3, {1, 0, 0}, 0, {0, 0, 0}},
        {"Back keeps it too", [](auto& u) { u.answer(1); }, -4, {1, 0, 0}, 0, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.script(hx::user());
        const Result r = ask({1, 0, 0});
        EXPECT_EQ(r.response, c.response);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.direction[i], c.direction[i], 1e-12);
        EXPECT_EQ(r.datum_method, c.datum_method);
        EXPECT_EQ(r.point, c.point);
        EXPECT_EQ(r.datum, c.datum_method == SKIN_DATUM_AXIS_PICKED ? axis : NULL_TAG);
        // The pointer went in non-null, so null here means the dialog cleared it.
        EXPECT_EQ(r.feature, nullptr);
    }
}

TEST_F(SkinDatumAxisTest, UndoButtonAndScopeArePutBackAsFound) {
    // The lock state is remembered because it is not part of the fixture object; the last line of
    // the test puts it back.
    const bool initial = undo_is_unlocked() != 0;
    // Both starting states are needed: with one alone, a dialog that always unlocked or always
    // locked on exit could pass.
    for (const bool unlocked : {true, false}) {
        if (unlocked) unlock_undo_button(); else lock_undo_button();
        hx::user().inspect([] { EXPECT_FALSE(undo_is_unlocked()) << "locked while the sub-dialog runs"; }).answer(2);
        EXPECT_EQ(ask({0, 0, 1}).response, -3);
        EXPECT_EQ(undo_is_unlocked() != 0, unlocked);
    }
    EXPECT_EQ(journal().count("SEL_push_default_scope"), journal().count("SEL_pop_default_scope"));
    if (initial) unlock_undo_button(); else lock_undo_button();
}

TEST_F(SkinDatumAxisTest, AbsoluteDatumsAreKeptOutUnlessAllowed) {
    // Makes the fixture's ordinary axis count as an absolute datum, so the two calls below differ
    // in allow_absolute alone.
    hx::program("datum_ftn_is_an_absolute_datum").returns(1);
    // The refused pick leaves the dialog waiting, so a Cancel has to follow to end it.
    hx::user().refused_pick(axis).answer(2);
    EXPECT_EQ(ask({0, 0, 1}, 0).response, -3);
    hx::user().select({axis});
    const Result allowed = ask({0, 0, 1}, 1);
    EXPECT_EQ(allowed.response, -2);
    EXPECT_EQ(allowed.datum_method, SKIN_DATUM_AXIS_PICKED);
}

}  // namespace
