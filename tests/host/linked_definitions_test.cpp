// The host's definitions of linked objects and the base data of extracted
// bodies, faces and mirrors: stored per object and undone with the model,
// refused for a bad update option or the wrong kind of parameters; the
// objects the parameters hold; the feature schema booted once.
#include <gtest/gtest.h>

#include "hxfeature/cm_features_schema.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extract_link.h"
#include "hxmodel/extracted_body.h"
#include "hxundo/undo.h"
#include "standin/journal.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Checks what the host records about a linked object and what the parameters of a feature made
// from it hold. The first three tests make their objects in the fixture's part, write through the
// host's setters and read back through a separate query, so a setter that merely answers 0 would
// not pass. Refused calls are mixed with accepted ones to show that they write nothing. The last
// test stands apart and compares the schema handles of two boots.
class LinkedDefinitionsTest : public HostTest {
protected:
    FixturePart part{"linked"};
};

TEST_F(LinkedDefinitionsTest, ADefinitionIsKeptUndoablyAndABadOptionStoresNothing) {
    const tag_t point = hx::entity::create_point(part.tag(), {0, 0, 0});
    const tag_t source = hx::entity::create_point(part.tag(), {1, 0, 0});
    // Option 2 is refused while option 3 is accepted below, although the point and the source are
    // the same, so the option alone decides.
    EXPECT_EQ(POINT_extract_set_definition(point, 2, source, NULL_TAG), EXTRACT_ERR_BAD_OPTION);
    EXPECT_EQ(POINT_extract_set_definition(NULL_TAG, 1, source, NULL_TAG), EXTRACT_ERR_NO_OBJECT);
    // A null output asks only whether a definition exists.
    EXPECT_FALSE(hx::extract_definitions::definition_of(point, nullptr));
    // The mark is set after the refused calls, so the undo covers just the one accepted
    // definition.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "relink");
    ASSERT_EQ(POINT_extract_set_definition(point, 3, source, 77), 0);
    hx::extract_definitions::Definition d;
    ASSERT_TRUE(hx::extract_definitions::definition_of(point, &d));
    EXPECT_EQ(d.update_option, 3);
    EXPECT_EQ(d.source, source);
    EXPECT_EQ(d.xform, 77u);
    // The undo has to come before the deletion, because a deleted mark can no longer be returned
    // to.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_to_mark(mark, nullptr);
    EXPECT_FALSE(hx::extract_definitions::definition_of(point, nullptr));
}

TEST_F(LinkedDefinitionsTest, TheParametersHoldTheObjectTheirFeatureMade) {
    const tag_t point = hx::entity::create_point(part.tag(), {0, 0, 0});
    struct Case {
        const Norvik::OM::ClassId* cls;
        const Norvik::OM::AttributeId* attribute;
    };
    const Case cases[] = {{&Norvik::EXTRACT_point_parmsClassId, &ATT_point__EXTRACT},
                          {&Norvik::DATUM_plane_extract_parmsClassId, &ATT_datum__DATUM},
                          {&Norvik::DATUM_axis_extract_parmsClassId, &ATT_datum__DATUM},
                          {&Norvik::SKETCH_PARMSClassId, &ATT_sketch__SKETCH_FEATURES},
                          {&Norvik::EXTRACT_route_port_parmsClassId, &ATT_port__ROUTE}};
    // One point serves all five features. What changes is the attribute in which each parameter
    // class holds it, read here through the object manager rather than through the setter's own
    // module.
    for (const Case& c : cases) {
        const tag_t feature = part.feature(*c.cls, "Linked");
        ASSERT_TRUE(hx::extract_definitions::set_made_object(feature, point));
        tag_t held = NULL_TAG;
        EXPECT_EQ(OM_ask_tag(hx::feature::parms_of(feature), *c.attribute, &held), 0);
        EXPECT_EQ(held, point);
    }
    // The parameters of an extracted body are not among the classes above, and the answer must be
    // false, not a write into some other attribute.
    EXPECT_FALSE(hx::extract_definitions::set_made_object(part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Body"),
                                                          point));
}

TEST_F(LinkedDefinitionsTest, FaceAndMirrorOperationsRefuseOtherKinds) {
    const tag_t body = part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Body");
    const tag_t face = part.feature(Norvik::EXTRACT_face_parmsClassId, "Face");
    const tag_t mirror = part.feature(Norvik::MODL_mirror_body_parmsClassId, "Mirror");
    const tag_t other = part.feature(Norvik::SKETCH_PARMSClassId, "Sketch");
    auto parms = [](tag_t f) { return hx::feature::parms_of(f); };
    // Each refusal has a code of its own: not a face, not a mirror, or no extracted object at all,
    // as for the sketch.
    EXPECT_EQ(EXTRBDY_parms_set_delete_holes(parms(body), true), EXTRBDY_ERR_NOT_FACE);
    EXPECT_EQ(EXTRBDY_parms_set_mirror_plane(parms(face), 5, 0), EXTRBDY_ERR_NOT_MIRROR);
    EXPECT_EQ(EXTRBDY_parms_set_reverse_normal(parms(other), true), EXTRBDY_ERR_NOT_EXTRACTED);
    EXPECT_EQ(EXTRBDY_parms_set_delete_holes(parms(face), true), 0);
    EXPECT_EQ(EXTRBDY_parms_set_mirror_plane(parms(mirror), 5, 6), 0);
    EXPECT_TRUE(hx::extracted_body::of(face).delete_holes);
    EXPECT_EQ(hx::extracted_body::of(mirror).mirror_plane, 5u);
    // Still false after the refused call on the body above, so that call stored nothing.
    EXPECT_FALSE(hx::extracted_body::of(body).delete_holes);
    EXPECT_TRUE(EXTRACT_is_face_frec(FREC_ask_frec_of_tag(face)));
    EXPECT_TRUE(MIRROR_is_mirror_frec(FREC_ask_frec_of_tag(mirror)));
    EXPECT_FALSE(MIRROR_is_mirror_frec(FREC_ask_frec_of_tag(body)));
}

TEST_F(LinkedDefinitionsTest, TheFeatureSchemaIsBootedOnce) {
    OM_schema_t first = CM_FEATURES_boot_schema();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(CM_FEATURES_boot_schema(), first);
    // Two boots leave a single journaled creation, which shows that the second call answered with
    // the existing schema.
    EXPECT_EQ(journal().count("OM_create_schema"), 1u);
}

}  // namespace
