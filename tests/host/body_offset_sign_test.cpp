// Two host services of the older solid menus: the whole-body offset made
// through the general feature creation from offset parameters and the root
// node list of faces, and the sign change of an embossed sheet's feature.
// Each works, undoes, and refuses bad input with its code and nothing made.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "hxcore/cm_object.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/eref.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/boolean.h"
#include "hxmodel/offset_face.h"
#include "hxmodel/solid_create.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "solids_part_fixture.h"
#include "support/host_fixture.h"

namespace {

// A body offset takes its input by two ways: the expression and the mark travel in the parameters,
// while the faces go through the root node list and are not an argument of the creation. The
// members are public because the case table's lambdas reach them through a reference to this
// class, which protected access from a TEST_F body would not allow.
class BodyOffsetSignTest : public SolidsPartTest {
public:
    void SetUp() override {
        SolidsPartTest::SetUp();
        body = body_with_feature(part, 6);
        second_body = body_with_feature(part, 4);
    }
    void TearDown() override {
        // The creation works on its own copy of the parameters, so those made here remain the
        // test's to delete. An object that is no longer valid is skipped, and this runs before the
        // base fixture takes the part down.
        for (Norvik::OFFSET_PARMS* p : parms_made)
            if (OM_valid_pointer(p)) OM_delete_object(p);
        SolidsPartTest::TearDown();
    }

    // The menu's steps before the creation: the value's expression in
    // offset parameters marked as a body offset, and the faces handed to
    // the feature model's root node list.
    Norvik::OFFSET_PARMS* body_offset_parms(const char* value) {
        tag_t exp = NULL_TAG;
        // EXPECT and not ASSERT, because googletest's fatal checks return without a value and
        // cannot stand in a function that returns one.
        EXPECT_EQ(EXP_create_system_exp(part, value, &exp), 0);
        auto* parms = static_cast<Norvik::OFFSET_PARMS*>(CM_create_object(OFFSET_PARMS_c));
        parms_made.push_back(parms);
        EXPECT_EQ(OM_set_tag(parms, ATT_val__OPERATION_FEATURES1281, exp), 0);
        parms->body_offset = 1;
        return parms;
    }
    // Fills a plain tag list first and then turns it into the root node list. An empty vector
    // still gives a root list, only one without faces, which the refusal table uses.
    tag_t root_list(const std::vector<tag_t>& of_faces) {
        tag_t given = NULL_TAG, root = NULL_TAG;
        KI_crlist(KI_LIST_TYPE_TAGS, &given);
        for (tag_t f : of_faces) KI_ptinli(given, f);
        lists.push_back(given);
        EXPECT_EQ(CM_keld_to_ki_node_list(KI_LIST_TYPE_TAGS, given, &root), 0);
        lists.push_back(root);
        return root;
    }

