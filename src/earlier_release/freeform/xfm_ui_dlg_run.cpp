// The life of one R-Odid dialog: the loop around the host dialog and what
// each way of leaving it does, the post-constructor that brings the items in
// line with the settings, the take-over of what the user selected before,
// the loading of an edited R-Odid feature, Apply, and the host's Undo
// stepping back one R-Odid step at a time.
#include <string_view>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_engine.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxfeature/feature_names.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/ff_feat_u.h"
#include "hxmodel/modifysrf.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxmodelgeom/stybld.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"
#include "hxuihelp/edit_list_state.h"

namespace {

constexpr const char* kCue = "Select curve or surface to start editing";
constexpr const char* kTitle = "R-Odid";
constexpr const char* kFeatureTitle = "R-Odid - Feature Editing";
// The only entity type whose tag pointer feature_of reads as a feature record; a tag of another
// type gives null there.
constexpr int kFeatureEntityType = 205;
constexpr int kHostUndoCommand = 2059;

// The global selection is taken over once per run of the dialog.
bool& take_over_due() {
    // This state outlives a single dialog. It starts true, the post-constructor clears it at the
    // first take-over, and only XFM_reset_take_over sets it again, so a dialog shown again by the
    // run loop does not take the selection over twice.
    static bool due = true;
    return due;
}


void set_real(DLG_cb_data_s* dialog, int item, double real) {
    // Value-initialised, so the fields not set below reach the host as zero or null.
    QJUI_value_cb_s value{};
    value.item_index = item;
    value.real = real;
    mtSetItemValue(dialog, item, &value);
}

const XFM_methods_s* methods_of(XFM_s* object) { return XFM_ask_methods(object); }

template <typename Each>
void for_each_object(XFM_DATA_s* data, Each each) {
    // Objects without a method table are skipped, so callers may use the methods without a null
    // test. The count is read again on each pass.
    for (int i = 0; i < data->n_objects; ++i)
        if (const XFM_methods_s* methods = methods_of(data->objects[i])) each(data->objects[i], *methods);
}

// The host's edit list, given back when the session used it.
void release_edit_list() {
    // With the state flag off, the list is left untouched. Otherwise its members are removed but
    // the set itself is kept, and the flag is cleared even when the list is null or already empty.
    if (!ask_edit_list_state()) return;
    Norvik::OM::Set* list = ask_edit_list();
    if (list != nullptr && OM_sizeof_set(list) > 0) OM_delete_all_from_set(list);
    set_edit_list_state(false);
}

// The edited feature goes to the update; without one, the update runs now.
void update_model(XFM_DATA_s* data) {
    if (data->feature_record != nullptr)
        UPDATE_log_object_to_update(data->feature_record->Tag());
    else
        UPDATE_do_update();
}

bool is_xform_feature(FEATURE_RECORD_p_t frec) {
    char* type = FREC_ask_type_text(frec);
    // The text belongs to this function. The guard frees it only after the return expression has
    // been evaluated, so the comparison still reads valid memory.
    brevel::ScopeExit free_type([type] { SM_free(type); });
    // The null test must come first, because a string_view cannot be built from a null pointer.
    return type != nullptr && std::string_view(type) == "BSURF_XFORM";
}

FEATURE_RECORD_p_t feature_of(tag_t object) {
    // The type is checked before the tag's pointer is cast, since the static_cast itself verifies
    // nothing.
    if (RM_ask_entity_type(object) != kFeatureEntityType) return nullptr;
    return static_cast<FEATURE_RECORD_p_t>(TAG_ask_pointer_of_tag(object));
}

void unhighlight(tag_t object) {
    SEL_selected_object_s record{};
    record.object = object;
    SEL_unhighlight_single(&record);
}

void show_selection_message(const char* const* lines, int count, const MT_BUTTONS_t* buttons = nullptr) {
    mtInformationDialog("Selection", lines, count, true, buttons);
}

// What the walk of a taken-over selection found.
struct Walk {
    int offered = 0;
    int taken = 0;
    // Tells a selection that held features from one of plain objects. Plain objects are passed
    // through as they are, so the messages after the walk appear only when this is set.
    bool feature_met = false;
};

// One object of the taken-over selection: the object to edit, or NULL_TAG.
tag_t object_to_take(XFM_DATA_s* data, tag_t object, Walk& walk) {
    // An object that is not a feature stands for itself. A feature is replaced by its single face
    // or by its first curve, and one that yields neither is refused at the end.
    FEATURE_RECORD_p_t frec = feature_of(object);
    if (frec == nullptr) return object;
    walk.feature_met = true;
    const bool is_feature = FREC_is_a_feat_frec(frec);
    tag_t face = NULL_TAG;
    if (is_feature && FF_FEAT_U_ask_single_face_from_frec(frec, &face) == 0 && face != NULL_TAG) return face;
    // Only records that fail the feature test are asked for curves; a feature without a single
    // face goes straight to the refusal below.
    if (!is_feature) {
        int count = 0;
        tag_t* curves = nullptr;
        FF_FEAT_U_ask_curves_from_frec(frec, &count, &curves);
        // The first tag is copied out before the array is freed. An empty or null array gives
        // NULL_TAG and so leads to the refusal.
        const tag_t first = count > 0 && curves != nullptr ? curves[0] : NULL_TAG;
        SM_free(curves);
        if (first != NULL_TAG) {
            // For a record that is not a bcurve, the selected object leaves the highlight and the
            // selection list, while its first curve is still returned for editing.
            if (!BCURVE_is_bcurve_frec(frec)) {
                unhighlight(object);
                SEL_find_and_remove_from_list(data->selection, object);
            }
            return first;
        }
    }
    // Refusal ends the inheriting state at once, so objects added later in the same walk already
    // see 0.
    data->inheriting_selection = 0;
    GIT_set_gesture_mask(data->selection, XFM_GESTURES_OBJECTS_TAKEN);
    unhighlight(object);
    return NULL_TAG;
}

// An R-Odid feature among the selection: edited when alone, refused with
// the rest of the selection otherwise. False when there is none.
bool take_over_feature(XFM_DATA_s* data, SEL_list_p list) {
    // The cursor holds the walk's position between calls and must start at 0; NULL_TAG marks the
    // end of the list.
    int cursor = 0;
    FEATURE_RECORD_p_t xform = nullptr;
    for (tag_t object = SEL_find_next_in_list(list, &cursor); object != NULL_TAG;
         object = SEL_find_next_in_list(list, &cursor)) {
        FEATURE_RECORD_p_t frec = feature_of(object);
        if (frec != nullptr && is_xform_feature(frec)) {
            xform = frec;
            break;
        }
    }
    if (xform == nullptr) return false;
    // The search stops at the first R-Odid feature, so the size of the whole list decides. One
    // feature alone is edited; two such features, or one with a face beside it, are refused.
    if (SEL_ask_num_objects_in_list(list) == 1) {
        XFM_load_feature(data, xform);
        // The run loop reads this flag for its title, so a dialog shown again keeps the feature
        // title set below.
        data->settings->editing_feature = 1;
        mtSetDialogTitle(data->dialog, kFeatureTitle);
        return true;
    }
    static const char* const mixed[] = {"Unable to edit mixed types or multiple feature objects."};
    show_selection_message(mixed, 1);
    SEL_unhighlight_list(list);
    SEL_clear_list(data->selection);
    // True after a refusal as well, so the caller does not go on to take over the remaining
    // objects.
    return true;
}

void take_over_objects(XFM_DATA_s* data, SEL_list_p list) {
    UNDO_QJ_set_mark_visibility(data->session_mark, nullptr, UNDO_QJ_user_visible);
    UNDO_QJ_delete_mark(data->session_mark, nullptr);
    // The new mark is set before the first object is added, so whatever the walk adds lies after
    // session_mark.
    data->session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
    Walk walk;
    int cursor = 0;
    for (tag_t object = SEL_find_next_in_list(list, &cursor); object != NULL_TAG;
         object = SEL_find_next_in_list(list, &cursor)) {
        ++walk.offered;
        const tag_t taken = object_to_take(data, object, walk);
        if (taken == NULL_TAG) continue;
        ++walk.taken;
        XFM_engine().add_selected_entity(0, nullptr, taken, data);
    }
    // With three objects offered and a feature among them, none taken gives the first message, one
    // or two the second, and three no message.
    if (walk.feature_met && walk.taken == 0) {
        static const char* const none[] = {"The selected objects are not supported by this operation."};
        show_selection_message(none, 1);
    } else if (walk.feature_met && walk.taken < walk.offered) {
        // The answer is not used: the suitable objects stay selected.
        static const char* const some[] = {"The selected objects are not all supported by this operation.",
                                           "Do you want to operate on the highlighted objects which are suitable?"};
        static const MT_BUTTONS_t yes_always_no{{{true, "&Yes"}, {true, "&Yes &Always"}, {true, "&No"}}};
        show_selection_message(some, 2, &yes_always_no);
    }
    GIT_set_gesture_mask(data->selection, XFM_GESTURES_OBJECTS_TAKEN);
    XFM_process_adv_dlg_items_in_global_sel_list(data);
}

// What the user selected before R-Odid opened becomes its objects.
void take_over_global_selection(XFM_DATA_s* data) {
    // The flag covers both inheriting the list and adding its objects. The guard resets it on each
    // way out, including the early returns.
    data->inheriting_selection = 1;
    brevel::ScopeExit done([data] { data->inheriting_selection = 0; });
    if (SEL_inherit_persistent_list(0, 0, data->selection) == 0) return;
    SEL_list_p list = SEL_ask_list(data->selection);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    if (take_over_feature(data, list)) return;
    take_over_objects(data, list);
}

// Step value and navigation: stepping serves straight translations only.
void set_step_sensitivity(DLG_cb_data_s* dialog, const XFM_SETTINGS_s& s) {
    // Directions 3 to 5 and 9 count as straight, and movement type 3 does so whatever the
    // direction. Direction 1 with movement type 0 does not.
    const bool straight = (s.direction >= XFM_DIRECTION_X && s.direction <= XFM_DIRECTION_Z) ||
                          s.direction == XFM_DIRECTION_ARBITRARY || s.move_type == XFM_MOVE_TRANSLATE_NORMAL;
    const bool navigation = s.lock_region == 0;
    // With insert knot or lock region on, a straight movement changes only the navigation buttons;
    // the step items keep the sensitivity they had.
    if (straight && (s.insert_knot || s.lock_region)) {
        mtChangeNavButtonSensitivity(dialog, 0, navigation);
        mtChangeNavButtonSensitivity(dialog, 1, navigation);
        return;
    }
    // Runs over positions 23 to 27, so the unnamed items between the group, the value and the plus
    // button change with them.
    for (int item = XFM_ITEM_STEP_GROUP; item <= XFM_ITEM_STEP_PLUS; ++item)
        mtChangeItemSensitivity(dialog, item, straight);
    mtChangeNavButtonSensitivity(dialog, 0, navigation);
    mtChangeNavButtonSensitivity(dialog, 1, navigation);
}

}  // namespace

