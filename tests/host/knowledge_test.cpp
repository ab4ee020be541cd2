// The stand-in's knowledge language: what the library relies on of values,
// links, instances and dynamic rules.
#include "hxknowledge/knowledge.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "hxcore/sm.h"

#include "hxundo/undo.h"
#include "standin/session.h"
#include "support/host_fixture.h"
#include "support/rule_feature.h"
#include "support/session_file.h"

namespace {

// Checks the knowledge layer by writing rules and reading them back. Rules reach an instance
// through helpers, through dynamic rule texts or through session file lines, and are read by token
// as typed value objects or looked at directly in the instance. A link joins a feature to its
// instance, and a part's instance manager finds an instance by name. Since a value read by a
// caller is a new object, the tests check its class before using what is specific to it, and
// delete it afterwards.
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
    // The part answers null although it holds a rule feature: the link belongs to the feature and
    // not to the part around it.
    EXPECT_EQ(KLINK_ask_klink_of_object(part.tag()), nullptr);
    // Rules are written by name and read by token, so the same text must give the same token on
    // each call. An empty text gives 0.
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
    // The three are the list and its two elements; the integer value read earlier is already
    // deleted and no longer counts.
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
        // The address is only a non-null filler. Had the pointer started as null, the check below
        // could not tell a cleared output from an untouched one.
        value = reinterpret_cast<Norvik::IM::InstanceValue*>(&f);  // must be cleared
        EXPECT_EQ(KBL_ask_value_of_rule(c.instance, DFK_ask_token(c.rule), &value), c.status);
        EXPECT_EQ(value, nullptr);
    }
}

TEST_F(KnowledgeTest, ParametersAreNumberRulesListedInTheInputParameters) {
    RuleFeature f(part, "bracket");
    f.parameters(2);
    Norvik::IM::InstanceValue* value = nullptr;
    ASSERT_EQ(KBL_ask_value_of_rule(f.instance, DFK_ask_token("input_parameters"), &value), 0);
    auto* list = static_cast<Norvik::IM::ListInstanceValue*>(value);
    ASSERT_EQ(list->count(), 2);
    // Elements count from 0, unlike the parameter names, so element 1 is p2.
    ASSERT_TRUE(OM_check_ptr_class(list->element(1), Norvik::IM::NameInstanceValueClassId));
    EXPECT_STREQ(static_cast<Norvik::IM::NameInstanceValue*>(list->element(1))->name(), "p2");
    OM_delete_object(value);
    // The fallback of -1 turns a missing parameter into an ordinary failed comparison instead of
    // an exception.
    EXPECT_EQ(hx::knowledge::parameter_value(f.instance, "p2").value_or(-1), 2.0);
    EXPECT_FALSE(hx::knowledge::parameter_value(f.instance, "p3").has_value());
    EXPECT_STREQ(KBL_ask_name_of_instance(f.instance), "bracket");
    EXPECT_EQ(KBL_ask_part_of_instance(f.instance), part.tag());
    EXPECT_EQ(KBL_ask_part_of_instance(nullptr), NULL_TAG);
}

// A dialog's live labels: "input_parameters" lists the parameter d and a
// label line that the instance recomputes from d's current value.
std::vector<hx::knowledge::Element> length_label(Norvik::IM::Instance* instance) {
    const hx::knowledge::Element* d = hx::knowledge::rule_value(instance, "d");
    char text[64];
    // The %g format drops trailing zeros, so 10.0 gives "Length 10". A missing d is shown as
    // "Length -1" and does not stop the recompute.
    std::snprintf(text, sizeof text, "Length %g", d ? d->number_value : -1.0);
    return {hx::knowledge::name_element("d"), hx::knowledge::string_element(text)};
}

// The text of the label line in "input_parameters" as the caller reads it.
std::string recomputed_label(Norvik::IM::Instance* instance) {
    Norvik::IM::InstanceValue* value = nullptr;
    if (KBL_ask_value_of_rule(instance, DFK_ask_token("input_parameters"), &value) != 0) return "no value";
    std::string label = "no label";
    auto* list = static_cast<Norvik::IM::ListInstanceValue*>(value);
    if (list->count() == 2 && OM_check_ptr_class(list->element(0), Norvik::IM::NameInstanceValueClassId) &&
        OM_check_ptr_class(list->element(1), Norvik::IM::StringInstanceValueClassId))
        label = static_cast<Norvik::IM::StringInstanceValue*>(list->element(1))->value();
    // The label was copied into the std::string first, because deleting the list also deletes the
    // element it came from.
    OM_delete_object(value);
    return label;
}

