// The wizard's first page: the library the definition goes to (with the
// history of the last eight and Browse into the library's classes), the
// feature name, its help page, the part file's name (and revision with
// data management) and the preview picture captured from the graphics
// window. A deformable part asks only its name and help page. In edit mode
// the page shows the stored values and takes no change.
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "frame/item_builders.h"
#include "hxcore/cfi.h"
#include "hxcore/environment.h"
#include "hxcore/sm.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/udfs_library.h"
#include "hxmodel/udfs_picture.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"
#include "udf/udfs_preview.h"
#include "udf/udfwiz_pages.h"

namespace {

// Printed when the library text is blank, starts with a space or names no existing library;
// kNotWritable is for a library that fails the write check.
constexpr int kNoLibrary = 670409;
constexpr int kNotWritable = 670378;
constexpr int kImageWidth = 270, kImageHeight = 180;
constexpr int kPictureMode = 48048;

// The values index kRows and the vector built from it, so the two lists must keep the same order.
// UDFWIZ__item turns one into the number the dialog calls take, and a page result is compared in
// that form too.
enum Item { TOP = 0, LIBRARY_ROW = 1, LIBRARY = 2, BROWSE = 3, LIBRARY_ROW_END = 4, SEPARATOR = 5, FIELDS = 6,
            CAPTURE = 7, NAME_LABEL = 8, HELP_LABEL = 9, PART_LABEL = 10, REVISION_LABEL = 11, IMAGE = 12, NAME = 13,
            HELP_PAGE = 14, PART = 15, REVISION = 16, FILLER_1 = 17, FILLER_2 = 18, FILLER_3 = 19, ASSIGN = 20,
            ASSIGN_REVISION = 21, FIELDS_END = 22, ITEM_COUNT = 23 };

// One row per Item, in the enum's order. The array is sized by ITEM_COUNT, so a surplus row fails
// to compile, but a forgotten one leaves a zeroed row at the end and shifts the items after the
// gap.
constexpr UDFWIZ_item_row_s kRows[ITEM_COUNT] = {
    {MT_LABEL_ITEM, nullptr, nullptr},
    {MT_GROUP_BEGIN_ITEM, nullptr, nullptr},
    {MT_OPTION_TEXT_ITEM, "Library", nullptr},
    {MT_BUTTON_ITEM, "Browse...", nullptr},
    {MT_GROUP_END_ITEM, nullptr, nullptr},
    {MT_SEPARATOR_ITEM, nullptr, nullptr},
    {MT_GROUP_BEGIN_ITEM, nullptr, nullptr},
    {MT_BUTTON_ITEM, "Capture Image", "camera"},
    {MT_LABEL_ITEM, "Name", nullptr},
    {MT_LABEL_ITEM, "Help Page", nullptr},
    {MT_LABEL_ITEM, "Part Name", nullptr},
    {MT_LABEL_ITEM, "Part Revision", nullptr},
    {MT_DRAWING_AREA_ITEM, nullptr, nullptr},
    {MT_TEXT_ITEM, nullptr, nullptr},
    {MT_TEXT_ITEM, nullptr, nullptr},
    {MT_TEXT_ITEM, nullptr, nullptr},
    {MT_TEXT_ITEM, nullptr, nullptr},
    {MT_LABEL_ITEM, nullptr, nullptr},
    {MT_LABEL_ITEM, nullptr, nullptr},
    {MT_LABEL_ITEM, nullptr, nullptr},
    {MT_BUTTON_ITEM, "Assign", nullptr},
    {MT_BUTTON_ITEM, "Assign", nullptr},
    {MT_GROUP_END_ITEM, nullptr, nullptr},
};

UDFWIZ__data_ui_t* record(void* client) { return static_cast<UDFWIZ__data_ui_t*>(client); }

// An unset variable gives an empty string, so callers can pass the result on without a null check.
// UDFWIZ__delete_temp_image looks up the same variable with the same fallback; the two must agree
// or the picture file is left behind.
const char* temp_folder() {
    const char* folder = ENV_translate_variable("QJOV_TMP_DIR");
    return folder ? folder : "";
}

// The shared pointer is cleared before the context is deleted, so an error raised by the deletion
// leaves no dangling pointer. A call with no context does nothing, which lets the page call it
// both before and after showing.
void delete_preview_context() {
    AW2D__context_s*& context = UDFWIZ__memory().preview_context;
    AW2D__context_s* deleted = context;
    context = nullptr;
    if (deleted != nullptr) AW2D_delete_context(deleted);
}

// The context is made on first use because it needs the drawing area's widget, which it asks of
// the live dialog. Later calls in the same showing of the page reuse it.
void ensure_preview_context(DLG_cb_data_s* dialog) {
    AW2D__context_s*& context = UDFWIZ__memory().preview_context;
    if (context == nullptr) context = UDFS_create_aw2d_woindow(MT_ask_widget_id(dialog, UDFWIZ__item(IMAGE)));
}

// Writes the graphics window as the run's picture file and decodes it.
void capture_picture(UDFWIZ__data_ui_t* d, bool protect) {
    // The file takes the name in cgm_file, which UDFWIZ__init_data derives from the part name, so
    // a new capture goes to the same name in the temporary folder.
    UDFS_create_cgm_file(d->cgm_file, temp_folder());
    if (protect) {
        char path[CFI_MAX_SPEC + 1] = {};
        if (CFI_merge_filespec(temp_folder(), d->cgm_file, CFI_TYPE_PICTURE, path) == 0)
            CFI_modify_file_protection(path, 0, kPictureMode, 0);
    }
    // The old picture is released and its pointer cleared before decoding, so a decode that yields
    // nothing leaves null. UDFWIZ__image_redraw_cb reads null as "no picture yet" and captures
    // again.
    UDFS_free_cgm_data(d->cgm_data);
    d->cgm_data = nullptr;
    UDFS_decode_cgm(d->cgm_file, temp_folder(), &d->cgm_data);
}

// The PDM part file name from the part number and revision; emptied when
// it cannot be encoded.
void encode_part_spec(UDFWIZ__data_ui_t* d) {
    // Any nonzero status empties the spec, so a name from an earlier number and revision cannot
    // linger after they have changed.
    if (QJMGR_encode_part_filename_with_handle(d->def_part_data, d->def_revision_data, nullptr, nullptr,
                                               d->def_part_spec) != 0)
        d->def_part_spec[0] = '\0';
}

}  // namespace

