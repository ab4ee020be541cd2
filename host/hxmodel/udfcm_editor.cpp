// The host's module editor (see udfcm_editor.h): the definition command's
// button and the post actions of a module definition's edit run one
// routine on the library's module record.
#include "hxmodel/udfcm_editor.h"

#include <cstddef>
#include <cstdio>
#include <exception>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/text.h"
#include "hxdialog/mb.h"
#include "hxdialog/mt.h"
#include "hxfeature/fmi.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/udfcm_data.h"
#include "hxsystem/ldr.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// Runs one dialog over the library's module record, either to define a module or to edit one that
// was handed over. run() looks up the library's entries by name, and edit_or_define() takes the
// record through init, the dialog, populate after OK, and clean_up. The dialog works on local
// copies: ok_pressed() checks them through broken_rule() and writes to the record when they all
// pass, so Cancel leaves the record's choices as they were. Static initialisers at the end hook
// run() to a menubar button and to the edit post actions, and an edit leaves its response with the
// library.
constexpr int kOk = MT_OK_RESPONSE, kCancel = MT_CANCEL_RESPONSE;
// Size of each dialog text buffer: 132 characters and the terminator. It is well above
// kLongestModuleName, so a 40-character name reaches broken_rule() whole and is refused rather
// than cut.
constexpr int kFieldSize = 133;
constexpr std::size_t kLongestModuleName = 32;

// Rows and indexes of the library's module message table the editor shows.
enum Message {
    // The values are indexes within a row, so they mean something only together with kEditorRow or
    // kErrorRow. Since 0 is a valid index, broken_rule() uses -1 for "nothing broken".
    NEED_REFERENCE_OR_INPUT = 2, NAME_RULES = 3, PREFIX_NOT_START = 4, SUFFIX_NOT_END = 5,  // row 3
    NO_LIBRARY = 0,                                                                        // row 5
};
constexpr int kEditorRow = 3, kErrorRow = 5, kStatusLine = 1;

// The library's module entries, when it exports them all.
struct ModuleEntries {
    UDFCM_init_create_edit_ui_data_f init = nullptr;
    UDFCM_populate_feature_f populate = nullptr;
    UDFCM_clean_up_memory_f clean_up = nullptr;
    UDFCM_UTIL_ask_edit_data_f ask_edit_data = nullptr;
    UDFCM_UTIL_ask_edit_response_f ask_edit_response = nullptr;
    UDFCM_UTIL_my_msgs_f messages = nullptr;
    UDFCM_UTIL_is_prefix_suffix_valid_f prefix_suffix_valid = nullptr;
    bool all() const {
        return init && populate && clean_up && ask_edit_data && ask_edit_response && messages && prefix_suffix_valid;
    }
};

template <class F>
F entry(const char* name) {
    // The cast checks nothing: F has to match the exported function's real signature. A null
    // lookup stays null and is what ModuleEntries::all() detects.
    return reinterpret_cast<F>(hx::loader::library_export(name));
}

ModuleEntries module_entries() {
    ModuleEntries e;
    e.init = entry<UDFCM_init_create_edit_ui_data_f>("UDFCM__init_create_edit_ui_data");
    e.populate = entry<UDFCM_populate_feature_f>("UDFCM__populate_feature");
    e.clean_up = entry<UDFCM_clean_up_memory_f>("UDFCM__clean_up_memory");
    // The export names differ in their underscores (one after UDFCM here, two in others). They are
    // lookup keys, so they must not be made uniform.
    e.ask_edit_data = entry<UDFCM_UTIL_ask_edit_data_f>("UDFCM_UTIL_ask_edit_data");
    e.ask_edit_response = entry<UDFCM_UTIL_ask_edit_response_f>("UDFCM_UTIL_ask_edit_response");
    e.messages = entry<UDFCM_UTIL_my_msgs_f>("UDFCM__UTIL_my_msgs");
    e.prefix_suffix_valid = entry<UDFCM_UTIL_is_prefix_suffix_valid_f>("UDFCM__UTIL_is_prefix_suffix_valid");
    return e;
}

// A host text made for one check, given back on every way out (giving a
// text back never fails).
struct OwnedText {
    // An empty string gives a null text, not an empty one. An empty prefix or suffix is therefore
    // stored in the record as a null slot.
    explicit OwnedText(const std::string& s) : text(s.empty() ? nullptr : TEXT_create_string(s.c_str())) {}
    ~OwnedText() { TEXT_free(text); }
    // Two owners would free the same text twice.
    OwnedText(const OwnedText&) = delete;
    OwnedText& operator=(const OwnedText&) = delete;
    TEXT_s* release() {
        TEXT_s* t = text;
        text = nullptr;
        return t;
    }
    TEXT_s* text;
};

