// The listing window: information reports, one line at a time.
#pragma once

#include <string>
#include <vector>

#include "hxcore/types.h"

// Opens (shows) the listing window; the texts name a title, a file and options, all optional.
int listUIopen(const char* title, const char* file, const char* options);
int listUIaddLine(const char* line);
// Formats, then adds each line of the result.
int listUIprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The listing window's output stream: a text followed by an integer.
void base_ListWin_OutputInteger(const char* text, int value);
// The host's listing of a feature's details (mode 0: the usual details).
void JAX_INFORMATION_display_feature_details(unsigned int feature, int mode);
// The host's information listing of objects (recorded).
int bui_Object_ListInfo_odb(int count, const tag_t* objects);
// Empties the window.
int listUIcleanText();

// The information window's line writers, as feature inquiries use them: a
// line, a "name = value" pair, a formatted text (one entry per line of it).
int base_ListWin_OutputLine(const char* line);
int base_ListWin_OutputString(const char* name, const char* value);
// A "name = value" pair of an integer.
int base_ListWin_OutputIntPair(const char* name, int value);
int base_ListWin_OutputPrintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The listing window as a device: open (empties and shows it), a separator
// (style -1 starts a report and draws nothing; 0, 1, 2 draw a line of
// dashes), a labelled real value "label = value", close.
int BASE_LISTWIN_open_device();
int base_ListWin_OutputSep(int style);
int base_ListWin_OutputReal(const char* label, double value);
int BASE_LISTWIN_close_device();

// Buffers the listing's text until LISTUI_flush_text shows it.
int LISTUI_buffer_text();
int LISTUI_flush_text();

namespace hx::listing {
const std::vector<std::string>& lines();
bool is_open();
}  // namespace hx::listing

