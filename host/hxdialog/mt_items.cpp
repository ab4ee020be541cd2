// Building the item array of an item dialog: clearing items, filling them by
// kind from argument lists, extended attributes and option records.
#include <cstdarg>
#include <cstring>
#include <map>
#include <string>

#include "hxcore/error.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_accelerator.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/mt_procs.h"
#include "standin/host_call.h"

namespace {

// Host components that can stand as dialog items, by identifier.
const std::map<std::string, int> component_kinds = {
    {MT_EXPRESSION_FIELD_COMPONENT, MT_COMPONENT_ITEM_BASE + 1},
    {MT_EXPRESSION_TEXT_COMPONENT, MT_COMPONENT_ITEM_BASE + 2},
};

// Kind 35 of mtVaAddItems: the Cancel entry with its callback and client data.
constexpr int kCancelEntryOfLists = 35;

// Tells fill_item which kinds carry a callback and its client data instead of a value and a label.
// A new callback kind must be added here, or fill_item will not read its two arguments.
bool is_callback_entry(int kind) {
    switch (kind) {
    case MT_APPLY_CB_ITEM: case MT_ROLE22_CB_ITEM: case MT_CLOSE_CB_ITEM: case MT_ROLE25_CB_ITEM:
    case MT_OK_CB_ITEM: case MT_CANCEL_CB_ITEM: case MT_ROLE30_CB_ITEM: case MT_OPEN_CB_ITEM:
    case MT_ROLE32_CB_ITEM: case MT_ROLE33_CB_ITEM: case MT_ROLE50_CB_ITEM:
    case MT_SENSITIVITY_CB_ITEM: case MT_VISIBILITY_CB_ITEM: case MT_ACCELERATOR_KEY_CB_ITEM:
        return true;
    default:
        return kind == MT_EXIT_HOOK_CB_ITEM || kind == 29;
    }
}

// Reads the arguments of one kind; false for a kind the toolkit does not know.
bool fill_item(MT_item_s* item, int kind, va_list& ap) {
    // The Cancel entry as the argument lists name it is the Cancel entry.
    if (kind == kCancelEntryOfLists) kind = MT_CANCEL_CB_ITEM;
    // The kind stored is the translated one, so an entry given as 35 is afterwards
    // indistinguishable from one given as MT_CANCEL_CB_ITEM.
    item->kind = kind;
    switch (kind) {
    case MT_INTEGER_ITEM: case MT_TOGGLE_ITEM: case MT_COLOUR_ITEM: case MT_LIST_ITEM: case MT_MULTI_LIST_ITEM:
        // The arguments carry no type information, so each case must read exactly the types and
        // the order the caller passed. One wrong read shifts everything after it in the list. The
        // item holds the pointer to the caller's variable, not its value.
        item->value = va_arg(ap, int*);
        item->label = va_arg(ap, const char*);
        return true;
    case MT_REAL_ITEM:
        item->value = va_arg(ap, double*);
        item->label = va_arg(ap, const char*);
        return true;
    case MT_TEXT_ITEM: case MT_TEXT2_ITEM: case MT_MULTILINE_TEXT_ITEM:
        item->value = va_arg(ap, char*);
        // The size follows the buffer directly and comes before the label, unlike the kinds that
        // hold a number.
        item->text_size = va_arg(ap, int);
        item->label = va_arg(ap, const char*);
        return true;
    case MT_LABEL_ITEM: case MT_PICTURE_ITEM: case MT_DRAWING_AREA_ITEM: case MT_PAGE_BEGIN_ITEM:
    case MT_GROUP_BEGIN_ITEM: case MT_CONTAINER_BEGIN_ITEM: case MT_TITLED_GROUP_BEGIN_ITEM:
        item->label = va_arg(ap, const char*);
        return true;
    case MT_SEPARATOR_ITEM: case MT_FRAME_END_ITEM: case MT_PAGE_END_ITEM: case MT_GROUP_END_ITEM:
    case MT_CONTAINER_END_ITEM: case MT_TITLED_GROUP_END_ITEM:
        // These kinds take no arguments: the next thing in the list is already the kind of the
        // following item.
        return true;
    case MT_FRAME_BEGIN_ITEM:
        item->integer_option = va_arg(ap, int);
        return true;
    case MT_OPTION_MENU_ITEM: case MT_RADIO_BOX_ITEM: case MT_THUMBNAIL_LIST_ITEM: case MT_BITMAP_CHOICE_ITEM:
        item->value = va_arg(ap, int*);
        item->label = va_arg(ap, const char*);
        item->choice_count = va_arg(ap, int);
        item->choices = va_arg(ap, const char* const*);
        // Only the bitmap choice has this fifth argument. Reading it for the other three would
        // swallow the next kind.
        if (kind == MT_BITMAP_CHOICE_ITEM) item->choice_bitmaps = va_arg(ap, const char* const*);
        return true;
    case MT_BUTTON_ITEM:
        item->label = va_arg(ap, const char*);
        item->bitmap = va_arg(ap, const char*);
        return true;
    case MT_SCALE_ITEM:
        item->value = va_arg(ap, double*);
        item->label = va_arg(ap, const char*);
        item->scale = va_arg(ap, const MT_scale_options_s*);
        return true;
    case MT_SCREEN_POSITION_ITEM:
        item->value = va_arg(ap, double*);
        item->label = va_arg(ap, const char*);
        return true;
    case MT_SELECTION_ITEM:
        item->value = va_arg(ap, QJUI_selection_s*);
        item->label = va_arg(ap, const char*);
        return true;
    case MT_NAV_BUTTONS_ITEM:
        item->value = va_arg(ap, int*);
        return true;
    case MT_BUTTON_ROW_ITEM:
        item->label = va_arg(ap, const char*);
        // A button row has no bound variable, so its list goes from the label straight to the
        // count and the texts.
        item->choice_count = va_arg(ap, int);
        item->choices = va_arg(ap, const char* const*);
        return true;
    case MT_STEPS_ITEM:
        item->label = va_arg(ap, const char*);
        item->bitmap = va_arg(ap, const char*);
        item->steps = va_arg(ap, MT_step_s*);
        item->step_count = va_arg(ap, int);
        item->application_data = va_arg(ap, void*);
        // Here the bound variable comes last, after the steps and the application data, not first
        // as in the other kinds with a value.
        item->value = va_arg(ap, int*);
        return true;
    default:
        if (is_callback_entry(kind)) {
            item->callback = va_arg(ap, MT_callback_t);
            item->client_data = va_arg(ap, void*);
            return true;
        }
        // Component kinds start one above the base and read their arguments like a text item:
        // buffer, size, label. Any number above the base that no case has taken is accepted, not
        // just those in component_kinds.
        if (kind > MT_COMPONENT_ITEM_BASE) {
            item->value = va_arg(ap, char*);
            item->text_size = va_arg(ap, int);
            item->label = va_arg(ap, const char*);
            return true;
        }
        // Nothing has been read for an unknown kind. As the number of its arguments cannot be
        // known, the caller cannot skip it and has to raise.
        return false;
    }
}

// Reads one attribute code of an item; false for an unknown code.
bool add_attribute(MT_item_s* item, int code, va_list& ap) {
    switch (code) {
    case 2:
        // The argument says whether the item is shown, while the field says whether it is hidden,
        // so the test is inverted: 0 sets hidden, any other value clears it. Code 3 does the same
        // for sensitivity.
        item->hidden = va_arg(ap, int) == 0;
        return true;
    case 3:
        item->insensitive = va_arg(ap, int) == 0;
        return true;
    case 5:
        // A run of reason, callback and client data, ended by a reason of 0. With two callbacks
        // the list reads r1, f1, d1, r2, f2, d2, 0, so 0 cannot serve as a reason.
        for (int reason = va_arg(ap, int); reason != 0; reason = va_arg(ap, int)) {
            MT_callback_t callback = va_arg(ap, MT_callback_t);
            void* data = va_arg(ap, void*);
            // Tested before the write, as the array has room for MT_max_item_callbacks entries and
            // no more. Too many callbacks are an error, whereas surplus attachments and layout
            // values below are dropped.
            if (item->callback_count >= MT_max_item_callbacks)
                ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "more than %d callbacks on item \"%s\"",
                            MT_max_item_callbacks, item->label ? item->label : "");
            item->callbacks[item->callback_count++] = {reason, callback, data};
        }
        return true;
    case 8: case 10: {
        // Both numbers are read before the room is tested, so a dropped attachment still leaves
        // the list at the next code.
        int side = va_arg(ap, int);
        int other = va_arg(ap, int);
        if (item->attachment_count < MT_max_attachments) {
            item->attachments[item->attachment_count][0] = side;
            // The count moves on only with the second half of the pair, so both halves land in the
            // same row.
            item->attachments[item->attachment_count++][1] = other;
        }
        return true;
    }
    case 9: {
        int side = va_arg(ap, int);
        if (item->attachment_count < MT_max_attachments) {
            item->attachments[item->attachment_count][0] = side;
            // This code brings a side but no second number; -1 fills that place in the row.
            item->attachments[item->attachment_count++][1] = -1;
        }
        return true;
    }
    case 20:
        // Reads and discards numbers up to and including the closing 0. The loop has no body
        // because only the position in the list matters.
        while (va_arg(ap, int) != 0) {
        }
        return true;
    case 11:
        // Accepted without an argument, so nothing may be read here.
        return true;
    case MT_ATTR_WIDTH: case MT_ATTR_HEIGHT: case 15: case 17: case 19: case 33: {
        // Layout values: kept as given for the toolkit's layout.
        const int value = va_arg(ap, int);
        if (item->layout_count < MT_max_layout_attributes) {
            // Stored as a pair of code and value in the order given; a code given twice takes two
            // rows.
            item->layout[item->layout_count][0] = code;
            item->layout[item->layout_count++][1] = value;
        }
        return true;
    }
    default:
        return false;
    }
}

}  // namespace

