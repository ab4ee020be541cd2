// Session files: any text is read whole into lines or refused with the
// reader's own error, naming the line.
#include <algorithm>
#include <string>

#include "fuzz_target.h"
#include "scratch_file.h"
#include "standin/session.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string& path = fuzz::write_scratch(data, size);
    try {
        for (const hx::session::Line& line : hx::session::parse_file(path)) {
            // Every line kept is a known keyword with its words in range.
            FUZZ_CHECK(!line.words.empty() && line.number > 0);
            const auto& known = hx::session::keywords();
            const auto keyword = std::find_if(known.begin(), known.end(),
                                              [&](const hx::session::Keyword& k) { return k.name == line.words[0]; });
            FUZZ_CHECK(keyword != known.end());
            FUZZ_CHECK(line.arg_count() >= keyword->min_args && line.arg_count() <= keyword->max_args);
        }
    } catch (const hx::session::SessionError& e) {
        // A refusal names where it stopped.
        FUZZ_CHECK(std::string(e.what()).rfind(path, 0) == 0);
    }
    return 0;
}