// Blank text, a leading space or an unknown library is refused before current_library is written
// here; the existence query comes last in the test, so it is not made for blank text. Accepted
// text is copied first because UDFWIZ__set_library works from the record, not from an argument.
int UDFWIZ__library_entered_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFWIZ__data_ui_t* d = record(client);
    const char* text = value && value->text ? value->text : "";
    if (text[0] == '\0' || text[0] == ' ' || !UDFS_does_library_exist(text, 0)) {
        CMERR_print_error(kNoLibrary);
        UDFWIZ__update_finish(dialog, d);
        return 1;
    }
    UDFWIZ__copy(d->current_library, sizeof d->current_library, text);
    UDFWIZ__set_library(d);
    UDFWIZ__focus(dialog, NAME);
    return 1;
}

// Each press takes a fresh picture, even when one is already held; this is how the user replaces
// the one the first redraw captured.
int UDFWIZ__capture_image_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFWIZ__data_ui_t* d = record(client);
    capture_picture(d, false);
    ensure_preview_context(dialog);
    UDFS_load_cgm_to_image(d->cgm_data, UDFWIZ__memory().preview_context);
    return 1;
}

// Runs whenever the drawing area is exposed. The first exposure finds no picture and captures one,
// with the file protection set; later ones draw the decoded picture again. That picture stays in
// the record when the page closes, so coming back to the page shows the same image although the
// drawing context is new.
int UDFWIZ__image_redraw_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFWIZ__data_ui_t* d = record(client);
    ensure_preview_context(dialog);
    if (d->cgm_data == nullptr) capture_picture(d, true);
    UDFS_load_cgm_to_image(d->cgm_data, UDFWIZ__memory().preview_context);
    return 1;
}

