// Services of the placement dialog shared by its drivers: the item counts,
// the layer items and the target layer, the reseeding of the reference map
// after Apply, copies of maps and sets, the error dialog and the root rule
// instance of a definition's part.
#include <vector>

#include "frame/item_values.h"
#include "frame/scope_guards.h"
#include "frame/undo_on_error.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_view_layers.h"
#include "hxentity/entity.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "udf/udfs_placement_dialog.h"

namespace {

constexpr int kSelectionIntent = 113;

// Shared by the layer callbacks and the drivers. option_value lasts from one dialog to the next,
// while layer_item is an index into the current items and must be set again whenever they are
// built.
struct LayerItems {
    int option_value = -99;
    int layer_item = -1;
};

// The static is made at the first call and lives until the program ends, so the address handed out
// by UDFS_inst_layer_option_value stays valid between dialogs.
LayerItems& layer_items() {
    static LayerItems items;
    return items;
}

// The entity test comes first, so the type is only asked of a tag that is an entity.
bool is_selection_intent(tag_t object) { return RM_is_entity(object) && RM_ask_entity_type(object) == kSelectionIntent; }

}  // namespace

// Any expression or rule item brings two more fixed items, 16 instead of 14. With 3 references
// alone the count is 17; with 2 expressions and 1 rule item added it is 22, and 23 for the
// deformation and module driver.
int UDFS_inst_item_count(int expressions, int references, int rule_items, bool deform_or_module) {
    const int count = expressions + rule_items >= 1 ? references + expressions + rule_items + 16 : references + 14;
    return deform_or_module ? count + 1 : count;
}

// Up to 3 parameters the group grows with them, 0 giving 2 rows and 3 giving 5; from 4 on it stays
// at 12 rows and scrolls.
int UDFS_inst_group_rows(int n) { return n <= 3 ? n + 2 : 12; }

int* UDFS_inst_layer_option_value() { return &layer_items().option_value; }
void UDFS_inst_set_layer_item(int index) { layer_items().layer_item = index; }

int UDFS_inst_layer_option_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* state = static_cast<UDFS_placement_dialog_state*>(client);
    // A deformation has no layer choice to record, and without a value there is nothing to switch
    // on; both leave the state as it is.
    if (state->deform || value == nullptr) return 1;
    const int layer_item = layer_items().layer_item;
    const bool was_specified = state->layer_option == UDFS_LAYER_AS_SPECIFIED;
    switch (value->integer) {
        case UDFS_LAYER_WORK:
        case UDFS_LAYER_ORIGINAL:
            state->layer = value->integer == UDFS_LAYER_WORK ? -2 : -1;
            // The Layer field's sensitivity is switched only when the choice enters or leaves As
            // Specified, so going between Work and Original does not touch it.
            if (was_specified) mtChangeItemSensitivity(dialog, layer_item, false);
            state->layer_option = value->integer;
            break;
        case UDFS_LAYER_AS_SPECIFIED:
            if (!was_specified) mtChangeItemSensitivity(dialog, layer_item, true);
            mtSetFocusToItem(dialog, layer_item);
            // state->layer is left alone here: after Work or Original it still holds -2 or -1
            // until UDFS_inst_layer_cb stores a number.
            state->layer_option = UDFS_LAYER_AS_SPECIFIED;
            break;
        default:
            break;
    }
    return 1;
}

int UDFS_inst_layer_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* state = static_cast<UDFS_placement_dialog_state*>(client);
    // Without a value from the dialog the stored layer is checked again. A layer the host refuses
    // is replaced by the work layer, and the field is rewritten so that it shows what the state
    // holds.
    const int typed = value != nullptr ? value->integer : state->layer;
    state->layer = bui_Layer_Validate(typed) ? typed : acom.work_layer;
    brevel::show_item_integer(dialog, layer_items().layer_item, state->layer);
    return 1;
}

