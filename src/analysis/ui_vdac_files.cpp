// The model checker's files as the main dialog offers them: the
// configuration file chosen to load or named to save, the comply-error
// objects file, the log-file header dialog "Log File Header" with its three
// free-text blocks, and the results log shown in the listing window. The
// engine reads and writes every file; the front end only asks for the
// names, bounds them and hands them on.
#include "analysis/ui_vdac_files.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>

#include "analysis/ui_vdac.h"
#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/bui.h"
#include "hxdialog/mt.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"

namespace {

// Twice the accepted length plus the terminating null. The bound kPathMax is tested only after a
// name is in this buffer.
constexpr int kPathBuffer = 513;     // what a chosen or merged name is copied into first
constexpr int kPathMax = 256;        // the longest name handed on
constexpr int kTemplateSize = 257;   // a translated message template
constexpr int kMessageSize = 513;    // a formatted message
constexpr int kConfigFileKind = 65;
constexpr int kComplyFileKind = 64;
constexpr int kFileNameKind = 114;
constexpr int kLogLineCopy = 512;    // the first characters of a results-log line listed
constexpr int kHeaderLineMax = 255;  // the characters a header line keeps before its line feed

// A message to the engine's error channel: the template translated and
// bounded, the text formatted and bounded.
void report(const char* key, ...) {
    char format[kTemplateSize];
    // The translation is copied as plain data here and becomes the format only in the vsnprintf
    // call below. A translated template must therefore keep the conversions of its key, in the
    // same order, because the variable arguments are read by them.
    std::snprintf(format, sizeof format, "%s", nat110(key));
    char text[kMessageSize];
    std::va_list args;
    va_start(args, key);
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
    std::vsnprintf(text, sizeof text, format, args);
#pragma GCC diagnostic pop
    va_end(args);
    VDAC_report_error(text);
}

// A name of at most kPathMax characters chosen in the host's file box.
bool choose_file(int kind, const char* cue, const char* title, char* buffer) {
    // The length is measured only after OK. False therefore means either that the box ended
    // another way or that the name has more than 256 characters, and the callers treat both alike.
    return BUI_create_filebox(kind, cue, title, buffer, 0, nullptr) == MT_OK_RESPONSE &&
           std::strlen(buffer) <= static_cast<std::size_t>(kPathMax);
}

// ---------------------------------------------------------------- header dialog

enum HeaderItem {
    // The order is part of the code: caption and value alternate, so entry k sits at NODE_LABEL +
    // 2 * k and NODE + 2 * k. For k = 3 that gives 6 and 7, USER_LABEL and USER. The three blocks
    // must stay consecutive too, because they are reached as BLOCK_1 + k.
    NODE_LABEL,
    NODE,
    OS_LABEL,
    OS,
    CAD_LABEL,
    CAD,
    USER_LABEL,
    USER,
    CHANGE_LABEL,
    CHANGE,
    SIZE_LABEL,
    SIZE,
    HEADER_SEPARATOR,
    BLOCK_1,
    BLOCK_2,
    BLOCK_3,
    RESET,
    STARTUP,
    DIALOG_SLOT,
    OK_ITEM,
};
// OK_ITEM has to remain the last enumerator, since the array size and the count given to the
// dialog come from it: 19 + 1 = 20 items.
inline constexpr int kHeaderItems = OK_ITEM + 1;
constexpr int kBlockText = 16384;  // what a block item shows between the copies
constexpr int kSizeText = 64;

// The five text entries of the header by their caption and value label.
struct HeaderEntry {
    const char* caption;
    char (VDAC_cfg_s::*text)[VDAC_TEXT_SIZE];
};
constexpr HeaderEntry kEntries[] = {
    {"Node", &VDAC_cfg_s::node},
    {"Operating System", &VDAC_cfg_s::operating_system},
    {"CAD-System", &VDAC_cfg_s::cad_system},
    {"User", &VDAC_cfg_s::user},
    {"Last Change", &VDAC_cfg_s::last_change},
};

// The three free-text blocks: their caption and line list.
struct HeaderBlock {
    // Member pointers name a field without naming a record, so the one table serves both the
    // edited configuration and the saved one that Reset copies from.
    char (VDAC_cfg_s::*caption)[VDAC_TEXT_SIZE];
    VDAC_sm_line_list_s VDAC_cfg_s::*lines;
};
const HeaderBlock kBlocks[] = {
    {&VDAC_cfg_s::header_caption_1, &VDAC_cfg_s::header_lines_1},
    {&VDAC_cfg_s::header_caption_2, &VDAC_cfg_s::header_lines_2},
    {&VDAC_cfg_s::header_caption_3, &VDAC_cfg_s::header_lines_3},
};

struct HeaderDialog {
    // Must stay the first member: the callbacks receive this member's address, and header_of turns
    // that address back into the whole record. A member placed before it would shift every other
    // field the callbacks reach.
    UI_VDAC_options_s* options = nullptr;
    MT_item_s items[kHeaderItems];
    MT_attributes_s attributes{};
    char values[5][VDAC_TEXT_SIZE] = {};
    char size_text[kSizeText] = {};
    char blocks[3][kBlockText] = {};
    VDAC_sm_line_list_s scratch{};
    // Set by the start-up callback once the scratch list is initialised. Until then the list is
    // only zeroed, and UI_VDAC_edit_header does not hand it to the engine for deletion.
    bool scratch_ready = false;
};

// Client data of the callbacks: the address of the options pointer.
UI_VDAC_options_s* options_of(void* client) { return *static_cast<UI_VDAC_options_s**>(client); }
HeaderDialog* header_of(void* client) {
    // The options pointer is the dialog record's first member.
    return reinterpret_cast<HeaderDialog*>(static_cast<UI_VDAC_options_s**>(client));
}

// Called when the items are built and again by the start-up callback, so both take their texts
// from the configuration in the same way.
void entry_texts(HeaderDialog& h) {
    const VDAC_cfg_s& cfg = h.options->cfg;
    for (int k = 0; k < 5; ++k) {
        const char* text = cfg.*kEntries[k].text;  // the array decays to its text
        // An empty entry is shown as a single blank, so the label is not given an empty string.
        std::snprintf(h.values[k], VDAC_TEXT_SIZE, "%s", text[0] != '\0' ? text : " ");
    }
}

// One scratch list is enough for the three blocks, because UI_VDAC__write_multi_line_text empties
// it before it fills it for the next one.
void show_blocks(DLG_cb_data_s* dialog, HeaderDialog& h) {
    for (int k = 0; k < 3; ++k)
        UI_VDAC__write_multi_line_text(dialog, BLOCK_1 + k, &(h.options->cfg.*kBlocks[k].lines), &h.scratch);
}

int UI_VDAC__header_init_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    HeaderDialog& h = *header_of(client);
    entry_texts(h);
    // Replaces the bare number that build_header put there. The format sets no blank between
    // number and unit, so any gap has to come from the translated text.
    std::snprintf(h.size_text, sizeof h.size_text, "%d%s", h.options->cfg.file_size, nat110("[byte]"));
    for (int k = 0; k < 5; ++k) mtChangeItemLabel(dialog, NODE + 2 * k, h.values[k]);
    mtChangeItemLabel(dialog, SIZE, h.size_text);
    // UI_VDAC_edit_header can show the same record more than once, so this callback may run again.
    // The flag keeps the list from being initialised a second time.
    if (!h.scratch_ready) {
        VDAC_sm_init_line_list(h.options->cfg.sm_head, &h.scratch);
        h.scratch_ready = true;
    }
    show_blocks(dialog, h);
    return 1;
}

