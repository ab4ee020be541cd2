// Expectation kinds read from the journal: host calls made or not, events
// with given fields, counts, the order of entries, and what the user was
// shown (messages, the status line, listing lines). Texts compare exactly.
#include <algorithm>

#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

std::string quoted(const std::string& text) { return "\"" + text + "\""; }

std::vector<std::string> args_from(const Line& line, std::size_t first) {
    if (line.words.size() <= first + 1) return {};
    return {line.words.begin() + static_cast<std::ptrdiff_t>(first + 1), line.words.end()};
}

// The newest entries named `name` that pass `keep`, for a report of what was there instead.
template <typename Keep>
std::string seen(const std::string& name, Keep keep, const std::string& none) {
    std::vector<std::string> texts;
    journal().visit([&](const JournalEntry& e) {
        if (e.name == name && keep(e)) texts.push_back(e.text());
        return true;
    });
    if (texts.empty()) return none;
    const std::size_t shown = 3;
    std::string out = texts.size() > shown ? "..., " : "";
    for (std::size_t i = texts.size() > shown ? texts.size() - shown : 0; i < texts.size(); ++i)
        out += texts[i] + (i + 1 < texts.size() ? "; " : "");
    return out;
}

bool is_call(const JournalEntry& e) { return e.kind == EntryKind::call; }
bool is_event(const JournalEntry& e) { return e.kind == EntryKind::event; }

// How many entries pass `match`, and the text of the first of them.
struct Found {
    std::size_t count = 0;
    std::string first;
    bool empty() const { return count == 0; }
};

template <typename Match>
Found entries_where(Match match) {
    Found found;
    journal().visit([&](const JournalEntry& e) {
        if (match(e) && found.count++ == 0) found.first = e.text();
        return true;
    });
    return found;
}

// Host calls of `function` whose rendered arguments contain `fragment`.
Found calls_of(const std::string& function, const std::string& fragment) {
    return entries_where([&](const JournalEntry& e) {
        return is_call(e) && e.name == function && e.args().find(fragment) != std::string::npos;
    });
}

Found events_with(const std::string& name, const std::vector<std::string>& fields) {
    return entries_where(
        [&](const JournalEntry& e) { return is_event(e) && e.name == name && e.has_leading_fields(fields); });
}

std::string with_fields(const std::vector<std::string>& fields) {
    if (fields.empty()) return "";
    std::string out = " with fields";
    for (auto& f : fields) out += " " + quoted(f);
    return out;
}

// `call FUNCTION args ARG...`: a call whose arguments, as the journal
// renders them (a record the library handed over by field), are exactly
// these, one ARG per argument, `*` for any.
bool by_arguments(const Line& line) { return line.arg_count() > 1 && line.arg(1) == "args"; }

Found calls_with(const std::string& function, const std::vector<std::string>& expected) {
    return entries_where([&](const JournalEntry& e) {
        if (!is_call(e) || e.name != function || e.fields.size() != expected.size()) return false;
        for (std::size_t i = 0; i < expected.size(); ++i)
            if (expected[i] != "*" && expected[i] != e.fields[i]) return false;
        return true;
    });
}

std::string rendered(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) out += (out.empty() ? "" : ", ") + w;
    return out;
}

const ExpectationRegistrar call_kind{{
    "call", "call FUNCTION [\"ARGUMENT FRAGMENT\"] | call FUNCTION args ARG...", 1, 34,
    [](Replay&, const Line& line) -> std::string {
        if (by_arguments(line)) {
            const auto expected = args_from(line, 2);
            if (!calls_with(line.arg(0), expected).empty()) return "";
            return "no call " + line.arg(0) + "(" + rendered(expected) + "); calls: " + seen(line.arg(0), is_call, "none");
        }
        const std::string fragment = line.arg_count() > 1 ? line.arg(1) : "";
        if (!calls_of(line.arg(0), fragment).empty()) return "";
        if (fragment.empty()) return "no call of " + line.arg(0);
        return "no call of " + line.arg(0) + " with arguments containing " + quoted(fragment) + "; calls: " +
               seen(line.arg(0), is_call, "none");
    },
    {},
    [](const Line& line) {
        if (!by_arguments(line) && line.arg_count() > 2)
            throw SessionError("usage: expect call FUNCTION [\"ARGUMENT FRAGMENT\"] | call FUNCTION args ARG...");
    },
}};

