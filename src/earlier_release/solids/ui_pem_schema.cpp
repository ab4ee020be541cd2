// The schema "UI_PEM" of the replacement assistant's rows, made at run time
// in the earlier release, and the rows' operations: the feature row, the
// group rows with their counts and icons, the match rows with their texts,
// acceptance and the highlight of their objects.
#include "earlier_release/solids/ui_pem_schema.h"

#include <initializer_list>
#include <string>

#include "hxcore/om_class.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxdialog/easytl.h"
#include "hxentity/entity.h"
#include "hxfeature/cm_features_schema.h"
#include "hxfeature/frec.h"
#include "hxfeature/pem.h"

namespace {

namespace OM = Norvik::OM;

constexpr const char* kSchemaName = "UI_PEM";
constexpr std::uint32_t kClassProperty = 4096;
constexpr std::uint32_t kPointerFlags = 0x404001;
constexpr std::uint32_t kIntegerFlags = 1;
constexpr int kRowTextColumn = 1;
constexpr const char* kAccepted = "checkgreen";

// The module's identifiers and the method tables it installs, kept for the
// whole process as the schema is.
struct SchemaModule {
    UI_PEM_schema_ids_s ids{};
    // Each flag guards the one-time filling of its table. Installing the table into the class is a
    // separate step and may be repeated.
    bool node_built = false, pem_built = false, frec_built = false, ref_built = false;
    UI_PEM_node_methods_s node{};
    UI_PEM_pem_node_methods_s pem{};
    UI_PEM_frec_node_methods_s frec{};
    UI_PEM_ref_node_methods_s ref{};
};

// Constructed on first use and kept until the process ends. The class descriptors store the
// addresses of its tables, so the module must stay one object that is never copied for use
// elsewhere.
SchemaModule& module() {
    static SchemaModule m = [] {
        SchemaModule made;
        // The mark of an attribute not resolved yet; UI_PEM_init_ids writes the same value when a
        // lookup fails.
        const OM_attribute_t unresolved{0, -1, -1};
        for (OM_attribute_t* a : {&made.ids.frec, &made.ids.pem, &made.ids.node_object_type,
                                  &made.ids.node_object_subtype, &made.ids.isa, &made.ids.om_flags,
                                  &made.ids.om_method_descriptor, &made.ids.root_object, &made.ids.save_label,
                                  &made.ids.tag})
            *a = unresolved;
        return made;
    }();
    return m;
}

// `cell` is a pointer to member, so one loop over the table can write each class id into its own
// field of the module's ids.
struct ClassRow {
    const char* name;
    const char* parent;
    std::uint32_t object_id;
    OM::ClassId UI_PEM_schema_ids_s::*cell;
};
// The order matters: UI_PEM_node is the parent of the other three and has to exist before they are
// created.
constexpr ClassRow kClasses[] = {
    {"UI_PEM_node", "OM_tagged_object", 0x80000000, &UI_PEM_schema_ids_s::node},
    {"UI_PEM_pem_node", "UI_PEM_node", 0x80000001, &UI_PEM_schema_ids_s::pem_node},
    {"UI_PEM_frec_node", "UI_PEM_node", 0x80000002, &UI_PEM_schema_ids_s::frec_node},
    {"UI_PEM_ref_node", "UI_PEM_node", 0x80000003, &UI_PEM_schema_ids_s::ref_node},
};

// `owner` names the field that holds the class id, not the id itself, which is known only at run
// time. It is read when the attribute is made, so the classes must be resolved by then. `target`
// is null for the integer attributes.
struct AttributeRow {
    const char* name;
    OM::ClassId UI_PEM_schema_ids_s::*owner;
    int kind;
    std::uint32_t flags;
    const char* target;
    std::uint32_t object_id;
    OM_attribute_t UI_PEM_schema_ids_s::*cell;
};
// In the order they are created.
constexpr AttributeRow kAttributes[] = {
    {"frec", &UI_PEM_schema_ids_s::frec_node, OM::OM_TYPE_REFERENCE, kPointerFlags, "FEATURE_RECORD", 0x80000007,
     &UI_PEM_schema_ids_s::frec},
    {"pem", &UI_PEM_schema_ids_s::pem_node, OM::OM_TYPE_REFERENCE, kPointerFlags, "PEM", 0x80000004,
     &UI_PEM_schema_ids_s::pem},
    {"node_object_type", &UI_PEM_schema_ids_s::pem_node, OM::OM_TYPE_INT, kIntegerFlags, nullptr, 0x80000005,
     &UI_PEM_schema_ids_s::node_object_type},
    {"node_object_subtype", &UI_PEM_schema_ids_s::pem_node, OM::OM_TYPE_INT, kIntegerFlags, nullptr, 0x80000006,
     &UI_PEM_schema_ids_s::node_object_subtype},
};

// These are only looked up, never created by this schema, so they carry no kind, flags or fixed
// id.
constexpr struct {
    const char* name;
    OM_attribute_t UI_PEM_schema_ids_s::*cell;
} kStandardAttributes[] = {
    {"isa", &UI_PEM_schema_ids_s::isa},
    {"om_flags", &UI_PEM_schema_ids_s::om_flags},
    {"om_method_descriptor", &UI_PEM_schema_ids_s::om_method_descriptor},
    {"root_object", &UI_PEM_schema_ids_s::root_object},
    {"save_label", &UI_PEM_schema_ids_s::save_label},
    {"tag", &UI_PEM_schema_ids_s::tag},
};

// Makes the classes the schema does not have yet (all of them for a new
// schema; what a refused boot left out otherwise), each with its fixed id.
bool make_missing_classes(OM_schema_t schema) {
    UI_PEM_schema_ids_s& ids = module().ids;
    for (const ClassRow& c : kClasses) {
        OM::ClassId& cell = ids.*c.cell;
        // The lookup comes first, so a class that exists is reused and only an id of 0 leads to
        // creation. That makes the function repeatable: after a failure halfway, the next call
        // finds the classes already made and goes on from there.
        cell = OM_ask_class_id(c.name);
        if (cell == 0 && OM_create_class(schema, c.name, c.parent, kClassProperty, &cell) != 0) return false;
        // The fixed id is forced only where it differs, so a second pass over a finished schema
        // changes nothing.
        if (OM_ask_class_object_id(cell) != c.object_id && OM_force_class_object_id(cell, c.object_id) != 0)
            return false;
    }
    return true;
}

// The "pem" attribute stands for the whole attribute set: where it is found, the others are taken
// as made too. The class is looked up by name because the module's ids may not be filled yet.
bool pem_attribute_exists() {
    const OM::ClassId pem_node = OM_ask_class_id("UI_PEM_pem_node");
    OM_attribute_t found{};
    return pem_node != 0 && OM_lookup_attribute(pem_node, "pem", &found) == 0;
}

// Creates the attributes not made yet, in table order, then forces their ids.
bool make_attributes() {
    UI_PEM_schema_ids_s& ids = module().ids;
    for (const AttributeRow& a : kAttributes) {
        OM_attribute_t& cell = ids.*a.cell;
        // The lookup also fills the cell, so an attribute that is already there needs no further
        // work.
        if (OM_lookup_attribute(ids.*a.owner, a.name, &cell) == 0) continue;
        if (OM_create_attribute(ids.*a.owner, a.name, a.kind, a.flags, a.target, &cell) != 0) return false;
    }
    return true;
}

// Needs the cells that make_attributes fills. The ids are forced in a pass of their own, after all
// the attributes exist.
bool force_attribute_ids() {
    const UI_PEM_schema_ids_s& ids = module().ids;
    for (const AttributeRow& a : kAttributes)
        if (OM_force_attribute_object_id(ids.*a.cell, a.object_id) != 0) return false;
    return true;
}

void look_up_standard_attributes() {
    UI_PEM_schema_ids_s& ids = module().ids;
    for (const auto& a : kStandardAttributes) OM_lookup_standard_attribute(a.name, &(ids.*a.cell));
}

// ---- the rows' operations --------------------------------------------------------------

bool usable(const UI_PEM__data_s* data) { return data != nullptr && data->tree != nullptr; }

// Makes no class check, unlike match_of_row in the dialog: it is reached only through operations
// installed for match rows.
Norvik::PEM* match_of(UI_PEM_row_p row) {
    void* match = nullptr;
    if (OM_ask_pointer(row, module().ids.pem, &match) != 0) return nullptr;
    return static_cast<Norvik::PEM*>(match);
}

// Fills the event slots a row class has no use for, so that every slot holds something that can be
// called.
int nothing(UI_PEM_row_p, UI_PEM__data_s*) { return 0; }

int light_match_row(UI_PEM_row_p row, UI_PEM__data_s* data) {
    brevel::ui_pem::light_match(data, match_of(row));
    return 0;
}

// The row is not needed, because what is lit is tracked in the shared data and not in the row.
int put_out_match_row(UI_PEM_row_p, UI_PEM__data_s* data) {
    brevel::ui_pem::put_out_match(data);
    return 0;
}

void accept_match(UI_PEM_row_p row, UI_PEM__data_s* data) {
    // The check mark is set only when the acceptance succeeded; a match without a usable tree is
    // still accepted, just without the icon.
    if (brevel::ui_pem::accept(match_of(row)) && usable(data)) data->tree->SetNodeIcon(OM_ask_object_tag(row), kAccepted);
}

// Either output may be null when the caller does not want it. A value that cannot be read is
// reported as 0 rather than left undefined.
void ask_node_object_type_and_subtype(UI_PEM_row_p row, int* type, int* subtype) {
    const UI_PEM_schema_ids_s& ids = module().ids;
    if (type != nullptr && OM_ask_int(row, ids.node_object_type, type) != 0) *type = 0;
    if (subtype != nullptr && OM_ask_int(row, ids.node_object_subtype, subtype) != 0) *subtype = 0;
}

void update_pem_node_text(UI_PEM_row_p row, UI_PEM__data_s* data) {
    if (!usable(data)) return;
    // The two null arguments leave out the object type and subtype. A text update thus never
    // alters the values stored at creation, nor the group the row hangs under.
    const std::string text = brevel::ui_pem::match_text(data, match_of(row), nullptr, nullptr);
    data->tree->SetColumnText(OM_ask_object_tag(row), kRowTextColumn, text.c_str());
}

// A group row passes its event to the match rows that follow it in tree
// order, up to the next row that is not a match row.
template <int Event>
int pass_to_match_rows(UI_PEM_row_p row, UI_PEM__data_s* data) {
    if (!usable(data)) return 0;
    const OM::ClassId pem_node = module().ids.pem_node;
    // Starts at the row after the group. For the order faces group, A, B, curves group, both A and
    // B get the event and the walk ends at the curves group. The next key is asked from the
    // current one after its event, so a handler must not remove its row.
    for (tag_t key = data->tree->AskNextNode(OM_ask_object_tag(row)); key != NULL_TAG;
         key = data->tree->AskNextNode(key)) {
        void* object = TAG_ask_pointer_of_tag(key);
        // With no class id for match rows none can be recognized, so the walk stops at once
        // instead of passing the event to some other row.
        if (pem_node == 0 || !OM_check_ptr_class(object, pem_node)) break;
        UI_PEM_row_event(static_cast<UI_PEM_row_p>(object), Event, data);
    }
    return 0;
}

void update_ref_node_text_and_icon(UI_PEM_row_p row, Norvik::EASYTL_app* tree, int group_kind, int unmatched,
                                   int total) {
    // 1 is the dialog's face group constant; any other kind is treated as curves.
    brevel::ui_pem::set_group_text_and_icon(tree, OM_ask_object_tag(row), group_kind == 1, unmatched, total);
}

// ---- create operations ------------------------------------------------------------------

// Makes a row of the class and runs `init` on it; a row whose init throws or
// refuses is deleted again, so a refused row leaves nothing behind.
template <typename Init>
OM::Object* make_row(OM::ClassId cls, void* context, Init&& init) {
    auto* row_context = static_cast<UI_PEM_row_context_s*>(context);
    // Checked before anything is created, so the init functions can use the data and its tree
    // without further tests.
    if (row_context == nullptr || !usable(row_context->data)) return nullptr;
    OM::Object* row = OM_create_object(cls, nullptr);
    if (row == nullptr) return nullptr;
    bool added = false;
    try {
        added = init(static_cast<OM::TaggedObject*>(row), *row_context);
    } catch (...) {
        // The exception goes on to the caller, but the half-made row is deleted first. The init
        // functions build strings, which can throw.
        OM_delete_object(row);
        throw;
    }
    if (!added) {
        OM_delete_object(row);
        return nullptr;
    }
    // From here on the row belongs to the caller, which deletes it with OM_delete_object when its
    // tree row goes.
    return row;
}

OM::Object* create_frec_row(OM::ClassId cls, void* context) {
    return make_row(cls, context, [](OM::TaggedObject* row, UI_PEM_row_context_s& c) {
        UI_PEM__data_s* data = c.data;
        if (OM_init_tagged_object(row, data->tag) != 0) return false;
        if (OM_set_pointer(row, module().ids.frec, FREC_ask_frec_of_tag(data->tag)) != 0) return false;
        const std::string text = brevel::ui_pem::feature_row_text(data->tag);
        // NULL_TAG as parent makes this a top row. In all three init functions AddNode is the last
        // step, so a row that fails earlier is deleted without a node in the tree that refers to
        // it.
        return data->tree->AddNode(NULL_TAG, OM_ask_object_tag(row), text.c_str(), Norvik::EASYTL_APPEND) == 0;
    });
}

OM::Object* create_ref_row(OM::ClassId cls, void* context) {
    return make_row(cls, context, [](OM::TaggedObject* row, UI_PEM_row_context_s& c) {
        UI_PEM__data_s* data = c.data;
        if (OM_init_tagged_object(row, data->tag) != 0) return false;
        // A missing title becomes an empty string, since the context may leave it null.
        const char* title = c.title != nullptr ? c.title : "";
        return data->tree->AddNode(data->group_parent, OM_ask_object_tag(row), title, Norvik::EASYTL_APPEND) == 0;
    });
}

OM::Object* create_pem_row(OM::ClassId cls, void* context) {
    return make_row(cls, context, [](OM::TaggedObject* row, UI_PEM_row_context_s& c) {
        UI_PEM__data_s* data = c.data;
        // A context made for a feature or group row carries no match. It is refused here, before
        // the match's tag is read.
        if (c.match == nullptr) return false;
        const UI_PEM_schema_ids_s& ids = module().ids;
        if (OM_init_tagged_object(row, OM_ask_object_tag(reinterpret_cast<OM::Object*>(c.match))) != 0) return false;
        if (OM_set_pointer(row, ids.pem, c.match) != 0) return false;
        int type = 0, subtype = 0;
        // One call gives both the text and the object type and subtype. The two numbers are stored
        // in the row, and is_face_match_row later reads them from there.
        const std::string text = brevel::ui_pem::match_text(data, c.match, &type, &subtype);
        if (OM_set_int(row, ids.node_object_type, type) != 0 || OM_set_int(row, ids.node_object_subtype, subtype) != 0)
            return false;
        // Only the face subtype leads to the face group; everything else goes under curves. The
        // group's key must be set before this runs, because the row is not moved later.
        const tag_t parent = subtype == ENTITY_SUBTYPE_FACE ? data->face_group : data->curve_group;
        return data->tree->AddNode(parent, OM_ask_object_tag(row), text.c_str(), Norvik::EASYTL_APPEND) == 0;
    });
}

// Puts the table into the class's descriptor, with the create operation
// when the class has one of its own.
template <typename Table>
void install(OM::ClassId cls, const Table& table, OM::Object* (*create)(OM::ClassId, void*)) {
    // A class that is not there, or has no descriptor, is passed over without an error. Its rows
    // then cannot be created or get no operations.
    OM_class_descriptor_s* descriptor = cls != 0 ? OM_ask_class_descriptor(cls) : nullptr;
    if (descriptor == nullptr) return;
    static_assert(sizeof(Table) % sizeof(void*) == 0);
    // The descriptor keeps the address, not a copy, so the table must live as long as the class
    // does. The tables in the module do.
    descriptor->methods = reinterpret_cast<void* const*>(&table);
    // Readers compare this count with the size of the table they expect before they cast, so it
    // must always be counted in pointers.
    descriptor->method_count = static_cast<int>(sizeof(Table) / sizeof(void*));
    // A null create leaves whatever the descriptor already holds, as for the base class.
    if (create != nullptr) descriptor->create = create;
}

// The other three tables start as a copy of this one. They take it by value, so an operation
// changed here later would not reach a table already built.
const UI_PEM_node_methods_s& node_table() {
    SchemaModule& m = module();
    if (!m.node_built) {
        for (auto& operation : m.node.on_event) operation = &nothing;
        m.node_built = true;
    }
    return m.node;
}

}  // namespace

