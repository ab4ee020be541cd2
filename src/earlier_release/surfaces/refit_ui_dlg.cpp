// The Refit Face dialog: three selection steps (face, targets, preview)
// above the refit options, whose sensitivity and visibility follow the refit
// control, the refit direction and the step; Apply and OK commit.
#include "earlier_release/surfaces/refit_ui_dlg.h"

#include <algorithm>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_step_selection.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/ff_feat_u.h"
#include "hxpartdoc/ao.h"
#include "hxsteps/edited_list.h"
#include "hxundo/undo.h"

namespace {

// The same name has to be given when the mark is set, undone and deleted, which is why the three
// share this constant.
constexpr const char* kDialogMark = "Refit";
constexpr int kFeatureType = 205;
constexpr int kSingleOrRectangle[] = {GIT_GESTURE_SELECT, GIT_GESTURE_RECT_SELECT};

// An item's number is its row in kItems, so both have to keep the same order. item_visible tests
// ranges of these numbers, constraint_cb counts from U_MIN, and refit_ui.cpp uses 7, 8, 10, 11, 37
// and 39 as plain numbers. Moving an item means going through all of these.
enum Item {
    SELECTION, STEPS, CONTROL, DIRECTION, SURFACE_FRAME, SURFACE_GROUP, DEGREE_LABEL, U_DEGREE, V_DEGREE,
    PATCHES_LABEL, U_PATCHES, V_PATCHES, SURFACE_GROUP_END, SURFACE_FRAME_END, TARGET_FRAME, FIT_DIRECTION,
    MAX_DISTANCE, TARGET_FRAME_END, CONSTRAINT_FRAME, ALL, CONSTRAINT_GROUP, U_MIN, U_MAX, V_MIN, V_MAX,
    CONSTRAINT_GROUP_END, CONSTRAINT_FRAME_END, TOLERANCE, FACTOR_LABEL, FACTOR, FACTOR_SEPARATOR, PERCENT_LABEL,
    PERCENT, PERCENT_SEPARATOR, DEVIATION_LABEL, DEVIATION_GROUP, MAXIMUM_LABEL, MAXIMUM, AVERAGE_LABEL, AVERAGE,
    DEVIATION_GROUP_END, HOST_ITEM, START, APPLY, SENSITIVITY, VISIBILITY, ITEM_COUNT
};
// Catches an item added or removed, but not two that changed places.
static_assert(ITEM_COUNT == 46);

// The position of an entry is the value stored in the settings and compared with the REFIT_CONTROL
// constants. The entries therefore have to stay in the order of those constants; the same goes for
// the refit and fit directions below.
constexpr const char* kControls[] = {"Degree and Patches", "Degree and Tolerance", "Patches and Tolerance",
                                     "Keep Parameterization"};
constexpr const char* kDirections[] = {"UV", "U", "V"};
constexpr const char* kFitDirections[] = {"None", "X Direction", "Y Direction", "Z Direction", "View Direction",
                                          "Vector Constructor"};
constexpr const char* kFitBitmaps[] = {"refit_fit_dir_options.zbm", "refit_fit_dir_options.zbm",
                                       "refit_fit_dir_options.zbm", "refit_fit_dir_options.zbm",
                                       "refit_fit_dir_options.zbm", "refit_fit_dir_options.zbm"};
constexpr const char* kGrades[] = {"Free", "G0", "G1", "G2"};

REFIT_UI_data_t* data_of(void* client) { return static_cast<REFIT_UI_data_t*>(client); }
bool editing(const REFIT_UI_data_t* d) { return d->feature != nullptr; }
tag_t face_of(const REFIT_UI_data_t* d) { return d->preview.face; }
bool loaded(const REFIT_UI_data_t* d) { return face_of(d) != NULL_TAG; }

// Does nothing without an open dialog, so the callers need not check for one.
void set_item(DLG_cb_data_s* dialog, int item, int value) {
    if (dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.integer = value;
    mtSetItemValue(dialog, item, &v);
}

// Copies the step's objects into a vector and frees the host's array, so callers own nothing from
// the host. No dialog, a host error and an empty selection all give an empty vector.
std::vector<tag_t> step_objects(DLG_cb_data_s* dialog, int step) {
    tag_t* objects = nullptr;
    int count = 0;
    if (dialog == nullptr || MT_steps_ask_selected_array(dialog, step, &objects, &count) != 0) return {};
    brevel::ScopeExit free_objects([objects] { SM_free(objects); });
    return std::vector<tag_t>(objects, objects + std::max(count, 0));
}

// Step sensitivity and navigation, after every change.
void set_step_sensitivities(REFIT_UI_data_t* d) {
    DLG_cb_data_s* dialog = d->dialog;
    if (dialog == nullptr) return;
    // An edited feature may have a surface without a face that can still be found; its preview
    // step stays reachable all the same.
    const bool face = loaded(d) || (editing(d) && d->base != nullptr);
    // The face of an existing feature cannot be exchanged, so its step is locked during an edit.
    MT_set_step_sensitivity(dialog, REFIT_STEP_FACE, !editing(d));
    MT_set_step_sensitivity(dialog, REFIT_STEP_TARGETS, true);
    MT_set_step_sensitivity(dialog, REFIT_STEP_PREVIEW, face);
    // Both navigation buttons need the preview step and a face. On the two earlier steps they are
    // off, so nothing is committed before the targets have been collected.
    const bool ready = d->step == REFIT_STEP_PREVIEW && face;
    mtChangeNavButtonSensitivity(dialog, 0, ready);
    mtChangeNavButtonSensitivity(dialog, 1, ready);
    if (ready) MT_set_default_action(dialog, MT_OK_RESPONSE, 1);
}

void refresh(REFIT_UI_data_t* d) {
    if (d->dialog == nullptr) return;
    MT_control_menu(d->dialog);
    set_step_sensitivities(d);
}

// Needed after code, and not the user, has changed the degrees or patches: when a face is loaded,
// the refit direction changes or a commit returns its values.
void write_degrees(REFIT_UI_data_t* d) {
    const REFIT_UI_settings_t& s = *d->settings;
    set_item(d->dialog, U_DEGREE, s.u_degree);
    set_item(d->dialog, V_DEGREE, s.v_degree);
    set_item(d->dialog, U_PATCHES, s.u_patches);
    set_item(d->dialog, V_PATCHES, s.v_patches);
}

// Option changes made before the preview step are simply stored. They take effect when the preview
// is switched on.
void recompute(REFIT_UI_data_t* d) {
    if (d->settings->preview && loaded(d)) REFIT_UI_preview(d, d->dialog);
}

// Ends the preview with the face still loaded: the face is registered with
// itself again, as the host expects after an animation.
void preview_off(REFIT_UI_data_t* d) {
    if (!d->settings->preview) return;
    // The flag is cleared first, so a second call, such as the one made when the dialog ends,
    // returns at once.
    d->settings->preview = 0;
    REFIT_UI_end_animation(d);
    if (loaded(d)) AO_replace_reference(face_of(d), face_of(d));
}

void preview_on(REFIT_UI_data_t* d) {
    // The animation is begun on the change from off to on. When the preview is already running,
    // the call just computes it again.
    if (!d->settings->preview) {
        d->settings->preview = 1;
        REFIT_UI_begin_animation(d);
    }
    REFIT_UI_preview(d, d->dialog);
}

void set_step(REFIT_UI_data_t* d, int step) {
    // The step is recorded before the toolkit hears of it. If it reports the change back,
    // step_changed_cb finds the same step and does nothing.
    d->step = d->active_step = step;
    if (d->dialog != nullptr) MT_set_active_step(d->dialog, STEPS, step);
}

// The newest object of the face step is loaded; a refused one leaves the
// step's selection, and the step keeps only the face loaded.
void load_face_of_step(REFIT_UI_data_t* d) {
    const std::vector<tag_t> picked = step_objects(d->dialog, REFIT_STEP_FACE);
    // An empty step gives the null tag. REFIT_UI_load_face refuses it, but drops the previous face
    // first, so deselecting the face also unloads it.
    const tag_t face = picked.empty() ? NULL_TAG : picked.back();
    // The preview has to end while the old face is still loaded, because preview_off registers
    // that face again.
    preview_off(d);
    const bool taken = REFIT_UI_load_face(d, face);
    if (d->dialog != nullptr) {
        // If three faces were picked, the last is loaded and the step is cut down to that one.
        // After a refusal the step is emptied.
        const int keep = taken ? 1 : 0;
        MT_steps_set_selected_array(d->dialog, REFIT_STEP_FACE, keep, keep ? &face : nullptr);
    }
    if (!taken) return;
    write_degrees(d);
    refresh(d);
    DSS_TEMP_erase_temp_display(0);
    brevel::modifysrf::display_uv_labels(face, d->base);
    // With a face in hand the command moves on to the targets by itself.
    set_step(d, REFIT_STEP_TARGETS);
}

// Sets the mark that closing the dialog without OK goes back to. A dialog_mark of 0 means there is
// none, and the command then runs without that way back.
void new_dialog_mark(REFIT_UI_data_t* d) {
    d->dialog_mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, kDialogMark);
    if (d->dialog_mark == 0) {
        CMERR_print_error(UNDO_QJ_ERR_NO_MARK);
        return;
    }
    logical was_important = false;
    if (const int code = UNDO_QJ_set_mark_importance(d->dialog_mark, kDialogMark, &was_important); code != 0) {
        // A mark that cannot be the user's step is not left behind.
        CMERR_print_error(code);
        // The field is cleared before the mark is deleted, so no later step tries to undo to a
        // mark that is gone.
        const int mark = d->dialog_mark;
        d->dialog_mark = 0;
        UNDO_QJ_delete_mark(mark, kDialogMark);
    }
}

// ---------------------------------------------------------------- steps callbacks

int step_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    REFIT_UI_data_t* d = data_of(client);
    int step = value->integer;
    // Also absorbs a report of the step that set_step has just recorded.
    if (step == d->step) return 1;
    // Without a face neither the targets nor the preview make sense, so the dialog goes back to
    // the face step.
    if (step != REFIT_STEP_FACE && !loaded(d)) {
        set_step(d, REFIT_STEP_FACE);
        refresh(d);
        return 1;
    }
    d->step = d->active_step = step;
    refresh(d);
    if (step == REFIT_STEP_PREVIEW) {
        // The targets are read when the preview step is entered, not while they are being picked.
        // What was picked or removed in the target step thus takes effect here, and leaving the
        // preview step ends the preview.
        const std::vector<tag_t> targets = step_objects(d->dialog, REFIT_STEP_TARGETS);
        REFIT_UI_collect_targets(d, static_cast<int>(targets.size()), targets.data());
        // Refreshed a second time because the visibility of the target, smoothing and percentage
        // items depends on whether any targets were collected.
        refresh(d);
        preview_on(d);
    } else if (d->settings->preview) {
        preview_off(d);
    }
    return 1;
}

