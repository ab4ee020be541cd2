// The host's modal item dialogs: an array of MT_item_s, each bound to a
// variable of the caller, run by mtDialogExtended until the user ends it.
// In the stand-in the "user" is the scripted user (standin/scripted_user.h)
// and the dialog's shown state is inspectable (hxdialog/mt_inspect.h).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "hxcore/types.h"

// Item kinds: the host's codes, one table for every command. Where commands
// name one code by two roles (8 and 9 are both a choice among labels; 13 and
// 14 both lists; 36/37 frame or table) the toolkit treats them alike.
enum MT_item_kind_t : int {
    MT_INTEGER_ITEM = 1,
    MT_REAL_ITEM = 2,
    MT_TEXT_ITEM = 3,
    MT_TEXT2_ITEM = 4,
    MT_LABEL_ITEM = 5,
    MT_SEPARATOR_ITEM = 6,
    MT_TOGGLE_ITEM = 7,
    MT_RADIO_BOX_ITEM = 8,
    MT_OPTION_MENU_ITEM = 9,
    MT_BUTTON_ITEM = 10,
    MT_BITMAP_CHOICE_ITEM = 12,
    MT_LIST_ITEM = 13,
    MT_MULTI_LIST_ITEM = 14,
    MT_SCALE_ITEM = 17,
    MT_APPLY_CB_ITEM = 18,
    MT_PICTURE_ITEM = 19,
    MT_SELECTION_ITEM = 20,
    MT_NAV_BUTTONS_ITEM = 21,  // four ints: OK, Apply, Back, Cancel sensitivity
    MT_ROLE22_CB_ITEM = 22,   // dialog created: called first, before the lists load
    MT_CLOSE_CB_ITEM = 23,
    MT_ACCELERATOR_CB_ITEM = 24,  // an accelerator key of the dialog was pressed (value: the key)
    MT_ROLE25_CB_ITEM = 25,   // closed: called after the close entries (23), value the result
    MT_OK_CB_ITEM = 26,
    MT_EXIT_HOOK_CB_ITEM = 28,  // exit hook: last at close; reason 0 on OK, 1 otherwise, value the result
    MT_CANCEL_CB_ITEM = 27,
    MT_ROLE30_CB_ITEM = 30,   // store: before the OK or Apply entry runs
    MT_OPEN_CB_ITEM = 31,
    MT_ROLE32_CB_ITEM = 32,   // notification: host events (value: reason event 24, integer code, real value):
                              // 2059 before a host command runs, 2060 after the host's Undo, 2049 after its Delete
    MT_ROLE33_CB_ITEM = 33,   // update: after a value the user changed and its item callbacks
    MT_BUTTON_ROW_ITEM = 34,
    MT_FRAME_BEGIN_ITEM = 36,
    MT_FRAME_END_ITEM = 37,
    MT_MULTILINE_TEXT_ITEM = 39,
    MT_DRAWING_AREA_ITEM = 40,
    MT_SCREEN_POSITION_ITEM = 41,  // double[3]: a position the user indicates; it ends the dialog
    MT_OPTION_TEXT_ITEM = 42,      // char*: a text field with a list of entries (choices) to fill it from
    MT_TREE_LIST_ITEM = 43,        // a tree control (MT_ask_tree_control); its width and height are attributes 17 and 19
    MT_PAGE_BEGIN_ITEM = 44,
    MT_PAGE_END_ITEM = 45,
    MT_COLOUR_ITEM = 47,
    MT_GROUP_BEGIN_ITEM = 48,
    MT_GROUP_END_ITEM = 49,
    MT_ROLE50_CB_ITEM = 50,   // focus: reason 1 when the dialog opens and when a dialog over it closes
    MT_STEPS_ITEM = 51,
    MT_SENSITIVITY_CB_ITEM = 52,
    MT_VISIBILITY_CB_ITEM = 53,
    MT_CONTAINER_BEGIN_ITEM = 58,
    MT_CONTAINER_END_ITEM = 59,
    MT_THUMBNAIL_LIST_ITEM = 66,
    MT_TITLED_GROUP_BEGIN_ITEM = 67,
    MT_TITLED_GROUP_END_ITEM = 68,
    MT_COMPONENT_ITEM_BASE = 1000,  // kinds handed out by MT_ask_component_type
};

