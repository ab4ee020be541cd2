// Status codes of the studio spline's operations, and the three ways the
// command and the manager read them. 0 is done, 101 to 111 tell something,
// 200 and above refuse or fail.
#pragma once

enum STSP_status_t : int {
    STSP_DONE = 0,
    STSP_CANNOT_BUILD_YET = 101,
    STSP_LOADED_NON_ASSOCIATIVE = 102,   // manager: a non-associative spline was loaded by double click
    STSP_LOADED_FEATURE = 103,           // manager: a feature's spline was loaded
    STSP_GESTURE_CACHED = 105,
    STSP_XYZ_TOOL_ROTATED = 110,
    STSP_SAME_AS_LAST_POINT = 201,
    STSP_END_CONSTRAINED = 202,
    STSP_SINGLE_SEGMENT_DEGREE = 203,
    STSP_END_HAS_G3 = 204,
    STSP_END_HAS_SYMMETRY = 205,
    STSP_CANNOT_LOAD = 206,              // manager: the curve or feature cannot be loaded, or a spline cannot join
    STSP_TOO_FEW_POLES = 207,
    STSP_DEGREE_TOO_LOW_G1 = 209,
    STSP_DEGREE_TOO_LOW_G2 = 210,
    STSP_DEGREE_TOO_LOW_G3 = 211,
    STSP_DEGREE_TOO_LOW_SYMMETRIC = 212,
    STSP_CLOSED_NEEDS_3 = 213,
    STSP_CLOSED_FIRST_POLE = 214,
    STSP_CLOSED_LAST_POLE = 215,
    STSP_CLOSED_ENDS_COINCIDE = 216,
    STSP_HOST_CURVE_FAILED = 217,
    STSP_COMMIT_FAILED = 220,            // event 10013: the new spline could not be committed
    STSP_KEY_PRESENT = 219,
    STSP_EDIT_COMMIT_FAILED = 221,       // event 10013 of an edit, or a refused matched-knot change
    STSP_CANNOT_ADOPT_FIRST = 222,
    STSP_CANNOT_ADOPT_LAST = 227,
    STSP_CANNOT_READ_CURVE = 228,
    STSP_METHOD_CHANGE_REFUSED = 228,    // manager: the user kept the original's defining data
    STSP_NO_KNOT = 229,
    STSP_NOT_ADMITTED_FIRST = 230,
    STSP_NO_DIRECTION = 231,             // geometry services: no usable direction or section
    STSP_ZERO_VECTOR = 234,              // geometry services: the vector cancelled out
    STSP_SYMMETRY_ONE_END = 237,
    STSP_OTHER_PART = 238,
    STSP_UNDER_CONSTRAINED = 239,
    STSP_NO_GUIDE_CURVE = 240,
};

// A refusal: the event's incremental mark is undone, a start ends the run.
// ("200 or more but not 200" is the same test on integers.)
inline bool stsp_refused(int status) { return status > 200; }
// 200 and above: handed back to the caller as it is.
inline bool stsp_in_failure_band(int status) { return status >= 200; }

// The one sink of the spline's and its positions' reports (standard output).
void stsp_report(const char* format, ...) __attribute__((format(printf, 1, 2)));
