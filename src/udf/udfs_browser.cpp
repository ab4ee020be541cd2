// The user-defined-feature library browser. In insert mode it shows the
// features of the current library as pages of sixteen thumbnails (four
// columns of four cells, each a drawing area, a name and a release flag),
// with paging, search and a big picture; a click on a thumbnail places the
// feature and the browser comes back. In palette mode it shows only the
// library row, and OK opens the chosen library as a palette. The library
// list is the configured libraries followed by eight remembered ones.
#include "udf/udfs_browser.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "frame/udf_ui.h"
#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/udfs_library.h"
#include "hxmodel/udfs_picture.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"
#include "udf/udf_dialog_callbacks.h"
#include "udf/udfs_library_setup.h"
#include "udf/udfs_palette.h"
#include "udf/udfs_placement.h"
#include "udf/udfs_preview.h"
#include "udf/udfs_replace_state.h"

namespace {

// One more than CLOSE_ENTRY, the last position in Item. It sizes the item array and is the count
// given to the dialog, so a new position means raising it too. The 22 rows of kRows and the 16
// cells of three items each add up to these 70.
constexpr int kItemCount = 70;
constexpr int kInsertDialog = 5458, kPaletteDialog = 5593;
// Responses with which callbacks here end the event loop, next to the host's own OK and cancel.
// The loop in UDFS_ui_sel_frec_from_library tells them apart, and a response it does not know
// closes the browser.
constexpr int kBrowseResponse = 2, kCellResponse = 7;
constexpr int kNoDatabase = 670412, kNoSuchLibrary = 670409, kLeadingSpace = 670411;
// A part file whose CFI type equals this is handed to the import menu by insert_chosen_entry
// instead of being placed as a feature.
constexpr int kImportFileType = 98;
// A label of 48 or more characters is cut to its first 40 and gets three dots, so a shortened one
// has 43 characters and one of 47 stays whole.
constexpr int kLongName = 48, kShortenedName = 40;
constexpr double kThumbnailAspect = 0.68;
constexpr int kBigPictureFactor = 3;
// Tells UDFS_ask_udfs_from_library which kind of library it reads; load_features picks the value
// by looking the name up in the configured list.
constexpr int kConfiguredSource = 3, kRememberedSource = 0;

// Item positions of the dialog.
enum Item {
    // These values index the item array directly, and the cell tables below fill the gap between
    // GRID and GRID_END. FIRST_PAGE to LAST_PAGE must stay consecutive and in this order, because
    // build_items reaches them as FIRST_PAGE + i.
    LIBRARY_ROW = 0, LIBRARY = 1, BROWSE = 2, LIBRARY_ROW_END = 3, GRID_SEPARATOR = 4, GRID = 5, GRID_END = 54,
    SEARCH_SEPARATOR = 55, SEARCH = 56, PAGING_ROW = 57, COUNT_TEXT = 58, FIRST_PAGE = 59, PREVIOUS_PAGE = 60,
    NEXT_PAGE = 61, LAST_PAGE = 62, BIG_PICTURE_TOGGLE = 63, PAGING_ROW_END = 64, BIG_PICTURE = 65, BIG_NAME = 66,
    MAP_ENTRY = 67, CELL_ENTRY = 68, CLOSE_ENTRY = 69,
};

// Each cell's drawing area, name label and release-flag icon, row-major;
// the items are laid out column by column.
constexpr int kCellAreas[UDFS_PAGE_CELLS] = {6, 18, 30, 42, 9, 21, 33, 45, 12, 24, 36, 48, 15, 27, 39, 51};
// A cell's label sits one position after its drawing area and its flag two after. Cell 5, in the
// second row and second column, has area 6 + 12 + 3 = 21, label 22 and flag 23. The three tables
// must be changed together, since the same cell number indexes them all.
constexpr int kCellLabels[UDFS_PAGE_CELLS] = {7, 19, 31, 43, 10, 22, 34, 46, 13, 25, 37, 49, 16, 28, 40, 52};
constexpr int kCellFlags[UDFS_PAGE_CELLS] = {8, 20, 32, 44, 11, 23, 35, 47, 14, 26, 38, 50, 17, 29, 41, 53};

// What outlives one browser call: the remembered libraries, the list
// position current when the browser last closed, the big-picture choice,
// the drawing contexts and the thumbnail size.
struct BrowserMemory {
    // False until the first browser call; later calls check the remembered libraries for existence
    // instead of clearing them.
    bool slots_cleared = false;
    // Slot 0 holds the newest library, and an empty string marks a free slot.
    char slots[UDFS_REMEMBERED_LIBRARIES][UDFS_LIBRARY_TEXT + 1] = {};
    // An index into the combined list, configured libraries first and slots after them, not an
    // index into the slots.
    int last_position = 0;
    // An int rather than a bool because the toggle item uses it as its value buffer; above 0 means
    // shown.
    int big_picture = 0;
    // Contexts belong to the windows of the dialog now open, so they are dropped when it closes
    // and made anew at the next draw. Null means there is none.
    AW2D__context_s* big_context = nullptr;
    AW2D__context_s* cell_contexts[UDFS_PAGE_CELLS] = {};
    // Set at the start of a browser call, before items are built or cells drawn, because both read
    // the size.
    int thumbnail_width = 0;
    int thumbnail_height = 0;
};

// The record is created at the first use and then lives until the program ends, which is what
// carries the choices from one browser call to the next.
BrowserMemory& memory() {
    static BrowserMemory m;
    return m;
}

// One browser call.
struct Browser {
    // Lives across the whole loop of UDFS_ui_sel_frec_from_library, so the page and the selection
    // survive when the dialog closes for a placement and opens again. Items and callbacks hold its
    // address and those of its buffers; it therefore cannot be copied.
    int mode = UDFS_BROWSER_INSERT;
    bool browsing_allowed = false;
    bool pdm = false;
    bool debug = false;
    std::vector<std::string> configured;
    std::vector<std::string> library_list;
    // Pointers into the strings of library_list. Changing that list can leave them dangling, so
    // rebuild_library_list refills both together.
    std::vector<const char*> library_choices;
    int library_position = 0;
    char library[UDFS_LIBRARY_TEXT + 1] = {};
    char search[256] = {};
    // The features of the current library (host blocks).
    char** names = nullptr;
    // The four text arrays run in parallel: index i is the same feature in each, with i below
    // count. Single entries can be null, which is why the readers test them.
    char** part_files = nullptr;
    char** preview_files = nullptr;
    char** web_pages = nullptr;
    int count = 0;
    // One byte per feature, loaded only with pdm on. Null means that no cell shows a flag.
    unsigned char* release_flags = nullptr;
    // Index of the feature in cell 0. A search can set it to any feature, so it need not be a
    // multiple of sixteen.
    int page_start = 0;
    // Index into the feature arrays, not a cell number; the cell is selected - page_start. In an
    // empty library it is out of range, so it is compared with count before use.
    int selected = 0;
    // Indexed by cell, for the current page only. Null stands for an unused cell or a feature
    // without a decoded picture.
    VISED_cgm_t* pictures[UDFS_PAGE_CELLS] = {};

