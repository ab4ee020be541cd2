// The coordinate-system drag handle and its input fields: the parts it
// makes, what drags and typed values do to its origin, axes and lengths,
// rounding and snapping, undo, and two handles alive at once.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>

#include "handles/handle_classes.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxdialog/gwif.h"
#include "hxdisplay/disp_obj.h"
#include "hxmath/math_records.h"
#include "hxmath/wcs.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Handles belong to the object manager, so they are released through it and not with a plain
// delete.
struct HandleDeleter {
    void operator()(Norvik::OM::Object* o) const { OM_delete_object(o); }
};
using DyncsPtr = std::unique_ptr<Norvik::DYNCS, HandleDeleter>;

// Helpers to make a handle with a few changed settings, feed it one drag or one typed value, and
// look at the result. Updates are addressed by their type, which is why many tests pass NULL_TAG
// for the dragged object.
class DyncsTest : public HostTest {
protected:
    void TearDown() override {
        // The unit length is global and some tests change it. Putting it back keeps later handles
        // from being scaled by it.
        acom.unit_length = 1.0;
        HostTest::TearDown();
    }
    DyncsPtr make(void (*tweak)(DYNCS_create_data_t&) = nullptr) {
        DYNCS_create_data_t d;
        // The defaults are filled in first, so a test's tweak states only what differs. The tweak
        // is a plain function pointer, so the lambdas passed in cannot capture anything.
        DYNCS_reset_create_data(&d);
        if (tweak) tweak(d);
        return DyncsPtr(Norvik::DYNCSFactory::create(&d, nullptr));
    }
    static DYNCS_update_data_t drag(DYNCS_update_type_t type, double x, double y, double z) {
        DYNCS_update_data_t u;
        DYNCS_reset_update_data(&u);
        u.update_type = type;
        u.point[0] = x, u.point[1] = y, u.point[2] = z;
        return u;
    }
    static DYNCS_update_data_t value(DYNCS_update_type_t type, double v) {
        DYNCS_update_data_t u;
        DYNCS_reset_update_data(&u);
        u.update_type = type;
        u.value = v;
        return u;
    }
    // Collects by owner number only, so with several handles alive it returns the objects of all
    // of them.
    static std::vector<tag_t> owned_by(int owner) {
        std::vector<tag_t> out;
        for (tag_t t : hx::display::objects())
            if (DISP_OBJ_ask_owner(t) == owner) out.push_back(t);
        return out;
    }
    static double angle_of_x(Norvik::DYNCS& h) {
        double c[9];
        h.get_csys(c);
        // The first row of the matrix is the X axis, so its x and y give the turn about Z in
        // degrees, from -180 to 180. It says nothing useful once the axis has been tilted out of
        // the plane.
        return std::atan2(c[1], c[0]) * 57.29577951308235;
    }
};

TEST_F(DyncsTest, MaskZeroMakesEveryPartAndTheSymbolIsNoPickablePart) {
    auto h = make();
    // Root, sixteen pickable parts and the symbol.
    EXPECT_EQ(owned_by(30).size(), 18u);
    // The round trip from kind to tag and back shows that each kind has its own object and that
    // the lookup works both ways.
    for (int k = 0; k < 16; ++k) {
        const tag_t t = h->get_object(static_cast<DYNCS_disp_obj_type_t>(k));
        ASSERT_NE(t, NULL_TAG) << k;
        EXPECT_EQ(h->get_object_type(t), k);
    }
    // The symbol cannot be fetched by kind, so it has to be found among the owned objects through
    // its display type, 25.
    EXPECT_EQ(h->get_object(DYNCS_CSYS_OBJECT), NULL_TAG);
    tag_t symbol = NULL_TAG;
    for (tag_t t : owned_by(30)) {
        int kind = 0;
        DISP_OBJ_ask_type(t, &kind);
        if (kind == 25) symbol = t;
    }
    ASSERT_NE(symbol, NULL_TAG);
    EXPECT_EQ(h->get_object_type(symbol), DYNCS_NONE);
}

