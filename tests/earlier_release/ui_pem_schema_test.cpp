// The replacement assistant's schema "UI_PEM": made once with its fixed
// ids, found unchanged by later calls, completed after a refusal; a schema a
// stored part brought gets its identifiers and row methods; rows made
// through their classes' create operations join the tree and answer its
// events, and a row that cannot join it leaves nothing behind.
#include "earlier_release/solids/ui_pem_schema.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxdialog/easytl.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/pem.h"
#include "hxmodel/extract_link.h"
#include "support/host_fixture.h"
#include "support/model_builder.h"

namespace {

namespace OM = Norvik::OM;

struct FixedId {
    const char* name;
    const char* parent;
    std::uint32_t id;
};
// The base class comes first: the stored-part helper creates the classes in this order, and
// UI_PEM_node has to exist when the other three name it as their parent. The class ids take
// 0x80000000 to 0x80000003, and the attribute ids below go on from 0x80000004.
constexpr FixedId kClasses[] = {{"UI_PEM_node", "OM_tagged_object", 0x80000000},
                                {"UI_PEM_pem_node", "UI_PEM_node", 0x80000001},
                                {"UI_PEM_frec_node", "UI_PEM_node", 0x80000002},
                                {"UI_PEM_ref_node", "UI_PEM_node", 0x80000003}};
struct FixedAttribute {
    const char* cls;
    const char* name;
    std::uint32_t id;
};
// The order counts, not the ids: the stored-part helper picks these entries by index and pairs
// them with a kind, flags and a target. "frec" must stay at index 0 although its id is the
// highest; moved, it would be created with the wrong target class.
constexpr FixedAttribute kAttributes[] = {{"UI_PEM_frec_node", "frec", 0x80000007},
                                          {"UI_PEM_pem_node", "pem", 0x80000004},
                                          {"UI_PEM_pem_node", "node_object_type", 0x80000005},
                                          {"UI_PEM_pem_node", "node_object_subtype", 0x80000006}};

// Adds up the journal's entries for making a schema, class or attribute and for forcing an id.
// Tests clear the journal just before the call in question, so that 0 means the call found all it
// needed.
std::size_t creations() {
    auto& j = hx::journal();
    return j.count("OM_create_schema") + j.count("OM_create_class") + j.count("OM_create_attribute") +
           j.count("OM_force_class_object_id") + j.count("OM_force_attribute_object_id");
}

// The schema as a part stored by another session brings it: classes,
// attributes and ids, but no methods of this library.
void make_schema_as_a_stored_part_has_it() {
    OM_schema_t schema = nullptr;
    ASSERT_EQ(OM_create_schema("UI_PEM", &schema), 0);
    for (const FixedId& c : kClasses) {
        OM::ClassId cls = 0;
        ASSERT_EQ(OM_create_class(schema, c.name, c.parent, 4096, &cls), 0);
        // Forced here so that a later init finds the fixed ids in place and has none to force,
        // which creations() would count.
        ASSERT_EQ(OM_force_class_object_id(cls, c.id), 0);
    }
    // Has to come before the attributes: the "pem" reference names PEM as its target, so that
    // schema must be there first.
    PEM_boot_schema();
    const struct {
        FixedAttribute a;
        int kind;
        std::uint32_t flags;
        const char* target;
    } attributes[] = {{kAttributes[0], OM::OM_TYPE_REFERENCE, 0x404001, "FEATURE_RECORD"},
                      {kAttributes[1], OM::OM_TYPE_REFERENCE, 0x404001, "PEM"},
                      {kAttributes[2], OM::OM_TYPE_INT, 1, nullptr},
                      {kAttributes[3], OM::OM_TYPE_INT, 1, nullptr}};
    for (const auto& a : attributes) {
        OM_attribute_t att{};
        ASSERT_EQ(OM_create_attribute(OM_ask_class_id(a.a.cls), a.a.name, a.kind, a.flags, a.target, &att), 0);
        ASSERT_EQ(OM_force_attribute_object_id(att, a.a.id), 0);
    }
}

// Leaves the schema unmade, since each test here picks its own start: a full init, a boot alone, a
// refused attribute or a stored part. UiPemRowsTest below runs the init in its SetUp instead.
class UiPemSchemaTest : public HostTest {};

TEST_F(UiPemSchemaTest, TheSchemaIsMadeOnceWithItsFixedIds) {
    OM_schema_t schema = UI_PEM_init_schema();
    ASSERT_NE(schema, nullptr);
    EXPECT_EQ(OM_find_schema("UI_PEM"), schema);
    EXPECT_NE(OM_find_schema("PEM"), nullptr) << "the match schema is booted before the attributes point at it";
    EXPECT_NE(OM_find_schema("CM_FEATURES"), nullptr);
    for (const FixedId& c : kClasses) {
        SCOPED_TRACE(c.name);
        const OM::ClassId cls = OM_ask_class_id(c.name);
        ASSERT_NE(cls, 0);
        EXPECT_EQ(OM_ask_class_object_id(cls), c.id);
        EXPECT_TRUE(OM_IsSubClass(cls, OM_ask_class_id(c.parent)));
    }
    for (const FixedAttribute& a : kAttributes) {
        SCOPED_TRACE(a.name);
        OM_attribute_t att{};
        ASSERT_EQ(OM_lookup_attribute(OM_ask_class_id(a.cls), a.name, &att), 0);
        EXPECT_EQ(OM_ask_attribute_object_id(att), a.id);
    }
    EXPECT_EQ(UI_PEM_ask_schema_ids().pem_node, OM_ask_class_id("UI_PEM_pem_node"));

    // Drops the entries of the first init, so that the count below covers the second call alone.
    journal().clear();
    EXPECT_EQ(UI_PEM_init_schema(), schema);
    EXPECT_EQ(creations(), 0u);
}

TEST_F(UiPemSchemaTest, BootingAnExistingSchemaCreatesNothing) {
    OM_schema_t schema = UI_PEM_boot_schema();
    ASSERT_NE(schema, nullptr);
    OM_attribute_t none{};
    // Boot stops at the classes: the class is found by name while its attribute is still unknown.
    // Code that needs the attributes has to go through UI_PEM_init_schema.
    EXPECT_EQ(OM_lookup_attribute(OM_ask_class_id("UI_PEM_pem_node"), "pem", &none), OM_ERR_UNKNOWN_ATTRIBUTE)
        << "the attributes are the init's";
    journal().clear();
    EXPECT_EQ(UI_PEM_boot_schema(), schema);
    EXPECT_EQ(creations(), 0u);
}

TEST_F(UiPemSchemaTest, ARefusedAttributeLeavesTheSchemaForTheNextCallToComplete) {
    // Refuses just the next OM_create_attribute call. The first init fails on it and returns null;
    // the second runs unhindered and has to fill in what is missing, not take a schema found by
    // name for a finished one.
    hx::program_next("OM_create_attribute").returns(OM_ERR_BAD_DESCRIPTOR);
    EXPECT_EQ(UI_PEM_init_schema(), nullptr);
    OM_schema_t schema = UI_PEM_init_schema();
    ASSERT_NE(schema, nullptr);
    for (const FixedAttribute& a : kAttributes) {
        SCOPED_TRACE(a.name);
        OM_attribute_t att{};
        ASSERT_EQ(OM_lookup_attribute(OM_ask_class_id(a.cls), a.name, &att), 0);
        EXPECT_EQ(OM_ask_attribute_object_id(att), a.id);
    }
    EXPECT_NE(OM_ask_class_descriptor(OM_ask_class_id("UI_PEM_pem_node"))->methods, nullptr);
}

// What a stored part brings has no operations until the init installs them.
TEST_F(UiPemSchemaTest, ASchemaFromAStoredPartGetsItsIdsAndRowMethods) {
    make_schema_as_a_stored_part_has_it();
    const OM::ClassId pem_node = OM_ask_class_id("UI_PEM_pem_node");
    // The row is made and filled while its class has no methods, as a row stored with the part
    // would be. The init must then serve rows that already exist, not just those made later.
    OM::Object* row = OM_create_object(pem_node);
    OM_attribute_t type{}, subtype{};
    ASSERT_EQ(OM_lookup_attribute(pem_node, "node_object_type", &type), 0);
    ASSERT_EQ(OM_lookup_attribute(pem_node, "node_object_subtype", &subtype), 0);
    OM_set_int(row, type, ENTITY_TYPE_SOLID);
    OM_set_int(row, subtype, ENTITY_SUBTYPE_FACE);
    // Guards the premise of the test: had the methods been there already, finding them after the
    // init would prove nothing.
    ASSERT_EQ(OM_ask_class_descriptor(pem_node)->methods, nullptr);

    journal().clear();
    ASSERT_EQ(UI_PEM_init_schema(), OM_find_schema("UI_PEM"));
    // Stays 0 because the classes, attributes and forced ids are all there. The init has to look
    // them up and install the methods, and neither is counted.
    EXPECT_EQ(creations(), 0u);
    const UI_PEM_schema_ids_s& ids = UI_PEM_ask_schema_ids();
    EXPECT_EQ(ids.pem_node, pem_node);
    // Comparing the code with that of the handle looked up before the init shows that the stored
    // attribute was taken over, not replaced.
    EXPECT_EQ(ids.node_object_subtype.code, subtype.code);
    const auto* descriptor = OM_ask_class_descriptor(pem_node);
    ASSERT_NE(descriptor->methods, nullptr);
    // The descriptor holds the methods as a general pointer, so the cast must name the table of
    // the same class, here UI_PEM_pem_node.
    const auto* methods = reinterpret_cast<const UI_PEM_pem_node_methods_s*>(descriptor->methods);
    int got_type = 0, got_subtype = 0;
    methods->ask_node_object_type_and_subtype(row, &got_type, &got_subtype);
    EXPECT_EQ(got_type, ENTITY_TYPE_SOLID);
    EXPECT_EQ(got_subtype, ENTITY_SUBTYPE_FACE);
    for (const char* cls : {"UI_PEM_node", "UI_PEM_frec_node", "UI_PEM_ref_node"})
        EXPECT_NE(OM_ask_class_descriptor(OM_ask_class_id(cls))->methods, nullptr) << cls;
    // This fixture keeps no list of made objects, so the test deletes its row itself.
    OM_delete_object(row);
}

// Rows are made against one shared `data`, which carries the tree, the feature and the tags of the
// group rows. A test stores those tags as it makes the groups, and later rows find their parent
// through them. What is made goes into made_objects for TearDown to delete.
class UiPemRowsTest : public HostTest {
protected:
    void SetUp() override {
        HostTest::SetUp();
        ASSERT_NE(UI_PEM_init_schema(), nullptr);
        old_face = face_of(part.solid(1));
        new_face = face_of(part.solid(1));
        curve = hx::entity::create_curve(part.tag(), ENTITY_TYPE_LINE);
        feature = part.feature(Norvik::EXTRBDY_feature_parmsClassId, "Linked Body");
        tree = Norvik::EASYTL_appFactory::Create(&control, "", nullptr, nullptr);
        data.tree = tree;
        data.tag = feature;
    }
    // The rows go first, while the tree they joined still exists, then the tree, then the host.
    // OM_valid_pointer passes over entries that no longer point to an object.
    void TearDown() override {
        for (OM::Object* made : made_objects)
            if (OM_valid_pointer(made)) OM_delete_object(made);
        tree->Destroy();
        HostTest::TearDown();
    }
    static tag_t face_of(tag_t body) { return hx::entity::find(body)->faces.at(0); }
    Norvik::PEM* match(tag_t old_object, tag_t new_object, int type = PEM_MATCH_BY_NAME) {
        Norvik::PEM* pem = nullptr;
        PEM_create(1, &old_object, &new_object, type, &pem);
        made_objects.push_back(reinterpret_cast<OM::Object*>(pem));
        return pem;
    }
    UI_PEM_row_p row(OM::ClassId cls, Norvik::PEM* pem = nullptr, const char* title = nullptr) {
        UI_PEM_row_context_s context{&data, pem, title};
        UI_PEM_row_p made = UI_PEM_create_row(cls, &context);
        // A refused row comes back null and is not recorded, so tests may ask for rows that must
        // fail.
        if (made != nullptr) made_objects.push_back(made);
        return made;
    }
    const UI_PEM_schema_ids_s& ids() { return UI_PEM_ask_schema_ids(); }

