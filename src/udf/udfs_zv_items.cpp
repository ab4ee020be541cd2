// The rule-parameter item engine: what each element of an instance's
// "input_parameters" list becomes in the dialog, the values the callbacks
// keep, the live labels and the write-back as dynamic rules.
#include "udf/udfs_zv_items.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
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
#include "udf/udfs_zv_rule_text.h"
#include "udf/udfs_zv_values.h"

namespace {

using Norvik::IM::Instance;
using udfs_zv::RuleValue;

constexpr std::size_t kTextSize = 256;

enum class Kind { separator, label_line, range, option, file, point, vector, number, integer, string, boolean, name };

// What the items of one kind look like: the item kinds, the item count and
// the callback reasons of the value item.
struct KindLayout {
    Kind kind;
    int items;     // items built
    int count;     // what it adds to the parameter count
};
constexpr KindLayout kLayouts[] = {
    {Kind::separator, 1, 0}, {Kind::label_line, 1, 1}, {Kind::range, 2, 2}, {Kind::option, 1, 1},
    {Kind::file, 2, 1},      {Kind::point, 2, 1},      {Kind::vector, 2, 1}, {Kind::number, 1, 1},
    {Kind::integer, 1, 1},   {Kind::string, 1, 1},     {Kind::boolean, 1, 1}, {Kind::name, 1, 1},
};

const KindLayout& layout_of(Kind kind) {
    for (const KindLayout& l : kLayouts)
        if (l.kind == kind) return l;
    return kLayouts[0];
}

// The kinds a rule's type decides, after the kinds its companion rules decide.
struct TypeKind {
    const char* type;
    Kind kind;
};
constexpr TypeKind kTypeKinds[] = {{"point", Kind::point},   {"vector", Kind::vector}, {"number", Kind::number},
                                   {"integer", Kind::integer}, {"string", Kind::string}, {"boolean", Kind::boolean},
                                   {"name", Kind::name}};
struct SuffixKind {
    const char* suffix;
    Kind kind;
};
constexpr SuffixKind kSuffixKinds[] = {{"_range", Kind::range}, {"_option", Kind::option},
                                       {"_file_extension", Kind::file}};

struct Slot {
    Kind kind = Kind::separator;
    bool has_items = false;
    bool real_range = false;
    double real = 0;
    int integer = 0;
    int boolean = 0;
    double point[3] = {};
    double vector[3] = {};
    char text[kTextSize] = {};
    char label[kTextSize] = {};
    char* name = nullptr;  // host text, the parameter's rule name
    std::vector<std::string> option_store;
    std::vector<const char*> option_texts;
    MT_options_s option_list{};
    UICOM_scale_options_t scale{};
    char low_text[64] = {};
    char high_text[64] = {};
    int label_item = -1;  // a label line's item
    int list_index = -1;  // the element of the parameter list the slot is for
    bool changed = false;
};

struct ZvEngine {
    std::vector<Slot> slots;
    std::vector<int> item_slot;  // per item index from the array's start
    Instance* instance = nullptr;
    int slot_count = 0;
    int parameter_count = 0;
    unsigned char changed = 0;
    bool dynamic_labels = false;
};

ZvEngine engine;

// The sub-dialogs' options live as long as the process.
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

std::string lower(const char* text) {
    std::string out = text ? text : "";
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

Norvik::IM::Rule* rule_named(Instance* instance, const std::string& name) {
    return KBL_ask_rule_of_instance(instance, DFK_ask_token(name.c_str()));
}

// The kind of a parameter that has a rule; false for a type that cannot be shown.
bool parameter_kind(Instance* instance, const std::string& name, Norvik::IM::Rule* rule, Kind* kind) {
    for (const SuffixKind& s : kSuffixKinds)
        if (rule_named(instance, name + s.suffix) != nullptr) return *kind = s.kind, true;
    const std::string type = lower(KBL_ask_rule_type(rule));
    for (const TypeKind& t : kTypeKinds)
        if (type == t.type) return *kind = t.kind, true;
    return false;
}

// What one element of the parameter list is.
struct Element {
    enum { parameter, separator, label_line, ignored } what = ignored;
    Kind kind = Kind::separator;
    std::string name;  // of a parameter
    std::string text;  // of a label line
    bool shown = true; // a parameter of a kind the dialog can show
};

Element read_element(Instance* instance, Norvik::IM::InstanceValue* value) {
    Element e;
    if (auto* name = udfs_zv::as<Norvik::IM::NameInstanceValue>(value, Norvik::IM::NameInstanceValueClassId)) {
        e.name = name->name();
        if (Norvik::IM::Rule* rule = rule_named(instance, e.name)) {
            e.what = Element::parameter;
            e.shown = parameter_kind(instance, e.name, rule, &e.kind);
        } else if (DFK_ask_token(e.name.c_str()) == DFK_ask_token("separator")) {
            e.what = Element::separator;
            e.kind = Kind::separator;
        }
        return e;
    }
    if (auto* text = udfs_zv::as<Norvik::IM::StringInstanceValue>(value, Norvik::IM::StringInstanceValueClassId)) {
        e.what = Element::label_line;
        e.kind = Kind::label_line;
        e.text = text->value();
    }
    return e;
}

// Every element of the root instance's parameter list, in order; false
// without an "input_parameters" rule.
bool read_parameters(Instance* instance, std::vector<Element>* elements) {
    RuleValue list;
    if (!udfs_zv::parameter_list(instance, &list)) return false;
    auto* values = list.list();
    for (int i = 0; values != nullptr && i < values->count(); ++i)
        elements->push_back(read_element(instance, values->element(i)));
    return true;
}

// ---- building ---------------------------------------------------------------------

void copy_text(char* to, const char* from) { std::snprintf(to, kTextSize, "%s", from ? from : ""); }

void label_of(Instance* instance, const std::string& name, Slot& slot) {
    RuleValue label;
    udfs_zv::ask(instance, name + "_label", &label);
    if (auto* text = label.as<Norvik::IM::StringInstanceValue>(Norvik::IM::StringInstanceValueClassId))
        copy_text(slot.label, text->value());
    else
        copy_text(slot.label, name.c_str());
}

void read_current_value(Instance* instance, Slot& slot) {
    RuleValue value;
    udfs_zv::ask(instance, slot.name, &value);
    using namespace Norvik::IM;
    switch (slot.kind) {
    case Kind::number:
        if (auto* v = value.as<NumberInstanceValue>(NumberInstanceValueClassId)) slot.real = v->value();
        break;
    case Kind::integer:
        if (auto* v = value.as<IntegerInstanceValue>(IntegerInstanceValueClassId)) slot.integer = v->value();
        break;
    case Kind::string:
    case Kind::file:
        if (auto* v = value.as<StringInstanceValue>(StringInstanceValueClassId)) copy_text(slot.text, v->value());
        break;
    case Kind::name:
        if (auto* v = value.as<NameInstanceValue>(NameInstanceValueClassId)) copy_text(slot.text, v->name());
        break;
    default: break;  // booleans, points and vectors have no value class here: 0 and (0, 0, 0)
    }
}

// The number of a list element that is an integer or a number.
bool number_of(Norvik::IM::InstanceValue* value, double* number, std::string* text) {
    using namespace Norvik::IM;
    if (auto* i = udfs_zv::as<IntegerInstanceValue>(value, IntegerInstanceValueClassId)) {
        *number = i->value();
        *text = std::to_string(i->value());
        return true;
    }
    if (auto* n = udfs_zv::as<NumberInstanceValue>(value, NumberInstanceValueClassId)) {
        *number = n->value();
        *text = udfs_zv::number_text(n->value());
        return true;
    }
    return false;
}

// A range's scale from its range rule; false (no items) without a usable one.
bool read_range(Instance* instance, Slot& slot) {
    RuleValue range;
    udfs_zv::ask(instance, std::string(slot.name) + "_range", &range);
    auto* ends = range.list();
    if (ends == nullptr || ends->count() < 2) return false;
    double low = 0, high = 0;
    std::string low_text, high_text;
    if (!number_of(ends->element(0), &low, &low_text) || !number_of(ends->element(1), &high, &high_text)) return false;
    RuleValue value;
    udfs_zv::ask(instance, slot.name, &value);
    double current = 0;
    std::string ignored;
    if (!number_of(value.value, &current, &ignored)) return false;
    slot.real_range = value.as<Norvik::IM::NumberInstanceValue>(Norvik::IM::NumberInstanceValueClassId) != nullptr;
    slot.real = current;
    slot.integer = static_cast<int>(current);
    std::snprintf(slot.low_text, sizeof slot.low_text, "%s", low_text.c_str());
    std::snprintf(slot.high_text, sizeof slot.high_text, "%s", high_text.c_str());
    MT_init_scale_options_extended(&slot.scale, low, high, slot.real_range ? 3 : 0, 1, slot.real_range ? 1 : 0, 0,
                                   true, false, slot.low_text, slot.high_text);
    return true;
}

void read_options(Instance* instance, Slot& slot) {
    RuleValue options;
    udfs_zv::ask(instance, std::string(slot.name) + "_option", &options);
    RuleValue current;
    udfs_zv::ask(instance, slot.name, &current);
    slot.integer = 0;
    auto* list = options.list();
    for (int i = 0; list != nullptr && i < list->count(); ++i) {
        std::string text;
        if (!udfs_zv::option_text(list->element(i), &text)) continue;
        if (current.value != nullptr && udfs_zv::same_value(list->element(i), current.value))
            slot.integer = static_cast<int>(slot.option_store.size());
        slot.option_store.push_back(std::move(text));
    }
    for (const std::string& text : slot.option_store) slot.option_texts.push_back(text.c_str());
    slot.option_list = {static_cast<int>(slot.option_texts.size()), slot.option_texts.data(), 0};
}

// ---- callbacks --------------------------------------------------------------------

int slot_of(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data)); }
void* data_of(int slot) { return reinterpret_cast<void*>(static_cast<std::intptr_t>(slot)); }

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
Writer writer_of(Instance* instance) {
    return {IM_ask_instance_manager(CONTEXT_ask_work_part()), KBL_ask_name_of_instance(instance)};
}
void write_parameter(const Writer& writer, Instance* instance, const Slot& slot);

