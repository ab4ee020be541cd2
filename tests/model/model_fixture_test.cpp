// The part model as a command sees it: a fixture part's topology through the
// kernel queries, its features and references, and undo of model changes.
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/exp.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

// Small parts are built through FixturePart and then read back through the same query functions
// that commands call. Two kinds of tag are in play: ES_solid_ask_keldon_tag leads from a model
// entity to its kernel entity, and qxlook leads back. The undo tests share MarkedChanges, which
// puts three changes under one mark, and then either roll back to the mark or drop it. The
// create-function test makes FLIPNORMAL_construct fail in several ways and looks for anything left
// in the part.
class ModelTest : public HostTest {};

// Copies the kernel's list into a vector and frees the list here, so callers hold no kernel
// memory. The check is an EXPECT because ASSERT cannot be used in a function that returns a value;
// if the call fails and leaves its outputs alone, n is still 0 and the result is empty.
std::vector<tag_t> kernel_faces(tag_t body) {
    int n = 0;
    tag_t* faces = nullptr;
    EXPECT_EQ(JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n, &faces), 0);
    std::vector<tag_t> out(faces, faces + n);
    JQ_MEMORY_free(faces);
    return out;
}

TEST_F(ModelTest, SheetWithFourFacesAnswersTheKernelQueries) {
    FixturePart part("plate");
    tag_t sheet = part.sheet(4);

    int type = 0, subtype = -1;
    ASSERT_EQ(RM_ask_entity_type_and_subtype(sheet, &type, &subtype), 0);
    EXPECT_EQ(type, ENTITY_TYPE_SOLID);
    EXPECT_EQ(subtype, ENTITY_SUBTYPE_BODY);

    tag_t kernel = ES_solid_ask_keldon_tag(sheet);
    EXPECT_TRUE(JQ_ENTITY_is(kernel));
    EXPECT_EQ(qxlook(kernel), sheet);
    int body_type = 0;
    ASSERT_EQ(JQ_BODY_ask_type(kernel, &body_type), 0);
    EXPECT_EQ(body_type, JQ_BODY_TYPE_SHEET);

    auto faces = kernel_faces(sheet);
    ASSERT_EQ(faces.size(), 4u);
    tag_t first = qxlook(faces[0]);
    ASSERT_EQ(RM_ask_entity_type_and_subtype(first, &type, &subtype), 0);
    EXPECT_EQ(subtype, ENTITY_SUBTYPE_FACE);
    tag_t owner = NULL_TAG;
    ASSERT_EQ(JQ_FACE_ask_body(faces[0], &owner), 0);
    EXPECT_EQ(owner, kernel);
    double point[3], normal[3];
    ASSERT_EQ(QX_face_ask_normal_at_midpoint(first, point, normal), 0);
    EXPECT_EQ(normal[2], 1.0);

    // Neighbouring faces share an edge, whose faces are the two of them.
    int n_edges = 0;
    tag_t* edges = nullptr;
    // The order of the answers matters here: the first edge of face 1 must be the one it shares
    // with face 0, and that edge must list face 0 before face 1.
    ASSERT_EQ(JQ_FACE_ask_edges(faces[1], &n_edges, &edges), 0);
    EXPECT_EQ(n_edges, 2);
    int n_edge_faces = 0;
    tag_t* edge_faces = nullptr;
    ASSERT_EQ(JQ_EDGE_ask_faces(edges[0], &n_edge_faces, &edge_faces), 0);
    ASSERT_EQ(n_edge_faces, 2);
    EXPECT_EQ(edge_faces[0], faces[0]);
    EXPECT_EQ(edge_faces[1], faces[1]);
    JQ_MEMORY_free(edges);
    JQ_MEMORY_free(edge_faces);
    tag_t surface = NULL_TAG;
    int surface_class = 0;
    ASSERT_EQ(JQ_FACE_ask_surf(faces[0], &surface), 0);
    ASSERT_EQ(JQ_ENTITY_ask_class(surface, &surface_class), 0);
    EXPECT_EQ(surface_class, JQ_SURF_PLANE);
}

