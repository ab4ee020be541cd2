// Taper draw direction and reference point: the direction and point
// sub-dialogs inside the taper dialog, taking their results (an edit keeps
// the feature's smart objects and puts new definitions into them, and
// refuses references made after the taper), reversing the direction, and
// showing both as temporary display.
#include <cstring>

#include "blends/ui_taper_internal.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/mt_input_focus.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_direction_class.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_object_frec.h"
#include "hxgeom/smart_point.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/reorder.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

// Turns the results of the direction and point sub-dialogs into the taper's draw direction and
// reference point. A callback or a construct routine hands a freshly made object to take_direction
// or set_reference_point, which refuses it, puts its definition into the existing smart object, or
// adopts it, and then looks up the object's parent for the selection list. What is drawn on screen
// is tracked in one static record, and changes to it go through show(). The picture has to be
// erased before an object is redefined or reversed, because show() does nothing when asked for the
// tag it already shows.
constexpr const char* kTooLate[] = {"Object cannot be used for reference. \nIt was created later than the taper"};

UI_TAPER_data_t* record_of(void* data) { return static_cast<UI_TAPER_data_t*>(data); }
UI_TAPER_kept_s& kept() { return UI_TAPER__kept(); }

// The shown direction or point: each shown object is erased once.
struct Shown {
    tag_t direction = NULL_TAG;
    tag_t point = NULL_TAG;
};
Shown& shown() {
    static Shown s;
    return s;
}

// Swaps the object displayed in one slot. An equal tag returns at once and NULL_TAG only erases.
// The slot stays NULL_TAG when the display call fails, so a failed display is not erased later.
void show(tag_t& slot, tag_t object) {
    if (slot == object) return;
    if (slot != NULL_TAG) SO_temp_display_delete(slot, -1);
    slot = NULL_TAG;
    if (object != NULL_TAG && SO_temp_display(object, -1, 0, 0) == 0) slot = object;
}

// Age test for references picked in an edit. A new taper and a plain object pass without a check.
// A smart object must pass the time stamp test and, if it has a terminal feature, that feature
// must sort before the taper (-1), since the taper would otherwise depend on something built after
// it.
bool is_older_than_feature(UI_TAPER_data_t* d, tag_t object) {
    if (UI_TAPER__creating(d) || !SO_is_so(object)) return true;
    if (!MODL_check_eid_time_stamp(d->feature, object, 0)) return false;
    Norvik::FEATURE_RECORD* terminal = SO_ask_terminal_frec(object, CONTEXT_ask_work_part());
    return terminal == nullptr || FREC_sort_frecs(terminal, d->feature) == -1;
}

void warn_too_late() { mtWarningDialog("Warning", kTooLate, 1, false, nullptr); }

// The displayable parent of a smart reference, highlighted and kept in the
// current list in place of the one before.
void highlight_reference_parent(UI_TAPER_data_t* d, tag_t object, tag_t* parent) {
    // The former parent leaves the list and the slot is cleared first, so a plain object ends with
    // no parent. The step prompt relies on this: it mentions reversing only while direction_parent
    // is set.
    if (*parent != NULL_TAG) {
        SEL_find_and_remove_from_list(&d->selection, *parent);
        DSS_HILT_unhighlight_object(*parent);
        *parent = NULL_TAG;
    }
    if (!SO_is_so(object)) return;
    Norvik::OM::Set* set = OM_create_tag_set();
    int n = 0;
    tag_t* parents = nullptr;
    if (SO_ask_parents(object, 20, set) == 0 && OM_flatten_tag_set(set, &n, &parents) == 0) {
        for (int i = 0; i < n; ++i) {
            if (!RM_is_entity(parents[i]) || !RM_is_entity_displayable(parents[i])) continue;
            *parent = parents[i];
            SEL_add_to_list(&d->selection, parents[i]);
            break;
        }
    }
    SM_free(parents);
    OM_delete_object(set);
}

