// The popup-operation registry. Libraries register host commands by numeric
// operation identifier for classes of objects, each registration with a
// sensitivity test, a label builder and a default-action test. The host
// builds the popup menu of a selection and chooses the default action of a
// double-clicked object from the registrations. Registrations come from
// libraries at start-up and survive a host reset.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "hxcore/types.h"
#include "hxdialog/sel.h"

struct GS_dynamic_data_s;

using GS_label_builder_t = void (*)(GS_dynamic_data_s* data);
using GS_sensitivity_t = bool (*)(unsigned tag);
using GS_default_action_t = bool (*)(int operation, unsigned tag);

// A registration node: from GS_new_registration_node, filled by the library,
// owned by the registry from then on.
struct GS_button_registration_s {
    std::int32_t group;
    std::int32_t invocation_kind;
    std::uint8_t option_a;
    std::uint8_t option_b;
    std::uint8_t default_candidate;
    GS_label_builder_t label_builder;
    GS_sensitivity_t sensitivity;
    GS_default_action_t default_action;
    std::int32_t option_c;
    std::int32_t* classes;  // room for the count given to GS_new_registration_node
    std::int32_t section;
};
static_assert(offsetof(GS_button_registration_s, option_a) == 8);
static_assert(offsetof(GS_button_registration_s, label_builder) == 16);
static_assert(offsetof(GS_button_registration_s, option_c) == 40);
static_assert(offsetof(GS_button_registration_s, classes) == 48);
static_assert(offsetof(GS_button_registration_s, section) == 56);

// One popup entry a label builder makes.
struct GS_dynamic_button_s {
    std::uint8_t entry_flag;
    std::int32_t operation;
    char* label;        // null: the host's label of the operation
    void* client_data;  // a reorder target's feature record
    std::uint8_t toggle;
    std::uint8_t toggle_state;
    std::uint8_t separator;  // 1: a separator line
    std::int32_t section;
    char* icon;
};

// What the host hands an action callback of an entry when it is picked; the
// second word is the toggle state the host reports for the entry (1: on).
struct GS_pick_s {
    std::int32_t operation;
    std::int32_t toggle_state;
};
static_assert(offsetof(GS_pick_s, toggle_state) == 4);

using GS_action_t = void (*)(void* unused, SEL_list_s** selection, GS_pick_s* pick);

// The data of one popup build handed to a label builder. Strings the builder
// stores are the host's from then on; so is the entries array.
struct GS_dynamic_data_s {
    SEL_list_s* selection;
    std::int32_t count;
    GS_dynamic_button_s* entries;
    char* cascade_label;
    std::int32_t cascade_operation;
    GS_action_t action;
};

// A new node with room for `count` class identifiers, every other field 0
// (section 0, no callbacks); null when no node can be made.
GS_button_registration_s* GS_new_registration_node(int count);
logical GS_is_registered(int operation);
// Both answer 0, or 1 for a null node. Register makes the operation's first
// registration; an operation already registered keeps its first one and the
// node is added as a reuse, as GS_add_reuse_of_operation does. A reuse of
// an operation nobody registered becomes its first registration.
int GS_register_operation(int operation, GS_button_registration_s* node, const char* label);
int GS_add_reuse_of_operation(int operation, GS_button_registration_s* node, const char* label);
// Removes `classes` from the operation's registrations: each class from the
// most recent registration holding it, so that a library removing what it
// added leaves earlier registrations of other libraries alone. A node left
// with no class is dropped. Answers 0, or 1 for an unknown operation.
int GS_delete_classes_for_operation(int operation, int count, int* classes);
// Allocates `count` zeroed entries into `data` (entries null for count 0).
int GS_init_dynamic_buttons(int count, GS_dynamic_data_s* data);

namespace hx::popup {

// One registration of an operation, as the registry holds it.
struct Registration {
    bool reuse = false;  // added by GS_add_reuse_of_operation (or a repeated register)
    const GS_button_registration_s* node = nullptr;
    std::vector<int> classes;
};

std::vector<Registration> registrations(int operation);
// Every operation with at least one registration, in the order first registered.
std::vector<int> operations();

// A popup entry as the user sees it.
struct Entry {
    int operation = 0;
    std::string label;  // empty with host_label: the host's own label
    bool host_label = false;
    bool flag = false;
    bool separator = false;
    bool toggle = false;
    bool toggle_state = false;
    int section = 0;
    std::string icon;
    void* client_data = nullptr;
};

// One operation offered for a selection: a plain entry, or a cascade whose
// entries form a submenu.
struct Offer {
    int operation = 0;
    int group = 0;
    int section = 0;
    std::string cascade_label;  // empty: no cascade
    int cascade_operation = 0;
    std::vector<Entry> entries;
    bool has_action = false;
};

// The popup of a selection: for each operation, its first registration whose
// classes cover every selected object and whose sensitivity test passes for
// each; with a label builder, what the builder makes (no entry, no offer).
// The label builder is called once per popup. Event "popup.build".
std::vector<Offer> offers(const std::vector<tag_t>& selection);
// The offer of one operation, null when it is not offered.
const Offer* find(const std::vector<Offer>& offers, int operation);
// Picks the entry of `operation` from the popup of `selection`: runs the
// action the builder installed with the given toggle state. False when the
// operation is not offered or has no action of a library.
bool pick(const std::vector<tag_t>& selection, int operation, bool toggle_state);
// The default action of a double-clicked object: among default candidates
// offered for it, the first whose default-action test answers true, else the
// first candidate without a test; 0 for none.
int default_action(tag_t object);

// One line per entry: "OP \"LABEL\"" (cascades as "CASCADE > OP \"LABEL\"").
std::vector<std::string> describe(const std::vector<Offer>& offers);

}  // namespace hx::popup