// Empty text leaves the stored name as it is and does not move the focus. The Finish button is
// refreshed either way because it depends on the name.
int UDFWIZ__name_entered_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFWIZ__data_ui_t* d = record(client);
    if (value && value->text && value->text[0] != '\0') {
        UDFWIZ__copy(d->def_name_data, sizeof d->def_name_data, value->text);
        UDFWIZ__focus(dialog, HELP_PAGE);
    }
    UDFWIZ__update_finish(dialog, d);
    return 1;
}

// Unlike the name, an empty help page is accepted and clears the stored one. Finish is not
// refreshed, as UDFWIZ__update_finish does not look at this field.
int UDFWIZ__help_page_entered_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFWIZ__data_ui_t* d = record(client);
    UDFWIZ__copy(d->def_url_data, sizeof d->def_url_data, value && value->text ? value->text : "");
    UDFWIZ__focus(dialog, PART);
    return 1;
}

// Proposes a part name when the user enters the field. It acts only without data management, while
// the part is still "untitled" and the feature has a real name, so a part name already typed is
// not overwritten. With the name "my slot a", the loop turns blanks into underscores and both the
// part name and its spec become "my_slot_a".
int UDFWIZ__part_name_focus_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFWIZ__data_ui_t* d = record(client);
    if (!UDFWIZ__pdm() && std::strcmp(d->def_part_data, "untitled") == 0 &&
        std::strcmp(d->def_name_data, "untitled") != 0 && d->def_name_data[0] != '\0') {
        std::string part = d->def_name_data;
        for (char& c : part)
            if (c == ' ') c = '_';
        UDFWIZ__copy(d->def_part_data, sizeof d->def_part_data, part.c_str());
        UDFWIZ__copy(d->def_part_spec, sizeof d->def_part_spec, d->def_part_data);
        UDFWIZ__set_text(dialog, PART, d->def_part_data);
    }
    UDFWIZ__update_finish(dialog, d);
    return 1;
}

// The spec starts as a plain copy of the typed name. With data management and a name reported as
// new, a revision is assigned and the spec is encoded again from number and revision; in the other
// cases the copy stands.
int UDFWIZ__part_name_entered_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFWIZ__data_ui_t* d = record(client);
    UDFWIZ__copy(d->def_part_data, sizeof d->def_part_data, value && value->text ? value->text : "");
    UDFWIZ__copy(d->def_part_spec, sizeof d->def_part_spec, d->def_part_data);
    if (UDFWIZ__pdm() && QJMGR_valid_prt_name_desc(d->def_part_data, "udf") == QJMGR_NAME_NEW) {
        QJMGR_assign_part_rev(d->def_part_data, d->def_revision_data);
        encode_part_spec(d);
        UDFWIZ__set_text(dialog, REVISION, d->def_revision_data);
    }
    UDFWIZ__update_finish(dialog, d);
    return 1;
}

int UDFWIZ__revision_entered_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    UDFWIZ__data_ui_t* d = record(client);
    UDFWIZ__copy(d->def_revision_data, sizeof d->def_revision_data, value && value->text ? value->text : "");
    char number[QJMGR_NAME_SIZE] = {}, revision[QJMGR_NAME_SIZE] = {};
    // Starts as a failure, so the results are used only if the validation itself reports 0.
    int status = 1;
    QJMGR_validate_part_rev(d->def_part_data, d->def_revision_data, nullptr, number, revision, &status);
    if (status == 0) {
        // The validated number and revision come back in separate buffers and replace the stored
        // ones only on success. The spec is encoded after both copies because it is built from
        // those two fields.
        UDFWIZ__copy(d->def_part_data, sizeof d->def_part_data, number);
        UDFWIZ__copy(d->def_revision_data, sizeof d->def_revision_data, revision);
        encode_part_spec(d);
    }
    UDFWIZ__update_finish(dialog, d);
    return 1;
}