void XFM_reset_take_over() { take_over_due() = true; }

void XFM_restore_dialog_data(DLG_cb_data_s* dialog, XFM_DATA_s* data) {
    // Settings and items are written together so that both agree afterwards. Values such as the
    // movement type, pivot and step are carried over, while the advanced options, flex, fairing
    // and continuity choices go back to fixed starting values.
    XFM_SETTINGS_s& s = *data->settings;
    xfm::set_int_item(dialog, XFM_ITEM_MOVE_TYPE, s.move_type);
    // These seven settings belong to items 4 to 10, which the loop below clears. An option added
    // to one side needs its counterpart on the other.
    for (int* advanced : {&s.change_degree, &s.falloff, &s.prop_move, &s.keep_continuity, &s.lock_region,
                          &s.insert_knot, &s.edit_points})
        *advanced = 0;
    for (int item = XFM_ITEM_CHANGE_DEGREE; item <= XFM_ITEM_MOVE_POINTS; ++item) xfm::set_int_item(dialog, item, 0);
    // An arbitrary direction or plane was made for the run that chose it.
    if (s.direction == XFM_DIRECTION_ARBITRARY || s.direction == XFM_DIRECTION_ARBITRARY_PLANE)
        s.direction = XFM_DIRECTION_VIEW_PLANE;
    xfm::set_int_item(dialog, XFM_ITEM_DIRECTION, s.direction);
    xfm::set_int_item(dialog, XFM_ITEM_PIVOT, s.pivot);
    xfm::set_int_item(dialog, XFM_ITEM_MICRO, s.micro);
    xfm::set_int_item(dialog, XFM_ITEM_RATE, s.micro_rate);
    mtChangeItemSensitivity(dialog, XFM_ITEM_RATE, true);
    // Set before tell_micro, which receives only the data and not the settings value separately.
    data->micro_on = s.micro != 0;
    XFM_engine().tell_micro(data);

    set_real(dialog, XFM_ITEM_STEP, s.step);
    // The order must follow the item positions 44 to 47, because the index is added to the first
    // one: k = 2 writes u_patches to item 46.
    const int degree_fields[] = {s.u_degree, s.v_degree, s.u_patches, s.v_patches};
    for (int k = 0; k < 4; ++k) xfm::set_int_item(dialog, XFM_ITEM_U_DEGREE + k, degree_fields[k]);
    set_real(dialog, XFM_ITEM_KNOT_POS, s.knot_pos);
    set_real(dialog, XFM_ITEM_FALLOFF_SCALE, s.falloff_value);
    set_real(dialog, XFM_ITEM_LOCK_START_U, s.lock_start_u);
    set_real(dialog, XFM_ITEM_LOCK_START_V, s.lock_start_v);
    set_real(dialog, XFM_ITEM_LOCK_END_U, s.lock_end_u);
    set_real(dialog, XFM_ITEM_LOCK_END_V, s.lock_end_v);

    for (int* cleared : {&s.lock_flex_u1, &s.lock_flex_u2, &s.lock_flex_v1, &s.lock_flex_v2, &s.fair_before_u,
                         &s.fair_after_u, &s.fair_all_u, &s.fair_before_v, &s.fair_after_v, &s.fair_all_v, &s.kc_all})
        *cleared = 0;
    for (int item = XFM_ITEM_LOCK_FLEX_FIRST; item <= XFM_ITEM_LOCK_FLEX_LAST; ++item) xfm::set_int_item(dialog, item, 0);
    for (int item = XFM_ITEM_FAIR_FIRST; item <= XFM_ITEM_FAIR_LAST; ++item) xfm::set_int_item(dialog, item, 0);
    for (int* side : {&s.kc_umin, &s.kc_umax, &s.kc_vmin, &s.kc_vmax}) *side = 2;
    for (int item = XFM_ITEM_KC_FIRST; item <= XFM_ITEM_KC_LAST; ++item) xfm::set_int_item(dialog, item, 2);
    xfm::set_int_item(dialog, XFM_ITEM_KC_ALL, 0);

    if (data->prop_data != nullptr) data->prop_data->falloff_value[0] = data->prop_data->falloff_value[1] = s.prop_value;

    // The layout calls come last, once the settings and items have their final values.
    XFM_engine().movement_layout(dialog, data);
    XFM_engine().show_switch_panels(dialog, data);
    XFM_engine().movement_setup(dialog, data);
}