int object_selected_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    REFIT_UI_data_t* d = data_of(client);
    // Picks load a face in the face step of a new feature. In the target step they are left in the
    // selection, from where step_changed_cb collects them later.
    if (d->step == REFIT_STEP_FACE && !editing(d)) {
        // Other gestures than a single pick or a rectangle do not load a face.
        const int gesture = SEL_ask_gesture(d->selection);
        if (std::find(std::begin(kSingleOrRectangle), std::end(kSingleOrRectangle), gesture) !=
            std::end(kSingleOrRectangle))
            load_face_of_step(d);
    }
    refresh(d);
    return 1;
}

int filter_changed_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s*) {
    refresh(data_of(client));
    return 1;
}

// In the target step an edge of the face being refit is refused.
int candidate_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    const REFIT_UI_data_t* d = data_of(client);
    // A result of 1 accepts the object and 0 refuses it. A failed query also accepts, so a host
    // error does not block the selection.
    if (d->step != REFIT_STEP_TARGETS || !loaded(d)) return 1;
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(value->object, &type, &subtype) != 0 || subtype != ENTITY_SUBTYPE_EDGE)
        return 1;
    int count = 0;
    tag_t* edges = nullptr;
    // The host's face is translated to its kernel tag to ask for the edges. The edges come back as
    // kernel tags too, so each one is looked up before it is compared with the candidate.
    if (JQ_FACE_ask_edges(ES_solid_ask_keldon_tag(face_of(d)), &count, &edges) != 0) return 1;
    brevel::ScopeExit free_edges([edges] { JQ_MEMORY_free(edges); });
    for (int i = 0; i < count; ++i)
        if (qxlook(edges[i]) == value->object) return 0;
    return 1;
}

