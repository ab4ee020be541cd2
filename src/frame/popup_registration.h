// Registration of popup operations from data tables: one row per node, one
// routine that makes, fills and hands over every node. Also the small
// helpers the popup rules and label builders of the feature, modeling and
// free-form popups share.
#pragma once

#include <cstddef>
#include <initializer_list>

#include "hxdialog/gs.h"
#include "hxfeature/frec.h"

namespace popup {

// A field value a row leaves at the node's default.
inline constexpr int keep = -1;

enum class Mode {
    register_or_reuse,  // reuse when the operation is registered already, else register
    register_always,    // GS_register_operation without asking
    register_if_new,    // register only when nobody registered the operation yet
    reuse_always,       // GS_add_reuse_of_operation without asking
};

inline constexpr std::size_t max_classes = 10;

struct Row {
    int operation;
    const Norvik::OM::ClassId* classes[max_classes];  // object-manager class identifiers, null-terminated
    int group = keep;
    int kind = keep;  // invocation kind
    int option_a = keep;
    int option_b = keep;
    int candidate = keep;  // default candidate
    int option_c = keep;
    int section = keep;
    GS_sensitivity_t offered = nullptr;
    GS_label_builder_t label = nullptr;
    GS_default_action_t default_action = nullptr;
    Mode mode = Mode::register_or_reuse;
};

// Field values a whole pass of rows shares; a row's own value wins.
struct Defaults {
    int group = keep;
    int kind = keep;
    int option_a = keep;
    int option_b = keep;
    int candidate = keep;
};

// Makes the row's node and hands it over by the row's mode. A node the
// registry cannot make is skipped.
void register_row(const Row& row, const Defaults& defaults = {});
// The two halves of register_row, for a registrar that makes several nodes
// before handing them over.
GS_button_registration_s* make_node(const Row& row, const Defaults& defaults = {});
void hand_over(const Row& row, GS_button_registration_s* node);
// Removes the classes from the operation's registrations in one call.
void unregister_classes(int operation, std::initializer_list<const Norvik::OM::ClassId*> classes);
template <std::size_t N>
void register_rows(const Row (&rows)[N], const Defaults& defaults = {}) {
    for (const Row& row : rows) register_row(row, defaults);
}

// --- shared rule helpers ---

// The feature of an object (a feature is its own), null for none.
Norvik::FEATURE_RECORD* feature_of(unsigned tag);
// The feature record a tag names, null when the tag is not a feature.
Norvik::FEATURE_RECORD* record_of(unsigned tag);
bool is_feature_tag(unsigned tag);
bool history_free(Norvik::FEATURE_RECORD* frec);
// True when the feature's parameters are of `class_id` exactly (`exact`) or
// of it or a subclass.
bool parms_of_class(Norvik::FEATURE_RECORD* frec, Norvik::OM::ClassId class_id, bool exact);
bool work_part_no_history();
bool no_history_part_of(unsigned tag);
bool in_modeling_or_shipdesign();
bool menubar_state(int state);
// Entity type (and subtype) of an object; false when it is none.
bool entity_type(unsigned tag, int* type, int* subtype);

// Label builders: one entry of `operation`, its label a persistent copy
// (null for the host's label).
GS_dynamic_button_s* single_entry(GS_dynamic_data_s* data, int operation, const char* label);
// The selection's tags in order.
template <typename Fn>
void for_each_selected(GS_dynamic_data_s* data, Fn&& fn) {
    int cursor = 0;
    for (tag_t object; (object = SEL_find_next_in_list(data->selection, &cursor)) != NULL_TAG;)
        if (!fn(object)) break;
}

}  // namespace popup
