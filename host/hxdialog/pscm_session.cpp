// Session line of the selection clipboard manager: the user selects and
// releases objects outside any command, and runs the clipboard commands of
// the Edit menu; every registered client gets the manager's events.
//
//   clipboard select block1 sketch1
//   clipboard select path1 at-model 30 0 0     picked at that model point
//   clipboard copy
//   clipboard copy throws 1090001          the command ends by that host error
//   clipboard deselect sketch1
//   expect clipboard-list block1           what the user has selected now
#include <algorithm>

#include "hxcore/error.h"
#include "hxdialog/pscm.h"
#include "standin/host_exception.h"
#include "standin/journal.h"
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

// A select made at a model point: "at-model X Y Z" closes the line.
bool has_position(const Line& line) { return line.arg_count() >= 5 && line.arg(line.arg_count() - 4) == "at-model"; }

// A clipboard command expected to end by a host error: "throws CODE" closes the line.
bool throws(const Line& line) { return line.arg_count() == 3 && line.arg(1) == "throws"; }

// Runs the command a client answers the event with, expecting the host
// error `code` to end it: the line is then the host's command boundary, and
// the replay goes on. A command that ends without it is a failed
// expectation; another error ends the replay.
void send_expecting_exception(Replay& replay, const Line& line, hx::pscm::Event event) {
    const long long code = line.integer(2);
    try {
        hx::pscm::send_event(event);
    } catch (const Norvik::Error::Exception& e) {
        if (e.askCode() != code) throw;
        hx::after_host_exception();
        journal().add_event("clipboard.thrown", std::vector<std::string>{line.arg(0), std::to_string(code), e.askLocations()});
        return;
    }
    replay.failures.push_back(line.where() + ": expected: " + render(line.words) + "\n  found: clipboard " + line.arg(0) +
                              " ended without a host exception\n  nearest journal entries:\n" + journal().tail(6));
}

const KeywordRegistrar clipboard_kw{{
    "clipboard", "clipboard select OBJECT... [at-model X Y Z] | clipboard deselect OBJECT... | clipboard cut|copy|paste|delete [throws CODE]", 1, 64,
    [](Replay& replay, const Line& line) {
        const ClipboardCommand& c = command_of(line.arg(0));
        if (throws(line)) return send_expecting_exception(replay, line, c.event);
        std::size_t end = line.arg_count();
        if (has_position(line)) {
            end -= 4;
            const double point[3] = {line.real(end + 1), line.real(end + 2), line.real(end + 3)};
            hx::pscm::set_persistent_pick(point);
        }
        std::vector<tag_t> objects;
        for (std::size_t i = 1; i < end; ++i) objects.push_back(tag_word(replay, line.arg(i)));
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
        if (throws(line)) {
            if (picks) throw SessionError("only cut, copy, paste and delete end by a host error");
            line.integer(2);  // the code must be a number
            return;
        }
        if (has_position(line)) {
            if (c.event != hx::pscm::kSelected) throw SessionError("only a select is made at a position");
            if (line.arg_count() < 6) throw SessionError("name the objects selected before the position");
            for (std::size_t i = line.arg_count() - 3; i < line.arg_count(); ++i) line.real(i);
        }
        if (picks != (line.arg_count() > 1))
            throw SessionError(picks ? "name the objects selected or released" : "the clipboard commands take no objects");
    },
}};

const ExpectationRegistrar clipboard_list_kind{{
    "clipboard-list", "clipboard-list [OBJECT...]", 0, 64,
    [](Replay& replay, const Line& line) -> std::string {
        std::vector<tag_t> expected;
        for (std::size_t i = 0; i < line.arg_count(); ++i) expected.push_back(tag_word(replay, line.arg(i)));
        const std::vector<tag_t>& found = hx::pscm::list();
        if (found == expected) return "";
        std::string text = "the clipboard manager's list holds";
        for (tag_t t : found) text += " " + std::to_string(t);
        return found.empty() ? text + " nothing" : text;
    },
    {"PSCM_remove_all_objects", "SEL_PSCM_clear_psls"},
}};

}  // namespace
}  // namespace hx::session
