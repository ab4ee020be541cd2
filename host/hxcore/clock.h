// The host's clock: a reading of the current date and time, its date as
// text and its hour and minute. Tests fix the reading with hx::set_clock;
// otherwise it is the system's local time.
#pragma once

struct CLK_reading_s {
    int year;    // e.g. 2024
    int month;   // 1..12
    int day;     // 1..31
    int hour;    // 0..23
    int minute;  // 0..59
    int second;  // 0..59
};

inline constexpr int CLK_DATE_SIZE = 12;  // "dd-Mon-yyyy" and its terminator

// Reads the clock.
int clkrc(CLK_reading_s* now);
// The reading's date as "dd-Mon-yyyy" into `date` (CLK_DATE_SIZE bytes).
int clkds(const CLK_reading_s* reading, char* date);
// The reading's hour and minute.
int clkmv(const CLK_reading_s* reading, int* hour, int* minute);

namespace hx {
void set_clock(const CLK_reading_s& reading);
}  // namespace hx
