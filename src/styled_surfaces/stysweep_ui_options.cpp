// Styled Sweep dialog options: which fixed strings and orientations a sweep
// type offers, the methods of the shape control and the layout of their
// rows, and the rules that make the dialog's items sensitive and visible.
#include <algorithm>
#include <iterator>

#include "hxdialog/mt.h"
#include "hxpartdoc/update.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

constexpr int kAttachTop = 1;

// The entries of items 23 and 24 the dialog shows now.
struct ShownOptions {
    // Indexed by the fixed string value, so that value must stay within 0 to 2.
    bool fixed[3] = {true, true, true};
    // Indexed by the orientation value, 0 to 4. The first and last entries start hidden, so a type
    // that offers them has to switch them on.
    bool orientation[5] = {false, true, true, true, false};
};
// One copy for the whole process, not one per dialog: it keeps its last contents until
// `STYSWEEP_UI__update_type_options` replaces it.
ShownOptions& shown() {
    static ShownOptions s;
    return s;
}

int section_count(const STYSWEEP_UI_data_t* data) { return STYSWEEP_UI__list_size(data->sections); }

void set_item(STYSWEEP_UI_data_t* data, int item, int value) { STYSWEEP_UI__set_item_value(data, item, value); }

// Shows the entries as `shown()` has them; a current entry now hidden gives
// way to the type's default.
void apply_shown(STYSWEEP_UI_data_t* data) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    const ShownOptions& o = shown();
    for (int i = 0; i < 3; ++i) MT_change_vis_within_item(data->dialog, STYSWEEP_UI_FIXED_STRING_ITEM, i, o.fixed[i]);
    for (int i = 0; i < 5; ++i)
        MT_change_vis_within_item(data->dialog, STYSWEEP_UI_ORIENTATION_ITEM, i, o.orientation[i]);
    // The current settings index the arrays directly, so they must be in range here. Setting and
    // dialog item are changed together to keep them in agreement.
    if (!o.fixed[s.fixed_string]) {
        s.fixed_string = STYSWEEP_UI__default_fixed_string(s.sweep_type);
        set_item(data, STYSWEEP_UI_FIXED_STRING_ITEM, s.fixed_string);
    }
    if (!o.orientation[s.orientation]) {
        s.orientation = STYSWEEP_UI__default_orientation(s.sweep_type);
        set_item(data, STYSWEEP_UI_ORIENTATION_ITEM, s.orientation);
    }
}

// Each flag asks for one item to be worked out from the current choice in the other. Only the
// entries named here are written; the rest stay as `type_options` left them, and types other than
// 1G and 2G are untouched. With both flags set, both passes read the settings as they were on
// entry, because `apply_shown` corrects them only afterwards.
void exclusions(const STYSWEEP_UI_data_t* data, bool fixed, bool orientation, ShownOptions& o) {
    const STYSWEEP_UI_settings_t& s = *data->settings;
    const int n = section_count(data);
    if (s.sweep_type == STYSWEEP_1G) {
        if (orientation) o.orientation[STYSWEEP_MAKE_NORMAL] = s.fixed_string == STYSWEEP_UI_FIX_GUIDE;
        if (fixed) {
            const bool normal = s.orientation == STYSWEEP_MAKE_NORMAL;
            o.fixed[STYSWEEP_UI_FIX_GUIDE] = true;
            o.fixed[STYSWEEP_UI_FIX_BOTH] = !normal;
            // With two sections and an orientation other than normal, guide and both stay on offer
            // while section is hidden, since 2 < 2 is false.
            o.fixed[STYSWEEP_UI_FIX_SECTION] = !normal && n < 2;
        }
    } else if (s.sweep_type == STYSWEEP_2G) {
        if (orientation) {
            const int f = s.fixed_string;
            // Fixing the guide rules out keep angle and user defined, and fixing both rules out
            // normal. The `fixed` branch below states the same pairs from the other side, so
            // change the two together.
            o.orientation[STYSWEEP_KEEP_ANGLE] = f != STYSWEEP_UI_FIX_GUIDE;
            o.orientation[STYSWEEP_USER_DEFINED] = f != STYSWEEP_UI_FIX_GUIDE;
            o.orientation[STYSWEEP_MAKE_NORMAL] = f != STYSWEEP_UI_FIX_BOTH;
        }
        if (fixed) {
            const int r = s.orientation;
            o.fixed[STYSWEEP_UI_FIX_SECTION] = false;
            o.fixed[STYSWEEP_UI_FIX_GUIDE] = r != STYSWEEP_KEEP_ANGLE && r != STYSWEEP_USER_DEFINED;
            o.fixed[STYSWEEP_UI_FIX_BOTH] = r != STYSWEEP_MAKE_NORMAL;
        }
    }
}