int XFM_post_constructor_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<XFM_DATA_s*>(client_data);
    XFM_SETTINGS_s& s = *data->settings;
    MT_update_dialog_data(dialog);
    // Stored before the take-over, which reaches the dialog through data to change its title and
    // items.
    data->dialog = dialog;
    s.edit_points = 0;
    XFM_restore_dialog_data(dialog, data);
    // Stepping needs step_mode 1 as well as movement type 0 or 3; any other combination gets the
    // editing mask.
    const bool stepping =
        (s.move_type == XFM_MOVE_TRANSLATE || s.move_type == XFM_MOVE_TRANSLATE_NORMAL) && data->step_mode == 1;
    GIT_set_gesture_mask(data->selection, stepping ? XFM_GESTURES_STEPPING : XFM_GESTURES_EDITING);
    if (data->feature_record != nullptr) xfm::set_int_item(dialog, XFM_ITEM_SAVE_METHOD, data->feature_save_relative);
    set_step_sensitivity(dialog, s);
    // While a feature is being edited the global selection is left alone and the take-over stays
    // due.
    if (data->feature_record == nullptr && take_over_due()) {
        take_over_due() = false;
        take_over_global_selection(data);
    }
    return 0;
}

void XFM_process_adv_dlg_items_in_global_sel_list(XFM_DATA_s* data) {
    // Without objects the advanced options stay as they are, for instance when the walk took
    // nothing.
    if (data->n_objects < 1) return;
    XFM_SETTINGS_s& s = *data->settings;
    DLG_cb_data_s* dialog = data->dialog;
    if (s.change_degree) {
        s.change_degree = 0;
        xfm::set_int_item(dialog, XFM_ITEM_CHANGE_DEGREE, 0);
        XFM_hide_all_panels(dialog);
    }
    // Each pair carries a pointer to its setting, so clearing through it changes the settings
    // themselves and not a copy.
    for (auto [item, on] : {std::pair{XFM_ITEM_INSERT_KNOT, &s.insert_knot}, std::pair{XFM_ITEM_LOCK_REGION, &s.lock_region}}) {
        if (*on == 0) continue;
        *on = 0;
        xfm::set_int_item(dialog, item, 0);
        XFM_hide_all_panels(dialog);
        mtChangeNavButtonSensitivity(dialog, 0, true);
        mtChangeNavButtonSensitivity(dialog, 1, true);
        // Makes items 4 to 8 available again, whichever of the two options was on.
        for (int advanced = XFM_ITEM_CHANGE_DEGREE; advanced <= XFM_ITEM_LOCK_REGION; ++advanced)
            mtChangeItemSensitivity(dialog, advanced, true);
    }
    // Runs with the current movement type even when no option had to be switched off.
    XFM_engine().movtype_methods(dialog, data, s.move_type);
}

