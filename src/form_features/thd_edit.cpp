// Thread edit: the host's thread command edits a detailed or a symbolic
// thread through the thread dialogs in their edit form, writes the result
// back and logs for update exactly what changed: the feature when a value
// changed, the thread's body and its symbolic display when only the way it
// is shown changed.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "form_features/thd_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxfeature/frec_display.h"
#include "hxmodel/curve_update.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/exp_ui.h"

namespace {

// Both edit entry points take one route: a heap record is filled from the feature's parameters and
// expressions, its values are copied aside, the dialog changes the record in place, and the result
// is written back and compared with the copy. Back and Cancel return before the write-back. The
// detailed path stores its integers and expression texts itself, while the symbolic path hands the
// record to THD_edit_parameters. Numbers are compared with a tolerance to decide whether the
// feature is logged. The record is owned here, and a scope guard frees it on each return after its
// allocation.
constexpr double kChangeTolerance = 1e-7;

// 10.0 and 10.00000005 are 5e-8 apart and count as unchanged; 10.0 and 10.001 count as changed.
bool differs(double a, double b) { return std::fabs(a - b) > kChangeTolerance; }

// The precision size - 1 leaves room for the terminating zero and also bounds how far text is
// read; a null text gives an empty string. Size must be at least 1, since 0 - 1 would wrap around.
void copy_bounded(char* target, std::size_t size, const char* text) {
    std::snprintf(target, size, "%.*s", static_cast<int>(size - 1), text != nullptr ? text : "");
}

// A value of the record from its expression: the number and its text.
void load_value(THD_value_t& value, tag_t exp) {
    // Zero first, so that an expression that delivers no value leaves 0.0 and not what the record
    // held before.
    value.value = 0.0;
    EXP_ask_value_of_exp(exp, &value.value);
    char* text = EXP_ask_exp_str_of_exp(exp);
    copy_bounded(value.text, sizeof value.text, text);
    SM_free(text);
}

// A host text into a field of the record (at most 132 characters), freed.
void take_text(char* field, std::size_t size, char* text) {
    copy_bounded(field, size, text);
    SM_free(text);
}

// The caller owns the record and must release it with THD__free_thread_record; null means the
// allocation failed.
thread* new_edit_record(Norvik::UICOMP_thread* component) {
    thread* record = THD__alloc_thread_record();
    if (record == nullptr) return nullptr;
    // Two bytes: the blank and its terminating zero.
    std::memcpy(record->version, " ", 2);
    record->next = nullptr;
    record->component = component;
    return record;
}

// Numbers only: an expression retyped from 10 to 5*2 compares as unchanged, although
// THD_edit_detailed still writes its new text back.
struct Values {
    double major, minor, pitch, angle, length, size;
};

// The members are filled by position, so this order must follow their declaration.
Values values_of(const thread* r) {
    return {r->major_diameter.value, r->minor_diameter.value, r->pitch.value, r->angle.value, r->length.value,
            r->size.value};
}

}  // namespace

// Logs for update the display data of every symbolic geometry object the
// thread's parameters list.
void THD__log_symbolic_data_for_update(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    int count = 0;
    // Missing parameters, a failed read or an empty list end here, so count is positive when it
    // sizes the vector.
    if (parms == nullptr || OM_ask_array_length(parms, Norvik::SYMB_THD_PARMS::geomsAttId, &count) != 0 || count <= 0)
        return;
    std::vector<tag_t> geoms(static_cast<std::size_t>(count));
    OM_ask_tags(parms, Norvik::SYMB_THD_PARMS::geomsAttId, geoms.data());
    for (tag_t geom : geoms) {
        // A tag without an object, a failed read or a null data tag skips that one geometry; the
        // rest are still logged.
        auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(geom));
        tag_t data = NULL_TAG;
        if (object != nullptr && OM_ask_tag(object, Norvik::SYMB_THD_geom::thd_symbolic_dataAttId, &data) == 0 &&
            data != NULL_TAG)
            UPDATE_log_object_to_update(data);
    }
}

