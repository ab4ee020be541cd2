// The expression element of the variational-sweep dialogs: one part
// expression (a position on the path, a dimension value) shown in a small
// on-screen widget. Every edit goes to the expression at once, so the model
// previews it; apply keeps the edited name and formula, cancel brings back
// what the expression had when the element was bound to it.
#include <cmath>
#include <cstring>
#include <vector>

#include "form_features/vsweep_ui_classes.h"
#include "form_features/vsweep_ui_internal.h"
#include "frame/scope_guards.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxdialog/gwif.h"
#include "hxdialog/mt.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace Norvik {

namespace {

// Changes this small are no changes: nothing is written, nothing notified.
constexpr double kValueTolerance = 1e-10;

// What the widget's two text items are bound to while it is built (the
// toolkit copies the texts when it makes the items).
struct WidgetBuffers {
    // Both arrays have the same length, because create_gwif gives the size of value_text as the
    // text size of both items.
    char value_text[1025];
    char name_text[1025];
};
// One set serves every element, and create_gwif fills it anew for each widget, so it holds nothing
// of use once a widget is built.
WidgetBuffers widget_buffers;

// Takes at most 1024 characters: strncpy writes no terminator when the source fills its limit, so
// the last byte is set by hand. A text of 2000 characters keeps its first 1024. The array
// reference makes sizeof give 1025, not a pointer's size.
void copy_text(char (&buffer)[1025], const char* text) {
    std::strncpy(buffer, text != nullptr ? text : "", sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
}

tag_t tag_of(EXP_expression* expression) { return EXP_ask_exp_of_object(expression); }

// A null widget is accepted, so the setters can call this for an element that was made without a
// widget or has lost it.
void show_text(DLG_cb_data_s* widget, int item, const char* text) {
    if (widget == nullptr) return;
    QJUI_value_cb_s v{};
    v.item_index = item;
    v.text = text;
    mtSetItemValue(widget, item, &v);
}

}  // namespace

VSWEEP_ui_expression* VSWEEP_ui_expressionFactory::Create(EXP_expression* expression, int index, char* unit_label,
                                                          Norvik::OM::Object* parent, bool with_widget) {
    // The parent is passed twice: as the owner, which the base on_change finds through askOwner,
    // and to InitCreate, which stores it for exp_value_cb to ask for check_value.
    return brevel::vsweep::create_owned<VSWEEP_ui_expression>(
        VSWEEP_ui_expressionClassId, parent, [&](VSWEEP_ui_expression* element) {
            element->InitCreate(expression, index, unit_label, parent, with_widget);
        });
}

void VSWEEP_ui_expression::InitCreate(EXP_expression* expression, int index, char* unit_label,
                                      Norvik::OM::Object* parent_element, bool with_widget) {
    OM_set_pointer(this, expAttId, expression);
    OM_set_pointer(this, parentAttId, parent_element);
    if (expression != nullptr) {
        set_exp(expression);
    } else {
        // With no expression to bind, the element only takes the next name for the work part; exp
        // stays null, so apply, cancel and edit_expression do nothing.
        char* name = EXP_ask_next_name_of_exp(CONTEXT_ask_work_part());
        brevel::ScopeExit free_name([name] { SM_free(name); });
        set_string(exp_nameAttId, name);
    }
    // Comes last because create_gwif reads the name and formula stored above.
    if (with_widget) create_gwif(index, unit_label);
}

void VSWEEP_ui_expression::create_gwif(int index, const char* unit_label) {
    copy_text(widget_buffers.value_text, ask_string(exp_textAttId));
    copy_text(widget_buffers.name_text, ask_string(exp_nameAttId));
    MT_item_s items[2];
    // The order here fixes the item numbers used elsewhere: 0 is the value, which focus and the
    // value setters address, and 1 is the name, which exp_name_cb restores.
    char* const texts[2] = {widget_buffers.value_text, widget_buffers.name_text};
    const char* const labels[2] = {nat110("="), nat110(unit_label != nullptr ? unit_label : "")};
    const MT_callback_t callbacks[2] = {exp_value_cb, exp_name_cb};
    for (int i = 0; i < 2; ++i) {
        MT_initialize_item(&items[i]);
        items[i].kind = MT_TEXT_ITEM;
        items[i].label = labels[i];
        items[i].value = texts[i];
        items[i].text_size = static_cast<int>(sizeof widget_buffers.value_text);
        items[i].callback_count = 1;
        // The element itself is the client data, which both callbacks cast back to
        // VSWEEP_ui_expression.
        items[i].callbacks[0] = {MT_REASON_ACTIVATE, callbacks[i], this};
    }
    MT_gwif_attributes_s attributes{};
    MT_gwif_init_attributes(&attributes, kWidgetIdBase + index);
    DLG_cb_data_s* widget = MT_gwif_create(2, items, &attributes, nullptr, false, this);
    // Kept before it is managed, so that the element's destroy deletes it
    // whatever fails from here.
    brevel::vsweep::keep_pointer(this, gwifAttId, widget,
                                 [](void* made) { MT_gwif_delete(static_cast<DLG_cb_data_s*>(made)); });
    if (widget != nullptr) MT_gwif_manage(widget, false, 0);
}

EXP_expression* VSWEEP_ui_expression::ask_exp() { return exp; }

// Binds the element and takes the snapshot that cancel and reset go back to; binding again moves
// that snapshot to the new expression. A null expression leaves the present binding alone.
void VSWEEP_ui_expression::set_exp(EXP_expression* expression) {
    if (expression == nullptr) return;
    const tag_t tag = tag_of(expression);
    char* text = EXP_ask_exp_str_of_exp(tag);
    brevel::ScopeExit free_text([text] { SM_free(text); });
    char* name = EXP_ask_var_name_of_exp(tag);
    brevel::ScopeExit free_name([name] { SM_free(name); });
    double v = 0.0;
    EXP_ask_value_of_exp(tag, &v);
    set_string(exp_textAttId, text);
    set_string(original_exp_textAttId, text);
    OM_set_real(this, valueAttId, v);
    set_string(exp_nameAttId, name);
    set_string(original_exp_nameAttId, name);
    OM_set_pointer(this, expAttId, expression);
}

void VSWEEP_ui_expression::set_exp_value(double v) {
    // Compared with the stored number, not the formula: with 0.5 stored, 0.50000000001 is dropped,
    // while 0.500001 is written and notified.
    if (std::fabs(v - value) <= kValueTolerance) return;
    char text[40] = "";
    EXP_format_value(v, text);
    // The number and text are stored before the expression is edited and the change is notified,
    // so an owner that asks for them during on_change gets the new ones.
    OM_set_real(this, valueAttId, v);
    show_text(static_cast<DLG_cb_data_s*>(gwif), 0, text);
    set_string(exp_textAttId, text);
    edit_expression(text);
    notify_change();
}

double VSWEEP_ui_expression::ask_exp_value() {
    if (exp == nullptr) return value;
    double v = value;
    // The formula may depend on other expressions, so the number is asked for again and the stored
    // one refreshed if it differs. If the host cannot evaluate it, the last stored value is
    // returned.
    if (EXP_ask_value_of_exp(tag_of(exp), &v) == 0 && v != value) OM_set_real(this, valueAttId, v);
    return value;
}

int VSWEEP_ui_expression::set_exp_text(const char* text) {
    if (text == nullptr) text = "";
    // The texts are compared, not their values: replacing "5" by "10/2" counts as a change, since
    // the formula differs even though the result does not.
    if (std::strcmp(text, ask_exp_text()) == 0) return 0;
    double v = 0.0;
    // Evaluating comes before any store, so a formula the host rejects returns its code and leaves
    // the element, the widget and the expression as they were.
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &v); code != 0) return code;
    // The text is copied first: it may be the widget's own, which the
    // widget's update below replaces.
    const std::vector<char> kept(text, text + std::strlen(text) + 1);
    OM_set_real(this, valueAttId, v);
    set_string(exp_textAttId, kept.data());
    show_text(static_cast<DLG_cb_data_s*>(gwif), 0, kept.data());
    edit_expression(kept.data());
    notify_change();
    return 0;
}

