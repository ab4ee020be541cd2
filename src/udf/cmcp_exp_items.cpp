// The expression-transfer item engine: its state, the items it builds per
// member, the callbacks that keep a range's field and scale together, and
// the values it hands back.
#include "udf/cmcp_exp_items.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "udf/udf_value_texts.h"
#include "udf/udfcm_util.h"

namespace {

// Turns a list of expression members into dialog items and later reads the edited values back as
// texts. CMCP_exp_set_item ends any earlier dialog, allocates per-member arrays in one shared
// engine and builds one item for a plain or option member and two for a range. The items point
// straight into those arrays, so the toolkit edits engine memory, and callbacks keep a range's
// field and scale in step. CMCP_exp_apply copies the values out for the caller.
// CMCP_exp_end_dialog frees the arrays, after which the items must no longer be used.
constexpr std::size_t label_size = 256;
// Also given to the item as its text_size, so the buffer and the limit the toolkit is told must
// change together.
constexpr std::size_t value_text_size = 1024;
constexpr std::size_t option_slot_size = 256;
constexpr std::size_t bound_text_size = 256;
// Starting distance of the closest-option search. An option this far away or farther is not taken,
// and the last one stays chosen.
constexpr double no_option_closer = 10000000.0;

// A member of kind other gets no item and no callback, and its value comes back null.
enum class Kind { plain, option, range, other };

// The option texts of one option member: one block of 256-byte slots.
struct OptionStore {
    int count;
    char* slots;
};

// Parallel arrays, with entry i belonging to members[i]. The members array is the caller's: it is
// kept by pointer, not copied or freed, so it must outlive the dialog.
struct ExpEngine {
    Norvik::FSET_exp** members = nullptr;
    int count = 0;
    int changed = 0;
    bool module = false;  // survives the end of a dialog
    char** value_texts = nullptr;
    int* integer_values = nullptr;
    double* real_values = nullptr;
    char*** option_texts = nullptr;
    OptionStore** option_stores = nullptr;
    MT_options_s* option_lists = nullptr;
    UICOM_scale_options_t* scale_options = nullptr;
    char** labels = nullptr;
    char** bound_texts = nullptr;
};

// There is a single engine, so one set of items can be live at a time; setting new items frees the
// storage behind the previous ones.
ExpEngine engine;

Kind kind_of(const Norvik::FSET_exp* member) {
    if (member == nullptr) return Kind::other;
    // Compares the exact class, so a class derived from one of the three counts as other. The null
    // test has to come first, because typeid on a dereferenced null pointer throws.
    const std::type_info& type = typeid(*member);
    if (type == typeid(Norvik::FSET_exp)) return Kind::plain;
    if (type == typeid(Norvik::FSET_exp_option)) return Kind::option;
    if (type == typeid(Norvik::FSET_exp_range)) return Kind::range;
    return Kind::other;
}

bool is_real_range(const Norvik::FSET_exp* member) {
    const auto* range = dynamic_cast<const Norvik::FSET_exp_range*>(member);
    return range && range->real;
}

// Zero-filled on purpose: after a build that stops halfway, entries not reached are null or 0,
// which the cleanup relies on.
template <typename T>
T* zeroed(int n) {
    return static_cast<T*>(SM_calloc(static_cast<std::size_t>(n), sizeof(T)));
}

// Gives a block of the full size however short the text is, leaving room for edits. Longer text is
// cut to size - 1 characters, and null text gives an empty string.
char* text_block(std::size_t size, const char* text) {
    char* block = static_cast<char*>(SM_calloc(size, 1));
    if (block && text) std::snprintf(block, size, "%s", text);
    return block;
}

// Takes over a host-allocated string: copies it, frees the block and turns null into an empty
// string.
std::string take(char* block) {
    std::string text = block ? block : "";
    SM_free(block);
    return text;
}

tag_t exp_tag(const Norvik::FSET_exp* member) { return EXP_ask_exp_of_object(member->exp); }

// The caller's own value of member i, null when none applies.
const char* override_of(const UDFS_exp_data_t* overrides, int i, const Norvik::FSET_exp* member) {
    // An override is matched by position and then by expression tag, so a list in another order
    // than the members is ignored rather than applied to the wrong expression.
    if (overrides == nullptr || overrides->exps == nullptr || overrides->values == nullptr || i >= overrides->num_exps)
        return nullptr;
    if (overrides->exps[i] != exp_tag(member)) return nullptr;
    return overrides->values[i];
}

enum class ValueType { number, string, other };

// Finds the type by trying: a numeric evaluation that succeeds means number, and the type error
// means string. A different failure gives other, for which build_option selects the first entry.
ValueType value_type(tag_t exp) {
    double number = 0;
    const int status = EXP_ask_value_of_exp(exp, &number);
    if (status == 0) return ValueType::number;
    return status == EXP_ERR_TYPE ? ValueType::string : ValueType::other;
}

std::string plain_value(tag_t exp, const char* override_text) {
    if (override_text) return override_text;
    // A measure expression from another part is shown as its evaluated number; the rest show their
    // expression text. An override wins over both.
    if (EXP_zv_is_measure_exp(exp) && PART_ask_part_of_object(exp) != CONTEXT_ask_work_part()) {
        double value = 0;
        EXP_ask_value_of_exp(exp, &value);
        return udf_real_text(value);
    }
    return take(EXP_ask_exp_str_of_exp(exp));
}

void build_plain(int i, MT_item_s* item, const char* override_text) {
    Norvik::FSET_exp* member = engine.members[i];
    engine.labels[i] = text_block(label_size, member->exp_name);
    engine.value_texts[i] = text_block(value_text_size, plain_value(exp_tag(member), override_text).c_str());
    // The component's own expression item is not offered by this host: the
    // member is shown as a text field whatever its type.
    MT_initialize_item(item);
    item->kind = MT_TEXT_ITEM;
    item->value = engine.value_texts[i];
    item->text_size = static_cast<int>(value_text_size);
    item->label = engine.labels[i];
}

// Picks the option nearest to the current value. With options 5, 10 and 20 and a value of 12 the
// distances are 7, 2 and 8, so index 1 is chosen. On a tie the earlier option stays, because the
// comparison is strict. Needs at least one option, which build_option checks.
int closest_number_option(int i, tag_t exp, const char* override_text) {
    const tag_t work = CONTEXT_ask_work_part();
    double current = 0;
    if (override_text)
        EXP_ask_value_of_exp_str(work, override_text, &current);
    else
        EXP_ask_value_of_exp(exp, &current);
    engine.real_values[i] = current;
    const OptionStore* store = engine.option_stores[i];
    int chosen = store->count - 1;
    double best = no_option_closer;
    for (int k = 0; k < store->count; ++k) {
        double option = 0;
        EXP_ask_value_of_exp_str(work, engine.option_texts[i][k], &option);
        const double distance = std::fabs(option - current);
        if (distance < best) best = distance, chosen = k;
    }
    return chosen;
}

int equal_string_option(int i, tag_t exp, const char* override_text) {
    const tag_t work = CONTEXT_ask_work_part();
    std::string current;
    if (override_text) {
        char* value = nullptr;
        if (int status = EXP_zv_ask_value_of_exp_str(work, override_text, "String", &value); status != 0)
            ERROR_raise(__FILE__, __LINE__, status, "%s", ERROR_decode(status));
        current = take(value);
    } else {
        char* value = nullptr;
        // The current value is evaluated in the expression's own part, while the option texts are
        // evaluated in the work part.
        EXP_ask_value_of_string_exp_str(PART_ask_part_of_object(exp), take(EXP_ask_exp_str_of_exp(exp)).c_str(), &value);
        current = take(value);
    }
    engine.value_texts[i] = text_block(value_text_size, current.c_str());
    const OptionStore* store = engine.option_stores[i];
    int chosen = store->count - 1;
    for (int k = 0; k < store->count; ++k) {
        char* value = nullptr;
        if (int status = EXP_ask_value_of_string_exp_str(work, engine.option_texts[i][k], &value); status != 0) {
            SM_free(value);
            ERROR_raise(__FILE__, __LINE__, status, "Error getting value of expression string  %s ",
                        engine.option_texts[i][k]);
        }
        // Compares evaluated strings, not the expression texts. The loop runs to the end, so of
        // several equal options the last is chosen; with no match it stays at the last option.
        if (take(value) == current) chosen = k;
    }
    return chosen;
}

void build_option(int i, MT_item_s* item, const char* override_text) {
    auto* member = static_cast<Norvik::FSET_exp_option*>(engine.members[i]);
    const int n = static_cast<int>(member->define_values.size());
    auto* store = zeroed<OptionStore>(1);
    if (store == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for the option texts");
    // Stored in the engine before the next allocations, so that CMCP_exp_end_dialog can free it if
    // one of them fails.
    engine.option_stores[i] = store;
    // At least one slot is requested even for an empty list, because a zero-size allocation may
    // return null and would look like a lack of memory.
    store->slots = zeroed<char>(std::max(n, 1) * static_cast<int>(option_slot_size));
    engine.option_texts[i] = zeroed<char*>(std::max(n, 1));
    if (store->slots == nullptr || engine.option_texts[i] == nullptr)
        ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for the option texts");
    store->count = n;
    for (int k = 0; k < n; ++k) {
        // Slot k starts at k * 256, so the third text begins at byte 512. A text longer than 255
        // characters is cut, and the cut text is what gets evaluated and handed back.
        char* slot = store->slots + static_cast<std::size_t>(k) * option_slot_size;
        std::snprintf(slot, option_slot_size, "%s", member->define_values[static_cast<std::size_t>(k)].c_str());
        engine.option_texts[i][k] = slot;
    }
    engine.option_lists[i] = {n, engine.option_texts[i], 0};
    engine.labels[i] = text_block(label_size, member->exp_name);
    const tag_t exp = exp_tag(member);
    int chosen = 0;
    if (n > 0) {
        switch (value_type(exp)) {
        case ValueType::number: chosen = closest_number_option(i, exp, override_text); break;
        case ValueType::string: chosen = equal_string_option(i, exp, override_text); break;
        case ValueType::other: break;
        }
    }
    engine.integer_values[i] = chosen;
    MT_initialize_item(item);
    item->kind = MT_OPTION_MENU_ITEM;
    // The item works on the index, not the text: the toolkit stores the chosen position here, and
    // CMCP_exp_apply uses it to look up the option text.
    item->value = &engine.integer_values[i];
    item->choice_count = n;
    item->choices = engine.option_texts[i];
    item->options = &engine.option_lists[i];
    item->label = engine.labels[i];
}

void init_scale(int i) {
    const Norvik::FSET_exp* member = engine.members[i];
    const double low = std::strtod(member->low_end, nullptr);
    const double high = std::strtod(member->high_end, nullptr);
    // One block holds both bound texts, the low one in the first 256 bytes and the high one in the
    // second.
    char* low_text = engine.bound_texts[i];
    char* high_text = engine.bound_texts[i] + bound_text_size;
    // A real bound of 2.5 is labelled "2.5000", while in an integer range the cast cuts it to "2".
    const bool real = is_real_range(member);
    if (real) {
        std::snprintf(low_text, bound_text_size, "%.4f", low);
        std::snprintf(high_text, bound_text_size, "%.4f", high);
    } else {
        std::snprintf(low_text, bound_text_size, "%d", static_cast<int>(low));
        std::snprintf(high_text, bound_text_size, "%d", static_cast<int>(high));
    }
    MT_init_scale_options_extended(&engine.scale_options[i], low, high, real ? 3 : 0, 1, real ? 1 : 0, 0, true, false,
                                   low_text, high_text);
}

void build_range(int i, MT_item_s* items, const char* override_text) {
    Norvik::FSET_exp* member = engine.members[i];
    const double low = std::strtod(member->low_end, nullptr);
    const double high = std::strtod(member->high_end, nullptr);
    const std::string text = override_text ? override_text : take(EXP_ask_exp_str_of_exp(exp_tag(member)));
    // This first reading stands if the evaluation on the next line does not write a value. It
    // takes just the leading number of the text.
    double value = std::strtod(text.c_str(), nullptr);
    EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text.c_str(), &value);
    // Keeps the starting value inside the bounds: with 2 to 10, a value of 1 starts at 2 and 14
    // starts at 10. Inside the range the integer slot drops the fraction, so 7.9 gives 7.
    if (value < low) {
        engine.real_values[i] = low;
        engine.integer_values[i] = static_cast<int>(std::floor(low));
    } else if (value > high) {
        engine.real_values[i] = high;
        engine.integer_values[i] = static_cast<int>(std::ceil(high));
    } else {
        engine.real_values[i] = value;
        engine.integer_values[i] = static_cast<int>(value);
    }
    engine.value_texts[i] = text_block(bound_text_size, member->high_end);
    engine.labels[i] = text_block(label_size, member->exp_name);
    engine.bound_texts[i] = zeroed<char>(2 * static_cast<int>(bound_text_size));
    if (engine.bound_texts[i] == nullptr) ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "no memory for the scale");
    // Must follow the allocation of bound_texts[i], since it writes both bound labels into that
    // block.
    init_scale(i);
    const bool real = is_real_range(member);
    // The field and its scale must be neighbours in this order: the callbacks reach the partner
    // through item_index + 1 and item_index - 1.
    MT_item_s* field = &items[0];
    MT_initialize_item(field);
    field->kind = real ? MT_REAL_ITEM : MT_INTEGER_ITEM;
    field->value = real ? static_cast<void*>(&engine.real_values[i]) : static_cast<void*>(&engine.integer_values[i]);
    field->label = engine.labels[i];
    // The toolkit's scale holds a real: an integer range's scale shows the
    // real slot, which the callbacks keep equal to the integer value.
    if (!real) engine.real_values[i] = engine.integer_values[i];
    MT_item_s* scale = &items[1];
    MT_initialize_item(scale);
    scale->kind = MT_SCALE_ITEM;
    scale->value = &engine.real_values[i];
    scale->scale = &engine.scale_options[i];
}

