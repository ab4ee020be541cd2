// The text reader behind the points-file services (hxdialog/pt_file.h):
// one point per line, a blank line ends a row, "#" starts a comment.
#pragma once

#include <string>
#include <vector>

namespace hx::points_file {

using Row = std::vector<double>;  // x, y, z, w of each point in turn

// Reads the lines of the points file `name` into `rows`: three numbers per
// point, or three or four (a positive weight, 1 when left out) when
// `weights`. Returns an empty string, or what is wrong naming the file and
// line; `rows` then holds the rows read before the fault.
std::string parse_lines(const std::vector<std::string>& lines, const std::string& name, bool weights,
                        std::vector<Row>& rows);

}  // namespace hx::points_file