// Puts the lines of the saved configuration back into the edited one and shows them, replacing
// whatever was typed in the blocks. The configuration's lists change at once, not at OK; the
// captions and the five entries are not touched.
int UI_VDAC__header_reset_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    HeaderDialog& h = *header_of(client);
    UI_VDAC_options_s* o = options_of(client);
    for (const HeaderBlock& block : kBlocks) {
        VDAC_sm_line_list_s* lines = &(o->cfg.*block.lines);
        // VDAC_sm_add_line appends, so the old lines have to go first. When the saved list has no
        // lines, the block ends up empty.
        VDAC_sm_delete_line_list(lines);
        for (const VDAC_sm_line_s* line = (o->saved_cfg.*block.lines).first; line != nullptr; line = line->next) {
            int length = 0;
            VDAC_sm_add_line(lines, line->text, &length);
        }
    }
    show_blocks(dialog, h);
    return 1;
}

// The typed text reaches the configuration only here. Cancel and Back do not read the blocks, so
// they drop what was typed.
int UI_VDAC__header_ok_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    UI_VDAC_options_s* o = options_of(client);
    for (int k = 0; k < 3; ++k) UI_VDAC__read_multi_line_text(dialog, BLOCK_1 + k, &(o->cfg.*kBlocks[k].lines));
    return 1;
}

