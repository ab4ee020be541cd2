// Session keyword of the analysing thicken service:
//   ssw-failure 670100 result 1 sheet2 result 5 sheet3
// lines up a failure for the next attempt not yet given one: it fails with
// that code and answers those analysis records (each `result TYPE ENTITY...`).
#include <vector>

#include "hxmodelcore/ssw.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const KeywordRegistrar ssw_failure_kw{{
    "ssw-failure", "ssw-failure CODE [result TYPE ENTITY...]...", 1, 128,
    [](Replay& replay, const Line& line) {
        const long long code = line.integer(0);
        std::vector<hx::ssw::Result> results;
        for (std::size_t i = 1; i < line.arg_count(); ++i) {
            if (line.arg(i) == "result") {
                if (i + 1 >= line.arg_count()) throw SessionError("\"result\" needs a type");
                results.push_back({});
                results.back().type = static_cast<int>(line.integer(++i));
                continue;
            }
            if (results.empty()) throw SessionError("an entity before the first \"result TYPE\"");
            results.back().entities.push_back(tag_word(replay, line.arg(i)));
        }
        hx::ssw::fail_next(static_cast<int>(code), std::move(results));
    },
}};

}  // namespace
}  // namespace hx::session
