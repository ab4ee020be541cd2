// The edit of a placed user-defined feature or of a feature group edited as
// one: the pieces the edit dialog, its hooks and its tests share. Only the
// edit's own files and tests include this.
#pragma once

#include <string>
#include <vector>

#include "frame/brevel_export.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"
#include "hxmodel/cmcp_references.h"
#include "hxmodel/udfs_definition.h"

namespace Norvik {
class UICOMP_adopt;
}
struct CMCP_appl_data_t;
struct DLG_cb_data_s;
struct QJUI_value_cb_s;
struct VISED_cgm_t;

// The record the edit dialog's own callbacks are handed.
struct UDFS_edit_preview_s {
    Norvik::FEATURE_RECORD* feature = nullptr;
    VISED_cgm_t* picture = nullptr;  // the edit never loads one
    bool deform = false;             // a deformable-part feature
    bool has_help_url = false;       // of a deformable-part feature
    CMCP_appl_data_t* appl = nullptr;
};
// Callbacks of the edit dialog's own items (client data: the record above).
int UDFS__preview_draw_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFS__help_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFS__position_method_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFS__reattach_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);
int UDFS__dialog_map_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value);

// The dialog the host's block component "UICOMP_udf" runs in edit mode:
// *response 3 (changes kept), 2 (cancelled), 1 (Back) or the position of
// the reference label; after OK *journal a new text (host block) the caller
// owns. Answers 0 or a host error code.
extern "C" BREVEL_API int UDFS_edit_udfs_inst_or_fset(Norvik::UICOMP_adopt* component, Norvik::FEATURE_RECORD* feature,
                                           int* response, char** journal);
// The positioning-dimension menu placement runs for a placed feature,
// wrapped in the special UI mode the host's environment needs.
int UDFS__rpo_menu_cb(Norvik::FEATURE_RECORD* feature, int* response);
// Around a dialog of the positioning-dimension menu: the special UI mode or
// the user-function mode the run-time environment needs; the end always
// clears the special-mode flag.
void UDFS__begin_rpo_menu_ui();
void UDFS__end_rpo_menu_ui();

// Sizes of the edit dialog: the item array for these item counts, and the
// visible rows of the scrolled region for n expression and parameter rows.
int UDFS_edit_item_count(int references, int expressions, int rule_items);
int UDFS_edit_region_rows(int n);
// Whether an instance may be exploded: its own setting (positive yes,
// negative no), else the customer default "Solids_AllowExplode" (1 yes).
bool UDFS_edit_explode_allowed(int setting, int customer_default);
// At most this many expression items are shown.
inline constexpr int UDFS_EDIT_MAX_EXPRESSION_ITEMS = 499;
inline constexpr int UDFS_ERR_TOO_MANY_EXPRESSIONS = 671677;
inline constexpr int UDFS_ERR_NOT_IN_UPDATE_MODE = 671551;

// The journal text of an OK: the expressions with their new values, the
// references (rule text with a pick point, the rule text alone, or "{ }"
// for none), the target layer (-1 and -2 written 0) and the empty tail.
// False (text untouched) when a name, value or rule text cannot stand in a
// brace list.
struct UDFS_edit_journal_reference {
    std::string rule;  // empty: the object has no rule text
    bool has_pick_point = false;
    double point[3] = {};
    bool reversed = false;
};
bool UDFS_edit_write_journal(const std::vector<std::pair<std::string, std::string>>& expressions,
                             const std::vector<UDFS_edit_journal_reference>& references, int layer, std::string* text);

// The references of a placed instance as the dialog shows them: one record
// per collapsed definition reference, filled from the features' outside
// parents; a collector reference that no parent matches is left out.
// *entries a host block (CMCP_free_cmcp_parent_select_array with *count).
void UDFS_edit_instance_references(Norvik::FEATURE_RECORD* instance, Norvik::FEATURE_RECORD** features,
                                   int feature_count, CMCP_parent_select_c** entries, int* count, char** flags);
