// The rule-parameter items' callbacks: the values they keep, the point,
// direction and file sub-dialogs, the live labels under a temporary mark,
// and the write-back of the parameters as dynamic rules.
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxdialog/filebox.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_point.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxuihelp/ui_dirr.h"
#include "hxuihelp/ui_point.h"
#include "udf/udfs_zv_engine.h"
#include "udf/udfs_zv_rule_text.h"
#include "udf/udfs_zv_values.h"

namespace udfs_zv {
namespace {

// Options of the point and direction dialogs, kept for the whole process so that settings carry
// over from one call to the next. A ready flag is set when the initialisation returned 0, so a
// failed one is tried again at the next use.
struct SubDialogOptions {
    UI_POINT_options_s point{};
    UI_DIRR_options_s direction{};
    bool point_ready = false;
    bool direction_ready = false;
};
SubDialogOptions& sub_dialogs() {
    static SubDialogOptions options;
    return options;
}

// Finds the slot from the client data and marks both it and the engine as changed, before the new
// value is stored. An index outside 0 to slot_count - 1 gives null and marks nothing. The pointer
// goes into the slots vector, so it must not be kept across a resize.
Slot* changed_slot(void* data) {
    const int i = slot_of(data);
    if (i < 0 || i >= engine.slot_count) return nullptr;
    engine.changed = 1;
    engine.slots[static_cast<std::size_t>(i)].changed = true;
    return &engine.slots[static_cast<std::size_t>(i)];
}

// Where parameters are written back: the work part's instance manager and
// the instance's name, asked once per write-back.
struct Writer {
    Norvik::IM::InstanceManager* manager;
    const char* instance_name;
};
// The manager comes from whatever part is the work part at this moment, so the instance's part has
// to be made current before parameters are written.
Writer writer_of(Instance* instance) {
    return {IM_ask_instance_manager(CONTEXT_ask_work_part()), KBL_ask_name_of_instance(instance)};
}
void write_parameter(const Writer& writer, Instance* instance, const Slot& slot);
Norvik::IM::Rule* rule_named(Instance* instance, const std::string& name) {
    return KBL_ask_rule_of_instance(instance, DFK_ask_token(name.c_str()));
}

// After a change: the labels that depend on the values follow them, the
// model is left as it was.
void live_update(DLG_cb_data_s* dialog) {
    // Without labels that depend on the values there is nothing to recompute, and the cost of the
    // mark and the evaluation is spared at each change.
    if (!engine.dynamic_labels || engine.instance == nullptr) return;
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, "temp_mark");
    // Declared before the work part guard and therefore run after it: the work part is put back
    // first, then the temporary rules are undone. The early return below is covered too.
    brevel::ScopeExit undo([&mark] { CMERR_undo_and_delete_mark(&mark); });
    Instance* instance = engine.instance;
    brevel::QuietWorkPart work(KBL_ask_part_of_instance(instance));
    if (rule_named(instance, "input_parameters") == nullptr) return;
    // Writes the parameters of all slots, not just the changed ones, so the evaluation sees the
    // dialog's full present state.
    write_parameters(instance, false);
    // Evaluated after the write and before the list is asked for, so the labels are read from the
    // new values.
    KBL_evaluate_rule(instance, DFK_ask_token("input_parameters"));
    RuleValue list;
    udfs_zv::ask(instance, "input_parameters", &list);
    auto* values = list.list();
    // The list keeps its order as it is recomputed: each label line is
    // read again at its own place.
    for (int i = 0; values != nullptr && i < engine.slot_count; ++i) {
        // list_index is the slot's place in the parameter list, which need not equal the slot
        // number i. Slots that are not label lines have label_item -1 and are passed over.
        Slot& s = engine.slots[static_cast<std::size_t>(i)];
        if (s.label_item < 0) continue;
        auto* text = udfs_zv::as<Norvik::IM::StringInstanceValue>(values->element(s.list_index),
                                                                     Norvik::IM::StringInstanceValueClassId);
        // An element that is not a string leaves the label with its previous text.
        if (text == nullptr) continue;
        copy_text(s.text, text->value());
        mtChangeItemLabel(dialog, s.label_item, s.text);
    }
}

}  // namespace

// The plain value callbacks share one pattern: store the value in the slot, then refresh the
// labels. Return value 1 goes back to the dialog in each case.
int real_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    if (Slot* s = changed_slot(data)) s->real = value->real;
    live_update(dialog);
    return 1;
}

int integer_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    if (Slot* s = changed_slot(data)) s->integer = value->integer;
    live_update(dialog);
    return 1;
}

int text_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    // The slot holds 256 characters including the end mark, so longer input is cut to 255.
    if (Slot* s = changed_slot(data)) copy_text(s->text, value->text);
    live_update(dialog);
    return 1;
}

int toggle_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    // The toggle delivers its state in the integer member.
    if (Slot* s = changed_slot(data)) s->boolean = value->integer;
    live_update(dialog);
    return 1;
}

