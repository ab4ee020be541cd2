// The face blend's wall fill: the wall type and the faces handed back follow
// the objects' classification, which the host finds itself, without one
// journaled entry per object.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxmodel/blef.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

class BlefWallFillTest : public HostTest {
public:
    FixturePart part{"walls"};
    tag_t body = hx::entity::create_body(part.tag(), false, 3);
    tag_t face(int i) const { return hx::entity::find(body)->faces.at(static_cast<std::size_t>(i)); }
};

TEST_F(BlefWallFillTest, WallTypeFollowsTheObjectsAndTheFacesAreCopied) {
    const tag_t curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
    struct Case {
        const char* name;
        std::vector<tag_t> objects;
        int wall_type;
    };
    const Case cases[] = {
        {"faces only", {face(0), face(1)}, 0},
        {"a whole body among faces", {face(0), body}, 1},
        {"a whole body alone", {body}, 1},
        {"an object that is no wall object", {curve}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal().clear();
        int wall_type = -1, count = 0;
        tag_t* faces = nullptr;
        ASSERT_EQ(BLEF_fill_faces_set(nullptr, static_cast<int>(c.objects.size()), c.objects.data(), &wall_type,
                                      &count, &faces),
                  0);
        EXPECT_EQ(wall_type, c.wall_type);
        ASSERT_EQ(count, static_cast<int>(c.objects.size()));
        EXPECT_EQ(std::vector<tag_t>(faces, faces + count), c.objects);
        SM_free(faces);
        EXPECT_EQ(journal().count("BLEF_classify_entity"), 0u);
        EXPECT_EQ(journal().count("RM_ask_entity_type_and_subtype"), 0u);
    }
}

// A classification the test gives an object counts as the host's own.
TEST_F(BlefWallFillTest, GivenClassificationDecidesTheWallType) {
    hx::blef::set_classification(face(2), BLEF_CLASS_WHOLE_BODY);
    const tag_t objects[] = {face(0), face(2)};
    int wall_type = -1, count = 0;
    tag_t* faces = nullptr;
    ASSERT_EQ(BLEF_fill_faces_set(nullptr, 2, objects, &wall_type, &count, &faces), 0);
    EXPECT_EQ(wall_type, 1);
    SM_free(faces);
}

}  // namespace
