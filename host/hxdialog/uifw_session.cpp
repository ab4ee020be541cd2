// Session lines of host commands: scripted answers, bindings of command
// classes to library entries, and starting a command as its menu would.
//
//   command-answer Norvik::ModlFeatureUI::Block -3
//   command-bind Norvik::ModlFeatureUI::Probe PROBE_dialog component,response create
//   start-command UICOMP_wrap              # create
//   start-command UICOMP_wrap wrap1        # edit the feature wrap1
//   start-command UICOMP_wrap throws 81    # a command the host exception ends
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "hxdialog/uifw.h"
#include "hxcore/error.h"
#include "hxfeature/frec.h"
#include "standin/host_exception.h"
#include "standin/journal.h"
#include "standin/rollback_check.h"
#include "standin/session.h"

namespace hx::session {
namespace {

struct FormWord {
    const char* word;
    CommandForm form;
};

constexpr FormWord form_words[] = {
    {"component", CommandForm::component},
    {"component,response", CommandForm::component_response},
    {"component,feature,response", CommandForm::component_feature_response},
    {"feature,component", CommandForm::feature_component},
    {"feature,expressions,mode,reselect", CommandForm::feature_expressions_mode_reselect},
};

CommandForm form_of(const std::string& word) {
    for (const auto& f : form_words)
        if (word == f.word) return f.form;
    throw SessionError("unknown entry form \"" + word +
                       "\"; the forms are component, component,response, component,feature,response, "
                       "feature,component and feature,expressions,mode,reselect");
}

CommandMode mode_of(const std::string& word) {
    if (word == "create") return CommandMode::create;
    if (word == "edit") return CommandMode::edit;
    throw SessionError("expected \"create\" or \"edit\", got \"" + word + "\"");
}

CommandForm bind_form(const Line& line) { return line.arg_count() > 2 ? form_of(line.arg(2)) : CommandForm::component; }
CommandMode bind_mode(const Line& line) { return line.arg_count() > 3 ? mode_of(line.arg(3)) : CommandMode::both; }

const KeywordRegistrar command_answer_kw{{
    "command-answer", "command-answer CLASS ANSWER", 2, 2,
    [](Replay&, const Line& line) { hx::script_command(line.arg(0), static_cast<int>(line.integer(1))); },
}};

const KeywordRegistrar command_bind_kw{{
    "command-bind", "command-bind CLASS EXPORT [FORM [create|edit]]", 2, 4,
    [](Replay&, const Line& line) { hx::bind_command(line.arg(0), line.arg(1), bind_form(line), bind_mode(line)); },
    [](const Line& line) {
        library_entry(line.arg(1));
        bind_form(line);
        bind_mode(line);
    },
}};

// A start is bound when the host's components bind the class, or an earlier
// line of the file does for this mode. A host component whose entry the
// library does not export yet may start: it answers that no method serves it.
bool bound_for(const std::string& class_name, CommandMode mode, const std::vector<Line>& earlier) {
    if (!hx::command_entry(class_name, mode).empty()) return true;
    for (auto it = earlier.rbegin(); it != earlier.rend(); ++it)
        if (it->words[0] == "command-bind" && it->arg(0) == class_name) {
            CommandMode bound = bind_mode(*it);
            if (bound == CommandMode::both || bound == mode) return true;
        }
    return false;
}

// `throws CODE` last says the command ends by a host exception with that code.
bool start_throws(const Line& line) {
    return line.arg_count() >= 3 && line.arg(line.arg_count() - 2) == "throws";
}
std::size_t start_words(const Line& line) { return start_throws(line) ? line.arg_count() - 2 : line.arg_count(); }

// Starts the command; an expected host exception ends it at this line, as at
// the host's command boundary (event `command.thrown` {class, code, where}).
void start(Replay& replay, const Line& line, const std::function<int()>& run) {
    const std::string command = "start-command " + line.arg(0) + " (" + line.where() + ")";
    if (!start_throws(line)) {
        hx::rollback::watch(command, [&] { return hx::rollback::failing_response(run()); });
        return;
    }
    const long long code = line.integer(line.arg_count() - 1);
    try {
        hx::rollback::watch(command, [&] {
            run();
            return false;
        });
    } catch (const Norvik::Error::Exception& e) {
        if (e.askCode() != code) throw;
        hx::after_host_exception();
        hx::journal().add_event("command.thrown",
                                std::vector<std::string>{line.arg(0), std::to_string(e.askCode()), e.askLocations()});
        return;
    }
    replay.failures.push_back(line.where() + ": expected: start-command " + line.arg(0) + " throws " +
                              std::to_string(code) + "\n  found: the command ended without a host exception\n" +
                              "  nearest journal entries:\n" + hx::journal().tail(6));
}

const KeywordRegistrar start_command_kw{{
    "start-command", "start-command CLASS [FEATURE] [throws CODE]", 1, 4,
    [](Replay& replay, const Line& line) {
        if (start_words(line) == 1) {
            start(replay, line, [&] { return UIFW_create_command(line.arg(0).c_str(), nullptr, nullptr); });
            return;
        }
        auto feature = static_cast<tag_t>(replay.lookup(line.arg(1), "feature"));
        Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
        if (frec == nullptr) throw SessionError("\"" + line.arg(1) + "\" no longer exists");
        start(replay, line, [&] { return UIFW_edit_command(line.arg(0).c_str(), frec, nullptr); });
    },
    {},
    [](const Line& line, const std::vector<Line>& earlier) {
        if (start_words(line) > 2 || (line.arg_count() >= 3 && !start_throws(line)))
            throw SessionError("start-command CLASS [FEATURE] [throws CODE]");
        const bool edit = start_words(line) == 2;
        if (!bound_for(line.arg(0), edit ? CommandMode::edit : CommandMode::create, earlier))
            throw SessionError("no library entry is bound to " + std::string(edit ? "edit" : "create") +
                               " with command \"" + line.arg(0) + "\"; bind one with command-bind");
        if (edit && !declared_earlier(earlier, line.arg(1), {"feature"}))
            throw SessionError("\"" + line.arg(1) + "\" is no feature declared above");
    },
}};

}  // namespace
}  // namespace hx::session
