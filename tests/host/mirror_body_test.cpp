// Mirror body features: the new body's faces are the mirror images of the
// body's, the feature lives on it, and with the extraction's setting it
// takes the colour and layer of the body it mirrors; a plane that is none
// makes nothing.
#include <gmock/gmock.h>

#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/topology.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxgeom/extract_color_layer.h"
#include "hxgeom/smart_on_face.h"
#include "hxmodel/mirror_body.h"
#include "hxpartdoc/part.h"
#include "support/host_fixture.h"

namespace mirror_body_test {

// Gives the tests a current work part holding one block and one datum plane to mirror it in.
class MirrorBodyTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("mirror body");
        hx::part::set_work_part(part);
        block = hx::topology::create_block(part);
        // The plane stands at x = 2 with its normal along x, so mirroring maps x to 4 - x and
        // leaves y and z alone.
        plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {2, 0, 0}, {1, 0, 0});
    }
    tag_t part = NULL_TAG, block = NULL_TAG, plane = NULL_TAG;
};

TEST_F(MirrorBodyTest, TheNewBodyIsTheMirrorImageAndTakesTheSourcesColourAndLayer) {
    // Colour and layer are set before mirroring, so the checks below can tell inherited values
    // from the new body's own.
    ASSERT_EQ(ES_write_color(block, 42), 0);
    ASSERT_EQ(ES_set_layer(block, 7), 0);
    FEATURE_RECORD_p_t feature = nullptr;
    ASSERT_EQ(MIRROR_create_frec(block, 0, plane, 0, false, &feature), 0);
    ASSERT_NE(feature, nullptr);
    EXPECT_TRUE(OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::MODL_mirror_body_parmsClassId));
    // The body is reached from the feature through its body reference.
    const tag_t mirrored = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(feature));
    const hx::entity::Entity* source = hx::entity::find(block);
    const hx::entity::Entity* image = hx::entity::find(mirrored);
    ASSERT_NE(image, nullptr);
    // Must stop the test on a mismatch, because the loop indexes both face lists with the source's
    // count.
    ASSERT_EQ(image->faces.size(), source->faces.size());
    // Faces are paired by index, so the mirrored body has to keep the source's face order.
    for (std::size_t i = 0; i < source->faces.size(); ++i) {
        const hx::entity::Entity* f = hx::entity::find(source->faces[i]);
        const hx::entity::Entity* g = hx::entity::find(image->faces[i]);
        // A face point at x = 1 must land at 3. The normal is a direction, so its x changes sign
        // without the offset of 4.
        EXPECT_DOUBLE_EQ(g->point.x, 4 - f->point.x);
        EXPECT_DOUBLE_EQ(g->point.y, f->point.y);
        EXPECT_DOUBLE_EQ(g->normal.x, -f->normal.x);
        EXPECT_DOUBLE_EQ(g->normal.z, f->normal.z);
    }

    // Until the command asks for the source's, the new body keeps its own.
    ASSERT_EQ(EXTRACT_set_color_and_layer(mirrored, block), 0);
    // The call above reports success yet leaves the layer at its default; layer 7 arrives after
    // the setting changes.
    EXPECT_EQ(ES_ask_entity_layer(mirrored), ES_DEFAULT_LAYER);
    EXTRACT_inherit_color_and_layer(false, false);
    ASSERT_EQ(EXTRACT_set_color_and_layer(mirrored, block), 0);
    int color = 0;
    ASSERT_EQ(ES_ask_entity_color(mirrored, &color), 0);
    EXPECT_EQ(color, 42);
    EXPECT_EQ(ES_ask_entity_layer(mirrored), 7);
}

TEST_F(MirrorBodyTest, NoBodyOrNoPlaneMakesNothing) {
    // A line serves as the wrong kind of object in both roles, first as body and then as plane. It
    // is created before the count below so that it belongs to the baseline.
    const tag_t curve = hx::entity::create_curve(part, ENTITY_TYPE_LINE);
    const std::size_t objects = hx::om::live_object_count();
    FEATURE_RECORD_p_t feature = nullptr;
    EXPECT_EQ(MIRROR_create_frec(curve, 0, plane, 0, false, &feature), MIRROR_ERR_NO_BODY);
    EXPECT_EQ(MIRROR_create_frec(block, 0, curve, 0, false, &feature), MIRROR_ERR_BAD_PLANE);
    // Body and plane are valid here, so the error comes from the null output pointer alone.
    EXPECT_EQ(MIRROR_create_frec(block, 0, plane, 0, false, nullptr), MIRROR_ERR_NO_FEATURE);
    EXPECT_EQ(feature, nullptr);
    // An unchanged object count shows that the refused calls left no partly built body or feature
    // behind.
    EXPECT_EQ(hx::om::live_object_count(), objects);
    EXPECT_EQ(hx::part::find_part(part)->features.size(), 0u);
}

}  // namespace mirror_body_test
