/*
 * Takes rows of points from a scripted user and turns a work list of such rows into a sheet body.
 * k0904 gathers one row of positions until an answer ends it and returns it as a block the caller
 * frees. k43001 checks that the list holds the promised rows, then makes a one by one grid in the
 * work part, whatever the coordinates are. Nothing here writes the list, so filling it between the
 * two calls is the caller's task. Either function gives way to a programmed answer.
 */
#include "hxmodel/point_surface.h"

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxcore/wf.h"
#include "hxentity/topology.h"
#include "hxpartdoc/part.h"
#include "hxdialog/gt_journal.h"
#include "standin/host_call.h"
#include "standin/scripted_user.h"

const hx::ParameterNames k0904_names{"k0904", {"title", "closed", "response", "n_points", "points"}};
int k0904(C_MSG_PTR title, const int closed[2], int* response, int* n_points, double** points) {
    hx::HostCall call(HX_CALL_SITE(__func__), title, closed, response, n_points, points);
    if (points != nullptr) *points = nullptr;
    if (call.programmed()) return call.result<int>();
    if (response == nullptr || n_points == nullptr) return 1;
    *n_points = 0;
    const std::string t = hx::classic::title_text(title);
    hx::classic::journal_prompt(t, {});
    const std::string waiting = "point-row prompt \"" + t + "\" waits for a position or an answer";
    std::vector<double> row;
    for (;;) {
        std::unique_ptr<hx::Action> action = hx::user().next(waiting);
        if (auto* p = dynamic_cast<hx::PositionAction*>(action.get())) {
            // Positions are flattened to x, y, z, so two of them make six doubles and a count of
            // 2.
            row.insert(row.end(), p->position, p->position + 3);
            continue;
        }
        *response = hx::user().answer_up_to(*action, 3, waiting);
        break;
    }
    // Answers 1 and 2 drop the positions gathered so far. Answer 3 without positions also returns
    // 0, with a count of 0 and a null block.
    if (*response != 3 || row.empty() || points == nullptr) return 0;
    auto* block = static_cast<double*>(SM_alloc(row.size() * sizeof(double)));
    if (block == nullptr) return 1;
    std::memcpy(block, row.data(), row.size() * sizeof(double));
    *points = block;
    *n_points = static_cast<int>(row.size() / 3);
    return 0;
}

const hx::ParameterNames k43001_names{"k43001",
                                      {"mode", "rows", "row_degree", "column_degree", "closed", "list", "status",
                                       "object", "error", "extra"}};
int k43001(const int* mode, const int* rows, const int* row_degree, const int* column_degree, const int closed[2],
           const int* list, const int* status, tag_t* object, int* error, int* extra) {
    // Cleared before the HostCall is made, so the outputs are defined on every return, programmed
    // ones included.
    if (object != nullptr) *object = NULL_TAG;
    if (error != nullptr) *error = 0;
    if (extra != nullptr) *extra = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), mode, rows, row_degree, column_degree, closed, list, status, object, error, extra);
    if (call.programmed()) return call.result<int>();
    if (error == nullptr || object == nullptr || rows == nullptr || list == nullptr) return 1;
    // The rows as the list holds them, read without disturbing the caller.
    const std::vector<double> records = hx::worklist::records(*list);
    std::size_t at = 0;
    int found = 0;
    while (at < records.size()) {
        const int count = static_cast<int>(records[at++]);
        // A row is its count and then four numbers per point: two points take 1 + 8 = 9 records.
        // The walk stops, without counting the row, at a count below 2 or a row that runs past the
        // end.
        if (count < 2 || at + 4 * static_cast<std::size_t>(count) > records.size()) break;
        at += 4 * static_cast<std::size_t>(count);
        ++found;
    }
    // Bad rows are told through *error with a return of 0; the return of 1 is kept for null
    // arguments.
    if (found != *rows || at != records.size() || found < 2) {
        *error = K43001_NO_GEOMETRY;
        return 0;
    }
    *object = hx::topology::create_grid(CONTEXT_ask_work_part(), 1, 1);
    if (*object == NULL_TAG) *error = K43001_NO_FEATURE;
    return 0;
}
