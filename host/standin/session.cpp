/*
 * Replays a text file of host calls and user actions: its lines are split, checked against a table
 * of keywords and then run in order by the handlers registered for them. KeywordRegistrar objects
 * fill that table at load, so it must be complete before parse_file runs. The handlers share one
 * Replay, which maps names to a kind and a value so that later lines can use what earlier ones
 * made. Errors travel as SessionError: parse_file and run put the file and line in front, and play
 * catches the error, gives back the bindings that have a registered release and returns the text.
 */
#include "standin/session.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "hxcore/error.h"
#include "hxsystem/ldr.h"
#include "standin/host_call.h"
#include "standin/host_exception.h"
#include "standin/host_state.h"
#include "standin/scripted_user.h"

namespace hx::session {

namespace {

// Built on first use, so registrars in other files can add to it whatever order the static objects
// are constructed in.
std::vector<Keyword>& registry() {
    static std::vector<Keyword> all;
    return all;
}

// The pointer goes into the vector and is good only until the next registration, which may move
// the elements.
const Keyword* find_keyword(const std::string& name) {
    for (auto& k : registry())
        if (k.name == name) return &k;
    return nullptr;
}

std::string with_article(const std::string& noun) {
    bool vowel = !noun.empty() && std::string("aeiou").find(noun[0]) != std::string::npos;
    return (vowel ? "an " : "a ") + noun;
}

}  // namespace

// The index skips the keyword, so words must not be empty. The message counts from 1: a missing
// arg(2) reads "missing argument 3".
const std::string& Line::arg(std::size_t i) const {
    if (i + 1 >= words.size()) throw SessionError("missing argument " + std::to_string(i + 1) + " of " + words[0]);
    return words[i + 1];
}

// Decimal only: "010" is ten, not an octal eight, and "0x10" no integer.
// A value that does not fit in 32 bits is refused rather than wrapped where
// it is handed on as an int.
long long Line::integer(std::size_t i) const {
    const std::string& text = arg(i);
    // Index of the first digit. A word of just that length has no digits, which refuses both ""
    // and "-".
    const std::size_t digits = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() == digits || text.find_first_not_of("0123456789", digits) != std::string::npos)
        throw SessionError("\"" + text + "\" is not an integer");
    errno = 0;
    const long long value = std::strtoll(text.c_str(), nullptr, 10);
    if (errno == ERANGE || value < std::numeric_limits<std::int32_t>::min() ||
        value > std::numeric_limits<std::int32_t>::max())
        throw SessionError("\"" + text + "\" does not fit in 32 bits");
    return value;
}

double Line::real(std::size_t i) const {
    const std::string& text = arg(i);
    char* end = nullptr;
    double value = std::strtod(text.c_str(), &end);
    // strtod converts nothing in an empty text and leaves end on the terminator, hence the
    // separate test; "1.5mm" fails the second one.
    if (text.empty() || *end != '\0') throw SessionError("\"" + text + "\" is not a number");
    return value;
}

void Replay::bind(const std::string& name, const std::string& kind, std::uintptr_t value) {
    // A name bound again loses its old value without a call to that kind's release.
    names_[name] = {kind, value};
}

std::uintptr_t Replay::lookup(const std::string& name, const std::string& kind) const {
    auto it = names_.find(name);
    if (it == names_.end()) throw SessionError("unknown name \"" + name + "\"");
    if (it->second.kind != kind)
        throw SessionError("\"" + name + "\" is " + with_article(it->second.kind) + ", not " + with_article(kind));
    return it->second.value;
}

// Goes through the names in sorted order, so of two names for one tag the first in that order is
// given. The kind test matters because a binding of another kind may hold the same number by
// chance.
std::string Replay::name_of(std::uint32_t tag) const {
    for (const auto& [name, binding] : names_)
        if (binding.value == tag && (binding.kind == "feature" || binding.kind == "body" || binding.kind == "tag"))
            return name;
    return std::to_string(tag);
}

namespace {
std::map<std::string, std::function<void(std::uintptr_t)>>& releases() {
    static std::map<std::string, std::function<void(std::uintptr_t)>> by_kind;
    return by_kind;
}
}  // namespace