// ---------------------------------------------------------------- item callbacks

int control_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    REFIT_UI_data_t* d = data_of(client);
    d->settings->control = value->integer;
    // The control decides which degree, patch, tolerance and constraint items can be used or seen,
    // so they are refreshed before the new preview is computed.
    refresh(d);
    recompute(d);
    return 1;
}

int direction_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    REFIT_UI_data_t* d = data_of(client);
    d->settings->direction = value->integer;
    // For U or V the other direction has just gone back to the base surface's values, and the
    // dialog has to show that. For UV nothing was changed and nothing is written.
    if (REFIT_UI_apply_direction(d)) write_degrees(d);
    refresh(d);
    recompute(d);
    return 1;
}

// Serves the four degree and patch items. An entry out of range is stored at its limit and written
// back: 0 patches becomes 1 in both the settings and the dialog. An entry in range is not written
// again.
int degree_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REFIT_UI_data_t* d = data_of(client);
    const bool degree = value->item_index == U_DEGREE || value->item_index == V_DEGREE;
    const int v = degree ? std::clamp(value->integer, REFIT_MIN_DEGREE, REFIT_MAX_DEGREE) : std::max(value->integer, 1);
    REFIT_UI_settings_t& s = *d->settings;
    // Any other item would end up in the V patches, so this callback may be wired to these four
    // items and no others.
    int* field = value->item_index == U_DEGREE   ? &s.u_degree
                 : value->item_index == V_DEGREE ? &s.v_degree
                 : value->item_index == U_PATCHES ? &s.u_patches
                                                  : &s.v_patches;
    *field = v;
    if (v != value->integer) set_item(dialog, value->item_index, v);
    recompute(d);
    return 1;
}