// --- callbacks -------------------------------------------------------------

int member_of(void* data) { return static_cast<int>(reinterpret_cast<std::intptr_t>(data)); }

// Plain and option items need no more than this, because their edits already land in engine
// memory.
int changed_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    engine.changed = 1;
    return 0;
}

int range_field_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    const int i = member_of(data);
    // After CMCP_exp_end_dialog the count is 0, so a late callback fails this test and does not
    // touch the freed arrays.
    const bool real = i < engine.count && is_real_range(engine.members[i]);
    QJUI_value_cb_s to_scale{};
    to_scale.real = real ? value->real : value->integer;
    mtSetItemValue(dialog, value->item_index + 1, &to_scale);
    QJUI_value_cb_s back{};
    // Reads back what the scale accepted and puts that in the field, so both show the same number.
    // If the scale answers 10 after 12 was typed, the field changes to 10 as well.
    mtAskItemValue(dialog, value->item_index + 1, &back);
    QJUI_value_cb_s to_field{};
    to_field.real = back.real;
    // Rounds to the nearest integer, with halves away from zero: 2.5 becomes 3.
    to_field.integer = static_cast<int>(std::lround(back.real));
    mtSetItemValue(dialog, value->item_index, &to_field);
    if (i < engine.count) {
        engine.real_values[i] = back.real;
        if (!real) engine.integer_values[i] = to_field.integer;
    }
    engine.changed = 1;
    return 0;
}

