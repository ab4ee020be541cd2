// The host's clock: a reading of the current date and time, its date as
// text and its hour and minute; the compact time the host stamps objects
// with (seconds since 1 January 1970 of the clock's own reading) and its
// formatting. Tests fix the reading with hx::set_clock;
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

// A compact time: seconds since 1-Jan-1970 00:00 of the clock's reading.
using CLOCK_comp_time_t = long long;
// Text of CLOCK_format_date_time: "dd-Mon-yyyy hh:mm" and its terminator.
inline constexpr int CLOCK_TEXT_SIZE = 18;
// Date styles of CLOCK_format_date_time: "dd-Mon-yyyy" (as clkds writes it).
inline constexpr int CLOCK_DATE_DAY_MONTH_YEAR = 10;

// The clock's reading now as a compact time. 0, or 1 for no output.
int CLOCK_ask_qj_comp_time(CLOCK_comp_time_t* time);
// A compact time back as a reading. 0, or 1 for no output or a time before 1970.
int CLOCK_qj_comp_to_date(CLOCK_comp_time_t time, CLK_reading_s* date);
// The compact time as text into `text` (CLOCK_TEXT_SIZE bytes): the date in
// `date_style` (CLOCK_DATE_DAY_MONTH_YEAR), followed with `time_style` 1 by
// " hh:mm" (0: the date alone). 0, or 1 for another style, a time before
// 1970 or no text (the text untouched).
int CLOCK_format_date_time(CLOCK_comp_time_t time, int time_style, int date_style, char* text);

// The local date and time decoded, as the host's reports stamp them: the
// month counts from 0.
struct date_s {
    short year;
    unsigned char month;  // 0..11
    unsigned char day;    // 1..31
    unsigned char hour;
    unsigned char minute;
};
// Reads the clock into *date. The stand-in's decoded clock is fixed, so that
// reports stamped with it compare exactly: the reading hx::set_clock fixed,
// or else 18-Dec-2026 09:30. 0, or 1 for no output.
int CLOCK_local_decoded_time(date_s* date);

namespace hx {
void set_clock(const CLK_reading_s& reading);
}  // namespace hx
