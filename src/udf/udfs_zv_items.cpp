// The rule-parameter item engine: what each element of an instance's
// "input_parameters" list becomes in the dialog, and the engine's entry
// points. The callbacks, live labels and write-back are in
// udfs_zv_callbacks.cpp.
#include "udf/udfs_zv_items.h"

#include <cstdio>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxpartdoc/part.h"
#include "udf/udfs_zv_engine.h"
#include "udf/udfs_zv_values.h"

namespace udfs_zv {
namespace {


// What the items of one kind look like: the item kinds, the item count and
// the callback reasons of the value item.
struct KindLayout {
    Kind kind;
    int items;     // items built
    int count;     // what it adds to the parameter count
};
// layout_of searches the rows by kind, so their order matters only for the first, which is the
// answer for a kind without a row. The item numbers must agree with what build_slot records, since
// UDFS_zv_ask_num_item adds them up before anything is built.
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
// Tried from the top: a parameter "width" with both a "width_range" and a "width_option" rule
// becomes a range.
constexpr SuffixKind kSuffixKinds[] = {{"_range", Kind::range}, {"_option", Kind::option},
                                       {"_file_extension", Kind::file}};

// Null text gives an empty string, which matches no type name. Each char goes through unsigned
// char because std::tolower is undefined for most negative values.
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
    // Only the presence of a companion rule is tested, not its value. A number parameter with a
    // "_range" rule is therefore a range even if read_range later finds that rule unusable, and
    // then it gets no items.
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

// A name that has a rule is a parameter, so in an instance with a rule called "separator" that
// name is no separator line. A name without a rule other than "separator", and a value that is
// neither a name nor a string, stay ignored.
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
    // Ignored elements are pushed too, which keeps positions in the vector equal to positions in
    // the rule's list; UDFS_zv_set_item stores that position as list_index. When list() gives null
    // the answer is still true, with no elements.
    for (int i = 0; values != nullptr && i < values->count(); ++i)
        elements->push_back(read_element(instance, values->element(i)));
    return true;
}

// ---- building ---------------------------------------------------------------------


void label_of(Instance* instance, const std::string& name, Slot& slot) {
    RuleValue label;
    udfs_zv::ask(instance, name + "_label", &label);
    if (auto* text = label.as<Norvik::IM::StringInstanceValue>(Norvik::IM::StringInstanceValueClassId))
        copy_text(slot.label, text->value());
    else
        copy_text(slot.label, name.c_str());
}

// Fills the one field of the slot that belongs to its kind. A value of another class than the kind
// expects is not converted: the field stays as the slot started.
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
    // Integers are tested first and keep a text without decimals, so a range end of 5 is written
    // "5", while a real end goes through number_text.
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
    // The current value, not the ends, decides between a real and an integer range: ends 0.5 and
    // 10 with an integer value of 3 give an integer field.
    slot.real_range = value.as<Norvik::IM::NumberInstanceValue>(Norvik::IM::NumberInstanceValueClassId) != nullptr;
    // Both forms are filled because build_slot binds the scale to slot.real even for an integer
    // range, while the integer field is bound to slot.integer.
    slot.real = current;
    slot.integer = static_cast<int>(current);
    // The end texts are copied into the slot because the strings above end with this function;
    // snprintf cuts a text that is longer than the slot's buffer.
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
        // The position comes from option_store, which does not hold the skipped elements: for a
        // list of "a", an element without a text, and "b", a current value "b" gives 1 and not 2.
        // Of several equal options the last one wins.
        if (current.value != nullptr && udfs_zv::same_value(list->element(i), current.value))
            slot.integer = static_cast<int>(slot.option_store.size());
        slot.option_store.push_back(std::move(text));
    }
    // The pointers are taken only after option_store is complete, since a growing vector moves its
    // strings and could leave earlier c_str pointers dangling. From here on option_store must not
    // change while the menu uses option_texts.
    for (const std::string& text : slot.option_store) slot.option_texts.push_back(text.c_str());
    slot.option_list = {static_cast<int>(slot.option_texts.size()), slot.option_texts.data(), 0};
}

// ---- items ------------------------------------------------------------------------

// The layout attributes of a field, a toggle or a point/vector/file label:
// beside the item before it, or at the left of the dialog for the first.
void field_attributes(MT_item_s* item, int at, MT_callback_t callback, int slot, int second_reason) {
    void* data = data_of(slot);
    // second_reason applies from index 1 on; the item at index 0 listens to
    // MT_REASON_VALUE_CHANGED instead. The attribute lists below also differ in at - 1, the item
    // before, which index 0 does not have.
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
    // Label and button both refer to at - 1, the last item before the pair, and not to each other;
    // a pair at index 0 has no such item and needs the other list.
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
    // Notes which slot owns each of the n items from `at` on and answers the index after them. A
    // build that returns without calling it leaves has_items unset and the item_slot entries at
    // -1.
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
            // The item is bound to the slot's own field: real, integer, or text for both strings
            // and names.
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
        // A range is read here and not in UDFS_zv_set_item, because an unusable one must take no
        // items: returning `at` unchanged lets the next slot use the same index.
        if (!read_range(instance, s)) return at;
        MT_item_s& field = items[at];
        MT_initialize_item(&field);
        field.kind = s.real_range ? MT_REAL_ITEM : MT_INTEGER_ITEM;
        field.label = s.label;
        // The casts give both branches one type, as a conditional expression cannot mix the two
        // pointer types.
        field.value = s.real_range ? static_cast<void*>(&s.real) : static_cast<void*>(&s.integer);
        MT_item_s& scale = items[at + 1];
        MT_initialize_item(&scale);
        scale.kind = MT_SCALE_ITEM;
        // In an integer range the field and the scale are bound to different members, integer and
        // real, so a change to one has to be carried to the other; both callbacks receive the same
        // slot.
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

}  // namespace
}  // namespace udfs_zv