const ExpectationRegistrar no_call_kind{{
    "no-call", "no-call FUNCTION [\"ARGUMENT FRAGMENT\"]", 1, 2,
    [](Replay&, const Line& line) -> std::string {
        auto found = calls_of(line.arg(0), line.arg_count() > 1 ? line.arg(1) : "");
        if (found.empty()) return "";
        return std::to_string(found.count) + " call(s), the first " + found.first;
    },
}};

const ExpectationRegistrar event_kind{{
    "event", "event NAME [\"FIELD\"...]", 1, 32,
    [](Replay&, const Line& line) -> std::string {
        auto fields = args_from(line, 1);
        if (!events_with(line.arg(0), fields).empty()) return "";
        return "no event " + line.arg(0) + with_fields(fields) + "; events " + line.arg(0) + ": " +
               seen(line.arg(0), is_event, "none");
    },
}};

const ExpectationRegistrar no_event_kind{{
    "no-event", "no-event NAME [\"FIELD\"...]", 1, 32,
    [](Replay&, const Line& line) -> std::string {
        auto found = events_with(line.arg(0), args_from(line, 1));
        if (found.empty()) return "";
        return std::to_string(found.count) + " event(s), the first " + found.first;
    },
}};

const ExpectationRegistrar count_kind{{
    "count", "count NAME N", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        std::size_t got = journal().count(line.arg(0));
        if (got == static_cast<std::size_t>(line.integer(1))) return "";
        return std::to_string(got) + " entr" + (got == 1 ? "y" : "ies") + " named " + line.arg(0);
    },
    {},
    [](const Line& line) {
        if (line.integer(1) < 0) throw SessionError("N must not be negative");
    },
}};

const ExpectationRegistrar sequence_kind{{
    "sequence", "sequence NAME NAME...", 2, 63,
    [](Replay&, const Line& line) -> std::string {
        auto names = args_from(line, 0);
        std::size_t last = 0;
        std::size_t matched = journal().matched_prefix(names, &last);
        if (matched == names.size()) return "";
        if (matched == 0) return "no entry named " + names[0];
        return "the first " + std::to_string(matched) + " in order, up to " + names[matched - 1] + " at #" +
               std::to_string(last) + ", but no " + names[matched] + " after it";
    },
}};

// A message box: event `message` with fields {kind, title, line 1, ...}. The
// expected line is one of the message's lines.
const ExpectationRegistrar message_kind{{
    "message", "message \"TITLE\" [\"LINE\"]", 1, 2,
    [](Replay&, const Line& line) -> std::string {
        const std::string& title = line.arg(0);
        const Found shown = entries_where([&](const JournalEntry& e) {
            if (!is_event(e) || e.name != "message" || e.fields.size() < 2 || e.fields[1] != title) return false;
            return line.arg_count() == 1 || std::find(e.fields.begin() + 2, e.fields.end(), line.arg(1)) != e.fields.end();
        });
        if (!shown.empty()) return "";
        return "messages shown: " + seen("message", is_event, "none");
    },
    {"message"},
}};

// An internal error the host reported (event `error.internal` {text,
// source:line}); the code that reported it went on.
const ExpectationRegistrar internal_error_kind{{
    "internal-error", "internal-error \"TEXT\"", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        if (!events_with("error.internal", {line.arg(0)}).empty()) return "";
        return "internal errors reported: " + seen("error.internal", is_event, "none");
    },
    {"error.internal"},
}};

// A prompt's title and cue as the user saw them (event `cue` {title, cue}).
const ExpectationRegistrar cue_kind{{
    "cue", "cue \"TITLE\" \"CUE\"", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        if (!events_with("cue", {line.arg(0), line.arg(1)}).empty()) return "";
        return "cues shown: " + seen("cue", is_event, "none");
    },
    {"cue"},
}};

// One-field events of what the user sees: the status line, the listing window.
Expectation shown_text(const char* kind, const char* usage, const char* event) {
    return {kind, usage, 1, 1,
            [event = std::string(event)](Replay&, const Line& line) -> std::string {
                if (!events_with(event, {line.arg(0)}).empty()) return "";
                return event + " lines shown: " + seen(event, is_event, "none");
            },
            {event}};
}

const ExpectationRegistrar status_kind{shown_text("status", "status \"TEXT\"", "status")};
const ExpectationRegistrar listing_kind{shown_text("listing", "listing \"LINE\"", "listing")};

}  // namespace
}  // namespace hx::session
