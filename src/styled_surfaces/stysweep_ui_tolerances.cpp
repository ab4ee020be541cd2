// Styled Sweep tolerances and result state: the G0, G1 and G2 texts of the
// rebuild settings, what a tolerance change does to the section builders,
// and which button Enter presses once a preview succeeded.
#include <vector>

#include "hxcore/sm.h"
#include "hxmath/math_records.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

// Lowest G0 or G1 value accepted. Anything below it, zero and negatives included, is replaced by
// the session default.
constexpr double kSmallest = 1e-10;

// The process-wide flags the last preview update left.
struct ResultModule {
    // Must be set before the default action is chosen, because STYSWEEP_UI__set_default_action
    // reads it.
    bool ok = false;
    bool default_is_ok = false;
};
// The static local lives as long as the process, so the flags are shared by every session and
// outlast a dialog.
ResultModule& module() {
    static ResultModule m;
    return m;
}

// Replaces the rebuild record's text of tolerance k.
void store_text(REBUILD_data_s* rebuild, int k, const char* text) {
    if (rebuild == nullptr || rebuild->tolerance_text == nullptr) return;
    // The copy is made before the old text is freed, so a failed copy keeps the old text and
    // `text` may even point at it.
    char* copy = SM_string_copy(text);
    if (copy == nullptr) return;
    SM_free(rebuild->tolerance_text[k]);
    rebuild->tolerance_text[k] = copy;
}

void show_text(STYSWEEP_UI_data_t* data, int item, const char* text) {
    QJUI_value_cb_s shown{};
    shown.item_index = item;
    shown.text = text;
    mtSetItemValue(data->dialog, item, &shown);
}

// Every k other than 0 gives the angle tolerance, so callers keep k to 0 or 1.
double default_tolerance(int k) { return k == 0 ? srfc1.distance_tolerance : srfc1.angle_tolerance; }

// A G0 (k 0) or G1 (k 1) value the session takes: the selection collectors,
// the session's tolerance and its text.
void take_tolerance(STYSWEEP_UI_data_t* data, int k, double value, const char* text) {
    // G0 goes in as both distances and G1 as the angle; -1 fills the arguments that the change
    // does not concern.
    if (k == 0)
        STYSWEEP_UI__apply_tolerance_change(data, value, value, -1);
    else
        STYSWEEP_UI__apply_tolerance_change(data, -1, -1, value);
    data->tolerances[k] = value;
    // The session's text buffer must hold at least 1024 bytes; longer text is cut to 1023
    // characters.
    if (data->tolerance_texts[k]) std::snprintf(data->tolerance_texts[k], 1024, "%s", text);
}

// Appends to `out` without clearing it, so calls for several lists can build one array. A failed
// query adds nothing.
void collect_sections(FFU_list_s* list, int kind, std::vector<tag_t>& out) {
    int n = 0;
    SC_section** sections = nullptr;
    if (STYSWEEP_UI__ask_list_sections(kind, list, &n, &sections) != 0) return;
    for (int i = 0; i < n; ++i)
        if (sections[i]) out.push_back(sections[i]->askTag());
    // Frees the array alone; the sections it pointed to are left as they are.
    SM_free(sections);
}

bool has_entities(const STYSWEEP_UI_string_t* string) {
    if (string == nullptr || string->section == nullptr) return false;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    SC_section_ask_entities(string->section, &n, &entities, &senses);
    // Just the count matters here, but the query hands back two arrays that have to be released.
    SM_free(entities), SM_free(senses);
    return n > 0;
}

}  // namespace