int UDFS_zv_ask_num_item(Norvik::IM::Instance* instance, int* count) {
    using namespace udfs_zv;
    if (count != nullptr) *count = 0;
    if (instance == nullptr) return 0;
    brevel::QuietWorkPart work(KBL_ask_part_of_instance(instance));
    Instance* root = udfs_zv::root_instance(instance);
    std::vector<Element> elements;
    if (!read_parameters(root, &elements)) return 0;
    // For a list of one range, one option, one label line and one separator the items add up to 2
    // + 1 + 1 + 1 = 5 and the parameters to 2 + 1 + 1 + 0 = 4.
    int items = 0, parameters = 0;
    for (const Element& e : elements) {
        if (e.what == Element::ignored) continue;
        if (e.what == Element::parameter) {
            // A parameter that cannot be shown is counted like a number, one item and one
            // parameter, though UDFS_zv_set_item builds nothing for it. The item count is thus an
            // upper bound, and callers must use the index UDFS_zv_set_item answers.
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
    using namespace udfs_zv;
    // Reset even when the call goes on to build nothing, so that edits of an earlier dialog do not
    // make UDFS_zv_apply answer true.
    engine.changed = 0;
    engine.parameter_count = item_count;
    if (item_count <= 0 || instance == nullptr || items == nullptr) return first_index;
    brevel::QuietWorkPart work(KBL_ask_part_of_instance(instance));
    Instance* root = udfs_zv::root_instance(instance);
    std::vector<Element> elements;
    const bool has_list = read_parameters(root, &elements);
    engine.slots.clear();
    // Sized once, before any item is built, because the items take addresses inside the slots;
    // adding slots later could move them and leave the items with dangling pointers. There is room
    // for each list element, though ignored ones use no slot.
    engine.slots.resize(elements.size());
    // Indexed by the dialog's own item index: with first_index 3 and item_count 5 there are 8
    // entries, and 0 to 2 stay -1 because those items are not the engine's.
    engine.item_slot.assign(static_cast<std::size_t>(first_index + item_count), -1);
    engine.dynamic_labels = false;
    engine.slot_count = 0;
    if (!has_list) return first_index;
    engine.instance = root;
    int at = first_index;
    for (std::size_t k = 0; k < elements.size(); ++k) {
        const Element& e = elements[k];
        if (e.what == Element::ignored || (e.what == Element::parameter && !e.shown)) continue;
        // Slots are packed while list_index keeps the element's place: if element 1 of three is
        // ignored, element 2 gets slot 1 with list_index 2.
        const int index = engine.slot_count++;
        Slot& s = engine.slots[static_cast<std::size_t>(index)];
        s.kind = e.kind;
        s.list_index = static_cast<int>(k);
        if (e.what == Element::label_line) copy_text(s.text, e.text.c_str());
        if (e.what == Element::parameter) {
            // The copy belongs to the slot and is released with SM_free in UDFS_zv_end_dialog.
            s.name = SM_string_copy(e.name.c_str());
            label_of(root, e.name, s);
            if (s.kind == Kind::option)
                read_options(root, s);
            else if (s.kind != Kind::range)
                read_current_value(root, s);
        }
        // A count too small for the list builds what fits.
        if (at + layout_of(s.kind).items > first_index + item_count) break;
        // The test above uses the kind's full size: with 5 items from index 0 and `at` at 4, a
        // range needs 4 + 2 = 6 and ends the loop, and no later, smaller element is tried. The
        // slot that did not fit stays in slot_count without items.
        at = build_slot(root, items, at, index);
    }
    return at;
}

bool UDFS_zv_apply(Norvik::IM::Instance* instance) {
    using namespace udfs_zv;
    if (instance == nullptr || engine.slot_count == 0) return engine.changed != 0;
    brevel::QuietWorkPart work(KBL_ask_part_of_instance(instance));
    Instance* root = udfs_zv::root_instance(instance);
    // The temporary display is erased only when write_parameters answers true; the return value
    // comes from engine.changed and not from that answer.
    if (write_parameters(root, true)) DSS_TEMP_erase_temp_display(0);
    return engine.changed != 0;
}

void UDFS_zv_end_dialog() {
    using namespace udfs_zv;
    engine.changed = 0;
    engine.instance = nullptr;
    // The names are freed before the slots are cleared, as clearing drops the pointers to them.
    // The dialog must be finished by now, because its items point into these slots.
    for (Slot& s : engine.slots) SM_free(s.name);
    engine.slots.clear();
    engine.item_slot.clear();
    engine.slot_count = 0;
    engine.parameter_count = 0;
    engine.dynamic_labels = false;
}