TEST_F(DyncsTest, MaskSelectsPartsByBitKPlusOne) {
    // Bit k + 1 stands for kind k: bit 1 is kind 0, the origin handle, and bit 3 is kind 2, the X
    // translate handle.
    auto h = make([](DYNCS_create_data_t& d) { d.object_mask = (1 << 1) | (1 << 3); });  // origin, X translate
    EXPECT_NE(h->get_object(DYNCS_ORIGIN_HANDLE), NULL_TAG);
    EXPECT_NE(h->get_object(DYNCS_X_TRANSLATE_HANDLE), NULL_TAG);
    EXPECT_EQ(h->get_object(DYNCS_ORIGIN_SP_HANDLE), NULL_TAG);
    // The root and the two chosen parts; with a mask given, the symbol is not added by itself.
    EXPECT_EQ(owned_by(30).size(), 3u);
}

TEST_F(DyncsTest, TooLongTextIsAnInternalErrorAndLeavesNothing) {
    // One character over the limit of 133. It is static because the lambda that uses it cannot
    // capture a local.
    static const std::string long_text(134, 'a');
    EXPECT_THROW(make([](DYNCS_create_data_t& d) { d.axis_labels[1] = long_text.c_str(); }), Norvik::Error::Exception);
    EXPECT_TRUE(journal().contains("error.internal", "DYNVEC 2nd axis label length exceeds maximum of 133 characters"));
    // The constructor throws partway, and any display objects made before that must be gone too.
    EXPECT_TRUE(owned_by(30).empty());
}

// Without unlock_origin a translate drag sets the axis length.
TEST_F(DyncsTest, TranslateDragWithoutUnlockGivesLengths) {
    struct Case {
        const char* what;
        double x;
        bool allow_negative;
        double length;
    } cases[] = {
        {"positive side", 3.5, false, 3.5},
        {"negative side", -2.0, false, 0.0},
        {"negative side allowed", -2.0, true, -2.0},
    };
    for (const Case& c : cases) {
        auto h = make();
        // Only the component along the dragged axis counts, so the 0.4 in y must leave the y
        // length at its default of 1.
        auto u = drag(DYNCS_DRAG_X, c.x, 0.4, 0);
        // Without this permission a drag past the origin stops at length 0; with it the length
        // turns negative.
        u.allow_negative[0] = c.allow_negative;
        h->update_system(h->get_object(DYNCS_X_TRANSLATE_HANDLE), &u);
        double x, y, z;
        h->get_lengths(&x, &y, &z);
        EXPECT_DOUBLE_EQ(x, c.length) << c.what;
        EXPECT_DOUBLE_EQ(y, 1.0) << c.what;
    }
}

// The tip starts at y = 2 and is dragged to 5, so the origin moves by 3 and the length stays 2.
// The 0.3 across the axis is ignored.
TEST_F(DyncsTest, UnlockedTranslateDragMovesOriginSoTheTipFollows) {
    auto h = make([](DYNCS_create_data_t& d) { d.unlock_origin = true; d.y_length = 2.0; });
    auto u = drag(DYNCS_DRAG_Y, 0.3, 5.0, 0);
    h->update_system(h->get_object(DYNCS_Y_TRANSLATE_HANDLE), &u);
    double o[3], x, y, z;
    h->get_origin(o);
    h->get_lengths(&x, &y, &z);
    EXPECT_NEAR(o[1], 3.0, 1e-12);
    EXPECT_DOUBLE_EQ(y, 2.0);
    double tip[6];
    h->get_obj_geometry_data(DYNCS_Y_TRANSLATE_HANDLE, tip);
    EXPECT_NEAR(tip[1], 5.0, 1e-12);
}

// Typed turns round halves away from zero; a drag of the free rotate handle
// rounds the dragged angle the same way. Modifier 4 turns rounding off.
TEST_F(DyncsTest, RotationRoundsToWholeDegreesUnlessModifierIsFour) {
    struct Case {
        bool by_drag;
        double degrees;
        bool round;
        int modifier;
        double turned;
    } cases[] = {{false, 44.5, true, 0, 45},  {false, -44.5, true, 0, -45}, {false, 44.5, true, 4, 44.5},
                 {false, 44.5, false, 0, 44.5}, {true, 44.5, true, 0, 45},   {true, -44.5, true, 0, -45},
                 {true, 44.4, true, 0, 44},     {true, 44.5, true, 4, 44.5}};
    for (const Case& c : cases) {
        auto h = make([](DYNCS_create_data_t& d) { d.view_scalable_rotate_obj = false; });
        // The free rotate handle sits at -0.75 U along X; drag it by the angle.
        const double a = (180.0 + c.degrees) * 0.01745329251994328;
        // The cursor's distance from the axis and its height of 0.7 differ from the handle's own;
        // only its angle about Z may matter.
        auto u = c.by_drag ? drag(DYNCS_DRAG_ROTATE, std::cos(a), std::sin(a), 0.7) : value(DYNCS_ROTATE_VALUE, c.degrees);
        u.round = c.round;
        u.drag_position_modifier = c.modifier;
        h->update_system(NULL_TAG, &u);
        EXPECT_NEAR(angle_of_x(*h), c.turned, 1e-9) << c.degrees << " modifier " << c.modifier;
        // The modifier is remembered by the handle even when it has no influence on the turn.
        EXPECT_EQ(h->GetDragPositionModifier(), c.modifier);
    }
}

