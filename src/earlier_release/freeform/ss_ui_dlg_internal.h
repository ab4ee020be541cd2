// What the modules of Duvuda Vodurod's dialog share beside their entries:
// its messages, the shown values and the counts the rules ask.
#pragma once

#include <vector>

#include "earlier_release/freeform/ss_ui_dlg.h"

namespace ss_ui_dlg {

inline SS_UI_data_t* work(void* client) { return static_cast<SS_UI_data_t*>(client); }
// An error dialog titled "Duvuda Vodurod" with one button.
void error_dialog(const char* text);
// Shows an integer value (a toggle, a choice) on an item of the open dialog.
void show_int(SS_UI_data_t* data, int item, int value);
bool by_points(const SS_UI_data_t* data);
int section_count(SS_UI_data_t* data);
int guide_count(SS_UI_data_t* data);
// Whether the side's string exists (the end sides need two of their kind).
bool side_has_string(SS_UI_data_t* data, int side);
void set_alignment(SS_UI_data_t* data, int alignment);
void hide_display_body(SS_UI_data_t* data);
// The curves and edges of a string's section, in chain order.
std::vector<tag_t> members_of(const SS_UI_profile_t* profile);
// The "Constraint Face" toggle value of a side, and the toggle items.
int* face_toggle(SS_UI_data_t* data, int side);
inline constexpr int kFaceItems[SS_UI_SIDES] = {SS_UI_ITEM_START_SECTION_FACE, SS_UI_ITEM_END_SECTION_FACE,
                                                SS_UI_ITEM_START_GUIDE_FACE, SS_UI_ITEM_END_GUIDE_FACE};
void stop_point_editing(SS_UI_data_t* data);
bool listed(SS_UI_data_t* data, const SS_UI_profile_t* profile);

}  // namespace ss_ui_dlg