    FixturePart part{"linked"};
    tag_t old_face = NULL_TAG, new_face = NULL_TAG, curve = NULL_TAG, feature = NULL_TAG;
    int control = 0;
    Norvik::EASYTL_app* tree = nullptr;
    UI_PEM__data_s data{};
    std::vector<OM::Object*> made_objects;
};

TEST_F(UiPemRowsTest, RowsJoinTheTreeUnderTheirGroups) {
    // No group parent is set yet, so this row goes to the top. Its tag must be stored before the
    // groups are made, and the groups' tags before the matches, because a row is placed when it is
    // created.
    UI_PEM_row_p feature_row = row(ids().frec_node);
    ASSERT_NE(feature_row, nullptr);
    void* frec = nullptr;
    OM_ask_pointer(feature_row, ids().frec, &frec);
    EXPECT_EQ(frec, FREC_ask_frec_of_tag(feature));
    data.group_parent = OM_ask_object_tag(feature_row);
    data.face_group = OM_ask_object_tag(row(ids().ref_node, nullptr, "Matched Faces"));
    data.curve_group = OM_ask_object_tag(row(ids().ref_node, nullptr, "Matched Edges/Curves"));
    UI_PEM_row_p face_match = row(ids().pem_node, match(old_face, new_face));
    ASSERT_NE(face_match, nullptr);
    const auto* methods = reinterpret_cast<const UI_PEM_pem_node_methods_s*>(
        OM_ask_class_descriptor(ids().pem_node)->methods);
    int type = 0, subtype = 0;
    methods->ask_node_object_type_and_subtype(face_match, &type, &subtype);
    EXPECT_EQ(subtype, ENTITY_SUBTYPE_FACE);
    row(ids().pem_node, match(curve, curve));

    // Each row went under its parent: the feature row at the top, the
    // groups under it, a match under the group of its objects' kind.
    const auto added = journal().named("Norvik::EASYTL_app::AddNode");
    ASSERT_EQ(added.size(), 5u);
    // Checks that the arguments start with the parent's tag. rfind from position 0 can match only
    // at the start, and the comma ends the number: parent 12 fits "12,..." but not "123,...".
    const auto under = [](const hx::JournalEntry& entry, tag_t parent) {
        return entry.args().rfind(std::to_string(parent) + ",", 0) == 0;
    };
    EXPECT_TRUE(under(added[1], data.group_parent)) << added[1].args();
    EXPECT_TRUE(under(added[2], data.group_parent)) << added[2].args();
    EXPECT_TRUE(under(added[3], data.face_group)) << added[3].args();
    EXPECT_TRUE(under(added[4], data.curve_group)) << added[4].args();
    const auto rows = hx::tree::rows();
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].text.rfind("Linked Body", 0), 0u) << rows[0].text;
    EXPECT_EQ(rows[3].text.rfind("[1] Face", 0), 0u) << rows[3].text;
    EXPECT_EQ(rows[4].text.rfind("[1] Curve", 0), 0u) << rows[4].text;
}

