// Mirror-curve features: the parameters keep the section, the plane, the
// reflection as a matrix object and one lookup-table entry per curve, all
// read back through the attribute calls; a section without curves or a
// plane that is none makes nothing; undo takes the feature back.
#include <gmock/gmock.h>

#include <vector>

#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/cm_part_stamp.h"
#include "hxfeature/frec.h"
#include "hxmodelgeom/mirror_crv.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace mirror_crv_test {

using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

// Mirrors a section of one line and one arc in the plane x = 2 and checks what the new feature
// holds. The path runs from the feature record to its parameters object, from there to the tags it
// keeps, and through object_of to the matrix and the lookup entries behind those tags. The fixture
// makes the part, curves, section and plane before a test body starts, so a live-object count or
// an undo mark taken in the body covers the mirror calls alone. The last test leaves mirroring
// aside and checks how time stamps are handed out.
Norvik::OM::Object* object_of(tag_t tag) { return static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(tag)); }

std::vector<tag_t> tags_of(Norvik::OM::Object* object, const Norvik::OM::AttributeId& att) {
    int length = 0;
    // The length comes first because the vector must have its room before OM_ask_tags writes into
    // it. The checks are EXPECT, since an ASSERT cannot return from a function that has a result.
    EXPECT_EQ(OM_ask_array_length(object, att, &length), 0);
    std::vector<tag_t> out(static_cast<std::size_t>(length));
    if (length > 0) { EXPECT_EQ(OM_ask_tags(object, att, out.data()), 0); }
    return out;
}

class MirrorCrvTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("mirror");
        hx::part::set_work_part(part);
        // The order matters to the refusal cases, which pass curves[0], the line, where a plane is
        // wanted.
        curves = {hx::entity::create_curve(part, ENTITY_TYPE_LINE), hx::entity::create_curve(part, ENTITY_TYPE_ARC)};
        const double tolerances[3] = {0.01, 0.01, 0.5};
        section = OM_ask_object_tag(hx::collectors::new_section(part, tolerances, curves));
        // The plane x = 2.
        plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, {2, 0, 0}, {1, 0, 0});
    }
    tag_t part = NULL_TAG, section = NULL_TAG, plane = NULL_TAG;
    std::vector<tag_t> curves;
};

TEST_F(MirrorCrvTest, TheLookupTableReadsBackOneEntryPerCurve) {
    FEATURE_RECORD_p_t feature = nullptr;
    // Starts at -1 so that the 0 expected below shows the call wrote it.
    int code = -1;
    ASSERT_EQ(MIRROR_CRV_create_feature(section, plane, &feature, &code), 0);
    EXPECT_EQ(code, 0);
    ASSERT_NE(feature, nullptr);
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    // The class is confirmed before identifiers of that class are used to read the object.
    ASSERT_TRUE(OM_check_ptr_class(parms, Norvik::MIRROR_CRV_feature_parmsClassId));

    tag_t input = NULL_TAG, kept_plane = NULL_TAG, matrix = NULL_TAG;
    ASSERT_EQ(OM_ask_tag(parms, Norvik::MIRROR_CRV_feature_parms::inputAttId, &input), 0);
    ASSERT_EQ(OM_ask_tag(parms, Norvik::MIRROR_CRV_feature_parms::planeAttId, &kept_plane), 0);
    ASSERT_EQ(OM_ask_tag(parms, Norvik::MIRROR_CRV_feature_parms::matrixAttId, &matrix), 0);
    EXPECT_EQ(input, section);
    // The plane is kept as the tag MIRROR_CRV_entity_ask_om_tag gives for it, whereas the section
    // is kept under the very tag passed in.
    EXPECT_EQ(kept_plane, MIRROR_CRV_entity_ask_om_tag(plane));
    double kept[16] = {}, expected[16] = {};
    ASSERT_EQ(OM_ask_reals(object_of(matrix), Norvik::CM_matrix::matrixAttId, kept), 0);
    ASSERT_EQ(MIRROR_CRV_ask_mirror_matrix(plane, expected), 0);
    // Exact equality of all 16 reals: the kept matrix must be the one the ask call computes for
    // the same plane, with no tolerance.
    EXPECT_THAT(kept, ElementsAreArray(expected));
    // x' = 4 - x: the first row is (-1, 0, 0, 4).
    EXPECT_THAT(std::vector<double>(kept, kept + 4), ElementsAreArray({-1.0, 0.0, 0.0, 4.0}));

    const std::vector<tag_t> entries = tags_of(parms, Norvik::MIRROR_CRV_feature_parms::lookup_tablAttId);
    std::vector<tag_t> inputs;
    for (tag_t tag : entries) {
        Norvik::OM::Object* entry = object_of(tag);
        ASSERT_TRUE(OM_check_ptr_class(entry, Norvik::MIRROR_CRV_lookup_tableClassId));
        tag_t in = NULL_TAG, out = NULL_TAG;
        ASSERT_EQ(OM_ask_tag(entry, Norvik::MIRROR_CRV_lookup_table::input_curveAttId, &in), 0);
        ASSERT_EQ(OM_ask_tag(entry, Norvik::MIRROR_CRV_lookup_table::output_curvAttId, &out), 0);
        inputs.push_back(in);
        ASSERT_NE(out, NULL_TAG);
        // The output must be a curve of its own with the input's type, so the line gives a line
        // and the arc an arc.
        EXPECT_NE(out, in);
        EXPECT_EQ(RM_ask_entity_type(out), RM_ask_entity_type(in));
    }
    // Any order of entries passes, but the number must match: two curves need two entries, and a
    // curve listed twice or left out fails.
    EXPECT_THAT(inputs, UnorderedElementsAreArray(curves));

    // The entries and the matrix go with the feature.
    ASSERT_TRUE(hx::feature::delete_feature(feature->Tag()));
    // A deleted object's tag leads to a null pointer, so this shows the tag no longer names
    // anything live.
    EXPECT_FALSE(OM_valid_pointer(object_of(entries[0])));
    EXPECT_FALSE(OM_valid_pointer(object_of(matrix)));
}

