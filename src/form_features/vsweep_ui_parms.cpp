// The variational-sweep dialog "Vsweep": edits a variational-sweep feature
// (or creates one from a sketch that sits on a path). Each section of the
// sweep shows as a section element; the user adds sections by double-clicking
// the path, with "Add Section" or its popup on the path, removes one through
// the popup "Remove Section" on its datum or "Delete Section", and constrains
// the sketch's plane or horizontal reference through a picked edge or face.
// Every change goes to the model at once; OK keeps it, Cancel restores it.
#include "form_features/vsweep_ui_parms.h"

#include <algorithm>
#include <vector>

#include "feature_editing/ui_util_do_nothing.h"
#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_internal.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/object_class.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/dyn_pop.h"
#include "hxdialog/git.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxmodel/rpo.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodelcore/vsweep.h"
#include "hxmodelgeom/datum_constr.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"

namespace Norvik {

namespace {

// What the dialog highlighted of the sweep's own objects when it opened (the
// path, objects the datums pass through); those still held when it ends are
// taken off again.
struct ParmsModule {
    // Filled by add_and_highlight and emptied by unhighlight_and_remove, so that a tag is listed
    // here just as long as the dialog still has to take its highlight off.
    std::vector<tag_t> highlighted;
};
ParmsModule module;

// For client data stored from a VSWEEP_ui_parms pointer, as the two section buttons and the popup
// entries do. Callbacks registered by the base dialog carry a base pointer and use the base's own
// cast.
VSWEEP_ui_parms* dialog_of(void* client_data) { return static_cast<VSWEEP_ui_parms*>(client_data); }

int add_section_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    dialog_of(client_data)->add_section_at_pick();
    return 0;
}

int delete_section_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s*) {
    dialog_of(client_data)->remove_section();
    return 0;
}

bool is_topology(tag_t object, int subtype) {
    const auto* e = hx::entity::find(object);
    return e != nullptr && e->type == ENTITY_TYPE_SOLID && e->subtype == subtype;
}

bool is_sketch(tag_t object) { return RM_ask_entity_type(object) == ENTITY_TYPE_SKETCH; }

// Accepts an object through its feature, not its entity type as is_sketch does. post_constructor
// uses it to choose among the objects selected before the command.
bool is_sketch_feature_object(tag_t object) { return SKET_is_a_sketch_frec(MOD_UI_ask_frec_of_disp_entity(object)); }

// The feature of the orientation reference of a sketch: the first feature of
// an edge reference, the feature of a face reference.
FEATURE_RECORD* feature_of_reference(tag_t reference) {
    if (FEATURE_RECORD* of_face = FREF_ask_frec_of_fref(reference)) return of_face;
    // The count starts at 0 and the array at null, so a reference without features gives null. The
    // first feature is read before the array is freed; freeing the array leaves the features
    // themselves alone.
    int count = 0;
    FEATURE_RECORD** features = nullptr;
    EREF_ask_frecs_of_eref(reference, &count, &features);
    FEATURE_RECORD* first = count > 0 ? features[0] : nullptr;
    SM_free(features);
    return first;
}

// NULL_TAG stands for both "no feature" and "a feature without expressions", so a comparison of
// two results must exclude it, as is_sketch_on_path does.
tag_t first_expression(FEATURE_RECORD* feature) {
    if (feature == nullptr) return NULL_TAG;
    int count = 0;
    tag_t* exps = nullptr;
    FREC_ask_all_exps_of_frec(feature, &count, &exps);
    const tag_t first = count > 0 ? exps[0] : NULL_TAG;
    SM_free(exps);
    return first;
}

// A sketch whose plane and horizontal reference share one position
// expression: one made by Sketch on Path.
bool is_sketch_on_path(tag_t object) {
    FEATURE_RECORD* sketch = MOD_UI_ask_frec_of_disp_entity(object);
    if (sketch == nullptr) return false;
    FEATURE_RECORD* plane = FREF_ask_frec_of_fref(RPO_ask_link_face_of_frec(sketch, 0));
    FEATURE_RECORD* axis = feature_of_reference(RPO_ask_orientation_ref_of_frec(sketch));
    const tag_t plane_exp = first_expression(plane);
    // The null test comes first because two datums without any expression would otherwise compare
    // equal and pass as sharing a position.
    return plane_exp != NULL_TAG && plane_exp == first_expression(axis);
}

