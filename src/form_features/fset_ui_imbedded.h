// The feature member-list block: nine dialog items a client (the feature
// group dialog, the mirror feature's step dialog) inserts into its own item
// list, with which the user moves features between "Features in Part" and the
// client's list of chosen features, narrowed by a filter and widened by
// "Add Dependencies" and "All in Body". The block keeps the chosen features
// highlighted and mirrors them into the client's selection; for groups it
// also checks the group rules before a feature enters the list. The filter
// and the two toggles are remembered for the next use by either client.
#pragma once

#include <string>
#include <vector>

#include "hxcore/om_set.h"
#include "hxcore/text.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/frec.h"
#include "hxsteps/ui_steps.h"

struct FSET_data_ui_t;

// The feature group dialog's record (one per dialog run); the block reads
// the embed flag for the group rules and frees the name when cancelled.
struct FSET__dialog_data_t {
    TEXT_p_t name;         // the group name as typed
    int embed;             // "Embed Feature Group Members"
    FSET_data_ui_t* fset;  // the member-list record beside this one
};

// The member-list record, owned by the client and zero-initialised by it.
struct FSET_data_ui_t {
    Norvik::FEATURE_RECORD* frec;        // the feature edited (group or mirror); null when creating
    TEXT_p_t filter;                     // the filter pattern
    int all_in_body;                     // "All in Body"
    int add_dependencies;                // "Add Dependencies"
    Norvik::OM::Set* in_list;            // the chosen features
    Norvik::OM::Set* picked;             // features selected in "Features in Part" (highlighted)
    // The client's selection of an item dialog. The host keeps a selection
    // item's objects in its selection record, so the block syncs that record.
    QJUI_selection_s* sel_list;
    UI_STEPS_data_s* steps;              // a step dialog's data; used instead of sel_list when set
    bool modified;                       // set by every change of the lists or toggles
    Norvik::FEATURE_RECORD** candidates;  // "Features in Part" candidates (host allocator), in feature order
    int n_candidates;
    FSET__dialog_data_t* owner;          // the group dialog: group rules apply; null for other clients
};

// The number of items the block adds after the client's item index: 9.
int FSET_dialog_ask_num_item();
// Fills items first + 1 to first + 9 and answers first + 9, the chosen list.
int FSET_dialog_set_item(MT_item_s* items, int first, FSET_data_ui_t* data, Norvik::FEATURE_RECORD* frec,
                         const char* label);
// Adds features picked elsewhere (graphics picks, preselection); the caller
// keeps its array.
void FSET_dialog_add_feature(Norvik::FEATURE_RECORD** frecs, int n, DLG_cb_data_s* dialog, FSET_data_ui_t* data);
// Refreshes the chosen list and the client's selection after the client
// changed in_list itself.
void FSET_dialog_update_feature_box(DLG_cb_data_s* dialog, FSET_data_ui_t* data);
// The sensitivity of a block item for clients whose host asks it.
int FSET_dialog_ask_sensitivity(int item);
// Ends a use of the block: remembers filter and toggles, hands over the
// chosen features (a host-allocated array the caller frees) when frecs is
// given; with a dialog, starts a new use in the same dialog.
void FSET_dialog_apply(DLG_cb_data_s* dialog, FSET_data_ui_t* data, Norvik::FEATURE_RECORD*** frecs, int* n);
// Empties both lists after an Apply that leaves the dialog open.
void FSET_dialog_re_init(DLG_cb_data_s* dialog, FSET_data_ui_t* data);
// Ends a use without remembering anything: unhighlights and frees.
void FSET_dialog_cancel(FSET_data_ui_t* data);

namespace brevel::form_features {

// The auto-test journal record of a feature list command: the head, then
// " NAME" per name, " _\n" once the names since the last break pass 100
// characters, "\n" at the end; written to the system log only at a checking
// level above 0 with the debug flag "AT_write_auto_test" set.
void write_feature_journal(const std::string& head, const std::vector<Norvik::FEATURE_RECORD*>& features);
// True while the block makes a step client's selection equal to its list:
// the engine reports those changes as picks, which the client then ignores.
bool FSET_dialog_is_syncing();
// Keeps the filter and the toggles for the next use of the block, as
// FSET_dialog_apply does: for a client that ends its uses otherwise.
void remember_settings(const FSET_data_ui_t* data);
// The name a journal or message shows for a feature.
std::string proper_feature_name(Norvik::FEATURE_RECORD* frec);

}  // namespace brevel::form_features
