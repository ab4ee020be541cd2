// Ruled Surface's dialog: the fourteen items, point editing, Reset, the
// tolerance, Apply, OK and Cancel (see ruled_ui.h; the steps, their
// collectors, prompts and filters are ruled_ui_steps.cpp).
#include <cstdio>
#include <vector>

#include "earlier_release/surfaces/ruled_ui.h"
#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_selection_lists.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/disp_obj.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/curve_features.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/ffu_update.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/ja_session.h"

namespace {

// Runs the dialog in which the user picks two section strings, and a spine where the alignment
// asks for one, and has the ruled feature built from them. RULED_UI_create_dialog_client fills the
// item table and enters the host's dialog loop; the host then calls the callbacks above it,
// passing the shared RULED_UI_data_t as client data. The callbacks change the settings there and
// go through RULED_UI_activate_step to arm the collector of the active step. A nonzero mode means
// create, zero means edit. Apply empties the strings and starts again at the first step, OK ends
// the run, and other endings roll back to the undo mark.
constexpr const char* kCue = "Select String 1";
constexpr int kAccelerator = 2048;
constexpr int kOpenGestureMask = 140;
// The step filter in ruled_ui_steps.cpp sets a mask of the same value on the selection, so a
// change here needs the same change there.
constexpr int kStepGestureMask = 188;
// Upper end of what counts as zero in tolerance_refused: 1e-10 itself is refused, 2e-10 passes.
constexpr double kZeroTolerance = 1e-10;
constexpr const char* kZeroToleranceText =
    "Special usage of zero tolerance is no longer supported.\nUse 'Preserve Shape' toggle instead.";
constexpr const char* kNoSections = "Section strings must be first selected for this option.";

// The length is repeated as the literal 6 in items[2].choice_count; a new entry has to raise that
// count too.
constexpr const char* kAlignments[] = {"Parameter", "Arc Length", "By Points", "Distance", "Angles", "Spine Curve"};
// Indexed by step number in the loop that fills the steps, so it needs one label for each of the
// RULED_UI_STRING_COUNT steps.
constexpr const char* kStepLabels[] = {"Section String 1", "Section String 2", "Spine String"};
inline RULED_UI_data_t* work(void* client) { return static_cast<RULED_UI_data_t*>(client); }

// Puts no restriction of its own on a pick. Narrowing comes from the type filter and from the step
// and collector filters.
int accept_all(tag_t*, int, void*, QJUI_selection_s*) { return 1; }
int RULED_UI_gesture_cb(DLG_cb_data_s*, void*, SEL_pick_data_s*) { return 0; }

void spine_step_sensitivity(RULED_UI_data_t* d) {
    if (d->dialog) MT_set_step_sensitivity(d->dialog, RULED_UI_STEP_SPINE, RULED_UI_is_spine_curve(d));
}

// By Points or Spine Curve go back to Parameter, the point items off.
void reset_alignment_items(RULED_UI_data_t* d) {
    RULED_UI_settings_t& v = *d->settings;
    // The other four alignments survive the reset. Arc Length, for example, stays chosen after
    // Apply, while By Points and Spine Curve depend on points or a spine that the finished feature
    // has used up.
    if (v.alignment == RULED_UI_ALIGN_BY_POINTS || v.alignment == RULED_UI_ALIGN_SPINE) {
        v.alignment = RULED_UI_ALIGN_PARAMETER;
        RULED_UI_show_int(d, RULED_UI_ITEM_ALIGNMENT, v.alignment);
    }
    if (d->dialog) {
        mtChangeItemSensitivity(d->dialog, RULED_UI_ITEM_SPECIFY_POINTS, false);
        mtChangeItemSensitivity(d->dialog, RULED_UI_ITEM_RESET, false);
    }
}


// ---- item callbacks ----------------------------------------------------------------

int RULED_UI_open_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    RULED_UI_data_t* d = work(client);
    // Set before anything else, because the show functions, the sensitivity helpers and
    // RULED_UI_activate_step do nothing while dialog is null.
    d->dialog = dialog;
    if (d->selection) {
        SEL_set_defaults(d->selection, 0, 0, &accept_all, &RULED_UI_gesture_cb, d);
        GIT_set_gesture_mask(d->selection, kOpenGestureMask);
        // Nothing is selectable at first; RULED_UI_step_filter_cb enables the types a step takes.
        SEL_disable_all_types(&d->selection->type_filter);
    }
    RULED_UI_init_point_editor(d);
    // Edit mode fills the data from the feature first, so that the spine step's sensitivity below
    // follows the alignment that was loaded.
    if (!d->mode)
        RULED_UI_load_feature(d);
    spine_step_sensitivity(d);
    if (d->mode) {
        // In create mode both strings are still to be picked. RULED_UI_update_alignment_item makes
        // the item sensitive again once strings 1 and 2 both hold objects.
        mtChangeItemSensitivity(dialog, RULED_UI_ITEM_ALIGNMENT, false);
        reset_alignment_items(d);
    }
    // The steps item shows in create mode; in edit mode it is hidden and this callback arms no
    // step.
    mtChangeItemVisibility(dialog, RULED_UI_ITEM_STEPS, d->mode != 0);
    if (d->mode) RULED_UI_activate_step(d);
    MT_add_dialog_accelerator(dialog, kAccelerator);
    return 1;
}