TEST_F(KnowledgeTest, DynamicRuleKeepsItsTextsAndTheRecomputedValueReachesTheCaller) {
    RuleFeature f(part, "bracket");
    hx::knowledge::set_value_rule(f.instance, "d", hx::knowledge::number_element(10));
    hx::knowledge::set_recompute(f.instance, "input_parameters", length_label);
    EXPECT_EQ(recomputed_label(f.instance), "Length 10");

    Norvik::IM::InstanceManager* manager = IM_ask_instance_manager(part.tag());
    ASSERT_NE(manager, nullptr);
    ASSERT_EQ(KBL_ask_part_from_name_chain(manager, "bracket"), f.instance);
    // Set after d got its 10 and before the dynamic rule, so the undo takes back the 25 and keeps
    // the 10.
    const int mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "temp_mark");
    ASSERT_EQ(KBL_create_dynamic_rule(manager, "bracket", "d", "number", "25"), 0);

    // The rule keeps the texts as they were written beside the value made from them: "25" is read
    // here, while the label below uses the number.
    const hx::knowledge::DynamicTexts* texts = hx::knowledge::dynamic_texts(f.instance, "d");
    ASSERT_NE(texts, nullptr);
    EXPECT_EQ(texts->type, "number");
    EXPECT_EQ(texts->value, "25");
    EXPECT_STREQ(KBL_ask_rule_type(KBL_ask_rule_of_instance(f.instance, DFK_ask_token("d"))), "number");
    EXPECT_EQ(recomputed_label(f.instance), "Length 25");

    // The live update undoes to its mark: the rule and the label go back.
    UNDO_QJ_undo_to_mark(mark, nullptr);
    // The mark is dropped only after the undo that needs it.
    UNDO_QJ_delete_to_mark(mark, nullptr);
    // No texts are left, because the value restored by the undo was set directly and not from a
    // dynamic text.
    EXPECT_EQ(hx::knowledge::dynamic_texts(f.instance, "d"), nullptr);
    EXPECT_EQ(recomputed_label(f.instance), "Length 10");
}