int range_scale_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    const int i = member_of(data);
    QJUI_value_cb_s to_field{};
    to_field.real = value->real;
    to_field.integer = static_cast<int>(std::lround(value->real));
    // The field sits one place before its scale. Both real and integer are filled, so the same
    // call serves either kind of field.
    mtSetItemValue(dialog, value->item_index - 1, &to_field);
    if (i < engine.count && !is_real_range(engine.members[i])) engine.integer_values[i] = to_field.integer;
    engine.changed = 1;
    return 0;
}

// Walks the items with the same steps as CMCP_exp_set_item: one for plain and option, two for
// range, none for other. If the two walks differed, callbacks would land on the wrong items.
void attach_callbacks(MT_item_s* items, int first_index) {
    int at = first_index;
    for (int i = 0; i < engine.count; ++i) {
        // The member index itself travels as the callback's data pointer, so nothing has to be
        // allocated or freed; member_of turns it back.
        void* data = reinterpret_cast<void*>(static_cast<std::intptr_t>(i));
        switch (kind_of(engine.members[i])) {
        case Kind::plain:
        case Kind::option:
            mtVaAddExtendedAttributes(-2, 1, &items[at], 5, MT_REASON_ACTIVATE, changed_cb, data, 0, 9, 2, 9, 3, 0, 0);
            ++at;
            break;
        case Kind::range:
            // Both items of a range carry the same member index. The scale reports dragging as
            // well as the final change, so the field follows while the user drags.
            mtVaAddExtendedAttributes(-2, 1, &items[at], 5, MT_REASON_ACTIVATE, range_field_cb, data, 0, 9, 2, 9, 3, 0,
                                      1, &items[at + 1], 5, MT_REASON_VALUE_CHANGED, range_scale_cb, data,
                                      MT_REASON_DRAGGED, range_scale_cb, data, 0, 9, 2, 9, 3, 0, 0);
            at += 2;
            break;
        case Kind::other: break;
        }
    }
}

