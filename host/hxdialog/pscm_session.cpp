// Session line of the selection clipboard manager: the user selects and
// releases objects outside any command, and runs the clipboard commands of
// the Edit menu; every registered client gets the manager's events.
//
//   clipboard select block1 sketch1
//   clipboard copy
//   clipboard deselect sketch1
#include <algorithm>

#include "hxdialog/pscm.h"
#include "standin/session.h"

namespace hx::session {
namespace {

struct ClipboardCommand {
    const char* word;
    hx::pscm::Event event;
};

constexpr ClipboardCommand commands[] = {
    {"select", hx::pscm::kSelected}, {"deselect", hx::pscm::kDeselected}, {"cut", hx::pscm::kCut},
    {"copy", hx::pscm::kCopy},       {"paste", hx::pscm::kPaste},         {"delete", hx::pscm::kDelete},
};

const ClipboardCommand& command_of(const std::string& word) {
    for (const auto& c : commands)
        if (word == c.word) return c;
    throw SessionError("expected select, deselect, cut, copy, paste or delete, got \"" + word + "\"");
}

const KeywordRegistrar clipboard_kw{{
    "clipboard", "clipboard select|deselect OBJECT... | clipboard cut|copy|paste|delete", 1, 64,
    [](Replay& replay, const Line& line) {
        const ClipboardCommand& c = command_of(line.arg(0));
        std::vector<tag_t> objects;
        for (std::size_t i = 1; i < line.arg_count(); ++i) objects.push_back(tag_word(replay, line.arg(i)));
        if (objects.empty()) {
            hx::pscm::send_event(c.event);
            return;
        }
        for (tag_t object : objects) {
            std::vector<tag_t> list = hx::pscm::list();
            auto at = std::find(list.begin(), list.end(), object);
            if (c.event == hx::pscm::kSelected && at == list.end()) list.push_back(object);
            if (c.event == hx::pscm::kDeselected && at != list.end()) list.erase(at);
            hx::pscm::set_list(list);
            hx::pscm::send_event(c.event, object);
        }
    },
    [](const Line& line) {
        const ClipboardCommand& c = command_of(line.arg(0));
        const bool picks = c.event == hx::pscm::kSelected || c.event == hx::pscm::kDeselected;
        if (picks != (line.arg_count() > 1))
            throw SessionError(picks ? "name the objects selected or released" : "the clipboard commands take no objects");
    },
}};

}  // namespace
}  // namespace hx::session