// Items 23 and 24 for the type, as a fresh start (before the exclusions).
ShownOptions type_options(STYSWEEP_UI_data_t* data, bool correct) {
    // Besides building the options, this may write `s.orientation`, but only when `correct` is
    // set.
    STYSWEEP_UI_settings_t& s = *data->settings;
    const int n = section_count(data);
    ShownOptions o;
    switch (s.sweep_type) {
    case STYSWEEP_1G:
        o.orientation[STYSWEEP_TRANSLATE] = true;
        o.fixed[STYSWEEP_UI_FIX_SECTION] = n < 2;
        // With two or more sections a current translate gives way to the default, though its entry
        // stays shown. Without `correct` the setting is left alone.
        if (correct && n >= 2 && s.orientation == STYSWEEP_TRANSLATE)
            s.orientation = STYSWEEP_UI__default_orientation(s.sweep_type);
        break;
    case STYSWEEP_1G1T:
        // Guide is the one fixed string left for this type, and keep angle is offered only up to
        // one section.
        o.fixed[STYSWEEP_UI_FIX_SECTION] = o.fixed[STYSWEEP_UI_FIX_BOTH] = false;
        o.orientation[STYSWEEP_KEEP_ANGLE] = n <= 1;
        break;
    case STYSWEEP_1G1O:
        // Both is the one fixed string left for this type.
        o.fixed[STYSWEEP_UI_FIX_GUIDE] = o.fixed[STYSWEEP_UI_FIX_SECTION] = false;
        o.orientation[STYSWEEP_MAKE_NORMAL] = false;
        o.orientation[STYSWEEP_ARC_LENGTH] = true;
        if (correct && n >= 2 && s.orientation == STYSWEEP_ARC_LENGTH)
            s.orientation = STYSWEEP_UI__default_orientation(s.sweep_type);
        break;
    default:
        o.fixed[STYSWEEP_UI_FIX_SECTION] = false;
        // The orientations depend on the fixed string here. If it is still section, which was just
        // hidden, neither branch applies and the starting orientations stand until `apply_shown`
        // has replaced it.
        if (s.fixed_string == STYSWEEP_UI_FIX_GUIDE) {
            o.orientation[STYSWEEP_KEEP_ANGLE] = o.orientation[STYSWEEP_USER_DEFINED] = false;
            o.orientation[STYSWEEP_ARC_LENGTH] = true;
        } else if (s.fixed_string == STYSWEEP_UI_FIX_BOTH) {
            o.orientation[STYSWEEP_MAKE_NORMAL] = false;
            o.orientation[STYSWEEP_ARC_LENGTH] = true;
            // Goes to keep angle by name instead of asking for the type's default; that entry is
            // still shown in this branch.
            if (correct && n >= 2 && s.orientation == STYSWEEP_ARC_LENGTH) s.orientation = STYSWEEP_KEEP_ANGLE;
        }
        break;
    }
    return o;
}

void free_and_renew(STYSWEEP_UI_data_t* data, STYSWEEP_UI_string_t** string) {
    // The display is erased while the string still exists, so this has to come before the free.
    // The new string then goes into the same field.
    STYSWEEP_UI__erase_string_display(*string);
    STYSWEEP_UI__free_string(string);
    STYSWEEP_UI__new_string(string, data);
}

void forget_vector(STYSWEEP_UI_data_t* data) {
    // The vector is logged for deletion, and the tag is cleared straight after so that a second
    // call does not log it again.
    if (data->vector != NULL_TAG) UPDATE_log_entity_to_delete(data->vector);
    data->vector = NULL_TAG;
}

