// The spreadsheet bridge's in-memory workbooks.
#include "hxspreadsheet/xs.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <unordered_map>

#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// Rows and widths hold just what was written: a missing row is empty and a missing width is
// XS_DEFAULT_WIDTH.
struct Sheet {
    std::string name;
    // Rows by number; each row's cells by column (empty cells unset). A
    // sheet filled row after row grows in time linear in its cells.
    std::unordered_map<int, std::vector<hx::xs::Cell>> rows;
    // Ranges in the order they were set, never merged; where two overlap, font() lets the later
    // one win.
    std::vector<std::pair<XS_range_s, int>> fonts;
    std::map<int, double> widths;
};

struct Workbook {
    std::string name;
    std::string title;
    std::vector<Sheet> sheets;
    // Counts from 1. It is a number, not a pointer, so reallocating `sheets` on an insertion
    // cannot leave it dangling.
    int current = 1;
};

// `live` maps handles to workbooks not yet ended. `last` keeps the one ended most recently and
// starts out with no sheets, so reads before the first end find nothing.
struct Bridge {
    std::map<int, Workbook> live;
    Workbook last;
    // Starts at 1, so handle 0 never names a live workbook: it can mean a failed start, or ask
    // readable() for the ended one.
    int next_port = 1;
    // The live count taken when the balance check last set its baseline; only applications beyond
    // it are reported.
    std::size_t baseline = 0;
};

// A function-local static is built on first use, so it is ready whenever a registrar or a host
// call first needs it.
Bridge& bridge() {
    static Bridge b;
    return b;
}

// A reset drops every workbook, the ended one too, and handles count from 1 again.
const hx::StateRegistrar reset_bridge{"spreadsheet", [] { bridge() = Bridge{}; }};
const hx::GivesBack end_gives_back{"XS_end_application"};

const hx::BalanceRegistrar applications_balance{{
    "spreadsheet applications",
    [] {
        std::vector<std::string> problems;
        // With a baseline of 1 and three live applications, two are reported. Fewer than the
        // baseline is no problem, and testing that first keeps the unsigned subtraction from
        // wrapping.
        if (bridge().live.size() > bridge().baseline)
            problems.push_back(std::to_string(bridge().live.size() - bridge().baseline) +
                               " spreadsheet application(s) not ended (XS_end_application)");
        return problems;
    },
    [] { bridge().baseline = bridge().live.size(); },
}};

// The pointer stays good until this workbook is ended or the bridge is reset; starting other
// applications does not move map entries.
Workbook* live(int port) {
    auto it = bridge().live.find(port);
    return it == bridge().live.end() ? nullptr : &it->second;
}

// The workbook tests read: a live one by port, else the newest ended one.
const Workbook& readable(int port) {
    // An unknown or already ended handle is not an error here: it reads the newest ended workbook,
    // just as port 0 does.
    if (const Workbook* w = live(port)) return *w;
    return bridge().last;
}

// Turns the sheet number, from 1, into an index from 0; null for a number outside the workbook.
const Sheet* sheet_of(const Workbook& w, int sheet) {
    return sheet >= 1 && sheet <= static_cast<int>(w.sheets.size()) ? &w.sheets[static_cast<std::size_t>(sheet - 1)]
                                                                     : nullptr;
}

bool cell_ok(int row, int column) { return row >= 1 && row <= XS_MAX_ROW && column >= 0 && column <= XS_MAX_COLUMN; }

// The current sheet of a live workbook, or the error that prevents a write.
int current(int port, Sheet** sheet) {
    // *sheet is set only on success. It points into the workbook's vector, so it must not be kept
    // across an insertion of sheets.
    Workbook* w = live(port);
    if (w == nullptr) return XS_ERR_NO_APPLICATION;
    if (w->current < 1 || w->current > static_cast<int>(w->sheets.size())) return XS_ERR_BAD_SHEET;
    *sheet = &w->sheets[static_cast<std::size_t>(w->current - 1)];
    return 0;
}

// Writes one cell of the current sheet for both the text and the number call, replacing what the
// cell held. All checks come before rows[row], which would otherwise create a row for a refused
// write.
int put(int port, int row, int column, hx::xs::Cell cell) {
    Sheet* sheet = nullptr;
    if (const int status = current(port, &sheet); status != 0) return status;
    if (!cell_ok(row, column)) return XS_ERR_BAD_CELL;
    std::vector<hx::xs::Cell>& cells = sheet->rows[row];
    // A row is only as long as its highest written column: writing column 5 of a new row makes six
    // cells, 0 to 4 of them unset. It never shrinks.
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(static_cast<std::size_t>(column) + 1);
    cells[static_cast<std::size_t>(column)] = std::move(cell);
    return 0;
}

