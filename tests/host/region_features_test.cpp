// What the host keeps of its region features (offset region, local scale,
// move region, pattern face) when a session states it: each command's
// record-filling call reads it back for an edit, undo takes it back, and a
// statement the host would not have made keeps nothing.
#include <gmock/gmock.h>

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/dfo_region.h"
#include "hxmodelcore/lscale.h"
#include "hxmodelcore/movef.h"
#include "hxmodelcore/ofst.h"
#include "hxmodelcore/ptrn.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"

namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

std::vector<tag_t> faces_of(const DFO_region_list_s& list) {
    // A list without a face array gives an empty vector and its count is not used. The tags are
    // copied, so the result stays usable after DFO_region_destroy has released the list.
    return list.faces ? std::vector<tag_t>(list.faces, list.faces + list.count) : std::vector<tag_t>{};
}

// Holds one part with a single body and one feature of each kind on it, none of them stated yet.
// Each test states the features itself through the hx::dfo setters.
class RegionFeaturesTest : public HostTest {
public:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("slab");
        // The tests index the faces up to faces[2], so the body has to come with at least three of
        // them.
        const tag_t body = hx::entity::create_body(part, false, 3);
        faces = hx::entity::find(body)->faces;
        point = hx::entity::create_point(part, {0, 0, 1});
        other_point = hx::entity::create_point(part, {0, 0, 5});
        // The order of this list is what gives features its indices: 0 is the offset, 1 the local
        // scale, 2 the move, 3 the circular pattern and 4 the block. An entry put in the middle
        // would shift the features that the tests pick by number.
        for (auto [cls, name] : std::vector<std::pair<Norvik::OM::ClassId, const char*>>{
                 {Norvik::DFO_OFFSET_PARMSClassId, "Offset Region"},
                 {Norvik::DFO_UNIFORM_LSCALE_PARMSClassId, "Local Scale"},
                 {Norvik::MOVEF_PARMSClassId, "Move Region"},
                 {Norvik::PATTERNFACE_CIRC_PARMSClassId, "Pattern Face"},
                 {Norvik::BLOCK_PARMSClassId, "Block"}})
            features.push_back(hx::feature::create_feature(part, {cls, name, {body}}));
    }

    // Seeds, boundary and non-blends each get a different face, in that order, so a host that
    // mixed up two of the lists would fail the comparisons.
    hx::dfo::StoredRegion region() const { return {{faces[0]}, {faces[2]}, {faces[1]}}; }
    Norvik::FEATURE_RECORD* record(int i) const { return FREC_ask_frec_of_tag(features[i]); }

    tag_t part = NULL_TAG, point = NULL_TAG, other_point = NULL_TAG;
    std::vector<tag_t> faces, features;  // offset, local scale, move, circular pattern, block
};

// The feature's own command reads what the session stated, region lists
// included, for an edit.
TEST_F(RegionFeaturesTest, EachCommandsRecordIsFilledFromTheStatedFeature) {
    // The offset is stated as an expression and has to come back as the text "2*2", not as its
    // value 4.
    ASSERT_EQ(hx::dfo::set_offset_region(features[0], region(), "2*2"), 0);
    OFST_data_t offset{};
    OFST_data_init_data(record(0), 1, &offset);
    EXPECT_STREQ(offset.offset, "2*2");
    EXPECT_EQ(offset.feature, record(0));
    EXPECT_THAT(faces_of(offset.region.seeds), ElementsAre(faces[0]));
    EXPECT_THAT(faces_of(offset.region.boundary), ElementsAre(faces[2]));
    EXPECT_THAT(faces_of(offset.region.non_blends), ElementsAre(faces[1]));
    // The filled record's region lists are released here, once the comparisons above have read
    // them.
    DFO_region_destroy(&offset.region);

    // Only the uniform factor is stated. The X factor is left as the spec has it and reads back as
    // "1" below.
    hx::dfo::LocalScaleSpec scale;
    scale.point = point;
    scale.factors[LSCALE_FACTOR_UNIFORM] = "2.5";
    scale.region = region();
    ASSERT_EQ(hx::dfo::set_local_scale(features[1], scale), 0);
    LSCALE_data_t scaled{};
    LSCALE_load_data(record(1), 1, &scaled);
    EXPECT_EQ(scaled.type, LSCALE_UNIFORM);
    EXPECT_EQ(scaled.reference_point, point);
    EXPECT_STREQ(scaled.factors[LSCALE_FACTOR_UNIFORM], "2.5");
    EXPECT_STREQ(scaled.factors[LSCALE_FACTOR_X], "1");
    EXPECT_THAT(faces_of(scaled.region.seeds), ElementsAre(faces[0]));
    DFO_region_destroy(&scaled.region);

    // The count and the angle are stated, while the X number is not and comes back as "2". The
    // region has no non-blend faces, which the host accepts.
    hx::dfo::PatternFaceSpec pattern;
    pattern.type = PTRN_CIRCULAR;
    pattern.x_axis = point;
    pattern.texts[PTRN_TEXT_CIRCULAR_NUMBER] = "6";
    pattern.texts[PTRN_TEXT_ANGLE] = "60";
    pattern.region = {{faces[0]}, {faces[2]}, {}};
    ASSERT_EQ(hx::dfo::set_pattern_face(features[3], pattern), 0);
    PTRN_data_t patterned{};
    PTRN_data_init_data(record(3), 1, &patterned);
    EXPECT_EQ(patterned.type, PTRN_CIRCULAR);
    EXPECT_EQ(patterned.x_reference, point);
    EXPECT_STREQ(patterned.texts[PTRN_TEXT_CIRCULAR_NUMBER], "6");
    EXPECT_STREQ(patterned.texts[PTRN_TEXT_X_NUMBER], "2");
    EXPECT_THAT(faces_of(patterned.region.boundary), ElementsAre(faces[2]));
    DFO_region_destroy(&patterned.region);
}