// After a change: the labels that depend on the values follow them, the
// model is left as it was.
void live_update(DLG_cb_data_s* dialog) {
    if (!engine.dynamic_labels || engine.instance == nullptr) return;
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, "temp_mark");
    brevel::ScopeExit undo([&mark] { CMERR_undo_and_delete_mark(&mark); });
    Instance* instance = engine.instance;
    brevel::QuietWorkPart work(KBL_ask_part_of_instance(instance));
    if (rule_named(instance, "input_parameters") == nullptr) return;
    const Writer writer = writer_of(instance);
    for (int i = 0; i < engine.slot_count; ++i) write_parameter(writer, instance, engine.slots[static_cast<std::size_t>(i)]);
    KBL_evaluate_rule(instance, DFK_ask_token("input_parameters"));
    RuleValue list;
    udfs_zv::ask(instance, "input_parameters", &list);
    auto* values = list.list();
    // The list keeps its order as it is recomputed: each label line is
    // read again at its own place.
    for (int i = 0; values != nullptr && i < engine.slot_count; ++i) {
        Slot& s = engine.slots[static_cast<std::size_t>(i)];
        if (s.label_item < 0) continue;
        auto* text = udfs_zv::as<Norvik::IM::StringInstanceValue>(values->element(s.list_index),
                                                                     Norvik::IM::StringInstanceValueClassId);
        if (text == nullptr) continue;
        copy_text(s.text, text->value());
        mtChangeItemLabel(dialog, s.label_item, s.text);
    }
}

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
    if (Slot* s = changed_slot(data)) copy_text(s->text, value->text);
    live_update(dialog);
    return 1;
}