int RULED_UI_step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    RULED_UI_data_t* d = work(client);
    // The step is stored in two places that must agree. RULED_UI_activate_step reads the one in d
    // and copies it to the settings.
    d->active_step = d->settings->active_step = value->integer;
    RULED_UI_activate_step(d);
    return 1;
}

int RULED_UI_step_menu_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    RULED_UI_data_t* d = work(client);
    MT_steps_change_filter_sens(dialog, d->active_step, 0, false);
    MT_control_menu(dialog);
    return 1;
}

int RULED_UI_step_activate_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    MT_control_menu(dialog);
    RULED_UI_update_nav_buttons(work(client));
    return 1;
}

int RULED_UI_alignment_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    RULED_UI_data_t* d = work(client);
    // The new alignment is read from the settings, not from the callback's value, so the dialog
    // data has to be updated before the calls below look at it.
    MT_update_dialog_data(dialog);
    spine_step_sensitivity(d);
    RULED_UI_alignment_changed(d);
    // Repeated so that the spine step matches whatever alignment RULED_UI_alignment_changed leaves
    // behind.
    spine_step_sensitivity(d);
    RULED_UI_activate_step(d);
    return 1;
}

int RULED_UI_specify_points_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    RULED_UI_data_t* d = work(client);
    // The setting must change before RULED_UI_set_point_editing is called, since
    // RULED_UI_activate_step tests it to decide whether to collect curves or leave the points in
    // charge.
    d->settings->specify_points = value->integer != 0;
    if (d->settings->specify_points) {
        // Moves just the highlighted step. d->active_step keeps its value, so switching the toggle
        // off can return the item to the step the user came from.
        RULED_UI_set_active_step_item(d, RULED_UI_STEP_SPINE);
        RULED_UI_set_point_editing(d, true);
    } else {
        RULED_UI_set_active_step_item(d, d->active_step);
        RULED_UI_set_point_editing(d, false);
    }
    return 1;
}

int RULED_UI_reset_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    RULED_UI_data_t* d = work(client);
    RULED_UI_renew_builder_profiles(d);
    if (DPAL_is_loaded(&d->dpal)) DPAL_unload(&d->dpal);
    // With the flag cleared, RULED_UI_set_point_editing loads default points from the strings;
    // left set, it would merely unblank the point editor that was unloaded above.
    d->points_loaded = 0;
    RULED_UI_set_point_editing(d, true);
    RULED_UI_update_nav_buttons(d);
    return 1;
}

int RULED_UI_preserve_shape_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    MT_update_dialog_data(dialog);
    RULED_UI_check_preserve_shape(work(client));
    return 1;
}

int RULED_UI_dialog_true_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) { return 1; }