    Browser() = default;
    Browser(const Browser&) = delete;
    Browser& operator=(const Browser&) = delete;
    ~Browser() {
        free_pictures();
        free_features();
    }

    // Resetting the pointers lets decode_page and the destructor both call this without freeing a
    // picture twice.
    void free_pictures() {
        for (VISED_cgm_t*& picture : pictures) {
            UDFS_free_cgm_data(picture);
            picture = nullptr;
        }
    }
    void free_features() {
        // The entries are freed before their array, and count must still be the one the arrays
        // were loaded with; it is set to 0 only afterwards. The null test covers a browser that
        // has loaded nothing yet.
        for (char** texts : {names, part_files, preview_files, web_pages}) {
            for (int i = 0; texts != nullptr && i < count; ++i) SM_free(texts[i]);
            SM_free(texts);
        }
        names = part_files = preview_files = web_pages = nullptr;
        count = 0;
        SM_free(release_flags);
        release_flags = nullptr;
    }
};

// The client data of each callback that uses it is the Browser given in build_items.
Browser& browser_of(void* data) { return *static_cast<Browser*>(data); }

// Cuts the text to size - 1 characters and always ends it with a null. The text must not lie in
// the out buffer itself.
void copy_text(char* out, std::size_t size, const std::string& text) { std::snprintf(out, size, "%s", text.c_str()); }

// ---- the library list ----------------------------------------------------------

void rebuild_library_list(Browser& b) {
    // Empty slots are added too, so the list keeps a fixed shape: with two configured libraries,
    // slot 0 is always entry 2 and slot 7 entry 9.
    b.library_list = b.configured;
    for (const char* slot : memory().slots) b.library_list.emplace_back(slot);
    b.library_choices.clear();
    for (const std::string& entry : b.library_list) b.library_choices.push_back(entry.c_str());
}

// An exact, case-sensitive comparison of the whole name.
bool is_configured(const Browser& b, const char* library) {
    return std::find(b.configured.begin(), b.configured.end(), library) != b.configured.end();
}

// Makes the current library the host's and puts it in the list: its entry
// when it has one, else the first remembered slot, the oldest dropped.
void remember_library(Browser& b) {
    // The host is told even when the library is already listed, since the loop below returns early
    // in that case.
    UDFS_set_current_library(b.library);
    if (b.pdm) UDFS_build_lib_index_from_pdm(b.library, UDFS_get_config()->local_database_file);
    for (std::size_t i = 0; i < b.library_list.size(); ++i)
        if (b.library_list[i] == b.library) {
            // A known library keeps its place, so choosing it again neither reorders the slots nor
            // stores it twice.
            b.library_position = static_cast<int>(i);
            return;
        }
    auto& slots = memory().slots;
    // Runs from the last slot down, so that a slot is copied on before it is overwritten; going
    // upwards would fill them all with slot 0.
    for (int i = UDFS_REMEMBERED_LIBRARIES - 1; i > 0; --i) std::memcpy(slots[i], slots[i - 1], sizeof slots[i]);
    copy_text(slots[0], sizeof slots[0], b.library);
    rebuild_library_list(b);
    // Slot 0 comes right after the configured entries: with three of them, the new library is
    // entry 3.
    b.library_position = static_cast<int>(b.configured.size());
}

// Without pdm there is no container to set and the call does nothing.
void set_default_container(const Browser& b) {
    if (b.pdm) QJMGR_set_default_container(UDFS_ask_ostrel_folder_of_udf_lib(b.library));
}

// ---- the features of the library ------------------------------------------------

void load_features(Browser& b) {
    // The old arrays must go before the query overwrites their pointers and count.
    b.free_features();
    const int source = is_configured(b, b.library) ? kConfiguredSource : kRememberedSource;
    UDFS_ask_udfs_from_library(source, b.library, &b.names, &b.part_files, &b.preview_files, &b.web_pages, &b.count);
    // Has to follow the query, which supplies both the count and the part files. The block becomes
    // the browser's and free_features releases it.
    if (b.pdm) b.release_flags = ask_udf_release_status_from_ostrel(b.count, b.part_files, b.debug);
}

void decode_page(Browser& b) {
    b.free_pictures();
    // Stops at the end of the library: with 20 features and a page start of 16, only cells 0 to 3
    // are decoded. The remaining pictures stay null from the free above.
    for (int i = 0; i < UDFS_PAGE_CELLS && b.page_start + i < b.count; ++i) {
        const char* preview = b.preview_files[b.page_start + i];
        if (preview != nullptr && preview[0] != '\0')
            UDFS_decode_cgm_from_library(preview, b.library, &b.pictures[i]);
    }
}

int cell_of_item(int item) {
    for (int i = 0; i < UDFS_PAGE_CELLS; ++i)
        if (kCellAreas[i] == item) return i;
    // An item that is no drawing area counts as cell 0, so the result is always a valid index.
    return 0;
}

// Forgets the context before deleting it: a delete that fails is not tried again.
void delete_context(AW2D__context_s*& context) {
    AW2D__context_s* deleted = context;
    context = nullptr;
    if (deleted != nullptr) AW2D_delete_context(deleted);
}

// The widget is looked up anew at each draw, because a reopened dialog has other windows than the
// one the old context was made for.
void replace_context(AW2D__context_s*& context, DLG_cb_data_s* dialog, int item) {
    delete_context(context);
    context = UDFS_create_aw2d_woindow(MT_ask_widget_id(dialog, item));
}

void set_label(DLG_cb_data_s* dialog, int item, const std::string& text) { mtChangeItemLabel(dialog, item, text.c_str()); }

void draw_cell(Browser& b, DLG_cb_data_s* dialog, int item) {
    BrowserMemory& m = memory();
    // Set before each drawing, since draw_big_picture changes the same setting to three times the
    // size.
    UDFS_ui_set_icon_size(m.thumbnail_width, m.thumbnail_height);
    const int cell = cell_of_item(item);
    replace_context(m.cell_contexts[cell], dialog, kCellAreas[cell]);
    // Cell 3 on a page that starts at 16 shows feature 19. Past the last feature the cell is
    // loaded with no picture and its label is left to update_cells.
    const int position = b.page_start + cell;
    if (position >= b.count) {
        UDFS_load_cgm_to_image(nullptr, m.cell_contexts[cell]);
        return;
    }
    const std::string label = UDFS__cell_label(b.names[position] ? b.names[position] : "");
    UDFS_load_cgm_to_image(b.pictures[cell], m.cell_contexts[cell]);
    if (b.pictures[cell] != nullptr) {
        set_label(dialog, kCellLabels[cell], label);
        return;
    }
    // The note is added after the name has been shortened, so a long name cannot push it out. The
    // cell is then disabled, so that a feature without a picture is not offered for a click.
    set_label(dialog, kCellLabels[cell], label + "- No Picture -");
    mtChangeItemSensitivity(dialog, kCellLabels[cell], false);
    mtChangeItemSensitivity(dialog, kCellAreas[cell], false);
}

void draw_big_picture(Browser& b, DLG_cb_data_s* dialog) {
    BrowserMemory& m = memory();
    replace_context(m.big_context, dialog, BIG_PICTURE);
    UDFS_ui_set_icon_size(kBigPictureFactor * m.thumbnail_width, kBigPictureFactor * m.thumbnail_height);
    // The pictures cover just the current page, so a selection that lies outside it has nothing to
    // draw, and the range must be tested before indexing.
    const int cell = b.selected - b.page_start;
    if (b.count > 0 && cell >= 0 && cell < UDFS_PAGE_CELLS && b.pictures[cell] != nullptr) {
        UDFS_load_cgm_to_image(b.pictures[cell], m.big_context);
        set_label(dialog, BIG_NAME, UDFS__strip_udf_prefix(b.names[b.selected] ? b.names[b.selected] : ""));
        return;
    }
    if (b.count == 0) UDFS_load_cgm_to_image(nullptr, m.big_context);
    set_label(dialog, BIG_NAME, "");
}

void update_cells(Browser& b, DLG_cb_data_s* dialog) {
    for (int i = 0; i < UDFS_PAGE_CELLS; ++i) {
        const bool used = b.page_start + i < b.count;
        mtChangeItemSensitivity(dialog, kCellLabels[i], used);
        mtChangeItemSensitivity(dialog, kCellAreas[i], used);
        // The order of the tests matters: the flags are read only for a feature that exists and
        // only when flags were loaded.
        const bool flagged = used && b.release_flags != nullptr && b.release_flags[b.page_start + i] != 0;
        mtChangeItemVisibility(dialog, kCellFlags[i], flagged);
        // Wipes the name that the previous page or library left in a cell now unused.
        if (!used) set_label(dialog, kCellLabels[i], " ");
    }
}

void update_paging(Browser& b, DLG_cb_data_s* dialog) {
    if (b.mode != UDFS_BROWSER_INSERT) return;
    const bool back = b.page_start > 0;
    // With 40 features, a page start of 16 still allows moving on (32 < 40), while 32 does not
    // (48).
    const bool forward = b.page_start + UDFS_PAGE_CELLS < b.count;
    mtChangeItemSensitivity(dialog, FIRST_PAGE, back);
    mtChangeItemSensitivity(dialog, PREVIOUS_PAGE, back);
    mtChangeItemSensitivity(dialog, NEXT_PAGE, forward);
    mtChangeItemSensitivity(dialog, LAST_PAGE, forward);
    // Navigation buttons 0 and 1 are disabled again on every paging update. Palette mode returned
    // above, so its buttons are left alone.
    mtChangeNavButtonSensitivity(dialog, 1, false);
    mtChangeNavButtonSensitivity(dialog, 0, false);
}

void refresh_page(Browser& b, DLG_cb_data_s* dialog) {
    // Pictures first, because draw_cell and draw_big_picture read them. The callers have already
    // set the page start and call update_paging themselves afterwards.
    decode_page(b);
    for (int area : kCellAreas) draw_cell(b, dialog, area);
    update_cells(b, dialog);
    // The selection moves to the first feature of the page before the big picture is drawn, or the
    // big picture would look for a feature that has left the page.
    b.selected = b.page_start;
    if (b.pictures[0] != nullptr) mtSetFocusToItem(dialog, kCellLabels[0]);
    draw_big_picture(b, dialog);
}

// The text after the number goes through the message translation; the label is cut at 159
// characters.
void set_count_text(Browser& b, DLG_cb_data_s* dialog, const char* what) {
    char text[160];
    std::snprintf(text, sizeof text, "%d %s", b.count, nat110(what));
    set_label(dialog, COUNT_TEXT, text);
}

// Puts the current library into the field from code, as the library may have changed since the
// item was built, for instance through a browsed class.
void set_library_value(Browser& b, DLG_cb_data_s* dialog) {
    QJUI_value_cb_s value{};
    value.item_index = LIBRARY;
    value.text = b.library;
    mtSetItemValue(dialog, LIBRARY, &value);
}

void delete_big_context() { delete_context(memory().big_context); }

// ---- callbacks -------------------------------------------------------------------

int map_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    Browser& b = browser_of(data);
    if (b.mode == UDFS_BROWSER_PALETTE) {
        set_library_value(b, dialog);
        return 1;
    }
    if (b.library[0] != '\0') load_features(b);
    // Must follow load_features, as it reads the preview files, and must come before the first
    // expose draws a cell.
    decode_page(b);
    update_cells(b, dialog);
    update_paging(b, dialog);
    const int cell = b.selected - b.page_start;
    // Focus returns to the feature selected before, as long as it lies on the current page.
    if (cell >= 0 && cell < UDFS_PAGE_CELLS) mtSetFocusToItem(dialog, kCellLabels[cell]);
    set_library_value(b, dialog);
    // A context left over from an earlier window is dropped here; the next drawing of the big
    // picture makes a new one.
    delete_big_context();
    set_count_text(b, dialog, "user defined features found");
    const bool big = memory().big_picture > 0;
    mtChangeItemVisibility(dialog, BIG_PICTURE, big);
    mtChangeItemVisibility(dialog, BIG_NAME, big);
    return 1;
}