const char* VSWEEP_ui_expression::ask_exp_text() { return ask_string(exp_textAttId); }

const char* VSWEEP_ui_expression::ask_name() { return ask_string(exp_nameAttId); }

// Puts back the formula only, in the element as well as in the expression; the edited name stays,
// whereas cancel also restores the name.
void VSWEEP_ui_expression::reset() {
    const std::string original = ask_string(original_exp_textAttId);
    set_string(exp_textAttId, original.c_str());
    edit_expression(original.c_str());
}

void VSWEEP_ui_expression::apply() {
    if (exp == nullptr) return;
    const tag_t tag = tag_of(exp);
    EXP_rename_exp(tag, ask_name());
    EXP_edit_exp(tag, ask_exp_text());
}

// Writes the snapshot made by set_exp to the expression; the element's own edited texts are not
// changed.
void VSWEEP_ui_expression::cancel() {
    if (exp == nullptr) return;
    const tag_t tag = tag_of(exp);
    EXP_rename_exp(tag, ask_string(original_exp_nameAttId));
    EXP_edit_exp(tag, ask_string(original_exp_textAttId));
}

// Hiding keeps the widget and its contents, so show_gwif can bring the same one back; only
// delete_gwif ends it.
void VSWEEP_ui_expression::hide_gwif() {
    if (gwif != nullptr) MT_gwif_manage(static_cast<DLG_cb_data_s*>(gwif), false, 0);
}