const UI_PEM_schema_ids_s& UI_PEM_ask_schema_ids() { return module().ids; }

OM_schema_t UI_PEM_boot_schema() {
    // A schema found by name is returned as it is, even if some of its classes are missing;
    // UI_PEM_init_schema fills those in afterwards.
    if (OM_schema_t found = OM_find_schema(kSchemaName)) return found;
    OM_schema_t schema = nullptr;
    if (OM_create_schema(kSchemaName, &schema) != 0) return nullptr;
    return make_missing_classes(schema) ? schema : nullptr;
}

// Safe to call each time a dialog opens: a complete schema only has its ids and operations set
// again, while an absent or partial one is first completed. Null means that some step was refused,
// and no rows should be made.
OM_schema_t UI_PEM_init_schema() {
    OM_schema_t schema = OM_find_schema(kSchemaName);
    if (schema != nullptr && pem_attribute_exists()) {
        // Made by an earlier call or read from a stored part: the rows still
        // need the identifiers and the methods, which a stored part does not
        // bring (the Part's early return left them without operations).
        UI_PEM_init_ids();
        UI_PEM_init_methods(false);
        return schema;
    }
    if (schema == nullptr && (schema = UI_PEM_boot_schema()) == nullptr) return nullptr;
    if (!make_missing_classes(schema)) return nullptr;
    // The attributes refer to PEM and FEATURE_RECORD as their targets, so the schemas of matches
    // and features are booted before the attributes are created.
    if (PEM_boot_schema() == nullptr || CM_FEATURES_boot_schema() == nullptr) return nullptr;
    const bool attributes_were_there = pem_attribute_exists();
    if (!attributes_were_there && !make_attributes()) return nullptr;
    look_up_standard_attributes();
    if (attributes_were_there) {
        UI_PEM_init_ids();
        UI_PEM_init_methods(false);
        return schema;
    }
    // Reached only when this call made the attributes; those that were there before keep the ids
    // they have.
    if (!force_attribute_ids()) return nullptr;
    UI_PEM_init_methods(false);
    return schema;
}