// In this state the pivot's section row and the scaling value row are dropped. `shape_rows` and
// `STYSWEEP_UI__item_visible` both ask here, so layout and visibility agree.
bool two_guides_fixed_guide(const STYSWEEP_UI_settings_t& s) {
    return s.sweep_type == STYSWEEP_2G && s.fixed_string == STYSWEEP_UI_FIX_GUIDE;
}

// A shown row's items, in the order the layout stacks them.
struct Row {
    // `first` is an item number and the row covers `count` consecutive numbers from it.
    int first, count;
};

// Fills `rows` from top to bottom and returns how many are used. The longest cases give four, such
// as 2G uniform scaling with method, value, control and position, so the array of five has one to
// spare.
int shape_rows(const STYSWEEP_UI_settings_t& s, Row rows[5]) {
    int n = 0;
    switch (s.shape_control) {
    case STYSWEEP_PIVOT:
        if (!two_guides_fixed_guide(s)) rows[n++] = {STYSWEEP_UI_ON_SECTION_ROW, 3};
        rows[n++] = {STYSWEEP_UI_ON_GUIDE_ROW, 3};
        break;
    case STYSWEEP_ROTATION:
        rows[n++] = {STYSWEEP_UI_ANGLE_ROW, 3};
        rows[n++] = {STYSWEEP_UI_ROTATION_POSITION_ROW, 3};
        break;
    case STYSWEEP_SCALING:
        if (s.sweep_type == STYSWEEP_2G) {
            rows[n++] = {STYSWEEP_UI_SCALE_METHOD_ITEM, 1};
            if (s.scale_method == STYSWEEP_SCALE_CURVE) {
                rows[n++] = {STYSWEEP_UI_SCALE_CURVE_ITEM, 1};
                // Leaves the switch, not just the `if`: with a scale curve the value, control and
                // position rows are not stacked, and the result is two rows.
                break;
            }
        }
        if (!two_guides_fixed_guide(s)) rows[n++] = {STYSWEEP_UI_VALUE_ROW, 3};
        rows[n++] = {STYSWEEP_UI_CONTROL_ROW, 3};
        rows[n++] = {STYSWEEP_UI_SCALE_POSITION_ROW, 3};
        break;
    default:
        for (int first : {STYSWEEP_UI_U_START_ROW, STYSWEEP_UI_U_END_ROW, STYSWEEP_UI_V_START_ROW,
                          STYSWEEP_UI_V_END_ROW})
            rows[n++] = {first, 3};
        break;
    }
    return n;
}

// Group start and end items of the four methods.
constexpr int kGroupStart[4] = {STYSWEEP_UI_PIVOT_GROUP_ITEM, STYSWEEP_UI_ROTATION_GROUP_ITEM,
                                STYSWEEP_UI_SCALING_GROUP_ITEM, STYSWEEP_UI_PARTIAL_GROUP_ITEM};
// Indexed by the shape control value, like `kGroupStart`, so both must list the methods in the
// order of those values.
constexpr int kGroupEnd[4] = {STYSWEEP_UI_PIVOT_END_ITEM, STYSWEEP_UI_ROTATION_END_ITEM, STYSWEEP_UI_SCALING_END_ITEM,
                              STYSWEEP_UI_PARTIAL_END_ITEM};

// `first` and `last` are written only when something is selected, and nothing is written when the
// query fails, so callers set their variables beforehand.
bool any_list_selection(const STYSWEEP_UI_data_t* data, int item, int* first, int* last, int* count) {
    MT_list_query_s q{};
    if (mtQueryList(data->dialog, item, &q) != 0) return false;
    const bool selected = q.selected_count > 0;
    // The ends of the selection array are taken as the lowest and highest selected rows. They are
    // copied out before the query is freed.
    if (selected) *first = q.selected[0], *last = q.selected[q.selected_count - 1];
    *count = q.count;
    mtFreeListQuery(&q);
    return selected;
}

