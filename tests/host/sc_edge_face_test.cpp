// Edge and face collectors reached through their class descriptors: the
// create operation makes a collector from a kind and a rule input, and the
// method tables answer the rule and the collected edges or faces, edit,
// update and clone it; a collector of the other class or a kind of the
// other class is refused with nothing changed.
#include <gmock/gmock.h>

#include <algorithm>
#include <vector>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_groups.h"
#include "hxentity/topology.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_display.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_edge_face.h"
#include "support/host_fixture.h"

namespace sc_edge_face_test {

using ::testing::ElementsAreArray;
using ::testing::UnorderedElementsAreArray;

// The cast is unchecked, so the class id asked for and the struct named here must belong to the
// same class, or calls go through the wrong slots.
const SC_EDGE_methods_s& edge_methods() {
    return *reinterpret_cast<const SC_EDGE_methods_s*>(OM_ask_class_descriptor(SC_EDGE_c)->methods);
}
const SC_FACE_methods_s& face_methods() {
    return *reinterpret_cast<const SC_FACE_methods_s*>(OM_ask_class_descriptor(SC_FACE_c)->methods);
}

// Goes straight to the class's create operation. The result is cast without a check, so Object
// must be the type that belongs to cls; a refused create comes back as null, which the refusal
// test below compares against.
template <typename Object>
Object* create(Norvik::OM::ClassId cls, int kind, const SC_input_data_s& input) {
    // The record points at the caller's input and lives for this one call.
    SC_create_data_s data{kind, &input};
    return static_cast<Object*>(OM_ask_class_descriptor(cls)->create(cls, &data));
}

// Host tags of the references a method answered (and the block freed).
std::vector<tag_t> referenced(int count, tag_t* references, int subtype) {
    std::vector<tag_t> out;
    // Faces are resolved by their own lookup; other subtypes go through the general one, which
    // needs the subtype as well.
    for (int i = 0; i < count; ++i)
        out.push_back(subtype == ENTITY_SUBTYPE_FACE ? hx::feature::face_of_reference(references[i])
                                                     : hx::feature::referenced_entity(references[i], subtype));
    // Freed after the loop has read the references; out holds host tags by then and does not need
    // the block.
    SM_free(references);
    return out;
}

class ScEdgeFaceTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        part = hx::part::create_part("collectors");
        hx::part::set_work_part(part);
        block = hx::topology::create_block(part);
    }
    // Finds the entity by its tag on each call and dereferences it unchecked, so block must name a
    // live body.
    const hx::entity::Entity& body() const { return *hx::entity::find(block); }
    std::vector<tag_t> collected_faces(SC_FACE_s* collector) {
        // Count and array start out empty, and the check below is an EXPECT because an ASSERT
        // cannot be used in a function that returns a value.
        int count = 0;
        tag_t* frefs = nullptr;
        EXPECT_EQ(face_methods().ask_faces(collector, &count, &frefs), 0);
        return referenced(count, frefs, ENTITY_SUBTYPE_FACE);
    }
    std::vector<tag_t> collected_edges(SC_EDGE_s* collector) {
        int count = 0;
        tag_t* erefs = nullptr;
        EXPECT_EQ(edge_methods().ask_edges(collector, &count, &erefs), 0);
        return referenced(count, erefs, ENTITY_SUBTYPE_EDGE);
    }
    tag_t part = NULL_TAG;
    tag_t block = NULL_TAG;
};

TEST_F(ScEdgeFaceTest, TheDescriptorsCarryTheMethodTablesInTheHostsOrder) {
    // Compares the size of the table with the count the header gives, so a slot added or dropped
    // on one side shows here and not as a call through a shifted slot.
    EXPECT_EQ(OM_ask_class_descriptor(SC_EDGE_c)->method_count, SC_EDGE_method_count);
    EXPECT_EQ(OM_ask_class_descriptor(SC_FACE_c)->method_count, SC_FACE_method_count);
}

TEST_F(ScEdgeFaceTest, AFaceRuleAnswersItsFacesThroughTheFaceMethods) {
    // Faces 0 and 2 leave a gap, so an answer that took the first two faces or the whole body
    // would not match.
    std::vector<tag_t> picked{body().faces[0], body().faces[2]};
    SC_input_data_s input{};
    SC_init_input_data(&input);
    // What first means depends on the kind: here it is the number of tags in objects, while the
    // tangent and body-edge rules further down put an entity's tag in it.
    input.first = 2;
    input.objects = picked.data();
    SC_FACE_s* collector = create<SC_FACE_s>(SC_FACE_c, SC_FACE_KIND_FACES, input);
    ASSERT_NE(collector, nullptr);
    EXPECT_TRUE(OM_check_ptr_class(collector, SC_FACE_c));
    EXPECT_TRUE(OM_check_ptr_class(collector, SC_collector_c));

    int kind = SC_KIND_NONE;
    SC_input_data_s rule{};
    ASSERT_EQ(face_methods().ask_rule(collector, &kind, &rule), 0);
    EXPECT_EQ(kind, SC_FACE_KIND_FACES);
    ASSERT_EQ(rule.first, 2);
    // The rule must come back in the order it was given, whereas the collected faces below may
    // come in any order.
    EXPECT_THAT(std::vector<tag_t>(rule.objects, rule.objects + rule.first), ElementsAreArray(picked));
    // The answered rule has to be released by the caller. Its pointer is expected to be null
    // afterwards, so the freed array cannot be read through it.
    SC_free_input_data(&rule);
    EXPECT_EQ(rule.objects, nullptr);
    EXPECT_THAT(collected_faces(collector), UnorderedElementsAreArray(picked));
}