// Callback reasons.
enum MT_reason_t : int {
    MT_REASON_VALUE_CHANGED = 1,
    MT_REASON_DRAGGED = 2,
    MT_REASON_FOCUS_IN = 10,        // the user enters a field to type in it
    MT_REASON_FIELD_LEFT = 11,      // the user left a field it typed in
    MT_REASON_ACTIVATE = 13,
    MT_REASON_LIST_SELECTION = 21,  // a list's default action: the second click of a double-click
    MT_REASON_SENSITIVITY_ASKED = 33,
    MT_REASON_STEP_CHANGED = 35,
    MT_REASON_REFRESH = 36,         // a steps item's filter option changed: menus to refresh
    MT_REASON_SELECTION_CHANGED = 37,
    MT_REASON_OBJECT_FILTER = 38,
    MT_REASON_EXPOSE = 27,          // a drawing area is shown and needs drawing
};

// Dialog results.
inline constexpr int MT_OK_RESPONSE = -2;
inline constexpr int MT_CANCEL_RESPONSE = -3;
inline constexpr int MT_BACK_RESPONSE = -4;

struct QJUI_selection_s;
struct SEL_list_s;
struct MT_item_s;

// The running dialog, handed to every callback.
struct DLG_cb_data_s {
    int dialog_number;    // from the attributes, 0 without
    const char* title;
    void* host_dialog;    // the toolkit's own record; not the caller's
};

// The value record of a callback or of mtAskItemValue / mtSetItemValue.
struct QJUI_value_cb_s {
    int item_index;       // position of the item in the array
    int reason;
    int integer;          // integer, toggle, choice index, button-row button, active step, result
    double real;          // real and scale values
    const char* text;     // text values; owned by the toolkit, valid until the next change
    tag_t object;         // selection: the object filtered, picked or released
    int object_type;
    int pointer_x;        // a click in a drawing area: the pointer, in pixels from the top left
    int pointer_y;
};

// An item callback: return 1 to accept (an OK callback closes the dialog), 0 otherwise.
typedef int (*MT_callback_t)(DLG_cb_data_s* dialog, void* client_data, QJUI_value_cb_s* value);

struct MT_item_callback_s {
    int reason;
    MT_callback_t callback;
    void* client_data;
};

// A scale's range, the decimals it shows, its increment, whether its value
// is real, and the host's display settings (passed through as given); the
// end labels may be null.
struct MT_scale_options_s {
    double minimum;
    double maximum;
    int decimals;
    int increment;
    int real_value;
    int marks;
    logical show_value;
    logical show_limits;
    const char* minimum_label;
    const char* maximum_label;
};

// The scale settings as the block components name them.
using UICOM_scale_options_t = MT_scale_options_s;

struct MT_spin_options_s {
    double minimum;
    double maximum;
    double increment;
    int flag = 0;  // the toolkit's last spin flag, passed through as given
};

struct MT_step_filter_s {
    const char* const* names;
    int count;
    const int* entity_masks;
    MT_callback_t* callbacks;
};

// One step of a selection-steps item (kind 51).
struct MT_step_s {
    const char* label;
    const char* cue;
    const char* filter_name;
    int mode;
    int flag1;
    int flag2;
    MT_step_filter_s filter;
};

// Loads a list (kinds 13, 14): calls loader(descriptor, entry) once per entry.
typedef void (*MT_list_loader_t)(void* descriptor, const char* entry);
typedef int (*MT_list_load_proc_t)(void* descriptor, MT_list_loader_t loader, void* client_data);

inline constexpr int MT_max_item_callbacks = 8;
inline constexpr int MT_max_attachments = 4;
inline constexpr int MT_max_layout_attributes = 4;

// The entries of an option item given as one record (MT_item_s::options):
// their count, their labels and the host's option word (0).
struct MT_options_s {
    int count;
    const char* const* labels;
    int flags;
};