void MT_initialize_item(MT_item_s* item) {
    // Zeroing also resets the counts of callbacks, attachments and layout values, which
    // add_attribute uses as its next free index. An item must therefore be cleared before its
    // first attribute is added.
    if (item != nullptr) std::memset(item, 0, sizeof *item);
}

// The item list answers 0; a list it cannot take is raised.
const hx::RaisesOnFailure items_raise{"mtVaAddItems"};

// The list is a kind, an item and the arguments of that kind, repeated and ended by a kind of 0.
// One integer item reads MT_INTEGER_ITEM, item, &value, label, 0.
int mtVaAddItems(int kind, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), kind);
    if (call.programmed()) return call.result<int>();
    va_list ap;
    va_start(ap, kind);
    // The first kind is the named parameter and the later ones come from the list, so a first kind
    // of 0 fills nothing and answers 0.
    for (; kind != 0; kind = va_arg(ap, int)) {
        MT_item_s* item = va_arg(ap, MT_item_s*);
        if (item == nullptr) {
            va_end(ap);
            ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "mtVaAddItems: no item for kind %d", kind);
        }
        // Whatever the item held is lost here, so extended attributes and list procedures have to
        // be added after this call, not before.
        MT_initialize_item(item);
        if (!fill_item(item, kind, ap)) {
            // The list is closed before raising, because the va_end at the bottom is not reached
            // from here. Items filled earlier in the same call keep their contents.
            va_end(ap);
            ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "mtVaAddItems: unknown item kind %d", kind);
        }
    }
    va_end(ap);
    return 0;
}