void UI_PEM_init_ids() {
    UI_PEM_schema_ids_s& ids = module().ids;
    // Classes come first, because each attribute is looked up in the class id its owner field
    // holds.
    for (const ClassRow& c : kClasses) ids.*c.cell = OM_ask_class_id(c.name);
    // A failed lookup resets the cell to the unresolved mark, so no id from an earlier state stays
    // behind.
    for (const AttributeRow& a : kAttributes)
        if (OM_lookup_attribute(ids.*a.owner, a.name, &(ids.*a.cell)) != 0) ids.*a.cell = OM_attribute_t{0, -1, -1};
    look_up_standard_attributes();
}

// The argument has no effect. Calling this again is harmless: the tables are filled once, and only
// their installation is repeated.
void UI_PEM_init_methods(bool) {
    UI_PEM__init_ui_pem_node_t1();
    UI_PEM__init_ui_pem_pem_node_t2();
    UI_PEM__init_ui_pem_frec_nod_t3();
    UI_PEM__init_ui_pem_ref_node_t4();
}

// The base class gets its table but no create operation, as only the three derived kinds are ever
// made as rows.
void UI_PEM__init_ui_pem_node_t1() { install(module().ids.node, node_table(), nullptr); }

void UI_PEM__init_ui_pem_pem_node_t2() {
    SchemaModule& m = module();
    if (!m.pem_built) {
        // The copy must come before the two assignments below, or it would overwrite them. Match
        // rows answer selection and deselection with the highlight; the other events stay without
        // effect.
        m.pem.node = node_table();
        m.pem.node.on_event[UI_PEM_SELECT] = &light_match_row;
        m.pem.node.on_event[UI_PEM_DESELECT] = &put_out_match_row;
        m.pem.accept_match = &accept_match;
        m.pem.ask_node_object_type_and_subtype = &ask_node_object_type_and_subtype;
        m.pem.update_pem_node_text = &update_pem_node_text;
        m.pem_built = true;
    }
    // Installed on each call, outside the flag, because the class may have been read anew and lack
    // the table.
    install(m.ids.pem_node, m.pem, &create_pem_row);
}

