// Rebuild (refit) options shared by the surface dialogs.
//
// A surface dialog that offers rebuild options builds the items itself,
// inside its own item dialog, in this layout (c = base_index of the
// REBUILD_data_s, s1 and s2 its extra_item_count of blocks 1 and 2):
//
//   c             rebuild group
//   c+1           block 1: rebuild type (option menu "none/manual/advanced")
//   c+2           block 1: degree (integer)
//   c+3           block 1: extra item, when s1 is 1
//   c+s1+3        block 1: table begin of the advanced values
//   c+s1+4, +5    block 1: maximum degree, maximum segments (integers)
//   c+s1+6        block 1: table end
//   c+s1+7        separator
//   c+s1+8        block 2: rebuild type
//   c+s1+9        block 2: degree
//   c+s1+10       block 2: extra item, when s2 is 1
//   c+s1+s2+10    block 2: table begin
//   c+s1+s2+11,12 block 2: maximum degree, maximum segments
//   c+s1+s2+16..18  G0, G1, G2 tolerance texts
//
// The dialog creates the record with REBUILD_init_api_data(REBUILD_CREATE)
// before building the items, passes it as the client data of every rebuild
// item, registers the two type callbacks under reason 1 and the other nine
// under reason 13, calls MODL_refit_ui_refresh_items from its open callback,
// and frees the record after the dialog. With `swap` set, block 1 edits
// direction 2 and block 2 direction 1.
//
// After a failed rebuild the dialog reports it with MODL_refit_ui_disp_rb_err
// (error dialog), MODL_refit_ui_disp_rb_err_area (status line of a block
// dialog) and MODL_refit_ui_disp_rb_max_err_screen (marker at the largest
// deviation).
#pragma once

#include "frame/brevel_export.h"
#include "hxdialog/mt.h"
#include "hxmodelgeom/rebuild.h"

// Item roles, as MODL_refit_ui_ask_item_index knows them.
enum REBUILD_item_role_t : int {
    REBUILD_ROLE_TYPE1 = 1,
    REBUILD_ROLE_TYPE2 = 2,
    REBUILD_ROLE_DEGREE1 = 3,
    REBUILD_ROLE_DEGREE2 = 4,
    REBUILD_ROLE_MAX_DEGREE1 = 5,
    REBUILD_ROLE_MAX_DEGREE2 = 6,
    REBUILD_ROLE_MAX_SEGMENTS1 = 7,
    REBUILD_ROLE_MAX_SEGMENTS2 = 8,
    REBUILD_ROLE_G0_TOL = 9,
    REBUILD_ROLE_G1_TOL = 10,
    REBUILD_ROLE_G2_TOL = 11,
};

// The integer field of the record a role of 1..8 stands for; null for
// another role or no record.
int* REBUILD_integer_field(REBUILD_data_s* rebuild, int role);

// Rebuild status that has its own message.
inline constexpr int REBUILD_STATUS_CLOSED_SECTIONS = 20;

// Item callbacks; client data is the REBUILD_data_s. Each stores the item's
// value (integers clamped into their range, the item then shows the clamped
// value) and re-applies the visibility rule.
int MODL_refit_ui_rb_type1_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);        // 0..2
int MODL_refit_ui_degree1_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);         // 2..24
int MODL_refit_ui_max_degree1_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);     // 2..24
int MODL_refit_ui_max_segments1_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);   // 1..1000
int MODL_refit_ui_rb_type2_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int MODL_refit_ui_degree2_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int MODL_refit_ui_max_degree2_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int MODL_refit_ui_max_segments2_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
// Tolerance texts: evaluated on the work part; a value below 1e-10 (or text
// that does not evaluate) becomes the default surface tolerance, shown in the item.
int MODL_refit_ui_g0_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int MODL_refit_ui_g1_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);
int MODL_refit_ui_g2_tol_cb(DLG_cb_data_s* dialog, void* rebuild, QJUI_value_cb_s* value);

// Clamps value->integer into [minimum, maximum]; when that changed it, writes
// it back into `value` and shows it in item `item`.
void MODL_refit_ui_check_int_input(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, int minimum, int maximum, int item);
// Clamps as above and stores the value in the field of role `which` (1..8);
// any other role stores nothing.
void MODL_refit_ui_set_rb_data_int(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, REBUILD_data_s* rebuild, int minimum,
                                   int maximum, int item, int which);
// Stores tolerance `index` (0 G0, 1 G1, 2 G2) from the text of item `item`.
// Another index stores nothing. Without a record only the item shows the result.
void MODL_refit_ui_tol_cb(DLG_cb_data_s* dialog, QJUI_value_cb_s* value, REBUILD_data_s* rebuild, int index, int item);

// Item indexes of one rebuild layout, for MODL_refit_ui_item_sens_vis_cb.
struct REBUILD_item_indexes_s {
    int block2_degree, block2_table_begin, block2_max_degree, block2_max_segments;
    int block1_degree, block1_table_begin, block1_max_degree, block1_max_segments;
    int block1_type, block2_type, block1_table_end, separator;
};

// The visibility and sensitivity rule: per shown block, the type item, the
// degree (manual) or the advanced table (advanced), the extra item (no
// rebuild); the separator between two shown blocks; the group while either
// shows; the G2 tolerance while some direction rebuilds and a boundary is G2.
void MODL_refit_ui_item_sens_vis_cb(DLG_cb_data_s* dialog, const REBUILD_data_s* rebuild, logical block2_shown,
                                    logical block1_shown, logical swap, const REBUILD_item_indexes_s& items);
// Applies the rule with the indexes, block flags and swap flag of the record.
void MODL_refit_ui_refresh_items(DLG_cb_data_s* dialog, const REBUILD_data_s* rebuild);
// Index of the item of `role` (1..11) in the caller's dialog; 0 for another role.
int MODL_refit_ui_ask_item_index(int role, const REBUILD_data_s* rebuild);

// Reports of a failed rebuild. Status 20 reads "Cannot rebuild closed
// sections, rebuild loft only."; others take the host's text.
BREVEL_API void MODL_refit_ui_disp_rb_err(int status, const REBUILD_data_s* rebuild);
// Status 0 clears the status area; another shows its text in the status line
// of the block dialog.
BREVEL_API void MODL_refit_ui_disp_rb_err_area(int status, const REBUILD_data_s* rebuild);
// Marks the largest deviation of the last rebuild with "  G<order>:<error>";
// false (nothing drawn) when there is none.
BREVEL_API bool MODL_refit_ui_disp_rb_max_err_screen();
