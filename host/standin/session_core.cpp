// Session keywords of the stand-in's own machinery: programmed answers,
// fault injection, environment, checking level.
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

const KeywordRegistrar program_kw{{
    "program", "program FUNCTION returns|throws CODE", 3, 3,
    [](Replay&, const Line& line) {
        long long code = line.integer(2);
        const std::string& how = line.arg(1);
        if (how == "returns")
            hx::program(line.arg(0)).returns(code);
        else if (how == "throws")
            hx::program(line.arg(0)).throws(static_cast<int>(code));
        else
            throw SessionError("expected \"returns\" or \"throws\", got \"" + how + "\"");
    },
}};

const KeywordRegistrar fail_call_kw{{
    "fail-call", "fail-call FUNCTION NTH CODE [throw|return]", 3, 4,
    [](Replay&, const Line& line) {
        long long nth = line.integer(1);
        long long code = line.integer(2);
        FailMode mode = fail_mode(line, 3);
        if (nth < 1) throw SessionError("NTH counts from 1");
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