// One item of an item dialog. MT_initialize_item clears it; the kind decides
// which fields count.
struct MT_item_s {
    int kind;
    const char* label;
    void* value;                      // bound variable: int*, double*, char*, QJUI_selection_s*, int[4]
    int text_size;                    // capacity of a char* value, terminator included
    const char* bitmap;
    int choice_count;                 // option menus, radio boxes, bitmap choices, button rows, thumbnails
    const char* const* choices;
    const char* const* choice_bitmaps;
    const MT_scale_options_s* scale;  // scales
    const MT_spin_options_s* spin;    // spin fields (integer and real items)
    int integer_option;               // the one integer some container kinds take
    MT_callback_t callback;           // callback entries (18, 22, 23, 25-33, 50, 52, 53)
    void* client_data;
    MT_step_s* steps;                 // selection steps (51)
    int step_count;
    void* application_data;
    MT_list_load_proc_t list_load;    // lists (MT_add_list_procs)
    void* list_client_data;
    // Extended attributes (mtVaAddExtendedAttributes); a cleared item is shown and sensitive.
    logical hidden;
    logical insensitive;
    int callback_count;
    MT_item_callback_s callbacks[MT_max_item_callbacks];
    int attachment_count;
    int attachments[MT_max_attachments][3];  // (side, item index or -1 for the dialog, offset in dialog units)
    int layout_count;
    int layout[MT_max_layout_attributes][2];  // layout attributes (code, value) as given, such as a list's (19, rows)
    const char* name;  // the item's name, by which the host addresses it apart from its label; null for none
    const MT_options_s* options;  // option menus: the entries, when `choices` is null
};

// Codes of mtVaAddExtendedAttributes that take one int: an item's width and
// height in pixels (pictures, lists, drawing areas).
inline constexpr int MT_ATTR_WIDTH = 6;
inline constexpr int MT_ATTR_HEIGHT = 12;

// Dialog attributes.
struct MT_attributes_s {
    int dialog_number;
    const char* dialog_name;
    logical edit_flag;
    int default_action_item;  // MT_set_default_action before the dialog runs; 0 none
};

void MT_initialize_item(MT_item_s* item);
// Fills items from groups (kind, MT_item_s*, the kind's arguments) ended by kind 0:
//   1, 7, 47, 13, 14: int* value, label          2: double* value, label
//   3, 4, 39, components: char* buffer, int size, label
//   5: label   6, 37, 45, 49, 59, 68: none   36: int   44, 48, 58, 67: label
//   8, 9, 66: int* value, label, int count, const char* const* choices
//   12: as 8 plus const char* const* bitmaps   10: label, bitmap (or null)
//   17: double* value, label, const MT_scale_options_s*   19, 40: label
//   41: double position[3], label (indicating a position ends the dialog with the item's index)
//   20: QJUI_selection_s*, label   21: int[4]   34: label, int count, const char* const* labels
//   18, 22, 23, 25-33, 50, 52, 53: MT_callback_t, void* client data
//   51: label, bitmap file, MT_step_s*, int count, void* application data, int* active step
// Returns 0, or raises a host error for an unknown kind.
int mtVaAddItems(int kind, ...);
// Attributes in groups 1, MT_item_s*, codes..., 0 and a final 0. `context` is
// -2 before the dialog exists. Codes: 2 visible, 3 sensitive (int), 5
// (reason, callback, client data)... 0, 8 and 10 (side, item index), 9 (side),
// 20 reasons... 0, 11 nothing, 6 12 15 17 19 one int passed through.
int mtVaAddExtendedAttributes(int context, ...);
void MT_init_attributes(MT_attributes_s* attributes, int dialog_number);
void mtSetDefaultAttributes(MT_attributes_s* attributes);
void MT_init_scale_options_extended(MT_scale_options_s* options, double minimum, double maximum, int decimals,
                                    int increment, int real_value, int marks, logical show_value, logical show_limits,
                                    const char* minimum_label, const char* maximum_label);
void MT_init_spin_options_extended(MT_spin_options_s* options, double minimum, double maximum, double increment,
                                   int flag);
void MT_init_step_filter_definition(MT_step_filter_s* filter, const char* const* names, int count,
                                    const int* entity_masks, MT_callback_t* callbacks);
// The Cancel entry (kind 27) with its callback.
void MT_add_cancel_proc(MT_item_s* item, MT_callback_t callback, void* client_data);
// The kind of a registered host component, by identifier; 0 for an unknown one.
int MT_ask_component_type(const char* identifier);

// Runs the dialog; returns -2 OK, -3 Cancel, -4 Back, the position of a push
// button without callback, or the code a callback ended the loop with.
int mtDialogExtended(const char* cue, const char* title, int item_count, MT_item_s* items,
                     MT_attributes_s* attributes);
int mtDialog(const char* cue, const char* title, int item_count, MT_item_s* items);
void mtEndEventLoop(DLG_cb_data_s* dialog, int code);