// Refused before Apply or OK builds anything; the item shows the host's
// distance tolerance.
bool tolerance_refused(RULED_UI_data_t* d) {
    const double t = d->settings->tolerance;
    // Zero and near-zero values are refused along with negative ones: 0 and 1e-10 fail the second
    // test, -0.5 the first.
    if (t >= 0 && t > kZeroTolerance) return false;
    // The setting is replaced as well as the displayed value, so pressing Apply or OK again starts
    // from the tolerance the user now sees.
    d->settings->tolerance = srfc1.distance_tolerance;
    RULED_UI_show_real(d, RULED_UI_ITEM_TOLERANCE, srfc1.distance_tolerance);
    RULED_UI_error(t < 0 ? "Invalid tolerance." : kZeroToleranceText);
    return true;
}

void RULED_UI_restart_steps(RULED_UI_data_t* d) {
    d->active_step = d->settings->active_step = RULED_UI_STEP_STRING_1;
    RULED_UI_show_step_prompt(d);
    if (d->dialog) {
        // Buttons 0 and 1 wait for complete strings, as in RULED_UI_update_nav_buttons, and button
        // 1 is touched in create mode alone. Button 2 stays available.
        mtChangeNavButtonSensitivity(d->dialog, 0, false);
        if (d->mode) mtChangeNavButtonSensitivity(d->dialog, 1, false);
        mtChangeNavButtonSensitivity(d->dialog, 2, true);
    }
    RULED_UI_set_active_step_item(d, 0);
    RULED_UI_activate_step(d);
}

// Cancel and Back: nothing of the run stays.
void end_without_feature(RULED_UI_data_t* d) {
    // The mark is copied and cleared up front, so a second call finds 0 and does not undo to the
    // same mark again.
    const int mark = d->undo_mark;
    d->undo_mark = 0;
    brevel::end_all([&] { UI_SC_disable_collectors(d->selection); }, [&] { RULED_UI_clear_strings(d); },
                    [&] { RULED_UI_delete_point_editor(d); }, [&] { DISP_OBJ_make_display_current(); },
                    [&] {
                        // Zero means there is no mark to return to. The return leaves just this
                        // lambda; the update and the list deletion are separate entries.
                        if (mark == 0) return;
                        brevel::end_all([mark] { JA_SESSION_undo_to_mark(mark, RULED_UI_TITLE); },
                                        [mark] { JA_SESSION_delete_undo_marks_up_to_mark(mark, RULED_UI_TITLE, false); });
                    },
                    [&] { FFU_ja_update_do_update(); },
                    [&] {
                        // Must pick the same attribute name that RULED_UI_create_dialog_client
                        // gave MT_init_attributes for this mode.
                        MT_steps_delete_selection_lists(d->mode ? RULED_UI_CREATE_ATTRIBUTES
                                                                : RULED_UI_EDIT_ATTRIBUTES);
                    });
}

void init_direction_options(RULED_UI_data_t* d) {
    UI_DIRR_options_s& o = d->direction_options;
    UI_DIRR_init_options(&o);
    std::snprintf(o.cue, sizeof o.cue, "%s", "Define vector");
}

}  // namespace

// ---- shared by the command ----------------------------------------------------------

