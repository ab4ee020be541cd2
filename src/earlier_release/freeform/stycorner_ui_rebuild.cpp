// Styled Corner's rebuild items: the store the method, degree, segment and
// tolerance items are bound to, carried into the corner record's rebuild
// options at each change, with the clamps, the host tolerances that
// replace a tolerance of nothing, and the rule that a three-sided corner
// takes no rebuild.
#include <cstddef>
#include <cstdio>

#include "frame/fixed_text.h"
#include "earlier_release/freeform/stycorner_ui_dlg.h"
#include "hxcore/sm.h"
#include "hxmath/toler.h"
#include "hxmessages/messages.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

// Number of sides at which the corner takes no rebuild.
constexpr int kThreeSidedRebuild = 3;
constexpr const char* kNoRebuild = "No rebuild for three-sided styled corner surface";
// Subtracting this from an item number gives the tolerance index: 47, 48 and 49 become 0, 1 and 2.
constexpr int kFirstTolerance = 47;  // G0, G1, G2
constexpr const char* kTitle = "Styled Corner";

STYCORNER_UI_data_t* data_of(void* client) { return static_cast<STYCORNER_UI_data_t*>(client); }

// There is one store for the whole program, so the items of every dialog read and write the same
// values.
STYCORNER_UI_rebuild_store_s& store() { return STYCORNER_UI_rebuild_store(); }

// The integer items: the field each is bound to and its limits.
enum Limit { kMethod, kDegree, kSegments };

// Ties a dialog item to its store field and to the range it is held in. Methods are taken as they
// come, degrees are held to 2 to 24 and segments to 1 to 1000.
struct RebuildItem {
    int item;
    Limit limit;
    int* (*field)(STYCORNER_UI_rebuild_store_s&);
};

// Items 32 to 36 belong to the first direction and 39 to 43 to the second, seven apart. Items 34
// and 41 have no integer field and are left out.
const RebuildItem kRebuildItems[] = {
    {32, kMethod, [](STYCORNER_UI_rebuild_store_s& s) { return &s.method[0]; }},
    {33, kDegree, [](STYCORNER_UI_rebuild_store_s& s) { return &s.degree[0]; }},
    {35, kDegree, [](STYCORNER_UI_rebuild_store_s& s) { return &s.max_degree[0]; }},
    {36, kSegments, [](STYCORNER_UI_rebuild_store_s& s) { return &s.max_segments[0]; }},
    {39, kMethod, [](STYCORNER_UI_rebuild_store_s& s) { return &s.method[1]; }},
    {40, kDegree, [](STYCORNER_UI_rebuild_store_s& s) { return &s.degree[1]; }},
    {42, kDegree, [](STYCORNER_UI_rebuild_store_s& s) { return &s.max_degree[1]; }},
    {43, kSegments, [](STYCORNER_UI_rebuild_store_s& s) { return &s.max_segments[1]; }},
};

// Null for an item not in the table, which the callback must test before using the row.
const RebuildItem* item_of(int item) {
    for (const RebuildItem& row : kRebuildItems)
        if (row.item == item) return &row;
    return nullptr;
}

void set_visible(DLG_cb_data_s* dialog, int item, bool visible) { mtChangeItemVisibility(dialog, item, visible); }

bool three_sided(const STYCORNER_UI_data_t* data) {
    return data->corner != nullptr && data->corner->n_sides == kThreeSidedRebuild;
}

// A nonzero type in either direction counts as a rebuild, and missing options count as none.
bool rebuilding(const REBUILD_data_s* r) { return r != nullptr && (r->rebuild_type[0] != 0 || r->rebuild_type[1] != 0); }

// The store's values go into the corner's rebuild options (made when missing).
REBUILD_data_s* rebuild_record(STYCORNER_UI_data_t* data) {
    STYCORNER_data_t* c = data->corner;
    if (c == nullptr) return nullptr;
    // The options are made once and then reused. Null is returned when they cannot be made, and
    // the store keeps its values.
    if (c->rebuild == nullptr && REBUILD_init_api_data(REBUILD_CREATE, &c->rebuild) != 0) return nullptr;
    REBUILD_data_s* r = c->rebuild;
    const STYCORNER_UI_rebuild_store_s& s = store();
    for (int d = 0; d < 2; ++d) {
        r->rebuild_type[d] = s.method[d];
        r->degree[d] = s.degree[d];
        r->max_degree[d] = s.max_degree[d];
        r->max_segments[d] = s.max_segments[d];
    }
    const tag_t part = CONTEXT_ask_work_part();
    for (int t = 0; t < 3; ++t) {
        if (r->tolerance_text != nullptr) {
            // The options own their texts, so the old one is freed before a fresh copy of the
            // store's text replaces it.
            SM_free(r->tolerance_text[t]);
            r->tolerance_text[t] = SM_string_copy(s.tolerance[t]);
        }
        // Starts from the present tolerance, and a text that cannot be evaluated leaves that
        // number standing.
        double value = r->tolerance[t];
        if (EXP_ask_value_of_exp_str(part, s.tolerance[t], &value) == 0) r->tolerance[t] = value;
    }
    // Both extra tolerances follow the G0 tolerance.
    r->extra_tolerance[0] = r->extra_tolerance[1] = r->tolerance[0];
    return r;
}

