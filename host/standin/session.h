// Session files: a line-based text format that declares a little model and
// lists host calls and user actions, replayed by brevel-host. Each host
// service adds its own keywords with one KeywordRegistrar.
//
//   # comment
//   keyword word "quoted text with \"escapes\"" 12 name
//
// A line is checked whole before it acts: a handler validates every word and
// throws SessionError before changing anything.
//
// `expect KIND ...` lines state what must hold at that point of the replay.
// Each service adds the kinds of its own with one ExpectationRegistrar; a
// failed expectation is collected and the replay goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

namespace hx::session {

class SessionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct Line {
    std::string file;
    int number = 0;
    std::vector<std::string> words;  // words[0] is the keyword; quotes removed

    std::size_t arg_count() const { return words.size() - 1; }
    const std::string& arg(std::size_t i) const;  // 0-based argument, SessionError when missing
    long long integer(std::size_t i) const;       // argument as an integer, SessionError when not one
    double real(std::size_t i) const;
    std::string where() const { return file + ":" + std::to_string(number); }
};

// A name given to something a session made (a block, a mark, an object).
struct Binding {
    std::string kind;
    std::uintptr_t value = 0;
};

class Replay {
public:
    void bind(const std::string& name, const std::string& kind, std::uintptr_t value);
    // The value bound to `name`, which must be of `kind`; SessionError otherwise.
    std::uintptr_t lookup(const std::string& name, const std::string& kind) const;
    bool has(const std::string& name) const { return names_.count(name) > 0; }
    // The kind of a bound name, empty for an unknown one.
    std::string kind_of(const std::string& name) const {
        auto it = names_.find(name);
        return it == names_.end() ? std::string() : it->second.kind;
    }
    void unbind(const std::string& name) { names_.erase(name); }
    // The name bound to the tag (a feature, body or tag), else its number.
    std::string name_of(std::uint32_t tag) const;
    // Gives back what the session's own lines made and still hold (each
    // binding of a kind with a ReleaseRegistrar) and forgets those names.
    void release_own();

    // Failures reported by expectation keywords; the replay goes on after them.
    std::vector<std::string> failures;

private:
    std::map<std::string, Binding> names_;
};

using Handler = std::function<void(Replay&, const Line&)>;

struct Keyword {
    std::string name;
    std::string usage;  // "alloc NAME BYTES"
    std::size_t min_args;
    std::size_t max_args;
    Handler handler;
    // Optional check of the words beyond their count, run when the file is
    // read, before any line runs (a sub-keyword, a fixed word).
    std::function<void(const Line&)> check_form = {};
    // Optional check against the lines read before it (a name an earlier
    // line must declare, a binding an earlier line makes), also at read time.
    std::function<void(const Line&, const std::vector<Line>& earlier)> check_in_file = {};
    // The line acts on host state directly, as the designer or the host
    // itself would: its host calls are not among the n-th host calls the
    // sweep fails (hx::FaultsSuspended). Library code the host calls back
    // meanwhile (an undo's callbacks, a feature's highlight method) is
    // again (hx::FaultsResumed).
    bool host_only = false;
};

struct KeywordRegistrar {
    explicit KeywordRegistrar(Keyword keyword);
};

const std::vector<Keyword>& keywords();

// How a binding of `kind` that a session line made is given back (a block
// freed, a mark deleted) when the replay stops before the session's own
// line would: a fault that ends a replay early must not count what the
// session made as something the command left. `release` must accept a
// value that library code gave back already.
struct ReleaseRegistrar {
    ReleaseRegistrar(std::string kind, std::function<void(std::uintptr_t)> release);
};

// An expectation kind. The check sees the line with the kind as its keyword,
// so `line.arg(0)` is the first word after the kind. It returns an empty
// string when the expectation holds, otherwise what was found instead; it
// throws SessionError for a malformed word (not a number, an unknown name).
using ExpectationCheck = std::function<std::string(Replay&, const Line&)>;

struct Expectation {
    std::string kind;
    std::string usage;  // "call FUNCTION [FRAGMENT]"
    std::size_t min_args;
    std::size_t max_args;
    ExpectationCheck check;
    // Journal entry names a failure report centres its excerpt on, besides the
    // line's own words (the newest such entry); the journal's tail otherwise.
    std::vector<std::string> looks_at = {};
    // Optional check of the words when the file is read (a fixed word, a
    // number), as a keyword's check_form; the line is the one `check` sees.
    std::function<void(const Line&)> check_form = {};
    // The kind takes `waiting` as its last word (counted in max_args, given
    // only with all the others): the expectation is then not
    // checked at its line but queued among the scripted user's actions and
    // checked when the next UI waits, as the user sees it at that point (a
    // dialog's items while it is open). Its check sees the word.
    bool can_wait = false;
    // A kind with a form of more words than its waiting one names the count
    // of words (`waiting` included) of the waiting form; 0: max_args.
    std::size_t waiting_args = 0;
};

struct ExpectationRegistrar {
    explicit ExpectationRegistrar(Expectation expectation);
};

const std::vector<Expectation>& expectations();

// Splits one line into words; SessionError on an unterminated quote or a bad escape.
std::vector<std::string> split_words(const std::string& text);

// Reads a whole session file. Every line's keyword and argument count is
// checked before anything runs: SessionError "file:line: message".
std::vector<Line> parse_file(const std::string& path);

// Runs the lines in order. Stops at the first line that throws SessionError
// and rethrows it with its position; expectation failures are collected in
// replay.failures instead.
void run(Replay& replay, const std::vector<Line>& lines);

// Reads and replays one session file from the current host state, recording
// the balance baseline first. Returns the message that ended the replay (a
// malformed line, a host exception: "file:line: message"), or an empty string
// when every line ran; failed expectations are in replay.failures either way.
std::string play(const std::string& path, Replay& replay);

// An object tag word: a number (not 0), or a name bound to a "tag".
// SessionError otherwise.
std::uint32_t tag_word(const Replay& replay, const std::string& word);

// The entry `name` the loaded library exports (hx::loader::library_export);
// SessionError naming it when the library does not export it.
void* library_entry(const std::string& name);

// True when an earlier line declares `name` with one of these keywords as
// its first argument (`feature NAME ...`, `body NAME ...`).
bool declared_earlier(const std::vector<Line>& earlier, const std::string& name,
                      const std::vector<std::string>& keywords);

// A session line written back with its texts quoted, for reports.
std::string render(const std::vector<std::string>& words);

}  // namespace hx::session