// Each method gives the feature a transformation of its own kind, which the
// edit's record holds and the host's type query names.
TEST_F(RegionFeaturesTest, MoveRegionHoldsATransformationOfItsMethod) {
    // A point entity serves as the direction object, so the cases need no other kind of entity.
    const tag_t direction = hx::entity::create_point(part, {1, 0, 0});
    // Each row fills only the object slots its method needs and leaves the others NULL_TAG. The
    // distance and the angle also carry a value text, while the other two methods are stated with
    // an empty one.
    const struct {
        int method;
        std::array<tag_t, 3> objects;
        const char* value;
    } cases[] = {
        {Norvik::TRANS_P_TO_P, {point, other_point, NULL_TAG}, ""},
        {Norvik::TRANS_DIST, {direction, NULL_TAG, NULL_TAG}, "4"},
        {Norvik::TRANS_ANGLE, {direction, point, NULL_TAG}, "30"},
        {Norvik::TRANS_A_TO_A, {direction, other_point, point}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        hx::dfo::MoveRegionSpec spec;
        spec.method = c.method;
        spec.objects = c.objects;
        spec.value = c.value;
        spec.region = region();
        // Every pass restates the same feature, so a transformation left over from the pass before
        // would show up as the wrong type below.
        ASSERT_EQ(hx::dfo::set_move_region(features[2], spec), 0);
        MOVEF_data_t moved{};
        MOVEF_data_init_data(record(2), 1, &moved);
        EXPECT_EQ(moved.motion_type, c.method);
        ASSERT_NE(moved.transformation, nullptr);
        EXPECT_EQ(TRANS_ask_type(moved.transformation), c.method);
        EXPECT_EQ(moved.feature, record(2));
        // One feature is edited here, and both record fields name it.
        EXPECT_EQ(moved.second_feature, record(2));
        DFO_region_destroy(&moved.region);
    }
}

// A statement the host would not have made answers the module's code and
// keeps nothing: the edit's record-filling still refuses the feature.
TEST_F(RegionFeaturesTest, AStatementTheHostWouldRefuseKeepsNothing) {
    // Only the boundary has a face, so the empty seed list is the one reason for a refusal.
    const hx::dfo::StoredRegion no_seeds{{}, {faces[2]}, {}};
    hx::dfo::LocalScaleSpec general;
    general.type = LSCALE_GENERAL;  // the feature is a uniform one
    general.csys = point;
    general.region = region();
    // The point and the region are given, which leaves the factor "0" as the only thing to refuse.
    hx::dfo::LocalScaleSpec zero_factor;
    zero_factor.point = point;
    zero_factor.factors[LSCALE_FACTOR_UNIFORM] = "0";
    zero_factor.region = region();
    hx::dfo::MoveRegionSpec bad_distance;
    bad_distance.method = Norvik::TRANS_DIST;
    bad_distance.objects = {point, NULL_TAG, NULL_TAG};
    // The text breaks off after the operator, so it has no value.
    bad_distance.value = "4+";
    bad_distance.region = region();
    // Copied from the bad distance, but with a text that evaluates, so that the method number
    // alone is wrong.
    hx::dfo::MoveRegionSpec unknown_method = bad_distance;
    unknown_method.method = 4;
    unknown_method.value = "4";
    hx::dfo::PatternFaceSpec half_count;
    half_count.type = PTRN_CIRCULAR;
    half_count.x_axis = point;
    // This text does evaluate, to 2.5, and is refused only because a count has to be whole.
    half_count.texts[PTRN_TEXT_CIRCULAR_NUMBER] = "2.5";
    half_count.region = region();
    // The copy gets a whole count again and loses its axis, so the missing reference is what the
    // host has to report.
    hx::dfo::PatternFaceSpec no_axis = half_count;
    no_axis.texts[PTRN_TEXT_CIRCULAR_NUMBER] = "3";
    no_axis.x_axis = NULL_TAG;

    // The lambda in set makes the refused statement, and init then tries to read the same feature
    // for an edit. Both capture by reference, so the specs above have to outlive the loop.
    const struct {
        const char* what;
        std::function<int()> set;
        int code;
        std::function<void()> init;
    } cases[] = {
        {"an offset on a block", [&] { return hx::dfo::set_offset_region(features[4], region(), "5"); },
         OFST_ERR_BAD_FEATURE, [&] { OFST_data_t d{}; OFST_data_init_data(record(4), 1, &d); }},
        {"an offset without seeds", [&] { return hx::dfo::set_offset_region(features[0], no_seeds, "5"); },
         OFST_ERR_NO_REGION, [&] { OFST_data_t d{}; OFST_data_init_data(record(0), 1, &d); }},
        {"an offset that does not evaluate", [&] { return hx::dfo::set_offset_region(features[0], region(), "5*"); },
         OFST_ERR_BAD_OFFSET, [&] { OFST_data_t d{}; OFST_data_init_data(record(0), 1, &d); }},
        {"a general scale on a uniform one", [&] { return hx::dfo::set_local_scale(features[1], general); },
         LSCALE_ERR_BAD_FEATURE, [&] { LSCALE_data_t d{}; LSCALE_load_data(record(1), 1, &d); }},
        {"a factor of 0", [&] { return hx::dfo::set_local_scale(features[1], zero_factor); }, LSCALE_ERR_BAD_FACTOR,
         [&] { LSCALE_data_t d{}; LSCALE_load_data(record(1), 1, &d); }},
        {"a distance that does not evaluate", [&] { return hx::dfo::set_move_region(features[2], bad_distance); },
         MOVEF_ERR_NO_TRANSFORMATION, [&] { MOVEF_data_t d{}; MOVEF_data_init_data(record(2), 1, &d); }},
        {"a method outside 0 to 3", [&] { return hx::dfo::set_move_region(features[2], unknown_method); },
         MOVEF_ERR_NO_TRANSFORMATION, [&] { MOVEF_data_t d{}; MOVEF_data_init_data(record(2), 1, &d); }},
        {"a count that is no whole number", [&] { return hx::dfo::set_pattern_face(features[3], half_count); },
         PTRN_ERR_BAD_NUMBER, [&] { PTRN_data_t d{}; PTRN_data_init_data(record(3), 1, &d); }},
        {"a circular pattern without its axis", [&] { return hx::dfo::set_pattern_face(features[3], no_axis); },
         PTRN_ERR_NO_REFERENCE, [&] { PTRN_data_t d{}; PTRN_data_init_data(record(3), 1, &d); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The statement comes first, since the throw below shows that the refused call left
        // nothing behind. Several rows share a feature, which works only because no row's
        // statement is ever kept.
        EXPECT_EQ(c.set(), c.code);
        EXPECT_THROW(c.init(), Norvik::Error::Exception);
    }
}

// Undo to a mark before the statement takes it back, as it takes back a
// feature the command made.
TEST_F(RegionFeaturesTest, UndoTakesTheStatedFeatureBack) {
    // Stated before the mark is set, so this is the state that the undo has to return to.
    ASSERT_EQ(hx::dfo::set_offset_region(features[0], region(), "5"), 0);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "restate");
    // Differs from the first statement in both the text and the seeds, so an undo that restored
    // only one of them would be noticed.
    ASSERT_EQ(hx::dfo::set_offset_region(features[0], {{faces[1]}, {}, {}}, "7"), 0);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    // The mark outlives the undo to it and is deleted separately.
    ASSERT_EQ(UNDO_QJ_delete_mark(mark, nullptr), 0);
    OFST_data_t d{};
    OFST_data_init_data(record(0), 1, &d);
    EXPECT_STREQ(d.offset, "5");
    EXPECT_THAT(faces_of(d.region.seeds), ElementsAreArray({faces[0]}));
    DFO_region_destroy(&d.region);
}

}  // namespace