// The store starts from the corner's rebuild options (made when missing).
void load_store_impl(STYCORNER_UI_data_t* data) {
    // The corner must exist here, unlike in rebuild_record, which tests for it.
    STYCORNER_data_t* c = data->corner;
    if (c->rebuild == nullptr && REBUILD_init_api_data(REBUILD_CREATE, &c->rebuild) != 0) return;
    const REBUILD_data_s* r = c->rebuild;
    STYCORNER_UI_rebuild_store_s& s = store();
    for (int d = 0; d < 2; ++d) {
        s.method[d] = r->rebuild_type[d];
        s.degree[d] = r->degree[d];
        s.max_degree[d] = r->max_degree[d];
        s.max_segments[d] = r->max_segments[d];
    }
    for (int t = 0; t < 3; ++t) {
        const char* text = r->tolerance_text != nullptr ? r->tolerance_text[t] : nullptr;
        // A text that is absent becomes an empty one in the store.
        std::snprintf(s.tolerance[t], STYCORNER_UI_TEXT_SIZE, "%s", text != nullptr ? text : "");
    }
    // Written straight back, so that the tolerance numbers are worked out from the texts just
    // loaded.
    rebuild_record(data);
}

void visibility_impl(STYCORNER_UI_data_t* data) {
    DLG_cb_data_s* dialog = data->dialog;
    if (dialog == nullptr) return;
    set_visible(dialog, 30, false);
    if (data->corner == nullptr || data->corner->rebuild == nullptr) return;
    const STYCORNER_UI_rebuild_store_s& s = store();
    // For each direction method 1 shows the single degree item, method 2 the group of three with
    // the maximum degree and segments, and any other method neither.
    set_visible(dialog, 40, s.method[1] == 1);
    for (int item = 41; item <= 43; ++item) set_visible(dialog, item, s.method[1] == 2);
    set_visible(dialog, 33, s.method[0] == 1);
    for (int item = 34; item <= 36; ++item) set_visible(dialog, item, s.method[0] == 2);
    // Item 38 is attached to 37 while the first direction shows its group of three, and otherwise
    // to the method item 32.
    MT_set_attachments(dialog, 38, 0, s.method[0] == 2 ? 37 : 32);
}

int clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

// The update a rebuild change asks, unless the corner has three sides.
void after_rebuild_change(STYCORNER_UI_data_t* data, bool run, bool method_or_tolerance) {
    if (three_sided(data)) {
        // A degree or segment change on a three-sided corner only gives the message. A method or
        // tolerance change does so while a rebuild is still chosen; setting both methods back to 0
        // passes through and may update the preview.
        if (!method_or_tolerance || rebuilding(data->corner->rebuild)) {
            mtStatusArea(kNoRebuild);
            return;
        }
    }
    if (!run || !STYCORNER_UI_inputs_known(data) || !data->preview_active) return;
    mtClearStatusArea();
    // Only the surface is flagged, as a rebuild leaves the curves alone, and the flag is lowered
    // whatever the result.
    data->corner->changed[STYCORNER_CHANGE_SURFACE] = true;
    int result = 0;
    STYCORNER_UI_do_animation(data, &result);
    data->corner->changed[STYCORNER_CHANGE_SURFACE] = false;
}

}  // namespace

int STYCORNER_UI_rebuild_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    const RebuildItem* row = item_of(value->item_index);
    if (row == nullptr || data->corner == nullptr) return 1;
    int* bound = row->field(store());
    int v = value->integer;
    if (row->limit != kMethod) {
        // A typed degree of 30 becomes 24 and a degree of 1 becomes 2.
        const int clamped = row->limit == kDegree ? clamp(v, 2, 24) : clamp(v, 1, 1000);
        if (clamped != v) {
            // A copy of the incoming value with only the number replaced, so the item shows what
            // is really stored.
            QJUI_value_cb_s shown = *value;
            shown.integer = clamped;
            mtSetItemValue(dialog, row->item, &shown);
        }
        v = clamped;
    }
    *bound = v;
    // Must come before the update step, which reads the methods from the corner's options and not
    // from the store.
    rebuild_record(data);
    MT_update_dialog_data(dialog);
    const bool method = row->limit == kMethod;
    if (method) STYCORNER_UI_rebuild_visibility(data);
    STYCORNER_UI_update_sensitivities(data);
    // A method change takes effect at once; degrees and segments wait for Enter.
    after_rebuild_change(data, method || value->reason == MT_REASON_ACTIVATE, method);
    return 1;
}

