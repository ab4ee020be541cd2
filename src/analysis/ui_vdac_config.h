// The model checker's criteria editor "Edit Check Criteria": one property
// page per check class (the faces class has two, "Surfaces" and
// "Faces/Topology"), an optional "Debug Options" page, and the working
// copies of the class blocks the pages are bound to. Every page is a table
// of elements read by one builder; the class blocks are copied to and
// from the working copies by one routine per class.
#pragma once

#include <initializer_list>

#include "analysis/ui_vdac_browse.h"
#include "hxdialog/mt.h"
#include "hxvalidation/vdac.h"

// Every item the editor can create has a fixed identifier: the pages'
// ranges in the order curves, "Surfaces", "Faces/Topology", solids,
// drawings, "Debug Options", then the five dialog-level items.
inline constexpr int UI_VDAC_CRIT_IDS = 265;
inline constexpr int UI_VDAC_CRIT_PAGES = 6;
inline constexpr int UI_VDAC_LABEL_POOL = 6732;
inline constexpr int UI_VDAC_LABEL_CHARS = 50;
inline constexpr int UI_VDAC_CRIT_DIALOG_FIRST = UI_VDAC_CRIT_IDS - 5;  // the dialog-level items

enum UI_VDAC__page_kind_t { UI_VDAC_PAGE_CURVES, UI_VDAC_PAGE_SURFACES, UI_VDAC_PAGE_TOPOLOGY,
                            UI_VDAC_PAGE_SOLIDS, UI_VDAC_PAGE_DRAWINGS, UI_VDAC_PAGE_DEBUG };

// What one element of a page is.
enum class UI_VDAC__elem_t : unsigned char {
    tab,            // the page's tab (the page's first identifier)
    log_details,    // the "Log Details" label over the menus
    toggle,         // a criterion's toggle, labelled with the row label
    no_embed,       // the "No Embed Check" sub-check of a row
    spike_cut,      // the "Spike/Cut Check" sub-check of a row
    menu,           // "Brief"/"Full"
    real_value,     // a criterion's value field with the range check
    int_value,
    plain_value,    // a real value field without callback
    name_label,     // the criterion's untranslated name
    row_label,      // another criterion's row label (a sub-parameter)
    param_field,    // a curve parameter's field, labelled with its name
    shared_field,   // a shared face parameter's field, labelled with its name
    shared_label,   // a shared face parameter's name
    shared_value,   // a shared face parameter's field without label
    separator,
    caption,        // the block's parameter caption
    class_toggle,   // a class switch (`index` into the class fields)
    segment_twin,   // "Segment Check" of the face pages
    fixed_label,
    font_list,      // `index`: view 0 "Valid Fonts", 1 "Selectable Fonts"
    font_buttons,
    reset,
    debug_toggle,   // `index`: the debug switch
    page_end,
};

// Whose state an element's sensitivity follows.
enum class UI_VDAC__follow_t : unsigned char { none, toggle, sub_check };

struct UI_VDAC__element_t {
    UI_VDAC__elem_t kind;
    int index;        // criterion, parameter, class field, view or switch
    int group;        // the criterion whose toggle or sub-check governs it; -1 none
    UI_VDAC__follow_t follow;
    const char* text;  // labels of their own
};

struct UI_VDAC__page_table_t {
    UI_VDAC__page_kind_t kind;
    const UI_VDAC__element_t* elements;
    int count;
    const char* tab;  // null: the class name
    int class_name;   // index into `class_names` for the tab, -1 for a text of its own
};
// The six pages' tables, in identifier order.
const UI_VDAC__page_table_t& UI_VDAC__crit_page_table(int page_kind);
// The first identifier of a page kind's range.
int UI_VDAC__crit_first_id(int page_kind);

// One criterion (or curve parameter) row of a working copy.
struct UI_VDAC__criterion_row_t {
    const VDAC_item_s* item;
    char* label;
    QF_VDAC_item_u value;
    int active;
    int full_log;
    int no_embed;
    int spike_cut;
};

// A face parameter several pages show.
struct UI_VDAC__shared_param_t {
    const VDAC_item_s* item;
    QF_VDAC_item_u edited;  // what the user typed last into any of its fields
    QF_VDAC_item_u shown;   // what its fields are bound to
};
inline constexpr int UI_VDAC_SHARED_PARAMS = 7;

