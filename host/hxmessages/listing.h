// The listing window: information reports, one line at a time.
#pragma once

#include <string>
#include <vector>

// Opens (shows) the listing window; the texts name a title, a file and options, all optional.
int listUIopen(const char* title, const char* file, const char* options);
int listUIaddLine(const char* line);
// Formats, then adds each line of the result.
int listUIprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The listing window's output stream: a formatted text, and a text followed
// by an integer, each added as lines.
void base_ListWin_OutputPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
void base_ListWin_OutputInteger(const char* text, int value);
// Empties the window.
int listUIcleanText();

namespace hx::listing {
const std::vector<std::string>& lines();
bool is_open();
}  // namespace hx::listing

// The listing-window device of information reports: opens the window, then
// writes separator lines, plain lines and labelled values ("label : value").
int BASE_LISTWIN_open_device();
// Style 1 is a line of dashes.
int base_ListWin_OutputSep(int style);
int base_ListWin_OutputLine(const char* text);
int base_ListWin_OutputString(const char* label, const char* text);
int base_ListWin_OutputReal(const char* label, double value);