TEST_F(UiPemRowsTest, AGroupRowCountsAndAMatchRowIsAcceptedOnce) {
    UI_PEM_row_p group = row(ids().ref_node, nullptr, "Matched Faces");
    data.face_group = OM_ask_object_tag(group);
    Norvik::PEM* pem = match(old_face, new_face);
    UI_PEM_row_p match_row = row(ids().pem_node, pem);
    const auto* ref = reinterpret_cast<const UI_PEM_ref_node_methods_s*>(OM_ask_class_descriptor(ids().ref_node)->methods);
    // The first number picks the label, the others are the unmatched and the total: 1, 1, 3 gives
    // Faces with 3 - 1 = 2 matched and a question mark; 0, 0, 2 gives Curves/Edges with 2 - 0 = 2
    // and the green check. The label follows the argument, not the title the row was made with.
    ref->update_ref_node_text_and_icon(group, tree, 1, 1, 3);
    EXPECT_EQ(hx::tree::rows()[0].text, "Faces (2 of 3 matched)");
    EXPECT_EQ(hx::tree::rows()[0].icon, "questionmark2");
    ref->update_ref_node_text_and_icon(group, tree, 0, 0, 2);
    EXPECT_EQ(hx::tree::rows()[0].text, "Curves/Edges (2 of 2 matched)");
    EXPECT_EQ(hx::tree::rows()[0].icon, "checkgreen");

    const auto* pem_methods =
        reinterpret_cast<const UI_PEM_pem_node_methods_s*>(OM_ask_class_descriptor(ids().pem_node)->methods);
    pem_methods->accept_match(match_row, &data);
    int state = 0;
    PEM_ask_match_type(pem, &state);
    EXPECT_EQ(state, PEM_MATCH_ACCEPTED);
    EXPECT_EQ(hx::tree::rows()[1].icon, "checkgreen");
    // Accepting again must leave the match alone; with the journal cleared, one PEM_set_match_type
    // entry would give a second write away.
    journal().clear();
    pem_methods->accept_match(match_row, &data);
    EXPECT_EQ(journal().count("PEM_set_match_type"), 0u);
}