// Replaces path, part name and picture spec with the library's defaults. A deformable part has
// none of these to assign, so for it only the Finish button is refreshed.
int UDFWIZ__assign_names_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFWIZ__data_ui_t* d = record(client);
    if (!d->deformable) {
        UDFS_ask_default_names(d->current_library, d->def_path, d->def_part_data, d->def_cgm_spec);
        // The spec must hold the default name before the decoding below: that call reads the spec
        // and writes number and revision over def_part_data and def_revision_data. The spec is
        // then encoded again from the two parts.
        UDFWIZ__copy(d->def_part_spec, sizeof d->def_part_spec, d->def_part_data);
        if (UDFWIZ__pdm()) {
            char type[QJMGR_NAME_SIZE] = {}, name[QJMGR_NAME_SIZE] = {};
            QJMGR_decode_part_filename(d->def_part_spec, d->def_part_data, d->def_revision_data, type, name);
            UDFWIZ__set_text(dialog, REVISION, d->def_revision_data);
            UDFWIZ__focus(dialog, REVISION);
            encode_part_spec(d);
        }
        UDFWIZ__set_text(dialog, PART, d->def_part_data);
    }
    UDFWIZ__update_finish(dialog, d);
    return 1;
}

int UDFWIZ__assign_revision_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UDFWIZ__data_ui_t* d = record(client);
    char* type = nullptr;
    QJMGR_ask_default_part_type(&type);
    brevel::ScopeExit free_type([type] { SM_free(type); });
    // The assignment may change number and revision, so the spec is encoded after it and the
    // revision field is refreshed last.
    QJMGR_assign_part_rev(d->def_part_data, d->def_revision_data);
    encode_part_spec(d);
    UDFWIZ__set_text(dialog, REVISION, d->def_revision_data);
    UDFWIZ__update_finish(dialog, d);
    return 1;
}

// Runs once the dialog exists and settles what depends on data management. build_items leaves the
// three revision items hidden and insensitive; they are opened here only with data management and
// in create mode. Without it the Assign button beside the part name is hidden instead.
void UDFWIZ__definition_construct_cb(DLG_cb_data_s* dialog, void* client) {
    UDFWIZ__data_ui_t* d = record(client);
    if (UDFWIZ__pdm()) {
        const bool create = d->mode == UDFWIZ_CREATE;
        for (int item : {REVISION_LABEL, REVISION, ASSIGN_REVISION}) {
            UDFWIZ__visible(dialog, item, create);
            UDFWIZ__sensitive(dialog, item, create);
        }
        mtChangeItemLabel(dialog, UDFWIZ__item(PART_LABEL), nat110("Part Number"));
    } else {
        UDFWIZ__visible(dialog, ASSIGN, false);
    }
    UDFWIZ__set_text(dialog, LIBRARY, d->current_library);
    UDFWIZ__update_finish(dialog, d);
}