int draw_cell_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    draw_cell(browser_of(data), dialog, value->item_index);
    return 1;
}

int cell_select_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    Browser& b = browser_of(data);
    const int cell = cell_of_item(value->item_index);
    b.selected = b.page_start + cell;
    mtSetFocusToItem(dialog, kCellLabels[cell]);
    draw_big_picture(b, dialog);
    update_paging(b, dialog);
    // Without the big picture a click places the feature at once by ending the loop. With it
    // shown, the click only selects and previews, and the dialog stays open.
    if (memory().big_picture == 0) mtEndEventLoop(dialog, kCellResponse);
    return 1;
}

int draw_big_picture_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    draw_big_picture(browser_of(data), dialog);
    return 1;
}

int big_picture_toggle_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    memory().big_picture = value->integer;
    mtChangeItemVisibility(dialog, BIG_PICTURE, value->integer > 0);
    mtChangeItemVisibility(dialog, BIG_NAME, value->integer > 0);
    return 1;
}

// Goes through the big context and the sixteen cell contexts. delete_context clears the pointers,
// so the close callback and the scope guard at the end of the browser can both call this; the
// second call finds nothing left to delete.
void delete_contexts() {
    std::vector<AW2D__context_s**> contexts{&memory().big_context};
    for (AW2D__context_s*& context : memory().cell_contexts) contexts.push_back(&context);
    brevel::end_each(contexts, [](AW2D__context_s** context) { delete_context(*context); });
}