int fit_direction_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REFIT_UI_data_t* d = data_of(client);
    const int previous = d->fit_direction_in_force;
    d->settings->fit_direction = value->integer;
    // The vector constructor cannot run inside this dialog. The event loop ends with a response of
    // its own, REFIT_UI_create_dialog runs the constructor and reopens the dialog, and start_cb
    // then computes the preview. The direction to return to is saved first.
    if (value->integer == REFIT_FIT_VECTOR) {
        d->previous_fit_direction = previous;
        mtEndEventLoop(dialog, REFIT_VECTOR_CONSTRUCTOR_RESPONSE);
        return 1;
    }
    REFIT_UI_set_fit_direction(d, previous);
    // When the host could not give the direction, the settings hold the previous one again, and
    // the menu is set back to match.
    if (d->settings->fit_direction != value->integer) set_item(dialog, FIT_DIRECTION, d->settings->fit_direction);
    recompute(d);
    return 1;
}

int value_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    REFIT_UI_data_t* d = data_of(client);
    REFIT_UI_settings_t& s = *d->settings;
    switch (value->item_index) {
    case MAX_DISTANCE: s.max_distance = value->real; break;
    case TOLERANCE: s.tolerance = value->real; break;
    case FACTOR: s.smoothing_factor = value->real; break;
    default: break;
    }
    recompute(d);
    return 1;
}

// Stores the toggle without touching the constraints. It takes effect the next time one of the
// four is changed.
int all_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    data_of(client)->settings->all = value->integer;
    return 1;
}

int constraint_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REFIT_UI_data_t* d = data_of(client);
    REFIT_UI_settings_t& s = *d->settings;
    int* fields[] = {&s.u_min, &s.u_max, &s.v_min, &s.v_max};
    // The offset picks the field, so the array above has to follow the enum: V_MIN is 23 and U_MIN
    // 21, which gives 2, the third field.
    const int at = value->item_index - U_MIN;
    if (at < 0 || at > 3) return 1;
    *fields[at] = value->integer;
    if (s.all) {
        for (int i = 0; i < 4; ++i) {
            // The item the user changed already shows its value; the other three get it in the
            // settings and on the screen.
            if (i == at) continue;
            *fields[i] = value->integer;
            set_item(dialog, U_MIN + i, value->integer);
        }
    }
    recompute(d);
    return 1;
}

int percent_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    REFIT_UI_data_t* d = data_of(client);
    d->settings->modification_percentage = value->real;
    // While the slider is dragged the blend alone is drawn. The deviations are measured when the
    // value is settled, which keeps the dragging free of that computation.
    if (d->settings->preview) REFIT_UI_apply_percentage(d, dialog, value->reason != MT_REASON_DRAGGED);
    return 1;
}

// Commits and reports; the command is then emptied for the next face.
int apply_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    REFIT_UI_data_t* d = data_of(client);
    // The preview ends before the commit, so the new or edited feature is built without the
    // animated face in between.
    preview_off(d);
    REFIT_UI_clamp(d->settings);
    REFIT_UI_report(REFIT_execution(d));
    write_degrees(d);
    // The degrees and deviations of the commit are shown before REFIT_UI_release empties the
    // command. They stay visible until the next refit replaces them.
    mtChangeItemLabel(dialog, MAXIMUM, d->max_deviation_text);
    mtChangeItemLabel(dialog, AVERAGE, d->average_deviation_text);
    REFIT_UI_release(d);
    DSS_TEMP_erase_temp_display(0);
    // A new mark after the commit means that a later Cancel goes back to this point and keeps what
    // has been applied.
    new_dialog_mark(d);
    // The released face and targets are still selected in their steps, so the steps are emptied
    // too before the command returns to the first one.
    MT_steps_clear_selected_array(dialog, REFIT_STEP_FACE);
    MT_steps_clear_selected_array(dialog, REFIT_STEP_TARGETS);
    set_step(d, REFIT_STEP_FACE);
    refresh(d);
    return 1;
}