TEST_F(DyncsTest, OriginRoundsToHundredthsAndTypeMinusOneChangesNothing) {
    auto h = make();
    // 1.005 is stored as 1.00499999...: within a hair of the half, it rounds up.
    auto u = drag(DYNCS_UPDATE_ORIGIN, 1.004, -2.006, 1.005);
    u.round = true;
    u.drag_position_modifier = 3;
    h->update_system(NULL_TAG, &u);
    double o[3];
    h->get_origin(o);
    EXPECT_DOUBLE_EQ(o[0], 1.00);
    EXPECT_DOUBLE_EQ(o[1], -2.01);
    EXPECT_DOUBLE_EQ(o[2], 1.01);
    // An update of type none must be ignored as a whole: neither its point nor its modifier is
    // taken over, so the modifier stays at 3.
    auto none = drag(DYNCS_UPDATE_NONE, 9, 9, 9);
    none.drag_position_modifier = 4;
    h->update_system(NULL_TAG, &none);
    EXPECT_EQ(h->GetDragPositionModifier(), 3);
    h->get_origin(o);
    EXPECT_DOUBLE_EQ(o[0], 1.00);
}

// The arc sits in the quadrant the two lengths point to.
TEST_F(DyncsTest, ArcQuadrantFollowsTheSignsOfTheLengths) {
    struct Case {
        double x, y, start_degrees;
    } cases[] = {{1, 1, 0}, {-1, 1, 90}, {-1, -1, 180}, {1, -1, 270}};
    for (const Case& c : cases) {
        auto h = make([](DYNCS_create_data_t& d) { d.angle_arc_span = 30; });
        auto ux = drag(DYNCS_DRAG_X, c.x, 0, 0), uy = drag(DYNCS_DRAG_Y, 0, c.y, 0);
        // The permission is per axis, so each drag has to set it at its own index.
        ux.allow_negative[0] = true;
        uy.allow_negative[1] = true;
        h->update_system(NULL_TAG, &ux);
        h->update_system(NULL_TAG, &uy);
        DISP_OBJ_object_attr_s attr{};
        ASSERT_EQ(DISP_OBJ_ask_object_attr(h->get_object(DYNCS_ANGLE_XY_ARC), &attr), 0);
        const auto& g = attr.geometry;
        // The arc is a polyline, and its first and last points give the start and end angles.
        // Adding 360 and taking the remainder brings the result of atan2 into 0 to 360.
        const double first = std::atan2(g.points[0][1], g.points[0][0]) * 57.29577951308235;
        const double last = std::atan2(g.points[g.point_count - 1][1], g.points[g.point_count - 1][0]) * 57.29577951308235;
        EXPECT_NEAR(std::fmod(first + 360, 360), c.start_degrees, 1e-9) << c.x << "," << c.y;
        EXPECT_NEAR(std::fmod(last + 360, 360), c.start_degrees + 30, 1e-9) << c.x << "," << c.y;
    }
}

// The length of -0.5 is shorter than one unit of 2, so the bar is drawn a full unit long. The sign
// survives: the far end lies at -2, not +2.
TEST_F(DyncsTest, ShortLengthBarIsDrawnAtOneUnitWhenMinimumChangeIsNotAllowed) {
    acom.unit_length = 2.0;
    auto h = make([](DYNCS_create_data_t& d) { d.allow_min_len_change[0] = false; d.x_length = -0.5; });
    DISP_OBJ_object_attr_s attr{};
    ASSERT_EQ(DISP_OBJ_ask_object_attr(h->get_object(DYNCS_X_LENGTH_BAR), &attr), 0);
    EXPECT_DOUBLE_EQ(attr.geometry.points[1][0], -2.0);  // -Fa*U with Fa = 1
}

