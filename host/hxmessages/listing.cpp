#include "hxmessages/listing.h"

#include <cstdarg>
#include <cstdio>

#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

struct ListingState {
    bool open = false;
    std::vector<std::string> lines;
};

ListingState& state() {
    static ListingState s;
    return s;
}

const hx::StateRegistrar reset_listing{"listing", [] { state() = ListingState{}; }};

void add(std::string line) {
    hx::journal().add_event("listing", line);
    state().lines.push_back(std::move(line));
}

}  // namespace

int listUIopen(const char* title, const char* file, const char* options) {
    hx::HostCall call(__func__, title, file, options);
    if (call.programmed()) return call.result<int>();
    state().open = true;
    return 0;
}

int listUIaddLine(const char* line) {
    hx::HostCall call(__func__, line);
    if (call.programmed()) return call.result<int>();
    add(line ? line : "");
    return 0;
}

namespace {

// Formats and adds each line of the result; 1 when the format fails.
int add_formatted(const char* format, va_list ap) {
    if (format == nullptr) return 1;
    va_list copy;
    va_copy(copy, ap);
    int n = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (n < 0) return 1;
    std::string text(static_cast<std::size_t>(n) + 1, '\0');
    std::vsnprintf(text.data(), text.size(), format, ap);
    text.resize(static_cast<std::size_t>(n));
    if (!text.empty() && text.back() == '\n') text.pop_back();
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1) add(text.substr(start, nl - start));
    add(text.substr(start));
    return 0;
}

}  // namespace

int listUIprintf(const char* format, ...) {
    hx::HostCall call(__func__, format);
    if (call.programmed()) return call.result<int>();
    va_list ap;
    va_start(ap, format);
    int status = add_formatted(format, ap);
    va_end(ap);
    return status;
}

void base_ListWin_OutputInteger(const char* text, int value) {
    hx::HostCall call(__func__, text, value);
    if (call.programmed()) return;
    add(std::string(text ? text : "") + " " + std::to_string(value));
}

int base_ListWin_OutputLine(const char* line) {
    hx::HostCall call(__func__, line);
    if (call.programmed()) return call.result<int>();
    add(line ? line : "");
    return 0;
}

int base_ListWin_OutputString(const char* name, const char* value) {
    hx::HostCall call(__func__, name, value);
    if (call.programmed()) return call.result<int>();
    add(std::string(name ? name : "") + " = " + (value ? value : ""));
    return 0;
}

int base_ListWin_OutputIntPair(const char* name, int value) {
    hx::HostCall call(__func__, name, value);
    if (call.programmed()) return call.result<int>();
    add(std::string(name ? name : "") + " = " + std::to_string(value));
    return 0;
}

int base_ListWin_OutputPrintf(const char* format, ...) {
    hx::HostCall call(__func__, format);
    if (call.programmed()) return call.result<int>();
    va_list ap;
    va_start(ap, format);
    int status = add_formatted(format, ap);
    va_end(ap);
    return status;
}

int listUIcleanText() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    state().lines.clear();
    return 0;
}

int LISTUI_buffer_text() { return hx::recorded<int>(__func__); }
int LISTUI_flush_text() { return hx::recorded<int>(__func__); }

namespace hx::listing {
const std::vector<std::string>& lines() { return state().lines; }
bool is_open() { return state().open; }
}  // namespace hx::listing

void JAX_INFORMATION_display_feature_details(unsigned int feature, int mode) {
    hx::recorded<void>(__func__, feature, mode);
}

int BASE_LISTWIN_open_device() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    listUIcleanText();
    return listUIopen(nullptr, nullptr, nullptr);
}

// Style -1 starts a report (no line); 0, 1 and 2 draw a separator line.
int base_ListWin_OutputSep(int style) {
    hx::HostCall call(__func__, style);
    if (call.programmed()) return call.result<int>();
    if (style < 0) return 0;
    return listUIaddLine(std::string(60, '-').c_str());
}

int BASE_LISTWIN_close_device() { return hx::recorded<int>(__func__); }

int base_ListWin_OutputReal(const char* label, double value) {
    hx::HostCall call(__func__, label, value);
    if (call.programmed()) return call.result<int>();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return listUIaddLine((std::string(label ? label : "") + " = " + buffer).c_str());
}

int bui_Object_ListInfo_odb(int count, const tag_t* objects) { return hx::recorded<int>(__func__, count, objects); }
