// The UV drag handle and the drag-handle client functions: rotation drags,
// the angle kept as text, the parameter fields, owner tests and client data
// found by display object.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "handles/handle_client.h"
#include "hxcore/om_object.h"
#include "hxdialog/gwif.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks the UV drag handle and, toward the end, the free client functions shared in form by the
// four handle classes. The fixture creates handles with its own integer as client data and turns
// an angle into a cursor point for rotation drags, reading the result back as text. Typed values
// travel from a field to the registered callback, which writes them into that integer while the
// handle keeps its angle. The last tests hold raw handles made by the free functions and must
// delete each with its own class's call.
struct HandleDeleter {
    void operator()(Norvik::OM::Object* o) const { OM_delete_object(o); }
};
using UvPtr = std::unique_ptr<Norvik::DYNUV, HandleDeleter>;

class DynuvTest : public HostTest {
protected:
    FixturePart part{"uv"};  // angle texts and typed values are expressions of the work part
    // With the mask at 0 the tests still find the origin, rotation and arrow parts, so 0 does not
    // mean an empty handle.
    UvPtr make(const char* angle = "0", int mask = 0, bool fields = false) {
        DYNUV_create_data_t d;
        DYNUV_reset_create_data(&d);
        // Bounded by the size of the record's array; longer text would be cut off but still
        // terminated.
        std::snprintf(d.angle_text, sizeof d.angle_text, "%s", angle);
        d.object_mask = mask;
        d.enable_gwifs = fields;
        d.length = 2;
        // The handle keeps the address of a fixture member, which outlives the handles held in the
        // test bodies.
        return UvPtr(DYNUV_create_system(&d, &client));
    }
    // The point lies on the unit circle, so the angle is an absolute direction and not a step
    // added to the current one.
    static std::string rotate_to(Norvik::DYNUV& h, double degrees, bool round = false, int modifier = 0) {
        DYNUV_update_data_t u;
        DYNUV_reset_update_data(&u);
        u.update_type = DYNUV_DRAG_ROTATION;
        u.point[0] = std::cos(degrees * 0.01745329251994328);
        u.point[1] = std::sin(degrees * 0.01745329251994328);
        u.round = round;
        u.drag_position_modifier = modifier;
        h.update_system(&u);
        // GetAngle is given no buffer size, so this array must be large enough for whatever text
        // the handle holds.
        char text[133];
        h.GetAngle(text);
        return text;
    }
    int client = 0;
};

TEST_F(DynuvTest, RotationDragsContinuePastHalfATurnAndRoundUnlessModifierFour) {
    // Of the angles that fit the dragged direction, the one nearest the current angle wins: from
    // 170, a drag to -170 is read as 190, 20 degrees on. Results of a full turn or more drop back,
    // so 350 dragged to 10 passes 370 and is stored as 10.
    const struct {
        const char* current;
        double drag;
        bool round;
        int modifier;
        const char* angle;
    } cases[] = {
        {"170", -170, false, 0, "190.000000"},
        {"10", -10, false, 0, "-10.000000"},
        {"350", 0, false, 0, "0.000000"},  // a full turn is stored as 0
        {"350", 10, false, 0, "10.000000"},
        {"-350", 0, false, 0, "0.000000"},
        {"0", 30.4, true, 0, "30.000000"},
        {"0", 30.4, true, 4, "30.400000"},
    };
    for (const auto& c : cases) {
        // A new handle for each case, because the result depends on the angle it starts from.
        auto h = make(c.current);
        EXPECT_EQ(rotate_to(*h, c.drag, c.round, c.modifier), c.angle) << c.current << " to " << c.drag;
    }
}

TEST_F(DynuvTest, TheRotationHandlePointsWhereItWasDragged) {
    auto h = make();
    rotate_to(*h, 90);
    double frame[9];
    // The nine values are three axes in a row: the first starts at 0 and the normal at 6. A
    // quarter turn takes the first axis from X to Y.
    h->Get3x3Csys(frame);
    EXPECT_NEAR(frame[0], 0, 1e-9);
    EXPECT_NEAR(frame[1], 1, 1e-9);
    EXPECT_NEAR(frame[8], 1, 1e-9) << "the normal stays";
}

TEST_F(DynuvTest, AngleTextThatIsNoExpressionIsRefused) {
    auto h = make("15");
    DYNUV_update_data_t u;
    DYNUV_reset_update_data(&u);
    u.update_type = DYNUV_ANGLE_TEXT;
    std::snprintf(u.angle_text, sizeof u.angle_text, "%s", "ten degrees");
    h->update_system(&u);
    char text[133];
    h->GetAngle(text);
    // The old text comes back as it was typed, not reformatted to 15.000000, so the refused update
    // did not rewrite it.
    EXPECT_STREQ(text, "15");
}