// Takes a new direction (or replaces the definition of the edited one).
void take_direction(UI_TAPER_data_t* d, tag_t direction) {
    // The refusal comes before anything in the taper data changes, and the rejected object is
    // deleted here because nothing else will refer to it.
    if (!UI_TAPER__creating(d) && !is_older_than_feature(d, direction)) {
        warn_too_late();
        UI_TAPER__delete_temp_object(direction);
        return;
    }
    d->modified = true;
    UI_TAPER_kept_s& k = kept();
    if (d->draw_direction != NULL_TAG) {
        // An edit keeps the same tag below, so without this erase show() would see an equal tag
        // and leave the old picture on screen.
        UI_TAPER__erase_direction_display(d);
        k.direction_shown_reversed = false;
        // In an edit the smart object already referenced keeps its tag and receives the new
        // definition, after which the donor is deleted. Otherwise the old object is logged for
        // deletion and the new tag takes its place.
        if (!UI_TAPER__creating(d) && SO_is_so(d->draw_direction)) {
            SO_replace_parms(d->draw_direction, direction);
            SO_update_called_from_replace(d->draw_direction, SO_ask_update_option(d->draw_direction));
            UI_TAPER__delete_temp_object(direction);
        } else {
            UPDATE_log_entity_to_delete(d->draw_direction);
            d->draw_direction = direction;
        }
    } else {
        d->draw_direction = direction;
    }
    highlight_reference_parent(d, d->draw_direction, &d->direction_parent);
}

void direction_selected_cb(void* data, tag_t direction) {
    UI_TAPER_data_t* d = record_of(data);
    // Read before the result is taken. Methods 8 to 13 are set back to 0 after each answer, even
    // an empty one, while another method such as 19 stays chosen.
    const int method = UI_DIRR_ask_method(d->direction_frame);
    if (direction != NULL_TAG) take_direction(d, direction);
    if (method >= 8 && method <= 13) UI_DIRR_set_method(d->direction_frame, 0);
    UI_DIRR_deactivate_selection(d->direction_frame);
    UI_TAPER__redisplay_references(d);
    UI_TAPER__update_sensitivity(d->dialog, d);
    UI_TAPER__activate_direction_selection(d);
    UI_TAPER__show_step_prompt(d);
}

void set_reference_point(UI_TAPER_data_t* d, const UI_POINT_options_s* options, tag_t point) {
    (void)options;
    // For a From Edges taper the point only carries a position: it is handed over as a
    // variable-angle point, the object itself is deleted, and reference_point stays untouched.
    if (kept().type == UI_TAPER_FROM_EDGES) {
        UI_TAPER__place_variable_point(d, point);
        UI_TAPER__delete_temp_object(point);
        return;
    }
    if (!UI_TAPER__creating(d) && !is_older_than_feature(d, point)) {
        warn_too_late();
        UI_TAPER__delete_temp_object(point);
        return;
    }
    if (d->reference_point != NULL_TAG) {
        UI_TAPER__erase_point_display(d);
        if (!UI_TAPER__creating(d) && SO_is_so(d->reference_point)) {
            SO_replace_parms(d->reference_point, point);
            SO_update_called_from_replace(d->reference_point, SO_ask_update_option(d->reference_point));
            UI_TAPER__delete_temp_object(point);
        } else {
            UPDATE_log_entity_to_delete(d->reference_point);
            d->reference_point = point;
        }
    } else {
        d->reference_point = point;
    }
    d->modified = true;
    highlight_reference_parent(d, d->reference_point, &d->point_parent);
}

void point_selected_cb(void* data, tag_t point) {
    UI_TAPER_data_t* d = record_of(data);
    if (point != NULL_TAG) set_reference_point(d, UI_POINT_ask_options_ptr(d->point_frame), point);
    UI_TAPER__redisplay_references(d);
    UI_POINT_deactivate_selection(d->point_frame);
    UI_TAPER__update_sensitivity(d->dialog, d);
    if (d->dialog != nullptr) {
        mtSetInputFocus(d->dialog);
        mtSetFocusToItem(d->dialog,
                         UI_TAPER__kept().n_selected_rows == 1 ? UI_TAPER_ITEM_VARIABLE_ANGLE : UI_TAPER_ITEM_ANGLE);
    }
    UI_TAPER__activate_point_selection(d);
    UI_TAPER__show_step_prompt(d);
}