// Items 11-14: Up, Down, Remove String, Reverse String.
bool list_button_sensitive(const STYSWEEP_UI_data_t* data, int item) {
    int gf = 0, gl = 0, gn = 0, sf = 0, sl = 0, sn = 0;
    const bool guide = any_list_selection(data, STYSWEEP_UI_GUIDE_LIST_ITEM, &gf, &gl, &gn);
    const bool section = any_list_selection(data, STYSWEEP_UI_SECTION_LIST_ITEM, &sf, &sl, &sn);
    if (!guide && !section) return false;
    // One blocked list is enough to switch the button off: with guide row 0 and section row 2
    // selected, Up is insensitive although the section could move.
    if (item == STYSWEEP_UI_UP_ITEM) return !((guide && gf == 0) || (section && sf == 0));
    // Rows count from 0, so with three sections a selection ending at row 2 equals 3 - 1 and Down
    // is off.
    if (item == STYSWEEP_UI_DOWN_ITEM) return !((guide && gl == gn - 1) || (section && sl == sn - 1));
    return true;
}

bool group_available(const STYSWEEP_UI_data_t* data, int group) {
    bool locked[4] = {false, false, false, false};
    // The cast is needed because the query takes a non-const pointer, while the sensitivity rules
    // work on const data.
    STYSWEEP_UI__ask_locked_handle_groups(const_cast<STYSWEEP_UI_data_t*>(data), locked);
    return !locked[group];
}

// The method group a value row item belongs to, -1 for none.
int row_group(int item) {
    // The ranges are literal item numbers and must follow any renumbering of the dialog. Item 47
    // gives rotation, while 52 falls in a gap and gives -1.
    if (item >= 37 && item <= 42) return STYSWEEP_PIVOT;
    if (item >= 45 && item <= 50) return STYSWEEP_ROTATION;
    if (item >= 55 && item <= 63) return STYSWEEP_SCALING;
    if (item >= 66 && item <= 77) return STYSWEEP_PARTIAL;
    return -1;
}

// Items 25 to 32 by orientation and reference.
bool orientation_item_visible(const STYSWEEP_UI_settings_t& s, int item) {
    // These two orientations use no reference, so the whole block from reference to alternate is
    // hidden.
    if (s.orientation == STYSWEEP_TRANSLATE || s.orientation == STYSWEEP_ARC_LENGTH) return false;
    // The alternate items depend on the orientation alone, so they are settled before the
    // reference is looked at.
    if (item == STYSWEEP_UI_ALTERNATE_LABEL_ITEM || item == STYSWEEP_UI_ALTERNATE_ITEM)
        return s.orientation == STYSWEEP_USER_DEFINED;
    if (item == STYSWEEP_UI_REFERENCE_ITEM) return true;
    switch (s.reference) {
    case STYSWEEP_TO_GUIDE: return item == STYSWEEP_UI_HINGE_ITEM || item == STYSWEEP_UI_VECTOR_METHOD_ITEM;
    case STYSWEEP_TO_SPINE_CURVE: return item == STYSWEEP_UI_SPINE_LABEL_ITEM || item == STYSWEEP_UI_SPINE_CURVE_ITEM;
    default: return item == STYSWEEP_UI_VECTOR_LABEL_ITEM || item == STYSWEEP_UI_VECTOR_METHOD_ITEM;
    }
}

// The rebuild type of the sections (0) or guides (1), as the session's rebuild record holds it.
int rebuild_type(const STYSWEEP_UI_data_t* data, int which) {
    // Without a rebuild record the type reads as 0, which hides both the degree and the advanced
    // items.
    return data->rebuild ? data->rebuild->rebuild_type[which] : 0;
}

}  // namespace

// The caller's arrays must hold three and five entries. The data argument is unused because the
// state is shared.
void STYSWEEP_UI__shown_options(const STYSWEEP_UI_data_t*, bool fixed[3], bool orientation[5]) {
    std::copy(std::begin(shown().fixed), std::end(shown().fixed), fixed);
    std::copy(std::begin(shown().orientation), std::end(shown().orientation), orientation);
}

void STYSWEEP_UI__update_type_options(STYSWEEP_UI_data_t* data, bool correct) {
    shown() = type_options(data, correct);
    // Applied once before the exclusions so that they start from choices the type offers. For
    // example, a 2G sweep still set to fix section first gets its default, and the orientations
    // are then derived from that.
    apply_shown(data);
    STYSWEEP_UI__update_option_exclusions(data, true, true);
    STYSWEEP_UI__update_shape_methods(data);
}

void STYSWEEP_UI__update_option_exclusions(STYSWEEP_UI_data_t* data, bool fixed, bool orientation) {
    exclusions(data, fixed, orientation, shown());
    apply_shown(data);
}