// Besides the host's highlight and list entry, the tag's own record is erased, wherever and
// however often it occurs. The closing loop in do_edit depends on that: it calls this until the
// vector is empty and would not end otherwise.
void unhighlight_and_remove(QJUI_selection_s* selection, tag_t object) {
    SEL_selected_object_s record{};
    record.object = object;
    SEL_unhighlight_single(&record);
    SEL_find_and_remove_from_list(selection, object);
    auto& mine = module.highlighted;
    mine.erase(std::remove(mine.begin(), mine.end(), object), mine.end());
}

void add_and_highlight(QJUI_selection_s* selection, tag_t object) {
    // A nonzero answer from the list means the object was not added by this call, so it is neither
    // highlighted nor remembered, and the dialog will not take it off at the end.
    if (object == NULL_TAG || SEL_add_to_list(selection, object) != 0) return;
    // Remembered before it is highlighted, so an error in the highlight call still leaves it to be
    // cleaned up.
    module.highlighted.push_back(object);
    SEL_selected_object_s record{};
    record.object = object;
    SEL_highlight_single(&record);
}

// A chosen popup entry activates the dialog item whose index is its id.
void popup_item_cb(int id, tag_t, void* client_data) {
    VSWEEP_ui_parms* self = dialog_of(client_data);
    // The first button index is 6 when the base items start at 0, so id 6 adds a section and id 7
    // removes one. An id that matches neither does nothing.
    int first_button = 0;
    OM_ask_int(self, VSWEEP_ui_on_path::dialog_itemAttId, &first_button);
    if (id == first_button) self->add_section_at_pick();
    if (id == first_button + 1) self->remove_section();
}

DYN_POP_manager_list_s* one_entry_list(const char* label, int item, VSWEEP_ui_parms* self) {
    DYN_POP_manager_list_s* list = nullptr;
    DYN_POP_init_list(&list);
    DYN_POP_item_s entry{};
    DYN_POP_init_item(&entry);
    entry.kind = DYN_POP_ACTION_ITEM;
    // Held in a named string because the entry stores a bare character pointer; a temporary would
    // be gone before DYN_POP_add_item reads the label.
    const std::string text = nat110(label);
    entry.label = text.c_str();
    entry.id = item;
    entry.callback = popup_item_cb;
    entry.client_data = self;
    DYN_POP_add_item(list, &entry, -1);
    return list;
}

// The edit entry that VSWEEP_init_ui_method registers. The dialog has finished by the time Edit
// returns, so its object can be deleted at once. The user's answer travels through response; the
// return value is 0 either way.
int edit_cb(FEATURE_RECORD* feature, int* response) {
    auto* parms = static_cast<VSWEEP_parms*>(FREC_ask_parms_of_frec(feature));
    VSWEEP_ui_parms* dialog = VSWEEP_ui_parmsFactory::Edit(parms, response);
    if (dialog != nullptr) OM_delete_object(dialog);
    UPDATE_do_delete_no_update();
    return 0;
}

}  // namespace

VSWEEP_ui_parms* VSWEEP_ui_parmsFactory::Create(FEATURE_RECORD* section_sketch, FEATURE_RECORD** feature,
                                                int* response) {
    return brevel::vsweep::create_owned<VSWEEP_ui_parms>(
        VSWEEP_ui_parmsClassId, nullptr,
        [&](VSWEEP_ui_parms* dialog) { dialog->InitCreate(section_sketch, feature, response); });
}

// The dialog runs to its end inside InitEdit, so the returned object is only there to be deleted
// by the caller, as edit_cb does.
VSWEEP_ui_parms* VSWEEP_ui_parmsFactory::Edit(VSWEEP_parms* parms, int* response) {
    return brevel::vsweep::create_owned<VSWEEP_ui_parms>(
        VSWEEP_ui_parmsClassId, nullptr, [&](VSWEEP_ui_parms* dialog) { dialog->InitEdit(parms, response); });
}