int XFM_load_feature(XFM_DATA_s* data, FEATURE_RECORD_p_t frec) {
    MODIFYSRF_data_t* parms = nullptr;
    int error = 0;
    // Captured by reference because parms is still null here; the guard must release the pointer
    // that the populate call fills in later.
    brevel::ScopeExit release([&parms] { MODIFYSRF_init_api_data(MODIFYSRF_INIT_FREE, 0, &parms); });
    MODIFYSRF_populate_parm(frec, 1, &parms, &error);
    int relative = 0;
    // The saved method is taken over even if populating reported an error, whereas the face below
    // also requires error to be 0.
    if (parms != nullptr && parms->edit_option == 1) {
        data->feature_save_relative = 1;
        relative = 1;
    }
    if (parms != nullptr && parms->face != NULL_TAG && error == 0) {
        XFM_engine().add_selected_entity(2, frec, qxlook(parms->face), data);
        GIT_set_gesture_mask(data->selection, XFM_GESTURES_OBJECTS_TAKEN);
    }
    return relative;
}

int XFM_apply_cb(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    auto* data = static_cast<XFM_DATA_s*>(client_data);
    MT_update_dialog_data(dialog);
    // A complete pass of its own, so each object is prepared before the first entity is logged for
    // update.
    for_each_object(data, [](XFM_s* object, const XFM_methods_s& m) { m.prepare_update(object, 1); });
    if (data->descriptor != nullptr && data->descriptor->mode == 7) XFM_engine().set_dep_mv_dirs(data, 3);
    for_each_object(data, [](XFM_s* object, const XFM_methods_s& m) {
        const tag_t entity = m.ask_entity(object);
        const int type = RM_ask_entity_type(entity);
        // Only modified entities of type 70 or 71 take this extra step with their parent body; the
        // logging below happens for unmodified ones too.
        if (m.ask_modified(object) && (type == 70 || type == 71)) gt314(ES_solid_ask_parent_body(entity));
        XFM_engine().log_object_to_update(entity);
    });
    UNDO_QJ_set_mark_visibility(data->session_mark, nullptr, UNDO_QJ_user_visible);
    UNDO_QJ_delete_to_mark(data->session_mark, nullptr);
    // The invisible commit point is set before the new visible session mark, so it lies just ahead
    // of the steps that follow this Apply.
    const int commit_point = UNDO_QJ_set_mark(UNDO_QJ_invisible, XFM_MARK_NAME);
    // Keeps the commit point of the first Apply; 0 means none has been recorded, and later Applies
    // leave it alone.
    if (data->apply_mark == 0) data->apply_mark = commit_point;
    data->first_drag_mark = 0;
    data->session_mark = UNDO_QJ_set_mark(UNDO_QJ_visible, XFM_MARK_NAME);
    // Counting starts again at 1, so the host's Undo handler takes no step back until further
    // marks are counted.
    data->n_marks = 1;
    return data->session_mark;
}

