// The replacement assistant's questions to the host: the reparentable
// references of a feature with two parents, of a new parent and of a body
// nobody programmed; the objects shown for a feature; match pairs stored
// sorted with each pair kept together; the current-feature reset setting.
#include "hxfeature/pem_reparent.h"

#include <gtest/gtest.h>

#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxfeature/frec_relations.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Each test builds its features and bodies in one part and asks the host about them. The
// references offered come from lists programmed per object or, for an object without one, from the
// faces and edges of its body. Blocks the host returns are copied into vectors and freed at once,
// so the tests compare plain lists in which order counts.
class PemReparentTest : public HostTest {
protected:
    // With current_side true the answer gathers the references of the object's parents; with false
    // it gives the object's own.
    std::vector<tag_t> refs(tag_t object, bool current_side) {
        int count = 0;
        tag_t* block = nullptr;
        EXPECT_EQ(PEM__ask_reparentable_refs(object, false, current_side, &count, &block), 0);
        std::vector<tag_t> tags(block, block + count);
        SM_free(block);
        return tags;
    }
    FixturePart part{"reparented"};
};

TEST_F(PemReparentTest, AFeatureWithTwoParentsOffersTheReferencesOfBoth) {
    const tag_t first_body = part.solid(2), second_body = part.solid(2), replacement = part.solid(1);
    const tag_t first = part.feature(Norvik::FEATURE_PARMSClassId, "First", {first_body});
    const tag_t second = part.feature(Norvik::FEATURE_PARMSClassId, "Second", {second_body});
    const tag_t feature = part.feature(Norvik::FEATURE_PARMSClassId, "Linked", {part.solid(1)});
    // The relations are a local copy, so a new parent list takes effect only once set_relations
    // writes it back.
    hx::feature::Relations relations = hx::feature::relations(feature);
    relations.parents = {first, second};
    hx::feature::set_relations(feature, relations);
    const tag_t a = hx::entity::find(first_body)->faces[0], b = hx::entity::find(second_body)->faces[1];
    // The parents offer a, b and b in turn; the second b is dropped and the order of first
    // appearance stays, giving a, b.
    hx::pem::program_reparentable_refs(first, {a, b});
    hx::pem::program_reparentable_refs(second, {b});
    EXPECT_EQ(refs(feature, true), (std::vector<tag_t>{a, b})) << "a reference of both parents once";
    // A parent nobody programmed offers the faces and edges of its body.
    const tag_t lone = part.feature(Norvik::FEATURE_PARMSClassId, "Lone", {part.solid(1)});
    relations.parents = {first, lone};
    hx::feature::set_relations(feature, relations);
    const auto* lone_body = hx::entity::find(hx::feature::bodies_of(lone).at(0));
    std::vector<tag_t> with_lone{a, b};
    // The programmed references of the first parent come first, then the lone body's faces, then
    // its edges; the comparison depends on this order.
    with_lone.insert(with_lone.end(), lone_body->faces.begin(), lone_body->faces.end());
    with_lone.insert(with_lone.end(), lone_body->edges.begin(), lone_body->edges.end());
    EXPECT_EQ(refs(feature, true), with_lone);
    // The new parent's side: its own references, a body's faces and edges.
    const auto* body = hx::entity::find(replacement);
    std::vector<tag_t> expected = body->faces;
    expected.insert(expected.end(), body->edges.begin(), body->edges.end());
    EXPECT_EQ(refs(replacement, false), expected);
    int count = 0;
    tag_t* block = nullptr;
    // A null object is refused with an error code and leaves no block to free.
    EXPECT_EQ(PEM__ask_reparentable_refs(NULL_TAG, false, true, &count, &block), PEM_ERR_NO_OBJECT);
    EXPECT_EQ(block, nullptr);
}

TEST_F(PemReparentTest, PairsAreStoredSortedByTheCurrentSide) {
    Norvik::PEM* pem = nullptr;
    // A count of 0 with null arrays makes an empty match, which the next call fills.
    ASSERT_EQ(PEM_create(0, nullptr, nullptr, PEM_MATCH_UNRESOLVED, &pem), 0);
    const tag_t olds[] = {30, 10, 20};
    const tag_t news[] = {3, 1, 2};
    // The pairs 30-3, 10-1 and 20-2 go in, and ordering by the first array gives 10-1, 20-2, 30-3.
    ASSERT_EQ(PEM__sort_arrays_and_add_to_pem(pem, 3, olds, news), 0);
    int count = 0;
    tag_t *got_old = nullptr, *got_new = nullptr;
    ASSERT_EQ(PEM_ask_objects(pem, &count, &got_old, &got_new), 0);
    EXPECT_EQ(std::vector<tag_t>(got_old, got_old + count), (std::vector<tag_t>{10, 20, 30}));
    EXPECT_EQ(std::vector<tag_t>(got_new, got_new + count), (std::vector<tag_t>{1, 2, 3}));
    SM_free(got_old);
    SM_free(got_new);
    // With a count of 2 both arrays are required, so the null one is refused.
    EXPECT_EQ(PEM__sort_arrays_and_add_to_pem(pem, 2, nullptr, news), PEM_ERR_BAD_OBJECTS);
    OM_delete_object(reinterpret_cast<Norvik::OM::Object*>(pem));
}

TEST_F(PemReparentTest, AFeatureShowsItsBodiesAndTheResetSettingReadsBack) {
    const tag_t body = part.solid(1);
    const tag_t feature = part.feature(Norvik::FEATURE_PARMSClassId, "Linked", {body});
    int count = 0;
    tag_t* shown = nullptr;
    // This call takes the feature's record instead of its tag, hence the conversion first.
    ASSERT_EQ(PEM__find_display_objects_for_frec(FREC_ask_frec_of_tag(feature), &count, &shown), 0);
    EXPECT_EQ(std::vector<tag_t>(shown, shown + count), std::vector<tag_t>{body});
    SM_free(shown);
    // A body is its own displayed object.
    EXPECT_EQ(PEM__find_displayed_object(body), body);
    EXPECT_EQ(QX_face_ask_proto_body(hx::entity::find(body)->faces[0]), body);
    EXPECT_TRUE(CM_can_reset_mcf());
    CM_set_can_reset_mcf(false);
    EXPECT_FALSE(CM_can_reset_mcf());
    // The setting is put back to the value the test found.
    CM_set_can_reset_mcf(true);
}

}  // namespace
