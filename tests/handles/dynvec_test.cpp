// The vector drag handle: creation defaults, length ranges, angle drags
// with clamping, wrapping and rounding, and the unlocked origin.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxdisplay/disp_obj.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

using ::testing::HasSubstr;

// Checks the vector drag handle: what creation accepts, how typed texts and drags change length,
// angle and origin, and which status each update returns. Most tests create a handle, prepare a
// record for one update type, send it and read the state back. A refused value leaves length and
// text as they were, while a dragged angle outside its range is clamped. The longest test compares
// two routes for typed lengths by running them on twin handles and matching the host journal. The
// fixture's work part must exist, since the texts are evaluated in it.
struct HandleDeleter {
    void operator()(Norvik::OM::Object* o) const { OM_delete_object(o); }
};
using DynvecPtr = std::unique_ptr<Norvik::DYNVEC, HandleDeleter>;

class DynvecTest : public HostTest {
protected:
    FixturePart part{"vectors"};  // length and angle texts are expressions of the work part

    // The tweak is a function pointer and cannot capture, so variants need a lambda each.
    DynvecPtr make(void (*tweak)(DYNVEC_data_t&) = nullptr) {
        DYNVEC_data_t d;
        DYNVEC_reset_data(&d);
        if (tweak) tweak(d);
        return DynvecPtr(Norvik::DYNVECFactory::create(&d, nullptr));
    }
    // Resets the record first, so a test sets only the fields its update type needs.
    static DYNVEC_data_t update(DYNVEC_update_type_t type) {
        DYNVEC_data_t d;
        DYNVEC_reset_data(&d);
        d.update_type = type;
        return d;
    }
    // Returns the update's status, which tells a clamped angle from an accepted one. An angle of 0
    // puts the cursor at (0, 1).
    static int drag_angle(Norvik::DYNVEC& h, double degrees, bool round = false) {
        // The rotate handle sits 90 degrees from the arrow.
        auto d = update(DYNVEC_DRAG_ANGLE);
        const double a = (degrees + 90.0) * 0.01745329251994328;
        d.point[0] = std::cos(a), d.point[1] = std::sin(a);
        d.round = round;
        return h.update_system(NULL_TAG, &d);
    }
    // Lengths from 2 to 5, starting at 3.
    static void limit_length(DYNVEC_data_t& d) {
        // The start has to lie inside the range, so that any refusal seen later comes from the
        // typed value.
        std::strcpy(d.length_text, "3");
        d.check_length_range = true;
        d.length_range[0] = 2, d.length_range[1] = 5;
    }
    // One call fetches both texts; the flag picks which to return, copied into a string before the
    // local arrays go.
    static std::string texts(Norvik::DYNVEC& h, bool angle) {
        char length[134], angle_text[134];
        h.get_length_and_angle(length, angle_text);
        return angle ? angle_text : length;
    }
};

TEST_F(DynvecTest, DefaultsGiveAUnitArrowAlongX) {
    auto h = make();
    EXPECT_DOUBLE_EQ(h->get_length(), 1.0);
    EXPECT_EQ(texts(*h, false), "1.000000");
    EXPECT_EQ(texts(*h, true), "0.000000");
    double p[3];
    h->get_rotate_obj_position(p);
    EXPECT_NEAR(p[0], 0.0, 1e-12);
    // Half the arrow's length from the origin and a quarter turn from it, so on the Y axis.
    EXPECT_NEAR(p[1], 0.5, 1e-12);
    DISP_OBJ_object_attr_s zero{};
    // Fatal if it fails, because the geometry read next would then be meaningless.
    ASSERT_EQ(DISP_OBJ_ask_object_attr(h->get_object(DYNVEC_ZERO_BAR), &zero), 0);
    EXPECT_NEAR(zero.geometry.points[1][0], 2.0 / 3.0, 1e-12);
    // A number that names no part gives NULL_TAG.
    EXPECT_EQ(h->get_object(static_cast<DYNVEC_disp_obj_type_t>(7)), NULL_TAG);
}

TEST_F(DynvecTest, LengthOutsideItsRangeIsRefused) {
    auto h = make([](DYNVEC_data_t& d) {
        d.check_length_range = true;
        d.length_range[0] = 2, d.length_range[1] = 5;
        std::strcpy(d.length_text, "3");
    });
    struct Case {
        const char* typed;
        int status;
        double length;
        const char* text;
    } cases[] = {{"6", DYNVEC_LENGTH_REFUSED, 3, "3"}, {"2*2", 0, 4, "2*2"}};
    // The cases share one handle, and their order matters: the refused 6 must leave 3 and its text
    // before 2*2 is accepted. The accepted text is stored as typed, not as 4.000000.
    for (const Case& c : cases) {
        auto d = update(DYNVEC_LENGTH_TEXT);
        std::strcpy(d.length_text, c.typed);
        EXPECT_EQ(h->update_system(NULL_TAG, &d), c.status) << c.typed;
        EXPECT_DOUBLE_EQ(h->get_length(), c.length) << c.typed;
        EXPECT_EQ(texts(*h, false), c.text) << c.typed;
    }
}