// Each group is 1, an item, then codes with their arguments up to a 0; one more 0 ends the groups.
// After the context, the list 1, item, 3, 0, 0, 0 makes one item insensitive: code 3 with value 0,
// end of codes, end of groups.
int mtVaAddExtendedAttributes(int context, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), context);
    if (call.programmed()) return call.result<int>();
    va_list ap;
    va_start(ap, context);
    for (int group = va_arg(ap, int); group != 0; group = va_arg(ap, int)) {
        // The item pointer is read only after a 1. A wrong group number and a null item therefore
        // both end in the error below, which prints the group number to tell them apart.
        MT_item_s* item = group == 1 ? va_arg(ap, MT_item_s*) : nullptr;
        if (item == nullptr) {
            va_end(ap);
            ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE,
                        "mtVaAddExtendedAttributes: a group must start with 1 and an item (got %d)", group);
        }
        for (int code = va_arg(ap, int); code != 0; code = va_arg(ap, int)) {
            if (!add_attribute(item, code, ap)) {
                va_end(ap);
                ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE,
                            "mtVaAddExtendedAttributes: unknown attribute code %d", code);
            }
        }
    }
    va_end(ap);
    return 0;
}

void MT_init_attributes(MT_attributes_s* attributes, int dialog_number) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes, dialog_number);
    if (attributes == nullptr) return;
    *attributes = MT_attributes_s{};
    // Set after the reset, which would otherwise wipe the number again.
    attributes->dialog_number = dialog_number;
}