TEST_F(DyncsTest, UndoRestoresOriginCsysAndLengths) {
    auto h = make();
    // The mark is set before the first of three different updates, so one undo has to bring back
    // length, axes and origin together.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "drag");
    auto u = drag(DYNCS_DRAG_X, 4, 0, 0);
    h->update_system(NULL_TAG, &u);
    auto r = value(DYNCS_ROTATE_Z, 30);
    h->update_system(NULL_TAG, &r);
    auto o = drag(DYNCS_UPDATE_ORIGIN, 1, 2, 3);
    h->update_system(NULL_TAG, &o);
    UNDO_QJ_undo_to_mark(mark, "drag");
    UNDO_QJ_delete_mark(mark, "drag");
    double origin[3], x, y, z;
    h->get_origin(origin);
    h->get_lengths(&x, &y, &z);
    EXPECT_DOUBLE_EQ(origin[0], 0);
    EXPECT_DOUBLE_EQ(x, 1.0);
    EXPECT_NEAR(angle_of_x(*h), 0, 1e-12);
}

// Scale and symbol must come from the handle itself and not from anything the handles share, or
// the one created last would decide for both.
TEST_F(DyncsTest, TwoHandlesKeepTheirOwnScaleAndSymbol) {
    acom.unit_length = 4.0;
    auto scaled = make([](DYNCS_create_data_t& d) {
        d.prevent_view_scaling = true;
        d.x_length = 1.0;
        d.allow_min_len_change[0] = false;
    });
    auto plain = make([](DYNCS_create_data_t& d) { d.origin[0] = 10; });
    // The first handle's arc radius minimum uses its own factor 1/U, not the
    // factor of the handle created last.
    auto r = value(DYNCS_ARC_RADIUS, 0);
    scaled->update_system(NULL_TAG, &r);
    plain->update_system(NULL_TAG, &r);
    EXPECT_NEAR(scaled->get_angle_arc_radius() * 4.0, plain->get_angle_arc_radius(), 1e-12);
    // Each symbol draws at its own handle's origin.
    auto move = drag(DYNCS_UPDATE_ORIGIN, -5, 0, 0);
    scaled->update_system(NULL_TAG, &move);
    std::vector<double> symbol_x;
    for (tag_t t : hx::display::objects()) {
        int kind = 0;
        if (DISP_OBJ_ask_owner(t) != 30 || DISP_OBJ_ask_type(t, &kind) != 0 || kind != 25) continue;
        DISP_OBJ_object_attr_s attr{};
        DISP_OBJ_ask_object_attr(t, &attr);
        symbol_x.push_back(attr.geometry.points[0][0]);
    }
    // The symbols come in the order the handles were made: the first one moved to -5, the second
    // still at 10.
    EXPECT_EQ(symbol_x, (std::vector<double>{-5, 10}));
}

TEST_F(DyncsTest, BlankHidesPartsAndFields) {
    auto h = make([](DYNCS_create_data_t& d) { d.enable_gwifs = true; });
    // Giving a part the focus is what shows its field, so this has to happen before there is
    // anything to hide.
    h->set_focus(NULL_TAG, DYNCS_X_TRANSLATE_HANDLE);
    const int translate_box = hx::gwif::field_ids().at(1);
    EXPECT_TRUE(hx::gwif::find(translate_box)->shown);
    h->blank(0, true);
    EXPECT_FALSE(hx::gwif::find(translate_box)->shown);
    DISP_OBJ_object_attr_s attr{};
    DISP_OBJ_ask_object_attr(h->get_object(DYNCS_ORIGIN_HANDLE), &attr);
    EXPECT_TRUE(attr.blank);
    h->blank(0, false);
    DISP_OBJ_ask_object_attr(h->get_object(DYNCS_ORIGIN_HANDLE), &attr);
    EXPECT_FALSE(attr.blank);
    // Showing the parts again does not bring the field back; it stays hidden after the handle
    // returns.
    EXPECT_FALSE(hx::gwif::find(translate_box)->shown);
}

// ---- input fields ------------------------------------------------------------

