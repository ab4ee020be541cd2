// A feature picked in place of a face stands for its single face.
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/ff_feat_u.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class SingleFaceTest : public HostTest {};

// The feature's body decides the answer: it must have exactly one face. Two faces and no body at
// all give the same code, while a missing record has a code of its own.
TEST_F(SingleFaceTest, AFeatureOfOneFaceGivesItAndAnyOtherNone) {
    FixturePart part("plate");
    const tag_t one = part.sheet(1), two = part.sheet(2);
    const tag_t on_one = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {one});
    const tag_t on_two = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal", {two});
    // No body list is passed, so this feature has no face to offer.
    const tag_t on_none = part.feature(Norvik::FLIPNORMAL_feature_parmsClassId, "Reverse Normal");
    struct Case {
        const char* what;
        FEATURE_RECORD_p_t feature;
        int answer;
        tag_t face;
    };
    const Case cases[] = {
        {"a one-face sheet", hx::feature::record(on_one), 0, hx::entity::find(one)->faces[0]},
        {"a sheet of two faces", hx::feature::record(on_two), FF_FEAT_U_ERR_NOT_SINGLE_FACE, NULL_TAG},
        {"no body", hx::feature::record(on_none), FF_FEAT_U_ERR_NOT_SINGLE_FACE, NULL_TAG},
        {"no feature", nullptr, FF_FEAT_U_ERR_NOT_A_FEATURE, NULL_TAG},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts as a value that is not NULL_TAG, so the null expected on failure has to be
        // written by the call.
        tag_t face = 7;
        EXPECT_EQ(FF_FEAT_U_ask_single_face_from_frec(c.feature, &face), c.answer);
        EXPECT_EQ(face, c.face);
    }
    // A missing output pointer gets the code for a missing feature, even though the feature itself
    // is good.
    EXPECT_EQ(FF_FEAT_U_ask_single_face_from_frec(hx::feature::record(on_one), nullptr), FF_FEAT_U_ERR_NOT_A_FEATURE);
}

}  // namespace
