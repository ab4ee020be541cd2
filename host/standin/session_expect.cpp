// `expect KIND ...` lines: the registry of expectation kinds, the keyword
// that checks one at its point of the replay, and the report of a failure
// (where, what was expected, what was found, the journal around it).

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/scripted_user.h"
#include "standin/session.h"

namespace hx::session {

namespace {

std::vector<Expectation>& registry() {
    static std::vector<Expectation> all;
    return all;
}

const Expectation* find_kind(const std::string& kind) {
    for (auto& e : registry())
        if (e.kind == kind) return &e;
    return nullptr;
}

// The line as the kind's check sees it: the kind is its keyword.
Line kind_line(const Line& line) {
    Line sub{line.file, line.number, {line.words.begin() + 1, line.words.end()}};
    return sub;
}

// The journal around the newest entry the expectation is about, or its tail.
std::string nearest_entries(const Expectation& kind, const Line& line) {
    std::vector<std::string> names = kind.looks_at;
    names.insert(names.end(), line.words.begin() + 2, line.words.end());
    std::size_t at = journal().last_named(names);
    return at < journal().size() ? journal().excerpt(at) : journal().tail(6);
}

std::string failure_report(const Expectation& kind, const Line& line, const std::string& found) {
    return line.where() + ": expected: " + render(line.words) + "\n  found: " + found +
           "\n  nearest journal entries:\n" + nearest_entries(kind, line);
}

// `waiting` is the kind's last word when it has all the words of its waiting form.
bool waits(const Expectation& kind, const Line& line) {
    const std::size_t args = kind.waiting_args != 0 ? kind.waiting_args : kind.max_args;
    return kind.can_wait && line.arg_count() - 1 == args && line.words.back() == "waiting";
}

// A check queued among the user's actions, run when the next UI waits.
struct WaitingExpectation : hx::InspectAction {
    std::string line_text;
    std::string describe() const override { return line_text; }
};

void check_now(Replay& replay, const Expectation& kind, const Line& line) {
    std::string found = kind.check(replay, kind_line(line));
    if (!found.empty()) replay.failures.push_back(failure_report(kind, line, found));
}

const KeywordRegistrar expect_kw{{
    "expect", "expect KIND ARGUMENTS... [waiting]", 1, 64,
    [](Replay& replay, const Line& line) {
        const Expectation* kind = find_kind(line.arg(0));
        if (!waits(*kind, line)) return check_now(replay, *kind, line);
        auto action = std::make_unique<WaitingExpectation>();
        action->origin = line.where();
        action->line_text = render(line.words);
        action->check = [&replay, kind, line] { check_now(replay, *kind, line); };
        hx::user().push(std::move(action));
    },
    [](const Line& line) {
        const Expectation* kind = find_kind(line.arg(0));
        if (kind == nullptr)
            throw SessionError("unknown expectation \"" + line.arg(0) + "\" (the kinds are listed in tools/brevel-host/README.md)");
        std::size_t n = line.arg_count() - 1;
        if (n < kind->min_args || n > kind->max_args)
            throw SessionError("wrong number of arguments; usage: expect " + kind->usage);
        if (kind->check_form) kind->check_form(kind_line(line));
    },
    {},
    // The test looks at the host, as a designer would: what an expectation
    // asks is no call of the library's for the sweep to fail.
    true,
}};

// The balance the test fixture checks after a command, here at any point of
// the session against the baseline recorded when it started. Named checks
// can be left out, as a test leaves out one with skip_balance_check.
const ExpectationRegistrar balanced_kind{{
    "balanced", "balanced [\"CHECK TO LEAVE OUT\"...]", 0, 16,
    [](Replay&, const Line& line) {
        std::string found;
        for (auto& problem : check_balance({line.words.begin() + 1, line.words.end()}))
            found += (found.empty() ? "" : "; ") + problem;
        return found;
    },
    {},
    [](const Line& line) {
        std::vector<std::string> known = balance_check_names();
        for (std::size_t i = 0; i < line.arg_count(); ++i)
            if (std::find(known.begin(), known.end(), line.arg(i)) == known.end())
                throw SessionError("no balance check is named \"" + line.arg(i) + "\"");
    },
}};

}  // namespace

ExpectationRegistrar::ExpectationRegistrar(Expectation expectation) {
    // Two services claiming one kind is a build fault: stop at load, loudly.
    if (find_kind(expectation.kind) != nullptr) {
        std::fprintf(stderr, "expectation kind \"%s\" is registered twice\n", expectation.kind.c_str());
        std::abort();
    }
    registry().push_back(std::move(expectation));
}

const std::vector<Expectation>& expectations() { return registry(); }

}  // namespace hx::session