// The field and its scale are neighbouring items, the scale at the field's index plus 1. The typed
// value goes to the scale, is read back, and what the scale then holds goes to both field and
// slot, so the two items agree even if the scale adjusted the input.
int range_field_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    Slot* s = changed_slot(data);
    if (s == nullptr) return 1;
    QJUI_value_cb_s to_scale{};
    to_scale.real = s->real_range ? value->real : value->integer;
    mtSetItemValue(dialog, value->item_index + 1, &to_scale);
    QJUI_value_cb_s back{};
    mtAskItemValue(dialog, value->item_index + 1, &back);
    QJUI_value_cb_s to_field{};
    to_field.real = back.real;
    // The conversion cuts the fraction off: a scale at 4.7 gives the integer 4.
    to_field.integer = static_cast<int>(back.real);
    mtSetItemValue(dialog, value->item_index, &to_field);
    s->real = back.real;
    s->integer = to_field.integer;
    if (s->real_range) live_update(dialog);
    return 1;
}

// The counterpart of range_field_cb: here the item that changed is the scale, so the field is at
// the index minus 1.
int range_scale_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    Slot* s = changed_slot(data);
    if (s == nullptr) return 1;
    QJUI_value_cb_s to_field{};
    to_field.real = value->real;
    to_field.integer = static_cast<int>(value->real);
    mtSetItemValue(dialog, value->item_index - 1, &to_field);
    // Integer ranges compare the truncated value. With 3 stored, moving the scale from 3.2 to 3.9
    // still gives 3, so the labels are not recomputed for a move that changes nothing.
    const bool differs = s->real_range ? s->real != value->real : s->integer != to_field.integer;
    if (!differs) return 1;
    s->real = value->real;
    s->integer = to_field.integer;
    live_update(dialog);
    return 1;
}

int point_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    Slot* s = changed_slot(data);
    if (s == nullptr) return 1;
    SubDialogOptions& o = sub_dialogs();
    if (!o.point_ready) o.point_ready = UI_POINT_init_options(&o.point) == 0;
    o.point.part = CONTEXT_ask_work_part();
    o.point.has_default = 1;
    // The dialog starts from the slot's present point.
    std::memcpy(o.point.default_position, s->point, sizeof s->point);
    tag_t point = NULL_TAG;
    const int answer = UI_POINT_construct("Select point", &o.point, &point);
    // Decided by whether a point came back, not by the answer. If its coordinates cannot be read,
    // the slot keeps the old ones and the marker is drawn there.
    if (point != NULL_TAG) {
        double coordinates[3] = {};
        if (POINT_ask_coordinates(point, coordinates) == 0) std::memcpy(s->point, coordinates, sizeof coordinates);
        // The coordinates have been copied by now, so a point for which RM_is_object is false can
        // be deleted; others stay in the model.
        if (!RM_is_object(point)) {
            UPDATE_log_entity_to_delete(point);
            UPDATE_do_delete_no_update();
        }
        DSS_TEMP_display_markers(-1, 3, 0, 3, 1, s->point);
    }
    live_update(dialog);
    // Cancel in the sub-dialog ends the parameter dialog as well, after the labels have been
    // refreshed.
    if (answer == MT_CANCEL_RESPONSE) mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    return 1;
}

int vector_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    Slot* s = changed_slot(data);
    if (s == nullptr) return 1;
    SubDialogOptions& o = sub_dialogs();
    if (!o.direction_ready) o.direction_ready = UI_DIRR_init_options(&o.direction) == 0;
    std::snprintf(o.direction.cue, sizeof o.direction.cue, "%s", "Select vector");
    const double origin[3] = {};
    // The dialog edits a direction object, so one is made from the slot's vector at the origin. It
    // serves as a carrier and is deleted once the result has been copied.
    tag_t direction = DIRR_create_doubles(CONTEXT_ask_work_part(), 0, origin, s->vector);
    std::uint8_t edited = 0;
    const int answer = UI_DIRR_edit_dialog(&o.direction, &direction, &edited);
    if (direction != NULL_TAG) {
        double vector[3] = {};
        // The slot is overwritten only after a successful read, so a failure keeps the previous
        // vector.
        if (DIRR_ask_direction(direction, vector) == 0) std::memcpy(s->vector, vector, sizeof vector);
        UPDATE_log_entity_to_delete(direction);
        UPDATE_do_delete_no_update();
    }
    live_update(dialog);
    if (answer == UI_DIRR_CANCEL) mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    return 1;
}