std::string csv_field(const std::string& text) {
    // Plain text goes out unchanged. Otherwise the field is wrapped in quotes and inner quotes are
    // doubled, so a"b becomes "a""b".
    if (text.find_first_of(",\"\n\r") == std::string::npos) return text;
    std::string out = "\"";
    for (char c : text) out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// A number always counts as filled, even 0. Writing "" as text therefore empties a cell for cell()
// and csv().
bool filled(const hx::xs::Cell& cell) { return cell.number || !cell.text.empty(); }

}  // namespace

int XS_start_application(const char* workbook, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), workbook, mode);
    // A programmed answer returns before any state is touched: no workbook is made and no handle
    // is used up. The other calls here follow the same order.
    if (call.programmed()) return call.result<int>();
    const int port = bridge().next_port++;
    Workbook w;
    w.name = workbook ? workbook : "";
    w.sheets.resize(1);
    w.sheets[0].name = "Sheet1";
    bridge().live.emplace(port, std::move(w));
    hx::journal().add_event("xs.start", std::to_string(port));
    return port;
}

int XS_dispatcher(int port) {
    hx::HostCall call(HX_CALL_SITE(__func__), port);
    if (call.programmed()) return call.result<int>();
    return live(port) ? 0 : XS_ERR_NO_APPLICATION;
}

int XS_end_application(int port) {
    hx::HostCall call(HX_CALL_SITE(__func__), port);
    if (call.programmed()) return call.result<int>();
    auto it = bridge().live.find(port);
    if (it == bridge().live.end()) return XS_ERR_NO_APPLICATION;
    // The workbook is moved out before its entry is erased, and replaces the one ended earlier.
    // The event below must read the sheet count from `last`, as `it` is gone by then.
    bridge().last = std::move(it->second);
    bridge().live.erase(it);
    hx::journal().add_event("xs.end", {std::to_string(port), std::to_string(bridge().last.sheets.size())});
    return 0;
}

int XS_insert_sheets(int port, int after, int count) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, after, count);
    if (call.programmed()) return call.result<int>();
    Workbook* w = live(port);
    if (w == nullptr) return XS_ERR_NO_APPLICATION;
    if (count < 1) return XS_ERR_BAD_ARGUMENT;
    // `after` may equal the sheet count, which appends; 0 inserts before the first sheet.
    if (after < 0 || after > static_cast<int>(w->sheets.size())) return XS_ERR_BAD_SHEET;
    std::vector<Sheet> added(static_cast<std::size_t>(count));
    // Names go on from the count before the insertion, whatever the position. Two sheets put
    // before the first of a new workbook give the order Sheet2, Sheet3, Sheet1.
    for (int k = 0; k < count; ++k)
        added[static_cast<std::size_t>(k)].name = "Sheet" + std::to_string(w->sheets.size() + 1 + k);
    // `current` is left alone, so after an insertion in front of it the same number stands for a
    // different sheet.
    w->sheets.insert(w->sheets.begin() + after, added.begin(), added.end());
    return 0;
}

int XS_set_sheet_name(int port, int sheet, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, sheet, name);
    if (call.programmed()) return call.result<int>();
    Workbook* w = live(port);
    if (w == nullptr) return XS_ERR_NO_APPLICATION;
    if (name == nullptr) return XS_ERR_BAD_ARGUMENT;
    if (sheet_of(*w, sheet) == nullptr) return XS_ERR_BAD_SHEET;
    w->sheets[static_cast<std::size_t>(sheet - 1)].name = name;
    return 0;
}

int XS_set_sheet_number(int port, int sheet, int reserved) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, sheet, reserved);
    if (call.programmed()) return call.result<int>();
    Workbook* w = live(port);
    if (w == nullptr) return XS_ERR_NO_APPLICATION;
    if (sheet_of(*w, sheet) == nullptr) return XS_ERR_BAD_SHEET;
    // Later writes and width calls go to this sheet. The checks above keep the number valid, and
    // sheets are never removed.
    w->current = sheet;
    return 0;
}

int XS_set_title(int port, const char* title) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, title);
    if (call.programmed()) return call.result<int>();
    Workbook* w = live(port);
    if (w == nullptr) return XS_ERR_NO_APPLICATION;
    if (title == nullptr) return XS_ERR_BAD_ARGUMENT;
    w->title = title;
    return 0;
}

int XS_set_string(int port, int row, int column, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, row, column, text);
    if (call.programmed()) return call.result<int>();
    // Tested before the Cell is built, since a std::string cannot be made from a null pointer.
    if (text == nullptr) return XS_ERR_BAD_ARGUMENT;
    return put(port, row, column, hx::xs::Cell{false, text, 0});
}

int XS_set_number(int port, int row, int column, double value) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, row, column, value);
    if (call.programmed()) return call.result<int>();
    char text[40];
    // The text is what cell expectations and CSV show; `value` keeps full precision. One third is
    // shown as 0.3333333333. Ten digits with sign and exponent fit well within the 40 characters.
    std::snprintf(text, sizeof text, "%.10g", value);
    return put(port, row, column, hx::xs::Cell{true, text, value});
}

