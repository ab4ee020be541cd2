// Edit of an extracted or linked curve that a knowledge rule instantiated:
// a dialog that shows where the curve comes from and lets the user pick a
// new source (also in another part, shown beside the feature's part in a
// temporary assembly), choose an extracted or a linked copy and the time
// stamp it is read at, break the link, make it position independent and
// flip the curve's direction.
#pragma once

#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxfeature/frec.h"

struct DLG_cb_data_s;
struct QJUI_selection_s;

// The dialog's record; it belongs to the edit for the length of the dialog.
struct UI_EXTRACT_parms_data_s {
    static constexpr int label_size = 133;  // at most 132 characters

    const char* cue;
    const char* title;
    char parent_label[label_size];
    char part_label[label_size];
    tag_t extracted_object;  // the curve the feature produced
    tag_t source;            // the object it is taken from now
    bool broken;
    bool saved_broken;  // the broken state kept while a new source is picked
    bool linked;
    bool linked_at_open;
    bool list_linked;  // the linked state the feature list was built for
    int at_timestamp;
    unsigned mode_choice;  // 0 Extracted, 1 Linked
    tag_t new_source;      // picked in this dialog, NULL_TAG for none
    tag_t list_object;     // the smart object whose parents feed the list
    DLG_cb_data_s* dialog;
    int feature_count;
    Norvik::FEATURE_RECORD** features;  // host allocator
    Norvik::FEATURE_RECORD* feature;
    Norvik::FEATURE_RECORD* earliest_parent;
    Norvik::FEATURE_RECORD* preselected;
    Norvik::FEATURE_RECORD* terminal;
    int update_option_at_open;  // SO_update_option_t
    int update_option;
    char* (*name_function)(tag_t object);  // a new text of the host allocator
    bool curve_feature;
    bool flip;
    tag_t arrow_object;
    double display_scale_factor;
    int position_independent;
    bool context_changed;
    tag_t temporary_assembly;
    tag_t saved_work_occurrence;
    tag_t saved_work_part;
    tag_t saved_root_part;
    // Points: the temporary points the "Point type" sub-dialog made, which
    // the edit deletes after the dialog (null: no sub-dialog).
    Norvik::OM::Set* deletion_set;
    QJUI_selection_s* selection;  // the dialog's selection while it runs
};

// The curve's edit hook: the dialog for an extract-curve feature that a
// knowledge rule instantiated, the host's composite-curve command for any
// other. *result gets 2 after Cancel and 3 otherwise (a launcher: the
// command's answer). Returns 0, or the code of a host exception the dialog
// raised (the display restored).
int ui_extract_curve_edit(Norvik::FEATURE_RECORD* frec, int* result);

// The dialog on a filled record: `filter` sets up the selection item's
// filter, `apply` takes the record, the source and the transformation,
// `before_apply` runs with the record (as its client data) just before it;
// `show_point_type` offers the "Point type" sub-dialog (the record's
// deletion set collects the points it makes), `show_scale` Display Scale
// Factor. *result as for ui_extract_curve_edit. Host errors leave.
void ui_extract_parms_dialog(UI_EXTRACT_parms_data_s* record, void (*filter)(QJUI_selection_s* selection),
                             void (*apply)(UI_EXTRACT_parms_data_s* record, tag_t source, tag_t xform),
                             int (*before_apply)(void* reserved, void* client_data), bool show_point_type,
                             bool show_scale, int* result);

// The name function of the curve edit: "Unloaded" for an object that is
// not loaded, its user name, else its class name. A new text of the host
// allocator.
char* ui_extract_object_name(tag_t object);

namespace brevel::linked_geometry {
// The row-major 4 by 4 transformation applied to a point (homogeneously, a
// divisor smaller in magnitude than 1e-19 taken as plus or minus 1e-19) and
// to a direction (by its upper 3 by 3 block), in place.
void transform_point_and_direction(const double m[16], double point[3], double direction[3]);
}  // namespace brevel::linked_geometry
