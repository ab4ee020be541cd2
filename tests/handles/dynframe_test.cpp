// The frame drag handle: anchors, corner, mid-point and shear drags, typed
// values in its input fields, and what it hides and reports.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "handles/handle_client.h"
#include "hxcore/om_object.h"
#include "hxdialog/gwif.h"
#include "hxmath/math_records.h"
#include "hxmath/number_tolerance.h"
#include "hxmessages/messages.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Drives the frame drag handle through its own calls and compares corners, sizes, blank flags and
// field texts with worked-out values. The base fixture creates a 4 x 2 frame, sends one update
// record per drag or typed value, then reads the result back from the frame or its display
// objects. The derived fixture adds a work part and input fields and types into the last box in
// the field list, so a frame with fields must exist first. Frames are owned by a pointer that
// deletes them through the object manager.
struct HandleDeleter {
    void operator()(Norvik::OM::Object* o) const { OM_delete_object(o); }
};
using FramePtr = std::unique_ptr<Norvik::DYNFRAME, HandleDeleter>;

// Compared for equality with the status line, so the wording must match the handle's message
// exactly.
const char* const kShearMessage = "Shear angle should be greater than -90.0 and less than 90.0 degree";

// A 4 x 2 frame in the XY plane with corner 1 at the origin.
class DynframeTest : public HostTest {
protected:
    // The tweak is a plain function pointer, so the lambdas passed in cannot capture anything.
    FramePtr make(DYNFRAME_disp_obj_type_t anchor_location, void (*tweak)(DYNFRAME_create_data_t&) = nullptr) {
        DYNFRAME_create_data_t d;
        DYNFRAME_reset_create_data(&d);
        d.length = 4;
        d.height = 2;
        d.anchor_location = anchor_location;
        // Indexed by part number: corners are 0 to 3 and mid-points 8 to 11. The empty rows and
        // the omitted last four are zero-filled.
        const double anchors[16][3] = {{0, 0, 0}, {4, 0, 0}, {4, 2, 0}, {0, 2, 0}, {}, {}, {}, {},
                                       {2, 0, 0}, {4, 1, 0}, {2, 2, 0}, {0, 1, 0}};
        // A negative location has no row in the table, so the anchor then keeps what the reset put
        // there.
        if (anchor_location >= 0)
            for (int i = 0; i < 3; ++i) d.anchor[i] = anchors[anchor_location][i];
        // Runs last so that it can override any value set above, the size included.
        if (tweak) tweak(d);
        return FramePtr(DYNFRAME_create_system(&d, nullptr));
    }
    // Drags use part and point, typed values use value; callers pass zeros or DYNFRAME_NONE for
    // what their update type does not need.
    static void update(Norvik::DYNFRAME& f, DYNFRAME_update_type_t type, DYNFRAME_disp_obj_type_t part, double x,
                       double y, double value = 0, bool round = false) {
        DYNFRAME_update_data_t u;
        DYNFRAME_reset_update_data(&u);
        u.update_type = type;
        u.part = part;
        u.point[0] = x, u.point[1] = y;
        u.value = value;
        u.round = round;
        f.update_system(&u);
    }
    // Only x and y are compared. The checks are non-fatal, so one run reports every corner that is
    // off.
    static void expect_corners(Norvik::DYNFRAME& f, const double (&want)[4][2]) {
        double c[4][3];
        f.get_corners(c[0], c[1], c[2], c[3]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(c[i][0], want[i][0], 1e-9) << "corner " << i + 1;
            EXPECT_NEAR(c[i][1], want[i][1], 1e-9) << "corner " << i + 1;
        }
    }
    // Reads the flag from the display object itself, so it tests what is drawn and not what the
    // frame remembers.
    static bool blanked(Norvik::DYNFRAME& f, int part) {
        DISP_OBJ_object_attr_s attr{};
        DISP_OBJ_ask_object_attr(f.get_object(static_cast<DYNFRAME_disp_obj_type_t>(part)), &attr);
        return attr.blank;
    }
    // Part k sets bit k + 1 and bit 0 stays clear, the same numbering as object_mask and
    // change_attributes.
    static int hidden_parts(Norvik::DYNFRAME& f) {
        int mask = 0;
        for (int k = 0; k < 16; ++k)
            if (blanked(f, k)) mask |= 1 << (k + 1);
        return mask;
    }
    // Nothing here checks for an empty id list, so call it only while a frame with fields is
    // alive.
    static std::string item(int item) { return hx::gwif::find(hx::gwif::field_ids().back())->items.at(item).value; }
    static bool item_visible(int item) { return hx::gwif::find(hx::gwif::field_ids().back())->items.at(item).visible; }
};

