// The stand-in's body-face edits and transform makers: what they refuse,
// and that geometry handed to an edit is the edit's afterwards.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_surfaces.h"
#include "hxentity/kernel_transforms.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/brep_face_edit.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// A face list holding the reference of one face of a solid (a body
// feature's: faces get their references from their feature).
class BrepFaceEditTest : public HostTest {
protected:
    FixturePart part{"edits"};
    tag_t face = NULL_TAG, list = NULL_TAG, empty = NULL_TAG;
    // The body feature is made before the reference is asked for, because a face gets its
    // reference from its feature. `list` then holds that one reference and `empty` stays without
    // members, so a test can run the same edit with and without a face.
    void SetUp() override {
        HostTest::SetUp();
        const tag_t solid = part.solid(2);
        part.feature(Norvik::BREP_PARMSClassId, "BREP", {solid});
        face = hx::entity::find(solid)->faces.at(0);
        ASSERT_EQ(KI_crlist(10001, &list), 0);
        ASSERT_EQ(KI_crlist(10001, &empty), 0);
        const tag_t fref = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face));
        ASSERT_EQ(CM_ptcmtgli(list, 1, 1, &fref), 0);
    }
    void TearDown() override {
        KI_delist(list);
        KI_delist(empty);
        HostTest::TearDown();
    }
};

TEST_F(BrepFaceEditTest, TransformsRefuseADirectionWithoutLength) {
    const double none[3] = {0, 0, 0}, up[3] = {0, 0, 3}, origin[3] = {1, 2, 3};
    const double distance = 4;
    // 99 is not NULL_TAG, so the check after the first refusal shows that the refused call itself
    // cleared the output.
    tag_t transform = 99;
    int error = 0;
    EXPECT_EQ(qxtmat(none, &distance, &transform, &error), QX_ERR_ZERO_AXIS);
    EXPECT_EQ(error, QX_ERR_ZERO_AXIS);
    EXPECT_EQ(transform, NULL_TAG);
    EXPECT_EQ(KI_crerot(origin, none, 1.0, &transform), QX_ERR_ZERO_AXIS);
    EXPECT_EQ(transform, NULL_TAG);

    // The axis goes in with length 3 and reads back as 3 / 3 = 1, while the origin and the value
    // 0.5 come back as given.
    ASSERT_EQ(KI_crerot(origin, up, 0.5, &transform), 0);
    int kind = 0;
    double point[3], direction[3], value = 0;
    ASSERT_TRUE(hx::kernel::transform_geometry(transform, &kind, point, direction, &value));
    EXPECT_EQ(kind, 4);
    EXPECT_DOUBLE_EQ(direction[2], 1) << "unit axis";
    EXPECT_DOUBLE_EQ(point[1], 2);
    EXPECT_DOUBLE_EQ(value, 0.5);
    // This transform was never handed to an edit, so it still belongs to the test and has to be
    // deleted here.
    EXPECT_EQ(JQ_ENTITY_delete(1, &transform), 0);
}

TEST_F(BrepFaceEditTest, EditsAnswerTheirErrorAndKeepWhatTheyWereHanded) {
    const double point[3] = {0, 0, 0}, axis[3] = {0, 0, 1}, along[3] = {1, 0, 0};
    const double distance = 2;
    // `handed` names the geometry the loop makes for the edit, and `valid` tells whether the edit
    // accepts that kind or option once it has a face to work on.
    struct Case {
        const char* what;
        std::function<void(tag_t list, tag_t geometry, int* error)> edit;
        enum { none, transform, surface } handed;
        bool valid;
    };
    const Case cases[] = {
        {"move", [](tag_t l, tag_t g, int* e) { ui_move_brep_faces(l, g, e); }, Case::transform, true},
        {"move by a surface", [](tag_t l, tag_t g, int* e) { ui_move_brep_faces(l, g, e); }, Case::surface, false},
        {"replace", [](tag_t l, tag_t g, int* e) { ui_replace_brep_face(l, g, 1, e); }, Case::surface, true},
        {"resize", [](tag_t l, tag_t g, int* e) { ui_resize_brep_faces(l, g, e); }, Case::surface, true},
        {"delete by new faces", [](tag_t l, tag_t, int* e) { ui_delete_brep_faces(l, 13301, e); }, Case::none, true},
        {"delete by an unknown option", [](tag_t l, tag_t, int* e) { ui_delete_brep_faces(l, 13303, e); }, Case::none, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row runs once with a face and once with the empty list. Only a valid row with a
        // face answers 0: "move by a surface" is refused both times, and "move" only for the empty
        // list.
        for (bool with_faces : {true, false}) {
            // Every run makes new geometry, since the previous one went to the edit, which keeps
            // it even when it refuses the input.
            tag_t geometry = NULL_TAG;
            int error = -1;
            if (c.handed == Case::transform) {
                ASSERT_EQ(qxtmat(along, &distance, &geometry, &error), 0);
            }
            if (c.handed == Case::surface) {
                ASSERT_EQ(KI_crcysu(point, axis, 0.01, &geometry), 0);
            }
            c.edit(with_faces ? list : empty, geometry, &error);
            EXPECT_EQ(error, with_faces && c.valid ? 0 : hx::brep_edit::kBadInput);
        }
    }
    // The fixture's "kernel geometry" check: nothing handed over is left
    // for the caller to delete.
}

TEST_F(BrepFaceEditTest, TheFaceOfAListPosition) {
    tag_t found = 99;
    EXPECT_EQ(get_face_from_fref_list(list, 1, &found), 0);
    EXPECT_EQ(found, ES_solid_ask_keldon_tag(face));
    // Positions count from 1, so in a list of one member 0 and 2 lie just outside on either side.
    // Both answer 1 and clear `found`, which still held the face from the call before.
    for (int position : {0, 2}) {
        EXPECT_EQ(get_face_from_fref_list(list, position, &found), 1) << position;
        EXPECT_EQ(found, NULL_TAG);
    }
}

}  // namespace