int toggle_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    if (Slot* s = changed_slot(data)) s->boolean = value->integer;
    live_update(dialog);
    return 1;
}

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
    to_field.integer = static_cast<int>(back.real);
    mtSetItemValue(dialog, value->item_index, &to_field);
    s->real = back.real;
    s->integer = to_field.integer;
    if (s->real_range) live_update(dialog);
    return 1;
}

int range_scale_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    Slot* s = changed_slot(data);
    if (s == nullptr) return 1;
    QJUI_value_cb_s to_field{};
    to_field.real = value->real;
    to_field.integer = static_cast<int>(value->real);
    mtSetItemValue(dialog, value->item_index - 1, &to_field);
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
    std::memcpy(o.point.default_position, s->point, sizeof s->point);
    tag_t point = NULL_TAG;
    const int answer = UI_POINT_construct("Select point", &o.point, &point);
    if (point != NULL_TAG) {
        double coordinates[3] = {};
        if (POINT_ask_coordinates(point, coordinates) == 0) std::memcpy(s->point, coordinates, sizeof coordinates);
        if (!RM_is_object(point)) {
            UPDATE_log_entity_to_delete(point);
            UPDATE_do_delete_no_update();
        }
        DSS_TEMP_display_markers(-1, 3, 0, 3, 1, s->point);
    }
    live_update(dialog);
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
    tag_t direction = DIRR_create_doubles(CONTEXT_ask_work_part(), 0, origin, s->vector);
    std::uint8_t edited = 0;
    const int answer = UI_DIRR_edit_dialog(&o.direction, &direction, &edited);
    if (direction != NULL_TAG) {
        double vector[3] = {};
        if (DIRR_ask_direction(direction, vector) == 0) std::memcpy(s->vector, vector, sizeof vector);
        UPDATE_log_entity_to_delete(direction);
        UPDATE_do_delete_no_update();
    }
    live_update(dialog);
    if (answer == UI_DIRR_CANCEL) mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    return 1;
}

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
    for (const std::string& f : filters) texts.push_back(f.c_str());
    char chosen[kTextSize] = {};
    copy_text(chosen, s->text);
    const int answer = MT_create_file_dialog("Select File", s->text, texts.data(), static_cast<int>(texts.size()),
                                             chosen, static_cast<int>(sizeof chosen));
    if (answer == MT_OK_RESPONSE) copy_text(s->text, chosen);
    live_update(dialog);
    if (answer == MT_CANCEL_RESPONSE) mtEndEventLoop(dialog, MT_CANCEL_RESPONSE);
    return 1;
}