// A class block's working copy: its rows (curves: 12 criteria then the four
// parameters) and its class switches.
struct UI_VDAC__class_ui_t {
    UI_VDAC__criterion_row_t rows[VDAC_FACE_ITEMS];
    int fields[2];  // curves: edge curve check, segment check; faces: segment check; solids: B-Rep checks
};
inline constexpr int UI_VDAC_CURVE_PARAM_ROW = VDAC_CURVE_ITEMS;  // rows 12 to 15

// A font of the engine's list and the two views of the drawings page.
struct UI_VDAC__font_t {
    const VDAC_sm_line_s* line;
    int valid;
    int unused;
};
static_assert(sizeof(UI_VDAC__font_t) == 16);
struct UI_VDAC__font_view_t {
    UI_VDAC__list_data_t list;
    int* fonts;  // index into the font table, per row
};

// The client data of an element's callback.
struct UI_VDAC__criteria_ui_t;
struct UI_VDAC__element_ref_t {
    UI_VDAC__criteria_ui_t* ui;
    int id;
};

struct UI_VDAC__criteria_ui_t {
    UI_VDAC_options_s* options;
    bool requested[UI_VDAC_CRIT_PAGES];  // pages of this call
    UI_VDAC__class_ui_t classes[4];
    UI_VDAC__shared_param_t shared[UI_VDAC_SHARED_PARAMS];
    VDAC_module_debug_s debug;
    char pool[UI_VDAC_LABEL_POOL];
    int pool_used;
    int position_of[UI_VDAC_CRIT_IDS];  // -1: not created
    int id_of[UI_VDAC_CRIT_IDS];
    int item_count;
    MT_item_s items[UI_VDAC_CRIT_IDS];
    MT_attributes_s attributes;
    QF_VDAC_item_u field_values[UI_VDAC_CRIT_IDS];  // what each criterion value field shows
    UI_VDAC__element_ref_t refs[UI_VDAC_CRIT_IDS];
    MT_button_layout_s font_layout;
    int font_button;
    int font_list_values[2];  // what the two font lists are bound to; their rows are asked
    // The drawings page's fonts: the working valid fonts, the font table
    // and the two views, laid out in one engine buffer.
    VDAC_sm_line_list_s valid_fonts;
    bool fonts_ready;  // the views hold the font table of this display
    UI_VDAC__font_t* font_table;
    int font_count;
    UI_VDAC__font_view_t views[2];
    int active_page;  // page position (the n-th page shown), -1 none
};

// The remembered page: the first identifier of the page the editor opens
// on next (lives until the host exits).
int& UI_VDAC__crit_remembered_page();

// A row's label written into the pool: the (alternative) name translated,
// with its code when it has codes ("%s (%s)"), cut after 50 characters.
void UI_VDAC__crit_make_label(bool alt_name, bool vda_alt, bool sasig, UI_VDAC__criteria_ui_t* ui,
                              UI_VDAC__criterion_row_t* row);

// The class blocks and the working copies.
void UI_VDAC__crit_curves_to_ui(const VDAC_curve_criteria_s* block, UI_VDAC__class_ui_t* ui);
void UI_VDAC__crit_curves_from_ui(const UI_VDAC__class_ui_t* ui, VDAC_curve_criteria_s* block);
void UI_VDAC__crit_faces_to_ui(const VDAC_face_criteria_s* block, UI_VDAC__class_ui_t* ui,
                               UI_VDAC__shared_param_t shared[UI_VDAC_SHARED_PARAMS]);
void UI_VDAC__crit_shared_from_ui(const UI_VDAC__class_ui_t* ui, const UI_VDAC__shared_param_t* shared,
                                  VDAC_face_criteria_s* block);
void UI_VDAC__crit_surfaces_from_ui(bool with_shared, const UI_VDAC__class_ui_t* ui,
                                    const UI_VDAC__shared_param_t* shared, VDAC_face_criteria_s* block);
void UI_VDAC__crit_topology_from_ui(bool with_shared, const UI_VDAC__class_ui_t* ui,
                                    const UI_VDAC__shared_param_t* shared, VDAC_face_criteria_s* block);
void UI_VDAC__crit_faces_from_ui(const UI_VDAC__class_ui_t* ui, const UI_VDAC__shared_param_t* shared,
                                 VDAC_face_criteria_s* block);
void UI_VDAC__crit_solids_to_ui(const UI_VDAC_options_s* options, UI_VDAC__class_ui_t* ui,
                                UI_VDAC__shared_param_t shared[UI_VDAC_SHARED_PARAMS]);