void show_direction(UI_TAPER_data_t* d) {
    const UI_TAPER_kept_s& k = kept();
    show(shown().direction, k.direction_shown_reversed && k.reversed_direction != NULL_TAG ? k.reversed_direction : d->draw_direction);
}

// The feature's own smart direction (or one whose flip failed) is reversed
// in its parameters, which take effect when the taper is applied; until
// then a reversed copy shows the result.
void reverse_by_parameters(UI_TAPER_data_t* d, tag_t direction) {
    UI_TAPER_kept_s& k = kept();
    // How the parameters are reversed depends on their class: plane and line kinds carry a flip
    // flag, while a two-point kind has its end points swapped, so start A and end B become start B
    // and end A. Other kinds are flipped directly and need no copy.
    const tag_t parms = SO_ask_parms(direction);
    const Norvik::OM::ClassId cls = DIRR_ask_parms_class(parms);
    if (cls == DIRR_plane_parmsClassId || cls == DIRR_line_parmsClassId) {
        logical flip = false;
        DIRR_parms_ask_flip(parms, &flip);
        DIRR_parms_set_flip(parms, !flip);
        k.direction_shown_reversed = !k.direction_shown_reversed;
    } else if (cls == DIRR_two_points_parmsClassId) {
        tag_t start = NULL_TAG, end = NULL_TAG;
        DIRR_parms_ask_end_points(parms, &start, &end);
        DIRR_parms_set_end_points(parms, end, start);
        k.direction_shown_reversed = !k.direction_shown_reversed;
    } else {
        DIRR_flip_direction(direction);
        k.direction_shown_reversed = false;
        if (k.reversed_direction != NULL_TAG) UI_TAPER__delete_temp_object(k.reversed_direction);
        k.reversed_direction = NULL_TAG;
    }
    // The copy is made for the first reversal and then kept. Reversing again clears the flag, so
    // show_direction goes back to draw_direction. If the copy cannot be made, the flag is cleared
    // too and draw_direction itself is shown.
    if (k.direction_shown_reversed && k.reversed_direction == NULL_TAG) {
        double point[3], vector[3];
        DIRR_ask_point(direction, point);
        DIRR_ask_direction(direction, vector);
        for (double& c : vector) c = -c;
        k.reversed_direction = DIRR_create_doubles(CONTEXT_ask_work_part(), SO_update_never, point, vector);
        if (k.reversed_direction == NULL_TAG) k.direction_shown_reversed = false;
    }
    show_direction(d);
    d->modified = true;
}

}  // namespace

// Disposes of an object that the taper does not keep; NULL_TAG is accepted. The object is put to
// sleep and logged before the delete runs, since the delete works on what was logged.
void UI_TAPER__delete_temp_object(tag_t object) {
    if (object == NULL_TAG) return;
    RM_set_sleep_state(object, true);
    UPDATE_log_entity_to_delete(object);
    UPDATE_do_delete_no_update();
}

void UI_TAPER__erase_direction_display(UI_TAPER_data_t*) { show(shown().direction, NULL_TAG); }
void UI_TAPER__erase_point_display(UI_TAPER_data_t*) { show(shown().point, NULL_TAG); }

void UI_TAPER__activate_direction_selection(UI_TAPER_data_t* d) {
    UI_DIRR_activate_selection(d->dialog, d->direction_frame, "Specify draw direction", direction_selected_cb);
}

void UI_TAPER__activate_point_selection(UI_TAPER_data_t* d) {
    const char* title = kept().type == UI_TAPER_FROM_EDGES ? "Define variable angle point" : "Define reference point";
    UI_POINT_activate_selection(d->dialog, d->point_frame, title, point_selected_cb);
}