int XFM_host_command_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* value) {
    auto* data = static_cast<XFM_DATA_s*>(client_data);
    // This part runs for each command delivered here, before the test for Undo.
    if (data->descriptor != nullptr) {
        if (data->descriptor->fair_done) data->descriptor->fair_done = 0;
        if (data->falloff_on) data->descriptor->anchor_pole = -1;
    }
    // All conditions must hold: reason 24, the Undo command number, a zero real and no text.
    // Anything else returns without stepping back.
    const bool host_undo = value != nullptr && value->reason == 24 && value->integer == kHostUndoCommand &&
                           value->real == 0 && (value->text == nullptr || *value->text == '\0');
    if (!host_undo) return 0;
    // Copied before the decrement, and the lock test relies on the old count. From 3 a step is
    // undone and Undo stays open; from 2 it is undone and Undo is locked; from 1 it is only
    // locked.
    const int steps = data->n_marks;
    if (steps >= 2) {
        XFM_engine().undo_update(data);
        DISP_OBJ_make_display_current();
        --data->n_marks;
    }
    // Only the commit point is left: the host's Undo must not go past it.
    if (steps == 2 || steps == 1) lock_undo_button();
    for_each_object(data, [](XFM_s* object, const XFM_methods_s& m) { m.redisplay(object); });
    return 0;
}