// A feature without sweep parameters (none, another feature's, or a sweep
// with no path) opens nothing: the edit answers Cancel.
void VSWEEP_ui_parms::InitEdit(VSWEEP_parms* parms, int* response) {
    if (parms == nullptr || !OM_check_ptr_class(parms, VSWEEP_parmsClassId) || parms->ask_path() == NULL_TAG) {
        if (response != nullptr) *response = -3;
        return;
    }
    // The dialog works on the feature's own parameters, not on a copy, and does not delete them
    // here; sections added or removed during the dialog change them directly.
    OM_set_pointer(this, vsweep_parmsAttId, parms);
    const int answer = do_edit();
    if (response != nullptr) *response = answer;
    // Runs for OK and Cancel alike, and before the sections are told which of the two it was.
    parms->update_parms(0, 0, 0);
    if (answer == -2)
        apply();
    else
        cancel();
}

// Works with or without a sketch. Given one, the sweep parameters exist before the dialog opens;
// with null the user picks the sketch in the dialog and gesture makes them. The feature itself is
// created only after OK.
void VSWEEP_ui_parms::InitCreate(FEATURE_RECORD* section_sketch, FEATURE_RECORD** feature, int* response) {
    if (feature != nullptr) *feature = nullptr;
    if (section_sketch != nullptr)
        OM_set_pointer(this, vsweep_parmsAttId, VSWEEP_parmsFactory::Create(section_sketch));
    const int answer = do_edit();
    if (response != nullptr) *response = answer;
    if (answer != -2) {
        // No feature has taken the parameters over yet, so they are deleted here, and the
        // attribute is cleared so that nothing reaches the deleted object.
        if (ask_parms() != nullptr) OM_delete_object(ask_parms());
        OM_set_pointer(this, vsweep_parmsAttId, nullptr);
        cancel();
        return;
    }
    int error = 0;
    FEATURE_RECORD* made = nullptr;
    // Without parameters no feature is tried: made stays null, error stays 0, and the caller
    // receives a null feature without an error message.
    if (ask_parms() != nullptr) {
        ask_parms()->update_parms(0, 0, 0);
        made = VSWEEP_create_feature(ask_parms(), &error);
    }
    apply();
    if (made == nullptr && error != 0) {
        // The parameters stay ours when the host made no feature of them.
        if (OM_valid_pointer(ask_parms())) OM_delete_object(ask_parms());
        OM_set_pointer(this, vsweep_parmsAttId, nullptr);
        // The OK already reported is turned into Cancel, so the caller does not expect a feature
        // that was not made.
        if (response != nullptr) *response = -3;
        CMERR_print_error(error);
        return;
    }
    // The feature took the parameters over.
    OM_set_pointer(this, vsweep_parmsAttId, nullptr);
    if (feature != nullptr) *feature = made;
}

int VSWEEP_ui_parms::do_edit() {
    // The vector is static and outlives the dialog object, so each run starts by emptying it.
    module.highlighted.clear();
    // However the dialog ends (a host error included), what it highlighted
    // and still holds goes off.
    brevel::ScopeExit unhighlight([this] {
        // Read when the guard runs, not when it is set up, because the context is stored only
        // later, by the base's ask_dialog_items.
        auto* context = static_cast<QJUI_selection_s*>(selection);
        while (!module.highlighted.empty()) unhighlight_and_remove(context, module.highlighted.back());
    });
    return VSWEEP_ui_on_path::do_edit();
}