// What was selected before the command: one face (or a feature of one face)
// is loaded, more objects are refused with a message.
void take_over_preselection(REFIT_UI_data_t* d) {
    const int taken = SEL_inherit_persistent_list(0, 0, d->selection);
    if (taken > 1) {
        mtStatusArea("Mutiple objects were selected before launching the dialog. Selection required");
        SEL_clear_list(d->selection);
    } else if (taken == 1) {
        SEL_list_p list = SEL_ask_list(d->selection);
        tag_t object = SEL_find_tail_of_list(list);
        // The tail object is already held in a local, so the list copy and then the selection
        // itself can go.
        SEL_free_list(list);
        SEL_clear_list(d->selection);
        bool usable = object != NULL_TAG;
        // A feature stands for its face if it has exactly one that can be found. Otherwise it is
        // drawn again and not taken.
        if (usable && RM_ask_entity_type(object) == kFeatureType) {
            tag_t face = NULL_TAG;
            usable = FF_FEAT_U_ask_single_face_from_frec(FREC_ask_frec_of_tag(object), &face) == 0 && face != NULL_TAG;
            if (!usable) MT_steps_draw_object(object, 1);
            object = face;
        }
        if (usable) {
            // The object goes into the step first, because load_face_of_step reads the face from
            // there. Its usual checks and messages then apply to a preselected face as well.
            MT_steps_add_to_selected(d->dialog, REFIT_STEP_FACE, 1, &object);
            load_face_of_step(d);
            refresh(d);
        }
    }
    // Reached whether or not something was taken over, so faces are what can be picked from here
    // on.
    REFIT_UI_select_faces_only(d);
}

int start_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    REFIT_UI_data_t* d = data_of(client);
    // Helpers such as refresh and set_item have no effect until this is set.
    // REFIT_UI_create_dialog clears it again when the dialog closes.
    d->dialog = dialog;
    if (step_objects(dialog, REFIT_STEP_FACE).empty()) {
        // An edited feature's face and targets, or those of a dialog
        // reopened after the vector constructor.
        if (loaded(d)) {
            const tag_t face = face_of(d);
            MT_steps_add_to_selected(dialog, REFIT_STEP_FACE, 1, &face);
            MT_steps_add_to_selected(dialog, REFIT_STEP_TARGETS, d->targets.count,
                                     static_cast<const tag_t*>(d->targets.elements));
            EDITED_LIST_add_to_list(0, face);
            EDITED_LIST_add_objects_to_list(1, d->targets.count, static_cast<const tag_t*>(d->targets.elements));
        }
        // Cancel is the default action until set_step_sensitivities finds the command ready and
        // moves the default to OK.
        MT_set_default_action(dialog, MT_CANCEL_RESPONSE, MT_CANCEL_RESPONSE);
    }
    // A preview flag still set on opening means the dialog was closed for the vector constructor.
    // The animation is then still running and just needs computing with the new direction.
    if (d->settings->preview) {
        // Reopened after the vector constructor.
        recompute(d);
    } else if (editing(d)) {
        set_step(d, REFIT_STEP_PREVIEW);
        preview_on(d);
    } else {
        take_over_preselection(d);
    }
    refresh(d);
    return 1;
}

// The toolkit asks each item's sensitivity and visibility in turn.
bool item_sensitive(const REFIT_UI_data_t* d, int item) {
    const REFIT_UI_settings_t& s = *d->settings;
    // Each control frees the values it is named after. Degree and Tolerance allows the degrees and
    // locks the patches, Patches and Tolerance does the opposite, and Keep Parameterization locks
    // both. Without a face nothing of this can be edited.
    const bool degrees = (s.control == REFIT_CONTROL_DEGREE_PATCHES || s.control == REFIT_CONTROL_DEGREE_TOLERANCE) &&
                         loaded(d);
    const bool patches =
        (s.control == REFIT_CONTROL_DEGREE_PATCHES || s.control == REFIT_CONTROL_PATCHES_TOLERANCE) && loaded(d);
    switch (item) {
    case DIRECTION: return s.control != REFIT_CONTROL_KEEP_PARAMETERIZATION;
    case DEGREE_LABEL: return degrees;
    // Refitting in V alone locks the U value, and the V items below mirror this. The locked
    // direction holds the base surface's values set by REFIT_UI_apply_direction.
    case U_DEGREE: return degrees && s.direction != REFIT_DIRECTION_V;
    case V_DEGREE: return degrees && s.direction != REFIT_DIRECTION_U;
    case PATCHES_LABEL: return patches;
    case U_PATCHES: return patches && s.direction != REFIT_DIRECTION_V;
    case V_PATCHES: return patches && s.direction != REFIT_DIRECTION_U;
    default: return true;
    }
}