// The module's initial values replace the plain members' value texts.
void take_module_values() {
    char** values = zeroed<char*>(engine.count);
    if (values == nullptr) return;
    brevel::ScopeExit free_values([values] {
        for (int i = 0; i < engine.count; ++i) SM_free(values[i]);
        SM_free(values);
    });
    // The lookup works on copies, because the items already point at value_texts and those blocks
    // must not be replaced. Entries of members that are not plain stay null.
    for (int i = 0; i < engine.count; ++i)
        if (kind_of(engine.members[i]) == Kind::plain) values[i] = SM_string_copy(engine.value_texts[i]);
    UDFCM__UTIL_find_udf_init_values(1, engine.members, engine.count, values, NULL_TAG, nullptr, nullptr, nullptr);
    // Written into the existing buffers, so the pointers held by the items remain valid.
    for (int i = 0; i < engine.count; ++i)
        if (kind_of(engine.members[i]) == Kind::plain && values[i])
            std::snprintf(engine.value_texts[i], value_text_size, "%s", values[i]);
}

// The results go straight into the engine, so after a partial failure CMCP_exp_end_dialog can free
// the arrays that were obtained.
bool allocate_arrays(int n) {
    engine.value_texts = zeroed<char*>(n);
    engine.integer_values = zeroed<int>(n);
    engine.real_values = zeroed<double>(n);
    engine.option_texts = zeroed<char**>(n);
    engine.option_stores = zeroed<OptionStore*>(n);
    engine.option_lists = zeroed<MT_options_s>(n);
    engine.scale_options = zeroed<UICOM_scale_options_t>(n);
    engine.labels = zeroed<char*>(n);
    engine.bound_texts = zeroed<char*>(n);
    return engine.value_texts && engine.integer_values && engine.real_values && engine.option_texts &&
           engine.option_stores && engine.option_lists && engine.scale_options && engine.labels && engine.bound_texts;
}

}  // namespace

