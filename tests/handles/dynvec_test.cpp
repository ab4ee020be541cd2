// The vector drag handle: creation defaults, length ranges, angle drags
// with clamping, wrapping and rounding, and the unlocked origin.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxdisplay/disp_obj.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

struct HandleDeleter {
    void operator()(Norvik::OM::Object* o) const { OM_delete_object(o); }
};
using DynvecPtr = std::unique_ptr<Norvik::DYNVEC, HandleDeleter>;

class DynvecTest : public HostTest {
protected:
    FixturePart part{"vectors"};  // length and angle texts are expressions of the work part

    DynvecPtr make(void (*tweak)(DYNVEC_data_t&) = nullptr) {
        DYNVEC_data_t d;
        DYNVEC_reset_data(&d);
        if (tweak) tweak(d);
        return DynvecPtr(Norvik::DYNVECFactory::create(&d, nullptr));
    }
    static DYNVEC_data_t update(DYNVEC_update_type_t type) {
        DYNVEC_data_t d;
        DYNVEC_reset_data(&d);
        d.update_type = type;
        return d;
    }
    static int drag_angle(Norvik::DYNVEC& h, double degrees, bool round = false) {
        // The rotate handle sits 90 degrees from the arrow.
        auto d = update(DYNVEC_DRAG_ANGLE);
        const double a = (degrees + 90.0) * 0.01745329251994328;
        d.point[0] = std::cos(a), d.point[1] = std::sin(a);
        d.round = round;
        return h.update_system(NULL_TAG, &d);
    }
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
    EXPECT_NEAR(p[1], 0.5, 1e-12);
    DISP_OBJ_object_attr_s zero{};
    ASSERT_EQ(DISP_OBJ_ask_object_attr(h->get_object(DYNVEC_ZERO_BAR), &zero), 0);
    EXPECT_NEAR(zero.geometry.points[1][0], 2.0 / 3.0, 1e-12);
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
    for (const Case& c : cases) {
        auto d = update(DYNVEC_LENGTH_TEXT);
        std::strcpy(d.length_text, c.typed);
        EXPECT_EQ(h->update_system(NULL_TAG, &d), c.status) << c.typed;
        EXPECT_DOUBLE_EQ(h->get_length(), c.length) << c.typed;
        EXPECT_EQ(texts(*h, false), c.text) << c.typed;
    }
}

TEST_F(DynvecTest, CreationOutsideTheRangeIsAnInternalError) {
    EXPECT_THROW(make([](DYNVEC_data_t& d) {
                     d.check_angle_range = true;
                     d.angle_range[0] = -30, d.angle_range[1] = 30;
                     std::strcpy(d.angle_text, "40");
                 }),
                 Norvik::Error::Exception);
    EXPECT_TRUE(journal().contains("error.internal", "Angle value is out of range."));
    EXPECT_TRUE(hx::display::objects().empty());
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
    for (double a : {90.0, 170.0, 250.0, 330.0}) {
        drag_angle(*h, a);
        EXPECT_NEAR(h->get_angle(), a, 1e-9);
    }
    drag_angle(*h, 360.0);
    EXPECT_NEAR(h->get_angle(), 0.0, 1e-9);
}

// Dragged angles round as int(a + 0.5), which truncates toward zero.
TEST_F(DynvecTest, DraggedAnglesRoundAsTheHostDoes) {
    struct Case {
        double dragged, stored;
    } cases[] = {{44.7, 45}, {-44.7, -44}, {-44.2, -43}};
    for (const Case& c : cases) {
        auto h = make();
        drag_angle(*h, c.dragged, true);
        EXPECT_DOUBLE_EQ(h->get_angle(), c.stored) << c.dragged;
    }
}

// The tip follows the cursor on either side of the origin.
TEST_F(DynvecTest, UnlockedTipDragMovesTheOriginAndKeepsTheLength) {
    struct Case {
        double tip_x;
        double origin_x;
    } cases[] = {{3.0, 2.0}, {-2.0, -3.0}};
    for (const Case& c : cases) {
        auto h = make([](DYNVEC_data_t& d) { d.unlock_origin = true; });
        auto d = update(DYNVEC_DRAG_LENGTH);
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
        auto h = unlocked ? make([](DYNVEC_data_t& d) { std::strcpy(d.length_text, "3"); d.unlock_origin = true; })
                          : make([](DYNVEC_data_t& d) { std::strcpy(d.length_text, "3"); });
        auto d = update(DYNVEC_LENGTH_TEXT);
        std::strcpy(d.length_text, "abc");
        EXPECT_EQ(h->update_system(NULL_TAG, &d), DYNVEC_LENGTH_REFUSED) << unlocked;
        EXPECT_DOUBLE_EQ(h->get_length(), 3.0) << unlocked;
        EXPECT_EQ(texts(*h, false), "3") << unlocked;
        double o[3];
        h->get_origin(o);
        EXPECT_EQ(o[0], 0.0) << unlocked;
    }
}

TEST_F(DynvecTest, ShortLengthBarReachesTheArcUnlessTheArcIsHidden) {
    auto h = make([](DYNVEC_data_t& d) { std::strcpy(d.length_text, "0.2"); });
    auto bar_end = [&] {
        DISP_OBJ_object_attr_s a{};
        DISP_OBJ_ask_object_attr(h->get_object(DYNVEC_LENGTH_BAR), &a);
        return a.geometry.points[1][0];
    };
    auto redraw = update(DYNVEC_LENGTH_TEXT);
    std::strcpy(redraw.length_text, "0.2");
    h->update_system(NULL_TAG, &redraw);
    EXPECT_DOUBLE_EQ(bar_end(), 0.5);
    h->blank(1 << (DYNVEC_ANGLE_ARC + 1), true);
    h->update_system(NULL_TAG, &redraw);
    EXPECT_DOUBLE_EQ(bar_end(), 0.2);
}

}  // namespace