ReleaseRegistrar::ReleaseRegistrar(std::string kind, std::function<void(std::uintptr_t)> release) {
    releases()[std::move(kind)] = std::move(release);
}

// Releases in name order, not in the order the lines made things; names of a kind with no
// registered release stay bound.
void Replay::release_own() {
    for (auto it = names_.begin(); it != names_.end();) {
        auto release = releases().find(it->second.kind);
        if (release == releases().end()) {
            ++it;
            continue;
        }
        release->second(it->second.value);
        it = names_.erase(it);
    }
}

KeywordRegistrar::KeywordRegistrar(Keyword keyword) {
    // Two services claiming one keyword is a build fault: stop at load, loudly.
    if (find_keyword(keyword.name) != nullptr) {
        std::fprintf(stderr, "session keyword \"%s\" is registered twice\n", keyword.name.c_str());
        std::abort();
    }
    registry().push_back(std::move(keyword));
}

const std::vector<Keyword>& keywords() { return registry(); }

// The line set "a b" c#d # note gives three words, set, a b and c#d: a "#" starts a comment only
// where a word would begin. A carriage return counts as a blank, so files with CRLF line ends read
// the same.
std::vector<std::string> split_words(const std::string& text) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t' || text[i] == '\r')) ++i;
        if (i >= text.size() || text[i] == '#') break;
        std::string word;
        if (text[i] == '"') {
            ++i;
            bool closed = false;
            while (i < text.size()) {
                char c = text[i++];
                if (c == '"') {
                    closed = true;
                    break;
                }
                if (c == '\\') {
                    // A backslash at the very end leaves closed false and is reported as
                    // unterminated text.
                    if (i >= text.size()) break;
                    char e = text[i++];
                    if (e == 'n')
                        word += '\n';
                    else if (e == '"' || e == '\\')
                        word += e;
                    else
                        throw SessionError(std::string("unknown escape \\") + e + " in quoted text");
                } else {
                    word += c;
                }
            }
            if (!closed) throw SessionError("unterminated quoted text");
            if (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r')
                throw SessionError("quoted text must be followed by a space");
        } else {
            while (i < text.size() && text[i] != ' ' && text[i] != '\t' && text[i] != '\r') {
                if (text[i] == '"') throw SessionError("a quote inside a word");
                word += text[i++];
            }
        }
        words.push_back(std::move(word));
    }
    return words;
}

namespace {

// What an opened path is, when it is no regular file, for the refusal.
const char* kind_of_file(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a named pipe";
    if (S_ISCHR(mode)) return "a character device";
    if (S_ISBLK(mode)) return "a block device";
    if (S_ISSOCK(mode)) return "a socket";
    return "no regular file";
}

// The whole text of a session file. Only a regular file is read: a named
// pipe without a writer would block the replay for ever and a device may
// never end, so the file is opened without waiting and what it is is asked
// of the opened file itself (no other file can take its place in between).
std::string read_session_text(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) throw SessionError(path + ": cannot open the session file: " + std::strerror(errno));
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        // Kept first, since close may change errno.
        const int stat_error = errno;
        ::close(fd);
        throw SessionError(path + ": cannot open the session file: " + std::strerror(stat_error));
    }
    if (!S_ISREG(info.st_mode)) {
        ::close(fd);
        throw SessionError(path + ": " + kind_of_file(info.st_mode) + ", not a session file");
    }
    std::string text;
    char buffer[65536];
    for (;;) {
        // One read may return less than asked for; only 0 marks the end. A signal that interrupts
        // it before any data arrives gives EINTR, and the read is tried again.
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) break;
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int read_error = errno;
            ::close(fd);
            throw SessionError(path + ": cannot read the session file: " + std::strerror(read_error));
        }
        text.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return text;
}

}  // namespace