TEST_F(UiPemRowsTest, SelectingAGroupLightsItsMatchesAndDeselectingPutsThemOut) {
    UI_PEM_row_p group = row(ids().ref_node, nullptr, "Matched Faces");
    data.face_group = OM_ask_object_tag(group);
    row(ids().pem_node, match(old_face, new_face));
    // The event goes to the group row, yet the objects lit belong to the match below it. Both
    // faces are expected to be lit once, so that one deselect puts them out.
    EXPECT_EQ(UI_PEM_row_event(group, UI_PEM_SELECT, &data), 0);
    EXPECT_EQ(hx::highlight::count(old_face), 1);
    EXPECT_EQ(hx::highlight::count(new_face), 1);
    UI_PEM_row_event(group, UI_PEM_DESELECT, &data);
    EXPECT_TRUE(hx::highlight::lit().empty());
    EXPECT_EQ(data.selection_list, nullptr);
    // Events the rows do nothing for, and codes outside the tree's.
    for (int event : {+UI_PEM_PRESELECT, +UI_PEM_DEPRESELECT, +UI_PEM_DOUBLE_CLICK, +UI_PEM_CHECK, +UI_PEM_UNCHECK, -1, 7})
        EXPECT_EQ(UI_PEM_row_event(group, event, &data), 0) << event;
    EXPECT_TRUE(hx::highlight::lit().empty());
}

