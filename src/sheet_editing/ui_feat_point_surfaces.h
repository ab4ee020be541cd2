// Surface through Points, Surface from Poles and Foreign surface: classic
// menus that make free-form geometry from rows of points entered row by row
// or read from a points file, or retrieve it by label from the host's
// foreign-data interface.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/types.h"

extern "C" {
// The commands, as the host menu starts them.
BREVEL_API void UI_FEAT_through_points_menu();
BREVEL_API void UI_FEAT_from_poles_menu();
BREVEL_API void UI_FEAT_foreign_menu();
}

namespace brevel::sheet_editing {

// Patch types (positions in "Patch Type") and closed types ("Closed Along").
inline constexpr int kSinglePatch = 0, kMultiplePatches = 1;
inline constexpr int kClosedNeither = 0, kClosedRows = 1, kClosedColumns = 2, kClosedBoth = 3;

// Where the rows come from: their limits differ.
enum class PointSource { interactive, file };

// How many points a row and how many rows a surface may have.
struct PointCountLimits {
    int min_points, max_points;
    int min_rows, max_rows;
};
PointCountLimits point_count_limits(int patch_type, int row_degree, int column_degree, const int closed[2],
                                    PointSource source);
// The most points all rows entered together may hold, and whether a row of
// `count` more points keeps the running total within it (counted wide: a
// total near the limit plus a long row must not wrap round and pass).
inline constexpr long long kMaxTotalPoints = 2147483623;
bool total_points_fit(long long total, int count);

// The closed flags (along rows, along columns) of a closed type; both 0 for
// a single patch.
void closed_flags(int patch_type, int closed_type, int flags[2]);

// Checks the counts of rows read from a file against the file limits: shows
// the first count that is off and answers false.
bool check_point_rows(int patch_type, int row_degree, int column_degree, const int closed[2], int rows,
                      int fewest_points, int most_points);

// Shows each point of the first `rows` rows of the work list (each row its
// point count, then x, y, z, weight per point) as a temporary marker; pole
// rows are joined by temporary lines, back to their first point when closed.
void show_point_rows(int list, int rows, bool poles, bool closed);

}  // namespace brevel::sheet_editing