int UI_TAPER__construct_direction(UI_TAPER_data_t* d) {
    // Loads the current direction into the options, which method 19 passes to its own dialog; the
    // other methods build from the frame.
    if (d->draw_direction != NULL_TAG) DIRR_ask_direction(d->draw_direction, d->direction_options.vector);
    int response = MT_CANCEL_RESPONSE;
    const tag_t direction = UI_DIRR_ask_method(d->direction_frame) == 19
                                ? UI_DIRR_construct(&d->direction_options, -2, &response)
                                : UI_DIRR_create(d->direction_frame, -2, &response);
    if (direction != NULL_TAG) take_direction(d, direction);
    UI_TAPER__activate_direction_selection(d);
    UI_TAPER__show_step_prompt(d);
    return response;
}

int UI_TAPER__construct_point(UI_TAPER_data_t* d) {
    UI_POINT_options_s options{};
    UI_POINT_init_options(&options);
    options.part = CONTEXT_ask_work_part();
    options.mode = 1;
    options.inference = 1, options.method = 1;
    // The dialog offers the current reference point's position first.
    if (d->reference_point != NULL_TAG &&
        ES_ask_coordinates_of_point(d->reference_point, options.default_position) == 0)
        options.has_default = 1;
    // With the pointer cleared, helpers that test it skip their item updates until dialog_start_cb
    // sets it again.
    d->dialog = nullptr;
    tag_t point = NULL_TAG;
    const int answer = UI_POINT_construct("Point", &options, &point);
    if (point != NULL_TAG) set_reference_point(d, &options, point);
    UI_TAPER__show_step_prompt(d);
    UI_TAPER__redisplay_references(d);
    // The point dialog answers in its own scheme; the loop reads the item dialog's.
    return answer == UI_POINT_CANCEL ? MT_CANCEL_RESPONSE : answer == UI_POINT_BACK ? MT_BACK_RESPONSE : MT_OK_RESPONSE;
}

void UI_TAPER__reverse_direction(UI_TAPER_data_t* d) {
    UI_TAPER_kept_s& k = kept();
    // Erased first so that show_direction draws again even when the flip leaves the tag unchanged.
    UI_TAPER__erase_direction_display(d);
    const tag_t direction = d->draw_direction;
    if (direction == NULL_TAG) return;
    const bool smart = SO_is_so(direction);
    // The edited feature's own direction may be flipped directly only while a model update runs;
    // at other times, or when the flip fails, its parameters are reversed instead. For a new taper
    // `own` is false, so a smart direction is flipped at once.
    const bool own = direction == d->feature_direction && !UI_TAPER__creating(d);
    if (smart && (!own || UPDATE_is_update_in_progress()) && DIRR_flip_direction(direction) == 0) {
        show_direction(d);
        d->modified = true, k.direction_shown_reversed = false;
        return;
    }
    if (smart) {
        reverse_by_parameters(d, direction);
        return;
    }
    double point[3], vector[3];
    DIRR_ask_point(direction, point);
    DIRR_ask_direction(direction, vector);
    for (double& c : vector) c = -c;
    DIRR_set_point(direction, point);
    DIRR_set_direction(direction, vector);
    show_direction(d);
    d->modified = true, k.direction_shown_reversed = false;
    if (k.reversed_direction != NULL_TAG) UI_TAPER__delete_temp_object(k.reversed_direction);
    k.reversed_direction = NULL_TAG;
}

int UI_TAPER__reverse_direction_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    UI_TAPER_data_t* d = record_of(data);
    UI_DIRR_deactivate_selection(d->direction_frame);
    UI_TAPER__reverse_direction(d);
    UI_TAPER__activate_direction_selection(d);
    d->modified = true;
    UI_TAPER__update_ready(dialog, d);
    return 1;
}

// Shows just the reference that belongs to the current step, so d->step has to be set before the
// call. A From Edges taper has no reference point to show in its point step.
void UI_TAPER__redisplay_references(UI_TAPER_data_t* d) {
    if (d->step == UI_TAPER_STEP_POINT && kept().type != UI_TAPER_FROM_EDGES && d->reference_point != NULL_TAG)
        show(shown().point, d->reference_point);
    if (d->step == UI_TAPER_STEP_DIRECTION && d->draw_direction != NULL_TAG) show_direction(d);
}