// Changes from callbacks. Status results: 0, or 1 for a bad dialog or item.
int mtAskItemValue(DLG_cb_data_s* dialog, int item, QJUI_value_cb_s* value);
int mtSetItemValue(DLG_cb_data_s* dialog, int item, const QJUI_value_cb_s* value);
int MT_update_dialog_data(DLG_cb_data_s* dialog);
int mtChangeItemSensitivity(DLG_cb_data_s* dialog, int item, logical sensitive);
int mtChangeItemVisibility(DLG_cb_data_s* dialog, int item, logical visible);
int mtChangeItemLabel(DLG_cb_data_s* dialog, int item, const char* label);
// Shows another bitmap on an item (a push button, a toggle); null shows none.
int MT_change_pixmap(DLG_cb_data_s* dialog, int item, const char* bitmap);
// Puts the keyboard focus on an item (recorded).
int mtSetFocusToItem(DLG_cb_data_s* dialog, int item);
// The window of the item (a drawing area's, to draw in), stable while the
// dialog is open; null for no such item.
void* MT_ask_widget_id(DLG_cb_data_s* dialog, int item);
int mtChangeSensWithinItem(DLG_cb_data_s* dialog, int item, int choice, logical sensitive);
// Relabels one entry of an option menu or radio box.
int MT_change_label_within_item(DLG_cb_data_s* dialog, int item, int choice, const char* label);
// Shows another picture for one entry of a choice (or one step of a steps
// item). 0, or 1 for a bad dialog, item or entry, or no picture.
int MT_change_pixmap_within_item(DLG_cb_data_s* dialog, int item, int choice, const char* pixmap);
int mtChangeScaleValueAndLimits(DLG_cb_data_s* dialog, int item, double value, double minimum, double maximum);
// Button 0 OK, 1 Apply, 2 Back, 3 Cancel.
int mtChangeNavButtonSensitivity(DLG_cb_data_s* dialog, int button, logical sensitive);
// What Enter (the middle mouse button) does: an item position (its press; a
// steps item goes to the step `action`) or -2 OK; -3 takes it back, and the
// dialog's OK entry decides again.
int MT_set_default_action(DLG_cb_data_s* dialog, int target, int action);
int MT_set_attachments(DLG_cb_data_s* dialog, int item, int side, int other_item);
// An attachment record: the side of the item attached (0 top, 1 the
// default below the item before), the item it is attached to (-1: the one
// before) and the gap to it. MT_init_attachments gives the defaults
// {0, -1, 0}; the record form of MT_set_attachments takes it (recorded with
// its fields: {side=..., item=..., offset=...}).
struct MT_attachment_s {
    int side;
    int other_item;
    int offset;
};
// 0, or 1 for no record.
int MT_init_attachments(MT_attachment_s* attachment);
int MT_set_attachments(DLG_cb_data_s* dialog, int item, const MT_attachment_s* attachment);
// Gives the dialog a new title. 0, or 1 for no dialog or title.
int mtSetDialogTitle(DLG_cb_data_s* dialog, const char* title);
// Asks every sensitivity callback (reason 33, kinds 52 and 53) again.
int MT_control_menu(DLG_cb_data_s* dialog);
// Property pages (items of kind 44 to 45): the shown page, counted from 0 in
// item order. Setting a page the dialog lacks answers 1 and changes nothing.
int MT_set_active_property_page(DLG_cb_data_s* dialog, int page);
int MT_ask_active_property_page(DLG_cb_data_s* dialog, int* page);

// Lists (kinds 13, 14).
struct MT_list_query_s {
    int count;
    char** entries;       // host allocator, freed by mtFreeListQuery
    int selected_count;
    int* selected;        // positions, ascending
};
int MT_add_list_procs(MT_item_s* item, MT_list_load_proc_t load, void* client_data);
int mtInsertListItems(DLG_cb_data_s* dialog, int item, int position, int count, const char* const* entries);
int mtDeleteAllListItems(DLG_cb_data_s* dialog, int item);
int mtQueryList(DLG_cb_data_s* dialog, int item, MT_list_query_s* query);
// Selects the rows at `positions` in addition to those selected (a single
// list keeps only the last); 1 for a bad dialog, item or position.
int mtSelectListItems(DLG_cb_data_s* dialog, int item, int count, const int* positions);
int mtDeselectAllListItems(DLG_cb_data_s* dialog, int item);
// Scrolls the list so that row `top` is its first visible row.
int mtSetListTopItem(DLG_cb_data_s* dialog, int item, int top);
// The same scroll by the name the older list commands use: row `position`
// becomes the first visible row. 0, or 1 for a bad dialog, item or row.
int mtSetListPosition(DLG_cb_data_s* dialog, int item, int position);
void mtFreeListQuery(MT_list_query_s* query);
// Selects or deselects the row at `position` of a list as the program's
// choice (no list callback is called). 0, or 1 for a bad dialog, item or position.
int mtSelectFromListItem(DLG_cb_data_s* dialog, int item, int position);
// The same with the choice spelt out: select (true) or deselect the row.
int mtSelectFromListItem(DLG_cb_data_s* dialog, int item, int position, logical select);
int mtDeselectFromListItem(DLG_cb_data_s* dialog, int item, int position);