TEST_F(MirrorCrvTest, NoCurvesOrNoPlaneMakesNothing) {
    const double tolerances[3] = {0.01, 0.01, 0.5};
    const tag_t empty = OM_ask_object_tag(hx::collectors::new_section(part, tolerances, {}));
    struct Case {
        const char* name;
        tag_t section, plane;
        int code;
    };
    // Each case spoils one argument. The second passes the plane's tag as the section, which
    // answers the same code as a section holding no curves.
    const Case cases[] = {
        {"empty section", empty, plane, MIRROR_CRV_ERR_NO_CURVES},
        {"no section", plane, plane, MIRROR_CRV_ERR_NO_CURVES},
        {"a curve for a plane", section, curves[0], MIRROR_CRV_ERR_BAD_PLANE},
    };
    // Counted after the empty section is made, so that section is not taken for something a
    // refused call left behind.
    const std::size_t objects = hx::om::live_object_count();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FEATURE_RECORD_p_t feature = nullptr;
        // Starts at 0, the success value, so the expected error code must have been written by the
        // call.
        int code = 0;
        EXPECT_EQ(MIRROR_CRV_create_feature(c.section, c.plane, &feature, &code), c.code);
        EXPECT_EQ(code, c.code);
        EXPECT_EQ(feature, nullptr);
    }
    EXPECT_EQ(hx::om::live_object_count(), objects);
    double matrix[16];
    EXPECT_EQ(MIRROR_CRV_ask_mirror_matrix(curves[0], matrix), MIRROR_CRV_ERR_BAD_PLANE);
    // The plane is a good one here, which leaves the null output array as the reason for the
    // refusal.
    EXPECT_EQ(MIRROR_CRV_ask_mirror_matrix(plane, nullptr), MIRROR_CRV_ERR_BAD_ARGUMENT);
}

TEST_F(MirrorCrvTest, UndoTakesTheFeatureAndItsCurvesBack) {
    // Set after the fixture's objects exist, so undo takes back the feature but not the section or
    // curves it was made from.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Mirror Curve");
    FEATURE_RECORD_p_t feature = nullptr;
    int code = 0;
    ASSERT_EQ(MIRROR_CRV_create_feature(section, plane, &feature, &code), 0);
    // The tags are read out before the undo, because the record and its entries go with it and can
    // be looked up afterwards by tag alone.
    const tag_t tag = feature->Tag();
    const std::vector<tag_t> entries =
        tags_of(FREC_ask_parms_of_frec(feature), Norvik::MIRROR_CRV_feature_parms::lookup_tablAttId);
    tag_t output = NULL_TAG;
    ASSERT_EQ(OM_ask_tag(object_of(entries[0]), Norvik::MIRROR_CRV_lookup_table::output_curvAttId, &output), 0);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(hx::feature::record(tag), nullptr);
    EXPECT_EQ(hx::entity::find(output), nullptr);
}

// A temporary plane's feature deleted again gives its stamp back.
TEST_F(MirrorCrvTest, TheNextFeatureTakesTheStampAfterTheLatestLiveOne) {
    const tag_t kept = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {}});
    const tag_t temporary = hx::feature::create_feature(part, {Norvik::DATUM_PARMSClassId, "Datum Plane", {}});
    ASSERT_TRUE(hx::feature::delete_feature(temporary));
    // Must follow the deletion: with the block at stamp 1, the latest live record is then the
    // block again and the next feature gets 2.
    ASSERT_EQ(CM_part_reset_time_stamp_to_latest_frec(part), 0);
    const tag_t next = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {}});
    EXPECT_EQ(FREC_ask_time_stamp(hx::feature::record(next)), FREC_ask_time_stamp(hx::feature::record(kept)) + 1);
    EXPECT_EQ(CM_part_reset_time_stamp_to_latest_frec(NULL_TAG), 1);
}

}  // namespace mirror_crv_test