bool item_visible(const REFIT_UI_data_t* d, int item) {
    const REFIT_UI_settings_t& s = *d->settings;
    const bool preview_step = d->step == REFIT_STEP_PREVIEW;
    const bool targets = d->targets_collected;
    if (item == HOST_ITEM) return false;
    // A range test takes in the frame's begin and end items, so the frame disappears as a whole.
    // It holds as long as the enum keeps these items together.
    if (item >= TARGET_FRAME && item <= TARGET_FRAME_END) return d->step != REFIT_STEP_FACE && targets;
    if (item >= CONSTRAINT_FRAME && item <= CONSTRAINT_FRAME_END)
        return s.control == REFIT_CONTROL_KEEP_PARAMETERIZATION;
    if (item == TOLERANCE) return s.control != REFIT_CONTROL_DEGREE_PATCHES;
    // The smoothing factor is the narrowest case: it needs the preview step, collected targets and
    // Degree and Patches as the control.
    if (item == FACTOR_LABEL || item == FACTOR)
        return preview_step && targets && s.control == REFIT_CONTROL_DEGREE_PATCHES;
    // Covers the separator, the label and the slider of the modification percentage, which appear
    // together once targets were collected.
    if (item >= FACTOR_SEPARATOR && item <= PERCENT) return preview_step && targets;
    if (item >= PERCENT_SEPARATOR && item <= DEVIATION_GROUP_END) return preview_step;
    return true;
}

int sensitivity_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return item_sensitive(data_of(client), value->item_index) ? 1 : 0;
}
int visibility_cb(DLG_cb_data_s*, void* client, QJUI_value_cb_s* value) {
    return item_visible(data_of(client), value->item_index) ? 1 : 0;
}

// ---------------------------------------------------------------- the items

enum class Bound {
    // Names a field for the constant item table, which cannot hold addresses because the command's
    // data exists only at run time. bound_value turns the name into the address.
    none, selection, steps, control, direction, u_degree, v_degree, u_patches, v_patches, fit_direction,
    max_distance, all, u_min, u_max, v_min, v_max, tolerance, factor, percent, max_text, average_text, host
};

// One item: its kind, label, binding, entries, the item it is placed right
// of (side 2) or under (side 1), and the callback of its value changes (a
// slider's also of its drags, when `dragged`) or of its entry.
struct ItemRow {
    int kind;
    const char* label;
    Bound bound;
    // The number of choices for a menu or radio box. For a group it goes into the integer option
    // instead, see make_item.
    int count;
    const char* const* choices;
    const char* const* bitmaps;
    int attach_side, attach_item;
    MT_callback_t callback;
    bool dragged;
};