int destroy_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    // The contexts go only when the close event carries a value other than 0.
    if (value != nullptr && value->integer != 0) delete_contexts();
    return 1;
}

// Names after the page start, then from the first up to the one before it.
int search_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    Browser& b = browser_of(data);
    const char* text = value->text ? value->text : "";
    // Starting at step 1 skips the feature now in cell 0, so repeating the same search moves on to
    // the next match. With 20 features and a page start of 18 the order is 19, 0, 1 and so on up
    // to 17. Without a match the page stays as it is.
    for (int step = 1; step < b.count; ++step) {
        const int i = (b.page_start + step) % b.count;
        if (b.names[i] != nullptr && UDFS__name_matches(b.names[i], text)) {
            // The match becomes cell 0 of the page, whatever its index.
            b.page_start = i;
            refresh_page(b, dialog);
            update_paging(b, dialog);
            return 1;
        }
    }
    return 1;
}

enum class Page { first, previous, next, last };

void turn_page(Browser& b, DLG_cb_data_s* dialog, Page page) {
    bool moved = true;
    switch (page) {
    case Page::first:
        b.page_start = 0;
        break;
    case Page::previous:
        moved = b.page_start > 0;
        // The clamp is needed after a search: from a page start of 5 the step back would give -11,
        // and the page starts at 0 instead.
        if (moved) b.page_start = std::max(0, b.page_start - UDFS_PAGE_CELLS);
        break;
    case Page::next:
        moved = b.page_start + UDFS_PAGE_CELLS < b.count;
        if (moved) b.page_start += UDFS_PAGE_CELLS;
        break;
    case Page::last:
        while (b.page_start + UDFS_PAGE_CELLS < b.count) b.page_start += UDFS_PAGE_CELLS;
        break;
    }
    // At either end of the list nothing is decoded or drawn again; the buttons are still brought
    // up to date.
    if (moved) refresh_page(b, dialog);
    update_paging(b, dialog);
}

// The four button callbacks differ just in the direction; the comma expression gives the toolkit
// the result 1.
int first_page_cb(DLG_cb_data_s* d, void* data, QJUI_value_cb_s*) { return turn_page(browser_of(data), d, Page::first), 1; }
int previous_page_cb(DLG_cb_data_s* d, void* data, QJUI_value_cb_s*) { return turn_page(browser_of(data), d, Page::previous), 1; }
int next_page_cb(DLG_cb_data_s* d, void* data, QJUI_value_cb_s*) { return turn_page(browser_of(data), d, Page::next), 1; }
int last_page_cb(DLG_cb_data_s* d, void* data, QJUI_value_cb_s*) { return turn_page(browser_of(data), d, Page::last), 1; }