TEST_F(ScEdgeFaceTest, AFeatureFacesRuleCollectsTheFacesOfTheFeature) {
    // The feature is made with the block as its body, so its faces are expected to be the full
    // face list of that body.
    const tag_t feature = hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {block}});
    ASSERT_NE(feature, NULL_TAG);
    SC_input_data_s input{};
    SC_init_input_data(&input);
    tag_t features[] = {feature};
    input.first = 1;
    input.objects = features;
    SC_FACE_s* collector = create<SC_FACE_s>(SC_FACE_c, SC_FACE_KIND_FEATURE, input);
    ASSERT_NE(collector, nullptr);
    EXPECT_THAT(collected_faces(collector), UnorderedElementsAreArray(body().faces));

    // The same faces by the finder on host tags, and on the feature's kernel feature.
    int n = 0;
    // This finder needs no collector object and answers face tags instead of references, so the
    // result is compared directly and does not pass through referenced().
    tag_t* faces = nullptr;
    ASSERT_EQ(SC_FACE_find_collected_faces_from_qjeids(SC_FACE_KIND_FEATURE, &input, &n, &faces), 0);
    EXPECT_THAT(std::vector<tag_t>(faces, faces + n), UnorderedElementsAreArray(body().faces));
    // Must be freed here, because the same pointer receives the next finder's array below.
    SM_free(faces);

    const tag_t kernel_feature = FREC_ask_top_feat_of_frec(hx::feature::record(feature), body().kernel);
    ASSERT_NE(kernel_feature, JQ_ENTITY_null);
    EXPECT_TRUE(JQ_ENTITY_is(kernel_feature));
    // Asking twice must give the same kernel feature, so the lookup may not make a new one per
    // call.
    EXPECT_EQ(FREC_ask_top_feat_of_frec(hx::feature::record(feature), body().kernel), kernel_feature);
    // This finder takes and answers kernel tags, so its faces are mapped back to host tags before
    // they are compared with the body's.
    ASSERT_EQ(SC_FACE__find_feature_faces(1, &kernel_feature, &n, &faces), 0);
    std::vector<tag_t> hosts;
    for (int i = 0; i < n; ++i) hosts.push_back(hx::entity::host_of_kernel(faces[i]));
    SM_free(faces);
    EXPECT_THAT(hosts, UnorderedElementsAreArray(body().faces));
}

TEST_F(ScEdgeFaceTest, AClonedEdgeCollectorKeepsTheRuleWhenTheOriginalIsEdited) {
    // A copy of the edge list of one face, kept as the expected answer while the edges are flagged
    // and the collectors change.
    const std::vector<tag_t> loop = hx::entity::find(body().faces[1])->edges;
    // With the whole loop flagged as tangent, a chain that starts at loop[0] can run all the way
    // round.
    for (tag_t e : loop) hx::topology::set_edge_flags(e, EDGE_FLAG_TANGENT);
    SC_input_data_s input{};
    SC_init_input_data(&input);
    // For the tangent rule first carries the seed edge's tag as an int; the check on the clone
    // casts it back.
    input.first = static_cast<int>(loop[0]);
    input.end_edge = NULL_TAG;
    input.start_direction = true;
    input.angle_tolerance = 0.5;
    SC_EDGE_s* original = create<SC_EDGE_s>(SC_EDGE_c, SC_EDGE_KIND_TANGENT, input);
    ASSERT_NE(original, nullptr);
    EXPECT_THAT(collected_edges(original), UnorderedElementsAreArray(loop));

    SC_EDGE_s* clone = edge_methods().clone(original);
    ASSERT_NE(clone, nullptr);
    EXPECT_NE(OM_ask_object_tag(clone), OM_ask_object_tag(original));
    EXPECT_TRUE(OM_check_ptr_class(clone, SC_EDGE_c));
    int kind = SC_KIND_NONE;
    SC_input_data_s rule{};
    // Reads the rule from the clone field by field. The angle can be compared exactly because 0.5
    // is carried over and not computed.
    ASSERT_EQ(edge_methods().ask_rule(clone, &kind, &rule), 0);
    EXPECT_EQ(kind, SC_EDGE_KIND_TANGENT);
    EXPECT_EQ(static_cast<tag_t>(rule.first), loop[0]);
    EXPECT_EQ(rule.end_edge, NULL_TAG);
    EXPECT_TRUE(rule.start_direction);
    EXPECT_EQ(rule.angle_tolerance, 0.5);
    SC_free_input_data(&rule);

    SC_input_data_s body_rule{};
    SC_init_input_data(&body_rule);
    body_rule.first = static_cast<int>(block);
    // Starts at -1 so that the 0 expected below must have been written by the call.
    int error = -1;
    // The return value tells whether the rule changed and error tells whether it was refused: true
    // with 0 is a change, false with 0 is the same rule again, and false with a code is a refusal.
    EXPECT_TRUE(edge_methods().edit_rule(original, SC_EDGE_KIND_BODY_EDGES, &body_rule, &error));
    EXPECT_EQ(error, 0);
    // The edit changes the rule; update comes before the edges are asked for, so that they are
    // collected by the new rule.
    ASSERT_EQ(edge_methods().update(original), 0);
    EXPECT_THAT(collected_edges(original), UnorderedElementsAreArray(body().edges));
    // The clone still answers the loop, so it must not share its rule with the original.
    EXPECT_THAT(collected_edges(clone), UnorderedElementsAreArray(loop));
    // The same rule again is no change.
    EXPECT_FALSE(edge_methods().edit_rule(original, SC_EDGE_KIND_BODY_EDGES, &body_rule, &error));
    EXPECT_EQ(error, 0);
}