class DyncsFieldsTest : public DyncsTest {
protected:
    // Members outlive TearDown(), so the handle must be released here, while the host that its
    // display objects and fields live in still exists.
    void TearDown() override {
        h.reset();
        DyncsTest::TearDown();
    }
    // Declared before the handle, so that the part exists when the handle is made and outlasts it.
    FixturePart part{"fields"};  // typed values are expressions of the work part
    DyncsPtr h = make([](DYNCS_create_data_t& d) { d.enable_gwifs = true; d.unlock_origin = true; });
    // The list covers the fields of every live handle, so indexing by type finds this handle's
    // field only while its fields come first.
    int box(DYNCS_gwif_type_t type) const { return hx::gwif::field_ids().at(static_cast<std::size_t>(type)); }
    std::string shown(DYNCS_gwif_type_t type, int item) const { return hx::gwif::find(box(type))->items.at(item).value; }
};

// Item 0 of a field is the value and item 1 the snap step. A negative step loses its sign; an
// angle step is brought within one turn: 725 - 2 * 360 = 5, while a full 360 is kept rather than
// becoming 0.
TEST_F(DyncsFieldsTest, NewFieldsShowTheirDefaultsAndSnapStepsAreNormalised) {
    EXPECT_EQ(shown(DYNCS_GWIF_ROTATE, 0), "0");
    EXPECT_EQ(shown(DYNCS_GWIF_ROTATE, 1), "45");
    EXPECT_EQ(shown(DYNCS_GWIF_TRANSLATE, 1), "0");
    struct Case {
        DYNCS_gwif_type_t type;
        DYNCS_disp_obj_type_t part;
        const char* typed;
        const char* stored;
    } cases[] = {{DYNCS_GWIF_TRANSLATE, DYNCS_X_TRANSLATE_HANDLE, "-5", "5"},
                 {DYNCS_GWIF_ROTATE, DYNCS_ROTATE_XY_HANDLE, "725", "5"},
                 {DYNCS_GWIF_ROTATE, DYNCS_ROTATE_XY_HANDLE, "360", "360"}};
    for (const Case& c : cases) {
        h->set_focus(NULL_TAG, c.part);
        ASSERT_TRUE(hx::gwif::type(box(c.type), 1, c.typed));
        EXPECT_EQ(shown(c.type, 1), c.stored) << c.typed;
        double values[3];
        h->get_gwif_values(c.type, false, values);
        EXPECT_DOUBLE_EQ(values[1], std::stod(c.stored)) << c.typed;
    }
}

// The origin fields read and write work coordinates: what they show, what a
// typed coordinate moves the handle to and what the fields evaluate to all
// go through the work coordinate system, here moved and turned.
TEST_F(DyncsFieldsTest, OriginFieldsConvertThroughAMovedAndTurnedWcs) {
    struct Wcs {
        double origin[3];
        double axes[9];  // rows X, Y, Z
    };
    // At (10, 2, 0) the offset from the origin is (0, 2, 0), which is 2 along X and 0 along Y.
    // Typing 3 for Y, which points to -x, gives x = 10 - 3 = 7.
    const Wcs quarter_turn{{10, 0, 0}, {0, 1, 0, -1, 0, 0, 0, 0, 1}};   // X along +y
    // At (11, -2, 6) the offset is (1, 2, 3). X reads its y part, Y its z part and Z its x part,
    // hence 2, 3, 1. Using the matrix the wrong way round would give 3, 1, 2.
    const Wcs cyclic{{10, -4, 3}, {0, 1, 0, 0, 0, 1, 1, 0, 0}};         // every axis moved
    struct Case {
        const Wcs* wcs;
        double at[3];
        const char* shown[3];
        int item;
        const char* typed;
        double moved_to[3];
        const char* shown_after;  // the typed field afterwards
    } cases[] = {
        {&quarter_turn, {10, 2, 0}, {"2", "0", "0"}, 1, "3", {7, 2, 0}, "3"},
        {&quarter_turn, {10, 2, 0}, {"2", "0", "0"}, 0, "5", {10, 5, 0}, "5"},
        {&quarter_turn, {10, 2, 0}, {"2", "0", "0"}, 2, "4", {10, 2, 4}, "4"},
        {&cyclic, {11, -2, 6}, {"2", "3", "1"}, 0, "5", {11, 1, 6}, "5"},
        {&cyclic, {11, -2, 6}, {"2", "3", "1"}, 1, "0", {11, -2, 3}, "0"},
        {&cyclic, {11, -2, 6}, {"2", "3", "1"}, 2, "-1", {9, -2, 6}, "-1"},
        {&cyclic, {11, -2, 6}, {"2", "3", "1"}, 1, "abc", {11, -2, 6}, "3"},  // no expression: shown again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("item ") + std::to_string(c.item) + " typed " + c.typed);
        ASSERT_TRUE(hx::wcs::set(c.wcs->origin, c.wcs->axes));
        auto u = drag(DYNCS_UPDATE_ORIGIN, c.at[0], c.at[1], c.at[2]);
        h->update_system(NULL_TAG, &u);
        h->set_focus(NULL_TAG, DYNCS_ORIGIN_HANDLE);
        for (int i = 0; i < 3; ++i) EXPECT_EQ(shown(DYNCS_GWIF_ORIGIN, i), c.shown[i]) << "item " << i;
        double from_fields[3];
        // Here the fields are asked for model coordinates, so the result must equal the handle's
        // position and not the numbers shown.
        h->get_gwif_values(DYNCS_GWIF_ORIGIN, true, from_fields);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(from_fields[i], c.at[i], 1e-12) << "field value " << i;

        ASSERT_TRUE(hx::gwif::type(box(DYNCS_GWIF_ORIGIN), c.item, c.typed));
        double o[3];
        h->get_origin(o);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(o[i], c.moved_to[i], 1e-12) << "origin " << i;
        EXPECT_EQ(shown(DYNCS_GWIF_ORIGIN, c.item), c.shown_after);
    }
}

