// Session keywords and expectations of undo marks and the Undo button.
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"
#include "hxundo/undo_log.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// `mark NAME visible|invisible "LABEL" [session | extended SERVICE]`: a mark
// of UNDO_QJ_set_mark, of the builder layer's JA_SESSION_set_undo_mark, or an
// extended mark of the service.
int parse_service(const std::string& word) {
    try {
        std::size_t used = 0;
        const int service = std::stoi(word, &used);
        if (used == word.size() && service >= 0) return service;
    } catch (const std::exception&) {
    }
    throw SessionError("\"" + word + "\" is not a service number");
}

void check_mark_form(const Line& line) {
    const std::string& visibility = line.arg(1);
    if (visibility != "visible" && visibility != "invisible")
        throw SessionError("expected \"visible\" or \"invisible\", got \"" + visibility + "\"");
    if (line.arg_count() == 3) return;
    const std::string& how = line.arg(3);
    if (how == "session" && line.arg_count() == 4) return;
    if (how == "extended" && line.arg_count() == 5) {
        parse_service(line.arg(4));
        return;
    }
    throw SessionError("expected \"session\" or \"extended SERVICE\" after the label");
}

const KeywordRegistrar mark_kw{{
    "mark", "mark NAME visible|invisible \"LABEL\" [session|extended SERVICE]", 3, 5,
    [](Replay& replay, const Line& line) {
        check_mark_form(line);
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const int visibility = line.arg(1) == "visible" ? UNDO_QJ_visible : UNDO_QJ_invisible;
        const char* label = line.arg(2).c_str();
        int id = 0;
        int status = 0;
        if (line.arg_count() == 3)
            id = UNDO_QJ_set_mark(visibility, label);
        else if (line.arg(3) == "session")
            status = JA_SESSION_set_undo_mark(visibility, label, &id);
        else
            id = UNDO_QJ_set_mark_extended(visibility, label, parse_service(line.arg(4)), nullptr, &status);
        if (id == 0 || status != 0) throw SessionError("the host set no mark");
        replay.bind(line.arg(0), "mark", static_cast<std::uintptr_t>(id));
    },
    check_mark_form,
    {},
    true,  // the designer's mark
}};

// Only this mark goes: a mark undone or deleted by library code already
// answers that it does not exist, and later marks are the commands'.
const ReleaseRegistrar release_mark{"mark", [](std::uintptr_t value) {
    hx::undo::delete_one(static_cast<int>(value));
}};

const KeywordRegistrar undo_to_kw{{
    "undo-to", "undo-to MARK", 1, 1,
    [](Replay& replay, const Line& line) {
        int id = static_cast<int>(replay.lookup(line.arg(0), "mark"));
        if (int status = UNDO_QJ_undo_to_mark(id, nullptr); status != 0)
            throw SessionError("undo to \"" + line.arg(0) + "\" failed with " + std::to_string(status));
    },
    {},
    {},
    true,  // the designer's undo: only the library's callbacks in it are fault points
}};

const KeywordRegistrar delete_to_kw{{
    "delete-to", "delete-to MARK", 1, 1,
    [](Replay& replay, const Line& line) {
        int id = static_cast<int>(replay.lookup(line.arg(0), "mark"));
        if (int status = UNDO_QJ_delete_to_mark(id, nullptr); status != 0)
            throw SessionError("delete to \"" + line.arg(0) + "\" failed with " + std::to_string(status));
        replay.unbind(line.arg(0));
    },
    {},
    {},
    true,  // the designer's deletion of marks
}};

// `expect mark set|undone|deleted "NAME" [visible|invisible]`: the events
// mark.set, mark.undone and mark.deleted carry {id, name, visibility}.
const ExpectationRegistrar mark_kind{{
    "mark", "mark set|undone|deleted \"NAME\" [visible|invisible]", 2, 3,
    [](Replay&, const Line& line) -> std::string {
        const std::string& what = line.arg(0);
        const std::string visibility = line.arg_count() > 2 ? line.arg(2) : "";
        const std::string event = "mark." + what;
        std::string others;
        for (const auto& e : journal().named(event)) {
            if (e.fields.size() < 3) continue;
            if (e.fields[1] == line.arg(1) && (visibility.empty() || e.fields[2] == visibility)) return "";
            others += (others.empty() ? "" : ", ") + ("\"" + e.fields[1] + "\" " + e.fields[2]);
        }
        return "marks " + what + ": " + (others.empty() ? "none" : others);
    },
    {"mark.set", "mark.undone", "mark.deleted"},
    [](const Line& line) {
        const std::string& what = line.arg(0);
        if (what != "set" && what != "undone" && what != "deleted")
            throw SessionError("expected \"set\", \"undone\" or \"deleted\", got \"" + what + "\"");
        if (line.arg_count() > 2 && line.arg(2) != "visible" && line.arg(2) != "invisible")
            throw SessionError("expected \"visible\" or \"invisible\", got \"" + line.arg(2) + "\"");
    },
}};

// `expect marks "NAME"...`: the live marks by name, oldest first (none: no mark).
const ExpectationRegistrar marks_kind{{
    "marks", "marks [\"NAME\"...]", 0, 64,
    [](Replay&, const Line& line) -> std::string {
        const auto live = hx::undo::marks();
        bool same = live.size() == line.arg_count();
        for (std::size_t i = 0; same && i < live.size(); ++i) same = live[i].name == line.arg(i);
        if (same) return "";
        std::string found;
        for (const auto& m : live) found += (found.empty() ? "" : " ") + ("\"" + m.name + "\"");
        return "live marks: " + (found.empty() ? std::string("none") : found);
    },
    {"mark.set", "mark.undone", "mark.deleted"},
}};

// `expect undo-button locked|unlocked`: the state of the menubar's Undo button now.
const ExpectationRegistrar undo_button_kind{{
    "undo-button", "undo-button locked|unlocked", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        const bool locked = hx::undo::undo_button_locked();
        if (locked == (line.arg(0) == "locked")) return "";
        return std::string("the Undo button is ") + (locked ? "locked" : "unlocked");
    },
    {"undo.button"},
    [](const Line& line) {
        if (line.arg(0) != "locked" && line.arg(0) != "unlocked")
            throw SessionError("expected \"locked\" or \"unlocked\", got \"" + line.arg(0) + "\"");
    },
}};

}  // namespace
}  // namespace hx::session
