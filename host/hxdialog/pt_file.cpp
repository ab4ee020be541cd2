// Points files read from disk for the pole-moving commands.
#include "hxdialog/pt_file.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "hxcore/wf.h"
#include "hxdialog/filebox.h"
#include "hxmessages/messages.h"
#include "standin/host_call.h"

namespace {

using Row = std::vector<double>;  // 4 doubles per point

// Parses the file; an empty string on success, else what is wrong.
std::string parse(const char* filename, std::vector<Row>& rows) {
    std::ifstream in(filename);
    if (!in) return std::string("Cannot open points file ") + filename;
    Row row;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        line = line.substr(0, line.find('#'));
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
            if (used != word.size())
                return "Points file " + std::string(filename) + " line " + std::to_string(number) + ": \"" + word +
                       "\" is not a number";
            values.push_back(v);
        }
        if (values.empty()) {
            if (!row.empty()) rows.push_back(std::move(row)), row.clear();
            continue;
        }
        if (values.size() != 3 && values.size() != 4)
            return "Points file " + std::string(filename) + " line " + std::to_string(number) +
                   ": a point needs 3 or 4 numbers";
        if (values.size() == 3) values.push_back(1.0);
        if (values[3] <= 0)
            return "Points file " + std::string(filename) + " line " + std::to_string(number) +
                   ": the weight must be positive";
        row.insert(row.end(), values.begin(), values.end());
    }
    if (!row.empty()) rows.push_back(std::move(row));
    return {};
}

}  // namespace

int PT_FILE_get_pt_row(int closed_u, int closed_v, int scratch, int* response, int* n_rows, int* min_points,
                       int* max_points, char* filename) {
    hx::HostCall call(__func__, closed_u, closed_v, scratch, response, n_rows, min_points, max_points, filename);
    if (call.programmed()) return call.result<int>();
    if (response == nullptr || n_rows == nullptr || min_points == nullptr || max_points == nullptr ||
        filename == nullptr)
        return 1;
    *n_rows = *min_points = *max_points = 0;
    int box = 0;
    BUI_create_filebox(0, "Points From File", "Select points file", filename, &box);
    if (box != -2) {
        *response = -3;
        return 0;
    }
    std::vector<Row> rows;
    if (std::string problem = parse(filename, rows); !problem.empty()) {
        const char* line = problem.c_str();
        mtMessage(MT_MESSAGE_ERROR, &line, 1);
        *response = -4;
        return 0;
    }
    int smallest = rows.empty() ? 0 : static_cast<int>(rows[0].size() / 4), largest = 0;
    for (const Row& r : rows) {
        const int count = static_cast<int>(r.size() / 4);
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

int PT_FILE_add_fname_obj_attr(tag_t object, const char* filename) {
    return hx::recorded<int>(__func__, object, filename);
}
