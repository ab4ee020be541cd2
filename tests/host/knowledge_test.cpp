// The stand-in's knowledge language and the parameter dialog state of
// rule-language features: what the library relies on of values, links and
// the dialog's items.
#include "hxknowledge/knowledge.h"

#include <gtest/gtest.h>

#include "hxmodel/udfs_zv.h"
#include "hxundo/undo.h"
#include "support/host_fixture.h"
#include "support/rule_feature.h"

namespace {

class KnowledgeTest : public HostTest {
protected:
    FixturePart part{"rules"};
};

TEST_F(KnowledgeTest, LinksLeadFromObjectToInstanceAndBack) {
    RuleFeature f(part, "bracket");
    KLINK_t link = KLINK_ask_klink_of_object(f.tag);
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(KLINK_ask_instance_of_klink(link), f.instance);
    EXPECT_EQ(KLINK_ask_klink_of_instance(f.instance), link);
    EXPECT_EQ(KLINK_ask_object_of_klink(link), f.tag);
    EXPECT_EQ(KLINK_ask_klink_of_object(part.tag()), nullptr);
    EXPECT_EQ(DFK_ask_token("%edit_dialog"), DFK_ask_token("%edit_dialog"));
    EXPECT_NE(DFK_ask_token("%edit_dialog"), DFK_ask_token("%inquire_dialog"));
    EXPECT_EQ(DFK_ask_token(""), 0);
}

TEST_F(KnowledgeTest, RuleValuesAreNewObjectsTheCallerDeletes) {
    RuleFeature f(part, "bracket");
    f.rule("%number", 12).rule("%objects", {hx::knowledge::object_element(f.tag), hx::knowledge::integer_element(1)});
    Norvik::IM::InstanceValue* value = nullptr;
    ASSERT_EQ(KBL_ask_value_of_rule(f.instance, DFK_ask_token("%number"), &value), 0);
    ASSERT_TRUE(OM_check_ptr_class(value, Norvik::IM::IntegerInstanceValueClassId));
    EXPECT_EQ(static_cast<Norvik::IM::IntegerInstanceValue*>(value)->value(), 12);
    EXPECT_EQ(OM_delete_object(value), 0);

    ASSERT_EQ(KBL_ask_value_of_rule(f.instance, DFK_ask_token("%objects"), &value), 0);
    ASSERT_TRUE(OM_check_ptr_class(value, Norvik::IM::ListInstanceValueClassId));
    auto* list = static_cast<Norvik::IM::ListInstanceValue*>(value);
    ASSERT_EQ(list->count(), 2);
    ASSERT_TRUE(OM_check_ptr_class(list->element(0), Norvik::IM::ObjectInstanceValueClassId));
    EXPECT_EQ(static_cast<Norvik::IM::ObjectInstanceValue*>(list->element(0))->object(), f.tag);
    EXPECT_EQ(hx::knowledge::live_values(), 3);
    OM_delete_object(value);  // with its elements
    EXPECT_EQ(hx::knowledge::live_values(), 0);

    struct Case {
        Norvik::IM::Instance* instance;
        const char* rule;
        int status;
    } refused[] = {{f.instance, "%missing", KBL_ERR_NO_RULE}, {nullptr, "%number", KBL_ERR_NO_INSTANCE}};
    for (const Case& c : refused) {
        SCOPED_TRACE(c.rule);
        value = reinterpret_cast<Norvik::IM::InstanceValue*>(&f);  // must be cleared
        EXPECT_EQ(KBL_ask_value_of_rule(c.instance, DFK_ask_token(c.rule), &value), c.status);
        EXPECT_EQ(value, nullptr);
    }
}

TEST_F(KnowledgeTest, DialogItemsApplyUndoablyAndEndFreesThem) {
    RuleFeature f(part, "bracket");
    f.parameters(2);
    int items = 0, parameters = 0;
    EXPECT_EQ(UDFS_zv_ask_num_item(f.instance, &items, &parameters), 0);
    EXPECT_EQ(items, 2);
    EXPECT_EQ(parameters, 2);
    EXPECT_EQ(UDFS_zv_apply(f.instance), UDFS_ZV_ERR_NO_DIALOG);

    MT_item_s written[2];
    ASSERT_EQ(UDFS_zv_set_item(f.instance, written, 0), 0);
    EXPECT_EQ(written[1].kind, MT_REAL_ITEM);
    EXPECT_STREQ(written[1].label, "p2");
    *static_cast<double*>(written[1].value) = 7.5;
    ASSERT_EQ(UDFS_zv_set_item(f.instance, written, 0), 0);  // written again: the first values are freed
    *static_cast<double*>(written[1].value) = 7.5;

    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "apply");
    EXPECT_EQ(UDFS_zv_apply(f.instance), 0);
    EXPECT_DOUBLE_EQ(hx::knowledge::parameters(f.instance)[1].value, 7.5);
    UNDO_QJ_undo_to_mark(mark, nullptr);
    UNDO_QJ_delete_to_mark(mark, nullptr);
    EXPECT_DOUBLE_EQ(hx::knowledge::parameters(f.instance)[1].value, 2.0);
    EXPECT_EQ(UDFS_zv_end_dialog(), 0);
}

}  // namespace