TEST_F(DynvecTest, CreationOutsideTheRangeIsReportedAndGoesOn) {
    // The list may already hold entries, so the test counts from here.
    const std::size_t reported = hx::internal_errors().size();
    auto h = make([](DYNVEC_data_t& d) {
        d.check_angle_range = true;
        d.angle_range[0] = -30, d.angle_range[1] = 30;
        std::strcpy(d.angle_text, "40");
    });
    ASSERT_EQ(hx::internal_errors().size(), reported + 1);
    EXPECT_THAT(hx::internal_errors().back(), HasSubstr("Angle value is out of range."));
    // Creation reports the bad angle but keeps 40, unlike a drag, which is clamped to the limit.
    EXPECT_DOUBLE_EQ(h->get_angle(), 40);
    EXPECT_FALSE(hx::display::objects().empty());
}

TEST_F(DynvecTest, AngleDragIsClampedToItsRange) {
    auto h = make([](DYNVEC_data_t& d) {
        d.check_angle_range = true;
        d.angle_range[0] = -30, d.angle_range[1] = 30;
    });
    EXPECT_EQ(drag_angle(*h, 40), DYNVEC_ANGLE_CLAMPED);
    EXPECT_DOUBLE_EQ(h->get_angle(), 30);
    EXPECT_EQ(texts(*h, true), "30.000000");
}

TEST_F(DynvecTest, AngleRunsContinuouslyOnceAround) {
    auto h = make();
    // Each step is under half a turn, so the angle nearest the previous one is the intended one.
    // From 170, the direction of 250 could also be read as -110, but 250 is closer.
    for (double a : {90.0, 170.0, 250.0, 330.0}) {
        drag_angle(*h, a);
        EXPECT_NEAR(h->get_angle(), a, 1e-9);
    }
    // A full turn comes back as 0, so the angle does not grow without end.
    drag_angle(*h, 360.0);
    EXPECT_NEAR(h->get_angle(), 0.0, 1e-9);
}

// Dragged angles round as int(a + 0.5), which truncates toward zero.
TEST_F(DynvecTest, DraggedAnglesRoundAsTheHostDoes) {
    // Worked through: 44.7 + 0.5 = 45.2 gives 45, -44.7 + 0.5 = -44.2 gives -44, and -44.2 + 0.5 =
    // -43.7 gives -43.
    struct Case {
        double dragged, stored;
    } cases[] = {{44.7, 45}, {-44.7, -44}, {-44.2, -43}};
    for (const Case& c : cases) {
        // A new handle for each case, so that no earlier angle affects the result.
        auto h = make();
        drag_angle(*h, c.dragged, true);
        EXPECT_DOUBLE_EQ(h->get_angle(), c.stored) << c.dragged;
    }
}

// The tip follows the cursor on either side of the origin.
TEST_F(DynvecTest, UnlockedTipDragMovesTheOriginAndKeepsTheLength) {
    // The arrow keeps length 1 and still points along +X, so the origin is the tip's x minus 1,
    // even for a tip at -2.
    struct Case {
        double tip_x;
        double origin_x;
    } cases[] = {{3.0, 2.0}, {-2.0, -3.0}};
    for (const Case& c : cases) {
        auto h = make([](DYNVEC_data_t& d) { d.unlock_origin = true; });
        auto d = update(DYNVEC_DRAG_LENGTH);
        // The y of 0.2 is off the arrow's line and must not affect the length or the origin's x.
        d.point[0] = c.tip_x, d.point[1] = 0.2;
        EXPECT_EQ(h->update_system(h->get_object(DYNVEC_TRANSLATE_HANDLE), &d), 0) << c.tip_x;
        double o[3];
        h->get_origin(o);
        EXPECT_NEAR(o[0], c.origin_x, 1e-12) << c.tip_x;
        EXPECT_DOUBLE_EQ(h->get_length(), 1.0) << c.tip_x;
    }
}

// A typed length that is no expression is refused and changes nothing,
// whether the tip sets the length or moves the origin.
TEST_F(DynvecTest, TypedLengthThatIsNoExpressionIsRefused) {
    for (bool unlocked : {false, true}) {
        // Two separate lambdas, because a capturing one would not convert to the function pointer
        // make takes.
        auto h = unlocked ? make([](DYNVEC_data_t& d) { std::strcpy(d.length_text, "3"); d.unlock_origin = true; })
                          : make([](DYNVEC_data_t& d) { std::strcpy(d.length_text, "3"); });
        auto d = update(DYNVEC_LENGTH_TEXT);
        std::strcpy(d.length_text, "abc");
        EXPECT_EQ(h->update_system(NULL_TAG, &d), DYNVEC_LENGTH_REFUSED) << unlocked;
        EXPECT_DOUBLE_EQ(h->get_length(), 3.0) << unlocked;
        EXPECT_EQ(texts(*h, false), "3") << unlocked;
        double o[3];
        h->get_origin(o);
        // Matters most when unlocked, where a length taken from the bad text would shift the
        // origin.
        EXPECT_EQ(o[0], 0.0) << unlocked;
    }
}