int library_chosen_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    Browser& b = browser_of(data);
    // The features shown so far belong to the library being left.
    b.free_features();
    const char* chosen = value->text ? value->text : "";
    if (!UDFS_does_library_exist(chosen, 0)) {
        CMERR_print_error(kNoSuchLibrary);
        return 1;
    }
    copy_text(b.library, sizeof b.library, chosen);
    // Without the host's own library the choice is used for this browser but is neither made
    // current nor put in the list.
    if (UDFS_use_qj_library()) remember_library(b);
    // Palette mode has no thumbnails; the choice takes effect when OK is pressed.
    if (b.mode == UDFS_BROWSER_PALETTE) return 1;
    set_default_container(b);
    load_features(b);
    // Old indices mean nothing in the new library and could lie past its end, so both are reset
    // before the page is drawn.
    b.page_start = b.selected = 0;
    refresh_page(b, dialog);
    update_paging(b, dialog);
    set_count_text(b, dialog, "UDFs found");
    return 1;
}

// Reacts to edits of the field: it refuses a leading blank and, with pdm, builds the index for the
// typed library. The library itself does not change here; library_chosen_cb does that.
int library_typed_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    Browser& b = browser_of(data);
    const char* text = value->text ? value->text : "";
    if (text[0] == '\0') return 1;
    if (text[0] == ' ') {
        CMERR_print_error(kLeadingSpace);
        return 1;
    }
    if (b.pdm) UDFS_build_lib_index_from_pdm(text, UDFS_get_config()->local_database_file);
    return 1;
}

int browse_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // The class dialog is not opened from inside the callback. The loop ends first, and the
    // browser opens again afterwards with the path found.
    mtEndEventLoop(dialog, kBrowseResponse);
    return 1;
}

// ---- the items ---------------------------------------------------------------------

void set_size(MT_item_s& item, int width, int height) {
    // Adds attribute and value pairs at the end of the item's layout list. The count moves on with
    // the second half of a pair, so both halves land in the same entry.
    item.layout[item.layout_count][0] = MT_ATTR_WIDTH;
    item.layout[item.layout_count++][1] = width;
    // A height of 0 leaves the height to the toolkit, as for the library field.
    if (height <= 0) return;
    item.layout[item.layout_count][0] = MT_ATTR_HEIGHT;
    item.layout[item.layout_count++][1] = height;
}

// The row of one item of the table: its kind, label, bitmap and whether
// only insert mode shows it.
struct ItemRow {
    // Index into the item array; the order of the rows in the table has no effect.
    int position;
    int kind;
    const char* label;
    const char* bitmap;
    bool insert_only;
};

constexpr ItemRow kRows[] = {
    {LIBRARY_ROW, MT_GROUP_BEGIN_ITEM, nullptr, nullptr, false},
    {LIBRARY, MT_OPTION_TEXT_ITEM, "Library", nullptr, false},
    {BROWSE, MT_BUTTON_ITEM, "Browse...", nullptr, false},
    {LIBRARY_ROW_END, MT_GROUP_END_ITEM, nullptr, nullptr, false},
    {GRID_SEPARATOR, MT_SEPARATOR_ITEM, nullptr, nullptr, true},
    {GRID, MT_GROUP_BEGIN_ITEM, nullptr, nullptr, true},
    {GRID_END, MT_GROUP_END_ITEM, nullptr, nullptr, false},
    {SEARCH_SEPARATOR, MT_SEPARATOR_ITEM, nullptr, nullptr, true},
    {SEARCH, MT_TEXT_ITEM, "Search", nullptr, true},
    {PAGING_ROW, MT_GROUP_BEGIN_ITEM, nullptr, nullptr, true},
    {COUNT_TEXT, MT_LABEL_ITEM, "", nullptr, true},
    {FIRST_PAGE, MT_BUTTON_ITEM, "First Page", "vcr_goto_start", true},
    {PREVIOUS_PAGE, MT_BUTTON_ITEM, "Previous page", "vcr_play_backwards", true},
    {NEXT_PAGE, MT_BUTTON_ITEM, "Next page", "vcr_play", true},
    {LAST_PAGE, MT_BUTTON_ITEM, "Last page", "vcr_goto_end", true},
    {BIG_PICTURE_TOGGLE, MT_TOGGLE_ITEM, "Show big picture", "view_zoom", false},
    {PAGING_ROW_END, MT_GROUP_END_ITEM, nullptr, nullptr, false},
    {BIG_PICTURE, MT_DRAWING_AREA_ITEM, "", nullptr, true},
    {BIG_NAME, MT_LABEL_ITEM, "", nullptr, true},
    {MAP_ENTRY, MT_OPEN_CB_ITEM, nullptr, nullptr, false},
    {CELL_ENTRY, MT_APPLY_CB_ITEM, nullptr, nullptr, false},
    {CLOSE_ENTRY, MT_CLOSE_CB_ITEM, nullptr, nullptr, false},
};

// Fills the 48 positions from 6 to 53 that kRows does not list. The labels start blank and
// insensitive and the flags hidden, until update_cells knows which cells hold a feature.
void build_cells(Browser& b, MT_item_s* items, bool insert) {
    const BrowserMemory& m = memory();
    for (int i = 0; i < UDFS_PAGE_CELLS; ++i) {
        MT_item_s& area = items[kCellAreas[i]];
        area.kind = MT_DRAWING_AREA_ITEM;
        area.label = "";
        area.hidden = !insert;
        set_size(area, m.thumbnail_width, m.thumbnail_height);
        // Cells are drawn when their window is exposed, because a drawing context needs an
        // existing widget.
        brevel::add_item_callback(area, MT_REASON_EXPOSE, draw_cell_cb, &b);
        brevel::add_item_callback(area, MT_REASON_ACTIVATE, cell_select_cb, &b);
        MT_item_s& label = items[kCellLabels[i]];
        label.kind = MT_LABEL_ITEM;
        label.label = " ";
        label.hidden = !insert;
        label.insensitive = true;
        MT_item_s& flag = items[kCellFlags[i]];
        flag.kind = MT_PICTURE_ITEM;
        flag.bitmap = "finished_flag_sc";
        flag.hidden = true;
    }
}