// The typed parameters fix what enters the variable argument list. The empty callback of
// DIALOG_SLOT, for example, is passed as an MT_callback_t and not as a bare nullptr.
void add_callback_item(MT_item_s* item, int kind, MT_callback_t callback, void* client) {
    mtVaAddItems(kind, item, callback, client, 0);
}

void build_header(HeaderDialog& h) {
    MT_init_attributes(&h.attributes, 0);
    for (MT_item_s& item : h.items) MT_initialize_item(&item);
    // The label texts are filled before the items are added, because the items are given the
    // addresses of these arrays. The block texts are still empty at this point; the start-up
    // callback fills the blocks from the line lists.
    entry_texts(h);
    std::snprintf(h.size_text, sizeof h.size_text, "%d", h.options->cfg.file_size);
    // This one address serves both helpers: options_of reads the options pointer through it, and
    // header_of takes it as the address of the record.
    void* client = &h.options;
    for (int k = 0; k < 5; ++k) {
        mtVaAddItems(MT_LABEL_ITEM, &h.items[NODE_LABEL + 2 * k], kEntries[k].caption, 0);
        mtVaAddItems(MT_LABEL_ITEM, &h.items[NODE + 2 * k], h.values[k], 0);
    }
    mtVaAddItems(MT_LABEL_ITEM, &h.items[SIZE_LABEL], "File Size", 0);
    mtVaAddItems(MT_LABEL_ITEM, &h.items[SIZE], h.size_text, 0);
    mtVaAddItems(MT_SEPARATOR_ITEM, &h.items[HEADER_SEPARATOR], 0);
    for (int k = 0; k < 3; ++k)
        mtVaAddItems(MT_MULTILINE_TEXT_ITEM, &h.items[BLOCK_1 + k], h.blocks[k], kBlockText,
                     h.options->cfg.*kBlocks[k].caption, 0);
    mtVaAddItems(MT_BUTTON_ITEM, &h.items[RESET], "Reset", "reset.bmp", 0);
    mtVaAddExtendedAttributes(-2, 1, &h.items[RESET], 5, MT_REASON_ACTIVATE, UI_VDAC__header_reset_cb, client, 0, 0,
                              0);
    add_callback_item(&h.items[STARTUP], MT_OPEN_CB_ITEM, UI_VDAC__header_init_cb, client);
    add_callback_item(&h.items[DIALOG_SLOT], MT_ROLE22_CB_ITEM, static_cast<MT_callback_t>(nullptr), nullptr);
    add_callback_item(&h.items[OK_ITEM], MT_OK_CB_ITEM, UI_VDAC__header_ok_cb, client);
}

}  // namespace

// The current name is offered as the start value. `config_file` must have room for VDAC_TEXT_SIZE
// characters and is written only when a name is accepted; otherwise it keeps its old content.
bool UI_VDAC__choose_config_file(char* config_file) {
    char buffer[kPathBuffer];
    std::snprintf(buffer, sizeof buffer, "%s", config_file);
    if (!choose_file(kConfigFileKind, "Choose Configuration File to load", "Load Configuration File", buffer))
        return false;
    std::snprintf(config_file, VDAC_TEXT_SIZE, "%s", buffer);
    return true;
}

