// Styled Sweep selection steps: which string the user collects now (the
// spare string as a section or a guide, the spine or the scale string),
// what the prompt says, and what happens when the section builder tells
// that a string was picked or completed.
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxmessages/messages.h"
#include "hxuihelp/ui_dirr.h"
#include "styled_surfaces/stysweep_ui_dialog.h"

namespace {

constexpr const char* kListFullPrompt = "The number of the stings reaches the upper limit.";

// Asks the builder for its entities just to count them, so both arrays are freed at once. A null
// string or one without a builder counts as 0, which lets callers pass the answer of
// string_of_step unchecked.
int entity_count(const STYSWEEP_UI_string_t* string) {
    if (string == nullptr || string->section == nullptr) return 0;
    int count = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    SC_section_ask_entities(string->section, &count, &entities, &senses);
    SM_free(entities), SM_free(senses);
    return count;
}

// Sections and guides are both collected in the spare string, so only the step tells which kind it
// is. Steps that collect nothing, such as the done step, give null.
STYSWEEP_UI_string_t* string_of_step(STYSWEEP_UI_data_t* data, int step) {
    switch (step) {
        case STYSWEEP_UI_STEP_SECTION:
        case STYSWEEP_UI_STEP_GUIDE: return data->spare;
        case STYSWEEP_UI_STEP_SPINE: return data->spine;
        case STYSWEEP_UI_STEP_SCALE: return data->scale;
        default: return nullptr;
    }
}

// Index -1 marks a string that is in no list and that the session must free itself. Once listed, a
// string has its position from 1 as index and belongs to the list.
bool is_new(const STYSWEEP_UI_string_t* string) { return string != nullptr && string->index == -1; }

void deselect_lists(STYSWEEP_UI_data_t* data) {
    mtDeselectAllListItems(data->dialog, STYSWEEP_UI_GUIDE_LIST_ITEM);
    mtDeselectAllListItems(data->dialog, STYSWEEP_UI_SECTION_LIST_ITEM);
}

// A completed new string joins its list at its end.
void append_spare(STYSWEEP_UI_data_t* data, int kind) {
    STYSWEEP_UI_string_t* string = data->spare;
    if (kind == STYSWEEP_UI_GUIDE_STRING) {
        if (FFU_list_append(data->guides, string) != 0) return;
    } else {
        STYSWEEP_UI_section_t* section = nullptr;
        STYSWEEP_UI__new_section(&section, string, data);
        if (section == nullptr) return;
        if (FFU_list_append(data->sections, section) != 0) {
            section->string = nullptr;  // the string stays the session's spare
            STYSWEEP_UI__free_section(&section);
            return;
        }
    }
    // The size after the append is the new string's position from 1: the third section gets 3. It
    // must be set before STYSWEEP_UI__finish_string, which adds a list line only for the position
    // right after the lines shown.
    string->index = STYSWEEP_UI__list_size(kind == STYSWEEP_UI_GUIDE_STRING ? data->guides : data->sections);
    data->spare = nullptr;  // the list holds it now
    STYSWEEP_UI__finish_string(kind, string, data);
}

// The step starts from an empty selection list: the host's list is given
// up and a new empty one takes its place.
void empty_selection_list(STYSWEEP_UI_data_t* data) {
    if (data->selection == nullptr) return;
    SEL_list_p list = SEL_ask_list(data->selection);
    SEL_free_list(list);
    list = nullptr;
    if (SEL_initialize_selection_list(&list) != 0) return;
    // The new list goes back to the host also when the replace throws.
    brevel::ScopeExit free_new([&list] { SEL_free_list(list); });
    SEL_replace_list(data->selection, list);
    free_new.end();
}

// The new empty spare string the next pick goes to; a spare the lists do
// not hold is freed first.
void renew_spare(STYSWEEP_UI_data_t* data) {
    if (is_new(data->spare)) STYSWEEP_UI__free_string(&data->spare);
    data->spare = nullptr;
    STYSWEEP_UI__new_string(&data->spare, data);
}

}  // namespace