namespace {

// The items hold pointers into the record and to the history array, not copies made here, so both
// must outlive the dialog. UDFWIZ__definition_page keeps the array on its stack until the page has
// returned.
std::vector<MT_item_s> build_items(UDFWIZ__data_ui_t* d, const char* const* history) {
    std::vector<MT_item_s> items = UDFWIZ__items_from(kRows, ITEM_COUNT);
    const bool flex = d->deformable, create = d->mode == UDFWIZ_CREATE;
    const bool db = UDFS_ask_dbc_object() != nullptr;
    items[LIBRARY_ROW].integer_option = 1;
    items[FIELDS].integer_option = 5;
    // These are the items a deformable part does not ask for; name and help page with their labels
    // are not in the list.
    for (int item : {LIBRARY_ROW, LIBRARY, BROWSE, LIBRARY_ROW_END, CAPTURE, PART_LABEL, IMAGE, PART})
        items[item].hidden = flex;
    MT_item_s& library = items[LIBRARY];
    UDFWIZ__bind_text(library, d->current_library, sizeof d->current_library);
    library.choices = history;
    library.choice_count = UDFWIZ_HISTORY_COUNT;
    // The library can be chosen only in create mode with a library object present. For example,
    // creating without the object gives !(false && true), so the field is insensitive; Browse
    // follows the same rule.
    library.insensitive = !(db && create);
    UDFWIZ__add_layout(library, MT_ATTR_WIDTH, 32);
    brevel::add_item_callback(library, MT_REASON_ACTIVATE, UDFWIZ__library_entered_cb, d);
    items[BROWSE].insensitive = !(db && create);  // no callback: Browse ends the page
    UDFWIZ__add_layout(items[SEPARATOR], MT_ATTR_HEIGHT, 15);
    items[CAPTURE].insensitive = !create;
    brevel::add_item_callback(items[CAPTURE], MT_REASON_ACTIVATE, UDFWIZ__capture_image_cb, d);
    items[REVISION_LABEL].hidden = items[REVISION_LABEL].insensitive = true;
    UDFWIZ__add_layout(items[IMAGE], MT_ATTR_WIDTH, kImageWidth);
    UDFWIZ__add_layout(items[IMAGE], MT_ATTR_HEIGHT, kImageHeight);
    brevel::add_item_callback(items[IMAGE], MT_REASON_EXPOSE, UDFWIZ__image_redraw_cb, d);
    UDFWIZ__bind_text(items[NAME], d->def_name_data, sizeof d->def_name_data);
    UDFWIZ__bind_text(items[HELP_PAGE], d->def_url_data, sizeof d->def_url_data);
    UDFWIZ__bind_text(items[PART], d->def_part_data, sizeof d->def_part_data);
    UDFWIZ__bind_text(items[REVISION], d->def_revision_data, sizeof d->def_revision_data);
    for (int item : {NAME, HELP_PAGE, PART}) items[item].insensitive = !create;
    if (flex) {
        UDFWIZ__add_layout(items[NAME], MT_ATTR_WIDTH, 32);
        UDFWIZ__add_layout(items[HELP_PAGE], MT_ATTR_WIDTH, 32);
    }
    items[REVISION].hidden = true;
    UDFWIZ__add_layout(items[REVISION], MT_ATTR_WIDTH, 17);
    brevel::add_item_callback(items[NAME], MT_REASON_ACTIVATE, UDFWIZ__name_entered_cb, d);
    brevel::add_item_callback(items[HELP_PAGE], MT_REASON_ACTIVATE, UDFWIZ__help_page_entered_cb, d);
    brevel::add_item_callback(items[PART], MT_REASON_FOCUS_IN, UDFWIZ__part_name_focus_cb, d);
    brevel::add_item_callback(items[PART], MT_REASON_ACTIVATE, UDFWIZ__part_name_entered_cb, d);
    brevel::add_item_callback(items[REVISION], MT_REASON_ACTIVATE, UDFWIZ__revision_entered_cb, d);
    items[ASSIGN].insensitive = !create;
    brevel::add_item_callback(items[ASSIGN], MT_REASON_ACTIVATE, UDFWIZ__assign_names_cb, d);
    items[ASSIGN_REVISION].hidden = items[ASSIGN_REVISION].insensitive = true;
    brevel::add_item_callback(items[ASSIGN_REVISION], MT_REASON_ACTIVATE, UDFWIZ__assign_revision_cb, d);
    return items;
}

}  // namespace

// Makes the record's library current and adds it to the history. A library that cannot be written
// stops here, with neither the current library nor the history changed.
void UDFWIZ__set_library(UDFWIZ__data_ui_t* data) {
    if (!UDFS_ask_udf_lib_writable(data->current_library)) {
        CMERR_print_error(kNotWritable);
        return;
    }
    UDFS_set_current_library(data->current_library);
    if (UDFWIZ__pdm()) UDFS_build_lib_index_from_pdm(data->current_library, nullptr);
    auto& history = UDFWIZ__memory().library_history;
    // A library already in the history keeps its place; it is neither moved to the front nor
    // entered twice.
    for (const auto& entry : history)
        if (std::strcmp(entry, data->current_library) == 0) return;
    // The shift runs from the last slot down, so each entry is copied before it is overwritten.
    // With A and B in the first two slots, adding C gives C, A, B, and what stood in the last slot
    // drops out.
    for (int i = UDFWIZ_HISTORY_COUNT - 1; i > 0; --i) std::memcpy(history[i], history[i - 1], sizeof history[i]);
    UDFWIZ__copy(history[0], sizeof history[0], data->current_library);
}