// The filters come from a companion rule named after the parameter with "_file_extension" added.
// Elements that are not strings are skipped, and if none remain every file is offered.
int file_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    Slot* s = changed_slot(data);
    if (s == nullptr) return 1;
    std::vector<std::string> filters;
    RuleValue extensions;
    udfs_zv::ask(engine.instance, std::string(s->name) + "_file_extension", &extensions);
    auto* list = extensions.list();
    for (int i = 0; list != nullptr && i < list->count(); ++i)
        if (auto* t = udfs_zv::as<Norvik::IM::StringInstanceValue>(list->element(i),
                                                                      Norvik::IM::StringInstanceValueClassId))
            filters.emplace_back(t->value());
    if (filters.empty()) filters.emplace_back("*.*");
    std::vector<const char*> texts;
    // These pointers refer to the strings in filters, which must not change until the file dialog
    // has returned.
    for (const std::string& f : filters) texts.push_back(f.c_str());
    // The dialog works on a copy, so the slot's text is replaced on OK and kept on any other
    // answer.
    char chosen[kTextSize] = {};
    copy_text(chosen, s->text);
    const int answer = MT_create_file_dialog("Select File", s->text, texts.data(), static_cast<int>(texts.size()),
                                             chosen, static_cast<int>(sizeof chosen));
    if (answer == MT_OK_RESPONSE) copy_text(s->text, chosen);
    live_update(dialog);
    if (answer == MT_CANCEL_RESPONSE) mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    return 1;
}

namespace {

// ---- writing back -----------------------------------------------------------------

std::string formatted(double value) { return udfs_zv::number_text(value); }

// Builds a constructor text such as Point(x,y,z), with commas and no spaces between the three
// numbers.
std::string triple(const char* word, const double v[3]) {
    return std::string(word) + "(" + formatted(v[0]) + "," + formatted(v[1]) + "," + formatted(v[2]) + ")";
}

// The type and value texts of an option's chosen element; false for an
// element that gives none.
bool option_rule_texts(Instance* instance, const Slot& slot, std::string* type, std::string* value) {
    RuleValue options;
    udfs_zv::ask(instance, std::string(slot.name) + "_option", &options);
    auto* list = options.list();
    int position = 0;
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        std::string text;
        if (!udfs_zv::option_text(list->element(i), &text)) continue;
        // The chosen number counts just the elements that give a text, as those without one were
        // skipped above. With four elements of which the second has no text, choice 1 passes the
        // first, skips the second and takes the third.
        if (position++ != slot.integer) continue;
        return udfs_zv::value_rule_texts(list->element(i), type, value);
    }
    return false;
}

// The type and value texts of a slot's dynamic rule; false when nothing is written.
bool rule_texts(Instance* instance, const Slot& slot, std::string* type, std::string* value) {
    // Maps each kind to the type word and the value expression the rule is created with.
    // Separators and label lines reach the default and give false, as they carry no input. Names
    // and options can also give false when their helper finds no texts.
    switch (slot.kind) {
    case Kind::point: *type = "point", *value = triple("Point", slot.point); return true;
    case Kind::vector: *type = "vector", *value = triple("Vector", slot.vector); return true;
    case Kind::number: *type = "number", *value = formatted(slot.real); return true;
    case Kind::integer: *type = "integer", *value = std::to_string(slot.integer); return true;
    case Kind::boolean: *type = "boolean", *value = slot.boolean ? "True" : "False"; return true;
    case Kind::string:
    // Text goes through the literal writer because the value is read as an expression, where bare
    // text would not stand for a string.
    case Kind::file: *type = "string", *value = UDFS_zv_string_literal(slot.text); return true;
    case Kind::name: return udfs_zv::name_rule_texts(slot.text, type, value);
    case Kind::range:
        // A range is written as a number or an integer according to its kind, though the slot
        // holds both forms.
        if (slot.real_range) return *type = "number", *value = formatted(slot.real), true;
        return *type = "integer", *value = std::to_string(slot.integer), true;
    case Kind::option: return option_rule_texts(instance, slot, type, value);
    default: return false;
    }
}

void write_parameter(const Writer& writer, Instance* instance, const Slot& slot) {
    // Slots without a rule name or without dialog items have no value to write.
    if (slot.name == nullptr || !slot.has_items) return;
    std::string type, value;
    if (!rule_texts(instance, slot, &type, &value)) return;
    KBL_create_dynamic_rule(writer.manager, writer.instance_name, slot.name, type.c_str(), value.c_str());
}

}  // namespace

// Used by live_update for a temporary write of everything, and by callers who want just the
// changed slots. The changed marks are read but not reset here, so a second call with changed_only
// writes the same slots again.
bool write_parameters(Instance* instance, bool changed_only) {
    const Writer writer = writer_of(instance);
    bool points = false;
    for (int i = 0; i < engine.slot_count; ++i) {
        const Slot& s = engine.slots[static_cast<std::size_t>(i)];
        if (s.name == nullptr || (changed_only && !s.changed)) continue;
        write_parameter(writer, instance, s);
        // Records that a point or vector slot was among those selected, whether or not
        // write_parameter created a rule for it.
        points = points || s.kind == Kind::point || s.kind == Kind::vector;
    }
    return points;
}

}  // namespace udfs_zv
