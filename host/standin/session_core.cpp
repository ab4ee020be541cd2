// Session keywords of the stand-in's own machinery: programmed answers,
// fault injection, environment, checking level.
#include <utility>
#include <vector>

#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "standin/host_call.h"
#include "standin/session.h"

namespace hx::session {
namespace {

FailMode fail_mode(const Line& line, std::size_t index) {
    if (line.arg_count() <= index) return FailMode::return_code;
    if (line.arg(index) == "throw") return FailMode::throw_exception;
    if (line.arg(index) == "return") return FailMode::return_code;
    throw SessionError("expected \"throw\" or \"return\", got \"" + line.arg(index) + "\"");
}

// The position an "out" word names: @N (from 0) or a parameter name the
// function declares.
int out_position(const std::string& function, const std::string& word) {
    if (word.size() > 1 && word[0] == '@') {
        const std::string digits = word.substr(1);
        if (digits.find_first_not_of("0123456789") == std::string::npos && digits.size() < 4) return std::stoi(digits);
        throw SessionError("expected @N (a position from 0), got \"" + word + "\"");
    }
    const int position = hx::parameter_position(function, word);
    if (position < 0) throw SessionError(function + " has no parameter named \"" + word + "\"");
    return position;
}

// An out-value: a number, or a name the session bound to an object (its tag).
double out_value(const Replay& replay, const Line& line, std::size_t index) {
    try {
        return line.real(index);
    } catch (const SessionError&) {
        return static_cast<double>(tag_word(replay, line.arg(index)));
    }
}

// What a `program` or `program-next` line asks: its answer and the
// out-values the call fills, every word read before anything is programmed.
struct ProgrammedAnswer {
    bool throws = false;
    long long code = 0;
    std::vector<std::pair<int, double>> outs;

    void apply(hx::Programmer programmed) const {
        if (throws)
            programmed.throws(static_cast<int>(code));
        else
            programmed.returns(code);
        for (auto [position, value] : outs) programmed.out(position, value);
    }
};

// The answer of a `returns`: a number, or a name the session bound to an
// object (its tag) or a part, as a host query answers an object.
long long answer_code(const Replay& replay, const Line& line) {
    if (line.arg(1) == "throws") return line.integer(2);
    try {
        return line.integer(2);
    } catch (const SessionError&) {
        // A part the session made answers its tag, as a query of a loaded part does.
        if (replay.has(line.arg(2)) && replay.kind_of(line.arg(2)) == "part")
            return static_cast<long long>(replay.lookup(line.arg(2), "part"));
        return static_cast<long long>(tag_word(replay, line.arg(2)));
    }
}

ProgrammedAnswer answer_of(const Replay& replay, const Line& line) {
    ProgrammedAnswer answer{line.arg(1) == "throws", answer_code(replay, line), {}};
    for (std::size_t i = 3; i + 2 < line.arg_count(); i += 3)
        answer.outs.emplace_back(out_position(line.arg(0), line.arg(i + 1)), out_value(replay, line, i + 2));
    return answer;
}

void check_answer_words(const Line& line) {
    const std::string& how = line.arg(1);
    if (how != "returns" && how != "throws") throw SessionError("expected \"returns\" or \"throws\", got \"" + how + "\"");
    if (how == "throws") line.integer(2);  // a `returns` may name an object, known only when the line runs
    if ((line.arg_count() - 3) % 3 != 0) throw SessionError("each out-value is \"out NAME VALUE\"");
    for (std::size_t i = 3; i < line.arg_count(); i += 3) {
        if (line.arg(i) != "out") throw SessionError("expected \"out\", got \"" + line.arg(i) + "\"");
        out_position(line.arg(0), line.arg(i + 1));
    }
}

const KeywordRegistrar program_kw{{
    "program", "program FUNCTION returns|throws CODE [out NAME VALUE...]", 3, 35,
    [](Replay& replay, const Line& line) { answer_of(replay, line).apply(hx::program(line.arg(0))); },
    check_answer_words,
}};

// One answer for the next call of the function only; several queue in order.
const KeywordRegistrar program_next_kw{{
    "program-next", "program-next FUNCTION returns|throws CODE [out NAME VALUE...]", 3, 35,
    [](Replay& replay, const Line& line) { answer_of(replay, line).apply(hx::program_next(line.arg(0))); },
    check_answer_words,
}};

const KeywordRegistrar fail_call_kw{{
    "fail-call", "fail-call FUNCTION NTH CODE [throw|return]", 3, 4,
    [](Replay&, const Line& line) {
        long long nth = line.integer(1);
        long long code = line.integer(2);
        FailMode mode = fail_mode(line, 3);
        if (nth < 1) throw SessionError("NTH counts from 1");
        // "*": the n-th host call of any function, as the fault sweep counts them.
        if (line.arg(0) == "*")
            hx::fail_nth_host_call(static_cast<int>(nth), static_cast<int>(code), mode);
        else
            hx::fail_nth_call(line.arg(0), static_cast<int>(nth), static_cast<int>(code), mode);
    },
}};

const KeywordRegistrar fail_allocation_kw{{
    "fail-allocation", "fail-allocation NTH", 1, 1,
    [](Replay&, const Line& line) {
        long long nth = line.integer(0);
        if (nth < 1) throw SessionError("NTH counts from 1");
        hx::fail_nth_allocation(static_cast<int>(nth));
    },
}};

const KeywordRegistrar env_kw{{
    "env", "env NAME VALUE", 2, 2,
    [](Replay&, const Line& line) { hx::set_environment(line.arg(0), line.arg(1)); },
}};

const KeywordRegistrar checking_level_kw{{
    "checking-level", "checking-level LEVEL", 1, 1,
    [](Replay&, const Line& line) { MACH__checking_level = static_cast<int>(line.integer(0)); },
}};

const KeywordRegistrar error_text_kw{{
    "error-text", "error-text CODE \"TEXT\"", 2, 2,
    [](Replay&, const Line& line) {
        long long code = line.integer(0);
        hx::set_error_text(static_cast<int>(code), line.arg(1));
    },
}};

}  // namespace
}  // namespace hx::session
