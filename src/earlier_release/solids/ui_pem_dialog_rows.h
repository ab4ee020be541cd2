// The Replacement Assistant's rows and matches as the dialog's parts share
// them: the row of a match and the match of a row, the selected match row,
// the icons by match type, the refreshes of sensitivity and group rows, and
// the selection and deletion of match rows.
#pragma once

#include <vector>

#include "earlier_release/solids/ui_pem_dialog.h"
#include "hxcore/om_object.h"
#include "hxfeature/pem.h"

namespace brevel::ui_pem_dialog::rows {

inline constexpr int kGestureMask = 132;
inline constexpr int kLayoutKindTwoViews = 2;
inline constexpr int kLayoutKindRestore = 1;
inline constexpr const char* kIcons[] = {"checkgreen", "inferflash", "questionmark2"};

inline Norvik::OM::Object* as_object(Norvik::PEM* match) { return reinterpret_cast<Norvik::OM::Object*>(match); }
inline Norvik::PEM* as_match(Norvik::OM::Object* object) { return reinterpret_cast<Norvik::PEM*>(object); }
tag_t key_of(UI_PEM_row_p row);

const UI_PEM_pem_node_methods_s* match_methods(UI_PEM_row_p row);
const UI_PEM_ref_node_methods_s* group_methods(UI_PEM_row_p row);
UI_PEM_row_p row_of_key(tag_t key);
Norvik::PEM* match_of_row(UI_PEM_row_p row);
UI_PEM_row_p row_of_match(UI_PEM_dialog_data_s* d, Norvik::PEM* match);
std::vector<Norvik::PEM*> matches_of(UI_PEM_dialog_data_s* d);
// The selected match row, null when the selected row is none or no match row.
UI_PEM_row_p selected_match_row(UI_PEM_dialog_data_s* d);
int match_type(Norvik::PEM* match);

// A match's pairs, current side and replacement side.
struct Pairs {
    std::vector<tag_t> old_objects, new_objects;
};
Pairs pairs_of(Norvik::PEM* match);
bool holds(const std::vector<tag_t>& set, tag_t object);
// The match holding the object (as the match holds it, or in the form the
// unmatched sets hold it), null for none.
Norvik::PEM* match_holding(UI_PEM_dialog_data_s* d, tag_t object);
bool is_face_match_row(UI_PEM_row_p row);

void set_match_icon(UI_PEM_dialog_data_s* d, Norvik::PEM* match);
void update_match_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match);
void refresh_sensitivity(UI_PEM_dialog_data_s* d);
void refresh_groups_and_feature(UI_PEM_dialog_data_s* d);
void refresh(UI_PEM_dialog_data_s* d);
void unselect_all(UI_PEM_dialog_data_s* d);
void select_row(UI_PEM_dialog_data_s* d, UI_PEM_row_p row);
UI_PEM_row_p add_match_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match);
// Selects the row of the first match after `after` (or from the first)
// whose type is not accepted, walking the set round; none when all are.
void select_next_unaccepted(UI_PEM_dialog_data_s* d, Norvik::PEM* after);
// Puts a match's objects back into the unmatched sets.
void put_back_objects(UI_PEM_dialog_data_s* d, const Pairs& p);
void delete_match_and_row(UI_PEM_dialog_data_s* d, Norvik::PEM* match);

}  // namespace brevel::ui_pem_dialog::rows