void STYSWEEP_UI__type_changed(STYSWEEP_UI_data_t* data, int type) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    const int old = s.sweep_type;
    // The hinge belongs to 1G alone, so leaving it on for another type is not allowed, and its
    // vector goes with it.
    if (type != STYSWEEP_1G && s.hinge) {
        s.hinge = 0;
        set_item(data, STYSWEEP_UI_HINGE_ITEM, 0);
        forget_vector(data);
    }
    // The scale curve and scale method can be used only with 2G, so leaving that type drops the
    // curve and returns the method to uniform.
    if (old == STYSWEEP_2G && type != old) {
        free_and_renew(data, &data->scale);
        s.scale_method = STYSWEEP_UNIFORM;
        set_item(data, STYSWEEP_UI_SCALE_METHOD_ITEM, STYSWEEP_UNIFORM);
    }
    s.sweep_type = type;
    // The rows differ only between 2G and the other types, so the layout is redone just when that
    // border is crossed. It reads `sweep_type`, which must therefore be set first.
    if ((old == STYSWEEP_2G) != (type == STYSWEEP_2G)) STYSWEEP_UI__layout_shape_control(data->dialog, data);
    STYSWEEP_UI__update_type_options(data, false);
    MT_control_menu(data->dialog);
    if (type != STYSWEEP_1G) STYSWEEP_UI__refresh_list(STYSWEEP_UI_GUIDE_STRING, data);
    STYSWEEP_UI__set_step(data, data->current_step, true);
}

void STYSWEEP_UI__fixed_string_changed(STYSWEEP_UI_data_t* data, int fixed_string) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    // Compared before the setting is overwritten; afterwards the difference would be lost.
    const bool changed = s.fixed_string != fixed_string;
    s.fixed_string = fixed_string;
    // Only the orientations are worked out again: the fixed string just chosen stands, and a
    // conflicting orientation gives way.
    STYSWEEP_UI__update_option_exclusions(data, false, true);
    // For 2G the fixed string decides whether the section and value rows exist, so the stacking
    // has to follow it.
    if (s.sweep_type == STYSWEEP_2G && changed) STYSWEEP_UI__layout_shape_control(data->dialog, data);
    STYSWEEP_UI__update_shape_methods(data);
    MT_control_menu(data->dialog);
    STYSWEEP_UI_update_preview(data, false);
}

void STYSWEEP_UI__orientation_changed(STYSWEEP_UI_data_t* data, int orientation) {
    STYSWEEP_UI_settings_t& s = *data->settings;
    s.orientation = orientation;
    s.spine_curve_step = 0;
    // Neither orientation refers to a spine, so its string and vector are released along with the
    // step value.
    if (orientation == STYSWEEP_TRANSLATE || orientation == STYSWEEP_ARC_LENGTH) {
        set_item(data, STYSWEEP_UI_SPINE_CURVE_ITEM, 0);
        free_and_renew(data, &data->spine);
        forget_vector(data);
    }
    // The mirror of `STYSWEEP_UI__fixed_string_changed`: the orientation stands and the fixed
    // string gives way.
    STYSWEEP_UI__update_option_exclusions(data, true, false);
    STYSWEEP_UI__update_shape_methods(data);
    STYSWEEP_UI__layout_orientation_items(data->dialog, data);
    MT_control_menu(data->dialog);
    STYSWEEP_UI_update_preview(data, false);
}

void STYSWEEP_UI__method_changed(STYSWEEP_UI_data_t* data, int method) {
    // Kept because the handle switch needs both the group being left and the one being entered.
    const int old = data->settings->shape_control;
    data->settings->shape_control = method;
    MT_control_menu(data->dialog);
    STYSWEEP_UI__layout_shape_control(data->dialog, data);
    STYSWEEP_UI_switch_handle_group(data, old, method);
    STYSWEEP_UI__deselect_handle(data);
    STYSWEEP_UI__set_step(data, STYSWEEP_UI_STEP_DONE, false);
}