TEST_F(KnowledgeTest, DynamicRuleValuesByTypeAndRefusalsThatChangeNothing) {
    RuleFeature f(part, "bracket");
    hx::knowledge::set_value_rule(f.instance, "p", hx::knowledge::number_element(1.5));
    Norvik::IM::InstanceManager* manager = IM_ask_instance_manager(part.tag());

    struct Written {
        const char* type;
        const char* value;
        // A pointer to the class id, read only when the case runs, which leaves null free as a
        // marker.
        Norvik::OM::ClassId* value_class;  // null: no value class here
        const char* value_text;
    } written[] = {
        {"number", "2.5", &Norvik::IM::NumberInstanceValueClassId, "2.5"},
        {"integer", "-7", &Norvik::IM::IntegerInstanceValueClassId, "-7"},
        {"string", "\"abc\"", &Norvik::IM::StringInstanceValueClassId, "abc"},
        {"Name", "#round_end", &Norvik::IM::NameInstanceValueClassId, "round_end"},
        {"boolean", "True", nullptr, ""},
        {"point", "Point(1,2.5,-3)", nullptr, ""},
    };
    for (const Written& w : written) {
        SCOPED_TRACE(w.type);
        // Each turn writes the same rule p again with another type, so a dynamic rule replaces the
        // type along with the value. The type is answered as it was spelled here, capitals
        // included.
        ASSERT_EQ(KBL_create_dynamic_rule(manager, "bracket", "p", w.type, w.value), 0);
        EXPECT_STREQ(KBL_ask_rule_type(KBL_ask_rule_of_instance(f.instance, DFK_ask_token("p"))), w.type);
        Norvik::IM::InstanceValue* value = nullptr;
        const int status = KBL_ask_value_of_rule(f.instance, DFK_ask_token("p"), &value);
        // For boolean and point the rule is made and answers its type, but reading it reports that
        // there is no value and leaves the pointer null.
        if (w.value_class == nullptr) {
            EXPECT_EQ(status, KBL_ERR_NO_VALUE);
            EXPECT_EQ(value, nullptr);
            continue;
        }
        ASSERT_EQ(status, 0);
        ASSERT_TRUE(OM_check_ptr_class(value, *w.value_class));
        std::string text;
        // std::to_string writes 2.5 as "2.500000", so the first three characters are compared. A
        // string value comes back without its quotes and a name without its leading #.
        if (*w.value_class == Norvik::IM::NumberInstanceValueClassId)
            text = std::to_string(static_cast<Norvik::IM::NumberInstanceValue*>(value)->value()).substr(0, 3);
        else if (*w.value_class == Norvik::IM::IntegerInstanceValueClassId)
            text = std::to_string(static_cast<Norvik::IM::IntegerInstanceValue*>(value)->value());
        else if (*w.value_class == Norvik::IM::StringInstanceValueClassId)
            text = static_cast<Norvik::IM::StringInstanceValue*>(value)->value();
        else
            text = static_cast<Norvik::IM::NameInstanceValue*>(value)->name();
        EXPECT_EQ(text, w.value_text);
        OM_delete_object(value);
    }

    // A known last good value: the 4 that each refusal below has to leave in place.
    ASSERT_EQ(KBL_create_dynamic_rule(manager, "bracket", "p", "integer", "4"), 0);
    struct Refused {
        const char* what;
        Norvik::IM::InstanceManager* manager;
        const char* instance;
        const char* rule;
        const char* type;
        const char* value;
        int status;
    } refused[] = {
        {"unknown instance", manager, "other", "p", "integer", "5", KBL_ERR_NO_INSTANCE},
        {"no manager", nullptr, "bracket", "p", "integer", "5", KBL_ERR_NO_INSTANCE},
        {"no rule name", manager, "bracket", "", "integer", "5", KBL_ERR_BAD_TOKEN},
        {"unknown type", manager, "bracket", "p", "colour", "5", KBL_ERR_BAD_TYPE},
        {"fraction as integer", manager, "bracket", "p", "integer", "5.5", KBL_ERR_BAD_VALUE},
        {"number with junk", manager, "bracket", "p", "number", "5mm", KBL_ERR_BAD_VALUE},
        {"unquoted string", manager, "bracket", "p", "string", "abc", KBL_ERR_BAD_VALUE},
        {"unformatted name", manager, "bracket", "p", "name", "round end", KBL_ERR_BAD_VALUE},
        {"boolean word", manager, "bracket", "p", "boolean", "yes", KBL_ERR_BAD_VALUE},
        {"point of two", manager, "bracket", "p", "point", "Point(1,2)", KBL_ERR_BAD_VALUE},
        {"no value text", manager, "bracket", "p", "number", nullptr, KBL_ERR_BAD_VALUE},
    };
    // A value text must fit its type as a whole: 5.5 is not cut to 5 for an integer, and 5mm is
    // not read as 5. The type "name" in small letters is accepted like "Name" above, since that
    // case is refused for its value and not for its type.
    for (const Refused& r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(KBL_create_dynamic_rule(r.manager, r.instance, r.rule, r.type, r.value), r.status);
        const hx::knowledge::Element* kept = hx::knowledge::rule_value(f.instance, "p");
        ASSERT_NE(kept, nullptr);
        // Both forms are checked, the evaluated integer and the written text, so a refusal that
        // had changed only one of them would be caught.
        EXPECT_EQ(kept->integer_value, 4);
        EXPECT_EQ(hx::knowledge::dynamic_texts(f.instance, "p")->value, "4");
    }
}