// One row for each entry of Item, in the same order. The attachments refer to item numbers: U-Max
// is placed to the right of U_MIN, V-Min under U_MIN and V-Max under U_MAX, which makes a square
// of two by two.
constexpr ItemRow kItems[ITEM_COUNT] = {
    {MT_SELECTION_ITEM, "", Bound::selection, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_STEPS_ITEM, "Selection Steps", Bound::steps, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_RADIO_BOX_ITEM, "Refit Control", Bound::control, 4, kControls, nullptr, 0, 0, &control_cb, false},
    {MT_RADIO_BOX_ITEM, "Refit Direction", Bound::direction, 3, kDirections, nullptr, 0, 0, &direction_cb, false},
    {MT_FRAME_BEGIN_ITEM, "Surface Parameter", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_GROUP_BEGIN_ITEM, "", Bound::none, 3, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "Degree", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_INTEGER_ITEM, "U", Bound::u_degree, 0, nullptr, nullptr, 0, 0, &degree_cb, false},
    {MT_INTEGER_ITEM, "V", Bound::v_degree, 0, nullptr, nullptr, 0, 0, &degree_cb, false},
    {MT_LABEL_ITEM, "Patches", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_INTEGER_ITEM, "U", Bound::u_patches, 0, nullptr, nullptr, 0, 0, &degree_cb, false},
    {MT_INTEGER_ITEM, "V", Bound::v_patches, 0, nullptr, nullptr, 0, 0, &degree_cb, false},
    {MT_GROUP_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_FRAME_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_FRAME_BEGIN_ITEM, "Target Parameter", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_BITMAP_CHOICE_ITEM, "Fit Direction", Bound::fit_direction, 6, kFitDirections, kFitBitmaps, 0, 0,
     &fit_direction_cb, false},
    {MT_REAL_ITEM, "Max. Checking Distance", Bound::max_distance, 0, nullptr, nullptr, 0, 0, &value_cb, false},
    {MT_FRAME_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_FRAME_BEGIN_ITEM, "Boundary Constraints", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_TOGGLE_ITEM, "All", Bound::all, 0, nullptr, nullptr, 0, 0, &all_cb, false},
    {MT_GROUP_BEGIN_ITEM, "", Bound::none, 2, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_OPTION_MENU_ITEM, "U-Min", Bound::u_min, 4, kGrades, nullptr, 0, 0, &constraint_cb, false},
    {MT_OPTION_MENU_ITEM, "U-Max", Bound::u_max, 4, kGrades, nullptr, 2, U_MIN, &constraint_cb, false},
    {MT_OPTION_MENU_ITEM, "V-Min", Bound::v_min, 4, kGrades, nullptr, 1, U_MIN, &constraint_cb, false},
    {MT_OPTION_MENU_ITEM, "V-Max", Bound::v_max, 4, kGrades, nullptr, 1, U_MAX, &constraint_cb, false},
    {MT_GROUP_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_FRAME_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_REAL_ITEM, "Tolerance", Bound::tolerance, 0, nullptr, nullptr, 0, 0, &value_cb, false},
    {MT_LABEL_ITEM, "Smoothing Factor", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_SCALE_ITEM, "", Bound::factor, 0, nullptr, nullptr, 0, 0, &value_cb, false},
    {MT_SEPARATOR_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "Modification Percentage", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_SCALE_ITEM, "", Bound::percent, 0, nullptr, nullptr, 0, 0, &percent_cb, true},
    {MT_SEPARATOR_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "Deviation:", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_GROUP_BEGIN_ITEM, "", Bound::none, 2, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "Maximum:", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "0.000000", Bound::max_text, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "Average:", Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_LABEL_ITEM, "0.000000", Bound::average_text, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_GROUP_END_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_INTEGER_ITEM, "", Bound::host, 0, nullptr, nullptr, 0, 0, nullptr, false},
    {MT_OPEN_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &start_cb, false},
    {MT_APPLY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &apply_cb, false},
    {MT_SENSITIVITY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &sensitivity_cb, false},
    {MT_VISIBILITY_CB_ITEM, nullptr, Bound::none, 0, nullptr, nullptr, 0, 0, &visibility_cb, false},
};

// The items work directly on the returned fields, so the command's data and settings must stay in
// place while the dialog runs. The deviation texts are labels without a value; they give null here
// and get their text in make_item.
void* bound_value(Bound bound, REFIT_UI_data_t* d) {
    REFIT_UI_settings_t& s = *d->settings;
    switch (bound) {
    case Bound::selection: return d->selection;
    case Bound::steps: return &d->active_step;
    case Bound::control: return &s.control;
    case Bound::direction: return &s.direction;
    case Bound::u_degree: return &s.u_degree;
    case Bound::v_degree: return &s.v_degree;
    case Bound::u_patches: return &s.u_patches;
    case Bound::v_patches: return &s.v_patches;
    case Bound::fit_direction: return &s.fit_direction;
    case Bound::max_distance: return &s.max_distance;
    case Bound::all: return &s.all;
    case Bound::u_min: return &s.u_min;
    case Bound::u_max: return &s.u_max;
    case Bound::v_min: return &s.v_min;
    case Bound::v_max: return &s.v_max;
    case Bound::tolerance: return &s.tolerance;
    case Bound::factor: return &s.smoothing_factor;
    case Bound::percent: return &s.modification_percentage;
    case Bound::host: return &d->host_item_value;
    case Bound::max_text:
    case Bound::average_text:
    case Bound::none: break;
    }
    return nullptr;
}

// What the dialog's items point at, alive while it runs.
struct DialogParts {
    MT_step_s steps[REFIT_STEP_COUNT];
    MT_spin_options_s degree_spin{REFIT_MIN_DEGREE, REFIT_MAX_DEGREE, 1};
    MT_spin_options_s patch_spin{1, REFIT_MAX_PATCHES, 1};
    // Shared by the smoothing and percentage sliders, which both run from 0 to 100.
    MT_scale_options_s scale{};
};