// ---- items ------------------------------------------------------------------------

// The layout attributes of a field, a toggle or a point/vector/file label:
// beside the item before it, or at the left of the dialog for the first.
void field_attributes(MT_item_s* item, int at, MT_callback_t callback, int slot, int second_reason) {
    void* data = data_of(slot);
    const int reason = at == 0 ? MT_REASON_VALUE_CHANGED : second_reason;
    if (at == 0)
        mtVaAddExtendedAttributes(-2, 1, item, 5, MT_REASON_ACTIVATE, callback, data, reason, callback, data, 0, 9, 2,
                                  9, 1, 9, 3, 0, 0);
    else
        mtVaAddExtendedAttributes(-2, 1, item, 5, MT_REASON_ACTIVATE, callback, data, reason, callback, data, 0, 9, 2,
                                  8, 1, at - 1, 9, 3, 0, 0);
}

void button_pair(MT_item_s* items, int at, Slot& slot, int slot_index, const char* bitmap, MT_callback_t callback,
                 void* callback_data) {
    MT_item_s& label = items[at];
    MT_initialize_item(&label);
    label.kind = MT_LABEL_ITEM;
    label.label = slot.label;
    MT_item_s& button = items[at + 1];
    MT_initialize_item(&button);
    button.kind = MT_BUTTON_ITEM;
    button.label = slot.name;
    button.bitmap = bitmap;
    if (at == 0) {
        mtVaAddExtendedAttributes(-2, 1, &label, 9, 1, 9, 2, 0, 1, &button, 5, MT_REASON_ACTIVATE, callback,
                                  data_of(slot_index), 0, 9, 1, 9, 3, 20, MT_REASON_ACTIVATE, 0, 0, 0);
    } else {
        mtVaAddExtendedAttributes(-2, 1, &label, 8, 1, at - 1, 9, 2, 0, 1, &button, 5, MT_REASON_ACTIVATE, callback,
                                  data_of(slot_index), 0, 8, 1, at - 1, 9, 3, 20, MT_REASON_ACTIVATE, 0, 0, 0);
    }
    button.application_data = callback_data;
}