// Adds two buttons behind the base's items. With first_index 0 the base fills 0 to 5 and returns
// 6, the buttons take 6 and 7, and the result is 8.
int VSWEEP_ui_parms::ask_dialog_items(int first_index, MT_item_s** items) {
    const int base_end = VSWEEP_ui_on_path::ask_dialog_items(first_index, items);
    try {
        // The popup entries take their ids from this index, dialog_item for adding and dialog_item
        // + 1 for removing, so the buttons must stay in this order.
        OM_set_int(this, dialog_itemAttId, base_end);
        brevel::vsweep::grow_items(items, base_end + 2);
    } catch (...) {
        // The dialog will not run: the scope the base's filter pushed ends here.
        brevel::ScopeExit end_scope([] { SEL_pop_default_scope(); });
        throw;
    }
    const char* const labels[2] = {"Add Section", "Delete Section"};
    const MT_callback_t callbacks[2] = {add_section_cb, delete_section_cb};
    for (int i = 0; i < 2; ++i) {
        // The array is reached through items again, since growing it may have moved it and an
        // address taken earlier would be stale.
        brevel::button_item((*items)[base_end + i], labels[i], nullptr, callbacks[i], this);
    }
    return base_end + 2;
}

// Parameters that have an owner belong to an existing feature; those made in this dialog from a
// sketch have none until the feature is created. A dialog without parameters gives false.
bool VSWEEP_ui_parms::parms_of_feature() const {
    return ask_parms() != nullptr && OM_ask_subobject_owner(ask_parms()) != nullptr;
}

// Returns a snapshot of the list. Changing the sections attribute does not disturb a loop over it,
// but the pointers are not owned, and entries can be null, so callers test each one.
std::vector<VSWEEP_ui_section*> VSWEEP_ui_parms::ask_sections() {
    int count = 0;
    OM_ask_array_length(this, sectionsAttId, &count);
    std::vector<void*> raw(static_cast<std::size_t>(count), nullptr);
    if (count > 0) OM_ask_pointers(this, sectionsAttId, raw.data());
    std::vector<VSWEEP_ui_section*> out;
    for (void* p : raw) out.push_back(static_cast<VSWEEP_ui_section*>(p));
    return out;
}

// Until the dialog's list holds the new section, nothing else deletes it (and
// its field boxes and records): a list the host does not grow, by its answer
// or by an exception, takes it away again here.
void VSWEEP_ui_parms::append_section(VSWEEP_ui_section* section) {
    brevel::ScopeExit unkept([section] {
        if (section != nullptr) OM_delete_object(section);
    });
    // Counts sections ever added and does not go down when one is removed. The callers that make a
    // new sketch pass index + 1, the value this line then stores.
    OM_set_int(this, indexAttId, index + 1);
    int count = 0;
    OM_ask_array_length(this, sectionsAttId, &count);
    if (OM_set_array_length(this, sectionsAttId, count + 1) != 0) return;
    // The old count doubles as the position of the new last element: with two sections the list
    // grows to length 3 and the new one goes to position 2. Only success here releases the guard.
    if (OM_set_pointer_elem(this, sectionsAttId, section, 1, &count) == 0) unkept.release();
}

void VSWEEP_ui_parms::sel_filter(QJUI_selection_s* selection) {
    SEL_disable_all_types(&selection->type_filter);
    const int subtypes[2] = {73, 72};
    SEL_enable_rm_subtypes(selection, 2, subtypes);
    // A sweep that already has its feature takes no second sketch.
    const int types[5] = {ENTITY_TYPE_DATUM_PLANE, ENTITY_TYPE_DATUM_AXIS, ENTITY_TYPE_DIMENSION, 149,
                          ENTITY_TYPE_SKETCH};
    // The sketch type stands last in the array, so passing 4 in place of 5 leaves out just that
    // one. As in the base, the scope is pushed at the very end.
    SEL_enable_rm_types(selection, parms_of_feature() ? 4 : 5, types);
    SEL_enable_all_wires(selection, false);
    SEL_set_object_selection(selection, 15);
    SEL_push_default_scope(1);
}

// Each section is asked first, since it knows its own objects. With a sweep, the path, faces and
// straight edges also pass; without one, just a sketch made on a path does.
bool VSWEEP_ui_parms::filter(tag_t object) {
    for (VSWEEP_ui_section* section : ask_sections())
        if (section != nullptr && section->filter(object)) return true;
    if (ask_parms() != nullptr)
        return object == path || is_topology(object, ENTITY_SUBTYPE_FACE) ||
               (is_topology(object, ENTITY_SUBTYPE_EDGE) && EREF_is_linear(MOD_UI_ask_ref_of_disp_entity(object)));
    return is_sketch(object) && is_sketch_on_path(object);
}