TEST_F(UiPemRowsTest, ARowThatCannotJoinTheTreeLeavesNothing) {
    const std::size_t before = hx::om::live_object_count();
    // A copy, so that taking the tree away leaves the fixture's `data` fit for the cases that
    // follow.
    UI_PEM__data_s no_tree = data;
    no_tree.tree = nullptr;
    UI_PEM_row_context_s without_tree{&no_tree, nullptr, "Matched Faces"};
    EXPECT_EQ(UI_PEM_create_row(ids().ref_node, &without_tree), nullptr);
    EXPECT_EQ(UI_PEM_create_row(ids().frec_node, nullptr), nullptr);
    EXPECT_EQ(row(ids().pem_node, nullptr), nullptr) << "a match row needs its match";
    data.face_group = 4242;  // no such row: the tree refuses the new one
    Norvik::PEM* pem = match(old_face, new_face);
    const std::size_t with_match = hx::om::live_object_count();
    EXPECT_EQ(row(ids().pem_node, pem), nullptr);
    EXPECT_EQ(hx::om::live_object_count(), with_match);
    // Ties the counts together: the match is the one object added since the start, so the three
    // refusals before it left nothing, and the refused row after it added nothing either.
    EXPECT_EQ(with_match, before + 1);
    EXPECT_TRUE(hx::tree::rows().empty());
}

}  // namespace
