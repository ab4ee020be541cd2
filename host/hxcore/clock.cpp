#include "hxcore/clock.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::optional<CLK_reading_s>& fixed() {
    static std::optional<CLK_reading_s> reading;
    return reading;
}

const hx::StateRegistrar reset_clock{"clock", [] { fixed().reset(); }};

}  // namespace

int clkrc(CLK_reading_s* now) {
    hx::HostCall call(HX_CALL_SITE(__func__), now);
    if (call.programmed()) return call.result<int>();
    if (now == nullptr) return 1;
    if (fixed()) {
        *now = *fixed();
        return 0;
    }
    std::time_t t = std::time(nullptr);
    std::tm local{};
    localtime_r(&t, &local);
    *now = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return 0;
}

int clkds(const CLK_reading_s* reading, char* date) {
    hx::HostCall call(HX_CALL_SITE(__func__), reading, date);
    if (call.programmed()) return call.result<int>();
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (reading == nullptr || date == nullptr || reading->month < 1 || reading->month > 12) return 1;
    std::snprintf(date, CLK_DATE_SIZE, "%02d-%s-%04d", reading->day % 100, months[reading->month - 1],
                  reading->year % 10000);
    return 0;
}

int clkmv(const CLK_reading_s* reading, int* hour, int* minute) {
    hx::HostCall call(HX_CALL_SITE(__func__), reading, hour, minute);
    if (call.programmed()) return call.result<int>();
    if (reading == nullptr || hour == nullptr || minute == nullptr) return 1;
    *hour = reading->hour;
    *minute = reading->minute;
    return 0;
}

namespace hx {
void set_clock(const CLK_reading_s& reading) { fixed() = reading; }
}  // namespace hx