// Double-clicking the path is the shortcut for adding a section, handled in gesture. The null
// tests keep an unset path from matching an empty pick.
bool VSWEEP_ui_parms::double_click_filter(QJUI_selection_s*, tag_t object) {
    return ask_parms() != nullptr && object != NULL_TAG && object == path;
}

// Can run twice in one dialog: when it opens, and again from gesture once a sketch has given it a
// sweep. Whatever the first run or an earlier sketch left, the widget and the two records, is
// therefore reused instead of made anew.
void VSWEEP_ui_parms::post_constructor(DLG_cb_data_s* dialog) {
    if (gwif == nullptr)
        brevel::vsweep::keep_pointer(this, gwifAttId, create_static_gwif(),
                                     [](void* made) { MT_gwif_delete(static_cast<DLG_cb_data_s*>(made)); });
    OM_set_pointer(this, dialog_dataAttId, dialog);
    auto* context = static_cast<QJUI_selection_s*>(selection);
    VSWEEP_parms* sweep = ask_parms();
    // Without parameters the dialog takes a sketch selected before the
    // command, or waits for one to be picked.
    if (sweep == nullptr) {
        if (brevel::vsweep::take_preselection(context, is_sketch_feature_object) != NULL_TAG) gesture(context);
        return;
    }

    auto* plane_record = static_cast<CONSTR_MNGMT_data_t*>(plane_constr_data);
    // A record left from before is refilled in place. When a new one cannot be kept, the setup
    // stops, as the sections below need it.
    if (plane_record == nullptr) {
        plane_record = brevel::vsweep::new_constraint_record(1);
        if (brevel::vsweep::keep_pointer(this, plane_constr_dataAttId, plane_record, SM_free) != 0) return;
    }
    // The record is filled before any section is made, because all sections receive this same
    // record.
    DATUM_CONSTR_get_constraint_data_ui(FREC_ask_parms_of_frec(sweep->ask_plane_feature()), plane_record);
    VSWEEP_section** all = nullptr;
    int count = 0;
    sweep->ask_sections(&all, &count);
    // Frees only the array the query returned; the sweep's sections stay with the sweep.
    brevel::ScopeExit free_all([&all] { SM_free(all); });
    for (int i = 0; i < count; ++i) {
        EXP_expression* position = nullptr;
        all[i]->ask_position_exp(&position);
        append_section(VSWEEP_ui_sectionFactory::Create(position, i, sweep, plane_record));
    }
    // append_section has raised the index once per section, starting from whatever an earlier
    // sweep left. Setting it to the count restores the rule: with three sections the next one is
    // number 4.
    OM_set_int(this, indexAttId, count);
    // Kind 2 is the pass-through constraint that constrain_through writes, so through names an
    // object worth showing.
    if (plane_record->kind == 2) add_and_highlight(context, plane_record->through);

    auto* axis_record = static_cast<CONSTR_MNGMT_data_t*>(axis_constr_data);
    if (axis_record == nullptr) {
        axis_record = brevel::vsweep::new_constraint_record(3);
        if (brevel::vsweep::keep_pointer(this, axis_constr_dataAttId, axis_record, SM_free) != 0) return;
    }
    FEATURE_RECORD* axis_feature = sweep->ask_axis_feature();
    DATUM_CONSTR_get_constraint_data_ui(FREC_ask_parms_of_frec(axis_feature), axis_record);
    if (axis_record->kind == 2) add_and_highlight(context, axis_record->through);
    add_and_highlight(context, axis_record->curve);
    // This dialog makes an axis element but no plane element of its own; each section brings its
    // plane. The axis is built only now because it takes its position and path from the record
    // filled above.
    brevel::vsweep::keep_pointer(this, axisAttId,
                                 VSWEEP_ui_axisFactory::Create(FREC_ask_body_eid_p(axis_feature),
                                                               EXP_ask_object_of_exp(axis_record->created_exp),
                                                               axis_record->curve, 0, this, axis_record, true),
                                 [](void* element) { OM_delete_object(static_cast<Norvik::OM::Object*>(element)); });
    // Picks arrive as display entities and are compared with path directly, so the curve reference
    // is translated. If that yields nothing, the reference itself serves as the path.
    OM_set_tag(this, pathAttId, MOD_UI_disp_entity_of_ref(axis_record->curve));
    if (path == NULL_TAG) OM_set_tag(this, pathAttId, axis_record->curve);
    if (parms_of_feature()) UPDATE_unlog_object(OM_ask_object_tag(OM_ask_subobject_owner(sweep)), 0);
    set_gwif_sensitivity(true);
}

