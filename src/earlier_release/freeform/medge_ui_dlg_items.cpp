// Match Edge's dialog items: the sensitivity rules of the options (what
// the matching method, the targets, the match direction and the pole
// movement allow), the boundary constraints' entries, the deviation
// read-outs, and the record of what the command made sensitive.
#include <cstdio>

#include "earlier_release/freeform/medge_ui.h"
#include "hxdialog/mt.h"

using namespace medge_item;

namespace {

constexpr int kItemCount = medge_item::kCount;
constexpr const char* kNoDeviation = "x.xxxx  ";

// The counterpart of MEDGE_UI_set_item for sliders, which take their value from the real member
// and not the integer one.
void set_scale_value(MEDGE_UI_data_t* d, int item, double value) {
    if (d->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.real = value;
    mtSetItemValue(d->dialog, item, &v);
}

}  // namespace

// Copies the whole option set as the state to return to when a recompute fails. A callback must
// take its old values out before calling anything that ends here, such as MEDGE_UI_update_items.
void MEDGE_UI_remember_shown(MEDGE_UI_data_t* d) { d->shown = *d->options; }

// Changes what the screen shows and nothing else; the caller sets the option itself. Without an
// open dialog it does nothing.
void MEDGE_UI_set_item(MEDGE_UI_data_t* d, int item, int value) {
    if (d->dialog == nullptr) return;
    QJUI_value_cb_s v{};
    v.integer = value;
    mtSetItemValue(d->dialog, item, &v);
}

// The record is kept even with no dialog open, so MEDGE_UI_is_sensitive can answer without asking
// the toolkit.
void MEDGE_UI_set_item_sensitivity(MEDGE_UI_data_t* d, int item, bool sensitive) {
    if (item >= 0 && item < kItemCount) d->item_sensitive[item] = sensitive;
    if (d->dialog != nullptr) mtChangeItemSensitivity(d->dialog, item, sensitive);
}

void MEDGE_UI_set_entry_sensitivity(MEDGE_UI_data_t* d, int item, int entry, bool sensitive) {
    if (item >= 0 && item < kItemCount && entry >= 0 && entry < 32) {
        // One bit per menu entry, set when the entry is insensitive. Closing entry 2 turns a mask
        // of 0 into 4, and opening it again clears that bit and leaves the others.
        const unsigned bit = 1u << entry;
        d->entry_insensitive[item] = sensitive ? d->entry_insensitive[item] & ~bit : d->entry_insensitive[item] | bit;
    }
    if (d->dialog != nullptr) mtChangeOptionMenuSens(d->dialog, item, entry, sensitive);
}

bool MEDGE_UI_is_sensitive(const MEDGE_UI_data_t* d, int item, int entry) {
    if (item < 0 || item >= kItemCount || !d->item_sensitive[item]) return false;
    // An insensitive item answers false for any entry. An entry outside 0 to 31 has no bit, so the
    // question is then about the item alone; a negative entry is the way to ask that.
    return entry < 0 || entry >= 32 || (d->entry_insensitive[item] & (1u << entry)) == 0;
}

void MEDGE_UI_read_dialog_values(MEDGE_UI_data_t* d) {
    if (d->dialog != nullptr) MT_update_dialog_data(d->dialog);
}

void MEDGE_UI_reset_deviations(MEDGE_UI_data_t* d) {
    if (d->dialog == nullptr) return;
    for (int item : {G0_LABEL, G1_LABEL, G2_LABEL, G3_LABEL}) mtChangeItemLabel(d->dialog, item, kNoDeviation);
}

void MEDGE_UI_show_deviations(MEDGE_UI_data_t* d, const int computed[4], const double deviations[4]) {
    if (d->dialog == nullptr) return;
    const int items[] = {G0_LABEL, G1_LABEL, G2_LABEL, G3_LABEL};
    for (int i = 0; i < 4; ++i) {
        char text[32];
        // G0 and G1 are shown whatever computed says, while G2 and G3 keep the placeholder unless
        // they were computed. A deviation of 0.01234 reads 0.0123.
        const bool shown = i < 2 || computed[i] != 0;
        std::snprintf(text, sizeof text, "%6.4f", deviations[i]);
        mtChangeItemLabel(d->dialog, items[i], shown ? text : kNoDeviation);
    }
}

void MEDGE_UI_adjust_range_scale(MEDGE_UI_data_t* d) {
    MEDGE_UI_options_t& o = *d->options;
    // Once the user has moved the slider, the default no longer applies. Until then Range follows
    // the pole movement: 1.0 for Normal and 0.0 for the others.
    if (o.range_set_by_user) return;
    o.range = o.move_poles == MEDGE_MOVE_NORMAL ? 1.0 : 0.0;
    set_scale_value(d, RANGE, o.range);
}

// Decides which Start and End entries are offered, without changing the chosen values. It opens
// the entries first and then closes some, so the outcome does not depend on earlier calls. The
// Free entry of End is handled by the Start and pole movement callbacks instead.
void MEDGE_UI_update_boundary_options(MEDGE_UI_data_t* d) {
    const MEDGE_UI_options_t& o = *d->options;
    for (int entry : {MEDGE_START_PERPENDICULAR, MEDGE_START_ISO_U, MEDGE_START_ISO_V})
        MEDGE_UI_set_entry_sensitivity(d, START, entry, true);
    for (int entry : {MEDGE_END_PERPENDICULAR, MEDGE_END_ISO_U, MEDGE_END_ISO_V})
        MEDGE_UI_set_entry_sensitivity(d, END, entry, true);
    const MATCH_E_data_t* m = d->match_data;
    const int side = m != nullptr && m->target_surface != nullptr ? m->target_side : 0;
    // The target side counts only in the preview step; 0 stands for no target surface or no known
    // side. Sides 1 and 2 close Iso V, other sides close Iso U.
    const bool iso_known = d->step == MEDGE_STEP_PREVIEW && side != 0;
    if (iso_known) {
        const bool v = side == 1 || side == 2;
        MEDGE_UI_set_entry_sensitivity(d, START, v ? MEDGE_START_ISO_V : MEDGE_START_ISO_U, false);
        MEDGE_UI_set_entry_sensitivity(d, END, v ? MEDGE_END_ISO_V : MEDGE_END_ISO_U, false);
    }
    if (o.move_poles > MEDGE_MOVE_PROJECT || (o.move_poles == MEDGE_MOVE_PROJECT && !iso_known)) {
        for (int entry : {MEDGE_START_PERPENDICULAR, MEDGE_START_ISO_U, MEDGE_START_ISO_V})
            MEDGE_UI_set_entry_sensitivity(d, START, entry, false);
        for (int entry : {MEDGE_END_PERPENDICULAR, MEDGE_END_ISO_U, MEDGE_END_ISO_V})
            MEDGE_UI_set_entry_sensitivity(d, END, entry, false);
    } else if (o.move_poles == MEDGE_MOVE_PROJECT) {
        MEDGE_UI_set_entry_sensitivity(d, START, MEDGE_START_PERPENDICULAR, false);
        for (int entry : {MEDGE_END_PERPENDICULAR, MEDGE_END_ISO_U, MEDGE_END_ISO_V})
            MEDGE_UI_set_entry_sensitivity(d, END, entry, false);
    }
    // Adjacent needs a single target edge. It closes for End as well when Project is combined with
    // an iso Start, matching the Start callback.
    if (o.method != MEDGE_EDGE_TO_EDGE || d->targets.size() > 1) {
        MEDGE_UI_set_entry_sensitivity(d, START, MEDGE_START_ADJACENT, false);
        MEDGE_UI_set_entry_sensitivity(d, END, MEDGE_END_ADJACENT, false);
    } else {
        MEDGE_UI_set_entry_sensitivity(d, START, MEDGE_START_ADJACENT, true);
        const bool iso_start = o.start_constraint == MEDGE_START_ISO_U || o.start_constraint == MEDGE_START_ISO_V;
        MEDGE_UI_set_entry_sensitivity(d, END, MEDGE_END_ADJACENT,
                               !(o.move_poles == MEDGE_MOVE_PROJECT && iso_known && iso_start));
    }
}

// Works out the sensitivity in a local array, where later rules override earlier ones, and applies
// it in one pass at the end. Some rules also force option values, so a call can change the options
// and not just their appearance.
void MEDGE_UI_update_items(MEDGE_UI_data_t* d) {
    MEDGE_UI_options_t& o = *d->options;
    const bool edge = d->edit_edge != NULL_TAG;
    bool sensitive[kItemCount];
    for (bool& s : sensitive) s = true;
    for (int item : {G0_LABEL, G1_LABEL, G2_LABEL, G3_LABEL}) sensitive[item] = false;
    for (int item : {EDGE_DEGREE, EDGE_PATCHES, DEPTH_DEGREE, DEPTH_PATCHES}) sensitive[item] = edge;
    // Relies on the slider items and their labels having consecutive indices from RANGE_LABEL to
    // SKEW.
    for (int item = RANGE_LABEL; item <= SKEW; ++item) sensitive[item] = edge;
    const auto force = [d](int item, int& field, int value) {
        field = value;
        MEDGE_UI_set_item(d, item, value);
    };
    const bool direction = d->match_direction != NULL_TAG;
    if (!d->targets.empty()) {
        for (int item : {G0_LABEL, G1_LABEL, G2_LABEL, G3_LABEL}) sensitive[item] = true;
    } else if (direction) {
        // With a direction in place of targets, G1 is the one condition left on among these three.
        // A periodic edge can still switch G0 on again below.
        force(G0, o.g0, 0), force(G1, o.g1, 1), force(G2, o.g2, 0);
    }
    const int boundary[] = {START_LABEL, START, END_LABEL, END};
    switch (o.method) {
    case MEDGE_EDGE_TO_EDGE:
        // A periodic edge is matched end to end with G0 and G1 on, so those values are forced and
        // the items that could contradict them are closed.
        if (d->periodic) {
            force(END_TO_END, o.end_to_end, 1), force(G0, o.g0, 1), force(G1, o.g1, 1);
            for (int item : {G0, G1, MOVE_POLES, START_LOCK, END_LOCK, OPPOSITE, EDGE_DEGREE, EDGE_PATCHES,
                             DEPTH_DEGREE, DEPTH_PATCHES, END_TO_END, EXACT})
                sensitive[item] = false;
            for (int item : boundary) sensitive[item] = false;
        } else {
            if (direction) sensitive[G2] = sensitive[G3] = false;
            if (direction || MEDGE_UI_ref_edge_has_mult_faces(d))
                for (int item : boundary) sensitive[item] = false;
        }
        break;
    case MEDGE_EDGE_TO_CURVE:
        if (direction) sensitive[G2] = sensitive[G3] = false;
        if (direction || MEDGE_UI_curve_on_surface_face(d) == NULL_TAG)
            for (int item : boundary) sensitive[item] = false;
        break;
    case MEDGE_EDGE_TO_FACE: sensitive[END_TO_END] = sensitive[EXACT] = false; break;
    default:
        // Matching to a datum allows neither G3 nor any movement but Normal. The values are forced
        // here, before the rules below that read the movement.
        force(G3, o.g3, 0), force(MOVE_POLES, o.move_poles, MEDGE_MOVE_NORMAL);
        sensitive[G3] = sensitive[END_TO_END] = sensitive[EXACT] = false;
        for (int item : boundary) sensitive[item] = false;
        break;
    }
    // Comes after the switch because it depends on whether Move Poles stayed open and on a
    // movement the switch may have forced.
    sensitive[POLE_DIRECTION] =
        o.move_poles == MEDGE_MOVE_ALONG_VECTOR && d->pole_direction_active && sensitive[MOVE_POLES];
    if (d->create_mode) {
        if (MEDGE_UI_associative_output()) {
            force(KEEP_SELECTED, o.keep_selected, 0);
            sensitive[KEEP_SELECTED] = false;
        }
    } else {
        sensitive[KEEP_SELECTED] = false;
    }
    // Depth and Skew apply to the Normal movement alone; Range stays as decided above.
    if (o.move_poles != MEDGE_MOVE_NORMAL)
        for (int item = DEPTH_LABEL; item <= SKEW; ++item) sensitive[item] = false;
    const int governed[] = {KEEP_SELECTED, G0,       G0_LABEL,   G1,      G1_LABEL,     G2,          G2_LABEL,
                            G3,            G3_LABEL, MOVE_POLES, EXACT,   END_TO_END,   POLE_DIRECTION,
                            START_LABEL,   START,    START_LOCK, END_LABEL, END,        END_LOCK,    OPPOSITE,
                            EDGE_DEGREE,   EDGE_PATCHES, DEPTH_DEGREE, DEPTH_PATCHES, RANGE_LABEL, RANGE,
                            DEPTH_LABEL,   DEPTH,    SKEW_LABEL, SKEW};
    for (int item : governed) MEDGE_UI_set_item_sensitivity(d, item, sensitive[item]);
    // Runs after the forced values, since it reads the movement and the Start constraint from the
    // options.
    MEDGE_UI_update_boundary_options(d);
    for (int entry = 0; entry < 9; ++entry) {
        bool on = true;
        if (o.method == MEDGE_EDGE_TO_DATUM) on = entry == MEDGE_MOVE_NORMAL;
        else if (o.method == MEDGE_EDGE_TO_FACE || o.method == MEDGE_EDGE_TO_CURVE)
            on = entry < MEDGE_MOVE_FIX_START || entry > MEDGE_MOVE_FIX_BOTH;
        MEDGE_UI_set_entry_sensitivity(d, MOVE_POLES, entry, on);
    }
    // Forced values become the accepted state too, so a later failed recompute does not bring back
    // what these rules replaced.
    MEDGE_UI_remember_shown(d);
}