    tag_t body = NULL_TAG, second_body = NULL_TAG;
    std::vector<Norvik::OFFSET_PARMS*> parms_made;
};

TEST_F(BodyOffsetSignTest, AWholeBodyOffsetIsOneUndoableFeatureOfEveryFace) {
    Norvik::OFFSET_PARMS* parms = body_offset_parms("2.5");
    ASSERT_EQ(check_offset_parms(parms), 0);
    // The returned tag is not needed: making the list is enough for the creation below to find the
    // faces.
    root_list(faces(body));
    const int before = feature_count();
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Offset Faces");
    int error = -1;
    // 3, 44 and 1 are the kind, type and subtype that are accepted together. The table of the next
    // test changes one of them at a time.
    const tag_t feature = ui_create_feature(3, 44, 1, 0, parms, &error);
    ASSERT_NE(feature, NULL_TAG);
    EXPECT_EQ(error, 0);
    EXPECT_EQ(feature_count(), before + 1);
    EXPECT_EQ(hx::feature::bodies_of(feature), std::vector<tag_t>{body});
    auto* made = static_cast<Norvik::OFFSET_PARMS*>(hx::feature::parms_of(feature));
    // Stops the test on a null or foreign object before its fields are read through the cast
    // pointer.
    ASSERT_TRUE(OM_check_ptr_class(made, OFFSET_PARMS_c));
    EXPECT_NE(made, parms) << "the caller's parameters stay the caller's";
    EXPECT_EQ(made->body_offset, 1);
    tag_t exp = NULL_TAG;
    ASSERT_EQ(OM_ask_tag(made, ATT_val__OPERATION_FEATURES1281, &exp), 0);
    double value = 0;
    ASSERT_EQ(EXP_ask_value_of_exp(exp, &value), 0);
    EXPECT_EQ(value, 2.5);
    int n = 0;
    // The length is asked first to size the vector. An empty array is not read at all, and the
    // comparison below then fails with a plain difference.
    ASSERT_EQ(OM_ask_array_length(made, Norvik::OFFSET_PARMS::face_refsAttId, &n), 0);
    std::vector<tag_t> frefs(static_cast<std::size_t>(n));
    if (n > 0) OM_ask_tags(made, Norvik::OFFSET_PARMS::face_refsAttId, frefs.data());
    std::vector<tag_t> expected;
    // Built in the order of the body's faces, so the comparison catches a missing face, an extra
    // one and a changed order.
    for (tag_t f : faces(body)) expected.push_back(hx::feature::face_reference(f));
    EXPECT_EQ(frefs, expected);

    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(feature_count(), before);
    EXPECT_EQ(hx::feature::record(feature), nullptr);
}

TEST_F(BodyOffsetSignTest, BadBodyOffsetsAnswerTheirCodeAndMakeNothing) {
    struct Case {
        const char* what;
        int mode, type, subtype;
        std::function<Norvik::OFFSET_PARMS*(BodyOffsetSignTest&)> parms;
        // The inputs are functions, not values, so each case makes its own parameters and its own
        // root list just before its creation and takes nothing from the case before.
        std::function<void(BodyOffsetSignTest&)> faces;
        int code;
    };
    const auto good = [](BodyOffsetSignTest& t) { return t.body_offset_parms("1"); };
    const auto one_body = [](BodyOffsetSignTest& t) { t.root_list(t.faces(t.body)); };
    const Case cases[] = {
        {"another kind", 2, 44, 1, good, one_body, OFFSET_ERR_BAD_INPUT},
        {"another type", 3, 45, 1, good, one_body, OFFSET_ERR_BAD_INPUT},
        {"another subtype", 3, 44, 2, good, one_body, OFFSET_ERR_BAD_INPUT},
        {"not marked a body offset", 3, 44, 1,
         [](BodyOffsetSignTest& t) {
             Norvik::OFFSET_PARMS* p = t.body_offset_parms("1");
             p->body_offset = 0;
             return p;
         },
         one_body, OFFSET_ERR_BAD_INPUT},
        {"no expression", 3, 44, 1,
         [](BodyOffsetSignTest& t) {
             Norvik::OFFSET_PARMS* p = t.body_offset_parms("1");
             // Everything else about the parameters stays good, so the refusal can only come from
             // the missing expression.
             OM_set_tag(p, ATT_val__OPERATION_FEATURES1281, NULL_TAG);
             return p;
         },
         one_body, OFFSET_ERR_BAD_INPUT},
        {"the root list deleted", 3, 44, 1, good,
         [](BodyOffsetSignTest& t) { CM_delete_ki_node_list(t.root_list(t.faces(t.body))); },
         SOLID_ERR_NO_OBJECTS},
        {"an empty root list", 3, 44, 1, good, [](BodyOffsetSignTest& t) { t.root_list({}); }, SOLID_ERR_NO_OBJECTS},
        {"faces of two bodies", 3, 44, 1, good,
         [](BodyOffsetSignTest& t) { t.root_list({t.faces(t.body)[0], t.faces(t.second_body)[0]}); },
         SOLID_ERR_FOREIGN_OBJECT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Norvik::OFFSET_PARMS* parms = c.parms(*this);
        c.faces(*this);
        // Counted after the inputs are made, so the later comparison measures the creation alone.
        // error starts at 0, so each expected code must have been written by the call.
        const int before = feature_count();
        int error = 0;
        EXPECT_EQ(ui_create_feature(c.mode, c.type, c.subtype, 0, parms, &error), NULL_TAG);
        EXPECT_EQ(error, c.code);
        EXPECT_EQ(feature_count(), before);
    }
}

TEST_F(BodyOffsetSignTest, AnEmbossedSheetChangesSidesUndoably) {
    const tag_t sheet = hx::entity::create_body(part, true, 1);
    const tag_t emboss = hx::feature::create_feature(part, {Norvik::META_PARMSClassId, "Emboss", {sheet, body}});
    // The emboss starts on the same side, which reads back as sign 8; the opposite side reads as
    // 9.
    ASSERT_TRUE(hx::boolean::set(emboss, {UI_FEATURE_DEFORM_SAME_SIDE, false}));
    FEATURE_RECORD_p_t frec = hx::feature::record(emboss);
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_visible, "Edit Embossed Sheet");
    // The record is logged after the mark is set and before its sign changes, so that the undo has
    // the earlier state to return to.
    OM_log(frec);
    ASSERT_EQ(FREC_set_sign(frec, UI_FEATURE_DEFORM_OPPOSITE_SIDE), 0);
    EXPECT_EQ(FREC_ask_sign(frec), 9);
    // The method query must follow the sign; both read the same 9 after the change.
    EXPECT_EQ(BOOLEAN_ask_method(frec), 9);
    ASSERT_EQ(UNDO_QJ_undo_to_mark(mark, nullptr), 0);
    UNDO_QJ_delete_mark(mark, nullptr);
    EXPECT_EQ(FREC_ask_sign(frec), 8);

    // Refused: a sign of no boolean, a feature that is no boolean, no feature.
    EXPECT_EQ(FREC_set_sign(frec, 4), BOOLEAN_ERR_BAD_SIGN);
    EXPECT_EQ(FREC_set_sign(frec, 0), BOOLEAN_ERR_BAD_SIGN);
    // After both refused signs, 4 and 0, the record still has the 8 that the undo restored.
    EXPECT_EQ(FREC_ask_sign(frec), 8);
    FEATURE_RECORD_p_t block =
        hx::feature::record(hx::feature::create_feature(part, {Norvik::BLOCK_PARMSClassId, "Block", {second_body}}));
    // 9 is a good sign, as shown above, so the refusal is about the block, which is no boolean.
    // Asked for its sign, the block answers 0, a value that cannot be set.
    EXPECT_EQ(FREC_set_sign(block, 9), FREC_ERR_NO_FEATURE);
    EXPECT_EQ(FREC_ask_sign(block), 0);
    EXPECT_EQ(FREC_set_sign(nullptr, 9), FREC_ERR_NO_FEATURE);
}

}  // namespace