// The tolerance text last taken: the rebuild options keep a copy of each,
// the settings one of G0 and G1.
const char* accepted_tolerance(const STYCORNER_UI_data_t* data, int t) {
    // Looks in the rebuild options first and falls back to the settings; G2 has no copy there and
    // ends as an empty text.
    const REBUILD_data_s* r = data->corner->rebuild;
    if (r != nullptr && r->tolerance_text != nullptr && r->tolerance_text[t] != nullptr) return r->tolerance_text[t];
    if (t == 0) return data->settings->g0_text;
    if (t == 1) return data->settings->g1_text;
    return "";
}

// G0 and G1 go on into the corner record's texts, a byte shorter than the
// field: a longer text is refused whole, with its message, and the item
// shows the text taken before.
bool tolerance_text_fits(DLG_cb_data_s* dialog, const STYCORNER_UI_data_t* data, int t, QJUI_value_cb_s* value) {
    // G2 is not copied into the corner record's own texts, so it may use the full length of the
    // field.
    const std::size_t room = t < 2 ? STYCORNER_TEXT_SIZE : STYCORNER_UI_TEXT_SIZE;
    if (value->text == nullptr || brevel::text_fits(value->text, room)) return true;
    char* text = store().tolerance[t];
    // The store is put back to the accepted text, so that it does not differ from what the item
    // shows again.
    brevel::copy_cut(text, STYCORNER_UI_TEXT_SIZE, accepted_tolerance(data, t));
    QJUI_value_cb_s shown = *value;
    shown.text = text;
    mtSetItemValue(dialog, value->item_index, &shown);
    char line[96];
    // One less than the buffer size, because the closing zero takes a place.
    std::snprintf(line, sizeof line, "The tolerance text is too long: at most %zu characters are taken.", room - 1);
    const char* lines[] = {line};
    UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, kTitle, lines, 1);
    return false;
}

int STYCORNER_UI_tolerance_item_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    STYCORNER_UI_data_t* data = data_of(client);
    const int t = value->item_index - kFirstTolerance;
    if (t < 0 || t > 2 || data->corner == nullptr) return 1;
    if (!tolerance_text_fits(dialog, data, t, value)) return 1;
    char* text = store().tolerance[t];
    if (value->text != nullptr) brevel::copy_cut(text, STYCORNER_UI_TEXT_SIZE, value->text);
    double v = 0;
    // A text that cannot be evaluated counts as 0 and so falls into the replacement below, as does
    // a negative number.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &v) != 0) v = 0;
    if (v < 1e-10) {
        // Nothing below the host's own tolerance is taken.
        v = t == 0 ? TOLER_ask_distance_tol() : TOLER_ask_angular_tol();
        // The text is rewritten with the number, so the store, the item and the record agree on
        // the tolerance in use.
        EXP_format_value(v, text);
        QJUI_value_cb_s shown = *value;
        shown.text = text;
        mtSetItemValue(dialog, value->item_index, &shown);
    }
    STYCORNER_data_t* c = data->corner;
    STYCORNER_UI_settings_s& s = *data->settings;
    // G0 is spread to the shape blocks and trim curves as well, G1 only to the corner itself. G2
    // reaches the corner through the rebuild options alone.
    if (t == 0) {
        brevel::copy_cut(s.g0_text, STYCORNER_UI_TEXT_SIZE, text);
        c->distance_tolerance = v;
        brevel::copy_cut(c->distance_tolerance_text, STYCORNER_TEXT_SIZE, text);
        for (STYCORNER_SHAPE_s& shape : c->shapes) shape.distance_tolerance = v;
        for (STYCORNER_TRIMCURVE_s& trim : c->trim_curves) trim.distance_tolerance = v;
    } else if (t == 1) {
        brevel::copy_cut(s.g1_text, STYCORNER_UI_TEXT_SIZE, text);
        c->angle_tolerance = v;
        brevel::copy_cut(c->angle_tolerance_text, STYCORNER_TEXT_SIZE, text);
    }
    // Comes after the store's text is settled, since the options take both text and number from
    // it.
    rebuild_record(data);
    MT_update_dialog_data(dialog);
    STYCORNER_UI_update_sensitivities(data);
    after_rebuild_change(data, value->reason == MT_REASON_ACTIVATE, true);
    return 1;
}


// Created at the first call and kept until the program ends, so the returned reference stays
// valid.
STYCORNER_UI_rebuild_store_s& STYCORNER_UI_rebuild_store() {
    static STYCORNER_UI_rebuild_store_s s;
    return s;
}

void STYCORNER_UI_load_rebuild(STYCORNER_UI_data_t* data) { load_store_impl(data); }

void STYCORNER_UI_rebuild_visibility(STYCORNER_UI_data_t* data) { visibility_impl(data); }

// The side test comes first because it also rules out a missing corner before the options are
// read.
bool STYCORNER_UI_three_sided_rebuild(const STYCORNER_UI_data_t* data) {
    return three_sided(data) && rebuilding(data->corner->rebuild);
}

// Makes the options if they are missing and fills them from the store; a failure is not reported
// to the caller.
void STYCORNER_UI_attach_rebuild(STYCORNER_UI_data_t* data) { rebuild_record(data); }