void build_items(Browser& b, MT_item_s* items) {
    const bool insert = b.mode == UDFS_BROWSER_INSERT;
    // Each item is initialised before the table and the special cases below fill it, since
    // set_size and the callbacks add to what the item already holds.
    for (int i = 0; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    for (const ItemRow& row : kRows) {
        MT_item_s& item = items[row.position];
        item.kind = row.kind;
        item.label = row.label;
        item.bitmap = row.bitmap;
        item.hidden = row.insert_only && !insert;
    }
    items[LIBRARY_ROW].integer_option = 3;
    items[GRID].integer_option = 12;
    items[PAGING_ROW].integer_option = 1;
    MT_item_s& library = items[LIBRARY];
    // The dialog works on the browser's own buffer, and the size includes the ending null. The
    // buffer must therefore outlive the dialog.
    library.value = b.library;
    library.text_size = sizeof b.library;
    library.choices = b.library_choices.data();
    library.choice_count = static_cast<int>(b.library_choices.size());
    // The field is usable when there is a real choice, that is at least two configured libraries,
    // or when the host's own library is in use.
    library.insensitive = !(b.configured.size() >= 2 || UDFS_use_qj_library());
    set_size(library, 30, 0);
    brevel::add_item_callback(library, MT_REASON_ACTIVATE, library_chosen_cb, &b);
    brevel::add_item_callback(library, MT_REASON_VALUE_CHANGED, library_typed_cb, &b);
    items[BROWSE].insensitive = !b.browsing_allowed;
    brevel::add_item_callback(items[BROWSE], MT_REASON_ACTIVATE, browse_cb, &b);
    build_cells(b, items, insert);
    items[SEARCH].value = b.search;
    items[SEARCH].text_size = sizeof b.search;
    brevel::add_item_callback(items[SEARCH], MT_REASON_ACTIVATE, search_cb, &b);
    // The order must match the positions from FIRST_PAGE to LAST_PAGE. The buttons start disabled,
    // and update_paging enables those that lead somewhere.
    const MT_callback_t paging[] = {first_page_cb, previous_page_cb, next_page_cb, last_page_cb};
    for (int i = 0; i < 4; ++i) {
        items[FIRST_PAGE + i].insensitive = true;
        brevel::add_item_callback(items[FIRST_PAGE + i], MT_REASON_ACTIVATE, paging[i], &b);
    }
    MT_item_s& toggle = items[BIG_PICTURE_TOGGLE];
    toggle.value = &memory().big_picture;
    toggle.hidden = true;
    brevel::add_item_callback(toggle, MT_REASON_VALUE_CHANGED, big_picture_toggle_cb, &b);
    MT_item_s& big = items[BIG_PICTURE];
    // Taken from the remembered choice, so a reopened dialog comes up with the same layout.
    big.hidden = !(insert && memory().big_picture);
    set_size(big, kBigPictureFactor * memory().thumbnail_width, kBigPictureFactor * memory().thumbnail_height);
    brevel::add_item_callback(big, MT_REASON_EXPOSE, draw_big_picture_cb, &b);
    items[BIG_NAME].hidden = big.hidden;
    // The three entries are not visible items; they carry the callbacks for opening, applying and
    // closing the dialog.
    items[MAP_ENTRY].callback = map_cb;
    items[MAP_ENTRY].client_data = &b;
    items[CELL_ENTRY].callback = UI_end_event_loop_7_cb;
    items[CLOSE_ENTRY].callback = destroy_cb;
}

// ---- set-up and the choices the dialog ends with ----------------------------------

// Whether the library may be browsed: a configured library database, else
// the default configuration; when neither, the library is forgotten.
bool configure_library() {
    const bool own_library = UDFS_use_qj_library();
    if (own_library && UDFS_ask_dbc_object() != nullptr) return true;
    // A missing database is reported but is not the end: the default configuration is tried next.
    if (own_library) CMERR_print_error(kNoDatabase);
    int status = 0;
    if (UDFS_config_library(nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false, &status) != nullptr)
        return true;
    // Neither source worked, so the library setting is cleared in the environment, the registry
    // and the database object. The caller still opens the browser, with Browse... disabled.
    UDFS_unset_lib_environment();
    UDFS_lib_store_registry();
    UDFS_reset_dbc_object(nullptr, nullptr);
    if (UDFS_does_library_exist(UDFS_NO_LIBRARY, 0)) UDFS_set_current_library(UDFS_NO_LIBRARY);
    return false;
}

// Chooses the library to start with: the host's current one if it exists, else a default that
// depends on pdm. It runs after configure_library, which may change the configuration and the
// current library read here.
void init_browser_data(Browser& b) {
    const UDFS_lib_config_t* config = UDFS_get_config();
    b.pdm = config->pdm != 0;
    char current[UDFS_MAX_TEXT + 1] = {};
    UDFS_get_current_library(current);
    const bool current_exists = current[0] != '\0' && UDFS_does_library_exist(current, 0);
    char** libraries = nullptr;
    int library_count = 0;
    // With pdm the configured list stays empty, so the remembered slots make up the whole list.
    if (!b.pdm) UDFS_ask_libraryes(&libraries, &library_count);
    for (int i = 0; i < library_count; ++i) {
        b.configured.emplace_back(libraries[i] ? libraries[i] : "");
        // The names are copied into strings first; the host blocks are then freed here, entries
        // before the array.
        SM_free(libraries[i]);
    }
    SM_free(libraries);
    std::string chosen = current;
    if (b.pdm && !current_exists) {
        // Skips the first five characters of the directory; one of five characters or fewer leaves
        // nothing and becomes "/".
        chosen = std::strlen(config->default_directory) > 5 ? config->default_directory + 5 : "/";
    } else if (!b.pdm && !current_exists) {
        chosen.clear();
        if (UDFS_use_qj_library()) {
            char first[UDFS_MAX_TEXT + 1] = {};
            UDFS_get_first_root_library(first);
            // UDFS_NO_LIBRARY is a marker, not a choice; it leaves the name empty and so leads to
            // the error below.
            if (std::strcmp(first, UDFS_NO_LIBRARY) != 0) chosen = first;
        } else if (!b.configured.empty()) {
            chosen = b.configured.front();
        }
        if (chosen.empty()) ERROR_raise(__FILE__, __LINE__, -1, "No user defined feature library found");
    }
    copy_text(b.library, sizeof b.library, chosen);
    if (!current_exists) UDFS_set_current_library(b.library);
    b.debug = UDFS_dumpDebugData();
}

void restore_remembered_slots(Browser& b) {
    BrowserMemory& m = memory();
    if (!m.slots_cleared) {
        std::memset(m.slots, 0, sizeof m.slots);
        m.slots_cleared = true;
    } else {
        // A library that has disappeared is blanked in place and not closed up, so the positions
        // of the others, and with them last_position, stay right.
        for (auto& slot : m.slots)
            if (slot[0] != '\0' && !UDFS_does_library_exist(slot, 0)) slot[0] = '\0';
    }
    rebuild_library_list(b);
    b.library_position = m.last_position;
    // The remembered position wins over the library found by init_browser_data. If it is out of
    // range or its entry is blank, that library stays.
    if (b.library_position >= 0 && b.library_position < static_cast<int>(b.library_list.size()) &&
        !b.library_list[static_cast<std::size_t>(b.library_position)].empty())
        copy_text(b.library, sizeof b.library, b.library_list[static_cast<std::size_t>(b.library_position)]);
    // Brings host, list and position in line with the library settled on, adding it to the slots
    // when it is new.
    remember_library(b);
}

// Browse...: a library class of the library database, under a temporary mark.
void browse_library_class(Browser& b) {
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, nullptr);
    char** ancestors = nullptr;
    int ancestor_count = 0;
    char* class_name = nullptr;
    int answer = MT_CANCEL_RESPONSE;
    {
        // Ends the mark as soon as the class dialog is over, whatever the answer: model changes
        // made meanwhile are undone first and then the mark is deleted. A mark of 0 means none was
        // set.
        brevel::ScopeExit end_mark([&mark] {
            if (mark == 0) return;
            brevel::end_all([&mark] { UNDO_QJ_undo_to_mark(mark, nullptr); },
                            [&mark] { UNDO_QJ_delete_mark(mark, nullptr); });
        });
        answer = UI_LIB_class_sel_dialog(UDFS_ask_dbc_object(), &ancestors, &ancestor_count, &class_name);
    }
    // Covers the early return on cancel as well. The texts must stay until the path has been put
    // together.
    brevel::ScopeExit free_texts([&] {
        for (int i = 0; ancestors != nullptr && i < ancestor_count; ++i) SM_free(ancestors[i]);
        SM_free(ancestors);
        SM_free(class_name);
    });
    // The library is unchanged on cancel, and the browser opens again with the one it had.
    if (answer != MT_OK_RESPONSE || class_name == nullptr) return;
    std::string path = "/";
    // Ancestors "A" and "B" with class "C" give "/A/B/C"; without ancestors the path is "/C".
    for (int i = 0; i < ancestor_count; ++i) path += std::string(ancestors[i] ? ancestors[i] : "") + "/";
    path += class_name;
    copy_text(b.library, sizeof b.library, path);
    set_default_container(b);
}