void VSWEEP_ui_expression::show_gwif() {
    if (gwif != nullptr) MT_gwif_manage(static_cast<DLG_cb_data_s*>(gwif), true, 0);
}

void VSWEEP_ui_expression::focus() {
    if (gwif == nullptr) return;
    MT_gwif_set_focus(static_cast<DLG_cb_data_s*>(gwif));
    MT_gwif_set_focus_to_item(static_cast<DLG_cb_data_s*>(gwif), 0);
}

void VSWEEP_ui_expression::absolute_position(double* point, int* offset) {
    if (gwif == nullptr) return;
    MT_gwif_position_s position{};
    MT_gwif_init_pos_for_absolute(&position, point, 0, offset);
    MT_gwif_set_position(static_cast<DLG_cb_data_s*>(gwif), &position);
}

void VSWEEP_ui_expression::cursor_position(int* screen_position) {
    if (gwif == nullptr) return;
    MT_gwif_position_s position{};
    MT_gwif_init_pos_for_cursor(&position, screen_position);
    MT_gwif_set_position(static_cast<DLG_cb_data_s*>(gwif), &position);
}

// Called by notify_change for elements found to reference a changed expression. One without a
// widget does not pass the news to its owner.
void VSWEEP_ui_expression::on_change() {
    if (gwif != nullptr) VSWEEP_ui::on_change();
}

void VSWEEP_ui_expression::on_undo_allocate() { delete_gwif(); }

// A destroy lets no host error out: the object manager goes on with the
// elements of the owner.
void VSWEEP_ui_expression::implement_destroy() {
    try {
        delete_gwif();
    } catch (...) {
        brevel::log_dropped_host_error();
    }
}

// Clearing the attribute makes a second call harmless: after on_undo_allocate, the destroy finds
// null and does not delete the widget again.
void VSWEEP_ui_expression::delete_gwif() {
    if (gwif == nullptr) return;
    MT_gwif_delete(static_cast<DLG_cb_data_s*>(gwif));
    OM_set_pointer(this, gwifAttId, nullptr);
}