// Returns the dialog's answer even when writing an expression fails, so a caller has to look at
// *error as well.
int THD_edit_detailed(Norvik::UICOMP_thread* component, Norvik::FEATURE_RECORD* feature, int* error) {
    *error = 0;
    auto* parms = static_cast<Norvik::THD_PARMS*>(FREC_ask_parms_of_frec(feature));
    using P = Norvik::THD_PARMS;
    // One attribute holds four integers in the order face kind, flags, rotation, extra; new_words
    // below has to keep that order.
    int words[4] = {0, 0, 0, 0};
    OM_ask_ints(parms, P::thd_typeAttId, words);
    // A kind below THD_FACE_EXTERNAL marks parameters that must be converted first. The integers
    // are read again afterwards because the conversion may have rewritten them.
    if (words[0] < THD_FACE_EXTERNAL) {
        THD__hack_parms(parms, error);
        if (*error != 0) return MT_CANCEL_RESPONSE;
        OM_ask_ints(parms, P::thd_typeAttId, words);
    }
    thread* record = new_edit_record(component);
    if (record == nullptr) return MT_CANCEL_RESPONSE;
    brevel::ScopeExit free_record([record] { THD__free_thread_record(record); });
    tag_t diameters[2] = {NULL_TAG, NULL_TAG}, angle = NULL_TAG, pitch = NULL_TAG, length = NULL_TAG;
    // Index 0 is the major diameter and index 1 the minor; the edits table below relies on this
    // too.
    OM_ask_tags(parms, P::diameterAttId, diameters);
    OM_ask_tags(parms, P::angleAttId, &angle);
    OM_ask_tag(parms, P::pitchAttId, &pitch);
    OM_ask_tag(parms, P::lengthAttId, &length);
    record->face_kind = words[0], record->flags = words[1], record->rotation = words[2], record->extra = words[3];
    load_value(record->major_diameter, diameters[0]);
    load_value(record->minor_diameter, diameters[1]);
    load_value(record->pitch, pitch);
    load_value(record->angle, angle);
    load_value(record->length, length);
    record->rotation_copy = record->rotation;
    record->flags_copy = record->flags;
    record->type = THD_TYPE_DETAILED;
    // Nothing read above supplies these fields of the shared record, so they get neutral values: a
    // blank for a text, 1 for the starts.
    std::strcpy(record->callout, " "), std::strcpy(record->form, " "), std::strcpy(record->method, " ");
    record->include_instances = 0, record->tapered = 0, record->number_of_starts = 1, record->full_thread = 0;
    record->size.value = 0.0;
    std::strcpy(record->size.text, " ");
    // Taken before the dialog, which edits the record itself and would leave no old values to
    // compare with.
    const Values old = values_of(record);
    const int old_rotation = record->rotation;

    const int answer = THD__det_dialog(record, THD_EDIT);
    if (answer == MT_BACK_RESPONSE || answer == MT_CANCEL_RESPONSE) return answer;

    const int new_words[4] = {record->face_kind, record->flags, record->rotation, record->extra};
    OM_set_ints(parms, P::thd_typeAttId, 4, new_words);
    const tag_t part = CONTEXT_ask_work_part();
    // The expressions receive the record's texts, not its numbers, so a formula is passed on as a
    // formula.
    const std::pair<tag_t, const char*> edits[] = {{diameters[0], record->major_diameter.text},
                                                   {diameters[1], record->minor_diameter.text},
                                                   {angle, record->angle.text},
                                                   {pitch, record->pitch.text},
                                                   {length, record->length.text}};
    for (const auto& [exp, text] : edits) {
        if (const int code = EXP_UI_edit_exp(part, exp, text); code != 0) {
            *error = code;
            return answer;
        }
    }
    const Values now = values_of(record);
    // Length is tested first because its change must also set THD_FLAG_LENGTH_TYPED in the stored
    // flags. The else keeps the feature from being logged twice when length and pitch change
    // together.
    if (differs(now.length, old.length)) {
        int typed[4] = {0, 0, 0, 0};
        OM_ask_ints(parms, P::thd_typeAttId, typed);
        typed[1] |= THD_FLAG_LENGTH_TYPED;
        OM_set_ints(parms, P::thd_typeAttId, 4, typed);
        UPDATE_log_object_to_update(feature->Tag());
    } else if (differs(now.major, old.major) || differs(now.minor, old.minor) || differs(now.angle, old.angle) ||
               differs(now.pitch, old.pitch) || record->rotation != old_rotation) {
        UPDATE_log_object_to_update(feature->Tag());
    }
    return answer;
}