// Undoes the setup of post_constructor for a deselected sketch, but keeps the widget and the
// constraint records, so that another sketch can be picked in the same dialog.
void VSWEEP_ui_parms::drop_sweep() {
    int count = 0;
    OM_ask_array_length(this, sectionsAttId, &count);
    if (count > 0) OM_remove_elems(this, sectionsAttId, 0, count);
    VSWEEP_ui_axis* old_axis = axis;
    VSWEEP_ui_plane* old_plane = plane;
    VSWEEP_parms* old_parms = ask_parms();
    // The attributes are cleared before the objects are deleted, so nothing called during the
    // deletion can reach a half-deleted element through the dialog.
    OM_set_pointer(this, axisAttId, nullptr);
    OM_set_pointer(this, planeAttId, nullptr);
    OM_set_pointer(this, vsweep_parmsAttId, nullptr);
    for (OM::Object* object : {static_cast<OM::Object*>(old_axis), static_cast<OM::Object*>(old_plane),
                               static_cast<OM::Object*>(old_parms)})
        if (object != nullptr) OM_delete_object(object);
    set_gwif_sensitivity(false);
}

bool VSWEEP_ui_parms::gesture(QJUI_selection_s* context) {
    const int code = SEL_ask_gesture(context);
    GIT_pick_s pick{};
    GIT_ask_gesture_data(context, &pick);
    const tag_t object = pick.object;
    const bool pick_or_unpick = code == GIT_GESTURE_SELECT || code == GIT_GESTURE_DESELECT;

    // Sketch picks are settled first, since they decide whether there is a sweep at all. The first
    // pick makes the parameters and runs post_constructor again; an unpick drops the sweep.
    if (pick_or_unpick && is_sketch(object)) {
        if (code == GIT_GESTURE_DESELECT) {
            drop_sweep();
        } else if (ask_parms() == nullptr) {
            OM_set_pointer(this, vsweep_parmsAttId, VSWEEP_parmsFactory::Create(MOD_UI_ask_frec_of_disp_entity(object)));
            if (ask_parms() != nullptr) {
                post_constructor(static_cast<DLG_cb_data_s*>(dialog_data));
                set_gwif_sensitivity(true);
            }
        } else {
            unhighlight_and_remove(context, object);  // one sketch per sweep
        }
        return false;
    }
    // Without a sweep there is no path, section or record for the other gestures to act on.
    if (ask_parms() == nullptr) return false;

    // Gestures on the path end here whether or not they add a section, so a path that is itself an
    // edge does not become a pass-through constraint further down.
    if (object != NULL_TAG && object == path) {
        if (code == GIT_GESTURE_DOUBLE_CLICK) {
            append_section(VSWEEP_ui_sectionFactory::add_new_sketch(
                ask_parms(), path, context, index + 1, static_cast<CONSTR_MNGMT_data_t*>(plane_constr_data)));
            // Takes the path out of the selection, its highlight and the dialog's record of it, so
            // the double click does not leave it selected.
            unhighlight_and_remove(context, path);
        }
        return true;
    }

    bool taken = false;
    // The call stands left of the or, so every section receives the gesture even after one has
    // taken it; swapping the operands would stop at the first taker.
    for (VSWEEP_ui_section* section : ask_sections())
        if (section != nullptr) taken = section->gesture(context) || taken;
    if (taken) return true;

    if (pick_or_unpick && MOD_UI_ask_ref_of_disp_entity(object) != NULL_TAG &&
        (is_topology(object, ENTITY_SUBTYPE_EDGE) || is_topology(object, ENTITY_SUBTYPE_FACE))) {
        CONSTR_MNGMT_data_t* record = active_record();
        if (record == nullptr) return false;
        if (code == GIT_GESTURE_SELECT) {
            constrain_through(object, true);
        } else {
            // constrain_through sets the flag to 0 on an unpick, so it is saved before and put
            // back after: a flag of 1 is still 1 when the record is written to the feature.
            const unsigned char flag = record->flag;
            constrain_through(object, false);
            record->flag = flag;  // an unpick keeps the solver's flag byte
        }
        // The changed record goes into the datum's feature first; the sections and the axis are
        // evaluated after that.
        write_active_record();
        update();
        return true;
    }
    return false;
}