double XS_ask_width(int port, int column) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, column);
    if (call.programmed()) return call.result<double>();
    Sheet* sheet = nullptr;
    // -1 cannot be mistaken for a stored width, because XS_set_width refuses negative ones.
    if (current(port, &sheet) != 0 || column < 0 || column > XS_MAX_COLUMN) return -1;
    auto it = sheet->widths.find(column);
    return it == sheet->widths.end() ? XS_DEFAULT_WIDTH : it->second;
}

int XS_set_width(int port, int first, int last, double width, int reserved) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, first, last, width, reserved);
    if (call.programmed()) return call.result<int>();
    Sheet* sheet = nullptr;
    if (const int status = current(port, &sheet); status != 0) return status;
    if (first < 0 || last < first || last > XS_MAX_COLUMN) return XS_ERR_BAD_CELL;
    // Written as a negation so that NaN is refused as well, which width < 0 would let through.
    if (!(width >= 0)) return XS_ERR_BAD_ARGUMENT;
    // Each column gets its own entry, so a later call for a narrower range overrides only those
    // columns.
    for (int c = first; c <= last; ++c) sheet->widths[c] = width;
    return 0;
}

int XS_set_font(int port, int font, const XS_range_s* range) {
    hx::HostCall call(HX_CALL_SITE(__func__), port, font, range);
    if (call.programmed()) return call.result<int>();
    Sheet* sheet = nullptr;
    if (const int status = current(port, &sheet); status != 0) return status;
    if (range == nullptr) return XS_ERR_BAD_ARGUMENT;
    // Both corners must be cells of the sheet and in order; a single cell, with first equal to
    // last, is a valid range.
    if (!cell_ok(range->first_row, range->first_column) || !cell_ok(range->last_row, range->last_column) ||
        range->last_row < range->first_row || range->last_column < range->first_column)
        return XS_ERR_BAD_CELL;
    sheet->fonts.emplace_back(*range, font);
    return 0;
}

namespace hx::xs {

int sheet_count(int port) { return static_cast<int>(readable(port).sheets.size()); }

std::string sheet_name(int sheet, int port) {
    const Sheet* s = sheet_of(readable(port), sheet);
    return s ? s->name : "";
}

const Cell* cell(int sheet, int row, int column, int port) {
    const Sheet* s = sheet_of(readable(port), sheet);
    // A negative column has to go before the cast below, where it would turn into a huge index.
    if (s == nullptr || column < 0) return nullptr;
    auto it = s->rows.find(row);
    // Rows have different lengths, so a column past the row's end is an empty cell, not an error.
    if (it == s->rows.end() || static_cast<std::size_t>(column) >= it->second.size()) return nullptr;
    const Cell& c = it->second[static_cast<std::size_t>(column)];
    return filled(c) ? &c : nullptr;
}

int current_sheet(int port) { return readable(port).current; }

double width(int sheet, int column, int port) {
    const Sheet* s = sheet_of(readable(port), sheet);
    if (s == nullptr) return -1;
    auto it = s->widths.find(column);
    return it == s->widths.end() ? XS_DEFAULT_WIDTH : it->second;
}

int font(int sheet, int row, int column, int port) {
    const Sheet* s = sheet_of(readable(port), sheet);
    if (s == nullptr) return 0;
    // Searched from the newest range back, so the first hit is the font set last for the cell.
    for (auto it = s->fonts.rbegin(); it != s->fonts.rend(); ++it) {
        const XS_range_s& r = it->first;
        if (row >= r.first_row && row <= r.last_row && column >= r.first_column && column <= r.last_column)
            return it->second;
    }
    return 0;
}

std::string title(int port) { return readable(port).title; }

std::string csv(int sheet, int port) {
    const Sheet* s = sheet_of(readable(port), sheet);
    if (s == nullptr) return "";
    // The row map has no order, so the last filled row is found as a maximum. Rows holding only
    // emptied cells do not count.
    int last_row = 0;
    for (const auto& [row, cells] : s->rows)
        if (std::any_of(cells.begin(), cells.end(), filled)) last_row = std::max(last_row, row);
    std::string out;
    // Rows without cells still give a line, so line numbers match row numbers. With "a" in row 1
    // column 0 and 2 in row 3 column 1, the lines are a, an empty one, and ,2.
    for (int row = 1; row <= last_row; ++row) {
        auto it = s->rows.find(row);
        if (it != s->rows.end()) {
            const std::vector<Cell>& cells = it->second;
            std::size_t end = cells.size();
            while (end > 0 && !filled(cells[end - 1])) --end;
            // Empty cells before the row's last filled one still add their comma, which keeps the
            // columns aligned.
            for (std::size_t c = 0; c < end; ++c) out += (c ? "," : "") + csv_field(cells[c].text);
        }
        out += '\n';
    }
    return out;
}

}  // namespace hx::xs