std::vector<Line> parse_file(const std::string& path) {
    std::istringstream in(read_session_text(path));
    std::vector<Line> lines;
    std::string text;
    int number = 0;
    while (std::getline(in, text)) {
        ++number;
        Line line{path, number, {}};
        // An editor's byte-order mark before the first line is no word.
        if (number == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
        try {
            // getline keeps a NUL, but strtol and strtod would stop at it and take the rest of the
            // word for absent.
            if (text.find('\0') != std::string::npos) throw SessionError("a NUL byte in the line");
            line.words = split_words(text);
            // Leaves no stored line without a keyword, which Line::arg and run rely on.
            if (line.words.empty()) continue;
            const Keyword* k = find_keyword(line.words[0]);
            if (k == nullptr) throw SessionError("unknown keyword \"" + line.words[0] + "\"");
            if (line.arg_count() < k->min_args || line.arg_count() > k->max_args)
                throw SessionError("wrong number of arguments; usage: " + k->usage);
            // The count is checked first so that these can read their arguments; lines holds only
            // the earlier lines, as this one is added after its checks.
            if (k->check_form) k->check_form(line);
            if (k->check_in_file) k->check_in_file(line, lines);
        } catch (const SessionError& e) {
            throw SessionError(line.where() + ": " + e.what());
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

void run(Replay& replay, const std::vector<Line>& lines) {
    for (const Line& line : lines) {
        // Not tested for null: the lines must come from parse_file, which refuses unknown
        // keywords.
        const Keyword* k = find_keyword(line.words[0]);
        try {
            {
                const hx::FaultsSuspended designer_only(k->host_only);
                k->handler(replay, line);
            }
            // A fault the session armed that could not fire as asked ends the replay.
            if (auto refused = hx::take_refused_fault()) throw SessionError(*refused);
        } catch (const SessionError& e) {
            throw SessionError(line.where() + ": " + e.what());
        } catch (const ScriptedUserError& e) {
            throw SessionError(line.where() + ": scripted user: " + e.what());
        } catch (const Norvik::Error::Exception& e) {
            // The line is the host's command boundary: the host gives back
            // what the ended command set up, with no fault left to fire on it.
            hx::disarm_faults();
            hx::after_host_exception();
            // Library code may have turned a script failure into a host error; name the cause.
            std::string cause = user().failure().empty() ? "" : " (scripted user: " + user().failure() + ")";
            throw SessionError(line.where() + ": host exception " + std::to_string(e.askCode()) + ": " + e.what() + cause);
        } catch (const std::exception& e) {
            // SessionError and ScriptedUserError derive from std::exception too, so their handlers
            // must stand above this one or their messages would lose the distinction.
            throw SessionError(line.where() + ": " + e.what());
        }
    }
}

std::string play(const std::string& path, Replay& replay) {
    try {
        // Comes before the baseline, so a malformed file is refused before a handler has run.
        std::vector<Line> lines = parse_file(path);
        hx::record_balance_baseline();
        run(replay, lines);
    } catch (const SessionError& e) {
        // The replay stopped early: a fault still armed must not fire while
        // what the session's own lines made is given back.
        hx::disarm_faults();
        replay.release_own();
        return e.what();
    }
    // After a full run the names stay bound: release_own is called only when the replay stops
    // early.
    return {};
}

void* library_entry(const std::string& name) {
    void* entry = hx::loader::library_export(name);
    if (entry == nullptr) throw SessionError("the library exports no \"" + name + "\"");
    return entry;
}

bool declared_earlier(const std::vector<Line>& earlier, const std::string& name,
                      const std::vector<std::string>& keywords) {
    // The count test comes first: a line of a keyword alone, such as "enter", has no words[1].
    for (const Line& line : earlier)
        if (line.arg_count() > 0 && line.words[1] == name &&
            std::find(keywords.begin(), keywords.end(), line.words[0]) != keywords.end())
            return true;
    return false;
}

// The reverse of split_words: the two words say and a "b" come back as say "a \"b\"", which splits
// into the same two again.
std::string render(const std::vector<std::string>& words) {
    std::string out;
    for (const auto& w : words) {
        if (!out.empty()) out += ' ';
        // An empty word is quoted or it would vanish, and so is one with "#", which could start a
        // comment.
        if (!w.empty() && w.find_first_of(" \t\r\n\"\\#") == std::string::npos) {
            out += w;
            continue;
        }
        out += '"';
        for (char c : w) {
            if (c == '"' || c == '\\')
                out += '\\';
            if (c == '\n')
                out += "\\n";
            else
                out += c;
        }
        out += '"';
    }
    return out;
}

}  // namespace hx::session