// With a step of 2 the travel goes to the nearest whole step: 0.9 gives 0 and 3.1 gives 4, and the
// same holds backwards.
TEST_F(DyncsFieldsTest, DistanceSnapMovesInWholeSteps) {
    struct Case {
        double x;
        double origin_x;
    } cases[] = {{0.9 + 1.0, 0.0}, {3.1 + 1.0, 4.0}, {-3.1 + 1.0, -4.0}};  // the tip is 1 ahead of the origin
    for (const Case& c : cases) {
        auto g = make([](DYNCS_create_data_t& d) { d.enable_gwifs = true; d.unlock_origin = true; });
        g->set_focus(NULL_TAG, DYNCS_X_TRANSLATE_HANDLE);
        // The fixture's own handle has fields too. The new handle's ids come last, with the
        // translate field just before the final one.
        const int translate_box = hx::gwif::field_ids().back() - 1;
        ASSERT_TRUE(hx::gwif::type(translate_box, 1, "2"));
        auto u = drag(DYNCS_DRAG_X, c.x, 0, 0);
        g->update_system(NULL_TAG, &u);
        double o[3];
        g->get_origin(o);
        EXPECT_NEAR(o[0], c.origin_x, 1e-12) << c.x;
    }
}

TEST_F(DyncsFieldsTest, ModifierFourWithMicroScaleMovesATenth) {
    h->set_focus(NULL_TAG, DYNCS_X_TRANSLATE_HANDLE);
    // The tip is at 1, so a cursor at 11 has travelled 10; the scale of 0.1 turns that into a move
    // of 1.
    auto u = drag(DYNCS_DRAG_X, 11, 0, 0);
    u.drag_position_modifier = 4;
    u.scale = 0.1;
    h->update_system(NULL_TAG, &u);
    double o[3];
    h->get_origin(o);
    EXPECT_NEAR(o[0], 1.0, 1e-12);
    EXPECT_EQ(shown(DYNCS_GWIF_TRANSLATE, 0), "1");
}

// Unlike distances, angles snap only once a full step of 45 has been reached. The first 30 degrees
// turn nothing but are kept; with the next 20 they make 50, so the handle turns 45. Without the
// remainder the second drag would do nothing.
TEST_F(DyncsFieldsTest, AngleSnapKeepsTheRestForTheNextDrag) {
    auto g = make([](DYNCS_create_data_t& d) { d.enable_gwifs = true; d.prevent_view_scaling = false; });
    g->set_focus(NULL_TAG, DYNCS_ROTATE_XY_HANDLE);
    // The XY rotate handle sits at 45 degrees; move the cursor 30, then 20 more.
    struct Step {
        double cursor_degrees;
        double turned;
    } steps[] = {{75, 0}, {95, 45}};
    for (const Step& s : steps) {
        const double a = s.cursor_degrees * 0.01745329251994328;
        auto u = drag(DYNCS_DRAG_ROTATE_XY, std::cos(a), std::sin(a), 0);
        g->update_system(g->get_object(DYNCS_ROTATE_XY_HANDLE), &u);
        EXPECT_NEAR(angle_of_x(*g), s.turned, 1e-9) << s.cursor_degrees;
    }
}