void RULED_UI_show_int(RULED_UI_data_t* d, int item, int value) {
    // Changes the displayed item and not the setting behind it; callers store the setting
    // themselves. Without a dialog there is nothing to show and the call is ignored.
    if (d->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(d->dialog, item, &v);
}

void RULED_UI_show_real(RULED_UI_data_t* d, int item, double value) {
    if (d->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.real = value;
    mtSetItemValue(d->dialog, item, &v);
}

// Curve collection and the point editor take turns. Switching on disables the collectors before
// the editor is activated, and switching off deactivates the editor before the step collects
// again. Switching off leaves points_loaded and points_defined set, so the points come back later,
// and a change to string 1 or 2 still resets the alignment.
void RULED_UI_set_point_editing(RULED_UI_data_t* d, bool on) {
    if (on) {
        d->points_defined = 1;
        if (!d->dpal_active) {
            UI_SC_disable_collectors(d->selection);
            DPAL_activate(&d->dpal);
            d->dpal_active = 1;
        }
        // Points loaded earlier are just made visible again, which keeps the user's edits; the
        // else branch loads defaults.
        if (d->points_loaded) {
            DPAL_blank(&d->dpal, false);
        } else {
            RULED_UI_build_builder_profile(d);
            // Default points are placed along the two strings, so without a built section there is
            // nothing to load and the user is told to select the strings.
            if (!d->section_built) {
                RULED_UI_error(kNoSections);
            } else {
                SC_section* sections[2] = {d->collectors[0], d->collectors[1]};
                // Zero is success. On failure points_loaded stays 0, and the next switch-on tries
                // the load again.
                if (DPAL_load_default(&d->dpal, d->section_profile, 2, sections) == 0) d->points_loaded = 1;
            }
            RULED_UI_renew_builder_profiles(d);
        }
    } else if (d->dpal_active) {
        DPAL_deactivate(&d->dpal);
        d->dpal_active = 0;
        // Needs specify_points to be off already; otherwise RULED_UI_activate_step highlights the
        // spine step and returns without enabling a collector.
        RULED_UI_activate_step(d);
        mtPromptArea(RULED_UI_add_prompt(d->active_step));
    }
    if (d->dialog) MT_control_menu(d->dialog);
}

void RULED_UI_points_changed_cb(void* user_data, DPAL_point_change_reason_t reason, int) {
    auto* d = static_cast<RULED_UI_data_t*>(user_data);
    // Reacts to the deletion of all point sets and to no other reason. The null tests cover a call
    // without user data or outside the dialog's lifetime.
    if (reason != DPAL_ALL_POINT_SETS_DELETED || d == nullptr || d->dialog == nullptr) return;
    // Makes the next switch to point editing load default points instead of unblanking an empty
    // set.
    d->points_loaded = 0;
    mtChangeNavButtonSensitivity(d->dialog, 0, false);
    if (d->mode) mtChangeNavButtonSensitivity(d->dialog, 1, false);
    mtChangeNavButtonSensitivity(d->dialog, 2, true);
    RULED_UI_update_alignment_item(d);
}

int RULED_UI_tolerance_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    RULED_UI_data_t* d = work(client);
    // Negative input goes back to the last accepted tolerance, whereas tolerance_refused falls
    // back to the host's distance tolerance. Zero passes this test and is refused later, at Apply
    // or OK.
    if (value->real < 0) {
        RULED_UI_error("Invalid tolerance.");
        RULED_UI_show_real(d, RULED_UI_ITEM_TOLERANCE, d->distance_tolerance);
        d->settings->tolerance = d->distance_tolerance;
        return 1;
    }
    MT_update_dialog_data(dialog);
    RULED_UI_format_tolerance(d);
    double value_read = 0;
    // The formatted text is evaluated as an expression in the work part. If that fails,
    // distance_tolerance and the collectors keep their previous value.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), d->tolerance_text, &value_read) == 0) {
        d->distance_tolerance = value_read;
        std::vector<tag_t> tags;
        // A step may have no collector. Null entries are skipped, so the count passed below
        // matches the tags collected.
        for (SC_section* c : d->collectors)
            if (c) tags.push_back(OM_ask_object_tag(c));
        UI_SC_process_tol_change(&d->sc_data, static_cast<int>(tags.size()), tags.data(), 0, nullptr, value_read,
                                 value_read, -1);
    }
    return 1;
}

int RULED_UI_dialog_query_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    RULED_UI_data_t* d = work(client);
    switch (value->item_index) {
    // The host asks every item: the Alignment option keeps its own rule.
    case RULED_UI_ITEM_ALIGNMENT:
        // In create mode with just string 1 filled the answer is 0; filling string 2 turns it to
        // 1. Edit mode and a finished OK answer 1 whatever the strings hold.
        return d->mode == 0 || d->ok_pressed || (RULED_UI_has_objects(d, 0) && RULED_UI_has_objects(d, 1));
    case RULED_UI_ITEM_SPECIFY_POINTS: return RULED_UI_is_by_points(d);
    case RULED_UI_ITEM_RESET: return RULED_UI_is_by_points(d) && d->settings->specify_points;
    default: return 1;
    }
}

