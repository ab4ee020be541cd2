// Points files read from disk for the pole-moving commands.
#include "hxdialog/pt_file.h"

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "hxcore/file_root.h"
#include "hxcore/sm.h"
#include "hxmath/bcurve.h"
#include "hxcore/wf.h"
#include "hxdialog/filebox.h"
#include "hxdialog/pt_file_rows.h"
#include "hxmessages/messages.h"
#include "standin/host_call.h"

namespace hx::points_file {

// Turns a text file of points into rows of x, y, z, w and hands them to the caller as staged
// work-list data or as a flat block of coordinates. Both services show the file box, read the
// chosen file through parse, and report a fault to the user before anything is staged or returned.
// The parser stores four numbers per point even when the file gives three, so the code after it
// steps through a row by 4. PT_FILE_get_pt_row keeps the rows apart and their weights; bc_get_pts
// joins the rows and drops the weights.
std::string parse_lines(const std::vector<std::string>& lines, const std::string& name, bool weights,
                        std::vector<Row>& rows) {
    Row row;
    for (std::size_t index = 0; index < lines.size(); ++index) {
        const std::string where = "Points file " + name + " line " + std::to_string(index + 1);
        // Without a "#", find gives npos and substr keeps the whole line. A line holding just a
        // comment comes out empty and so ends a row, as a blank line does.
        const std::string line = lines[index].substr(0, lines[index].find('#'));
        std::istringstream words(line);
        std::vector<double> values;
        std::string word;
        while (words >> word) {
            std::size_t used = 0;
            double v = 0;
            try {
                v = std::stod(word, &used);
            } catch (const std::exception&) {
                used = 0;
            }
            // stod stops at the first character it can't use, so "1.5x" gives used 3 against a
            // size of 4 and is refused. It also accepts words such as "inf" and "nan", which the
            // isfinite test turns away.
            if (used != word.size() || !std::isfinite(v)) return where + ": \"" + word + "\" is not a number";
            values.push_back(v);
        }
        if (values.empty()) {
            // Several blank lines in a row add no empty rows. The clear after the move matters
            // because a moved-from vector has no promised content, and the next row must start
            // empty.
            if (!row.empty()) rows.push_back(std::move(row)), row.clear();
            continue;
        }
        if (!weights && values.size() != 3) return where + ": a point needs 3 numbers";
        if (values.size() != 3 && values.size() != 4) return where + ": a point needs 3 or 4 numbers";
        // Fills in the weight so that a stored point takes four values: "1 2 3" becomes 1, 2, 3,
        // 1.
        if (values.size() == 3) values.push_back(1.0);
        if (values[3] <= 0) return where + ": the weight must be positive";
        row.insert(row.end(), values.begin(), values.end());
    }
    // The last row needs no blank line after it.
    if (!row.empty()) rows.push_back(std::move(row));
    return {};
}

}  // namespace hx::points_file

namespace {

using hx::points_file::Row;

// Reads the named file of the session's file system and parses it.
std::string parse(const char* filename, bool weights, std::vector<Row>& rows) {
    std::string path;
    std::vector<std::string> lines;
    if (hx::files::resolve(filename, &path) != 0 || !hx::files::read_lines(path, &lines))
        return std::string("Cannot open points file ") + filename;
    return hx::points_file::parse_lines(lines, filename, weights, rows);
}

// The number (from 1) of the file's first line that holds a point, 0 for none.
int first_point_line(const char* filename) {
    std::string path;
    std::vector<std::string> lines;
    if (hx::files::resolve(filename, &path) != 0 || !hx::files::read_lines(path, &lines)) return 0;
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i].substr(0, lines[i].find('#')).find_first_not_of(" \t\r") != std::string::npos)
            return static_cast<int>(i + 1);
    return 0;
}

// The message call takes an array of lines; the address of the one pointer serves as an array of
// length 1.
void show_problem(const std::string& problem) {
    const char* line = problem.c_str();
    mtMessage(MT_MESSAGE_ERROR, &line, 1);
}

}  // namespace