TEST_F(ModelTest, KernelQueriesRefuseWrongOrUnknownTags) {
    FixturePart part("plate");
    tag_t solid = part.solid(1);
    tag_t face_kernel = kernel_faces(solid).at(0);
    // These starting values are checked after the refusals: a refused query must leave both
    // outputs untouched, so there is no list to free.
    int n = -1;
    tag_t* list = nullptr;
    // A face's tag is a live entity of the wrong class, while 0xdead names no entity, hence two
    // different codes.
    EXPECT_EQ(JQ_BODY_ask_faces(face_kernel, &n, &list), JQ_ERR_WRONG_CLASS);
    EXPECT_EQ(JQ_BODY_ask_faces(0xdead, &n, &list), JQ_ERR_NOT_AN_ENTITY);
    EXPECT_EQ(n, -1);
    EXPECT_EQ(list, nullptr);
    EXPECT_FALSE(JQ_ENTITY_is(NULL_TAG));
    EXPECT_EQ(qxlook(0xdead), NULL_TAG);
    EXPECT_EQ(RM_ask_entity_type(0xdead), -1);
}

TEST_F(ModelTest, FeatureRecordsCarryOrderReferencesAndName) {
    FixturePart part("plate");
    tag_t sheet = part.sheet(2);
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block", {sheet});
    tag_t blend = part.feature(Norvik::BLEND_PARMSClassId, "Blend", {sheet});

    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(blend);
    ASSERT_NE(frec, nullptr);
    EXPECT_EQ(FREC_ask_parms_of_frec(frec)->ClassId(), Norvik::BLEND_PARMSClassId);
    EXPECT_GT(FREC_ask_time_stamp(frec), FREC_ask_time_stamp(FREC_ask_frec_of_tag(block)));
    EXPECT_EQ(CM_part_get_current_feature(part.tag()), frec);
    char* name = FREC_ask_displayed_name(frec);
    // There is only one Blend, but it is the second feature made in the part, so the number is not
    // a count of Blends.
    EXPECT_STREQ(name, "Blend(2)");
    // The displayed name is the caller's to free, and with SM_free, not with the kernel's
    // JQ_MEMORY_free.
    SM_free(name);

    tag_t bref = BREF_ask_bref_of_frec(frec);
    EXPECT_EQ(BREF_ask_qjeid_of_bref(bref), sheet);
    EXPECT_EQ(BREF_ask_bref_of_eidbody(sheet), bref);
    int n = 0;
    Norvik::FEATURE_RECORD** on_body = nullptr;
    ASSERT_EQ(BREF_ask_frecs_of_bref(bref, &n, &on_body), 0);
    ASSERT_EQ(n, 2);
    // The features come in the order they were made, so the block is first. Only the array is
    // freed afterwards; the records stay with the part.
    EXPECT_EQ(FREC_ask_feature_tag(on_body[0]), block);
    SM_free(on_body);

    // The first feature on the body owns its faces.
    tag_t fref = FREF_ask_fref_of_face(kernel_faces(sheet).at(1));
    ASSERT_NE(fref, NULL_TAG);
    EXPECT_EQ(FREC_ask_feature_tag(FREF_ask_frec_of_fref(fref)), block);
    // The reference gives the face as a model tag, so it is turned into a kernel tag before the
    // comparison.
    EXPECT_EQ(ES_solid_ask_keldon_tag(FREF_ask_face_of_fref(fref)), kernel_faces(sheet).at(1));
}

// What one mark covers: a new feature, a changed expression and a deleted body.
struct MarkedChanges {
    // Members are initialised in the order they are declared, so the part must stay above the
    // sheet and the expression, which are made in it.
    FixturePart part{"plate"};
    tag_t sheet = part.sheet(4);
    tag_t width = part.expression("width", "10");
    tag_t flip = NULL_TAG;
    int mark = 0;

    // The mark comes first so that it covers all three changes, and the body is deleted last
    // because the feature is built on it. A failed ASSERT leaves only this method; the calling
    // test goes on.
    void make_changes() {
        mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Changes");
        ASSERT_EQ(FLIPNORMAL_construct(sheet, &flip), 0);
        ASSERT_EQ(EXP_edit_exp(width, "25"), 0);
        ASSERT_TRUE(hx::entity::delete_body(sheet));
    }
    // Gives 0 if the query fails without writing a value, which matches neither 10 nor 25, so the
    // caller's comparison fails too.
    double width_value() {
        double v = 0;
        EXPECT_EQ(EXP_ask_value_of_exp(width, &v), 0);
        return v;
    }
};

