// The spreadsheet bridge: an application started by the host holds one
// in-memory workbook of numbered, named sheets whose cells (row from 1,
// column from 0) hold a text or a number; column widths, fonts of cell
// ranges and a title go with it. The newest workbook stays readable after
// XS_end_application (hx::xs), and a session reads its cells with
// `expect cell` and dumps a sheet as CSV.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"

inline constexpr int XS_MAX_ROW = 1048576;  // rows 1 to this
inline constexpr int XS_MAX_COLUMN = 16383;  // columns 0 to this
inline constexpr double XS_DEFAULT_WIDTH = 8.43;

inline constexpr int XS_ERR_NO_APPLICATION = 1;  // no started application has this handle
inline constexpr int XS_ERR_BAD_SHEET = 2;       // no sheet of that number
inline constexpr int XS_ERR_BAD_CELL = 3;        // a row or column outside the sheet, or an empty range
inline constexpr int XS_ERR_BAD_ARGUMENT = 4;    // a null text, a count below 1, a width below 0

// A block of cells, rows and columns inclusive.
struct XS_range_s {
    int first_row;
    int last_row;
    int first_column;
    int last_column;
};

// Starts the application with a workbook of one sheet (sheet 1, current)
// and answers its handle, or 0 when it cannot start (a test programs that).
int XS_start_application(const char* workbook, int mode);
// Shows the workbook to the user (recorded); 0 or XS_ERR_NO_APPLICATION.
int XS_dispatcher(int port);
// Ends the application; its workbook stays readable as the newest one.
int XS_end_application(int port);

// Inserts `count` sheets after sheet `after` (0: before the first); the
// sheets are numbered again from 1 in order.
int XS_insert_sheets(int port, int after, int count);
int XS_set_sheet_name(int port, int sheet, const char* name);
// Makes sheet `sheet` the current one (the last argument is the host's, kept).
int XS_set_sheet_number(int port, int sheet, int reserved);
int XS_set_title(int port, const char* title);

// Cells of the current sheet.
int XS_set_string(int port, int row, int column, const char* text);
int XS_set_number(int port, int row, int column, double value);
// The width of a column of the current sheet (XS_DEFAULT_WIDTH until set),
// -1 for an unknown application or a column outside the sheet.
double XS_ask_width(int port, int column);
// Sets the width of columns first to last; the last argument is the host's, kept.
int XS_set_width(int port, int first, int last, double width, int reserved);
int XS_set_font(int port, int font, const XS_range_s* range);

namespace hx::xs {

struct Cell {
    bool number = false;
    std::string text;  // the text, or the number as the sheet shows it (%.10g)
    double value = 0;
};

// The workbook of a live application (port), or else the newest ended one
// (port 0): its sheet count, a sheet's name, a cell (null when empty), its
// current sheet, a column's width and the font of a cell (0 unless set).
int sheet_count(int port = 0);
std::string sheet_name(int sheet, int port = 0);
const Cell* cell(int sheet, int row, int column, int port = 0);
int current_sheet(int port = 0);
double width(int sheet, int column, int port = 0);
int font(int sheet, int row, int column, int port = 0);
std::string title(int port = 0);
// A sheet as CSV: one line per row from 1 to its last filled row, cells
// from column 0 to the row's last filled one; texts with a comma, a quote
// or a line break are quoted, quotes doubled.
std::string csv(int sheet, int port = 0);

}  // namespace hx::xs