// Tells the caller how many items to provide before CMCP_exp_set_item fills them. A plain, an
// option, a range and a null member need 1 + 1 + 2 + 0 = 4.
int CMCP_exp_ask_num_item(Norvik::FSET_exp** exps, int count) {
    if (exps == nullptr || count <= 0) return 0;
    int n = 0;
    for (int i = 0; i < count; ++i) {
        const Kind kind = kind_of(exps[i]);
        n += kind == Kind::range ? 2 : kind == Kind::other ? 0 : 1;
    }
    return n;
}

// Has to be set before CMCP_exp_set_item, which reads it once the items are built. It stays in
// force for later dialogs until changed.
void CMCP_set_module_for_exp(bool module) { engine.module = module; }

// Answers the index after the last item used: starting at 3, a plain member and a range take 3, 4
// and 5, and the answer is 6. An unusable argument or a failed array allocation answers
// first_index, meaning no items were added.
int CMCP_exp_set_item(Norvik::UICOMP_adopt* component, bool flag, Norvik::FSET_exp** exps, int count,
                      UDFS_exp_data_t* overrides, MT_item_s* items, int first_index) {
    (void)component;
    (void)flag;
    CMCP_exp_end_dialog();
    if (exps == nullptr || count <= 0 || items == nullptr) return first_index;
    engine.members = exps;
    engine.count = count;
    // Already 1 before the user touches anything, so CMCP_exp_apply reports a change for freshly
    // set items too.
    engine.changed = 1;
    if (!allocate_arrays(count)) {
        CMCP_exp_end_dialog();
        return first_index;
    }
    int at = first_index;
    for (int i = 0; i < count; ++i) {
        const char* override_text = override_of(overrides, i, exps[i]);
        switch (kind_of(exps[i])) {
        case Kind::plain: build_plain(i, &items[at++], override_text); break;
        case Kind::option: build_option(i, &items[at++], override_text); break;
        case Kind::range:
            build_range(i, &items[at], override_text);
            at += 2;
            break;
        case Kind::other: break;
        }
    }
    // Comes after the build loop, since the builders initialize the items that the callbacks are
    // attached to.
    attach_callbacks(items, first_index);
    if (engine.module) take_module_values();
    return at;
}