void UI_VDAC__crit_solids_from_ui(const UI_VDAC__class_ui_t* ui, const UI_VDAC__shared_param_t* shared,
                                  VDAC_face_criteria_s* faces, VDAC_solid_criteria_s* solids);
void UI_VDAC__crit_drawings_to_ui(const VDAC_drawing_criteria_s* block, UI_VDAC__class_ui_t* ui,
                                  VDAC_sm_line_list_s* valid_fonts);
// The criteria rows of the drawings block; the valid fonts are the views'.
void UI_VDAC__crit_drawing_rows_from_ui(const UI_VDAC__class_ui_t* ui, VDAC_drawing_criteria_s* block);
// The face parameters as a table: item, and the value inside the block.
const VDAC_item_s* UI_VDAC__face_param(const VDAC_face_criteria_s* block, int index);
VDAC_item_s* UI_VDAC__face_param(VDAC_face_criteria_s* block, int index);
const VDAC_item_s* UI_VDAC__curve_param(const VDAC_curve_criteria_s* block, int index);
VDAC_item_s* UI_VDAC__curve_param(VDAC_curve_criteria_s* block, int index);

// The drawings page's fonts: the table and views laid out in the engine's
// reusable buffer, filled from the working valid fonts; the working list
// refilled in the engine's order. False when the buffer is refused.
bool UI_VDAC__crit_fill_font_views(UI_VDAC__criteria_ui_t* ui);
// The views rebuilt from the font table's valid flags, and the working
// valid fonts refilled from "Valid Fonts".
void UI_VDAC__crit_rebuild_font_views(UI_VDAC__criteria_ui_t* ui);
// The scratch drawing block's valid fonts refilled from "Valid Fonts".
void UI_VDAC__crit_drawings_from_ui(UI_VDAC__criteria_ui_t* ui, VDAC_drawing_criteria_s* scratch);
int UI_VDAC__crit_font_buttons_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);

// ---- Shared by the editor's files

// The class a page kind edits (-1: the debug page).
int UI_VDAC__crit_class_of(int page_kind);
// The page kind of an identifier (-1 for the dialog-level items), and the
// element of a page's identifier.
int UI_VDAC__crit_kind_of_id(int id);
const UI_VDAC__element_t& UI_VDAC__crit_element(int id);
// The identifier of a page kind's element, -1 when the page has none.
int UI_VDAC__crit_find_id(int page_kind, UI_VDAC__elem_t element, int index);
// The dialog position of an identifier, -1 when not created.
int UI_VDAC__crit_position(const UI_VDAC__criteria_ui_t* ui, int id);

// Makes each listed item sensitive or not; a negative identifier ends the
// list, identifiers without a position below the item count are skipped.
void UI_VDAC__crit_set_sensitive(DLG_cb_data_s* dialog, const UI_VDAC__criteria_ui_t* ui, bool on,
                                 std::initializer_list<int> ids);
void UI_VDAC__crit_set_toggle(DLG_cb_data_s* dialog, const UI_VDAC__criteria_ui_t* ui, int id, int on);
// The items of a page that follow criterion `group`'s toggle or sub-check.
void UI_VDAC__crit_set_followers(DLG_cb_data_s* dialog, const UI_VDAC__criteria_ui_t* ui, int page_kind, int group,
                                 UI_VDAC__follow_t follow, bool on);
// The criterion chains applied to the working toggles before a display.
void UI_VDAC__crit_normalise_chains(UI_VDAC__criteria_ui_t* ui);
// The engine's restrictions of criteria applied as the dialog opens.
void UI_VDAC__crit_apply_availability(DLG_cb_data_s* dialog, const UI_VDAC__criteria_ui_t* ui);
// Set while the shared parameters are copied between pages: their value
// callbacks then ignore the copies.
bool& UI_VDAC__crit_synchronising();

// The callbacks of the pages' items.
int UI_VDAC__crit_toggle_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int UI_VDAC__crit_no_embed_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int UI_VDAC__crit_spike_cut_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int UI_VDAC__crit_segment_twin_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
// A criterion's (or curve parameter's) value field, client data the row:
// a value in range is stored; outside it 0 (integer) or a value not above
// 0.0 (real) is ignored, any other rings the bell when the engine confirms
// it out of range; the row keeps its value.
int UI_VDAC__crit_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int UI_VDAC__crit_shared_value_cb(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