// Selection items: replaces the objects selected in a selection item.
int mtSetSelectionData(DLG_cb_data_s* dialog, int item, int count, const tag_t* objects);
// The objects a selection item holds, a list from the host allocator
// (SEL_free_list; an empty list when it holds none). 0, or 1 for a bad
// dialog or item.
int mtAskSelectionData(DLG_cb_data_s* dialog, int item, SEL_list_s** objects);
// The open dialog with a selection item bound to `selection`, null for none:
// how a selection's pick callback reaches its dialog.
DLG_cb_data_s* mtAskDialogOfSelection(const QJUI_selection_s* selection);

// Selection steps (kind 51). The steps item is the dialog's first of kind 51.
// MT_steps_ask_selected_array gives an array from the host allocator (caller frees).
int MT_steps_ask_selected_array(DLG_cb_data_s* dialog, int step, tag_t** objects, int* count);
int MT_steps_clear_selected_array(DLG_cb_data_s* dialog, int step);
int MT_steps_remove_from_selected(DLG_cb_data_s* dialog, int step, tag_t object);
// Replaces the objects a step shows (the step engine keeps the selections).
int MT_steps_set_selected_array(DLG_cb_data_s* dialog, int step, int count, const tag_t* objects);
// Highlights (mode 0) or unhighlights (mode 1) an object.
int MT_steps_draw_object(tag_t object, int mode);
int MT_set_step_sensitivity(DLG_cb_data_s* dialog, int step, logical sensitive);
int MT_set_step_visibility(DLG_cb_data_s* dialog, int step, logical visible);
logical MT_ask_step_sensitivity(DLG_cb_data_s* dialog, int step);
int MT_set_active_step(DLG_cb_data_s* dialog, int steps_item, int step);
int MT_steps_change_filter_sens(DLG_cb_data_s* dialog, int step, int filter, logical sensitive);

// Window settings of an open item dialog. An accelerator key added here calls
// the dialog's accelerator callback item (MT_ACCELERATOR_CB_ITEM) with the
// key's code as its integer. Each returns 0, or 1 for a bad dialog.
int MT_add_dialog_accelerator(DLG_cb_data_s* dialog, int accelerator);
int mtSetDialogWidth(DLG_cb_data_s* dialog, int width);
// The tree control shown by a list item whose attribute 19 is 200, or by a
// tree list item (kind 43), a
// Norvik::TL_tree_list (hxdialog/tl.h) made on the first request and closed
// with the dialog; null for a bad dialog or item. An easy tree-list
// application (hxdialog/easytl.h) can be built on it instead.
void* MT_ask_tree_control(DLG_cb_data_s* dialog, int item);

// Thumbnail lists (kind 66): groups of items with a label, a description,
// an image and client data. Their rows are filled from callbacks; choosing an
// item (the scripted user's `choose` by label or "@n", counted over all
// groups) calls the list's selection callback with the group and item index.
struct MT_thumbnail_list_s;
using MT_thumbnail_list_t = MT_thumbnail_list_s*;
typedef void (*MT_thumbnail_select_cb_t)(MT_thumbnail_list_t list, int group, int item);

struct MT_thumbnail_list_attributes_s {
    const char* list_attribute;   // the list's style name
    const char* item_attribute;   // its items' style name
    MT_thumbnail_select_cb_t selection_callback;
    int view_type;                // 0 icons with labels
    logical descriptions_as_tooltips;
};

// One item of a thumbnail list. The list keeps the texts as copies; `image`
// is kept as given (a persistent copy the host then owns, or null).
struct MT_thumbnail_item_s {
    const char* label;
    const char* description;
    void* client_data;
    const char* image;
    int image_kind;
};

// Clears the record and sets the two style names.
void MT_init_thumbnail_list_attributes(MT_thumbnail_list_attributes_s* attributes, const char* list_attribute,
                                       const char* item_attribute);