// Writes the chosen class path to library, which must have room for UDFWIZ_SPEC_SIZE characters,
// and returns the dialog's answer. An undo mark is set first, and changes made while browsing are
// undone to it on the way out. A choice that cannot be written reports the error and opens the
// dialog again.
int UDFWIZ__browse_library(char* library) {
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, nullptr);
    brevel::ScopeExit end_mark([&mark] {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark);
    });
    int answer = MT_CANCEL_RESPONSE;
    for (;;) {
        char** ancestors = nullptr;
        int ancestor_count = 0;
        char* class_name = nullptr;
        answer = UI_LIB_class_sel_dialog(UDFS_ask_dbc_object(), &ancestors, &ancestor_count, &class_name);
        // The guard lives inside the loop, so the texts of one round are freed before the next
        // round asks again, and also when the loop is left.
        brevel::ScopeExit free_texts([&] {
            for (int i = 0; ancestors != nullptr && i < ancestor_count; ++i) SM_free(ancestors[i]);
            SM_free(ancestors);
            SM_free(class_name);
        });
        if (answer != MT_OK_RESPONSE) break;
        // Ancestors and class are joined with slashes: ancestors "Root" and "Slots" with class
        // "Key" give "/Root/Slots/Key". A null name adds an empty part.
        std::string path = "/";
        for (int i = 0; i < ancestor_count; ++i) path += std::string(ancestors[i] ? ancestors[i] : "") + "/";
        path += class_name ? class_name : "";
        UDFWIZ__copy(library, UDFWIZ_SPEC_SIZE, path.c_str());
        if (UDFS_ask_udf_lib_writable(library)) break;
        CMERR_print_error(kNotWritable);
    }
    end_mark.end();
    return answer;
}

int UDFWIZ__definition_page(UDFWIZ__data_ui_t* data, WIZ_dialog_s* wizard) {
    UDFWIZ_memory_s& m = UDFWIZ__memory();
    // The history lives in the wizard's shared memory and is zeroed once, so libraries from
    // earlier runs are still offered in later ones.
    if (!m.history_cleared) {
        std::memset(m.library_history, 0, sizeof m.library_history);
        m.history_cleared = true;
    }
    // The record's array receives pointers to the shared entries, not copies, which is why the
    // clean-up frees the array but not the texts.
    for (int i = 0; data->library_history != nullptr && i < UDFWIZ_HISTORY_COUNT; ++i)
        data->library_history[i] = m.library_history[i];
    // An empty first slot means no library has been entered in the history yet. A new definition
    // then starts from the default library, which is made current and becomes the first entry.
    if (data->mode == UDFWIZ_CREATE && m.library_history[0][0] == '\0') {
        UDFWIZ__default_library(data->current_library);
        UDFS_set_current_library(data->current_library);
        UDFWIZ__copy(m.library_history[0], sizeof m.library_history[0], data->current_library);
    }
    delete_preview_context();
    UDFS_ui_set_icon_size(kImageWidth, kImageHeight);
    const char* history[UDFWIZ_HISTORY_COUNT];
    for (int i = 0; i < UDFWIZ_HISTORY_COUNT; ++i) history[i] = m.library_history[i];
    std::vector<MT_item_s> items = build_items(data, history);
    int result = 0;
    {
        // The drawing area's window goes with the page: so does its context.
        brevel::ScopeExit drop_context([] { delete_preview_context(); });
        result = UDFWIZ__show_page(data, wizard,
                                   data->deformable ? "Specify the name of the deformed component"
                                                    : "Specify the definition of the user defined feature",
                                   NAME, UDFWIZ__definition_construct_cb, items);
    }
    // Browse has no callback, so pressing it ends the page, and the class dialog opens after the
    // drawing context is gone. The Browse result is still returned; run_pages has no branch for it
    // and shows this page again, now with the new library.
    if (result == UDFWIZ__item(BROWSE) && UDFWIZ__browse_library(data->current_library) == MT_OK_RESPONSE)
        UDFWIZ__set_library(data);
    return result;
}