// Hides the methods whose handle groups are locked. If the current one is among them, the dialog
// moves to partial with the same layout and handle steps as `STYSWEEP_UI__method_changed`, but
// without changing the step.
void STYSWEEP_UI__update_shape_methods(STYSWEEP_UI_data_t* data) {
    bool locked[4] = {false, false, false, false};
    STYSWEEP_UI__ask_locked_handle_groups(data, locked);
    for (int m = 0; m < 4; ++m) MT_change_vis_within_item(data->dialog, STYSWEEP_UI_METHOD_ITEM, m, !locked[m]);
    STYSWEEP_UI_settings_t& s = *data->settings;
    if (!locked[s.shape_control]) return;
    const int old = s.shape_control;
    s.shape_control = STYSWEEP_PARTIAL;
    set_item(data, STYSWEEP_UI_METHOD_ITEM, STYSWEEP_PARTIAL);
    STYSWEEP_UI__layout_shape_control(data->dialog, data);
    STYSWEEP_UI_switch_handle_group(data, old, STYSWEEP_PARTIAL);
    STYSWEEP_UI__deselect_handle(data);
}

// Builds a chain of top attachments from the method item down to the end of the shape section. For
// rotation it runs method, group start, angle row, position row, group end, shape end. Settings
// must be up to date before the call, since the rows come from them.
void STYSWEEP_UI__layout_shape_control(DLG_cb_data_s* dialog, STYSWEEP_UI_data_t* data) {
    const STYSWEEP_UI_settings_t& s = *data->settings;
    Row rows[5];
    const int n = shape_rows(s, rows);
    const int start = kGroupStart[s.shape_control];
    MT_set_attachments(dialog, start, kAttachTop, STYSWEEP_UI_METHOD_ITEM);
    int above = start;
    for (int r = 0; r < n; ++r) {
        // All items of a row hang from the same item above, which keeps them level; only the row's
        // first item carries the chain on.
        for (int k = 0; k < rows[r].count; ++k) MT_set_attachments(dialog, rows[r].first + k, kAttachTop, above);
        above = rows[r].first;
    }
    MT_set_attachments(dialog, kGroupEnd[s.shape_control], kAttachTop, above);
    // Whatever follows hangs from the end of the current group, so this link must be renewed
    // whenever the method changes.
    MT_set_attachments(dialog, STYSWEEP_UI_SHAPE_END_ITEM, kAttachTop, kGroupEnd[s.shape_control]);
}

void STYSWEEP_UI__layout_orientation_items(DLG_cb_data_s* dialog, STYSWEEP_UI_data_t* data) {
    const STYSWEEP_UI_settings_t& s = *data->settings;
    // If every item below is hidden, the end item attaches directly under the orientation.
    int last = STYSWEEP_UI_ORIENTATION_ITEM;
    // Relies on the items from reference to alternate having consecutive numbers, in their order
    // from top to bottom.
    for (int item = STYSWEEP_UI_REFERENCE_ITEM; item <= STYSWEEP_UI_ALTERNATE_ITEM; ++item) {
        const bool visible = orientation_item_visible(s, item);
        mtChangeItemVisibility(dialog, item, visible);
        if (visible) last = item;
    }
    MT_set_attachments(dialog, STYSWEEP_UI_ATTRIBUTES_END_ITEM, kAttachTop, last);
}

bool STYSWEEP_UI__item_sensitive(const STYSWEEP_UI_data_t* data, int item) {
    const STYSWEEP_UI_settings_t& s = *data->settings;
    if (item >= STYSWEEP_UI_UP_ITEM && item <= STYSWEEP_UI_REVERSE_ITEM) return list_button_sensitive(data, item);
    // Value rows follow the lock on their handle group and never reach the switch.
    if (const int group = row_group(item); group >= 0) return group_available(data, group);
    switch (item) {
    case STYSWEEP_UI_TRANSITION_ITEM: return s.sweep_type != STYSWEEP_1G1T && section_count(data) > 1;
    case STYSWEEP_UI_HINGE_ITEM: return s.sweep_type == STYSWEEP_1G;
    case STYSWEEP_UI_VECTOR_METHOD_ITEM:
        // A vector is needed for a spine vector reference, or for a 1G sweep referring to the
        // guide with the hinge on.
        return s.reference == STYSWEEP_TO_SPINE_VECTOR ||
               (s.sweep_type == STYSWEEP_1G && s.reference == STYSWEEP_TO_GUIDE && s.hinge);
    case STYSWEEP_UI_ALTERNATE_LABEL_ITEM:
    case STYSWEEP_UI_ALTERNATE_ITEM: return s.fixed_string != STYSWEEP_UI_FIX_BOTH;
    case STYSWEEP_UI_SCALE_METHOD_ITEM:
    case STYSWEEP_UI_SCALE_CURVE_ITEM: return s.sweep_type == STYSWEEP_2G;
    case STYSWEEP_UI_G2_ITEM: return false;
    default: return true;
    }
}