// Each anchor location keeps the anchor where it is and hides the parts that
// would move it.
TEST_F(DynframeTest, AnchorTableKeepsTheAnchorAndHidesItsParts) {
    // Example: 0x7202 has bits 1, 9, 12, 13 and 14 set, so corner 1 hides parts 0, 8, 11, 12 and
    // 13. Anchored at mid 2-3, 0x400 hides that mid-point alone.
    const struct {
        DYNFRAME_disp_obj_type_t location;
        int hidden;
    } cases[] = {
        {DYNFRAME_CORNER_1, 0x7202}, {DYNFRAME_CORNER_2, 0x6604}, {DYNFRAME_CORNER_3, 0x18C08},
        {DYNFRAME_CORNER_4, 0x19810}, {DYNFRAME_MID_12, 0x6200},  {DYNFRAME_MID_23, 0x400},
        {DYNFRAME_MID_34, 0x18800},  {DYNFRAME_MID_41, 0x1000},  {DYNFRAME_NONE, 0},
    };
    for (const auto& c : cases) {
        auto f = make(c.location);
        expect_corners(*f, {{0, 0}, {4, 0}, {4, 2}, {0, 2}});
        EXPECT_EQ(hidden_parts(*f), c.hidden) << c.location;
        // Doubling the length keeps the anchor's point fixed.
        double before[3], after[6];
        // Must be read before the update, as it is the reference for the comparison below.
        f->get_anchor(before);
        // With mid 1-2 as the anchor, (2, 0) has to stay while the length goes from 4 to 8, so the
        // frame must grow to both sides.
        update(*f, DYNFRAME_LENGTH_VALUE, DYNFRAME_NONE, 0, 0, 8);
        if (c.location >= 0) {
            // The anchor part is hidden, but its geometry still follows the frame.
            f->get_obj_geometry_data(c.location, after);
            EXPECT_NEAR(after[0], before[0], 1e-9) << c.location;
            EXPECT_NEAR(after[1], before[1], 1e-9) << c.location;
        }
    }
}