// Ends whatever was being picked, optionally refreshes the preview, then sets prompt, menu and
// collector for the new step. `a` counts only without refresh; with it the step becomes the done
// step if the default is ok, otherwise current_step. Callers that refresh therefore set
// current_step first.
void STYSWEEP_UI__set_step(STYSWEEP_UI_data_t* data, int a, bool refresh) {
    STYSWEEP_UI_settings_t& settings = *data->settings;
    // The flag goes down with the selection, and STYSWEEP_UI__vector_done_cb reads it to turn away
    // a vector that comes too late.
    if (data->vector_selection_active) {
        UI_DIRR_deactivate_selection(static_cast<UI_DIRR_frame_s*>(data->vector_frame));
        data->vector_selection_active = false;
    }
    if (data->sc_data) {
        data->sc_data->filter = &STYSWEEP_UI__filter_object;
        data->sc_data->filter_data = data;
        data->sc_data->rule_callback = &STYSWEEP_UI__toolbar_rule_cb;
        data->sc_data->rule_data = data;
    }
    // Everything is switched off here, and only the string chosen further down is switched on
    // again, so two strings never collect at the same time.
    UI_SC_disable_collectors(data->selection);
    if (data->spare && data->spare->section) UI_SC_disable_section(data->spare->section);

    // An inserted section sits in the spare only to be shown. When the step is set again outside a
    // step change, the session moves on from it and gets a fresh string for the next pick.
    if (!data->in_step && data->current_step == STYSWEEP_UI_STEP_SECTION) {
        const STYSWEEP_UI_section_t* entry = STYSWEEP_UI__find_list_entry(data, data->spare);
        if (entry && entry->inserted) {
            data->current_step = STYSWEEP_UI__next_step(data);
            data->spare = nullptr;  // the list keeps the inserted section's string
            STYSWEEP_UI__new_string(&data->spare, data);
        }
    }
    empty_selection_list(data);
    STYSWEEP_UI__hide_current_field(data);
    const char* message = nullptr;
    if (refresh) {
        STYSWEEP_UI_update_preview(data, false);
        a = STYSWEEP_UI__default_is_ok() ? STYSWEEP_UI_STEP_DONE : data->current_step;
        // The message is fetched right after the preview update but shown only after the prompt
        // has been written.
        message = QJUI_ask_message(1);
    }

    STYSWEEP_UI_string_t* collect = nullptr;
    const char* prompt = "Press MB2 to create the feature, or select dynamic handle and manipulate it";
    // The limit stops new sections only. With two sections in a one guide, one touch sweep, a new
    // spare falls through to the guide step, while section 2 picked from its list can still be
    // changed.
    if (a == STYSWEEP_UI_STEP_SECTION && !(is_new(data->spare) && STYSWEEP_UI__sections_full(data))) {
        prompt = "Select section string(s)";
        collect = data->spare;
    } else if (a == STYSWEEP_UI_STEP_SECTION || a == STYSWEEP_UI_STEP_GUIDE) {
        // The step may have come here as a full section step, so it is rewritten before
        // current_step, the settings and the steps item take it over.
        a = STYSWEEP_UI_STEP_GUIDE;
        if (is_new(data->spare) && STYSWEEP_UI__guides_full(data)) {
            prompt = kListFullPrompt;
        } else {
            prompt = "Select guide string(s)";
            collect = data->spare;
        }
    } else if (a == STYSWEEP_UI_STEP_SPINE) {
        prompt = "Select spine curve";
        collect = data->spine;
    } else if (a == STYSWEEP_UI_STEP_SCALE) {
        prompt = "Select scale curve";
        collect = data->scale;
    }

    // An inserted section picked from the list is shown, not collected.
    const STYSWEEP_UI_section_t* inserted = nullptr;
    if (a == STYSWEEP_UI_STEP_SECTION) {
        const STYSWEEP_UI_section_t* entry = STYSWEEP_UI__find_list_entry(data, data->spare);
        if (entry && entry->inserted) inserted = entry, collect = nullptr;
    }
    if (inserted) {
        DSS_HILT_highlight_object(inserted->inserted_curve);
        SEL_add_to_list(data->selection, inserted->inserted_curve);
    }
    GIT_set_snap_toolbar(data->selection, collect == nullptr ? 1 : 0);

    mtPromptArea(prompt);
    if (message != nullptr) mtStatusArea(message);
    // The select, done and toolbar callbacks find their string through current_step, so it has to
    // be right before the section builder is started below.
    data->current_step = a;
    MT_control_menu(data->dialog);
    // These comparisons rest on the numeric order of the step constants, so a new or renumbered
    // step can change which branches run. Only section and guide reach selection_step, which is
    // why the spine and scale handlers can return to it.
    if (a <= STYSWEEP_UI_STEP_SCALE) {
        if (a <= STYSWEEP_UI_STEP_GUIDE) {
            settings.selection_step = a;
            QJUI_value_cb_s value{};
            value.integer = a;
            mtSetItemValue(data->dialog, STYSWEEP_UI_STEPS_ITEM, &value);
        }
        if (collect || inserted)
            STYSWEEP_UI__set_step_default_action(data);
        else if (!STYSWEEP_UI__default_is_ok())
            STYSWEEP_UI__set_default_action(data);
    }

    if (collect == nullptr || collect->section == nullptr) return;
    UI_SC_section_data_s section_data{};
    UI_SC_init_section_data(&section_data);
    if (data->sc_data) {
        // Collecting starts with the rule stored in the string. When data->mode is not 0, a type
        // suggested by the builder replaces it, provided the call answers 0.
        data->sc_data->curve_rule = collect->rule;
        if (data->mode != 0) {
            int type = collect->rule, stop = 0, tangent = 0;
            if (UI_SC_section_ask_suggested_type(collect->section, &type, &stop, &tangent, nullptr, nullptr) == 0)
                data->sc_data->curve_rule = type;
        }
        UI_SC_enable_collectors(data->sc_data);
    }
    // From here the builder drives the session: STYSWEEP_UI__string_select_cb runs on picks and
    // STYSWEEP_UI__string_done_cb on completion. Both cast the last argument back to the session
    // data, which has to stay alive until then.
    UI_SC_complete_section(data->selection, collect->section, &STYSWEEP_UI__string_select_cb, 1,
                           &STYSWEEP_UI__string_done_cb, data);
}