// Returns 0 on each path, success included. The early returns come before RULED_UI_clear_strings,
// so a refused tolerance or a failed build leaves the picked strings for another try.
int RULED_UI_apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    RULED_UI_data_t* d = work(client);
    MT_update_dialog_data(dialog);
    if (d->dpal_active) DPAL_deactivate(&d->dpal);
    d->dpal_active = 0;
    if (SC_section* c = d->collectors[d->active_step]) UI_SC_disable_section(c);
    if (tolerance_refused(d)) return 0;
    if (RULED_UI_apply_feature(d, 0) != 0) return 0;
    DSS_TEMP_erase_temp_display(0);
    RULED_UI_clear_strings(d);
    if (d->mode) FFU_ja_update_do_update();
    // The strings were cleared above, so the next feature needs new sections and a new builder
    // before the steps restart. An error is reported and the reset of the items still goes on.
    if (int error = RULED_UI_create_sections_and_builder(d); error != 0) CMERR_print_error(error);
    if (d->mode) mtChangeItemSensitivity(dialog, RULED_UI_ITEM_ALIGNMENT, false);
    reset_alignment_items(d);
    for (int step = 0; step < RULED_UI_STRING_COUNT; ++step) MT_steps_clear_selected_array(dialog, step);
    RULED_UI_restart_steps(d);
    reset_alignment_items(d);
    spine_step_sensitivity(d);
    MT_update_dialog_data(dialog);
    return 0;
}

int RULED_UI_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    RULED_UI_data_t* d = work(client);
    MT_update_dialog_data(dialog);
    RULED_UI_disable_collection(d);
    // OK commits what Apply would: a tolerance Apply refuses is refused here.
    if (tolerance_refused(d)) {
        // Collection was switched off above; the step is armed again so the user can go on in the
        // open dialog.
        RULED_UI_activate_step(d);
        return 0;
    }
    if (RULED_UI_apply_feature(d, 1) != 0) return 0;
    DSS_TEMP_erase_temp_display(0);
    RULED_UI_clear_strings(d);
    RULED_UI_delete_point_editor(d);
    DISP_OBJ_make_display_current();
    reset_alignment_items(d);
    // From here RULED_UI_update_alignment_item leaves the Alignment item alone and the sensitivity
    // query answers 1 for it.
    d->ok_pressed = 1;
    if (d->mode) FFU_ja_update_do_update();
    MT_update_dialog_data(dialog);
    MT_steps_delete_selection_lists(d->mode ? RULED_UI_CREATE_ATTRIBUTES : RULED_UI_EDIT_ATTRIBUTES);
    return 1;
}

// ---- the dialog ------------------------------------------------------------------------