// Carries out the choice after the dialog has closed and answers how to go on: the caller leaves
// the browser on MT_CANCEL_RESPONSE and otherwise shows it again, unless a replacement is done.
int insert_chosen_entry(Browser& b) {
    if (b.mode == UDFS_BROWSER_PALETTE) {
        UDFS_set_current_library(b.library);
        UDFS_pal_setup_palette();
        return MT_OK_RESPONSE;
    }
    // Covers an empty library, where the selection is 0 and the count is 0 as well.
    if (b.selected < 0 || b.selected >= b.count) return MT_BACK_RESPONSE;
    const int k = b.selected;
    const char* part_file = b.part_files[k] ? b.part_files[k] : "";
    int type = CFI_TYPE_UNKNOWN;
    if (part_file[0] != '\0') CFI_get_file_type(part_file, &type);
    // An ordinary part file is placed directly. An empty name or an import file goes on to the
    // menus below.
    if (part_file[0] != '\0' && type != kImportFileType) {
        std::string name = UDFS__strip_udf_prefix(b.names[k] ? b.names[k] : "");
        // With pdm the part from the last slash on is not part of the feature's name:
        // "UDF::bolt/A" becomes "bolt".
        if (b.pdm && name.rfind('/') != std::string::npos) name.erase(name.rfind('/'));
        return UDFS_create_inst_frec(name.c_str(), part_file, b.preview_files[k], b.web_pages[k]);
    }
    if (part_file[0] == '\0') {
        display_udf_menu(nullptr);
    } else if (CFI_ask_file_exist(part_file) != 0) {
        const char* lines[] = {"This file does not exist.", "Please choose another file to import."};
        mtErrorDialog("Error", lines, 2, 1, nullptr);
    } else {
        display_udf_menu(part_file);
    }
    return MT_BACK_RESPONSE;
}

// While a feature is being replaced, one insertion completes the job, so the browser must not come
// back after it.
bool replacement_inserted() { return UDFS_REPLACE_is_insert_in_replace() && UDFS_REPLACE_is_inserted_in_replace(); }

}  // namespace