// The sections' planes share the plane record, so the last one updated has
// left its own position in it: the default section's plane, which the
// feature's record describes, evaluates it again before it is written.
void VSWEEP_ui_parms::write_active_record() {
    if (ask_parms() == nullptr) return;
    // Only the plane record is shared between sections. The axis has one element and one record,
    // so with the horizontal reference chosen nothing needs evaluating first.
    if (menu_option != 1)
        for (VSWEEP_ui_section* section : ask_sections())
            if (section != nullptr && section->is_default_section() && section->ask_datum() != nullptr)
                section->ask_datum()->update();
    // The feature is chosen by the same test as in active_record. The two must agree, or one
    // datum's constraint would be written into the other's feature.
    FEATURE_RECORD* feature = menu_option == 1 ? ask_parms()->ask_axis_feature() : ask_parms()->ask_plane_feature();
    DATUM_CONSTR_replace_constraint_data(feature, active_record());
}

// Shared by the Add Section button and the popup entry on the path. The new section gets the plane
// record common to all sections, and the sweep's section sketch is redrawn afterwards.
void VSWEEP_ui_parms::add_section_at_pick() {
    if (ask_parms() == nullptr) return;
    append_section(VSWEEP_ui_sectionFactory::add_new_sketch(ask_parms(), path, static_cast<QJUI_selection_s*>(selection),
                                                            index + 1,
                                                            static_cast<CONSTR_MNGMT_data_t*>(plane_constr_data)));
    DSS_REGEN_regen_object(FREC_ask_body_eid_p(ask_parms()->ask_section_sketch()));
}

void VSWEEP_ui_parms::popup_menu(QJUI_selection_s* context, GIT_popup_event_s* event, DYN_POP_manager_list_s** list) {
    if (list == nullptr) return;
    *list = nullptr;
    if (event == nullptr) return;
    if (event->object != NULL_TAG && event->object == path) {
        // add_section_at_pick reads the context from this attribute when the entry is chosen
        // later, so it has to be the one the popup was opened on.
        OM_set_pointer(this, selectionAttId, context);
        *list = one_entry_list("Add Section", dialog_item, this);
        return;
    }
    for (VSWEEP_ui_section* section : ask_sections()) {
        // The popup opens for the first section that claims the datum as its own; on any other
        // object the list stays null and no entry is offered.
        if (section == nullptr || !section->is_own_datum(event->object)) continue;
        OM_set_pointer(this, selectionAttId, context);
        *list = one_entry_list("Remove Section", dialog_item + 1, this);
        // Remembered until the entry is chosen, since the entry carries only its id.
        // remove_section reads it back, for the Delete Section button as well.
        OM_set_pointer(this, selected_sectionAttId, section);
        return;
    }
}