// Settles only the name; nothing is written to disk here. The chosen name is split into directory
// and simple name and merged again into a full path, which goes to `config_file` if it is short
// enough. The result is false, and `config_file` unchanged, in every other case.
bool UI_VDAC__save_config_file_as(char* config_file) {
    char buffer[kPathBuffer];
    std::snprintf(buffer, sizeof buffer, "%s", config_file);
    char* directory = nullptr;
    char* simple = nullptr;
    char* full = nullptr;
    brevel::ScopeExit free_texts([&] {
        SM_free(directory);
        SM_free(simple);
        SM_free(full);
    });
    int code = 0;
    bool stored = false;
    if (BUI_create_filebox(kConfigFileKind, "Enter Filename for Configuration", "Save Configuration As File", buffer,
                           0, nullptr) == MT_OK_RESPONSE &&
        buffer[0] != '\0') {
        // Each step runs only when the one before gave code 0 and a text that is not empty. If a
        // step yields nothing, `full` stays null and no name is stored, even though no error code
        // is set.
        code = CFI_split_filespec(buffer, kFileNameKind, &directory);
        if (code == 0 && directory != nullptr && directory[0] != '\0') code = CFI_get_simple_name(buffer, kFileNameKind, &simple);
        if (code == 0 && simple != nullptr && simple[0] != '\0')
            code = CFI_merge_filespec(directory, simple, kFileNameKind, &full);
        if (code == 0 && full != nullptr && full[0] != '\0') {
            // The merged path replaces the chosen name before the length test, so the closing
            // report shows the full path. The copy holds at most 512 characters, which is also the
            // largest length that can be reported.
            std::snprintf(buffer, sizeof buffer, "%s", full);
            const int length = static_cast<int>(std::strlen(buffer));
            // A path of 256 characters is still accepted. One of 300 gives the report with 300 and
            // 256, and then the general one below, because `stored` is still false.
            if (length > kPathMax) {
                report("Filepath length of %d exceeds maximum length of %d", length, kPathMax);
            } else {
                std::snprintf(config_file, VDAC_TEXT_SIZE, "%s", buffer);
                stored = true;
            }
        }
    }
    // Reached for a cancelled box and an empty name as well as for a failed step or a path that is
    // too long. Only a failed step has a code, and its decoded text is reported first.
    if (!stored) {
        const char* decoded = code != 0 ? ERROR_decode(code) : nullptr;
        if (code != 0) report("%s", decoded != nullptr ? decoded : "");
        report("Configuration file not saved: %s", buffer);
    }
    free_texts.end();
    return stored;
}

bool UI_VDAC__load_comply_errors(UI_VDAC_options_s* options) {
    // The box works directly on the buffer this call returns, so a chosen name is in it even when
    // choose_file then refuses it for its length.
    char* path = UI_VDAC__comply_errors_path();
    if (!choose_file(kComplyFileKind, "Choose Comply Error Objects File to load", "Load Comply Error Objects", path))
        return false;
    return VDAC_ceo_load_file(path, options);
}

void UI_VDAC__display_results_log(UI_VDAC__data_ui_t* data) {
    const UI_VDAC_options_s* o = data->options;
    listUIcleanText();
    // The array order is the order of the listing. A null entry stands for the details when they
    // are switched off, and the loop below passes over it.
    const VDAC_sm_line_list_s* parts[] = {&o->result_lines_first, data->log_details ? &o->result_lines_details : nullptr,
                                          &o->result_lines_body, &o->result_lines_last};
    for (const VDAC_sm_line_list_s* part : parts) {
        for (const VDAC_sm_line_s* line = part ? part->first : nullptr; line != nullptr; line = line->next) {
            // A line without characters is skipped, which also keeps the index length - 1 below
            // from becoming negative.
            if (line->length <= 0) continue;
            if (line->text[line->length - 1] != '\n') {
                listUIaddLine(line->text);
                continue;
            }
            char copy[kLogLineCopy + 1];
            // The final line feed is overwritten by the null: "abc\n" has length 4, so copy[3]
            // becomes the end and "abc" is listed. A line of 600 characters ending in a line feed
            // is cut to 511. Lines without a line feed go to the listing uncut.
            const int kept = line->length < kLogLineCopy ? line->length : kLogLineCopy;
            std::memcpy(copy, line->text, static_cast<std::size_t>(kept));
            copy[kept - 1] = '\0';
            listUIaddLine(copy);
        }
    }
}