// The item's offset from the G0 item is the index k into the rebuild record. An expression that
// cannot be evaluated returns its error before anything is stored; an accepted one returns 1.
int STYSWEEP_UI__tolerance_entered(STYSWEEP_UI_data_t* data, int item, const STYSWEEP_UI_expression_value_t* typed) {
    const int k = item - STYSWEEP_UI_G0_ITEM;
    double value = 0.0;
    if (const int error = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), typed->text, &value); error != 0)
        return error;
    REBUILD_data_s* rebuild = data->rebuild;
    char text[STYSWEEP_UI_VALUE_TEXT_SIZE];
    // The typed expression is kept beside its value: "0.01*2" stays as that text while the
    // tolerance becomes 0.02.
    std::snprintf(text, sizeof text, "%s", typed->text);
    // G2 (k 2) has no lower limit here. For G0 and G1 the default replaces both value and text, so
    // the two still agree.
    if (k < 2 && value < kSmallest) {
        value = default_tolerance(k);
        EXP_format_value(value, text);
        show_text(data, item, text);
    }
    store_text(rebuild, k, text);
    if (rebuild) rebuild->tolerance[k] = value;
    // G2 goes no further than the rebuild record; the section builders take just distances and an
    // angle.
    if (k < 2) take_tolerance(data, k, value, text);
    // Comes last so that the preview starts with the new value already stored.
    STYSWEEP_UI_update_preview(data, false);
    return 1;
}

void STYSWEEP_UI__apply_tolerance_change(STYSWEEP_UI_data_t* data, double distance1, double distance2, double angle) {
    if (data->sc_data == nullptr) return;
    std::vector<tag_t> builders;
    collect_sections(data->guides, STYSWEEP_UI_GUIDE_STRING, builders);
    collect_sections(data->sections, STYSWEEP_UI_SECTION_STRING, builders);
    // Spine and scale are single strings, added after the two lists and only when their section
    // holds entities.
    for (STYSWEEP_UI_string_t* string : {data->spine, data->scale})
        if (has_entities(string)) builders.push_back(string->section->askTag());
    UI_SC_process_tol_change(data->sc_data, static_cast<int>(builders.size()), builders.data(), 0, nullptr, distance1,
                             distance2, angle);
}

// Repairs the G0 and G1 entries of the rebuild record. A usable entry is left untouched; a
// replaced one gets a new text, value and dialog item, without a call to the section builders.
void STYSWEEP_UI__check_tolerances(STYSWEEP_UI_data_t* data) {
    REBUILD_data_s* rebuild = data->rebuild;
    if (rebuild == nullptr || rebuild->tolerance_text == nullptr) return;
    for (int k = 0; k < 2; ++k) {
        double value = 0.0;
        const char* text = rebuild->tolerance_text[k];
        // The null test comes first, so the evaluator is never given a null text.
        const bool bad = text == nullptr || EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value) != 0;
        if (!bad && value >= kSmallest) continue;
        value = default_tolerance(k);
        char shown[STYSWEEP_UI_VALUE_TEXT_SIZE];
        EXP_format_value(value, shown);
        store_text(rebuild, k, shown);
        rebuild->tolerance[k] = value;
        show_text(data, STYSWEEP_UI_G0_ITEM + k, shown);
    }
}

void STYSWEEP_UI__set_result_state(STYSWEEP_UI_data_t* data, bool ok) {
    mtChangeNavButtonSensitivity(data->dialog, 0, ok);
    mtChangeNavButtonSensitivity(data->dialog, 1, ok);
    mtChangeNavButtonSensitivity(data->dialog, 2, true);
    module().ok = ok;
    STYSWEEP_UI__set_default_action(data);
}

void STYSWEEP_UI__set_default_action(STYSWEEP_UI_data_t* data) {
    // A good result is not enough: outside the guide step the default action stays with the
    // current selection step.
    if (module().ok && data->settings->selection_step == STYSWEEP_UI_STEP_GUIDE) {
        MT_set_default_action(data->dialog, -3, -3);
        MT_set_default_action(data->dialog, -2, 0);
        module().default_is_ok = true;
    } else {
        STYSWEEP_UI__set_step_default_action(data);
    }
}

void STYSWEEP_UI__set_step_default_action(STYSWEEP_UI_data_t* data) {
    MT_set_default_action(data->dialog, STYSWEEP_UI_STEPS_ITEM, data->settings->selection_step);
    module().default_is_ok = false;
}

bool STYSWEEP_UI__default_is_ok() { return module().default_is_ok; }