bool UDFS_inst_apply_layer(const UDFS_placement_dialog_state& state) {
    int target = -1;
    // A deformation skips the option and always gets -1, the same target as Original.
    if (!state.deform) {
        switch (state.layer_option) {
            case UDFS_LAYER_ORIGINAL: target = -1; break;
            case UDFS_LAYER_WORK: target = -2; break;
            default:
                // Returning before UDFS_set_target_layer leaves the former target in force; the
                // caller shows the dialog again.
                if (!bui_Layer_Validate(state.layer)) return false;
                target = state.layer;
                break;
        }
    }
    UDFS_set_target_layer(target);
    return true;
}

void UDFS_inst_reseed_map(Norvik::OM_tag_map* map, UDFS_placement_previous_pairs* previous) {
    // Set up before the loop, so the arrays are freed and the pairs forgotten even when a map call
    // throws. With count back at 0 a second call adds nothing.
    brevel::ScopeExit forget([previous] {
        SM_free(previous->sources);
        SM_free(previous->targets);
        *previous = UDFS_placement_previous_pairs{};
    });
    for (int i = 0; i < previous->count; ++i) {
        const tag_t source = previous->sources[i], target = previous->targets[i];
        // Only a pair with intents on both sides is cloned. If no clone can be had, the source
        // keeps whatever the map already holds for it.
        if (is_selection_intent(source) && is_selection_intent(target)) {
            const tag_t clone = CMCP_clone_sc_tag(target);
            if (clone != NULL_TAG) OM_replace_in_tag_map(map, source, clone);
        } else {
            OM_insert_into_tag_map(map, source, target);
        }
    }
}

// Only the container is new and belongs to the caller; the tags or members in it are the same as
// in the original. A null object fails both casts and gives null.
Norvik::OM::Object* UDFS_inst_copy_map_or_set(Norvik::OM::Object* object) {
    if (auto* map = dynamic_cast<Norvik::OM_tag_map*>(object)) {
        int count = 0;
        tag_t* keys = nullptr;
        tag_t* values = nullptr;
        OM_flatten_tag_map(map, &count, &keys, &values);
        brevel::ScopeExit free_pairs([keys, values] {
            SM_free(keys);
            SM_free(values);
        });
        Norvik::OM_tag_map* copy = OM_create_tag_map();
        // An insert that fails half way would leave a copy nobody holds, so it is deleted.
        brevel::undo_on_error([&] { for (int i = 0; i < count; ++i) OM_insert_into_tag_map(copy, keys[i], values[i]); },
                              [copy] { OM_delete_object(copy); });
        return copy;
    }
    if (auto* set = dynamic_cast<Norvik::OM::Set*>(object)) {
        int count = 0;
        Norvik::OM::Object** members = nullptr;
        OM_flatten_set(set, &count, &members);
        brevel::ScopeExit free_members([members] { SM_free(members); });
        Norvik::OM::Set* copy = OM_create_set();
        brevel::undo_on_error([&] { for (int i = 0; i < count; ++i) OM_insert_into_set(copy, members[i]); },
                              [copy] { OM_delete_object(copy); });
        return copy;
    }
    return nullptr;
}

void UDFS_inst_error_dialog(int code, bool deform) {
    const char* lines[] = {ERROR_decode(code)};
    mtErrorDialog(deform ? "Deform Component" : "User Defined Feature", lines, 1, true, nullptr);
}

Norvik::IM::Instance* UDFS_ask_root_zv_instance_of_part(Norvik::OM::Object* object) {
    const tag_t part = PART_ask_part_of_object(OM_ask_object_tag(object));
    // Asked first, so a part without rules never gets as far as its instance manager. Null, here
    // or for a missing manager, means no rule items to the placement loop.
    if (!KLINK_does_rules_exist_in_part(part)) return nullptr;
    Norvik::IM::InstanceManager* manager = IM_ask_instance_manager(part);
    return manager != nullptr ? KBL_ask_part_from_name_chain(manager, "Root") : nullptr;
}
