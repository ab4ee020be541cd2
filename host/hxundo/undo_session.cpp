// Session keywords and expectations of undo marks.
#include "hxundo/undo.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar mark_kw{{
    "mark", "mark NAME visible|invisible \"LABEL\"", 3, 3,
    [](Replay& replay, const Line& line) {
        const std::string& visibility = line.arg(1);
        if (visibility != "visible" && visibility != "invisible")
            throw SessionError("expected \"visible\" or \"invisible\", got \"" + visibility + "\"");
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        int id = UNDO_QJ_set_mark(visibility == "visible" ? UNDO_QJ_visible : UNDO_QJ_invisible, line.arg(2).c_str());
        if (id == 0) throw SessionError("the host set no mark");
        replay.bind(line.arg(0), "mark", static_cast<std::uintptr_t>(id));
    },
}};

const KeywordRegistrar undo_to_kw{{
    "undo-to", "undo-to MARK", 1, 1,
    [](Replay& replay, const Line& line) {
        int id = static_cast<int>(replay.lookup(line.arg(0), "mark"));
        if (int status = UNDO_QJ_undo_to_mark(id, nullptr); status != 0)
            throw SessionError("undo to \"" + line.arg(0) + "\" failed with " + std::to_string(status));
    },
}};

const KeywordRegistrar delete_to_kw{{
    "delete-to", "delete-to MARK", 1, 1,
    [](Replay& replay, const Line& line) {
        int id = static_cast<int>(replay.lookup(line.arg(0), "mark"));
        if (int status = UNDO_QJ_delete_to_mark(id, nullptr); status != 0)
            throw SessionError("delete to \"" + line.arg(0) + "\" failed with " + std::to_string(status));
        replay.unbind(line.arg(0));
    },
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

}  // namespace
}  // namespace hx::session