std::string string_of(const TEXT_s* text) {
    const char* s = text ? TEXT_ask_string(text) : nullptr;
    return s ? s : "";
}

// The dialog's items, by position.
enum Item { NAME_ITEM = 0, LIBRARY_ITEM = 1, PREFIX_ITEM = 2, SUFFIX_ITEM = 3, OK_ITEM = 4, ITEM_COUNT = 5 };

// Client data of the OK item. It holds plain pointers to objects on edit_or_define()'s stack,
// which outlive the dialog.
struct Editor {
    const ModuleEntries* library = nullptr;
    UDFCM_data_ui_s* data = nullptr;
    bool create = false;
};

std::string text_item(DLG_cb_data_s* dialog, int item) {
    QJUI_value_cb_s value{};
    // An item that cannot be read counts as empty, so an unreadable prefix is refused while an
    // unreadable suffix counts as not given.
    if (mtAskItemValue(dialog, item, &value) != 0 || value.text == nullptr) return {};
    return value.text;
}

// The first rule the choices break (its message row and index), or -1.
int broken_rule(const Editor& e, const std::string& name, const std::string& prefix, const std::string& suffix) {
    const UDFCM_data_ui_s& d = *e.data;
    if (!FREC_valid_name(name.c_str()) || name.size() > kLongestModuleName) return NAME_RULES;
    OwnedText pre(prefix), suf(suffix);
    // The prefix is required, so a null text is refused before the library is asked. The suffix
    // below is optional and is checked only when present.
    if (pre.text == nullptr ||
        !e.library->prefix_suffix_valid(1, d.module_display_name, nullptr, pre.text, nullptr))
        return PREFIX_NOT_START;
    if (suf.text != nullptr && !e.library->prefix_suffix_valid(1, d.module_display_name, nullptr, pre.text, suf.text))
        return SUFFIX_NOT_END;
    bool has_input = d.ref_count > 0;
    // Stops at the first selected row: with no references and rows selected 0, 1, 0, the second
    // row is enough.
    for (int i = 0; !has_input && i < d.exp_count && d.exp_rows; ++i) has_input = d.exp_rows[i].selected != 0;
    if (!has_input) return NEED_REFERENCE_OR_INPUT;
    return -1;
}

void replace_text(TEXT_s*& slot, OwnedText& with) {
    // The slot's old text is freed first. release() then empties the owner, so its destructor does
    // not free the text the record now holds.
    TEXT_free(slot);
    slot = with.release();
}

// OK: the choices go into the record only when all of them hold.
int ok_pressed(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s*) {
    Editor& e = *static_cast<Editor*>(client_data);
    UDFCM_data_ui_s& d = *e.data;
    // Only a new module needs a library to go into; an edit goes on without one.
    if (e.create && d.library_count <= 0) {
        e.library->messages(kErrorRow, NO_LIBRARY, kStatusLine, 0, nullptr, nullptr);
        // 0 keeps the dialog open with the user's entries; 1 at the end accepts them.
        return 0;
    }
    const std::string name = text_item(dialog, NAME_ITEM), prefix = text_item(dialog, PREFIX_ITEM),
                      suffix = text_item(dialog, SUFFIX_ITEM);
    if (const int rule = broken_rule(e, name, prefix, suffix); rule >= 0) {
        e.library->messages(kEditorRow, rule, kStatusLine, 0, nullptr, nullptr);
        return 0;
    }
    int library = d.library_index;
    if (e.create) {
        QJUI_value_cb_s value{};
        // An unreadable or out-of-range choice keeps the record's own index: with 3 libraries,
        // only 0 to 2 are taken.
        if (mtAskItemValue(dialog, LIBRARY_ITEM, &value) == 0 && value.integer >= 0 && value.integer < d.library_count)
            library = value.integer;
    }
    // All three texts are made before the first slot is replaced, so an exception while making one
    // leaves the record unchanged.
    OwnedText module_name(name), pre(prefix), suf(suffix);
    replace_text(d.module_name, module_name);
    replace_text(d.prefix_prompt, pre);
    replace_text(d.suffix_prompt, suf);
    d.library_index = library;
    return 1;
}

void copy_field(char* out, const std::string& text) { std::snprintf(out, kFieldSize, "%s", text.c_str()); }

