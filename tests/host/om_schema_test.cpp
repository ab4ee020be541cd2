// Schemas made at run time: made once however often a library asks, object
// ids forced per schema, attributes added to classes that have no objects
// yet, and the standard attributes looked up by name.
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "hxcore/om_error.h"
#include "hxcore/om_object.h"
#include "hxcore/om_schema.h"
#include "hxundo/undo.h"
#include "standin/journal.h"
#include "support/host_fixture.h"

namespace {

namespace OM = Norvik::OM;

// A library's schema of tree rows: a base row, two kinds of row, the
// attributes of the second.
struct RowSchema {
    OM_schema_t schema = nullptr;
    OM::ClassId node = 0, item = 0, group = 0;
    OM_attribute_t owner{}, kind{};
};

// Finds or makes the schema, as a library does on every start of its dialog.
int boot_rows(RowSchema& rows) {
    // A schema that is already there is only read: ids and attribute handles are fetched by name
    // and the function returns before anything is created. This is what makes a second call
    // harmless.
    rows.schema = OM_find_schema("ROWS");
    if (rows.schema != nullptr) {
        rows.node = OM_ask_class_id("ROWS_node");
        rows.item = OM_ask_class_id("ROWS_item");
        rows.group = OM_ask_class_id("ROWS_group");
        // Any nonzero status ends the function at once and is handed to the caller, here and in
        // the creation steps below.
        if (int s = OM_lookup_attribute(rows.item, "owner", &rows.owner)) return s;
        return OM_lookup_attribute(rows.item, "kind", &rows.kind);
    }
    if (int s = OM_create_schema("ROWS", &rows.schema)) return s;
    // Order matters: ROWS_node comes first because the other two rows name it as their parent.
    // Each row also points at the field of rows that receives the new class id.
    const struct {
        const char* name;
        const char* parent;
        OM::ClassId* id;
        std::uint32_t object_id;
    } classes[] = {{"ROWS_node", "OM_tagged_object", &rows.node, 0x80000000},
                   {"ROWS_item", "ROWS_node", &rows.item, 0x80000001},
                   {"ROWS_group", "ROWS_node", &rows.group, 0x80000002}};
    for (const auto& c : classes) {
        if (int s = OM_create_class(rows.schema, c.name, c.parent, 4096, c.id)) return s;
        // The object id is forced right after the class is made, using the id that OM_create_class
        // has just stored through c.id.
        if (int s = OM_force_class_object_id(*c.id, c.object_id)) return s;
    }
    // Attributes can be added here because ROWS_item has neither subclasses nor objects yet;
    // either would make the call fail with OM_ERR_CLASS_IN_USE.
    if (int s = OM_create_attribute(rows.item, "owner", OM::OM_TYPE_REFERENCE, OM::OM_ATT_HOST, "Norvik::OM::TaggedObject",
                                    &rows.owner))
        return s;
    if (int s = OM_create_attribute(rows.item, "kind", OM::OM_TYPE_INT, OM::OM_ATT_PLAIN, nullptr, &rows.kind)) return s;
    // The forced ids run against the order of creation: owner is made first but gets 0x80000004,
    // and kind gets 0x80000003. They continue after the class ids 0x80000000 to 0x80000002 because
    // classes and attributes may not share an id.
    if (int s = OM_force_attribute_object_id(rows.owner, 0x80000004)) return s;
    return OM_force_attribute_object_id(rows.kind, 0x80000003);
}

class OmSchemaTest : public HostTest {};

// The first boot takes the creating path and the second the lookup path, so both must end with the
// same ids and handles.
TEST_F(OmSchemaTest, ASchemaMadeTwiceExistsOnceWithItsForcedIds) {
    RowSchema first, second;
    ASSERT_EQ(boot_rows(first), 0);
    ASSERT_EQ(boot_rows(second), 0);
    EXPECT_EQ(second.schema, first.schema);
    // The counts span both boots: three classes and two attributes from the first, and none from
    // the second.
    EXPECT_EQ(hx::journal().count("OM_create_class"), 3);
    EXPECT_EQ(hx::journal().count("OM_create_attribute"), 2);
    EXPECT_EQ(second.item, first.item);
    EXPECT_EQ(second.kind.code, first.kind.code);
    EXPECT_EQ(OM_ask_class_object_id(first.node), 0x80000000u);
    EXPECT_EQ(OM_ask_class_object_id(first.group), 0x80000002u);
    EXPECT_EQ(OM_ask_attribute_object_id(second.owner), 0x80000004u);
    EXPECT_EQ(OM_ask_attribute_object_id(second.kind), 0x80000003u);
    EXPECT_TRUE(OM_IsSubClass(first.item, first.node));
    // The parent was given as "OM_tagged_object", so this also shows that the name leads to the
    // class behind TaggedObjectClassId.
    EXPECT_TRUE(OM_IsSubClass(first.node, OM::TaggedObjectClassId));
    // The group row did not get the item row's attributes.
    OM_attribute_t none{};
    EXPECT_EQ(OM_lookup_attribute(first.group, "kind", &none), OM_ERR_UNKNOWN_ATTRIBUTE);
}

TEST_F(OmSchemaTest, ObjectsOfAMadeClassCarryTheAddedAttributes) {
    RowSchema rows;
    ASSERT_EQ(boot_rows(rows), 0);
    // A group row can serve as owner because the attribute's target is TaggedObject, from which
    // ROWS_group descends through ROWS_node.
    OM::Object* owner = OM::ObjectFactory::CreateObject(rows.group, 1, nullptr);
    OM::Object* row = OM::ObjectFactory::CreateObject(rows.item, 1, nullptr);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(OM_set_int(row, rows.kind, 7), 0);
    EXPECT_EQ(OM_set_pointer(row, rows.owner, owner), 0);
    int kind = 0;
    void* got = nullptr;
    EXPECT_EQ(OM_ask_int(row, rows.kind, &kind), 0);
    EXPECT_EQ(OM_ask_pointer(row, rows.owner, &got), 0);
    EXPECT_EQ(kind, 7);
    EXPECT_EQ(got, owner);
    // With objects alive the class's layout is fixed.
    OM_attribute_t late{};
    EXPECT_EQ(OM_create_attribute(rows.item, "late", OM::OM_TYPE_REAL, OM::OM_ATT_PLAIN, nullptr, &late),
              OM_ERR_CLASS_IN_USE);
    // The row goes first, so its owner reference never points at a deleted object.
    EXPECT_EQ(OM_delete_object(row), 0);
    EXPECT_EQ(OM_delete_object(owner), 0);
}

TEST_F(OmSchemaTest, BadRequestsAreRefusedWithNothingMade) {
    RowSchema rows;
    ASSERT_EQ(boot_rows(rows), 0);
    OM_schema_t other = nullptr;
    OM::ClassId cls = 0;
    OM_attribute_t att{};
    // The lambdas capture by reference and run in the loop below, not while the table is built, so
    // rows must already be booted. The last two cases cross over: the class asks for 0x80000004,
    // held by the attribute owner, and the attribute asks for 0x80000000, held by the class
    // ROWS_node. Both are refused, which shows that the two kinds draw on one set of ids.
    const struct {
        const char* what;
        int status;
        std::function<int()> call;
    } cases[] = {
        {"schema made again", OM_ERR_DUPLICATE_SCHEMA, [&] { return OM_create_schema("ROWS", &other); }},
        {"schema of registered classes", OM_ERR_DUPLICATE_SCHEMA, [&] { return OM_create_schema("Norvik::OM", &other); }},
        {"schema without name", OM_ERR_BAD_DESCRIPTOR, [&] { return OM_create_schema("", &other); }},
        {"class made again", OM_ERR_DUPLICATE_CLASS, [&] { return OM_create_class(rows.schema, "ROWS_item", "ROWS_node", 0, &cls); }},
        {"unknown parent", OM_ERR_UNKNOWN_PARENT, [&] { return OM_create_class(rows.schema, "ROWS_x", "nonesuch", 0, &cls); }},
        {"parent not tagged", OM_ERR_BAD_DESCRIPTOR, [&] { return OM_create_class(rows.schema, "ROWS_x", "Norvik::OM::Object", 0, &cls); }},
        {"no schema", OM_ERR_INVALID_OBJECT, [&] { return OM_create_class(nullptr, "ROWS_x", "OM_tagged_object", 0, &cls); }},
        {"attribute on a class with subclasses", OM_ERR_CLASS_IN_USE,
         [&] { return OM_create_attribute(rows.node, "x", OM::OM_TYPE_INT, 1, nullptr, &att); }},
        {"attribute named again", OM_ERR_BAD_DESCRIPTOR,
         [&] { return OM_create_attribute(rows.item, "kind", OM::OM_TYPE_INT, 1, nullptr, &att); }},
        {"reference without target", OM_ERR_BAD_DESCRIPTOR,
         [&] { return OM_create_attribute(rows.group, "to", OM::OM_TYPE_REFERENCE, OM::OM_ATT_HOST, nullptr, &att); }},
        {"unknown kind", OM_ERR_BAD_DESCRIPTOR, [&] { return OM_create_attribute(rows.group, "k", 2, 1, nullptr, &att); }},
        {"attribute on a registered class", OM_ERR_UNKNOWN_CLASS,
         [&] { return OM_create_attribute(OM::TaggedObjectClassId, "x", OM::OM_TYPE_INT, 1, nullptr, &att); }},
        {"class id taken", OM_ERR_DUPLICATE_CODE, [&] { return OM_force_class_object_id(rows.group, 0x80000004); }},
        {"attribute id taken", OM_ERR_DUPLICATE_CODE, [&] { return OM_force_attribute_object_id(rows.kind, 0x80000000); }},
    };
    for (const auto& c : cases) {
        // Names the case in a failure message, since every case fails on the same line of the
        // loop.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.call(), c.status);
    }
    // Three of the cases tried to make ROWS_x, each with a different fault; id 0 means that no
    // class of that name was left behind.
    EXPECT_EQ(OM_ask_class_id("ROWS_x"), 0);
    EXPECT_EQ(OM_lookup_attribute(rows.group, "to", &att), OM_ERR_UNKNOWN_ATTRIBUTE);
    EXPECT_EQ(OM_lookup_attribute(rows.group, "k", &att), OM_ERR_UNKNOWN_ATTRIBUTE);
    // The refused force calls must leave the earlier ids in place, not clear them.
    EXPECT_EQ(OM_ask_class_object_id(rows.group), 0x80000002u);
    EXPECT_EQ(OM_ask_attribute_object_id(rows.kind), 0x80000003u);
    // Forcing an id a thing already has changes nothing and succeeds.
    EXPECT_EQ(OM_force_class_object_id(rows.group, 0x80000002), 0);
    // A refused attribute left the class as it was: a new one still fits.
    ASSERT_EQ(OM_create_attribute(rows.group, "depth", OM::OM_TYPE_INT, 1, nullptr, &att), 0);
    // Created only after depth was added, because a live object would have made the class refuse
    // the attribute. Setting the value then shows that the new attribute has room in the object.
    OM::Object* group = OM::ObjectFactory::CreateObject(rows.group, 1, nullptr);
    EXPECT_EQ(OM_set_int(group, att, 3), 0);
    EXPECT_EQ(OM_delete_object(group), 0);
}

TEST_F(OmSchemaTest, StandardAttributesAreFoundByName) {
    std::vector<std::int32_t> codes;
    for (const char* name : {"isa", "om_flags", "om_method_descriptor", "root_object", "save_label", "tag"}) {
        OM_attribute_t att{0, -1, -1};
        EXPECT_EQ(OM_lookup_standard_attribute(name, &att), 0) << name;
        codes.push_back(att.code);
    }
    // adjacent_find compares neighbours only, so sorting first brings equal codes together;
    // reaching the end means there were no duplicates.
    std::sort(codes.begin(), codes.end());
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end()) << "each has its own identifier";
    OM_attribute_t att{};
    EXPECT_EQ(OM_lookup_standard_attribute("nonesuch", &att), OM_ERR_UNKNOWN_ATTRIBUTE);
    // A null name is answered like an unknown one, with a status.
    EXPECT_EQ(OM_lookup_standard_attribute(nullptr, &att), OM_ERR_UNKNOWN_ATTRIBUTE);
}

}  // namespace