TEST_F(ModelTest, UndoToMarkRestoresFeatureExpressionAndBody) {
    MarkedChanges m;
    m.make_changes();
    tag_t bref = BREF_ask_bref_of_eidbody(m.sheet);
    EXPECT_EQ(hx::entity::find(m.sheet), nullptr);
    EXPECT_EQ(BREF_ask_qjeid_of_bref(bref), NULL_TAG);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(m.mark, nullptr), 0);
    EXPECT_EQ(FREC_ask_frec_of_tag(m.flip), nullptr);
    // The flip was the part's only feature, so once it is undone no feature is current.
    EXPECT_EQ(CM_part_get_current_feature(m.part.tag()), nullptr);
    EXPECT_EQ(m.width_value(), 10.0);
    ASSERT_NE(hx::entity::find(m.sheet), nullptr);
    EXPECT_EQ(kernel_faces(m.sheet).size(), 4u);
    EXPECT_EQ(qxlook(ES_solid_ask_keldon_tag(m.sheet)), m.sheet);
    EXPECT_EQ(BREF_ask_bref_of_eidbody(m.sheet), NULL_TAG);  // the reference came with the feature
    // The mark is dropped only after the rollback, which needs it as its target.
    UNDO_QJ_delete_mark(m.mark, nullptr);
}

TEST_F(ModelTest, DeleteToMarkKeepsTheChanges) {
    MarkedChanges m;
    m.make_changes();
    ASSERT_EQ(UNDO_QJ_delete_to_mark(m.mark, nullptr), 0);
    EXPECT_NE(FREC_ask_frec_of_tag(m.flip), nullptr);
    EXPECT_EQ(m.width_value(), 25.0);
    EXPECT_EQ(hx::entity::find(m.sheet), nullptr);
    // With the only mark gone there is nothing to roll back to, so the log must be empty although
    // the changes stay.
    EXPECT_EQ(hx::undo::logged_changes(), 0u);
}

// A pointer to a feature record must be good again once the deletion is undone. The old pointer is
// only compared, not read, while the feature is deleted.
TEST_F(ModelTest, FeatureRecordKeepsItsAddressAcrossUndo) {
    FixturePart part("plate");
    tag_t block = part.feature(Norvik::BLOCK_PARMSClassId, "Block");
    Norvik::FEATURE_RECORD* before = FREC_ask_frec_of_tag(block);
    int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Delete");
    ASSERT_TRUE(hx::feature::delete_feature(block));
    EXPECT_EQ(FREC_ask_frec_of_tag(block), nullptr);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(FREC_ask_frec_of_tag(block), before);
}

struct ConstructCase {
    const char* label;
    bool sheet;
    // Sets up the failure. It runs after the body is built, just before the construct call it is
    // meant for.
    std::function<void()> program;
    // Compared with the returned code, or with the exception's code when throws is set.
    int expected_code;
    bool throws;
};

TEST_F(ModelTest, CreateFunctionFailureLeavesTheModelUnchanged) {
    const std::vector<ConstructCase> cases{
        {"programmed code 6", true, [] { hx::program_next("FLIPNORMAL_construct").returns(6); }, 6, false},
        {"programmed throw 6", true, [] { hx::program_next("FLIPNORMAL_construct").throws(6); }, 6, true},
        {"injected fault", true, [] { hx::fail_nth_call("FLIPNORMAL_construct", 1, 7); }, 7, false},
        {"solid body", false, [] {}, FREC_ERR_NOT_A_SHEET, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets its own part, so a feature or reference found afterwards can only come
        // from this case.
        FixturePart part(c.label);
        tag_t body = c.sheet ? part.sheet(1) : part.solid(1);
        c.program();
        tag_t feature = NULL_TAG;
        int code = 0;
        bool thrown = false;
        // Both ways of failing end in the same variable: a returned code is assigned directly, a
        // thrown one is taken from the exception.
        try {
            code = FLIPNORMAL_construct(body, &feature);
        } catch (const Norvik::Error::Exception& e) {
            thrown = true;
            code = e.askCode();
        }
        EXPECT_EQ(thrown, c.throws);
        EXPECT_EQ(code, c.expected_code);
        EXPECT_EQ(feature, NULL_TAG);
        EXPECT_EQ(CM_part_get_current_feature(part.tag()), nullptr);
        EXPECT_EQ(BREF_ask_bref_of_eidbody(body), NULL_TAG);
    }
}

TEST_F(ModelTest, OtherReverseNormalFeaturesAreFound) {
    FixturePart part("plate");
    tag_t sheet = part.sheet(1);
    // Starts as the opposite of the expected answer, so a call that writes nothing fails the check
    // below.
    logical others = true;
    ASSERT_EQ(FLIPNORMAL_ask_other_features(sheet, &others), 0);
    EXPECT_FALSE(others);
    tag_t flip = NULL_TAG;
    ASSERT_EQ(FLIPNORMAL_construct(sheet, &flip), 0);
    ASSERT_EQ(FLIPNORMAL_ask_other_features(sheet, &others), 0);
    EXPECT_TRUE(others);
}

}  // namespace
