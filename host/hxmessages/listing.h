// The listing window: information reports, one line at a time. Besides the
// flat text (hx::listing::lines) every line is kept structured
// (hx::listing::entries): a labelled value keeps its label and value, a
// separator its kind, so tests and sessions (`expect listing-value`) read a
// value by its label.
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
// The listing window as a device. Opens nest: the outermost open shows the
// window (BASE_LISTWIN_open_device also empties it, the header-less open
// keeps what it holds), inner ones only count, and each open is closed
// once; a close with none open answers LISTWIN_ERR_NOT_OPEN. A device left
// open after a command fails the balance check "listing device".
inline constexpr int LISTWIN_ERR_NOT_OPEN = 1;
int BASE_LISTWIN_open_device();
int BASE_LISTWIN_open_device_no_header();
int BASE_LISTWIN_close_device();
// True while no device is open.
logical BASE_LISTWIN_is_listdev_closed();
// A separator (style -1 starts a report and draws nothing; 0, 1, 2 draw a
// line of dashes), a labelled real value "label = value" (%.6g).
int base_ListWin_OutputSep(int style);
int base_ListWin_OutputReal(const char* label, double value);
// The part heading "Part: NAME" of a part (NAME as the user named its file); 1 for no part.
int base_ListWin_OutputPart(tag_t part);
// A real in display units: "label = value x factor" (%.6g).
int base_ListWin_RealUnits(const char* label, double value, double factor);
// A point or vector in display units, on two lines "label (WCS) = X Y Z"
// (the work value) and "label (ABS) = X Y Z" (the absolute value), each
// coordinate times the factor (%.6g).
int base_ListWin_PointUnits(const char* label, const double work[3], const double absolute[3], double factor);
// A line of a host string.
int base_ListWin_AddLine(const char* line);

// Buffers the listing's text until LISTUI_flush_text shows it.
int LISTUI_buffer_text();
int LISTUI_flush_text();

namespace hx::listing {

enum class Kind { text, value, separator };

// One line as it was written: a text; a label with its value (as the flat
// line shows it); a separator with its style.
struct Entry {
    Kind kind = Kind::text;
    std::string label;  // the text, or the value's label
    std::string value;
    int style = 0;
};

const std::vector<std::string>& lines();
// A line written by a host service of its own (not journaled as a call).
void write(const std::string& line);
const std::vector<Entry>& entries();
// The value written last under the label, or null when none was.
const std::string* value_of(const std::string& label);
bool is_open();
// Devices open now (nested opens count each).
int open_devices();

}  // namespace hx::listing