void RULED_UI_create_dialog_client(RULED_UI_data_t* d, int* result) {
    // The steps, the selection, the items and the navigation array are locals whose addresses go
    // to the host, so they must stay in this function's scope until the dialog loop has ended.
    init_direction_options(d);
    MT_callback_t filters[RULED_UI_STRING_COUNT] = {&RULED_UI_step_filter_cb, &RULED_UI_step_filter_cb, &RULED_UI_step_filter_cb};
    const char* const filter_names[] = {"Curve"};
    MT_step_s steps[RULED_UI_STRING_COUNT];
    for (int i = 0; i < RULED_UI_STRING_COUNT; ++i) {
        steps[i] = {kStepLabels[i], RULED_UI_empty_prompt(i), "Curve", kStepGestureMask, 1, 0, {}};
        MT_init_step_filter_definition(&steps[i].filter, filter_names, 1, nullptr, &filters[i]);
    }
    QJUI_selection_s selection{};
    GIT_init_context(&selection, d);
    d->selection = &selection;
    d->sc_data.selection = &selection;
    int navigation[4] = {0, 0, 0, 1};
    RULED_UI_settings_t& v = *d->settings;
    MT_item_s items[RULED_UI_ITEM_COUNT];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    // The literal index passed to each add call is the item's position in the dialog and has to
    // agree with the RULED_UI_ITEM_ constants the callbacks use.
    const auto add = [&](int index, int kind, const char* label, void* value, MT_callback_t cb,
                         std::initializer_list<int> reasons) {
        MT_item_s& item = items[index];
        item.kind = kind;
        item.label = label;
        item.value = value;
        brevel::add_item_callback(item, reasons, cb, d);
    };
    add(0, MT_SELECTION_ITEM, "", &selection, nullptr, {});
    add(1, MT_STEPS_ITEM, "Selection Steps", &d->active_step, &RULED_UI_step_changed_cb, {MT_REASON_STEP_CHANGED});
    items[1].bitmap = "ruled_ui_ss.zbm";
    items[1].steps = steps;
    items[1].step_count = RULED_UI_STRING_COUNT;
    items[1].application_data = d;
    brevel::add_item_callback(items[1], MT_REASON_SELECTION_CHANGED, &RULED_UI_step_menu_cb, d);
    brevel::add_item_callback(items[1], MT_REASON_REFRESH, &RULED_UI_step_activate_cb, d);
    brevel::add_item_callback(items[1], MT_REASON_OBJECT_FILTER, &RULED_UI_step_select_cb, d);
    add(2, MT_OPTION_MENU_ITEM, "Alignment", &v.alignment, &RULED_UI_alignment_cb, {MT_REASON_VALUE_CHANGED});
    items[2].choice_count = 6;
    items[2].choices = kAlignments;
    add(3, MT_TOGGLE_ITEM, "Specify Alignment Points", &v.specify_points, &RULED_UI_specify_points_cb, {MT_REASON_ACTIVATE});
    add(4, MT_BUTTON_ITEM, "Reset", nullptr, &RULED_UI_reset_cb, {MT_REASON_ACTIVATE});
    add(5, MT_SEPARATOR_ITEM, nullptr, nullptr, nullptr, {});
    add(6, MT_TOGGLE_ITEM, "Preserve Shape", &v.preserve_shape, &RULED_UI_preserve_shape_cb, {MT_REASON_ACTIVATE});
    add(7, MT_REAL_ITEM, "Tolerance", &v.tolerance, &RULED_UI_tolerance_cb,
        {MT_REASON_ACTIVATE, MT_REASON_FIELD_LEFT});
    add(8, MT_SENSITIVITY_CB_ITEM, nullptr, nullptr, nullptr, {});
    // This item and items 9, 11, 12 and 13 carry their callback in the item itself, not registered
    // for a reason through add, so the client data has to be set by hand as well.
    items[8].callback = &RULED_UI_dialog_query_cb;
    items[8].client_data = d;
    add(9, MT_ROLE50_CB_ITEM, nullptr, nullptr, nullptr, {});
    items[9].callback = &RULED_UI_dialog_true_cb;
    items[9].client_data = d;
    add(10, MT_NAV_BUTTONS_ITEM, nullptr, navigation, nullptr, {});
    add(11, MT_APPLY_CB_ITEM, nullptr, nullptr, nullptr, {});
    items[11].callback = &RULED_UI_apply_cb;
    items[11].client_data = d;
    add(12, MT_OK_CB_ITEM, nullptr, nullptr, nullptr, {});
    items[12].callback = &RULED_UI_ok_cb;
    items[12].client_data = d;
    add(13, MT_OPEN_CB_ITEM, nullptr, nullptr, nullptr, {});
    items[13].callback = &RULED_UI_open_cb;
    items[13].client_data = d;

    // Clears the pointers to the local selection and the dialog when the function is left. It runs
    // after end_without_feature, which still needs d->selection.
    brevel::ScopeExit forget([d] {
        d->dialog = nullptr;
        d->selection = nullptr;
        d->sc_data.selection = nullptr;
    });
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, d->mode ? RULED_UI_CREATE_ATTRIBUTES : RULED_UI_EDIT_ATTRIBUTES);
    attributes.edit_flag = d->mode ? 0 : 1;
    int answer = 0;
    // An answer of 0 opens the dialog again with the same items, so settings and strings carry
    // over.
    do {
        answer = mtDialogExtended(kCue, RULED_UI_TITLE, RULED_UI_ITEM_COUNT, items, &attributes);
    } while (answer == 0);
    *result = answer;
    // Answers from -5 to -2 are expected. Another one, such as -1 or 3, raises an internal error
    // when checking is on.
    if ((answer < -5 || answer > -2) && MACH__checking_level > 0)
        ERROR_internal("brevel/no/ind/ruled_ui", __LINE__, "%s", "FALSE");
    // Back and Cancel, and a dialog the host ended for any other reason,
    // leave nothing of the run behind.
    if (answer != MT_OK_RESPONSE) end_without_feature(d);
}