int PT_FILE_get_pt_row(int closed_u, int closed_v, int scratch, int* response, int* n_rows, int* min_points,
                       int* max_points, char* filename) {
    hx::HostCall call(HX_CALL_SITE(__func__), closed_u, closed_v, scratch, response, n_rows, min_points, max_points, filename);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr || n_rows == nullptr || min_points == nullptr || max_points == nullptr ||
        filename == nullptr)
        return 1;
    *n_rows = *min_points = *max_points = 0;
    int box = 0;
    BUI_create_filebox(0, "Points From File", "Select points file", filename, &box);
    // A box result other than -2 counts as a cancel: the call itself still returns 0, and
    // *response carries the outcome.
    if (box != -2) {
        *response = -3;
        return 0;
    }
    std::vector<Row> rows;
    if (std::string problem = parse(filename, true, rows); !problem.empty()) {
        show_problem(problem);
        *response = -4;
        return 0;
    }
    // The minimum starts from the first row, because starting from 0 would keep it at 0. Rows of 3
    // and 5 points give a minimum of 3 and a maximum of 5.
    int smallest = rows.empty() ? 0 : static_cast<int>(rows[0].size() / 4), largest = 0;
    for (const Row& r : rows) {
        const int count = static_cast<int>(r.size() / 4);
        // The count goes before the coordinates, so a reader knows how many points to fetch: a row
        // of 5 points stages the integer 5, then 20 doubles.
        hx::worklist::stage_ints(scratch, &count, 1);
        hx::worklist::stage(scratch, r.data(), static_cast<int>(r.size()));
        smallest = std::min(smallest, count);
        largest = std::max(largest, count);
    }
    *n_rows = static_cast<int>(rows.size());
    *min_points = smallest;
    *max_points = largest;
    *response = -2;
    return 0;
}

char* PT_FILE_ask_fname_obj_attr(tag_t object) { return hx::recorded<char*>(HX_CALL_SITE(__func__), object); }

int PT_FILE_add_fname_obj_attr(tag_t object, const char* filename) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), object, filename);
}

int bc_get_pts(int source, int flags, int* format, int* option, int* n_points, double** points, int* dimension) {
    hx::HostCall call(HX_CALL_SITE(__func__), source, flags, format, option, n_points, points, dimension);
    if (call.programmed()) return call.result<int>();
    if (format == nullptr || option == nullptr || n_points == nullptr || points == nullptr || dimension == nullptr)
        return BC_PTS_BAD_ARGUMENTS;
    *n_points = 0;
    *points = nullptr;
    // *dimension is read here as an input, so the caller must set it before the call.
    if (source != BC_PTS_FROM_FILE || *dimension != 3) return BC_PTS_BAD_ARGUMENTS;
    char filename[BUI_filename_size] = {};
    int box = 0;
    BUI_create_filebox(0, "Points From File", "Select points file", filename, &box);
    if (box != -2) return BC_PTS_CANCELLED;
    std::vector<Row> rows;
    if (std::string problem = parse(filename, false, rows); !problem.empty()) {
        show_problem(problem);
        return BC_PTS_BAD_FILE;
    }
    // Joins the rows into one run of points, taking three of each four values; blank lines in the
    // file therefore don't split the spline.
    std::vector<double> xyz;
    for (const Row& row : rows)
        for (std::size_t i = 0; i < row.size(); i += 4) xyz.insert(xyz.end(), row.begin() + i, row.begin() + i + 3);
    if (xyz.empty()) {
        show_problem("Points file " + std::string(filename) + " holds no point");
        return BC_PTS_BAD_FILE;
    }
    // A spline takes two points or more: a lone point is refused where it stands.
    if (xyz.size() == 3) {
        show_problem("Points file " + std::string(filename) + " line " + std::to_string(first_point_line(filename)) +
                     ": the only point; a spline needs 2 points or more");
        return BC_PTS_BAD_FILE;
    }
    *points = hx::geom::copy_doubles(xyz.data(), static_cast<int>(xyz.size()));
    // A failed copy leaves *n_points at 0, so the count never speaks of a block that isn't there.
    if (*points == nullptr) return BC_PTS_BAD_ARGUMENTS;
    *n_points = static_cast<int>(xyz.size() / 3);
    return 0;
}
