/*
 * Reads, converts and prints times, with one optional fixed reading as the only shared state.
 * hx::set_clock stores it and the registered reset empties it; while it is set, it replaces the
 * system time in clkrc, and through clkrc in CLOCK_ask_qj_comp_time. Computed times are seconds
 * since 1-Jan-1970, turned into calendar fields and back by two helpers that mirror each other.
 */
#include "hxcore/clock.h"

#include <cstdio>
#include <ctime>
#include <optional>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Empty means that no time has been set, which differs from a reading of zeros.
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
    // The tm fields count years from 1900 and months from 0, while a reading holds the full year
    // and months from 1.
    localtime_r(&t, &local);
    *now = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec};
    return 0;
}

int CLOCK_local_decoded_time(date_s* date) {
    hx::HostCall call(HX_CALL_SITE(__func__), date);
    if (call.programmed()) return call.result<int>();
    if (date == nullptr) return 1;
    // Without a set reading this answers a constant, not the system time as clkrc does, so results
    // built on it repeat. The month is stored from 0, so 12 becomes 11, and the seconds are
    // dropped.
    const CLK_reading_s r = fixed() ? *fixed() : CLK_reading_s{2026, 12, 18, 9, 30, 0};
    *date = date_s{static_cast<short>(r.year), static_cast<unsigned char>(r.month - 1),
                   static_cast<unsigned char>(r.day), static_cast<unsigned char>(r.hour),
                   static_cast<unsigned char>(r.minute)};
    return 0;
}

int clkds(const CLK_reading_s* reading, char* date) {
    hx::HostCall call(HX_CALL_SITE(__func__), reading, date);
    if (call.programmed()) return call.result<int>();
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month is checked because it indexes the table; day and year are only cut to their
    // printed width. Day 7, month 3, year 2026 prints as "07-Mar-2026".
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

namespace {

// Days since 1-Jan-1970 of a civil date, and back (proleptic Gregorian).
long long days_from_civil(int y, int m, int d) {
    // January and February count as the end of the year before, which puts the leap day last. For
    // 1-Jan-1970, y becomes 1969, era 4, yoe 369, doy 306 and doe 135080; 4 * 146097 + 135080 -
    // 719468 is 0.
    y -= m <= 2;
    // Division truncates toward zero, so negative years are shifted first to round down.
    const long long era = (y >= 0 ? y : y - 399) / 400;
    const long long yoe = y - era * 400;
    // Months run from March as 0; 153 is the number of days in five months from there.
    const long long doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const long long doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

// Needs seconds from 0 on, as the remainder of a negative value would give negative hours; both
// callers refuse negative times.
CLK_reading_s civil_from_seconds(long long seconds) {
    const long long days = seconds / 86400, rest = seconds % 86400;
    const long long z = days + 719468;
    const long long era = z / 146097;
    const long long doe = z - era * 146097;
    // Takes out the leap days before dividing by 365, so the last day of a leap year does not slip
    // into the next.
    const long long yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const long long doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const long long mp = (5 * doy + 2) / 153;
    const int day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    // Turns the March-based month back: 0 is March, 9 December, 10 January. For the latter two
    // months of that count, the next line adds the year that days_from_civil took off.
    const int month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    const int year = static_cast<int>(yoe + era * 400 + (month <= 2));
    return {year, month, day, static_cast<int>(rest / 3600), static_cast<int>(rest % 3600 / 60),
            static_cast<int>(rest % 60)};
}

}  // namespace

// The local reading is counted as if it were UTC, so the value carries no time zone and converts
// back to the same local fields.
int CLOCK_ask_qj_comp_time(CLOCK_comp_time_t* time) {
    hx::HostCall call(HX_CALL_SITE(__func__), time);
    if (call.programmed()) return call.result<int>();
    CLK_reading_s now{};
    if (time == nullptr || clkrc(&now) != 0) return 1;
    *time = days_from_civil(now.year, now.month, now.day) * 86400 + now.hour * 3600 + now.minute * 60 + now.second;
    return 0;
}

int CLOCK_qj_comp_to_date(CLOCK_comp_time_t time, CLK_reading_s* date) {
    hx::HostCall call(HX_CALL_SITE(__func__), time, date);
    if (call.programmed()) return call.result<int>();
    if (date == nullptr || time < 0) return 1;
    *date = civil_from_seconds(time);
    return 0;
}

int CLOCK_format_date_time(CLOCK_comp_time_t time, int time_style, int date_style, char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), time, time_style, date_style, text);
    if (call.programmed()) return call.result<int>();
    // Style 0 prints the date alone, 1 adds hours and minutes: time 0 gives "01-Jan-1970 00:00".
    // Other styles are refused with the text untouched.
    if (text == nullptr || time < 0 || date_style != CLOCK_DATE_DAY_MONTH_YEAR || (time_style != 0 && time_style != 1))
        return 1;
    static const char* const months[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                           "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    // The month comes out as 1 to 12, so the table needs no check as in clkds.
    const CLK_reading_s r = civil_from_seconds(time);
    // A time from 0 on has no negative field: as unsigned values the
    // compiler sees that each fits its width.
    const auto two = [](int v) { return static_cast<unsigned>(v) % 100u; };
    const unsigned year = static_cast<unsigned>(r.year) % 10000u;
    if (time_style == 0)
        std::snprintf(text, CLOCK_TEXT_SIZE, "%02u-%s-%04u", two(r.day), months[r.month - 1], year);
    else
        std::snprintf(text, CLOCK_TEXT_SIZE, "%02u-%s-%04u %02u:%02u", two(r.day), months[r.month - 1], year,
                      two(r.hour), two(r.minute));
    return 0;
}

namespace hx {
void set_clock(const CLK_reading_s& reading) { fixed() = reading; }
}  // namespace hx
