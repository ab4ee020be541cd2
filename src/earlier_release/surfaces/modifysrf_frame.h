// The frame that Pole Smoothing, Refit Face and Snip Surface share: each
// changes one B-surface face and records the change as a modify-surface
// feature. The frame shows the changed face as an animated preview over the
// real one, marks the surface's U and V directions and the largest deviation
// on screen, and commits the result: as an associative feature, as the new
// geometry of the face, or, when the face cannot be replaced and the user
// agrees, as a new surface. Each tool keeps its own record and dialog; what
// differs between the tools is a row of the tool table.
#pragma once

#include "hxcore/types.h"
#include "hxdialog/mt.h"
#include "hxeval/bsurf.h"
#include "hxfeature/frec.h"
#include "hxmodel/modifysrf.h"

struct SURF;

namespace brevel::modifysrf {

// What the frame needs to know of a tool.
struct ModifySrfTool {
    int type;                    // modify-surface type of its features
    const char* help;            // help context of its dialog
    const char* dialog_mark;     // the dialog's own undo mark
    const char* creation_mark;   // the hidden mark around one creation attempt
    const char* failure_text;    // what the user reads when no feature could be made
};

// The rows of Pole Smoothing (7), Refit Face (6) and Snip Surface (5); null
// for another type.
const ModifySrfTool* tool_of_type(int type);

// Surface-evaluation version of a new feature.
inline constexpr int kNewFeatureVersion = 44;

// The animated preview of the selected face.
struct FacePreview {
    tag_t face = NULL_TAG;     // the face previewed (NULL_TAG: none selected)
    int version = kNewFeatureVersion;
    tag_t animation = NULL_TAG;
    SURF* surface = nullptr;   // the host surface record the animation shows
    tag_t hidden = NULL_TAG;   // what the preview took off the screen
};

// The object the preview, the labels and the markers are drawn on: the
// face's occurrence in the work occurrence in an assembly context, else the
// face itself.
tag_t display_target_of(tag_t face);
// Maps a point (and, with `direction`, a direction) of the work part to the
// occurrence in an assembly context; nothing outside one.
void map_to_occurrence(tag_t face, double point[3], bool direction = false);

// Starts the preview of `preview.face` with the face's own surface: nothing
// without a face or when a preview runs. Takes the face off the screen when
// the host reports its display status as 1.
void begin_animation(FacePreview& preview);
// Shows `surface` (a copy is installed) in the running preview; nothing
// without one.
void update_animation(FacePreview& preview, const BSURF_DATA* surface);
// Ends the preview and puts back on the screen what its begin took off
// (the face is shown again exactly when it was hidden). Nothing when none
// runs.
void end_animation(FacePreview& preview) noexcept(false);

// The U and V arrows and labels at the middle of the surface.
void display_uv_labels(tag_t face, const BSURF_DATA* surface);
// Erases temporary display, marks the largest deviation at `point` with its
// value and draws the U/V labels of `surface`.
void display_deviation(tag_t face, double deviation, const double point[3], const BSURF_DATA* surface);

// The end of an item row that every tool's dialog builds alike: the
// attachment to another item (side 0: none), then the callback — an entry
// item's own, or the value-changed reason and, for a slider, the dragged one.
void attach_and_wire_item(MT_item_s& item, int kind, int attach_side, int attach_item, MT_callback_t callback,
                          bool dragged, void* client_data);

// One commit of a tool (Pole Smoothing and Refit Face; Snip keeps its own).
struct Commit {
    const ModifySrfTool* tool = nullptr;
    tag_t face = NULL_TAG;
    FEATURE_RECORD_p_t feature = nullptr;  // edit mode: the feature edited
    void* core = nullptr;                  // the tool's core record, filled
    MODIFYSRF_text_pair_t* texts = nullptr;  // Refit's expression texts, else null
    // The host's feature calls of the tool on its core record.
    int (*create_frec)(void* core, int as_new, FEATURE_RECORD_p_t* feature) = nullptr;
    int (*edit_frec)(void* core, FEATURE_RECORD_p_t feature) = nullptr;
    // The dialog's own mark, whose importance Pole Smoothing raises once a
    // creation mark is set; cleared when that fails. Null: not raised.
    int* dialog_mark = nullptr;
};

// Commits: 0, or the host's code (1 for a face that could not be replaced
// and no new surface made). Nothing without a face (0). A failed attempt
// leaves the model as it was before it.
int commit(const Commit& commit);

}  // namespace brevel::modifysrf