// Sets the scale bounds and their labels again from the members' own limits. The current values
// are left alone.
void CMCP_exp_restore_range_item() {
    if (engine.count == 0 || engine.members == nullptr) return;
    for (int i = 0; i < engine.count; ++i)
        if (kind_of(engine.members[i]) == Kind::range && engine.bound_texts[i]) init_scale(i);
    engine.changed = 1;
}

// The returned array and its strings are fresh copies that the caller owns, one entry per member
// and null where there is no value. With a null values pointer it just reports the count and the
// changed flag.
int CMCP_exp_apply(char*** values, int* count) {
    if (values) *values = nullptr;
    if (count) *count = engine.count;
    if (values == nullptr || engine.count == 0) return engine.changed;
    char** texts = zeroed<char*>(engine.count);
    if (texts == nullptr) {
        if (count) *count = 0;
        return engine.changed;
    }
    for (int i = 0; i < engine.count; ++i) {
        const Norvik::FSET_exp* member = engine.members[i];
        switch (kind_of(member)) {
        // Handed back as typed, without evaluating or checking it.
        case Kind::plain: texts[i] = SM_string_copy(engine.value_texts[i]); break;
        case Kind::option: {
            const OptionStore* store = engine.option_stores[i];
            const int k = engine.integer_values[i];
            // An empty option list leaves index 0 with no option behind it; the range test then
            // keeps the entry null.
            if (store && k >= 0 && k < store->count) texts[i] = SM_string_copy(engine.option_texts[i][k]);
            break;
        }
        case Kind::range:
            // A real range is read from its real slot and an integer range from its integer slot.
            texts[i] = is_real_range(member) ? SM_string_copy(udf_real_text(engine.real_values[i]).c_str())
                                             : SM_sprintf("%d", engine.integer_values[i]);
            break;
        case Kind::other: break;
        }
    }
    *values = texts;
    return engine.changed;
}

// May run at any time, also twice in a row, because the reset leaves a count of 0 and null arrays.
// CMCP_exp_set_item also uses it to clean up after a failed allocation, hence the null tests on
// the arrays.
void CMCP_exp_end_dialog() {
    for (int i = 0; i < engine.count; ++i) {
        // Frees just the list of pointers; the texts they point to belong to the store's slots and
        // go with them below.
        if (engine.option_texts) SM_free(engine.option_texts[i]);
        if (engine.option_stores && engine.option_stores[i]) {
            SM_free(engine.option_stores[i]->slots);
            SM_free(engine.option_stores[i]);
        }
        if (engine.labels) SM_free(engine.labels[i]);
        if (engine.value_texts) SM_free(engine.value_texts[i]);
        if (engine.bound_texts) SM_free(engine.bound_texts[i]);
    }
    SM_free(engine.value_texts);
    SM_free(engine.integer_values);
    SM_free(engine.real_values);
    SM_free(engine.option_texts);
    SM_free(engine.option_stores);
    SM_free(engine.option_lists);
    SM_free(engine.scale_options);
    SM_free(engine.labels);
    SM_free(engine.bound_texts);
    const bool module = engine.module;
    // Forgets the freed pointers and the caller's members in one step. The module flag is carried
    // across because it belongs to the caller's setup rather than to one dialog.
    engine = ExpEngine{};
    engine.module = module;
}
