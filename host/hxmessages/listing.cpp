/*
 * Keeps the listing window as one process-wide state: flat lines, structured entries, a count of
 * nested device opens and the unfinished tail of printed text. The writers all end in add_entry,
 * which flushes that tail, journals the line and stores it in both forms. A writer whose HostCall
 * is programmed returns before it touches the state, so no line appears. Registrars reset the
 * state, report devices left open and restore the device count after a host exception. The
 * accessors in hx::listing read the same state back.
 */
#include "hxmessages/listing.h"

#include <cstdarg>
#include <cstdio>

#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_exception.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/real_text.h"

namespace {

using hx::listing::Entry;
using hx::listing::Kind;

// lines and entries grow and empty together, so the same index in both names the same written
// line.
struct ListingState {
    // Set by listUIopen and cleared by the reset alone; closing the last device leaves it true.
    bool open = false;
    int devices = 0;  // nested device opens
    std::vector<std::string> lines;
    std::vector<Entry> entries;
    // What listUIprintf wrote after the last line end: the line it begins
    // is added once ended (or once another writer adds a line).
    std::string pending;
};

// The static is built on first use, so it exists whatever order the static initialisers of the
// program run in.
ListingState& listing_state() {
    static ListingState s;
    return s;
}

// Replaces the whole state, unfinished text included, so a pointer got from value_of earlier no
// longer holds.
const hx::StateRegistrar reset_listing{"listing", [] { listing_state() = ListingState{}; }};

const hx::GivesBack close_device_gives_back{"BASE_LISTWIN_close_device"};

// The device count at the last mark. The balance check reports the excess over it, and a host
// exception puts the count back to it.
int device_baseline = 0;
const hx::BalanceRegistrar listing_device_balance{{
    "listing device",
    [] {
        std::vector<std::string> problems;
        // With a baseline of 1 and 3 devices open the report says 2 left open; a count at or below
        // the baseline reports nothing.
        if (listing_state().devices > device_baseline)
            problems.push_back(std::to_string(listing_state().devices - device_baseline) + " listing device(s) left open");
        return problems;
    },
    [] { device_baseline = listing_state().devices; },
}};

// The host's command boundary ends the listing a host exception cut short.
const hx::HostExceptionRegistrar close_listing_devices{"listing device", [] { listing_state().devices = device_baseline; }};

// Declared ahead because the calls form a circle: flush_pending adds a line, and adding a line
// flushes first.
void add_line(const std::string& line);

void flush_pending() {
    if (listing_state().pending.empty()) return;
    std::string line;
    // The swap must empty the pending text before add_line runs. add_line comes back here through
    // add_entry, and with the text still in place the two would call each other without end.
    line.swap(listing_state().pending);
    add_line(line);
}

// The one place where lines and entries grow. Flushing first keeps the written order: with "abc"
// pending, adding "x" stores "abc" and then "x".
void add_entry(Entry entry, std::string line) {
    flush_pending();
    hx::journal().add_event("listing", line);
    // The move comes after the journal has read the line, since a moved-from string has no
    // dependable content.
    listing_state().lines.push_back(std::move(line));
    listing_state().entries.push_back(std::move(entry));
}

// The text serves as both the entry's label and the flat line. Both arguments copy it; moving one
// would make the result depend on the order in which arguments are evaluated.
void add(std::string line) { add_entry(Entry{Kind::text, line, "", 0}, line); }

void add_line(const std::string& line) { add(line); }

// For values whose flat line is not "label = value", such as the part heading; the two-argument
// form builds the usual line.
void add_value(const std::string& label, const std::string& value, const std::string& line) {
    add_entry(Entry{Kind::value, label, value, 0}, line);
}

void add_value(const std::string& label, const std::string& value) { add_value(label, value, label + " = " + value); }

std::string text(const char* t) { return t ? t : ""; }

}  // namespace

int listUIopen(const char* title, const char* file, const char* options) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, file, options);
    if (call.programmed()) return call.result<int>();
    listing_state().open = true;
    return 0;
}

// The text is stored as a single line even if it holds line ends; a null gives an empty line.
int listUIaddLine(const char* line) {
    hx::HostCall call(HX_CALL_SITE(__func__), line);
    if (call.programmed()) return call.result<int>();
    add(line ? line : "");
    return 0;
}

