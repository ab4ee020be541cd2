// Edit Linked/Extracted Face, Body and Mirror as its parts share it: the
// dialog record, the items' positions, and the routines that show the base
// (labels, time-stamp list, normal marker, sensitivities) and react to the
// items and picks.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"

namespace brevel::extrbdy {

using Norvik::FEATURE_RECORD;

inline constexpr const char* kSource = "ui_extrbdy_methods";
inline constexpr int kOk = -2;
inline constexpr int kCancel = -3;
inline constexpr int kReplacementAssistantPressed = 9;  // ends the dialog to run the assistant
inline constexpr int kExtractedScope = 1;
inline constexpr int kLinkedScope = 3;
inline constexpr int kDatumPlaneType = 197;

enum Item {
    kParentLabel, kPartLabel, kModeChoice, kSeparator1, kDeleteHoles, kAtTimestamp, kFeatureList, kSeparator2,
    kBreakLink, kReplacementAssistant, kFlipNormal, kConvert, kSelection, kConstruction, kItemCount
};

struct UI_EXTRBDY_dialog_data_t {
    tag_t own_body = NULL_TAG;
    FEATURE_RECORD* feature = nullptr;
    bool face = false, mirror = false, promotion = false;
    bool convert = false;
    tag_t marker_face = NULL_TAG;
    double marker_point[3] = {}, marker_normal[3] = {};
    logical flip = false;
    logical flip_at_open = false;
    tag_t base = NULL_TAG, original_base = NULL_TAG;
    tag_t original_plane = NULL_TAG;
    FEATURE_RECORD* current_timestamp = nullptr;
    FEATURE_RECORD* chosen_timestamp = nullptr;
    std::vector<FEATURE_RECORD*> timestamps;
    int linked_choice = 0;
    tag_t new_base = NULL_TAG, new_plane = NULL_TAG;
    char parent_label[133] = "";
    char part_label[257] = "";
    int at_timestamp = 0;
    logical delete_holes = false;
    bool linked = false;
    bool broken = false;
    bool broken_at_open = false;
    DLG_cb_data_s* dialog = nullptr;
    QJUI_selection_s* selection = nullptr;
};
using Data = UI_EXTRBDY_dialog_data_t;

// Objects as the dialog looks at them.
Norvik::FEATURE_PARMS* parms_of(const Data& d);
tag_t prototype_of(tag_t object);
tag_t part_of(tag_t object);
// Whether the object's part is (or could be made) fully loaded.
bool fully_loaded(tag_t object);
bool is_sheet_body(tag_t body);
bool is_face(tag_t object);
tag_t body_of(tag_t object);

// What the dialog shows of the base: labels, the time-stamp list, the
// normal marker and the items' sensitivities.
void set_labels(Data& d);
void build_timestamp_list(Data& d);
void choose_last_timestamp(Data& d);
void erase_marker(Data& d);
void draw_marker(Data& d);
void refresh_sensitivity(const Data& d);
void redo_all(Data& d);
// The new base and plane held (and lit) by the dialog's selection.
void hold_new_picks(Data& d);

// The items' callbacks and the selection of a new base or plane.
int constructed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int mode_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int at_timestamp_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int timestamp_chosen(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int delete_holes_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int break_link_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int flip_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int convert_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
int replacement_assistant_pressed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value);
void set_up_selection(Data& d, QJUI_selection_s* selection);

}  // namespace brevel::extrbdy
