// Session keywords of the graphics window's gestures: each line queues one
// gesture of the scripted user, taken by the next item dialog that waits.
// OBJECT is a name bound to a tag, a tag, or display:OWNER:KIND:N.
//   pick OBJECT|- [at X Y | at-model X Y Z] [snap | deselect] [candidate N]
//   drag OBJECT|- X Y X Y [X Y]... [modifier N] [snap]
//   double-click OBJECT|- [at X Y]
//   rubber-band X1 Y1 X2 Y2 [deselect]
//   popup HANDLE "PATH"             an entry by its path through cascades ("Transitions/Linear")
//   snap-point-dialog
//   preselect OBJECT|- [at X Y | at-model X Y Z]
//   cursor X Y                      a motion of the cursor, for the tool control bar's motion callback
//   cursor over OBJECT|- [at ...]    a motion over an object, gesture 29 to the gesture context with its snap
//   expect popup-entry "PATH" checked|unchecked|unavailable
#include <exception>
#include <memory>
#include <string>

#include "hxdialog/git.h"
#include "hxdialog/git_popup_at.h"
#include "hxdialog/git_tcb.h"
#include "hxdisplay/disp_obj.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// "display:OWNER:KIND:N": the N-th (from 1) live display object of that
// owner and kind, in creation order; a command's handle that has no name in
// the session and shares its place with another (a spline's point marker
// under its constraint symbol). Checked when the file is read.
struct DisplayWord {
    int owner = 0, kind = 0, nth = 0;
};

bool display_word(const std::string& word, DisplayWord* out) {
    if (word.rfind("display:", 0) != 0) return false;
    int values[3] = {};
    std::size_t at = 8;
    for (int i = 0; i < 3; ++i) {
        const std::size_t end = i < 2 ? word.find(':', at) : word.size();
        const std::string part = end == std::string::npos ? std::string() : word.substr(at, end - at);
        std::size_t used = 0;
        long v = -1;
        try {
            v = std::stol(part, &used);
        } catch (const std::exception&) {
            used = 0;
        }
        if (part.empty() || used != part.size() || v < (i == 2 ? 1 : 0) || v > 1000000)
            throw SessionError("\"" + word + "\" is not display:OWNER:KIND:N (numbers, N from 1)");
        values[i] = static_cast<int>(v);
        at = end + 1;
    }
    *out = DisplayWord{values[0], values[1], values[2]};
    return true;
}

void check_object_word(const std::string& word) {
    DisplayWord unused;
    display_word(word, &unused);
}

// The object word of a gesture: "-" (none), display:OWNER:KIND:N (found
// when the gesture is made), or a name or tag.
tag_t object_word(const Replay& replay, const std::string& word, GestureAction& action) {
    if (word == "-") return NULL_TAG;
    DisplayWord d;
    if (!display_word(word, &d)) return static_cast<tag_t>(tag_word(replay, word));
    action.display = {d.owner, d.kind, d.nth};
    return NULL_TAG;
}

template <typename A>
void queue(std::unique_ptr<A> action, const Line& line) {
    action->origin = line.where();
    user().push(std::move(action));
}

// Reads "at X Y" or "at-model X Y Z" from word `i` on; returns the next word.
std::size_t point_words(const Line& line, std::size_t i, GesturePoint& point) {
    if (line.arg(i) == "at") {
        point = GesturePoint{line.real(i + 1), line.real(i + 2), 0, false};
        return i + 3;
    }
    if (line.arg(i) == "at-model") {
        point = GesturePoint{line.real(i + 1), line.real(i + 2), line.real(i + 3), true};
        return i + 4;
    }
    throw SessionError("expected \"at\" or \"at-model\", got \"" + line.arg(i) + "\"");
}