int THD_edit_symbolic(Norvik::UICOMP_thread* component, Norvik::FEATURE_RECORD* feature, int* error) {
    *error = 0;
    thread* record = new_edit_record(component);
    if (record == nullptr) return MT_CANCEL_RESPONSE;
    brevel::ScopeExit free_record([record] { THD__free_thread_record(record); });
    int type = 0, flags = 0;
    char *form = nullptr, *method = nullptr, *callout = nullptr;
    tag_t length = NULL_TAG, pitch = NULL_TAG, angle = NULL_TAG, major = NULL_TAG, minor = NULL_TAG, size = NULL_TAG;
    tag_t fref = NULL_TAG, start = NULL_TAG;
    // The three strings come back as texts to be freed; take_text copies and frees them, so each
    // goes through it once.
    if (const int code = THD_get_symb_thd_parms(feature, &type, &record->tapered, &flags, &record->rotation,
                                                &record->number_of_starts, &record->full_thread,
                                                &record->include_instances, &form, &method, &callout, &length, &pitch,
                                                &angle, &major, &minor, &size, &fref, &start);
        code != 0) {
        *error = code;
        return MT_CANCEL_RESPONSE;
    }
    take_text(record->form, sizeof record->form, form);
    take_text(record->method, sizeof record->method, method);
    take_text(record->callout, sizeof record->callout, callout);
    record->face_data->fref = fref;
    // The feature reference is looked up here for a start on a solid; with another entity type, or
    // no start, start_data keeps what the new record held.
    if (start != NULL_TAG && RM_ask_entity_type(start) == ENTITY_TYPE_SOLID)
        record->start_data->fref = MOD_UI_ask_fref_of_disp_entity(start);
    record->type = THD_TYPE_SYMBOLIC, record->flags = 0, record->extra = 0;
    OM_ask_int(FREC_ask_parms_of_frec(feature), Norvik::SYMB_THD_PARMS::face_typeAttId, &record->face_kind);
    record->rotation_copy = record->rotation;
    load_value(record->length, length);
    load_value(record->pitch, pitch);
    load_value(record->angle, angle);
    load_value(record->major_diameter, major);
    load_value(record->minor_diameter, minor);
    load_value(record->size, size);
    // The texts are copied out because the dialog can overwrite them in place.
    char old_callout[THD_TEXT_SIZE], old_form[THD_TEXT_SIZE], old_method[THD_TEXT_SIZE];
    std::memcpy(old_callout, record->callout, sizeof old_callout);
    std::memcpy(old_form, record->form, sizeof old_form);
    std::memcpy(old_method, record->method, sizeof old_method);
    const Values old = values_of(record);
    const int old_tapered = record->tapered, old_full = record->full_thread, old_instances = record->include_instances;
    const int old_rotation = record->rotation, old_starts = record->number_of_starts;

    const int answer = THD__simp_dialog(record, THD_EDIT, THD_symbl_used_table_frec(feature));
    if (answer == MT_BACK_RESPONSE || answer == MT_CANCEL_RESPONSE) return answer;

    if (!CM_update_is_in_progress()) THD_symbl_change_exps_types(feature, false);
    if (const int code = THD_edit_parameters(feature, record); code != 0) {
        *error = code;
        return answer;
    }
    const Values now = values_of(record);
    // These fields count as a change of the feature; rotation, starts, callout, form and method
    // are left to the else-if below.
    const bool changed = differs(now.length, old.length) || record->tapered != old_tapered ||
                         record->full_thread != old_full || record->include_instances != old_instances ||
                         differs(now.major, old.major) || differs(now.minor, old.minor) ||
                         differs(now.angle, old.angle) || differs(now.pitch, old.pitch) || differs(now.size, old.size);
    if (std::strcmp(record->callout, " ") != 0) THD_symbl_change_exps_types(feature, true);
    // A changed value logs the feature and goes on to the display, no change at all returns, and a
    // display-only change skips just the feature. Example: starts going from 1 to 2 leave changed
    // false, yet the body and symbolic data are logged.
    if (changed) {
        UPDATE_log_object_to_update(feature->Tag());
    } else if (record->rotation == old_rotation && record->number_of_starts == old_starts &&
               std::strcmp(record->callout, old_callout) == 0 && std::strcmp(record->form, old_form) == 0 &&
               std::strcmp(record->method, old_method) == 0) {
        return answer;
    }
    // For a suppressed feature neither the body nor the symbolic display is logged.
    if (!SUP_ask_suppress_frec(feature)) {
        if (const tag_t body = THD_get_top_body_of_thread(feature); body != NULL_TAG) UPDATE_log_entity_to_update(body);
        THD__log_symbolic_data_for_update(feature);
    }
    return answer;
}