TEST_F(DynframeTest, CornerDragKeepsTheAspectRatioAndRefusesCrossingTheAnchor) {
    // The cursor is projected onto the line from the anchor to the dragged corner, and the ratio
    // of the distances scales both sizes. For (9, 3) on the diagonal (4, 2) the factor is (36 + 6)
    // / 20 = 2.1. About mid 4-1 at (0, 1) the drag to (8, -1) gives factor 2, so the height 4 runs
    // from -1 to 3. A negative factor, or no anchor, leaves the frame as it was.
    const struct {
        const char* what;
        DYNFRAME_disp_obj_type_t anchor, dragged;
        double x, y;
        double corners[4][2];
    } cases[] = {
        {"corner 3 about corner 1", DYNFRAME_CORNER_1, DYNFRAME_CORNER_3, 8, 4, {{0, 0}, {8, 0}, {8, 4}, {0, 4}}},
        // Projected onto the diagonal: (8.4, 4.2).
        {"corner 3 off the diagonal", DYNFRAME_CORNER_1, DYNFRAME_CORNER_3, 9, 3, {{0, 0}, {8.4, 0}, {8.4, 4.2}, {0, 4.2}}},
        {"across the anchor", DYNFRAME_CORNER_1, DYNFRAME_CORNER_3, -2, -1, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}},
        {"corner 1 about corner 2", DYNFRAME_CORNER_2, DYNFRAME_CORNER_1, -4, 0, {{-4, 0}, {4, 0}, {4, 4}, {-4, 4}}},
        {"corner 2 about mid 4-1", DYNFRAME_MID_41, DYNFRAME_CORNER_2, 8, -1, {{0, -1}, {8, -1}, {8, 3}, {0, 3}}},
        {"no anchor", DYNFRAME_NONE, DYNFRAME_CORNER_3, 8, 4, {{0, 0}, {4, 0}, {4, 2}, {0, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = make(c.anchor);
        update(*f, DYNFRAME_DRAG_PART, c.dragged, c.x, c.y);
        expect_corners(*f, c.corners);
        double l, h;
        f->get_length_and_height(&l, &h);
        // Holds for the refused drags too, since they keep the 4 x 2 size.
        EXPECT_NEAR(l / h, 2.0, 1e-9);
    }
}

TEST_F(DynframeTest, MidPointDragChangesOneDimension) {
    // Only the cursor's distance across the dragged side counts. At y = -1 with side 3-4 at y = 2
    // the height is 3; about mid 2-3, y = -0.5 is 1.5 from the centre line, which also gives 3.
    // The last two cases are refused and keep 4 x 2.
    const struct {
        const char* what;
        DYNFRAME_disp_obj_type_t anchor, dragged;
        double x, y;
        double length, height;
        double corner1[2];
    } cases[] = {
        // Side 3-4 stays where it is.
        {"mid 1-2 about corner 3", DYNFRAME_CORNER_3, DYNFRAME_MID_12, 2, -1, 4, 3, {0, -1}},
        // Twice the distance from the centre line y = 1: both sides move.
        {"mid 1-2 about mid 2-3", DYNFRAME_MID_23, DYNFRAME_MID_12, 3, -0.5, 4, 3, {0, -0.5}},
        {"mid 2-3 about corner 1", DYNFRAME_CORNER_1, DYNFRAME_MID_23, 6, 1, 6, 2, {0, 0}},
        {"beyond the opposite side", DYNFRAME_CORNER_3, DYNFRAME_MID_12, 2, 3, 4, 2, {0, 0}},
        {"anchor on the dragged side", DYNFRAME_CORNER_1, DYNFRAME_MID_12, 2, -1, 4, 2, {0, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto f = make(c.anchor);
        update(*f, DYNFRAME_DRAG_PART, c.dragged, c.x, c.y);
        double l, h, c1[3], other[3];
        f->get_length_and_height(&l, &h);
        EXPECT_NEAR(l, c.length, 1e-9);
        EXPECT_NEAR(h, c.height, 1e-9);
        // The other three corners go to one scratch array, because corner 1 and the two sizes
        // already fix the frame.
        f->get_corners(c1, other, other, other);
        EXPECT_NEAR(c1[0], c.corner1[0], 1e-9);
        EXPECT_NEAR(c1[1], c.corner1[1], 1e-9);
    }
}

TEST_F(DynframeTest, ShearDragTiltsTheSidesAndRefusesNinetyDegrees) {
    auto f = make(DYNFRAME_CORNER_1);
    // Arrow 15 at corner 4 dragged past corner 3: the wrong side.
    update(*f, DYNFRAME_DRAG_PART, DYNFRAME_SHEAR_4_34, 6, 2);
    EXPECT_NEAR(f->get_shear_angle(), 0.0, 1e-9);
    // Arrow 14 at corner 3 dragged to x = 6: sides 2-3 and 4-1 lean 45 degrees toward +X.
    auto g = make(DYNFRAME_CORNER_1);
    // Corner 3 moves from x = 4 to 6 over a height of 2, so the angle is atan(2 / 2) = 45 degrees.
    // The height stays 2, and the leaning sides get longer.
    update(*g, DYNFRAME_DRAG_PART, DYNFRAME_SHEAR_3_34, 6, 2);
    EXPECT_NEAR(g->get_shear_angle(), 45.0, 1e-9);
    expect_corners(*g, {{0, 0}, {4, 0}, {6, 2}, {2, 2}});
    EXPECT_EQ(hx::messages::status_text(), "");

    auto n = make(DYNFRAME_CORNER_3);
    // The range is open at its ends, so exactly 90 is refused and the angle stays 0.
    update(*n, DYNFRAME_SHEAR_VALUE, DYNFRAME_NONE, 0, 0, 90);
    EXPECT_EQ(hx::messages::status_text(), kShearMessage);
    EXPECT_NEAR(n->get_shear_angle(), 0.0, 1e-9);
}

TEST_F(DynframeTest, ShearArrowOnSideOneTwoKeepsSideThreeFour) {
    auto f = make(DYNFRAME_NONE);
    // Moving side 1-2 left by 2 leans the sides toward +X just as moving side 3-4 right does,
    // hence the same positive 45.
    update(*f, DYNFRAME_DRAG_PART, DYNFRAME_SHEAR_1_12, -2, 0);
    EXPECT_NEAR(f->get_shear_angle(), 45.0, 1e-9);
    expect_corners(*f, {{-2, 0}, {2, 0}, {4, 2}, {0, 2}});
}

TEST_F(DynframeTest, CreationReplacesDegenerateSizesAndSetsTheRatio) {
    auto f = make(DYNFRAME_NONE, [](DYNFRAME_create_data_t& d) { d.length = 0; });
    double l, h;
    f->get_length_and_height(&l, &h);
    // Exact equality, because the zero length is replaced by the tolerance itself. The ratio is
    // taken after that replacement, otherwise it would be 0.
    EXPECT_EQ(l, EQ_ask_length_tolerance());
    EXPECT_DOUBLE_EQ(f->get_original_aspect_ratio(), l / 2);
}

TEST_F(DynframeTest, AnchorGoesOnlyToPartsThatExist) {
    // Only the corners were made.
    auto f = make(DYNFRAME_CORNER_1, [](DYNFRAME_create_data_t& d) { d.object_mask = 0x1E; });
    // A refused location returns false and leaves the current anchor in force.
    EXPECT_FALSE(f->set_anchor_location(DYNFRAME_MID_23));
    EXPECT_FALSE(f->set_anchor_location(DYNFRAME_SIDE_12));
    EXPECT_EQ(f->get_anchor_location(), DYNFRAME_CORNER_1);
    EXPECT_TRUE(f->set_anchor_location(DYNFRAME_CORNER_3));
    double a[3];
    f->get_anchor(a);
    EXPECT_NEAR(a[0], 4, 1e-9);
    EXPECT_NEAR(a[1], 2, 1e-9);
    EXPECT_FALSE(blanked(*f, DYNFRAME_CORNER_1)) << "the old anchor's corner is shown again";
    EXPECT_TRUE(blanked(*f, DYNFRAME_CORNER_3));
}

TEST_F(DynframeTest, ChangeAttributesAppliesToTheSelectedPartsOnly) {
    auto f = make(DYNFRAME_NONE);
    DISP_OBJ_object_attr_s attr{};
    attr.mask = DISP_OBJ_ATTR_COLOR;
    // A marker colour; the loop below fails if another part happens to have it by default.
    attr.color = 77;
    f->change_attributes(1 << (DYNFRAME_MID_23 + 1), &attr);
    for (int k = 0; k < 16; ++k) {
        DISP_OBJ_object_attr_s got{};
        DISP_OBJ_ask_object_attr(f->get_object(static_cast<DYNFRAME_disp_obj_type_t>(k)), &got);
        // Comparing two truth values checks both that the chosen part changed and that the others
        // did not.
        EXPECT_EQ(got.color == 77, k == DYNFRAME_MID_23) << k;
    }
}

// ---- input fields -------------------------------------------------------------

class DynframeFieldsTest : public DynframeTest {
protected:
    FixturePart part{"frame"};  // typed values are expressions of the work part
    // The part to focus on is given by type, with NULL_TAG in place of an object.
    FramePtr make_with_fields(DYNFRAME_disp_obj_type_t focus) {
        auto f = make(DYNFRAME_CORNER_1, [](DYNFRAME_create_data_t& d) { d.enable_gwifs = true; });
        f->set_focus(NULL_TAG, focus);
        return f;
    }
    static int box() { return hx::gwif::field_ids().back(); }
};

TEST_F(DynframeFieldsTest, FocusShowsTheItemsThePartChanges) {
    // The flags stand for length, height, shear angle and W-Scale, in that order. Mid 3-4 changes
    // the height only, so the length is hidden, while W-Scale shows for each part listed.
    const struct {
        DYNFRAME_disp_obj_type_t part;
        bool visible[4];
    } cases[] = {
        {DYNFRAME_CORNER_3, {true, true, false, true}},   {DYNFRAME_MID_34, {false, true, false, true}},
        {DYNFRAME_MID_23, {true, false, false, true}},    {DYNFRAME_SHEAR_3_34, {false, false, true, true}},
        {DYNFRAME_SIDE_23, {true, true, true, true}},
    };
    // One frame serves all cases, so each change of focus must hide items as well as show them.
    auto f = make_with_fields(DYNFRAME_CORNER_3);
    for (const auto& c : cases) {
        f->set_focus(NULL_TAG, c.part);
        EXPECT_TRUE(hx::gwif::find(box())->shown);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(item_visible(i), c.visible[i]) << c.part << " item " << i;
    }
    EXPECT_EQ(item(0), "4.000000");
    // Length 4 over original ratio 2 times height 2 is 1, shown as a percentage.
    EXPECT_EQ(item(3), "100.000000");
}

TEST_F(DynframeFieldsTest, TypedShearOutsideTheRangeIsRefusedNotWrapped) {
    auto f = make_with_fields(DYNFRAME_SHEAR_3_34);
    // Wrapped by half a turn, -100 would become 80 and 170 would become -10, both acceptable
    // angles, so these inputs tell refusal from wrapping. Text that is no expression gets the same
    // message.
    for (const char* typed : {"-100", "170", "90", "abc"}) {
        ASSERT_TRUE(hx::gwif::type(box(), DYNFRAME_GWIF_SHEAR, typed));
        EXPECT_EQ(hx::messages::status_text(), kShearMessage) << typed;
        EXPECT_EQ(item(DYNFRAME_GWIF_SHEAR), "0.000000") << typed;
        EXPECT_NEAR(f->get_shear_angle(), 0.0, 1e-12);
    }
    ASSERT_TRUE(hx::gwif::type(box(), DYNFRAME_GWIF_SHEAR, "30"));
    // An accepted value also clears the message left by the refused ones.
    EXPECT_EQ(hx::messages::status_text(), "");
    EXPECT_NEAR(f->get_shear_angle(), 30.0, 1e-9);
}

TEST_F(DynframeFieldsTest, TypedSizes) {
    auto f = make_with_fields(DYNFRAME_CORNER_3);
    // W-Scale: length = original ratio x 50% x the height shown.
    ASSERT_TRUE(hx::gwif::type(box(), DYNFRAME_GWIF_W_SCALE, "50"));
    double l, h;
    f->get_length_and_height(&l, &h);
    // 2 x 0.5 x 2 = 2; the height is not touched.
    EXPECT_NEAR(l, 2.0, 1e-9);
    EXPECT_NEAR(h, 2.0, 1e-9);
    EXPECT_EQ(item(DYNFRAME_GWIF_W_SCALE), "50.000000");

    // A length that is no number or not positive puts the current one back.
    for (const char* typed : {"-3", "x+"}) {
        ASSERT_TRUE(hx::gwif::type(box(), DYNFRAME_GWIF_LENGTH, typed));
        // The restored text is the length set by the W-Scale step above, not the 4 from creation,
        // so the order of these steps matters.
        EXPECT_EQ(item(DYNFRAME_GWIF_LENGTH), "2.000000");
    }
    // The text is evaluated as an expression, giving 6.
    ASSERT_TRUE(hx::gwif::type(box(), DYNFRAME_GWIF_HEIGHT, "2*3"));
    f->get_length_and_height(&l, &h);
    EXPECT_NEAR(h, 6.0, 1e-9);
}

// The client data must be the string given at creation. Entries are appended, so a second call for
// the same input would show up.
void record_item(DYNFRAME_gwif_item_t item, unsigned int, void* client_data, DLG_cb_data_s*, QJUI_value_cb_s* value) {
    *static_cast<std::string*>(client_data) += std::to_string(item) + ":" + value->text + ";";
}

TEST_F(DynframeFieldsTest, ClientAppliedValuesGoToTheCallbackOnly) {
    std::string seen;
    DYNFRAME_create_data_t d;
    DYNFRAME_reset_create_data(&d);
    d.enable_gwifs = true;
    d.automate_gwif_val_change = false;
    // Declared after the string it points to, so the frame is deleted first.
    FramePtr f(DYNFRAME_create_system(&d, &seen));
    f->register_gwif_value_ch_cb(&record_item);
    f->set_focus(NULL_TAG, DYNFRAME_CORNER_2);
    double before_l, before_h, l, h;
    f->get_length_and_height(&before_l, &before_h);
    ASSERT_TRUE(hx::gwif::type(box(), DYNFRAME_GWIF_LENGTH, "33"));
    EXPECT_EQ(seen, "0:33;");
    f->get_length_and_height(&l, &h);
    // The length stays until the client applies the value itself.
    EXPECT_EQ(l, before_l);
}

TEST_F(DynframeFieldsTest, FieldsDisabledStillFillEveryValue) {
    auto f = make(DYNFRAME_NONE);
    // Starting from 7 shows whether each element was really written.
    double out[4] = {7, 7, 7, 7};
    f->get_gwif_values(false, out);
    for (double v : out) EXPECT_EQ(v, 0.0);
    EXPECT_EQ(f->get_focus(), NULL_TAG);
}

TEST_F(DynframeFieldsTest, FieldIdsOfLiveFramesNeverCollide) {
    auto a = make_with_fields(DYNFRAME_CORNER_3);
    auto b = make_with_fields(DYNFRAME_CORNER_3);
    // Freed before the third frame is made, so an id derived from the number of live frames would
    // clash with b's.
    a.reset();
    auto c = make_with_fields(DYNFRAME_CORNER_3);
    const auto ids = hx::gwif::field_ids();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_NE(ids[0], ids[1]);
    EXPECT_EQ(c->get_focus(), c->get_object(DYNFRAME_CORNER_3));
}

}  // namespace
