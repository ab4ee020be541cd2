// Finding the face of a swoop or crown feature: one face, or the free-form
// face between two planes, refused with the user told why otherwise.
#include "handles/drag_face.h"

#include <gmock/gmock.h>

#include "handles/drag_feature_fixture.h"
#include "hxassemblyref/occ.h"
#include "hxentity/entity.h"
#include "hxfeature/swoop_parms.h"
#include "hxpartdoc/part.h"
#include "standin/scripted_user.h"

namespace {

constexpr int B = JQ_SURF_BSURF;
constexpr int P = JQ_SURF_PLANE;
constexpr int C = JQ_SURF_CYLINDER;

class DragFaceTest : public DragFeatureTest {
protected:
    // Wraps the body in a swoop feature and searches from that feature's record, as a real edit
    // would. An empty result means the face was refused.
    std::optional<brevel::dragface::DragFace> find_on(tag_t body) {
        const tag_t feature = part.feature(Norvik::SWOOP_feature_parmsClassId, "Swoop", {body});
        return brevel::dragface::find(hx::feature::record(feature));
    }
};

// A single face is taken as it is. With several, there must be exactly three: one B-surface and
// two planes, in any order. A second B-surface, a cylinder, or a missing or extra plane is
// refused.
TEST_F(DragFaceTest, OneFaceOrTheFreeFormFaceBetweenTwoPlanes) {
    struct Case {
        std::vector<int> kinds;
        int found;  // index of the face found, -1 for none
        const char* message;
    };
    const Case cases[] = {
        {{B}, 0, nullptr},
        {{P}, 0, nullptr},  // one face is dragged whatever its kind; loading decides
        {{B, P, P}, 0, nullptr},
        {{P, P, B}, 2, nullptr},
        {{B, B, P}, -1, "Cannot drag booleaned face"},
        {{B, P, C}, -1, "Cannot drag booleaned face"},
        {{P, P, P}, -1, "Cannot drag booleaned face"},
        {{B, P}, -1, "Cannot drag booleaned face"},
        {{B, P, P, P}, -1, "Cannot drag booleaned face"},
        {{}, -1, "Face has no surface"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.kinds));
        const tag_t body = sheet(c.kinds);
        // A refusal opens a message box, so an answer is queued only for those cases.
        if (c.message) hx::user().answer(1);
        // Two messages recur in several rows, so an earlier case must not satisfy the check of a
        // later one.
        journal().clear();
        const auto found = find_on(body);
        ASSERT_EQ(found.has_value(), c.found >= 0);
        if (found) {
            EXPECT_EQ(found->face, faces()[c.found]);
            // Outside an assembly there is no occurrence to report.
            EXPECT_EQ(found->occurrence, NULL_TAG);
        } else {
            EXPECT_TRUE(told(c.message));
        }
    }
}

TEST_F(DragFaceTest, SuppressedFeatureAndModifiedSurfaceAreRefused) {
    const tag_t body = sheet({B});
    const tag_t feature = part.feature(Norvik::SWOOP_feature_parmsClassId, "Swoop", {body});
    hx::feature::set_suppressed(feature, true);
    hx::user().answer(1);
    EXPECT_FALSE(brevel::dragface::find(hx::feature::record(feature)));
    EXPECT_TRUE(told("Cannot edit a suppressed object"));

    // Lifting the suppression leaves the modified surface as the only reason for the second
    // refusal.
    hx::feature::set_suppressed(feature, false);
    hx::program("FREF_is_surface_modified").returns(1);
    hx::user().answer(1);
    journal().clear();
    EXPECT_FALSE(brevel::dragface::find(hx::feature::record(feature)));
    EXPECT_TRUE(told("Face has no surface"));
}

// With the work part reached through an occurrence, find() must return the face's occurrence tag
// in both fields, not the tag of the face in the part.
TEST_F(DragFaceTest, InAssemblyContextTheFaceOccurrenceIsDragged) {
    const tag_t body = sheet({B});
    const double rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    const double translation[3] = {10, 0, 0};
    FixturePart assembly("assembly");
    const tag_t occurrence = hx::part::create_occurrence(assembly.tag(), part.tag(), rotation, translation);
    // Passing the occurrence along with the part is what puts the search into assembly context.
    hx::part::set_work_part(part.tag(), occurrence);
    hx::occ::set_entity_occurrence(faces()[0], occurrence, 7777);
    const auto found = find_on(body);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->face, 7777u);
    EXPECT_EQ(found->occurrence, 7777u);
}

}  // namespace