TEST_F(KnowledgeTest, PartsInstancesAndObjectTexts) {
    FixturePart other("plain");
    RuleFeature f(part, "bracket");
    const tag_t bare = part.feature(Norvik::ZV_feature_parmsClassId, "bare");
    // Gives the feature a link with no instance behind it, a state between a full rule feature and
    // one without any link.
    hx::knowledge::link_without_instance(bare);

    EXPECT_TRUE(KLINK_does_rules_exist_in_part(part.tag()));
    EXPECT_FALSE(KLINK_does_rules_exist_in_part(other.tag()));
    EXPECT_FALSE(KLINK_does_rules_exist_in_part(NULL_TAG));
    EXPECT_TRUE(KLINK_is_object_instantiated(f.tag));
    EXPECT_FALSE(KLINK_is_object_instantiated(bare));
    // Names are looked up within one part: bracket exists, but not for the manager of the other
    // part.
    EXPECT_EQ(KBL_ask_part_from_name_chain(IM_ask_instance_manager(other.tag()), "bracket"), nullptr);
    EXPECT_EQ(IM_ask_instance_manager(f.tag), nullptr);  // a feature is no part

    EXPECT_EQ(KLINK_restore_part_dependencies(KLINK_ask_klink_of_object(f.tag)), 0);
    EXPECT_EQ(journal().count("knowledge.dependencies"), 1);
    // A link without an instance and a missing link are refused with the same code.
    EXPECT_EQ(KLINK_restore_part_dependencies(KLINK_ask_klink_of_object(bare)), KBL_ERR_NO_INSTANCE);
    EXPECT_EQ(KLINK_restore_part_dependencies(nullptr), KBL_ERR_NO_INSTANCE);

    // A formatted name is a value text a dynamic name rule takes.
    char* name = KLINK_format_name("round_end");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(KBL_create_dynamic_rule(IM_ask_instance_manager(part.tag()), "bracket", "shape", "Name", name), 0);
    // The formatted name is a new text owned by the caller, so it is freed once the rule has been
    // made from it.
    SM_free(name);
    // An empty text, a space, a leading digit or a slash each give null; the name is not repaired
    // into a valid one.
    for (const char* bad : {"", "round end", "2nd", "a/b"}) EXPECT_EQ(KLINK_format_name(bad), nullptr) << bad;
    EXPECT_EQ(KLINK_format_name(nullptr), nullptr);

    // The rule text of an object is the same each time, and differs by side and tag.
    char* first = ZV_get_hostpointer_rule_text_utf8(f.tag, false);
    char* again = ZV_get_hostpointer_rule_text_utf8(f.tag, false);
    char* source = ZV_get_hostpointer_rule_text_utf8(f.tag, true);
    char* other_tag = ZV_get_hostpointer_rule_text_utf8(bare, false);
    // A null would make the string comparisons below meaningless, so the test stops here if one of
    // the four is missing.
    ASSERT_TRUE(first && again && source && other_tag);
    EXPECT_STREQ(first, again);
    EXPECT_STRNE(first, source);
    EXPECT_STRNE(first, other_tag);
    // Each call hands out a text of its own, so first and again are both freed although they read
    // the same.
    for (char* text : {first, again, source, other_tag}) SM_free(text);
    EXPECT_EQ(ZV_get_hostpointer_rule_text_utf8(NULL_TAG, false), nullptr);
}

TEST_F(KnowledgeTest, SessionRuleLinesGiveSingleValuesOfEachKind) {
    hx::session::Replay replay;
    // The order of the lines matters: the instance is put on plate1, and the rules go to the
    // instance named rules, so each must already exist.
    hx::session::run(replay, hx::session::parse_file(write_session_file("part bracket mm\n"
                                                                        "body plate1 solid 6\n"
                                                                        "rule-instance rules plate1\n"
                                                                        "rule rules \"count\" int 4\n"
                                                                        "rule rules \"width\" number 2.5\n"
                                                                        "rule rules \"material\" string \"cast iron\"\n"
                                                                        "rule rules \"shape\" name round\n")));
    Norvik::IM::Instance* instance = hx::knowledge::find_instance("rules");
    ASSERT_NE(instance, nullptr);
    // Rules from session lines answer capitalised type names, "Integer" for the word int, while
    // dynamic rules answer the word they were given.
    struct Expected {
        const char* rule;
        const char* type;
    } expected[] = {{"count", "Integer"}, {"width", "Number"}, {"material", "String"}, {"shape", "Name"}};
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.rule);
        EXPECT_STREQ(KBL_ask_rule_type(KBL_ask_rule_of_instance(instance, DFK_ask_token(e.rule))), e.type);
    }
    EXPECT_EQ(hx::knowledge::rule_value(instance, "count")->integer_value, 4);
    EXPECT_DOUBLE_EQ(hx::knowledge::rule_value(instance, "width")->number_value, 2.5);
    EXPECT_EQ(hx::knowledge::rule_value(instance, "material")->text, "cast iron");
    EXPECT_EQ(hx::knowledge::rule_value(instance, "shape")->text, "round");

    // The three lines fail for different reasons: an unknown kind, an integer beyond the 32-bit
    // limit of 2147483647, and a word too many after the number. They run in the same replay, so
    // the instance from the first file is still there to receive a rule.
    for (const char* bad : {"rule rules \"x\" colour red\n", "rule rules \"x\" int 99999999999\n",
                            "rule rules \"x\" number 2 3\n"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(hx::session::run(replay, hx::session::parse_file(write_session_file(bad))),
                     hx::session::SessionError);
        // A refused line must not leave a half-made rule x behind.
        EXPECT_EQ(KBL_ask_rule_of_instance(instance, DFK_ask_token("x")), nullptr);
    }
}

}  // namespace