TEST_F(DynuvTest, TranslatedOriginOnlyForViewScaledArrows) {
    auto h = make();
    DYNUV_update_data_t u;
    DYNUV_reset_update_data(&u);
    u.point[0] = 5, u.point[1] = 3;
    // Starting from 9 shows that the rotation handle's call really writes zeros.
    double out[3] = {9, 9, 9};
    h->get_translated_origin(h->get_object(DYNUV_ROTATION_HANDLE), &u, out);
    EXPECT_EQ(out[0], 0.0);
    // The cursor's y of 3 must drop out, since this arrow moves along u alone.
    h->get_translated_origin(h->get_object(DYNUV_U_PLUS_HANDLE), &u, out);
    EXPECT_NEAR(out[1], 0, 1e-9) << "moves along +u only";
    EXPECT_GT(out[0], 0);
}

TEST_F(DynuvTest, ParameterFieldsShowVOnlyWhenItsArrowOrTheRotationHandleIsThere) {
    // Bit k + 1 selects part k. The -v arrow alone is enough to show V, and a mask of 0 shows it
    // too.
    const struct {
        int mask;
        bool v_visible;
    } cases[] = {
        {(1 << 1) | (1 << 2) | (1 << 3), false},  // origin, +u, -u
        {(1 << 1) | (1 << 2) | (1 << 5), true},   // with -v
        {0, true},
    };
    for (const auto& c : cases) {
        auto h = make("0", c.mask, true);
        h->set_focus(NULL_TAG, DYNUV_ORIGIN_HANDLE);
        const auto box = hx::gwif::find(hx::gwif::field_ids().at(0));
        // Fatal on purpose, because the lines below dereference the box.
        ASSERT_TRUE(box && box->shown);
        EXPECT_EQ(box->items.at(0).label, "U");
        EXPECT_EQ(box->items.at(1).visible, c.v_visible) << c.mask;
    }
}

// Packs type, item and value into one integer, so one comparison checks all three. The values must
// stay below 10 or they would run into the item digit.
void record(DYNUV_gwif_type_t type, DYNUV_gwif_item_t item, unsigned int, void* client_data, DLG_cb_data_s*,
            QJUI_value_cb_s* value) {
    *static_cast<int*>(client_data) = 100 * type + 10 * item + std::atoi(value->text);
}

TEST_F(DynuvTest, TypedValuesGoToTheClientAndTheHandleStays) {
    auto h = make("0", 0, true);
    h->register_gwif_value_ch_cb(&record);
    // Here the focus is given by object and the type is DYNUV_NONE, the reverse of the other
    // tests.
    h->set_focus(h->get_object(DYNUV_ROTATION_HANDLE), DYNUV_NONE);
    // With fields enabled, the first id is the parameter box and the second the rotation box.
    const int rotation_box = hx::gwif::field_ids().at(1);
    EXPECT_EQ(hx::gwif::find(rotation_box)->items.at(0).label, "Angle");
    ASSERT_TRUE(hx::gwif::type(rotation_box, 0, "7"));
    // 100 x 1 + 10 x 0 + 7: the rotation box, its first item, value 7.
    EXPECT_EQ(client, 107);
    char text[133];
    h->GetAngle(text);
    EXPECT_STREQ(text, "0");
    double out[2];
    h->get_gwif_values(DYNUV_GWIF_ROTATION, true, out);
    // The field keeps the typed 7 although the handle's angle is still 0, so the two can differ
    // until the client acts.
    EXPECT_EQ(out[0], 7.0);
}

TEST_F(DynuvTest, BlankWithAllBitsLeavesTheFields) {
    auto h = make("0", 0, true);
    h->set_focus(NULL_TAG, DYNUV_ORIGIN_HANDLE);
    // A mask of -1 names the parts and spares the input fields, whereas 0 below takes the fields
    // along.
    h->blank(-1, true);
    EXPECT_TRUE(hx::gwif::find(hx::gwif::field_ids().at(0))->shown);
    h->blank(0, true);
    EXPECT_FALSE(hx::gwif::find(hx::gwif::field_ids().at(0))->shown);
}

// ---- client functions -------------------------------------------------------------