void UI_PEM__init_ui_pem_frec_nod_t3() {
    SchemaModule& m = module();
    if (!m.frec_built) {
        // The feature row adds no event operations of its own, so selecting it does nothing beyond
        // the tree's own marking.
        m.frec.node = node_table();
        m.frec_built = true;
    }
    install(m.ids.frec_node, m.frec, &create_frec_row);
}

void UI_PEM__init_ui_pem_ref_node_t4() {
    SchemaModule& m = module();
    if (!m.ref_built) {
        m.ref.node = node_table();
        // Selecting a group lights the matches listed under it, and deselecting puts them out, by
        // passing the event on to their rows.
        m.ref.node.on_event[UI_PEM_SELECT] = &pass_to_match_rows<UI_PEM_SELECT>;
        m.ref.node.on_event[UI_PEM_DESELECT] = &pass_to_match_rows<UI_PEM_DESELECT>;
        m.ref.update_ref_node_text_and_icon = &update_ref_node_text_and_icon;
        m.ref_built = true;
    }
    install(m.ids.ref_node, m.ref, &create_ref_row);
}

int UI_PEM_row_event(UI_PEM_row_p row, int event, UI_PEM__data_s* data) {
    // The event is used as an array index below, so it is checked against the number of slots
    // here. A null row is accepted, which lets callers pass the result of a key lookup directly.
    if (row == nullptr || event < 0 || event >= UI_PEM_ROW_EVENT_COUNT) return 0;
    const OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(row->askClassId());
    constexpr int node_slots = sizeof(UI_PEM_node_methods_s) / sizeof(void*);
    if (descriptor == nullptr || descriptor->methods == nullptr || descriptor->method_count < node_slots) return 0;
    // Any row's table can be read as the base table because each one begins with the node
    // operations. A table added for a new row class has to keep them at the front.
    const auto* table = reinterpret_cast<const UI_PEM_node_methods_s*>(descriptor->methods);
    return table->on_event[event] != nullptr ? table->on_event[event](row, data) : 0;
}

// The class's own descriptor decides which create operation runs. Null comes back for a class id
// of 0, for a class whose operations are not installed, and for a row that its init refused.
UI_PEM_row_p UI_PEM_create_row(Norvik::OM::ClassId cls, UI_PEM_row_context_s* context) {
    const OM_class_descriptor_s* descriptor = cls != 0 ? OM_ask_class_descriptor(cls) : nullptr;
    if (descriptor == nullptr || descriptor->create == nullptr) return nullptr;
    return descriptor->create(cls, context);
}
