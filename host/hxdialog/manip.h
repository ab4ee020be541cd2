// Vector manipulators: an arrow handle in the graphics window that shows a
// direction at an origin; a pick on the arrow reverses it and tells the
// command through its reverse callback. Several manipulators of a dialog are
// chained and share the dialog's selection context, whose gestures go first
// to the manipulators and then to the command's selection callback.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/git.h"
#include "hxdialog/sel.h"

struct DLG_cb_data_s;
struct MANIP_options_s;

// Told that the user reversed the manipulator's vector (the direction is
// already reversed).
typedef int (*MANIP_reverse_cb_t)(MANIP_options_s* handle);

struct MANIP_options_s {
    double origin[3];
    double direction[3];
    void* client;                 // the command's record
    MANIP_options_s* next;        // the next manipulator of the chain
    DLG_cb_data_s* dialog;
    QJUI_selection_s* selection;  // the dialog's selection context
    logical reversible;           // a pick reverses the vector
    MANIP_reverse_cb_t reverse_cb;
    GIT_gesture_cb_t select_cb;   // every other gesture of the context, with `client`
    SEL_filter_proc_t filter_cb;  // the context's selection filter, with `client`
    int client_gesture_mask;
    tag_t display;                // the arrow (a display object), NULL_TAG until created
    logical blanked;
};

// Error codes.
inline constexpr int MANIP_ERR_BAD_HANDLE = 762001;  // a null record, or one not created
inline constexpr int MANIP_ERR_NO_DIRECTION = 762002;

// Fills the record's defaults: origin 0, direction +Z, no client, no chain,
// no display; the dialog, selection, reversal flag and callback as given.
int MANIP_init_defaults_for_vector(MANIP_options_s* handle, DLG_cb_data_s* dialog, QJUI_selection_s* selection,
                                   logical reversible, MANIP_reverse_cb_t reverse_cb);
// Makes the selection context the manipulators' gesture context (the chain
// from this record), with the record's filter and gesture mask.
int MANIP_init_selection(MANIP_options_s* handle);
// Shows the arrow at the record's origin and direction (a zero direction is
// refused); update moves a shown arrow to them; blank hides or shows it;
// delete removes it.
int MANIP_create_vector(MANIP_options_s* handle);
int MANIP_update_vector(MANIP_options_s* handle);
int MANIP_blank_vector(MANIP_options_s* handle, logical blank);
int MANIP_delete_vector(MANIP_options_s* handle);