void mtSetDefaultAttributes(MT_attributes_s* attributes) {
    hx::HostCall call(HX_CALL_SITE(__func__), attributes);
    // This also puts the dialog number back to its default, so a number set by MT_init_attributes
    // does not survive the call.
    if (attributes != nullptr) *attributes = MT_attributes_s{};
}

void MT_init_scale_options_extended(MT_scale_options_s* options, double minimum, double maximum, int decimals,
                                    int increment, int real_value, int marks, logical show_value, logical show_limits,
                                    const char* minimum_label, const char* maximum_label) {
    if (options != nullptr)
        *options = {minimum,    maximum,     decimals,      increment,    real_value,
                     marks,     show_value,  show_limits,   minimum_label, maximum_label};
}

void MT_init_spin_options_extended(MT_spin_options_s* options, double minimum, double maximum, double increment,
                                   int flag) {
    if (options != nullptr) *options = {minimum, maximum, increment, flag};
}

void MT_init_step_filter_definition(MT_step_filter_s* filter, const char* const* names, int count,
                                    const int* entity_masks, MT_callback_t* callbacks) {
    if (filter != nullptr) *filter = {names, count, entity_masks, callbacks};
}

void MT_add_cancel_proc(MT_item_s* item, MT_callback_t callback, void* client_data) {
    if (item == nullptr) return;
    // Clears everything set on the item before, attributes included. The result is the same as
    // that of a Cancel entry filled by mtVaAddItems.
    MT_initialize_item(item);
    item->kind = MT_CANCEL_CB_ITEM;
    item->callback = callback;
    item->client_data = client_data;
}

void MT_add_ok_proc(MT_item_s* item, MT_callback_t callback, void* client_data) {
    if (item == nullptr) return;
    MT_initialize_item(item);
    item->kind = MT_OK_CB_ITEM;
    item->callback = callback;
    item->client_data = client_data;
}

// A failure answers 0, as for an unknown component (no kind is 0).
const hx::AnswersOnFailure MT_ask_component_type_on_failure{"MT_ask_component_type", 0};

int MT_ask_component_type(const char* identifier) {
    hx::HostCall call(HX_CALL_SITE(__func__), identifier);
    if (call.programmed()) return call.result<int>();
    // The lookup builds a std::string from the identifier, which must not be done from a null
    // pointer.
    if (identifier == nullptr) return 0;
    auto it = component_kinds.find(identifier);
    // The answer can be passed on as an item kind: MT_EXPRESSION_TEXT_COMPONENT gives the base
    // plus 2, which fill_item then reads as a component.
    return it == component_kinds.end() ? 0 : it->second;
}

int MT_add_list_procs(MT_item_s* item, MT_list_load_proc_t load, void* client_data) {
    hx::HostCall call(HX_CALL_SITE(__func__), item, client_data);
    if (call.programmed()) return call.result<int>();
    // The kind must already be a list, so this call comes after the one that fills the item;
    // filling it again would clear both fields.
    if (item == nullptr || (item->kind != MT_LIST_ITEM && item->kind != MT_MULTI_LIST_ITEM)) return 1;
    item->list_load = load;
    item->list_client_data = client_data;
    return 0;
}

void MT_init_button_layout_options(MT_button_layout_s* options, int count, const char* const* labels,
                                   int default_button, int layout, const char* const* bitmaps, logical vertical) {
    hx::HostCall call(HX_CALL_SITE(__func__), options, count, labels, default_button, layout, bitmaps, vertical);
    if (options == nullptr) return;
    *options = MT_button_layout_s{count, labels, default_button, layout, bitmaps, vertical};
}

logical DLOG_allow_component() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    // Components are allowed unless a programmed result says otherwise.
    return true;
}