int STYSWEEP_UI__string_select_cb(SC_section* section, void*, logical selected, void* session) {
    auto* data = static_cast<STYSWEEP_UI_data_t*>(session);
    if (selected) {
        // The temporary string only lends its shape to entity_count and does not own the builder.
        // The prompt changes at exactly one entity, so the second and later picks leave it as it
        // is.
        STYSWEEP_UI_string_t probe{};
        probe.section = section;
        if (entity_count(&probe) == 1)
            mtPromptArea("Select curves/edges to add to current string, or use MB2 to complete the string");
    } else {
        // Deselecting takes away the label and the arrow and marks the string as not defined.
        // STYSWEEP_UI__relabel_string brings both back when a listed string is completed again.
        STYSWEEP_UI__erase_string_display(string_of_step(data, data->current_step));
    }
    MT_control_menu(data->dialog);
    return 0;
}

int STYSWEEP_UI__string_done_cb(void*, void* session) {
    auto* data = static_cast<STYSWEEP_UI_data_t*>(session);
    // A completion that arrives while a step change is under way is ignored. The flag raised here
    // is still up when the method returns, and the method only stores the next step in
    // current_step without starting it.
    if (data->in_step) return 0;
    data->in_step = true;
    const int step = data->current_step;
    STYSWEEP_UI_string_t* string = string_of_step(data, step);
    const bool has_entities = entity_count(string) > 0;
    if (step == STYSWEEP_UI_STEP_SPINE || step == STYSWEEP_UI_STEP_SCALE) {
        if (has_entities)
            STYSWEEP_UI__finish_string(step == STYSWEEP_UI_STEP_SPINE ? STYSWEEP_UI_SPINE_STRING
                                                                        : STYSWEEP_UI_SCALE_STRING,
                                       string, data);
        // The spine and scale steps end here whether or not anything was picked; an empty string
        // is just not finished and gets no label.
        data->current_step = STYSWEEP_UI_STEP_SECTION;
        return 0;
    }
    if (step != STYSWEEP_UI_STEP_SECTION && step != STYSWEEP_UI_STEP_GUIDE) return 0;
    const int kind = step == STYSWEEP_UI_STEP_GUIDE ? STYSWEEP_UI_GUIDE_STRING : STYSWEEP_UI_SECTION_STRING;
    if (!has_entities) {
        // Completing an empty new string switches between the section and guide steps. An emptied
        // list entry may not be left that way, so its step stays and the user is told.
        if (is_new(string))
            data->current_step = step == STYSWEEP_UI_STEP_SECTION ? STYSWEEP_UI_STEP_GUIDE : STYSWEEP_UI_STEP_SECTION;
        else
            mtStatusArea("Cannot leave section empty");
        return 0;
    }
    if (is_new(string)) {
        append_spare(data, kind);
        // The spare is null only if the append worked, so a failed one does not move the existing
        // sections along the guide.
        if (kind == STYSWEEP_UI_SECTION_STRING && data->spare == nullptr) STYSWEEP_UI__spread_sections(data);
    } else {
        STYSWEEP_UI__relabel_string(kind, string, data);
        data->spare = nullptr;  // a list entry: the list keeps it
    }
    data->current_step = STYSWEEP_UI__next_step(data);
    // A string that could not be appended still has index -1 and is freed here. In the other cases
    // the spare is already null and a new string is simply made.
    renew_spare(data);
    deselect_lists(data);
    return 0;
}

