// The one-position picker: waits for the user to give one position in the
// graphics window, on a planar object, to place a new sketch there. While
// active it is the newest gesture context; a click (in space, on an object,
// or snapped) fills the host's one-position data and calls the picker's
// callback, which typically deactivates and deletes the picker. A picker
// still alive when a command ends fails the balance check
// "one-position pickers".
#pragma once

#include <memory>

#include "hxcore/types.h"
#include "hxdialog/sel.h"

// The host's one-position data: where the user placed a sketch.
struct GIT_one_pp_data_s {
    tag_t planar_object;  // the object the sketch is placed on (NULL_TAG: none)
    tag_t point;          // a point at the picked position, NULL_TAG until picked
    tag_t sketch;         // the sketch made from the data, NULL_TAG until made
};

// The one-position data the selection's command works with; null for a null selection.
GIT_one_pp_data_s* GIT_ask_one_pp_data(const QJUI_selection_s* selection);

namespace Norvik::GitUI {

class OnePositionPicker {
public:
    typedef void (*PickedCallback)(OnePositionPicker* picker, void* notification);

    OnePositionPicker();
    ~OnePositionPicker();
    OnePositionPicker(const OnePositionPicker&) = delete;
    OnePositionPicker& operator=(const OnePositionPicker&) = delete;

    // The callback told of the position, with `notification`.
    void RegisterPickedCallback(PickedCallback callback, void* notification);
    // Starts waiting for a position on `planar_object` (the two options are
    // the host's and kept in the journal). 0, or 1 when already active.
    int Activate(tag_t planar_object, int option1, int option2);
    // Stops waiting. 0, or 1 when not active.
    int Deactivate();
    // The one-position data the pick filled.
    GIT_one_pp_data_s* AskOnePPData();

private:
    static int gesture(void* client, QJUI_selection_s* selection);

    std::unique_ptr<QJUI_selection_s> selection_;  // the gesture context while active
    PickedCallback callback_ = nullptr;
    void* notification_ = nullptr;
};

}  // namespace Norvik::GitUI
