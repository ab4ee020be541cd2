// What the parameter dialogs of the skin menus share: the alignment
// choices in the order the dialogs list them with their stored codes, the
// end-constraint labels, and the smallest fitting tolerance.
#pragma once

// Stored alignment codes.
inline constexpr int SKIN_ALIGN_PARAMETER = 1;
inline constexpr int SKIN_ALIGN_ARCLENGTH = 2;
inline constexpr int SKIN_ALIGN_DISTANCE = 3;
inline constexpr int SKIN_ALIGN_ANGLES = 4;
inline constexpr int SKIN_ALIGN_SPINE = 5;
inline constexpr int SKIN_ALIGN_BY_POINTS = 6;
inline constexpr int SKIN_ALIGN_SPLINE_POINTS = 7;
inline constexpr int SKIN_ALIGN_BY_SEGMENTS = 8;

struct SKIN_menu_alignment_s {
    const char* label;
    int code;
};
// Through curves lists all eight; ruled the first six.
inline constexpr SKIN_menu_alignment_s SKIN_menu_alignments[] = {
    {"Parameter", SKIN_ALIGN_PARAMETER}, {"Arclength", SKIN_ALIGN_ARCLENGTH},
    {"By Points", SKIN_ALIGN_BY_POINTS}, {"Distance", SKIN_ALIGN_DISTANCE},
    {"Angles", SKIN_ALIGN_ANGLES},       {"Spine Curve", SKIN_ALIGN_SPINE},
    {"Spline Points", SKIN_ALIGN_SPLINE_POINTS}, {"By Segments", SKIN_ALIGN_BY_SEGMENTS},
};
inline constexpr int SKIN_MENU_ALIGNMENTS = 8;
inline constexpr int SKIN_MENU_RULED_ALIGNMENTS = 6;
static_assert(sizeof(SKIN_menu_alignments) / sizeof(SKIN_menu_alignments[0]) == SKIN_MENU_ALIGNMENTS);

// The code of an option index (Parameter for an index outside the list).
constexpr int SKIN_menu_alignment_code(int index) {
    return index >= 0 && index < SKIN_MENU_ALIGNMENTS ? SKIN_menu_alignments[index].code : SKIN_ALIGN_PARAMETER;
}

inline constexpr const char* SKIN_menu_constraint_labels[3] = {"No Constraint", "Tangency", "Curvature"};

// A fitting tolerance below this is exact fitting, which only some
// alignments allow.
inline constexpr double SKIN_MENU_MIN_TOLERANCE = 1e-6;
// Parameter and By Points allow it; the tolerance field also lets Spline
// Points pass (its OK clears the tolerance anyway).
constexpr bool SKIN_menu_allows_zero_tolerance(int code, bool spline_points_too) {
    return code == SKIN_ALIGN_PARAMETER || code == SKIN_ALIGN_BY_POINTS ||
           (spline_points_too && code == SKIN_ALIGN_SPLINE_POINTS);
}