// The law rules set typed lengths without an update record. Each case is
// typed both ways into twin handles: the same answer, length, texts and
// origin, and the same host calls with the same arguments (the handles'
// own objects aside).
TEST_F(DynvecTest, TypedLengthSetDirectlyDoesWhatAnUpdateRecordDoes) {
    // Gives the typed text len*2 something to refer to; it evaluates to 6.
    part.expression("len", "3");
    // No expected results are listed, because the update record's outcome serves as the reference
    // for the direct call.
    const struct Case {
        const char* typed;
        bool unlocked;
        bool ranged;  // lengths from 2 to 5
    } cases[] = {
        {"2.5", false, false}, {"len*2", false, false}, {"abc", false, false}, {"-1", false, false},
        {"1e-12", false, false}, {"7", false, true},     {"4", false, true},    {"1.5", true, false},
        {"abc", true, false},   {"0.5", true, true},
    };
    // A call as the journal shows it, without the handle's object or display tag.
    const auto calls = [] {
        std::vector<std::string> out;
        hx::journal().visit([&](const hx::JournalEntry& e) {
            std::vector<std::string> fields = e.fields;
            const bool on_handle = e.name.rfind("OM_", 0) == 0 || e.name.rfind("DISP_OBJ_", 0) == 0;
            // The first field differs between the twins, so leaving it in would make equal calls
            // look different.
            if (on_handle && !fields.empty()) fields.erase(fields.begin());
            std::string line = e.name;
            for (const auto& f : fields) line += " " + f;
            out.push_back(line);
            return true;
        });
        return out;
    };
    struct Outcome {
        int status;
        double length;
        std::string text;
        double origin[3];
        std::vector<std::string> calls;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.typed << (c.unlocked ? " unlocked" : "") << (c.ranged ? " ranged" : ""));
        using Tweak = void (*)(DYNVEC_data_t&);
        // Indexed by unlocked, then ranged, with false as 0 and true as 1. The entries must be
        // free of captures to be function pointers.
        static constexpr Tweak tweaks[2][2] = {
            {[](DYNVEC_data_t&) {}, [](DYNVEC_data_t& d) { limit_length(d); }},
            {[](DYNVEC_data_t& d) { d.unlock_origin = true; },
             [](DYNVEC_data_t& d) { d.unlock_origin = true, limit_length(d); }},
        };
        const auto made = [&] { return make(tweaks[c.unlocked][c.ranged]); };
        // The status argument is evaluated before the body runs, so the update is done by the time
        // the state is read. The braced values are filled in order, so the journal is copied after
        // the length and text queries for both twins alike.
        const auto outcome = [&](Norvik::DYNVEC& h, int status) {
            Outcome o{status, h.get_length(), texts(h, false), {}, calls()};
            h.get_origin(o.origin);
            return o;
        };
        // Both twins are made before the journal is cleared, which keeps their creation calls out
        // of the comparison.
        auto by_record = made(), direct = made();
        hx::journal().clear();
        auto d = update(DYNVEC_LENGTH_TEXT);
        std::strcpy(d.length_text, c.typed);
        const Outcome expected = outcome(*by_record, by_record->update_system(NULL_TAG, &d));
        // Cleared again so that the second list holds only what the direct call and its queries
        // caused.
        hx::journal().clear();
        const Outcome got = outcome(*direct, direct->set_length_text(c.typed));
        EXPECT_EQ(got.status, expected.status);
        // Exact comparison: both routes must do the same arithmetic, not just come close.
        EXPECT_EQ(got.length, expected.length);
        EXPECT_EQ(got.text, expected.text);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(got.origin[i], expected.origin[i]);
        EXPECT_EQ(got.calls, expected.calls);
        // Without this, two empty lists would match and the comparison of calls would prove
        // nothing.
        EXPECT_FALSE(expected.calls.empty());
    }
}

TEST_F(DynvecTest, ShortLengthBarReachesTheArcUnlessTheArcIsHidden) {
    auto h = make([](DYNVEC_data_t& d) { std::strcpy(d.length_text, "0.2"); });
    auto bar_end = [&] {
        DISP_OBJ_object_attr_s a{};
        DISP_OBJ_ask_object_attr(h->get_object(DYNVEC_LENGTH_BAR), &a);
        return a.geometry.points[1][0];
    };
    // Typing the same length again makes the handle redraw without changing its size, so the
    // record can be sent twice.
    auto redraw = update(DYNVEC_LENGTH_TEXT);
    std::strcpy(redraw.length_text, "0.2");
    h->update_system(NULL_TAG, &redraw);
    // The bar is drawn out to 0.5, although the length is 0.2.
    EXPECT_DOUBLE_EQ(bar_end(), 0.5);
    // Part k is bit k + 1 here as well. The update that follows redraws the bar, which then ends
    // at the true length.
    h->blank(1 << (DYNVEC_ANGLE_ARC + 1), true);
    h->update_system(NULL_TAG, &redraw);
    EXPECT_DOUBLE_EQ(bar_end(), 0.2);
}

}  // namespace