// The list of a thumbnail-list item of an open dialog; null for a bad dialog or item.
MT_thumbnail_list_t MT_ask_thumbnail_list(DLG_cb_data_s* dialog, int item);
// Each returns 0, or 1 for a null list or bad arguments.
int MT_set_thumbnail_list_attributes(MT_thumbnail_list_t list, const MT_thumbnail_list_attributes_s* attributes);
int MT_clear_thumbnail_list(MT_thumbnail_list_t list);
// Turns redrawing after each insertion on or off; *old gets the former setting.
int MT_set_thumbnail_list_update(MT_thumbnail_list_t list, logical on, logical* old);
// A new group at the end; its index, or -1 for a null list.
int MT_insert_thumbnail_group(MT_thumbnail_list_t list, const char* name);
// A new item at the end of a group; its index in the group, or -1.
int MT_insert_thumbnail_item(MT_thumbnail_list_t list, int group, const MT_thumbnail_item_s* item);
// The item at (group, item), valid while the list holds it; null when there is none.
const MT_thumbnail_item_s* MT_ask_item_by_index(MT_thumbnail_list_t list, int group, int item);

// Further changes from callbacks. Each returns 0, or 1 for a bad dialog,
// item or entry (changing nothing).
// Makes one entry of an option menu (or other choice) available or not.
int mtChangeOptionMenuSens(DLG_cb_data_s* dialog, int item, int choice, logical sensitive);
// Shows or hides one entry of a choice; a hidden entry cannot be chosen.
int MT_change_vis_within_item(DLG_cb_data_s* dialog, int item, int choice, logical visible);
// The decimals a scale shows and the user can reach (0 to 10).
int mtChangeScalePrecision(DLG_cb_data_s* dialog, int item, int precision);
// The whole dialog takes user actions or not (a dialog opened over it still does).
int mtChangeDialogSensitivity(DLG_cb_data_s* dialog, logical sensitive);
// Puts `text` in place of the row at `position` of a list; the selection stays.
int mtReplaceListPosition(DLG_cb_data_s* dialog, int item, int position, const char* text);
// Whether a list holds a row reading `text`; *position (may be null) gets
// the first such row, or -1.
logical MT_is_item_in_list(DLG_cb_data_s* dialog, int item, const char* text, int* position);
// Rings the bell of the display (counted: hx::dialog::bells()).
void MT_ring_bell();

// The buttons of a button row (kind 34): their labels and how they are laid
// out. mtVaAddItems takes the count and labels from it.
struct MT_button_layout_s {
    int count;
    const char* const* labels;
    int default_button;              // the button Enter presses, -1 none
    int layout;                      // 2: one row of equal buttons
    const char* const* bitmaps;      // null: text buttons
    logical vertical;
};
void MT_init_button_layout_options(MT_button_layout_s* options, int count, const char* const* labels,
                                   int default_button, int layout, const char* const* bitmaps, logical vertical);

// Whether dialogs may hold host components as items (MT_ask_component_type).
logical DLOG_allow_component();

namespace hx::dialog {
// Tells the notification items (kind 32) of the open item dialogs, innermost
// first, of host event `code` with `value` (event 24): what the host does
// around its own commands.
void notify_host_event(int code, double value);
// Before any host command runs (the menubar's, its Undo and Delete included).
inline constexpr int kCommandNotification = 2059;
inline constexpr int kDeleteCommandEvent = 2049;
// The user switched the property page of a dialog (its tab pressed): only
// that dialog's notification items hear it, with the number (from 0) of the
// page the user left as the real value.
inline constexpr int kPageSwitchEvent = 31;
// How often the bell rang since the host was reset.
int bells();
// The host's own one-choice dialogs (a reference set, a component set): an
// item dialog of one option menu `label` over `names`. The dialog's
// response; on OK, *chosen is the index picked, checked against `names`
// (-1 when it is none of them).
int choose_from_list(const char* cue, const char* title, const char* label, const std::vector<std::string>& names,
                     int* chosen);
}  // namespace hx::dialog

// The lines of a multi-line text item (kind 39). Setting shows the lines
// of a null-ended array (null: no text) joined by line feeds. Asking gives
// the shown text split at its line feeds (a text ending in a line feed
// gives an empty last line; no text gives 0 lines and null) as an array
// from the host allocator, freed with MT_free_multi_line_text. 0, or 1 for
// an item that is no multi-line text or no memory (nothing handed out).
int MT_set_multi_line_text(DLG_cb_data_s* dialog, int item, const char* const* lines);
int MT_ask_multi_line_text(DLG_cb_data_s* dialog, int item, int* count, char*** lines);
void MT_free_multi_line_text(int count, char** lines);
