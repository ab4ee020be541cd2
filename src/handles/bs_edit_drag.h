// Building blocks of the drag dialog of the move-pole command: the per-move
// undo marks, the line drag that follows the cursor along the drag vector
// (with micro positioning), and the rules that keep the drag constraint
// consistent with the pole selection.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/types.h"
#include "hxeval/bsurf.h"

struct BS_EDIT_DATA_s;
struct BS_EDIT_POLES_s;

namespace brevel::bsedit {

// Drag constraints, in the order of the edit dialog's option menu.
enum DragConstraint { ALONG_DEFINED_VECTOR = 0, ALONG_NORMAL = 1, ON_TANGENT_PLANE = 2 };

// The factor of the "Micro Positioning" choice: 0.1, 0.01, 0.001, 0.0001.
// A choice outside the list keeps the coarsest factor rather than freezing
// or amplifying the drag.
double micro_factor(int choice);

// The constraint in effect for a selection mode: a plane drag only moves a
// single pole, so a row, column or array falls back to "Along Normal".
int constraint_for_selection(int selection_mode, int constraint);

// Every accepted move lies behind an undo mark of its own, "Move Pole-<n>",
// created invisible; the host's Undo inside the command takes one back and
// the next move reuses its number. At the end of the command every mark
// still held is made visible.
class MoveMarks {
public:
    // Sets the mark for one more move; returns the host's mark (0 when the
    // host could not set one: the move is then not counted).
    int add_move();
    // The host undid the newest mark: forget it.
    void undone();
    // Makes every held mark visible and forgets them.
    void publish();
    int moves() const { return static_cast<int>(marks_.size()); }
    // The name the next move's mark gets.
    std::string next_name() const;

private:
    std::vector<int> marks_;
};

// The cursor's parameter along the drag line P..Q, turned into the pole's
// parameter: the first motion of each press only records where the cursor
// grabbed the line (no jump), later motions move the pole by the cursor's
// travel, scaled by the micro factor when Ctrl was held at the press.
class LineDrag {
public:
    // A new pole: its drag starts at parameter 0, whatever an earlier pole's
    // drag reached.
    void reset() { *this = LineDrag{}; }
    // Button down; `micro` when Ctrl was held, with the factor chosen.
    void press(bool micro, double factor);
    // The pole's parameter for the cursor at `t` on the line; none when the
    // host rejects the parameter (h805), which leaves the drag where it was.
    std::optional<double> motion(double t);
    double last() const { return last_; }

private:
    double offset_ = 0;
    double last_ = 0;
    bool first_motion_ = false;
    bool micro_ = false;
    double factor_ = 1;
};

// The point at parameter t on the line from p (t = 0) to q (t = 1).
void point_on_line(const double p[3], const double q[3], double t, double out[3]);

// The cursor's parameter on the drag line p..q as seen in `view`, with the
// cursor at `screen` (x, y over the view). False when the line is seen
// end-on (the event is then ignored) or the view is unknown.
// `map` is the host's model-to-view mapping the caller uses.
using ModelToView = int (*)(tag_t view, const double model[3], double view_point[3]);
bool cursor_on_line(tag_t view, const double screen[2], const double p[3], const double q[3], double* t,
                    ModelToView map);

// The entity of the command's second argument, hidden while a drag
// previews the face when the host calls it usable; NULL_TAG otherwise.
tag_t hidden_during_drag(const BS_EDIT_POLES_s& ps);

// Copies the loaded pole rows (four doubles a pole) of the definition into
// the live surface and resets its cached evaluations. False, copying
// nothing, when the grids differ or the rows are gone.
bool load_live_poles(const BS_EDIT_POLES_s& ps, BSURF_DATA* live);
// Draws the pole markers from the live surface's poles.
void draw_live_markers(const BS_EDIT_POLES_s& ps, BSURF_DATA* live);

// The bracket of a pole drag's preview: the entity of the command's second
// argument hidden, the face animated and menubar button 7173 unavailable.
// They begin in that order and end in the same order (the entity shown, the
// preview ended, the button available again), however the drag ends.
class PoleDragPreview {
public:
    // Hides `hide` and starts the preview of `face`, at the host's drawing
    // resolution or at `resolution` (0: the host's).
    PoleDragPreview(tag_t hide, tag_t face, int u_lines, int v_lines, int resolution, tag_t original);
    PoleDragPreview(const PoleDragPreview&) = delete;
    PoleDragPreview& operator=(const PoleDragPreview&) = delete;
    ~PoleDragPreview() noexcept(false) { end(); }
    // Ends all three in the order they began, each even when an earlier fails.
    void end();
    // The last step of the begin: the menubar button becomes unavailable.
    void lock_menubar();

private:
    LaterGuard<HiddenEntity> hidden_;
    LaterGuard<SurfaceAnimation> animation_;
    LaterGuard<MenubarButtonsUnavailable> menubar_;
};

// Ends a drag's edit: any exit but Back and Cancel turns the live surface
// into a kernel surface that replaces the face's; returns OK (-2) after a
// replacement, Cancel (-3) after telling "Could not edit surface", or the
// response as it was (Back redraws the loaded markers).
int commit_drag(BS_EDIT_DATA_s& d, BSURF_DATA* live, int response);

}  // namespace brevel::bsedit
