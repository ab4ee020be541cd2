// The pole of a loaded pole grid nearest to the user's screen picks, with
// its row, column or the rectangular region two or three picks span.
#include <algorithm>

#include "hxdisplay/dss_view.h"
#include "hxdisplay/legacy_marks.h"
#include "hxeval/ev_routines.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/bsurf_face_edit.h"

namespace {

constexpr int kWorkPartContext = 4;
constexpr int kDisplayedPartContext = 3;

// A view of the caller's grid that owns nothing: one pointer per row, four doubles per pole.
// pole(2, 3) is therefore rows[2] + 12.
struct PoleGrid {
    double* const* rows;
    int per_row;
    int count;
    const double* pole(int row, int column) const { return rows[row] + 4 * column; }
};

void pole_point(const double* pole, double point[3]) {
    // Poles are stored with x, y and z multiplied by the weight, so the real point needs the
    // division: (4, 6, 2, 2) is the point (2, 3, 1).
    for (int k = 0; k < 3; ++k) point[k] = pole[k] / pole[3];
}

void mark(const PoleGrid& grid, int row, int column) {
    static const int kCode = -1, kKind = 10, kWork = 0;
    double point[3];
    pole_point(grid.pole(row, column), point);
    gt502(&kCode, &kKind, point, &kWork);
}

// The nearest pole to one screen position: on equal distance the first met
// in row order wins.
bool nearest(const PoleGrid& grid, tag_t view, const double* position, int* column, int* row) {
    // A negative value means that no pole has been measured yet; real squared distances are zero
    // or more.
    double best = -1;
    for (int r = 0; r < grid.count; ++r)
        for (int c = 0; c < grid.per_row; ++c) {
            double point[3], displayed[3], screen[3];
            pole_point(grid.pole(r, c), point);
            // Poles are in the work part's coordinates and the view maps the displayed part's, so
            // each point changes context before it is projected. One failed mapping gives up the
            // whole search.
            if (CONTEXT_adjust_point(kWorkPartContext, point, kDisplayedPartContext, displayed) != 0 ||
                map02(view, displayed, screen) != 0)
                return false;
            const double dx = screen[0] - position[0], dy = screen[1] - position[1];
            // The squared distance orders the poles just as the distance would, and the third
            // value of the position plays no part.
            const double d = dx * dx + dy * dy;
            if (best >= 0 && d >= best) continue;
            best = d;
            *column = c;
            *row = r;
        }
    return best >= 0;
}

// One direction of a region: the two picked indices in order, wrapped over
// the seam when the wrap flag is 1 and the third pick lies outside them.
struct Span {
    int lower, upper;
    bool wrapped;
    // Both ends belong to the span in either form. With lower 2 and upper 7 in a row of ten, the
    // plain span is 2 to 7 and the wrapped one is 0, 1, 2, 7, 8, 9.
    bool contains(int k) const { return wrapped ? (k <= lower || k >= upper) : (k >= lower && k <= upper); }
};

Span span_of(const int* picked, int n_picked, int wrap) {
    Span s{std::min(picked[0], picked[1]), std::max(picked[0], picked[1]), false};
    // Picks 7, 2 and 9 give lower 2 and upper 7, and 9 lies outside, so the span runs over the
    // seam. A third pick of 4, or of 2 or 7 itself, keeps it plain.
    s.wrapped = wrap == 1 && n_picked == 3 && (picked[2] < s.lower || picked[2] > s.upper);
    return s;
}

}  // namespace

int j4315(const int* mode, const int* poles_per_row, const int* rows, const int* wrap_along_rows,
          const int* wrap_across_rows, const int* pole_entry, const int* column_value_entry,
          const int* row_value_entry, const double* positions, double* poles, double* values, int* columns,
          int* row_indices) {
    // The wrap flags, the value entries and the `poles` and `values` outputs may be null; they are
    // tested where they are used.
    if (mode == nullptr || poles_per_row == nullptr || rows == nullptr || pole_entry == nullptr ||
        positions == nullptr || columns == nullptr || row_indices == nullptr)
        return 1;
    FCP_table_t* table = EV_ask_fcp_table();
    if (table == nullptr || *pole_entry <= 0 || *pole_entry >= FCP_TABLE_SIZE || *poles_per_row <= 0 || *rows <= 0)
        return 1;
    const PoleGrid grid{static_cast<double* const*>(table->entry[*pole_entry]), *poles_per_row, *rows};
    if (grid.rows == nullptr) return 1;
    // A missing or out-of-range value entry gives null and merely switches the values off, whereas
    // a bad pole entry ends the call with 1.
    auto value_array = [&](const int* entry) -> const double* {
        if (entry == nullptr || *entry <= 0 || *entry >= FCP_TABLE_SIZE) return nullptr;
        return static_cast<const double*>(table->entry[*entry]);
    };
    const double* column_values = value_array(column_value_entry);
    const double* row_values = value_array(row_value_entry);
    const bool with_values = column_values != nullptr && row_values != nullptr && values != nullptr;

    const bool wraps = (wrap_along_rows && *wrap_along_rows) || (wrap_across_rows && *wrap_across_rows);
    const int n_positions = *mode == J4315_REGION ? (wraps ? 3 : 2) : 1;
    const tag_t view = DSS_VIEW_ask_work_view();
    // Answers are written position by position, so a failure at a later position returns 1 with
    // the earlier ones already filled in.
    for (int k = 0; k < n_positions; ++k) {
        if (!nearest(grid, view, positions + 3 * k, &columns[k], &row_indices[k])) return 1;
        // The pole goes out as stored, with its coordinates still multiplied by the weight.
        if (poles != nullptr) std::copy_n(grid.pole(row_indices[k], columns[k]), 4, poles + 4 * k);
        if (with_values) {
            values[2 * k] = column_values[columns[k]];
            values[2 * k + 1] = row_values[row_indices[k]];
        }
    }

    switch (*mode) {
    case J4315_POLE:
        mark(grid, row_indices[0], columns[0]);
        break;
    case J4315_ROW:
        for (int c = 0; c < grid.per_row; ++c) mark(grid, row_indices[0], c);
        break;
    case J4315_COLUMN:
        for (int r = 0; r < grid.count; ++r) mark(grid, r, columns[0]);
        break;
    case J4315_REGION: {
        // Column indices run along a row, so they take the along-rows flag. When only one
        // direction wraps, the other ignores the third pick.
        const Span across = span_of(columns, n_positions, wrap_along_rows ? *wrap_along_rows : 0);
        const Span down = span_of(row_indices, n_positions, wrap_across_rows ? *wrap_across_rows : 0);
        for (int r = 0; r < grid.count; ++r)
            for (int c = 0; c < grid.per_row; ++c)
                if (across.contains(c) && down.contains(r)) mark(grid, r, c);
        const int column_triple[3] = {across.lower, across.upper, across.wrapped ? 1 : 0};
        const int row_triple[3] = {down.lower, down.upper, down.wrapped ? 1 : 0};
        // The triples replace the picked indices, so both arrays need room for three integers even
        // when only two positions were given. Column picks 7, 2 and 9 with the wrap flag at 1 come
        // back as 2, 7, 1.
        std::copy_n(column_triple, 3, columns);
        std::copy_n(row_triple, 3, row_indices);
        break;
    }
    // An unknown mode still answers the nearest pole to the first position but marks nothing.
    default:
        break;
    }
    return 0;
}