namespace {

// Formats and adds each line of the result; 1 when the format fails.
int add_formatted(const char* format, va_list ap) {
    if (format == nullptr) return 1;
    va_list copy;
    // Measuring the length uses up an argument list, so it works on a copy and leaves ap for the
    // pass that writes.
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return 1;
    // One byte more than the length, for the terminator vsnprintf writes; the resize below cuts it
    // off again.
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, ap);
    text.resize(static_cast<std::size_t>(n));
    // Drops one final line end, so "a\nb\n" adds two lines and not a third, empty one. "a\n\n"
    // still adds "a" and an empty line, and an empty result adds one empty line.
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) add(text.substr(start, nl - start));
    add(text.substr(start));
    return 0;
}

}  // namespace

// A stream of text: each line end ends a line; the text after the last
// one continues with the next call.
int listUIprintf(const char* format, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), format);
    if (call.programmed()) return call.result<int>();
    if (format == nullptr) return 1;
    va_list ap;
    va_start(ap, format);
    char buffer[1];
    va_list copy;
    va_copy(copy, ap);
    // A size of 0 writes nothing and returns the length needed, again on a copy of the arguments.
    const int n = std::vsnprintf(buffer, 0, format, copy);
    va_end(copy);
    // A failed format returns before the pending text is touched, so an unfinished line survives
    // it.
    if (n < 0) {
        va_end(ap);
        return 1;
    }
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, ap);
    va_end(ap);
    text.resize(static_cast<std::size_t>(n));
    std::string pending;
    // The old tail is taken out of the state before any line is added; otherwise add_entry would
    // flush it as a line of its own. With "ab" pending, printing "c\nd" adds the line "abc" and
    // leaves "d" pending.
    pending.swap(listing_state().pending);
    text = pending + text;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) add(text.substr(start, nl - start));
    // Empty when the text ended in a line end, so nothing is carried over.
    listing_state().pending = text.substr(start);
    return 0;
}

void base_ListWin_OutputInteger(const char* text, int value) {
    hx::HostCall call(HX_CALL_SITE(__func__), text, value);
    if (call.programmed()) return;
    // The parameter hides the helper of the same name, hence the null test written out here.
    // "Count" and 3 give the flat line "Count 3" and the value "3".
    const std::string label = text ? text : "";
    add_value(label, std::to_string(value), label + " " + std::to_string(value));
}

int base_ListWin_OutputLine(const char* line) {
    hx::HostCall call(HX_CALL_SITE(__func__), line);
    if (call.programmed()) return call.result<int>();
    add(line ? line : "");
    return 0;
}

int base_ListWin_OutputString(const char* name, const char* value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    add_value(::text(name), ::text(value));
    return 0;
}

int base_ListWin_OutputIntPair(const char* name, int value) {
    hx::HostCall call(HX_CALL_SITE(__func__), name, value);
    if (call.programmed()) return call.result<int>();
    add_value(::text(name), std::to_string(value));
    return 0;
}

// Unlike listUIprintf, a last piece without a line end is added at once as a whole line and does
// not wait for the next call.
int base_ListWin_OutputPrintf(const char* format, ...) {
    hx::HostCall call(HX_CALL_SITE(__func__), format);
    if (call.programmed()) return call.result<int>();
    va_list ap;
    va_start(ap, format);
    int status = add_formatted(format, ap);
    va_end(ap);
    return status;
}

// Empties both forms of the lines together; the open flag and the device count stay as they are.
int listUIcleanText() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    listing_state().lines.clear();
    listing_state().entries.clear();
    return 0;
}

// Buffering is recorded but has no effect on the writers here, which add their lines at once.
int LISTUI_buffer_text() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }
int LISTUI_flush_text() { return hx::recorded<int>(HX_CALL_SITE(__func__)); }

namespace hx::listing {
// A reference to the live list, so later writes show through it. Text that listUIprintf has not
// yet ended is not in it.
const std::vector<std::string>& lines() { return listing_state().lines; }
void write(const std::string& line) { add(line); }
const std::vector<Entry>& entries() { return listing_state().entries; }
// Searches from the end, so a label written twice answers its later value. The kind is tested too,
// because a plain text keeps its words in the label field. The pointer leads into the entries:
// copy the value before anything more is written or cleared.
const std::string* value_of(const std::string& label) {
    const auto& all = listing_state().entries;
    for (auto it = all.rbegin(); it != all.rend(); ++it)
        if (it->kind == Kind::value && it->label == label) return &it->value;
    return nullptr;
}
bool is_open() { return listing_state().open; }
int open_devices() { return listing_state().devices; }
}  // namespace hx::listing

