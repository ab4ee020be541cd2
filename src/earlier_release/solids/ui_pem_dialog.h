// The Replacement Assistant of the earlier release: when a linked or copied
// feature is given a new parent, the references it takes from its current
// parent are matched with objects of the new one. Both parents are shown
// side by side, matches are proposed by name and by geometry, and the
// designer accepts, deletes or builds matches by picking; OK hands the
// matches to the feature. UI_PEM_dialog itself is declared with
// UI_PEM_replace_object (feature_editing/ui_pem_replace.h).
#pragma once

#include <map>
#include <vector>

#include "earlier_release/solids/ui_pem_schema.h"
#include "feature_editing/ui_pem_classes.h"
#include "hxcore/om_set.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"

// The assistant's record, handed to every callback. Its first member is the
// part the row classes read (they take a UI_PEM__data_s*).
struct UI_PEM_dialog_data_s {
    UI_PEM__data_s rows{};  // tree, feature, group rows, work and replacement occurrences
    int unmatched_curves = 0;  // current-side references that are not faces and are in no match
    int unmatched_faces = 0;
    int curve_total = 0;  // the same counts when the dialog opened
    int face_total = 0;
    std::vector<tag_t> unmatched_current;      // current-side references in no match
    tag_t new_parent = NULL_TAG;
    std::vector<tag_t> unmatched_replacement;  // the new parent's references in no match
    Norvik::OM::Set* matches = nullptr;        // the PEM objects
    tag_t user_layout = NULL_TAG;
    tag_t two_view_layout = NULL_TAG;
    bool showing_two_views = false;
    tag_t root_row = NULL_TAG;
    DLG_cb_data_s* dialog = nullptr;
    tag_t current_view = NULL_TAG;
    tag_t replacement_view = NULL_TAG;
    bool faces_and_edges = true;  // a copied body; false: curves of a string or sketch
    std::map<Norvik::PEM*, UI_PEM_row_p> row_of;  // the match rows
    QJUI_selection_s selection{};
};

namespace brevel::ui_pem_dialog {
// Item positions of the dialog.
enum : int {
    kAllowanceItem = 0,
    kSuggestedItem,
    kGeometricMatchItem,
    kSeparatorItem,
    kCorrespondenciesItem,
    kTreeItem,
    kAcceptItem,
    kDeleteItem,
    kContextItem,
    kCancelHookItem,
    kConstructionItem,
    kDestructionItem,
    kSelectionItem,
    kItemCount
};
// Runs the item dialog on a filled record; answers its response.
int run_dialog(UI_PEM_dialog_data_s* data, const char* cue);
// The selection item's filter and gesture callbacks, by the record's kind
// of feature (faces and edges, or curves).
void set_up_picks(UI_PEM_dialog_data_s* data);
// Whether the object (or the object an occurrence stands for) is a face.
bool is_face(tag_t object);
// The form in which an object of one side is held by the unmatched sets:
// carried into the work occurrence (current side) or the replacement
// occurrence (replacement side) where there is one and the object is no
// occurrence yet; the object itself when that gives nothing.
tag_t held_form(const UI_PEM_dialog_data_s* data, tag_t object, bool current_side);
// Takes an object out of its side's unmatched set (the counts follow);
// false when the set did not hold it.
bool leave_unmatched(UI_PEM_dialog_data_s* data, tag_t object, bool current_side);
// Takes the objects of every match out of the unmatched sets.
void take_out_matched_objects(UI_PEM_dialog_data_s* data);
// Hands every match not of type 4 to the feature (they leave the set).
void hand_over_matches(UI_PEM_dialog_data_s* data);
}  // namespace brevel::ui_pem_dialog