TEST_F(ScEdgeFaceTest, ACollectorOfTheOtherClassOrAKindOfTheOtherClassChangesNothing) {
    std::vector<tag_t> picked{body().faces[0]};
    SC_input_data_s faces{};
    SC_init_input_data(&faces);
    faces.first = 1;
    faces.objects = picked.data();
    SC_FACE_s* face_collector = create<SC_FACE_s>(SC_FACE_c, SC_FACE_KIND_FACES, faces);
    ASSERT_NE(face_collector, nullptr);
    // The cast changes the pointer's type and nothing in the object, so the edge methods have to
    // recognise a face collector by the object's own class.
    auto* as_edge = reinterpret_cast<SC_EDGE_s*>(face_collector);

    // count starts at -1, so the 0 expected after the refusal shows that the call resets its
    // outputs.
    int kind = 0, count = -1, error = 0;
    tag_t* erefs = nullptr;
    SC_input_data_s rule{};
    EXPECT_EQ(edge_methods().ask_rule(as_edge, &kind, &rule), SC_ERR_NOT_A_COLLECTOR);
    EXPECT_EQ(kind, SC_KIND_NONE);
    EXPECT_EQ(edge_methods().ask_edges(as_edge, &count, &erefs), SC_ERR_NOT_A_COLLECTOR);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(erefs, nullptr);
    EXPECT_EQ(edge_methods().update(as_edge), SC_ERR_NOT_A_COLLECTOR);
    // clone has no error code to give, so a refusal shows as null.
    EXPECT_EQ(edge_methods().clone(as_edge), nullptr);

    SC_input_data_s body_edges{};
    SC_init_input_data(&body_edges);
    body_edges.first = static_cast<int>(block);
    EXPECT_FALSE(edge_methods().edit_rule(as_edge, SC_EDGE_KIND_BODY_EDGES, &body_edges, &error));
    EXPECT_EQ(error, SC_ERR_NOT_A_COLLECTOR);
    // The collector is of the right class here and the kind is not, which has a code of its own.
    EXPECT_FALSE(face_methods().edit_rule(face_collector, SC_EDGE_KIND_BODY_EDGES, &body_edges, &error));
    EXPECT_EQ(error, SC_ERR_BAD_RULE);
    // A face the rule cannot use leaves the rule as it was.
    tag_t not_a_face[] = {body().edges[0]};
    // A shallow copy: first stays 1 and the objects pointer is replaced in bad alone, so faces is
    // still good for the create calls below.
    SC_input_data_s bad = faces;
    bad.objects = not_a_face;
    EXPECT_FALSE(face_methods().edit_rule(face_collector, SC_FACE_KIND_FACES, &bad, &error));
    EXPECT_EQ(error, SC_ERR_BAD_SEED);
    EXPECT_THAT(collected_faces(face_collector), ElementsAreArray(picked));

    // The create operation of one class takes none of the other's kinds.
    const std::size_t objects = hx::om::live_object_count();
    EXPECT_EQ(create<SC_EDGE_s>(SC_EDGE_c, SC_FACE_KIND_FACES, faces), nullptr);
    EXPECT_EQ(create<SC_FACE_s>(SC_FACE_c, SC_EDGE_KIND_BODY_EDGES, body_edges), nullptr);
    EXPECT_EQ(OM_ask_class_descriptor(SC_FACE_c)->create(SC_FACE_c, nullptr), nullptr);
    // The count was taken with face_collector already alive, so equality means the three refused
    // creates left no object behind.
    EXPECT_EQ(hx::om::live_object_count(), objects);
}

}  // namespace sc_edge_face_test
