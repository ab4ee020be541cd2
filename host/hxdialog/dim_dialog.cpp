// The dimension dialog, answered by the scripted user: Type with one value a
// row accepts, Answer 1 or 2 backs out or cancels.
#include "hxdialog/dim_dialog.h"

#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"

namespace {

// `extra`: the dialog has the classic form's extra button, which answers 4.
int run_dialog(const char* cue, const char* title, int* response, int count, UI_FEAT_dim_entry_s* entries,
               bool extra = false) {
    // The journal event starts with title and cue, then takes one field per row in dialog order:
    // "---" for a separator, the bracketed label for a button, name=text for an expression.
    std::vector<std::string> fields{title ? title : "", cue ? cue : ""};
    // Holds the indices of the rows that take a value, so the k-th typed text finds its row past
    // any buttons and separators. For the rows expression, separator, expression it holds 0 and 2,
    // and the second text goes to entries[2].
    std::vector<int> expression_rows;
    for (int i = 0; i < count; ++i) {
        if (entries[i].flag == UI_FEAT_DIM_SEPARATOR || entries[i].flag == UI_FEAT_DIM_BUTTON) {
            fields.push_back(entries[i].flag == UI_FEAT_DIM_SEPARATOR ? "---" : "[" + std::string(entries[i].name ? entries[i].name : "") + "]");
            continue;
        }
        expression_rows.push_back(i);
        // The text is copied into the field first and then given back with SM_free.
        char* text = EXP_ask_exp_str_of_exp(entries[i].exp);
        fields.push_back(std::string(entries[i].name ? entries[i].name : "") + "=" + (text ? text : ""));
        SM_free(text);
    }
    hx::journal().add_event("dim_dialog", fields);
    const std::string what = std::string("dimension dialog \"") + (title ? title : "") + "\"";
    std::unique_ptr<hx::Action> action =
        hx::user().next(what + " waits for typed values or an answer 1 or 2" + (extra ? " (4 its extra button)" : ""));
    if (auto* a = dynamic_cast<hx::AnswerAction*>(action.get())) {
        // Answer 4 counts only when the dialog was opened with an extra button; 3 is refused here
        // because OK is reached by typing values.
        if (a->code != 1 && a->code != 2 && !(extra && a->code == 4))
            hx::user().refuse(*a, what + " has no answer " + std::to_string(a->code));
        *response = a->code;
        return 0;
    }
    if (auto* pressed = dynamic_cast<hx::PressAction*>(action.get())) {
        for (int i = 0; i < count; ++i) {
            const bool named = entries[i].name != nullptr && pressed->item.label == entries[i].name;
            // A button is found by its label or by its position, which counts all rows from 0. The
            // response counts from 1: the row at index 2 answers 5 + 2 + 1 = 8, so buttons start
            // at 6 and stay clear of 1 to 4.
            if (entries[i].flag == UI_FEAT_DIM_BUTTON && (named || pressed->item.position == i)) {
                *response = 5 + i + 1;
                return 0;
            }
        }
        hx::user().refuse(*pressed, what + " has no button " + pressed->item.describe());
    }
    const std::size_t n_values = expression_rows.size();
    auto* typed = dynamic_cast<hx::TypeAction*>(action.get());
    // There must be one text per expression row, and an empty text still counts as one. The code
    // below dereferences typed, so it relies on refuse not returning.
    if (typed == nullptr || typed->values.size() != n_values)
        hx::user().refuse(*action, what + " takes " + std::to_string(n_values) + " values");
    *response = 3;
    // Every text is checked before any expression changes.
    const tag_t part = CONTEXT_ask_work_part();
    // This pass only evaluates the texts against the work part. The first error code ends the
    // dialog while the expressions are still untouched, with the response already set to 3.
    for (const std::string& text : typed->values) {
        double value = 0;
        if (!text.empty())
            if (int code = EXP_ask_value_of_exp_str(part, text.c_str(), &value)) return code;
    }
    for (std::size_t k = 0; k < n_values; ++k) {
        UI_FEAT_dim_entry_s& entry = entries[expression_rows[k]];
        if (!typed->values[k].empty())
            if (int code = EXP_edit_exp(entry.exp, typed->values[k].c_str())) return code;
        // The value is read back from the expression, so a row whose text was left empty also
        // reports its current value. A null value pointer skips this.
        if (entry.value) EXP_ask_value_of_exp(entry.exp, entry.value);
    }
    return 0;
}

}  // namespace

int UI_FEAT_dim_dialog(const char* cue, const char* title, int* response, int count, UI_FEAT_dim_entry_s* entries) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, response, count, entries);
    // A result programmed for this call replaces the dialog: no scripted action is taken and the
    // out arguments are not written here.
    if (call.programmed()) return call.result<int>();
    return run_dialog(cue, title, response, count, entries);
}

int UI_FEAT_dim_dialog(const char* cue, const char* title, const char* extra, int* response, int count,
                       UI_FEAT_dim_item_s* items, int* status) {
    hx::HostCall call(HX_CALL_SITE(__func__), cue, title, extra, response, count, items, status);
    if (call.programmed()) return call.result<int>();
    // The arguments are checked before the vector is sized, since a negative count would turn into
    // a huge size. A count of 0 may come with null items.
    if (response == nullptr || status == nullptr || count < 0 || (count > 0 && items == nullptr)) return 1;
    std::vector<UI_FEAT_dim_entry_s> entries(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const UI_FEAT_dim_item_s& item = items[i];
        // The item kinds are translated to the row flags run_dialog understands; a kind that is
        // neither button nor separator becomes flag 1, an expression row.
        const int flag = item.kind == UI_FEAT_DIM_ITEM_BUTTON      ? UI_FEAT_DIM_BUTTON
                         : item.kind == UI_FEAT_DIM_ITEM_SEPARATOR ? UI_FEAT_DIM_SEPARATOR
                                                                   : 1;
        // The const_cast only fits the entry's member type; run_dialog reads the name and does not
        // write through it.
        entries[static_cast<std::size_t>(i)] = {flag, const_cast<char*>(item.label), item.value, item.exp};
    }
    *status = run_dialog(cue, title, response, count, entries.data(), extra != nullptr);
    // The dialog's own error code travels in *status, so a rejected text still returns 0 here.
    return 0;
}