int show_dialog(Editor& e) {
    UDFCM_data_ui_s& d = *e.data;
    char name[kFieldSize] = {}, prefix[kFieldSize] = {}, suffix[kFieldSize] = {};
    copy_field(name, string_of(d.module_name));
    copy_field(prefix, string_of(d.prefix_prompt));
    copy_field(suffix, string_of(d.suffix_prompt));
    int library = d.library_index;
    // A null list gives an empty vector, whatever library_count says.
    std::vector<const char*> libraries(d.library_names, d.library_names + (d.library_names ? d.library_count : 0));
    MT_item_s items[ITEM_COUNT];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    const auto text = [](MT_item_s& item, const char* label, char* value) {
        item.kind = MT_TEXT_ITEM;
        item.label = label;
        item.value = value;
        item.text_size = kFieldSize;
    };
    text(items[NAME_ITEM], "Module Name", name);
    items[LIBRARY_ITEM].kind = MT_OPTION_MENU_ITEM;
    items[LIBRARY_ITEM].label = "Library";
    // The items point at these locals, which therefore have to live until mtDialogExtended()
    // returns.
    items[LIBRARY_ITEM].value = &library;
    items[LIBRARY_ITEM].choice_count = static_cast<int>(libraries.size());
    items[LIBRARY_ITEM].choices = libraries.data();
    items[LIBRARY_ITEM].hidden = !e.create;  // an edited module stays where it is
    text(items[PREFIX_ITEM], "Prefix", prefix);
    text(items[SUFFIX_ITEM], "Suffix", suffix);
    items[OK_ITEM].kind = MT_OK_CB_ITEM;
    items[OK_ITEM].callback = ok_pressed;
    items[OK_ITEM].client_data = &e;
    const int answer = mtDialogExtended(d.cue, d.title, ITEM_COUNT, items, nullptr);
    // Any answer other than OK counts as Cancel.
    return answer == kOk ? kOk : kCancel;
}

int edit_or_define(const ModuleEntries& library, bool create) {
    UDFWIZ__data_ui_t* wizard_data = nullptr;
    Norvik::FEATURE_RECORD* definition = nullptr;
    if (!create) {
        library.ask_edit_data(&wizard_data, &definition);
        // Returns before the record exists, so there is nothing to clean up.
        if (definition == nullptr) return kCancel;  // nothing handed over to edit
    }
    UDFCM_data_ui_s data{};
    int response = kCancel;
    std::exception_ptr first_error;
    try {
        const UDFCM_mode_type_t mode = create ? UDFCM_MODE_CREATE : UDFCM_MODE_EDIT;
        // A nonzero status skips the dialog and leaves the response at Cancel; clean_up still
        // runs.
        if (library.init(&data, mode, wizard_data, definition) == 0) {
            Editor editor{&library, &data, create};
            response = show_dialog(editor);
            if (response == kOk) library.populate(&data);
        }
    } catch (...) {
        first_error = std::current_exception();
    }
    // The record goes back to the library whatever happened; the first error
    // is the one raised.
    try {
        library.clean_up(&data);
    } catch (...) {
        // A clean-up error is kept only when nothing failed earlier, so it cannot hide the cause.
        if (!first_error) first_error = std::current_exception();
    }
    if (first_error) std::rethrow_exception(first_error);
    return response;
}

}  // namespace

namespace hx::module_editor {

int run(bool create) {
    const ModuleEntries library = module_entries();
    const char* mode = create ? "create" : "edit";
    // One missing entry stops the run before any library call, so no record is ever left without
    // its clean-up.
    if (!library.all()) {
        hx::journal().add_event("module-editor.no-method", mode);
        return FMI_ERR_NO_METHOD;
    }
    int response = kCancel;
    try {
        response = edit_or_define(library, create);
    } catch (const Norvik::Error::Exception& error) {
        hx::journal().add_event("module-editor.error", std::to_string(error.askCode()));
        // An error raised after OK, for instance by populate, also turns the answer into Cancel.
        response = kCancel;
    }
    hx::journal().add_event("module-editor.answer", std::vector<std::string>{mode, std::to_string(response)});
    if (!create) library.ask_edit_response(response);
    return response;
}

}  // namespace hx::module_editor

namespace {

int define_module_pressed(int, void*, MB_callback_info_t*) { return hx::module_editor::run(true); }

void offer_module_editor() {
    hx::menubar::set_post_actions(MB_MODULE_EDIT_POST_ACTIONS, [] {
        // The response is not passed on here: run() has already left it with the library.
        hx::module_editor::run(false);
        return true;
    });
}

// After the menubar's own reset (which forgets every post action): the
// editor is there in every session. The button's callback survives resets.
const hx::StateRegistrar reset_module_editor{"module editor", [] { offer_module_editor(); }};
// The comma expression does its work during static initialisation, so the editor is on offer
// before the first reset; the bool only gives it a place to run.
const bool module_editor_offered = (offer_module_editor(),
                                    hx::menubar::register_callback(MB_MODULE_EDITOR_BUTTON,
                                                                   MB_MODULE_EDITOR_BUTTON_NAME,
                                                                   define_module_pressed, nullptr),
                                    true);

}  // namespace