// Builds the items of one slot at `at`; the next free index.
int build_slot(Instance* instance, MT_item_s* items, int at, int slot_index) {
    Slot& s = engine.slots[static_cast<std::size_t>(slot_index)];
    auto record = [&](int n) {
        for (int k = 0; k < n; ++k)
            if (at + k < static_cast<int>(engine.item_slot.size())) engine.item_slot[static_cast<std::size_t>(at + k)] = slot_index;
        s.has_items = true;
        return at + n;
    };
    MT_item_s& item = items[at];
    switch (s.kind) {
    case Kind::separator:
        MT_initialize_item(&item);
        item.kind = MT_SEPARATOR_ITEM;
        return record(1);
    case Kind::label_line:
        MT_initialize_item(&item);
        item.kind = MT_LABEL_ITEM;
        item.label = s.text;
        s.label_item = at;
        engine.dynamic_labels = true;
        return record(1);
    case Kind::number:
    case Kind::integer:
    case Kind::string:
    case Kind::name: {
        MT_initialize_item(&item);
        item.label = s.label;
        MT_callback_t callback = text_cb;
        if (s.kind == Kind::number) {
            item.kind = MT_REAL_ITEM, item.value = &s.real, callback = real_cb;
        } else if (s.kind == Kind::integer) {
            item.kind = MT_INTEGER_ITEM, item.value = &s.integer, callback = integer_cb;
        } else {
            item.kind = MT_TEXT_ITEM, item.value = s.text, item.text_size = static_cast<int>(kTextSize);
        }
        if (s.kind == Kind::string) mtVaAddExtendedAttributes(-2, 1, &item, 17, 20, 0, 0);
        field_attributes(&item, at, callback, slot_index, MT_REASON_FIELD_LEFT);
        return record(1);
    }
    case Kind::boolean: {
        MT_initialize_item(&item);
        item.kind = MT_TOGGLE_ITEM;
        item.label = s.label;
        item.value = &s.boolean;
        void* data = data_of(slot_index);
        if (at == 0)
            mtVaAddExtendedAttributes(-2, 1, &item, 5, MT_REASON_VALUE_CHANGED, toggle_cb, data, MT_REASON_ACTIVATE,
                                      toggle_cb, data, 0, 9, 2, 9, 1, 9, 3, 0, 0);
        else
            mtVaAddExtendedAttributes(-2, 1, &item, 5, MT_REASON_VALUE_CHANGED, toggle_cb, data, MT_REASON_ACTIVATE,
                                      toggle_cb, data, 0, 9, 2, 8, 1, at - 1, 9, 3, 0, 0);
        return record(1);
    }
    case Kind::option:
        MT_initialize_item(&item);
        item.kind = MT_OPTION_MENU_ITEM;
        item.label = s.label;
        item.value = &s.integer;
        item.choice_count = s.option_list.count;
        item.choices = s.option_texts.empty() ? nullptr : s.option_texts.data();
        item.options = &s.option_list;
        mtVaAddExtendedAttributes(-2, 1, &item, 5, MT_REASON_ACTIVATE, integer_cb, data_of(slot_index),
                                  MT_REASON_VALUE_CHANGED, integer_cb, data_of(slot_index), 0, 9, 2, 9, 3, 0, 0);
        return record(1);
    case Kind::range: {
        if (!read_range(instance, s)) return at;
        MT_item_s& field = items[at];
        MT_initialize_item(&field);
        field.kind = s.real_range ? MT_REAL_ITEM : MT_INTEGER_ITEM;
        field.label = s.label;
        field.value = s.real_range ? static_cast<void*>(&s.real) : static_cast<void*>(&s.integer);
        MT_item_s& scale = items[at + 1];
        MT_initialize_item(&scale);
        scale.kind = MT_SCALE_ITEM;
        scale.value = &s.real;
        scale.scale = &s.scale;
        void* data = data_of(slot_index);
        mtVaAddExtendedAttributes(-2, 1, &field, 17, 4, 5, MT_REASON_ACTIVATE, range_field_cb, data, 0, 9, 2, 9, 3, 0,
                                  1, &scale, 5, MT_REASON_VALUE_CHANGED, range_scale_cb, data, MT_REASON_DRAGGED,
                                  range_scale_cb, data, 0, 9, 2, 9, 3, 0, 0);
        return record(2);
    }
    case Kind::point:
        button_pair(items, at, s, slot_index, "topointdialog", point_cb, s.point);
        return record(2);
    case Kind::vector:
        button_pair(items, at, s, slot_index, "tovectordialog", vector_cb, s.vector);
        return record(2);
    case Kind::file:
        button_pair(items, at, s, slot_index, "fileopen", file_cb, nullptr);
        return record(2);
    }
    return at;
}

// ---- writing back -----------------------------------------------------------------

std::string formatted(double value) { return udfs_zv::number_text(value); }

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
        if (position++ != slot.integer) continue;
        return udfs_zv::value_rule_texts(list->element(i), type, value);
    }
    return false;
}

// The type and value texts of a slot's dynamic rule; false when nothing is written.
bool rule_texts(Instance* instance, const Slot& slot, std::string* type, std::string* value) {
    switch (slot.kind) {
    case Kind::point: *type = "point", *value = triple("Point", slot.point); return true;
    case Kind::vector: *type = "vector", *value = triple("Vector", slot.vector); return true;
    case Kind::number: *type = "number", *value = formatted(slot.real); return true;
    case Kind::integer: *type = "integer", *value = std::to_string(slot.integer); return true;
    case Kind::boolean: *type = "boolean", *value = slot.boolean ? "True" : "False"; return true;
    case Kind::string:
    case Kind::file: *type = "string", *value = UDFS_zv_string_literal(slot.text); return true;
    case Kind::name: return udfs_zv::name_rule_texts(slot.text, type, value);
    case Kind::range:
        if (slot.real_range) return *type = "number", *value = formatted(slot.real), true;
        return *type = "integer", *value = std::to_string(slot.integer), true;
    case Kind::option: return option_rule_texts(instance, slot, type, value);
    default: return false;
    }
}