// The words of a pick after its object: a position, then `snap` (a snapped
// click) or `deselect` (the user releases the object), then `candidate N`
// (the user chooses the N-th candidate, from 1), into `a`. Read when
// the file is read too, so a malformed pick stops the replay before it runs.
void pick_words(const Line& line, PickAction& a) {
    std::size_t i = 1;
    const bool placed = i < line.arg_count() && line.arg(i) != "snap" && line.arg(i) != "deselect";
    if (placed) i = point_words(line, i, a.at);
    if (i < line.arg_count() && line.arg(i) == "snap") a.snap = true, ++i;
    else if (i < line.arg_count() && line.arg(i) == "deselect") a.deselect = true, ++i;
    if (i < line.arg_count() && line.arg(i) == "candidate") {
        if (i + 1 >= line.arg_count()) throw SessionError("candidate needs a number");
        const long long n = line.integer(i + 1);
        if (n < 1) throw SessionError("candidate numbers start at 1, got " + line.arg(i + 1));
        a.candidate = static_cast<int>(n);
        i += 2;
    }
    if (i != line.arg_count()) throw SessionError("unexpected \"" + line.arg(i) + "\"");
    if (line.arg(0) == "-" && !placed) throw SessionError("pick - needs a position");
}

const KeywordRegistrar pick_kw{{
    "pick", "pick OBJECT|- [at X Y | at-model X Y Z] [snap | deselect] [candidate N]", 1, 8,
    [](Replay& replay, const Line& line) {
        auto a = std::make_unique<PickAction>();
        a->object = object_word(replay, line.arg(0), *a);
        pick_words(line, *a);
        queue(std::move(a), line);
    },
    [](const Line& line) {
        check_object_word(line.arg(0));
        PickAction unused;
        pick_words(line, unused);
    },
}};

const KeywordRegistrar drag_kw{{
    "drag", "drag OBJECT|- X Y X Y [X Y]... [modifier N] [snap]", 5, 128,
    [](Replay& replay, const Line& line) {
        auto a = std::make_unique<DragAction>();
        a->object = object_word(replay, line.arg(0), *a);
        std::size_t n = line.arg_count();
        if (line.arg(n - 1) == "snap") a->snap = true, --n;
        if (n >= 3 && line.arg(n - 2) == "modifier") {
            long long m = line.integer(n - 1);
            if (m < 0 || m > 255) throw SessionError("modifier " + line.arg(n - 1) + " is out of range (0 to 255)");
            a->modifier = static_cast<int>(m);
            n -= 2;
        }
        if ((n - 1) % 2 != 0 || n < 5) throw SessionError("a drag needs pairs X Y: a press, motions and a release");
        for (std::size_t i = 1; i < n; i += 2) a->path.push_back(GesturePoint{line.real(i), line.real(i + 1), 0, false});
        queue(std::move(a), line);
    },
    [](const Line& line) { check_object_word(line.arg(0)); },
}};

const KeywordRegistrar double_click_kw{{
    "double-click", "double-click OBJECT|- [at X Y]", 1, 4,
    [](Replay& replay, const Line& line) {
        auto a = std::make_unique<DoubleClickAction>();
        a->object = object_word(replay, line.arg(0), *a);
        if (line.arg_count() > 1 && point_words(line, 1, a->at) != line.arg_count())
            throw SessionError("unexpected words after the position");
        queue(std::move(a), line);
    },
    [](const Line& line) { check_object_word(line.arg(0)); },
}};

const KeywordRegistrar rubber_band_kw{{
    "rubber-band", "rubber-band X1 Y1 X2 Y2 [deselect]", 4, 5,
    [](Replay&, const Line& line) {
        auto a = std::make_unique<RubberBandAction>();
        a->from = GesturePoint{line.real(0), line.real(1), 0, false};
        a->to = GesturePoint{line.real(2), line.real(3), 0, false};
        a->deselect = line.arg_count() == 5;
        queue(std::move(a), line);
    },
    [](const Line& line) {
        for (std::size_t i = 0; i < 4; ++i) line.real(i);
        if (line.arg_count() == 5 && line.arg(4) != "deselect")
            throw SessionError("expected \"deselect\", got \"" + line.arg(4) + "\"");
    },
}};