TEST_F(DyncsFieldsTest, BadTypedTextRestoresTheFieldAndTypedValuesCountFromFocusTime) {
    h->set_focus(NULL_TAG, DYNCS_X_TRANSLATE_HANDLE);
    // The tip goes from 1 to 4, so the origin and the field both stand at 3.
    auto u = drag(DYNCS_DRAG_X, 4, 0, 0);
    h->update_system(NULL_TAG, &u);
    const int translate_box = box(DYNCS_GWIF_TRANSLATE);
    ASSERT_TRUE(hx::gwif::type(translate_box, 0, "abc"));
    EXPECT_EQ(shown(DYNCS_GWIF_TRANSLATE, 0), "3");
    double o[3];
    h->get_origin(o);
    EXPECT_DOUBLE_EQ(o[0], 3.0);
    // The text is evaluated as an expression. The 10 counts from the origin at the time of focus,
    // which was 0, so the result is 10 and not 3 + 10 = 13.
    ASSERT_TRUE(hx::gwif::type(translate_box, 0, "2*5"));
    h->get_origin(o);
    EXPECT_DOUBLE_EQ(o[0], 10.0);
    EXPECT_EQ(shown(DYNCS_GWIF_TRANSLATE, 0), "10");
}

TEST_F(DyncsFieldsTest, DisabledFieldsReportZeros) {
    auto g = make();
    g->set_focus(NULL_TAG, DYNCS_X_TRANSLATE_HANDLE);
    // Filled with a value other than zero, so the check proves that the call writes the array even
    // without fields.
    double values[3] = {7, 7, 7};
    g->get_gwif_values(DYNCS_GWIF_TRANSLATE, false, values);
    EXPECT_EQ(values[0] + values[1] + values[2], 0.0);
    // A handle made without fields does not take the focus either.
    EXPECT_EQ(g->get_focus(), NULL_TAG);
}

// The field ids of a new handle never collide with a live handle's, whatever
// order handles were deleted in; each handle's callback serves only its fields.
TEST_F(DyncsFieldsTest, FieldIdsAndCallbacksStayWithTheirHandle) {
    auto second = make([](DYNCS_create_data_t& d) { d.enable_gwifs = true; });
    // Deleting the oldest handle before making the third tempts the id allocation to hand out
    // numbers the second one still uses.
    h.reset();
    auto third = make([](DYNCS_create_data_t& d) { d.enable_gwifs = true; });
    const auto ids = hx::gwif::field_ids();
    EXPECT_EQ(std::set<int>(ids.begin(), ids.end()).size(), ids.size());

    // The callbacks are lambdas without captures, so their counters must be static; they are reset
    // because statics keep their values between runs.
    static int second_calls, third_calls;
    second_calls = third_calls = 0;
    second->register_gwif_value_ch_cb([](DYNCS_gwif_type_t, DYNCS_gwif_item_t, unsigned, void*, DLG_cb_data_s*,
                                         QJUI_value_cb_s*) { ++second_calls; });
    third->register_gwif_value_ch_cb([](DYNCS_gwif_type_t, DYNCS_gwif_item_t, unsigned, void*, DLG_cb_data_s*,
                                        QJUI_value_cb_s*) { ++third_calls; });
    second->set_focus(NULL_TAG, DYNCS_ORIGIN_HANDLE);
    // With the first handle gone, the list starts with the second one's fields, so this is its
    // origin field.
    ASSERT_TRUE(hx::gwif::type(hx::gwif::field_ids().at(0), 0, "5"));
    // Exactly one call in total, and it went to the second handle, so the third one's callback
    // stayed silent.
    EXPECT_EQ(second_calls + third_calls, 1);
    EXPECT_EQ(second_calls, 1);
}

}  // namespace