void XFM_run_dialog(XFM_DATA_s* data, MT_item_s* items, MT_attributes_s* attributes) {
    const XFM_engine_s& engine = XFM_engine();
    // Clears the selection on each return from the loop; the pointer is tested at that moment, not
    // when the guard is made.
    brevel::ScopeExit free_selection([data] {
        if (data->selection != nullptr) SEL_clear_list(data->selection);
    });
    for (;;) {
        // Chosen anew on each pass, because the take-over may have switched to feature editing
        // while the dialog was up.
        const char* title = data->settings->editing_feature ? kFeatureTitle : kTitle;
        const int result = mtDialogExtended(kCue, title, XFM_ITEM_COUNT, items, attributes);
        // Lock region is finished before the response is looked at, so both complete and cancel
        // run after it. Clearing the flag keeps a later pass from repeating it.
        if (data->lock_region_on) {
            engine.lc_post_process(data);
            data->lock_region_on = 0;
        }
        if (result == MT_OK_RESPONSE) {
            UNDO_QJ_set_mark_visibility(data->session_mark, XFM_MARK_NAME, UNDO_QJ_user_visible);
            engine.complete(data);
            release_edit_list();
            update_model(data);
            return;
        }
        if (result == MT_CANCEL_RESPONSE || result == MT_BACK_RESPONSE) {
            engine.cancel(data);
            update_model(data);
            release_edit_list();
            return;
        }
        // A negative result ends the run; any other response not handled above shows the dialog
        // again.
        if (result < 0) return;
    }
}
