// The listing window's report device: opening, separators and real values.
#include <cstdio>
#include <string>

#include "hxmessages/listing.h"
#include "standin/host_call.h"

int BASE_LISTWIN_open_device() {
    hx::HostCall call(__func__);
    if (call.programmed()) return call.result<int>();
    // Passes no title, file or options, and hands back the code of listUIopen.
    return listUIopen(nullptr, nullptr, nullptr);
}

int base_ListWin_OutputSep(int style) {
    hx::HostCall call(__func__, style);
    if (call.programmed()) return call.result<int>();
    // Style 1 gives 60 dashes; for another style the count is 0 and an empty line is added.
    return listUIaddLine(std::string(style == 1 ? 60 : 0, '-').c_str());
}

int base_ListWin_OutputReal(const char* label, double value) {
    hx::HostCall call(__func__, label, value);
    if (call.programmed()) return call.result<int>();
    char buffer[64];
    // Six significant digits need at most 13 characters, as in "-1.23457e+100", so the buffer
    // never cuts the number.
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return listUIaddLine((std::string(label ? label : "") + " = " + buffer).c_str());
}