void UI_VDAC__write_multi_line_text(DLG_cb_data_s* dialog, int item, const VDAC_sm_line_list_s* lines,
                                    VDAC_sm_line_list_s* scratch) {
    if (lines->count == 0 || lines->first == nullptr) {
        MT_set_multi_line_text(dialog, item, nullptr);
        return;
    }
    // One pointer more than there are lines, for the null that ends the array. The buffer comes
    // from the engine for reuse and is not freed here. If there is none, the item keeps the text
    // it has.
    auto** array = static_cast<const char**>(
        VDAC_module_ask_reusable_buffer(static_cast<std::size_t>(lines->count + 1) * sizeof(char*)));
    if (array == nullptr) return;
    brevel::ScopeExit empty_scratch([&] { VDAC_sm_delete_line_list(scratch); });
    VDAC_sm_delete_line_list(scratch);
    int n = 0;
    // The test against `count` keeps the array within its size even if the chain were longer. A
    // line that could not be copied is left out without a gap, because `n` moves on only after a
    // store.
    for (const VDAC_sm_line_s* line = lines->first; line != nullptr && n < lines->count; line = line->next) {
        int length = 0;
        char* copy = VDAC_sm_add_line(scratch, line->text, &length);
        if (copy == nullptr) continue;
        // The line feeds are cut from the copy, so the caller's list keeps its own. "abc\n\n"
        // becomes "abc", and a line that is only "\n" becomes an empty line in the item.
        for (std::size_t end = std::strlen(copy); end > 0 && copy[end - 1] == '\n'; --end) copy[end - 1] = '\0';
        array[n++] = copy;
    }
    array[n] = nullptr;
    MT_set_multi_line_text(dialog, item, array);
    empty_scratch.end();
}

void UI_VDAC__read_multi_line_text(DLG_cb_data_s* dialog, int item, VDAC_sm_line_list_s* lines) {
    VDAC_sm_delete_line_list(lines);
    int count = 0;
    char** shown = nullptr;
    MT_ask_multi_line_text(dialog, item, &count, &shown);
    brevel::ScopeExit free_shown([&] { MT_free_multi_line_text(count, shown); });
    for (int k = 0; k < count; ++k) {
        // Room for 255 characters, the line feed and the terminating null.
        char line[kHeaderLineMax + 2];
        if (shown[k][0] == '\0') {
            // Only one empty line at the very end is dropped: "a", "", "b", "" is stored as "a\n",
            // "\n", "b\n", while "a", "", "" still keeps one "\n".
            if (k == count - 1) break;  // an empty last line is not kept
            std::snprintf(line, sizeof line, "\n");
        } else {
            std::snprintf(line, sizeof line, "%.*s\n", kHeaderLineMax, shown[k]);
        }
        int length = 0;
        VDAC_sm_add_line(lines, line, &length);
    }
    free_shown.end();
}

int UI_VDAC_edit_header(UI_VDAC_options_s* options) {
    auto h = std::make_unique<HeaderDialog>();
    h->options = options;
    // Declared after the record, so on an early exit the guard is destroyed before the record
    // whose list it empties.
    brevel::ScopeExit drop_scratch([&] {
        if (h->scratch_ready) VDAC_sm_delete_line_list(&h->scratch);
    });
    build_header(*h);
    // A response other than OK, Cancel or Back shows the dialog again with the same items, so the
    // caller gets one of these three. The items are built once, outside the loop.
    for (;;) {
        const int response =
            mtDialogExtended("Edit Log File Header Contents", "Log File Header", kHeaderItems, h->items, &h->attributes);
        if (response == MT_OK_RESPONSE) {
            drop_scratch.end();
            return response;
        }
        if (response == MT_CANCEL_RESPONSE || response == MT_BACK_RESPONSE) {
            UI_VDAC_set_status_area("");
            drop_scratch.end();
            return response;
        }
    }
}