int VSWEEP_ui_expression::exp_value_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* typed) {
    auto* element = static_cast<VSWEEP_ui_expression*>(client_data);
    const char* text = typed != nullptr && typed->text != nullptr ? typed->text : "";
    double v = 0.0;
    // The typed formula is evaluated first because check_value works on a number; a failing code
    // goes back to the toolkit with nothing changed.
    if (const int code = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &v); code != 0) return code;
    auto* validator = static_cast<Norvik::OM::Object*>(element->parent);
    // The null and class tests must precede the cast, as the parent may be any object. A true
    // answer means that check_value has replaced v.
    const bool changed = validator != nullptr && OM_check_ptr_class(validator, VSWEEP_uiClassId) &&
                         static_cast<VSWEEP_ui*>(validator)->check_value(&v);
    // An accepted entry keeps its formula, so "10*2" stays "10*2". If check_value turns 150 into
    // 100, the text formatted from 100 replaces the typed formula.
    if (!changed) return element->set_exp_text(text);
    char clamped[40] = "";
    EXP_format_value(v, clamped);
    return element->set_exp_text(clamped);
}

int VSWEEP_ui_expression::exp_name_cb(DLG_cb_data_s*, void* client_data, QJUI_value_cb_s* typed) {
    auto* element = static_cast<VSWEEP_ui_expression*>(client_data);
    const char* name = typed != nullptr && typed->text != nullptr ? typed->text : "";
    const std::string kept = name;
    // The expression is renamed before the name is stored. If the host refuses, the widget shows
    // the stored name again and the callback still returns 0. An unbound element just stores the
    // name.
    if (element->exp != nullptr && EXP_rename_exp(tag_of(element->exp), kept.c_str()) != 0) {
        show_text(static_cast<DLG_cb_data_s*>(element->gwif), 1, element->ask_name());
        return 0;
    }
    element->set_string(exp_nameAttId, kept.c_str());
    return 0;
}

void VSWEEP_ui_expression::edit_expression(const char* text) {
    if (exp != nullptr) EXP_edit_exp(tag_of(exp), text);
}

// Without an expression the owner hears of the change (the owner of the
// array that holds the element, when the element sits in one). With one,
// every element bound to it or to an expression that uses it does.
void VSWEEP_ui_expression::notify_change() {
    if (exp == nullptr) {
        // Calls the base version directly, so the widget test in this class's own on_change does
        // not apply here.
        VSWEEP_ui::on_change();
        return;
    }
    // Walks outward from the changed expression. If p2 uses p1 and an element is bound to p2,
    // editing p1 finds p2 among its references, queues it, and then reaches that element through
    // p2.
    std::vector<void*> pending{exp};
    // Keeps an expression reached by several routes from being queued again each time, which also
    // ends the walk if references form a ring.
    std::vector<void*> seen;
    while (!pending.empty()) {
        void* object = pending.back();
        pending.pop_back();
        int count = 0;
        void** referencing = nullptr;
        if (OM_ask_referencing_objects(object, &count, &referencing) != 0) continue;
        // The list is copied and the host's array freed before any on_change runs, so an exception
        // from one cannot leak the array.
        const std::vector<void*> found(referencing, referencing + count);
        SM_free(referencing);
        for (void* r : found) {
            if (OM_check_ptr_class(r, VSWEEP_uiClassId)) {
                static_cast<VSWEEP_ui*>(r)->on_change();
            } else if (!OM_valid_pointer(r) && EXP_ask_exp_of_object(static_cast<EXP_expression*>(r)) != NULL_TAG) {
                bool known = false;
                for (void* s : seen) known = known || s == r;
                if (!known) {
                    seen.push_back(r);
                    pending.push_back(r);
                }
            }
        }
    }
}

void VSWEEP_ui_expression::set_string(const Norvik::OM::AttributeId& att, const char* text) {
    OM_set_string(this, att, text != nullptr ? text : "");
}

// A failed query or an unset attribute reads as an empty string, so callers can compare or copy
// the result without a null test.
const char* VSWEEP_ui_expression::ask_string(const Norvik::OM::AttributeId& att) {
    const char* text = nullptr;
    if (OM_ask_string(this, att, &text) != 0 || text == nullptr) return "";
    return text;
}

}  // namespace Norvik
