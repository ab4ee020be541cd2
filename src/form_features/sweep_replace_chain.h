// The chains of the replace-defining-objects dialog: the objects of a
// sweep's section or guide string picked to go (original chains) and the
// objects picked to replace them (new chains). Each chain is an ordered run
// of curves joined end to end: the end point of object i touches the start
// point of object i + 1 within the chaining tolerance, unless a removal left
// a gap there (its joined mark 0). Chains live in kernel lists.
#pragma once

#include <cstdint>

#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxdialog/sel.h"
#include "hxmodel/sweep.h"

struct SWEEP_chain_s {
    int count;
    double last_marker_point[3], last_marker_vector[3];
    double first_marker_point[3], first_marker_vector[3];
    std::uint8_t markers_shown;
    tag_t objects;     // kernel int list: object tags in chain order
    tag_t end_points;  // kernel real list: start and end point of each object, in chain order
    tag_t joined;      // kernel int list: 1 when the object is joined to the next one
};

enum SWEEP_string_type { SWEEP_STRING_SECTION = 0, SWEEP_STRING_GUIDE = 1 };
enum SWEEP_chain_index { SWEEP_ORIGINAL_SECTION, SWEEP_NEW_SECTION, SWEEP_ORIGINAL_GUIDE, SWEEP_NEW_GUIDE };

// Pick classes: 1, 2 an original object taken back into its string; 3, 4 a
// new object dropped; 5, 6 a member moved into its original chain; 7, 8 a
// new object added to the new chain (odd: section, even: guide).
inline constexpr int SWEEP_PICK_UNDO_ORIGINAL_SECTION = 1, SWEEP_PICK_UNDO_ORIGINAL_GUIDE = 2,
                     SWEEP_PICK_DROP_NEW_SECTION = 3, SWEEP_PICK_DROP_NEW_GUIDE = 4,
                     SWEEP_PICK_ORIGINAL_SECTION = 5, SWEEP_PICK_ORIGINAL_GUIDE = 6, SWEEP_PICK_NEW_SECTION = 7,
                     SWEEP_PICK_NEW_GUIDE = 8;

// A curve snapshot the dialog made for a profile object whose geometry is
// gone: {profile object, the object it names, the snapshot curve}.
struct SWEEP_snapshot_node_s {
    tag_t profile_object;
    tag_t source;
    tag_t snapshot;
    SWEEP_snapshot_node_s* next;
};

// The record of the replace-defining-objects dialog: the sweep being
// edited, the strings' lists and the four chains.
struct SWEEP_replace_data_s {
    QJUI_selection_s selection;  // its current list holds the objects shown as selected
    int record_loaded;
    SWEEP__ap_s* record;         // the sweep application record being edited; gives the chaining tolerance
    SWEEP_snapshot_node_s* snapshots;  // head, tail and count of the snapshot nodes
    SWEEP_snapshot_node_s* snapshots_tail;
    int snapshot_count;
    SEL_list_p selections[2];    // per string type: the objects shown as selected
    tag_t all_objects[2];        // kernel int lists: every object of the section and guide string
    SWEEP_chain_s chains[4];     // SWEEP_chain_index
    int position;                // where the current pick goes
    tag_t current;               // the object being picked
    double current_start[3], current_end[3];
    int pick_class;
    tag_t members[2];            // kernel int lists: what each string holds after the replacement
    Norvik::OM::Set* sleeping[2];  // per string type: curves that were asleep before the dialog woke them
    Norvik::OM::Set* blanked[2];   // per string type: curves that were blanked before the dialog showed them
    int string_type;             // SWEEP_string_type
    std::uint8_t selecting;      // 1 selecting, 0 deselecting
    std::uint8_t loaded[2];      // per string type: its lists were built
};

// Raises the internal error of an inconsistent dialog state.
[[noreturn]] void SWEEP__replace_inconsistent(int line);

// Makes (and deletes) the kernel lists of the chains and the strings' lists.
void SWEEP__create_chain_lists(SWEEP_replace_data_s* data);
void SWEEP__delete_chain_lists(SWEEP_replace_data_s* data);

// End points of an object: a datum axis gives two zero points; an edge of
// a solid body its end vertices; a curve its points at its two parameter
// limits. False when it has none.
bool SWEEP__ask_object_end_points(tag_t object, double start[3], double end[3]);
bool SWEEP__points_coincide(double tolerance, const double a[3], const double b[3]);
// Whether the point touches the start or the end; *touches_end says which.
bool SWEEP__point_touches_ends(double tolerance, const double point[3], const double start[3], const double end[3],
                               bool* touches_end);

// Position 0 appends; p >= 1 inserts before the p-th object (a mark of 1
// for it, and for the object before it when p > 1: it closes a gap).
void SWEEP__insert_list_entry(int position, tag_t tag, const double start[3], const double end[3], int* count,
                              tag_t objects, tag_t joined, tag_t end_points);
// Position 0 removes the last object. Removing an object in the middle
// leaves a gap: the preceding object's mark becomes 0.
void SWEEP__remove_list_entry(int position, int* count, tag_t objects, tag_t joined, tag_t end_points);

// For classes 5 to 8: whether and where the current object joins its
// target chain (data->position); it may turn the current object (or a
// one-object chain) round. 1 placed, 0 refused.
int SWEEP__find_chain_position(SWEEP_replace_data_s* data);
// Sets the class, position and end points of a pick; 1 allowed, 0 refused.
int SWEEP__classify_pick(SWEEP_replace_data_s* data, tag_t object);
// The effects of a classified pick (classes 1 to 4, and 5 to 8) with their
// status texts. A mismatch raises the internal error.
void SWEEP__undo_list_pick(SWEEP_replace_data_s* data, tag_t object);
void SWEEP__move_to_replace_list(SWEEP_replace_data_s* data, tag_t object);
// 1 when the chain has more than one object and a gap.
bool SWEEP__chain_has_gap(const SWEEP_chain_s* chain);

// ---- strings, markers, direction and references -----------------------------

// Fills the members list, all-objects list and selection lists of a string
// from the record's profile (see the source); the error of a curve snapshot
// that cannot be made, else 0.
int SWEEP__build_string_list(SWEEP_replace_data_s* data, int string_type);
// Mode 2 shows the string's end markers and highlights its members; mode 0
// erases the markers and unhighlights them; mode 1 erases the markers and
// restores each member's profile display.
void SWEEP__show_string_objects(SWEEP_replace_data_s* data, int string_type, int mode);
void SWEEP__highlight_string_object(tag_t object, int mode);
void SWEEP__show_section_end_markers(SWEEP_replace_data_s* data);
void SWEEP__show_guide_end_markers(SWEEP_replace_data_s* data);
void SWEEP__erase_section_end_markers(SWEEP_replace_data_s* data);
void SWEEP__erase_guide_end_markers(SWEEP_replace_data_s* data);
void SWEEP__show_end_marker(const double point[3], const double vector[3]);
// The direction a picked line or edge gives: from the end farther from the
// pick toward the nearer one. *straight 0 when the host says the object
// cannot define a direction. 0, or the error of the snapshot or evaluation.
int SWEEP__direction_from_picked_curve(Norvik::FEATURE_RECORD* feature, QJUI_selection_s* selection, tag_t curve,
                                       int* straight, double point[3], double vector[3]);
// The references and curves of a chain's objects, in chain order: two new
// blocks (SM_free) of `count` tags. 0, or the error of a curve snapshot.
int SWEEP__list_reference_arrays(Norvik::FEATURE_RECORD* feature, int count, tag_t objects,
                                 const SWEEP_snapshot_node_s* snapshots, tag_t** references, tag_t** curves);
