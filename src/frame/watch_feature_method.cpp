// "Watch Feature Method": switches the object manager's tracing of attribute
// requests and of method invocations on and off; the traces go to the
// host's system log.
#include <cstdarg>
#include <cstdio>
#include <string>

#include "frame/developer_menus.h"
#include "hxcore/debug_switches.h"
#include "hxcore/error.h"
#include "hxdialog/gt.h"

namespace {

// The runtime's print functions, in the shapes the trace record takes.
int print_to(std::FILE* stream, const char* format, ...) {
    va_list args;
    va_start(args, format);
    int n = std::vfprintf(stream, format, args);
    va_end(args);
    return n;
}

OM_check_control_s trace_control() {
    OM_check_control_s control{};
    control.stream = ERROR_ask_system_log_stream();
    control.print = print_to;
    control.vprint = std::vfprintf;
    return control;
}

}  // namespace

extern "C" int watch_feature_method() {
    static OM_check_control_s control;
    control = trace_control();
    C_MSG_s title = C_MSG_title("Watch Feature Method");
    for (;;) {
        std::string options = std::string(METH_ask_attribute_debug() ? "Ask attribute ON*" : "Ask Attribute OFF*") +
                              (METH_ask_method_debug() ? "Invoke method ON*" : "Invoke method OFF*");
        C_MSG_s entries = C_MSG_entries(options.c_str());
        int default_item = 0, flags = 0, response = 0;
        gt101(&title, &entries, &default_item, &flags, &response);
        if (response <= 4) return response;
        if (response == 5)
            METH_set_attribute_debug(METH_ask_attribute_debug() ? nullptr : &control);
        else if (response == 6)
            METH_set_method_debug(METH_ask_method_debug() ? nullptr : &control);
        else
            ERROR_internal("watch_feature_method", 109, "I don't understand response %d", response);
    }
}