void UDFS_ui_sel_frec_from_library(int mode) {
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, mode == UDFS_BROWSER_INSERT ? kInsertDialog : kPaletteDialog);
    BrowserMemory& m = memory();
    UDFS_ask_draw_size(&m.thumbnail_width, nullptr);
    // The fraction is dropped: a width of 64 gives 43.52 and so a height of 43.
    m.thumbnail_height = static_cast<int>(m.thumbnail_width * kThumbnailAspect);
    Browser b;
    b.mode = mode;
    // Order matters: the configuration comes first, then the starting library, then the remembered
    // slots, which may replace it.
    b.browsing_allowed = configure_library();
    init_browser_data(b);
    restore_remembered_slots(b);
    const bool insert = mode == UDFS_BROWSER_INSERT;
    const char* cue = insert ? "Choose a feature to insert" : "Select a library to add as a palette";
    const char* title = insert ? "User Defined Feature Library Browser" : "Add User Defined Feature Library Palette";
    // Declared after the browser, so it runs before the browser is destroyed and can still read
    // the position. It covers each way out of the loop.
    brevel::ScopeExit keep_position([&b] { memory().last_position = b.library_position; });
    // A dialog left by a host error never hears its close: its contexts go here.
    brevel::ScopeExit drop_contexts([] { delete_contexts(); });
    for (;;) {
        // Items are built afresh for each showing, since the library, its choices and the
        // big-picture setting may have changed in between.
        MT_item_s items[kItemCount];
        build_items(b, items);
        const int response = mtDialogExtended(cue, title, kItemCount, items, &attributes);
        if (response == MT_CANCEL_RESPONSE) {
            DSS_REFRSH_refresh_display();
            return;
        }
        if (response == MT_OK_RESPONSE) {
            insert_chosen_entry(b);
            return;
        }
        if (response == kBrowseResponse) {
            browse_library_class(b);
            // Runs after a cancelled class dialog too; the library is then normally found in the
            // list and nothing is added.
            remember_library(b);
            continue;
        }
        if (response != kCellResponse) return;
        // A cancelled placement closes the browser as well; other answers bring it back on the
        // same page.
        if (insert_chosen_entry(b) == MT_CANCEL_RESPONSE || replacement_inserted()) return;
    }
}

std::string UDFS__strip_udf_prefix(const std::string& name) {
    // Both prefixes have five characters, and only one is removed: "UDF::UDF__x" becomes "UDF__x".
    // A shorter name compares unequal and comes back unchanged.
    if (name.compare(0, 5, "UDF::") == 0 || name.compare(0, 5, "UDF__") == 0) return name.substr(5);
    return name;
}

std::string UDFS__cell_label(const std::string& name) {
    std::string label = UDFS__strip_udf_prefix(name);
    // The length is measured without the prefix, so a prefix does not cause a name to be
    // shortened.
    if (label.size() >= static_cast<std::size_t>(kLongName)) label = label.substr(0, kShortenedName) + "...";
    return label;
}

// Looks for the text anywhere in the name, ignoring case: "bolt" matches "UDF::Hex_Bolt". The
// prefix is not stripped, so "udf" matches that name too. Null counts as empty.
bool UDFS__name_matches(const char* name, const char* text) {
    const auto lowered = [](const char* s) {
        std::string out(s ? s : "");
        // Only the first 255 characters of either string take part in the comparison.
        if (out.size() > 255) out.resize(255);
        // The cast to unsigned char is required, as tolower is undefined for negative values,
        // which a plain char can have.
        for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return out;
    };
    const std::string n = lowered(name), t = lowered(text);
    if (t.size() < n.size()) return n.find(t) != std::string::npos;
    if (t.size() == n.size()) return t == n;
    return false;
}

std::string UDFS__remembered_library(int slot) {
    // A slot number outside the list gives an empty string, the same as a free slot.
    if (slot < 0 || slot >= UDFS_REMEMBERED_LIBRARIES) return {};
    return memory().slots[slot];
}

unsigned char* ask_udf_release_status_from_ostrel(int count, char** part_files, bool debug) {
    // At least one byte is allocated, so an empty library also gets a block. It belongs to the
    // caller, who frees it with SM_free.
    auto* flags = static_cast<unsigned char*>(SM_alloc(static_cast<std::size_t>(std::max(count, 1))));
    const auto log = [debug](const std::string& text) {
        // The text goes through "%s", so a percent sign in a part name is not read as a format.
        if (debug) ERROR_lprintf("%s", text.c_str());
    };
    if (UDFS_useLatestReleasedRevision()) {
        // In this mode each feature counts as released, and no part has to be looked up.
        std::memset(flags, 1, static_cast<std::size_t>(std::max(count, 1)));
        log("\n\nUDF_debug (ask_udf_release_status_from_ostrel): Show the latest released revision only.\n");
        return flags;
    }
    log("\n\nUDF_debug (ask_udf_release_status_from_ostrel): Check revisions for each UDF part, as below:\n");
    for (int i = 0; i < count; ++i) {
        const char* part = part_files[i] ? part_files[i] : "";
        char line[UDFS_MAX_TEXT + 64];
        std::snprintf(line, sizeof line, "UDF_debug: %d (of %d) = %s -> ", i + 1, count, part);
        log(line);
        // Set before the lookup, because the block is not cleared and a part without an object
        // skips the rest of the pass.
        flags[i] = 0;
        const tag_t object = QJMGR__ask_api_object(part, 2);
        if (object == NULL_TAG) {
            log("\nNULL model object tag. Wont show.\n");
            continue;
        }
        char** statuses = nullptr;
        PDI_ask_modelobj_status(1, &object, &statuses);
        // Released means that the first status text exists and is not empty; what it says plays no
        // role.
        flags[i] = statuses != nullptr && statuses[0] != nullptr && statuses[0][0] != '\0' ? 1 : 0;
        // One object was asked about, so the array has one entry; without an array the count is 0.
        QJMGR_free_pdi_string_array(statuses, statuses != nullptr ? 1 : 0);
        std::snprintf(line, sizeof line, "\nValid model object tag. %s\n",
                      flags[i] ? "Valid status. Will show" : "Invalid status. Wont show.");
        log(line);
    }
    log("UDF_debug (ask_udf_release_status_from_ostrel) ****************** end!\n\n");
    return flags;
}
