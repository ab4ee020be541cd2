// Expectation of the spreadsheet bridge: a cell of the newest workbook (a
// live one's or the one ended last), as the sheet shows it (numbers %.10g;
// "" for an empty cell).
//
//   expect cell 1 3 1 "2.5"
#include "hxspreadsheet/xs.h"
#include "standin/session.h"

namespace hx::session {
namespace {

const ExpectationRegistrar cell_kind{{
    "cell", "cell SHEET ROW COLUMN \"TEXT\"", 4, 4,
    [](Replay&, const Line& line) -> std::string {
        const long long sheet = line.integer(0), row = line.integer(1), column = line.integer(2);
        if (sheet < 1 || sheet > hx::xs::sheet_count()) return "the workbook has no sheet " + line.arg(0);
        const hx::xs::Cell* cell = hx::xs::cell(static_cast<int>(sheet), static_cast<int>(row), static_cast<int>(column));
        const std::string text = cell ? cell->text : "";
        return text == line.arg(3) ? "" : "the cell holds \"" + text + "\"";
    },
    {"xs.start", "xs.end"},
    [](const Line& line) {
        for (std::size_t i = 0; i < 3; ++i) (void)line.integer(i);
    },
}};

}  // namespace
}  // namespace hx::session