bool STYSWEEP_UI__item_visible(const STYSWEEP_UI_data_t* data, int item) {
    const STYSWEEP_UI_settings_t& s = *data->settings;
    const bool scaling = s.shape_control == STYSWEEP_SCALING;
    const bool scale_curve = s.scale_method == STYSWEEP_SCALE_CURVE;
    if (item >= STYSWEEP_UI_REFERENCE_ITEM && item <= STYSWEEP_UI_ALTERNATE_ITEM)
        return orientation_item_visible(s, item);
    // Only the current method's group start and end are visible.
    for (int m = 0; m < 4; ++m)
        if (item == kGroupStart[m] || item == kGroupEnd[m]) return s.shape_control == m;
    // Tests on item order: the range covers the section row's items up to the guide row. Under
    // another method this answers true, as the rule concerns pivot alone.
    if (item >= STYSWEEP_UI_ON_SECTION_ROW && item < STYSWEEP_UI_ON_GUIDE_ROW)
        return !(s.shape_control == STYSWEEP_PIVOT && two_guides_fixed_guide(s));
    if (item >= STYSWEEP_UI_VALUE_ROW && item < STYSWEEP_UI_CONTROL_ROW)
        return !(scaling && (scale_curve || two_guides_fixed_guide(s)));
    // The range runs to the scaling end item, so it takes in the position row as well as the
    // control row.
    if (item >= STYSWEEP_UI_CONTROL_ROW && item < STYSWEEP_UI_SCALING_END_ITEM) return !(scaling && scale_curve);
    switch (item) {
    case STYSWEEP_UI_SCALE_METHOD_ITEM: return scaling && s.sweep_type == STYSWEEP_2G;
    case STYSWEEP_UI_SCALE_CURVE_ITEM: return scaling && s.sweep_type == STYSWEEP_2G && scale_curve;
    // Type 1 shows the degree and type 2 the advanced row; any other value shows neither.
    case STYSWEEP_UI_SECTION_DEGREE_ITEM: return rebuild_type(data, 0) == 1;
    case STYSWEEP_UI_SECTION_ADVANCED_ROW: return rebuild_type(data, 0) == 2;
    case STYSWEEP_UI_GUIDE_DEGREE_ITEM: return rebuild_type(data, 1) == 1;
    case STYSWEEP_UI_GUIDE_ADVANCED_ROW: return rebuild_type(data, 1) == 2;
    case STYSWEEP_UI_G2_ITEM:
    case STYSWEEP_UI_BODY_TYPE_GROUP_ITEM:
    case STYSWEEP_UI_BODY_TYPE_END_ITEM: return false;
    default: return true;
    }
}

void STYSWEEP_UI__set_item_value(STYSWEEP_UI_data_t* data, int item, int value) {
    // Zeroed first, so the fields not set here do not carry stray values.
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.integer = value;
    mtSetItemValue(data->dialog, item, &v);
}

void STYSWEEP_UI__deselect_lists(STYSWEEP_UI_data_t* data) {
    mtDeselectAllListItems(data->dialog, STYSWEEP_UI_GUIDE_LIST_ITEM);
    mtDeselectAllListItems(data->dialog, STYSWEEP_UI_SECTION_LIST_ITEM);
}

STYSWEEP_UI_section_t* STYSWEEP_UI__current_section(STYSWEEP_UI_data_t* data) {
    // The stored index counts from 0 but `STYSWEEP_UI__section` counts from 1, so index 0 asks for
    // section 1. A negative index, an index past the end or an empty list gives null, which
    // callers must check.
    const int at = data->current.section;
    if (at < 0 || at >= STYSWEEP_UI__list_size(data->sections)) return nullptr;
    return STYSWEEP_UI__section(data, at + 1);
}