void write_parameter(const Writer& writer, Instance* instance, const Slot& slot) {
    if (slot.name == nullptr || !slot.has_items) return;
    std::string type, value;
    if (!rule_texts(instance, slot, &type, &value)) return;
    KBL_create_dynamic_rule(writer.manager, writer.instance_name, slot.name, type.c_str(), value.c_str());
}

}  // namespace

int UDFS_zv_ask_num_item(Norvik::IM::Instance* instance, int* count) {
    if (count != nullptr) *count = 0;
    if (instance == nullptr) return 0;
    brevel::QuietWorkPart work(KBL_ask_part_of_instance(instance));
    Instance* root = udfs_zv::root_instance(instance);
    std::vector<Element> elements;
    if (!read_parameters(root, &elements)) return 0;
    int items = 0, parameters = 0;
    for (const Element& e : elements) {
        if (e.what == Element::ignored) continue;
        if (e.what == Element::parameter) {
            const KindLayout& l = layout_of(e.shown ? e.kind : Kind::number);
            items += l.items;
            parameters += e.kind == Kind::range ? 2 : 1;
            continue;
        }
        items += 1;
        parameters += e.what == Element::label_line ? 1 : 0;
    }
    if (count != nullptr) *count = parameters;
    return items;
}

int UDFS_zv_set_item(Norvik::IM::Instance* instance, int item_count, MT_item_s* items, int first_index) {
    engine.changed = 0;
    engine.parameter_count = item_count;
    if (item_count <= 0 || instance == nullptr || items == nullptr) return first_index;
    brevel::QuietWorkPart work(KBL_ask_part_of_instance(instance));
    Instance* root = udfs_zv::root_instance(instance);
    std::vector<Element> elements;
    const bool has_list = read_parameters(root, &elements);
    engine.slots.clear();
    engine.slots.resize(elements.size());
    engine.item_slot.assign(static_cast<std::size_t>(first_index + item_count), -1);
    engine.dynamic_labels = false;
    engine.slot_count = 0;
    if (!has_list) return first_index;
    engine.instance = root;
    int at = first_index;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const Element& e = elements[k];
        if (e.what == Element::ignored || (e.what == Element::parameter && !e.shown)) continue;
        const int index = engine.slot_count++;
        Slot& s = engine.slots[static_cast<std::size_t>(index)];
        s.kind = e.kind;
        s.list_index = static_cast<int>(k);
        if (e.what == Element::label_line) copy_text(s.text, e.text.c_str());
        if (e.what == Element::parameter) {
            s.name = SM_string_copy(e.name.c_str());
            label_of(root, e.name, s);
            if (s.kind == Kind::option)
                read_options(root, s);
            else if (s.kind != Kind::range)
                read_current_value(root, s);
        }
        // A count too small for the list builds what fits.
        if (at + layout_of(s.kind).items > first_index + item_count) break;
        at = build_slot(root, items, at, index);
    }
    return at;
}

bool UDFS_zv_apply(Norvik::IM::Instance* instance) {
    if (instance == nullptr || engine.slot_count == 0) return engine.changed != 0;
    brevel::QuietWorkPart work(KBL_ask_part_of_instance(instance));
    Instance* root = udfs_zv::root_instance(instance);
    const Writer writer = writer_of(root);
    bool erase = false;
    for (int i = 0; i < engine.slot_count; ++i) {
        const Slot& s = engine.slots[static_cast<std::size_t>(i)];
        if (s.name == nullptr || !s.changed) continue;
        write_parameter(writer, root, s);
        erase = erase || s.kind == Kind::point || s.kind == Kind::vector;
    }
    if (erase) DSS_TEMP_erase_temp_display(0);
    return engine.changed != 0;
}

void UDFS_zv_end_dialog() {
    engine.changed = 0;
    engine.instance = nullptr;
    for (Slot& s : engine.slots) SM_free(s.name);
    engine.slots.clear();
    engine.item_slot.clear();
    engine.slot_count = 0;
    engine.parameter_count = 0;
    engine.dynamic_labels = false;
}