void JAX_INFORMATION_display_feature_details(unsigned int feature, int mode) {
    hx::recorded<void>(HX_CALL_SITE(__func__), feature, mode);
}

namespace {

// A first open that a host error ends (its clean or its open throwing)
// leaves no device open: the caller, which saw the open fail, closes none.
int open_device(bool header) {
    // An inner open neither empties nor shows the window again; it adds to the count and answers
    // 0.
    if (listing_state().devices > 0) {
        ++listing_state().devices;
        return 0;
    }
    // Emptying and opening go through the host functions, so each makes its own HostCall and can
    // be programmed separately.
    if (header) listUIcleanText();
    const int code = listUIopen(nullptr, nullptr, nullptr);
    // Counted even when listUIopen answers a nonzero code, so such an open still needs its close.
    ++listing_state().devices;
    return code;
}

}  // namespace

int BASE_LISTWIN_open_device() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    // A programmed open counts no device, so an unprogrammed close after it answers
    // LISTWIN_ERR_NOT_OPEN unless another device is open.
    if (call.programmed()) return call.result<int>();
    return open_device(true);
}

int BASE_LISTWIN_open_device_no_header() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    return open_device(false);
}

int BASE_LISTWIN_close_device() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<int>();
    // Keeps the count from going below zero, which the test for an outermost open relies on.
    if (listing_state().devices == 0) return LISTWIN_ERR_NOT_OPEN;
    --listing_state().devices;
    return 0;
}

logical BASE_LISTWIN_is_listdev_closed() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return call.result<logical>();
    return listing_state().devices == 0;
}

// Style -1 starts a report (no line); 0, 1 and 2 draw a separator line.
int base_ListWin_OutputSep(int style) {
    hx::HostCall call(HX_CALL_SITE(__func__), style);
    if (call.programmed()) return call.result<int>();
    if (style < 0) return 0;
    // The style is kept in the entry alone; the flat line is the same 60 dashes for each style
    // drawn.
    add_entry(Entry{Kind::separator, "", "", style}, std::string(60, '-'));
    return 0;
}

int base_ListWin_OutputReal(const char* label, double value) {
    hx::HostCall call(HX_CALL_SITE(__func__), label, value);
    if (call.programmed()) return call.result<int>();
    add_value(text(label), hx::real_text(value, 6));
    return 0;
}

int base_ListWin_OutputPart(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<int>();
    const hx::part::PartRecord* record = hx::part::find_part(part);
    // An unknown part writes no line. A known one is stored under the fixed label "Part", so
    // value_of("Part") gives the part listed last.
    if (record == nullptr) return 1;
    add_value("Part", record->name, "Part: " + record->name);
    return 0;
}

int base_ListWin_RealUnits(const char* label, double value, double factor) {
    hx::HostCall call(HX_CALL_SITE(__func__), label, value, factor);
    if (call.programmed()) return call.result<int>();
    // The value is scaled before it becomes text, so value_of answers the scaled number.
    add_value(text(label), hx::real_text(value * factor, 6));
    return 0;
}

int base_ListWin_PointUnits(const char* label, const double work[3], const double absolute[3], double factor) {
    hx::HostCall call(HX_CALL_SITE(__func__), label, work, absolute, factor);
    if (call.programmed()) return call.result<int>();
    // Both points are checked before the first line is written, so a null never leaves half of the
    // pair in the listing.
    if (work == nullptr || absolute == nullptr) return 1;
    const auto point = [factor](const double p[3]) {
        return hx::real_text(p[0] * factor, 6) + " " + hx::real_text(p[1] * factor, 6) + " " + hx::real_text(p[2] * factor, 6);
    };
    // The suffix is part of the stored label: a point labelled "Origin" is found under "Origin
    // (WCS)" and "Origin (ABS)", not under "Origin".
    add_value(text(label) + " (WCS)", point(work));
    add_value(text(label) + " (ABS)", point(absolute));
    return 0;
}

int base_ListWin_AddLine(const char* line) {
    hx::HostCall call(HX_CALL_SITE(__func__), line);
    if (call.programmed()) return call.result<int>();
    add(text(line));
    return 0;
}

// Recorded as a call; no line about the objects reaches the listing.
int bui_Object_ListInfo_odb(int count, const tag_t* objects) { return hx::recorded<int>(HX_CALL_SITE(__func__), count, objects); }