void STYSWEEP_UI__toolbar_rule_cb(void* session) {
    auto* data = static_cast<STYSWEEP_UI_data_t*>(session);
    UI_SC_toolbar_method_data_s method{};
    if (UI_SC_ask_toolbar_method(&method) != 0) return;
    // The rule is kept in the string so that STYSWEEP_UI__set_step can restore it when the string
    // is collected again; sc_data gets it for the picks going on now.
    if (STYSWEEP_UI_string_t* string = string_of_step(data, data->current_step)) string->rule = method.method;
    if (data->sc_data) data->sc_data->curve_rule = method.method;
}

// `p` counts from 0 as in the dialog list, while the string lists count from 1, hence p + 1 below.
// The picked string becomes the spare, but the list goes on owning it.
void STYSWEEP_UI__pick_list_entry(STYSWEEP_UI_data_t* data, int kind, int p) {
    STYSWEEP_UI_in_step in_step(data);
    const bool guide = kind == STYSWEEP_UI_GUIDE_STRING;
    STYSWEEP_UI__deselect_handle(data);
    mtDeselectAllListItems(data->dialog, guide ? STYSWEEP_UI_SECTION_LIST_ITEM : STYSWEEP_UI_GUIDE_LIST_ITEM);
    QJUI_value_cb_s off{};
    mtSetItemValue(data->dialog, STYSWEEP_UI_SPINE_CURVE_ITEM, &off);
    mtSetItemValue(data->dialog, STYSWEEP_UI_SCALE_CURVE_ITEM, &off);
    STYSWEEP_UI_string_t* picked = STYSWEEP_UI__list_string(kind, guide ? data->guides : data->sections, p + 1);
    if (picked == nullptr) return;
    // The null test matters: a null spare has no entities and is not new either, so without it the
    // pick would be refused when there is no spare at all.
    if (entity_count(data->spare) == 0 && !is_new(data->spare) && data->spare != nullptr) {
        // An emptied list entry must be picked again before another is taken.
        if (picked->label[0] != 0) mtStatusArea("Previously de-selected string requires re-selection");
        return;
    }
    // A new string being collected and not completed is no one's once
    // another entry is taken: it goes, with its builder and display.
    if (is_new(data->spare)) {
        STYSWEEP_UI__erase_string_display(data->spare);
        STYSWEEP_UI__free_string(&data->spare);
    }
    data->spare = picked;
    if (!guide) {
        data->current.section = p;
        STYSWEEP_UI__show_handle_values(data, true, true, true, true);
    }
    // No refresh here, since that could go to the done step instead of opening the picked string.
    STYSWEEP_UI__set_step(data, guide ? STYSWEEP_UI_STEP_GUIDE : STYSWEEP_UI_STEP_SECTION, false);
}
