// Points files: any text gives rows of whole points or names the line that
// is wrong.
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "hxdialog/pt_file_rows.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> lines(1);
    for (std::size_t i = 0; i < size; ++i) {
        if (data[i] == '\n')
            lines.emplace_back();
        else
            lines.back() += static_cast<char>(data[i]);
    }
    for (bool weights : {false, true}) {
        std::vector<hx::points_file::Row> rows;
        const std::string problem = hx::points_file::parse_lines(lines, "fuzz.pts", weights, rows);
        FUZZ_CHECK(problem.empty() || problem.rfind("Points file fuzz.pts line ", 0) == 0);
        for (const auto& row : rows)
            FUZZ_CHECK(!row.empty() && row.size() % 4 == 0);
    }
    return 0;
}
