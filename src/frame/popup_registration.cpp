// The one registrar every popup table of the library goes through, and the
// helpers its rules share.
#include "frame/popup_registration.h"

#include "hxcore/sm.h"
#include "hxdialog/mb.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_query.h"
#include "hxmodel/modl_query.h"
#include "hxnavigator/partnav.h"
#include "hxpartdoc/part.h"
#include "hxcore/object_class.h"

#include <vector>

namespace popup {

namespace {

// Picks the row's value first and the pass's value second, and leaves the field as the new node
// had it when both are keep. With keep in the row and 3 in the pass the field becomes 3; with 5 in
// the row it becomes 5. Because keep is -1, a table cannot ask for -1 itself.
template <typename Field>
void set_if(Field& field, int row_value, int pass_value) {
    int value = row_value != keep ? row_value : pass_value;
    if (value != keep) field = static_cast<Field>(value);
}

}  // namespace

// The defaults shape only the node's fields; hand_over looks at the row's operation and mode
// alone.
void register_row(const Row& row, const Defaults& defaults) {
    if (GS_button_registration_s* node = make_node(row, defaults)) hand_over(row, node);
}

// The identifiers are read through their pointers at the time of the call, so the object manager
// must have filled them by then.
void unregister_classes(int operation, std::initializer_list<const Norvik::OM::ClassId*> classes) {
    std::vector<int> ids;
    for (const Norvik::OM::ClassId* cls : classes) ids.push_back(static_cast<int>(*cls));
    GS_delete_classes_for_operation(operation, static_cast<int>(ids.size()), ids.data());
}

GS_button_registration_s* make_node(const Row& row, const Defaults& defaults) {
    // Counting ends at the first null or at max_classes, so a row that uses all ten places needs
    // no terminator.
    int count = 0;
    while (count < static_cast<int>(max_classes) && row.classes[count] != nullptr) ++count;
    GS_button_registration_s* node = GS_new_registration_node(count);
    if (node == nullptr) return nullptr;
    // The row holds addresses, so a static table can be built before the classes have their
    // identifiers; the numbers are copied only here.
    for (int i = 0; i < count; ++i) node->classes[i] = static_cast<std::int32_t>(*row.classes[i]);
    set_if(node->group, row.group, defaults.group);
    set_if(node->invocation_kind, row.kind, defaults.kind);
    set_if(node->option_a, row.option_a, defaults.option_a);
    set_if(node->option_b, row.option_b, defaults.option_b);
    set_if(node->default_candidate, row.candidate, defaults.candidate);
    // Defaults has no member for these two fields, so keep stands in for the pass value and only
    // the row can set them.
    set_if(node->option_c, row.option_c, keep);
    set_if(node->section, row.section, keep);
    // A null callback in the row leaves the node's own callback in place.
    if (row.offered) node->sensitivity = row.offered;
    if (row.label) node->label_builder = row.label;
    if (row.default_action) node->default_action = row.default_action;
    return node;
}

void hand_over(const Row& row, GS_button_registration_s* node) {
    switch (row.mode) {
    case Mode::register_or_reuse:
        // Order matters here: the first node of an operation registers it, and a later one with
        // the same operation is added as a reuse.
        if (GS_is_registered(row.operation))
            GS_add_reuse_of_operation(row.operation, node, nullptr);
        else
            GS_register_operation(row.operation, node, nullptr);
        break;
    case Mode::register_always: GS_register_operation(row.operation, node, nullptr); break;
    case Mode::register_if_new:
        // A node not handed over stays with the registry that made it.
        if (!GS_is_registered(row.operation)) GS_register_operation(row.operation, node, nullptr);
        break;
    case Mode::reuse_always: GS_add_reuse_of_operation(row.operation, node, nullptr); break;
    }
}

// An error code and a null tag both end as a null record. Unlike record_of, this accepts an object
// that belongs to a feature without being one.
Norvik::FEATURE_RECORD* feature_of(unsigned tag) {
    tag_t feature = NULL_TAG;
    if (MODL_GetFeatureOfObject(tag, &feature) != 0 || feature == NULL_TAG) return nullptr;
    return FREC_ask_frec_of_tag(feature);
}

// The type is tested first, so the record lookup sees only feature tags.
Norvik::FEATURE_RECORD* record_of(unsigned tag) { return is_feature_tag(tag) ? FREC_ask_frec_of_tag(tag) : nullptr; }

bool is_feature_tag(unsigned tag) { return RM_ask_entity_type(tag) == ENTITY_TYPE_FEATURE; }

bool history_free(Norvik::FEATURE_RECORD* frec) { return frec != nullptr && FREC_is_history_free(frec); }

// A null feature, or one without parameters, answers false, so callers can pass the result of
// feature_of or record_of straight in.
bool parms_of_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, bool exact) {
    Norvik::FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr) return false;
    return exact ? parms->ClassId() == class_id : FREC_parms_is_a(parms, class_id);
}

bool work_part_no_history() { return CM_ask_no_history(PART_ask_cm_part_of_part(CONTEXT_ask_work_part())); }

bool no_history_part_of(unsigned tag) { return CM_ask_no_history(CM_ask_cm_part_of_tag(tag)); }

bool in_modeling_or_shipdesign() { return PARTNAV_are_we_in_modeling() || PARTNAV_are_we_in_shipdesign(); }

bool menubar_state(int state) { return smUIinState(MB_ask_main_menubar(), state); }

// Either output may be null, and neither is written when the query fails.
bool entity_type(unsigned tag, int* type, int* subtype) {
    int t = 0, s = 0;
    if (RM_ask_entity_type_and_subtype(tag, &t, &s) != 0) return false;
    if (type) *type = t;
    if (subtype) *subtype = s;
    return true;
}

// The count is set only once the entry exists. The label is copied, so the caller may build it in
// a local buffer; a null return means no entry was filled.
GS_dynamic_button_s* single_entry(GS_dynamic_data_s* data, int operation, const char* label) {
    if (GS_init_dynamic_buttons(1, data) != 0 || data->entries == nullptr) return nullptr;
    data->count = 1;
    GS_dynamic_button_s* entry = &data->entries[0];
    entry->operation = operation;
    entry->label = label ? SM_string_copy_persistent(label) : nullptr;
    return entry;
}

}  // namespace popup