TEST_F(DynuvTest, OwnerTestsAndClientDataByObjectPerClass) {
    // Only the addresses matter: each class gets its own, so a pointer returned by the wrong class
    // would be noticed.
    int vec_client = 0, frame_client = 0, cs_client = 0;
    DYNVEC_data_t vd;
    DYNVEC_reset_data(&vd);
    Norvik::DYNVEC* vec = DYNVEC_create_system(&vd, &vec_client);
    DYNFRAME_create_data_t fd;
    DYNFRAME_reset_create_data(&fd);
    Norvik::DYNFRAME* frame = DYNFRAME_create_system(&fd, &frame_client);
    DYNCS_create_data_t cd;
    DYNCS_reset_create_data(&cd);
    Norvik::DYNCS* cs = DYNCS_create_system(&cd, &cs_client);
    auto uv = make();

    const struct {
        const char* what;
        tag_t part;
        void* client;
        int owner;  // 0 coordinate system, 1 vector, 2 UV, 3 frame
    } cases[] = {
        {"vector", DYNVEC_get_object(vec, DYNVEC_TRANSLATE_HANDLE), &vec_client, 1},
        {"frame", DYNFRAME_get_object(frame, DYNFRAME_MID_23), &frame_client, 3},
        {"coordinate system", DYNCS_get_object(cs, DYNCS_X_TRANSLATE_HANDLE), &cs_client, 0},
        {"UV", DYNUV_get_object(uv.get(), DYNUV_V_MINUS_BAR), &client, 2},
    };
    // Both tables must keep the order of the owner numbers above, as k indexes them and is
    // compared with the owner.
    bool (*const is_owner[4])(tag_t) = {DYNCS_is_owner, DYNVEC_is_owner, DYNUV_is_owner, DYNFRAME_is_owner};
    void* (*const client_of[4])(tag_t) = {DYNCS_get_client_data_by_object, DYNVEC_get_client_data_by_object,
                                          DYNUV_get_client_data_by_object, DYNFRAME_get_client_data_by_object};
    // Each part is put to all four classes; the three that do not own it must answer false and a
    // null pointer.
    for (const auto& c : cases) {
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(is_owner[k](c.part), k == c.owner) << c.what << " tested as " << k;
            EXPECT_EQ(client_of[k](c.part), k == c.owner ? c.client : nullptr) << c.what << " asked as " << k;
        }
    }
    EXPECT_FALSE(DYNFRAME_is_owner(NULL_TAG));

    // A new client pointer reaches every part.
    int other = 0;
    DYNFRAME_set_client_data(frame, &other);
    EXPECT_EQ(DYNFRAME_get_client_data_by_object(DYNFRAME_get_object(frame, DYNFRAME_CORNER_4)), &other);
    EXPECT_EQ(DYNFRAME_get_client_data(frame), &other);
    // These three are raw pointers and need deleting by hand; the UV handle goes with its owner.
    DYNCS_delete_system(cs);
    DYNFRAME_delete_system(frame);
    DYNVEC_delete_system(vec);
}

TEST_F(DynuvTest, UpdateTypeOfABarIsNoneAndSuchAnUpdateChangesNothing) {
    DYNCS_create_data_t cd;
    DYNCS_reset_create_data(&cd);
    Norvik::DYNCS* cs = DYNCS_create_system(&cd, nullptr);
    const tag_t bar = DYNCS_get_object(cs, DYNCS_X_LENGTH_BAR);
    EXPECT_EQ(DYNCS_get_update_type(cs, bar, true), DYNCS_UPDATE_NONE);
    DYNCS_update_data_t u;
    DYNCS_reset_update_data(&u);
    u.update_type = DYNCS_get_update_type(cs, bar, true);
    // A nonzero point, so that an update wrongly applied would move the origin to 7.
    u.point[0] = 7;
    DYNCS_update_system(cs, bar, &u);
    double o[3];
    DYNCS_get_origin(cs, o);
    EXPECT_EQ(o[0], 0.0);
    // The plane a Z translate handle moves in has X as its normal.
    double plane[9], origin[3];
    DYNCS_get_drag_plane(cs, DYNCS_get_object(cs, DYNCS_Z_TRANSLATE_HANDLE), plane, origin);
    // The normal is the third axis, at index 6, and the first axis must have no X component to lie
    // in the plane.
    EXPECT_EQ(plane[6], 1.0);
    EXPECT_EQ(plane[0], 0.0);
    DYNCS_delete_system(cs);
}

TEST_F(DynuvTest, WcsLikeRecordMakesTheManipulatorParts) {
    DYNCS_create_data_t d;
    // The record is not reset beforehand, so this call has to set each field read below by itself.
    DYNCS_config_for_wcs_like_tool(&d);
    EXPECT_EQ(d.object_mask, 0x2073A);
    EXPECT_STREQ(d.extra_characters, "C");
    EXPECT_TRUE(d.unlock_origin && d.enable_gwifs && d.prevent_view_scaling);
    EXPECT_FALSE(d.view_scalable_rotate_obj);
}

}  // namespace