void VSWEEP_ui_parms::remove_section() {
    const std::vector<VSWEEP_ui_section*> all = ask_sections();
    auto* chosen = static_cast<VSWEEP_ui_section*>(selected_section);
    // The remembered pointer is searched for in the current list before it is used, so a section
    // that has left the list in the meantime is not touched. With nothing chosen the call does
    // nothing.
    const auto at = std::find(all.begin(), all.end(), chosen);
    if (chosen == nullptr || at == all.end()) return;
    // Datum and position are read now, because the element is not to be used once it has left the
    // list below.
    const tag_t datum = chosen->ask_datum_tag();
    EXP_expression* position = chosen->ask_plane_exp();
    VSWEEP_section** sweep_sections = nullptr;
    int count = 0;
    ask_parms()->ask_sections(&sweep_sections, &count);
    brevel::ScopeExit free_sections([&sweep_sections] { SM_free(sweep_sections); });
    auto* context = static_cast<QJUI_selection_s*>(selection);
    SEL_list_p held = SEL_ask_list(context);
    // Only a datum that is in the selection needs taking out. The list is freed right after the
    // test, as just the yes or no is kept.
    const bool listed = SEL_find_in_list(held, datum) >= 0;
    SEL_free_list(held);
    if (listed) {
        unhighlight_and_remove(context, datum);
        GIT_set_picked_object(context, nullptr, NULL_TAG, 0);  // the datum goes with its section
    }
    // Forgotten before the removal, so that pressing Delete Section twice does not act on the same
    // section again.
    OM_set_pointer(this, selected_sectionAttId, nullptr);
    // The iterator's distance from the start is the element's position, valid because the snapshot
    // was taken in this call and the list has not changed since.
    OM_remove_elems(this, sectionsAttId, static_cast<int>(at - all.begin()), 1);
    // The sweep's matching section is found by its position expression and not by the element's
    // place in the dialog's list, so the two orders need not agree. The loop stops after the
    // removal, when the fetched array no longer mirrors the sweep.
    for (int i = 0; i < count; ++i) {
        EXP_expression* at_position = nullptr;
        sweep_sections[i]->ask_position_exp(&at_position);
        if (at_position != position) continue;
        ask_parms()->remove_section(i);
        break;
    }
    UPDATE_do_delete_no_update();
}

void VSWEEP_ui_parms::cycle(DLG_cb_data_s* widget, QJUI_value_cb_s* value, tag_t axis_datum, tag_t) {
    // The base compares the axis with a plane normal, and this dialog's planes belong to its
    // sections. The default section's datum is passed; without one it stays null and the base
    // skips the parallel test.
    tag_t default_datum = NULL_TAG;
    for (VSWEEP_ui_section* section : ask_sections())
        if (section != nullptr && section->is_default_section()) default_datum = section->ask_datum_tag();
    VSWEEP_ui_on_path::cycle(widget, value, axis_datum, default_datum);
    // The base only changes the record, so it must be written to the feature here. The closing
    // update brings all sections back to their own positions after the default one was evaluated
    // for the write.
    write_active_record();
    update();
}

// Unlike the base, no position is copied from a plane to the axis: each section has a position of
// its own, and the axis keeps the one from its record.
int VSWEEP_ui_parms::update() {
    for (VSWEEP_ui_section* section : ask_sections())
        if (section != nullptr) section->update();
    if (axis != nullptr) axis->update();
    return 0;
}

// Goes to the sections alone; whether a sweep feature results is settled separately in InitCreate.
void VSWEEP_ui_parms::apply() {
    for (VSWEEP_ui_section* section : ask_sections())
        if (section != nullptr) section->apply();
}

void VSWEEP_ui_parms::cancel() {
    for (VSWEEP_ui_section* section : ask_sections())
        if (section != nullptr) section->cancel();
}

// These four have no work to do in this dialog: display and model are brought up to date through
// update and write_active_record instead.
void VSWEEP_ui_parms::evaluate_display() { UI_UTIL_do_nothing(nullptr, nullptr, nullptr); }
void VSWEEP_ui_parms::evaluate_handle() { UI_UTIL_do_nothing(nullptr, nullptr, nullptr); }
void VSWEEP_ui_parms::update_preview() { UI_UTIL_do_nothing(nullptr, nullptr, nullptr); }
void VSWEEP_ui_parms::validate_input_value() { UI_UTIL_do_nothing(nullptr, nullptr, nullptr); }

}  // namespace Norvik

// Ties the dialog to the class of the sweep parameters, so that editing a feature with such
// parameters reaches edit_cb. InitEdit tests for the same class.
void VSWEEP_init_ui_method() { FMI_set_do_edit_dialog(Norvik::VSWEEP_parmsClassId, Norvik::edit_cb); }