const KeywordRegistrar popup_kw{{
    "popup", "popup HANDLE|- [at X Y | at-model X Y Z] \"PATH\"", 2, 6,
    [](Replay& replay, const Line& line) {
        if (line.arg(0) != "-") {
            if (line.arg_count() != 2) throw SessionError("a named handle takes only the entry's path");
            auto a = std::make_unique<PopupAction>();
            a->handle = object_word(replay, line.arg(0), *a);
            a->entry = line.arg(1);
            queue(std::move(a), line);
            return;
        }
        auto a = std::make_unique<PopupAtAction>();
        if (line.arg_count() < 5) throw SessionError("popup - needs a position");
        if (point_words(line, 1, a->at) != line.arg_count() - 1) throw SessionError("unexpected words before the path");
        a->entry = line.arg(line.arg_count() - 1);
        queue(std::move(a), line);
    },
    [](const Line& line) {
        if (line.arg(0) != "-") check_object_word(line.arg(0));
    },
}};

const KeywordRegistrar snap_point_dialog_kw{{
    "snap-point-dialog", "snap-point-dialog", 0, 0,
    [](Replay&, const Line& line) { queue(std::make_unique<SnapDialogAction>(), line); },
}};

// A preselection names its object, or with "-" the position it lies under.
GesturePoint preselect_position(const Line& line) {
    GesturePoint at;
    const bool placed = line.arg_count() > 1;
    if (line.arg(0) != "-" && placed) throw SessionError("a named object takes no position");
    if (line.arg(0) == "-" && !placed) throw SessionError("preselect - needs a position");
    if (placed && point_words(line, 1, at) != line.arg_count()) throw SessionError("unexpected words after the position");
    return at;
}

const KeywordRegistrar preselect_kw{{
    "preselect", "preselect OBJECT|- [at X Y | at-model X Y Z]", 1, 5,
    [](Replay& replay, const Line& line) {
        auto a = std::make_unique<PreselectAction>();
        a->at = preselect_position(line);
        a->object = object_word(replay, line.arg(0), *a);
        queue(std::move(a), line);
    },
    [](const Line& line) {
        check_object_word(line.arg(0));
        preselect_position(line);
    },
}};

// "cursor over OBJECT|- [at X Y | at-model X Y Z]": a named object takes
// an optional position, "-" needs one.
void cursor_over_words(const Line& line, CursorAction& a) {
    const bool placed = line.arg_count() > 2;
    if (line.arg(1) == "-" && !placed) throw SessionError("cursor over - needs a position");
    if (placed && point_words(line, 2, a.at) != line.arg_count()) throw SessionError("unexpected words after the position");
}

const KeywordRegistrar cursor_kw{{
    "cursor", "cursor X Y | cursor over OBJECT|- [at X Y | at-model X Y Z]", 2, 6,
    [](Replay& replay, const Line& line) {
        auto a = std::make_unique<CursorAction>();
        if (line.arg(0) == "over") {
            a->over = true;
            a->object = object_word(replay, line.arg(1), *a);
            cursor_over_words(line, *a);
        } else {
            if (line.arg_count() != 2) throw SessionError("usage: cursor X Y");
            a->at = GesturePoint{line.real(0), line.real(1), 0, false};
        }
        queue(std::move(a), line);
    },
    [](const Line& line) {
        if (line.arg(0) != "over") {
            if (line.arg_count() != 2) throw SessionError("usage: cursor X Y");
            line.real(0), line.real(1);
            return;
        }
        check_object_word(line.arg(1));
        CursorAction unused;
        cursor_over_words(line, unused);
    },
}};

const char* const entry_states[] = {"checked", "unchecked", "unavailable"};

const ExpectationRegistrar popup_entry_kind{{
    "popup-entry", "popup-entry \"PATH\" checked|unchecked|unavailable", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        const auto shown = gesture::last_popup();
        for (const auto& e : shown)
            if (e.path == line.arg(0)) return e.state == line.arg(1) ? "" : "the entry is " + e.state;
        std::string found = shown.empty() ? "no popup menu was shown" : "the last popup menu shows";
        for (const auto& e : shown) found += " \"" + e.path + "\"";
        return found;
    },
    {"popup"},
    [](const Line& line) {
        for (const char* state : entry_states)
            if (line.arg(1) == state) return;
        throw SessionError("expected checked, unchecked or unavailable, got \"" + line.arg(1) + "\"");
    },
}};

}  // namespace
}  // namespace hx::session