void make_item(MT_item_s& item, const ItemRow& row, REFIT_UI_data_t* d, DialogParts& parts) {
    MT_initialize_item(&item);
    item.kind = row.kind;
    item.label = row.label;
    item.value = bound_value(row.bound, d);
    // The zeros in the table give way to the command's own text. A dialog reopened after the
    // vector constructor thus shows the last deviations.
    if (row.bound == Bound::max_text) item.label = d->max_deviation_text;
    if (row.bound == Bound::average_text) item.label = d->average_deviation_text;
    if (row.kind == MT_GROUP_BEGIN_ITEM) {
        item.integer_option = row.count;
    } else {
        item.choice_count = row.count;
        item.choices = row.choices;
        item.choice_bitmaps = row.bitmaps;
    }
    if (row.kind == MT_STEPS_ITEM) {
        item.bitmap = "refit_ui_ss.zbm";
        item.steps = parts.steps;
        item.step_count = REFIT_STEP_COUNT;
        // The steps item carries four callbacks: a change of step, a change of selection, a
        // refresh, and the test of each candidate object.
        item.application_data = d;
        brevel::add_item_callback(item, MT_REASON_STEP_CHANGED, &step_changed_cb, d);
        brevel::add_item_callback(item, MT_REASON_SELECTION_CHANGED, &object_selected_cb, d);
        brevel::add_item_callback(item, MT_REASON_REFRESH, &filter_changed_cb, d);
        brevel::add_item_callback(item, MT_REASON_OBJECT_FILTER, &candidate_cb, d);
    }
    if (row.bound == Bound::u_degree || row.bound == Bound::v_degree) item.spin = &parts.degree_spin;
    if (row.bound == Bound::u_patches || row.bound == Bound::v_patches) item.spin = &parts.patch_spin;
    if (row.kind == MT_SCALE_ITEM) item.scale = &parts.scale;
    brevel::modifysrf::attach_and_wire_item(item, row.kind, row.attach_side, row.attach_item, row.callback, row.dragged, d);
}

// The preview has to end first, because preview_off still needs the face that REFIT_UI_release
// forgets.
void end_preview_and_release(REFIT_UI_data_t* d) {
    brevel::end_all([d] { preview_off(d); }, [d] { REFIT_UI_release(d); }, [] { DSS_TEMP_erase_temp_display(0); });
}

}  // namespace

void REFIT_UI_create_dialog(REFIT_UI_data_t* d, int* result) {
    // Built once, outside the loop, since the items of each round point into it.
    DialogParts parts;
    REFIT_UI_make_steps(parts.steps);
    MT_init_scale_options_extended(&parts.scale, 0.0, 100.0, 0, 1, 1, 0, true, true, nullptr, nullptr);
    int response = 0;
    // The loop goes round again only after the vector constructor, which sets the response back to
    // 0. Any other nonzero response ends it.
    while (response == 0) {
        // The items are made anew for each round, so they pick up the texts and values as the
        // previous round left them.
        MT_item_s items[ITEM_COUNT];
        for (int i = 0; i < ITEM_COUNT; ++i) make_item(items[i], kItems[i], d, parts);
        // Edit mode has no Apply: its place holds an entry without callback.
        if (editing(d)) {
            // The entry is replaced and not removed, because the items after it would otherwise
            // change their numbers.
            MT_initialize_item(&items[APPLY]);
            items[APPLY].kind = MT_ROLE33_CB_ITEM;
        }
        MT_attributes_s attributes{};
        MT_init_attributes(&attributes, editing(d) ? 5620 : 5619);
        attributes.edit_flag = editing(d);
        // Runs at the end of each round, also when the dialog throws, so both edited lists are
        // refreshed before the dialog opens again.
        brevel::ScopeExit refresh_edited([] {
            EDITED_LIST_refresh(0);
            EDITED_LIST_refresh(1);
        });
        response = mtDialogExtended("Select face", "Refit Face", ITEM_COUNT, items, &attributes);
        // The closed dialog must not be written to any more. The vector constructor, the commit
        // and the release below all run without one.
        d->dialog = nullptr;
        // A failed or abandoned construction restores the previous fit direction, and the dialog
        // reopens in either case.
        if (response == REFIT_VECTOR_CONSTRUCTOR_RESPONSE) {
            REFIT_UI_construct_fit_vector(d, d->previous_fit_direction);
            response = 0;
        }
    }
    *result = response;
    if (response == MT_OK_RESPONSE) {
        // Follows the same order as apply_cb: preview off, values limited, commit. A failed commit
        // is reported, and the dialog still ends with the OK response. The undo mark is left in
        // place here.
        preview_off(d);
        REFIT_UI_clamp(d->settings);
        REFIT_UI_report(REFIT_execution(d));
        end_preview_and_release(d);
        return;
    }
    end_preview_and_release(d);
    // On any response other than OK the model goes back to the mark, after the preview and the
    // held data are gone. With Apply used before, that mark is the one set after the last commit,
    // so the applied features stay.
    const int mark = d->dialog_mark;
    d->dialog_mark = 0;
    if (mark != 0) {
        UNDO_QJ_undo_to_mark(mark, kDialogMark);
        UNDO_QJ_delete_mark(mark, kDialogMark);
    }
}

void REFIT_UI_set_dialog_mark(REFIT_UI_data_t* d) { new_dialog_mark(d); }
