// Surface through Points and Surface from Poles: each cycle asks the
// surface parameters, takes the rows of points (interactively or from a
// points file) onto the "BSFILE" work list and has the host make the
// surface under the cycle's undo mark.
#include "sheet_editing/ui_feat_point_surfaces.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/wf.h"
#include "hxdialog/filebox.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/pt_file.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/point_surface.h"
#include "hxmodel/sweep.h"
#include "hxuihelp/help.h"

namespace brevel::sheet_editing {

namespace {

// Dialog results reach the command raised by 5, so a raw -4, -3 or -2 becomes back, cancel or
// accept here. The menu answers of gt101 are compared with the same constants without any shift.
constexpr int kBack = 1, kCancel = 2, kAccept = 3;
// Compared with the raw dialog result, before 5 is added; it equals the index of the "Points from
// File" button in the dialog's item array.
constexpr int kFromFileResult = 6;
constexpr int kMinDegree = 1, kMaxDegree = 24;
constexpr int kPointRecords = 4;  // x, y, z, weight

// The limits of a multiple-patch surface, by source: the base when the
// direction is closed, and when it is open.
struct SourceBounds {
    // From the closed base the degree in that direction is still subtracted, while the open one is
    // used as it stands; see point_count_limits.
    int closed_base, open_base;
};
constexpr SourceBounds kBounds[] = {
    {2147483622, 2147483623},  // interactive entry
    {2147483599, 2147483600},  // points file
};
// A single patch has 2 to 25 points each way, one more than the degrees 1 to 24 that degree_ok
// admits; the typed degrees play no part in these limits.
constexpr PointCountLimits kSinglePatchLimits{2, 25, 2, 25};

// The texts of one of the two commands.
struct PointCommand {
    // Handed to the host call by address, and also decides whether rows read from a file are drawn
    // with joining lines.
    int mode;  // 1 through points, 2 from poles
    const char* mark;
    const char* help;
    const char* dialog_title;
    const char* row_title;
    const char* completed_title;
    const char* maximum_title;
};
constexpr PointCommand kThroughPoints{1,
                                      "Surface through Points",
                                      "DSN_fff_thru_points",
                                      "Through Points",
                                      "Through Points*Choose method for row %I    ",
                                      "Through Points*Rows completed = %I  ",
                                      "Through Points*Maximum number of rows specified"};
constexpr PointCommand kFromPoles{2,
                                  "Surface from Poles",
                                  "DSN_fff_from_poles",
                                  "From Poles",
                                  "From Poles*Choose method for row %I    ",
                                  "From Poles*Rows completed = %I  ",
                                  "From Poles*Maximum number of rows specified"};

// The dialog writes straight into these fields. One instance lives for the whole command, so each
// new cycle starts from the values last entered.
struct SurfaceParms {
    int patch_type = kMultiplePatches;
    int closed_type = kClosedNeither;
    int row_degree = 3;
    int column_degree = 3;
};

void show_lines(std::initializer_list<const char*> lines) {
    std::vector<const char*> all(lines);
    mtMessage(0, all.data(), static_cast<int>(all.size()));
}

// The "BSFILE" work list of the rows, deleted when the command ends.
class PointList {
public:
    // Copying is deleted because two owners would delete the same work list. The destructor may
    // throw, since deleting the list is a host call that can raise an error.
    PointList() { create(); }
    PointList(const PointList&) = delete;
    PointList& operator=(const PointList&) = delete;
    ~PointList() noexcept(false) { end(); }
    void end() {
        end_.run([this] { drop(); });
    }
    // A fresh, empty list in place of the old one.
    void recreate() {
        // The handle may differ afterwards, so callers ask handle() again for each use instead of
        // keeping a copy.
        drop();
        create();
    }
    // Empties the list for new rows.
    void clear() {
        if (handle_ != 0) wf241(handle_, 0);
    }
    int handle() const { return handle_; }

private:
    void create() { wf101("BSFILE", kPointRecords, &handle_); }
    void drop() {
        // Zeroing the handle after the deletion keeps a later drop() from deleting the list a
        // second time, for instance when create() fails inside recreate().
        if (handle_ != 0) wf131(handle_);
        handle_ = 0;
    }
    int handle_ = 0;
    GuardEnd end_;
};

// Appends a row: its point count, then each point with weight 1; the read
// position follows, so that the row's start can be asked before the next.
void append_row(int list, const double* points, int count) {
    wf222(list, 1, &count);
    wf232(list, 1);
    for (int i = 0; i < count; ++i) {
        const double point[kPointRecords] = {points[3 * i], points[3 * i + 1], points[3 * i + 2], 1.0};
        wf223(list, kPointRecords, point);
        wf218(list, kPointRecords);
    }
}

// Greys out "Closed Along" and both degrees (items 1, 3 and 4) unless the patch type is multiple.
// A null value counts as not multiple.
int patch_type_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    const bool multiple = value != nullptr && value->integer == kMultiplePatches;
    for (int item : {1, 3, 4}) mtChangeItemSensitivity(dialog, item, multiple);
    return 0;
}

// The parameter dialog: *from_file with response 3 for "Points from File",
// else the dialog's result + 5.
int surface_parms_dialog(const PointCommand& command, SurfaceParms& parms, bool* from_file) {
    static const char* const patch_types[] = {"Single", "Multiple"};
    static const char* const closed_types[] = {"Neither", "Rows", "Columns", "Both"};
    // The positions in this array matter: the callback, the loop below and kFromFileResult refer
    // to items by index, so inserting or moving an item means changing all three.
    MT_item_s items[7];
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[0], &parms.patch_type, "Patch Type", 2, patch_types,   //
                 MT_RADIO_BOX_ITEM, &items[1], &parms.closed_type, "Closed Along", 4, closed_types,  //
                 MT_SEPARATOR_ITEM, &items[2],                                                      //
                 MT_INTEGER_ITEM, &items[3], &parms.row_degree, "Row Degree",                       //
                 MT_INTEGER_ITEM, &items[4], &parms.column_degree, "Column Degree",                 //
                 MT_SEPARATOR_ITEM, &items[5],                                                      //
                 MT_BUTTON_ITEM, &items[6], "Points from File", nullptr, 0);
    items[0].callback_count = 1;
    items[0].callbacks[0] = MT_item_callback_s{MT_REASON_VALUE_CHANGED, patch_type_cb, nullptr};
    const bool multiple = parms.patch_type == kMultiplePatches;
    // The callback runs only on a change of value, so the starting state has to be set here by the
    // same rule.
    for (int item : {1, 3, 4}) items[item].insensitive = !multiple;
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    const int result = mtDialogExtended("Enter surface parameters", command.dialog_title, 7, items, &attributes);
    *from_file = result == kFromFileResult;
    // The button counts as an accept, with *from_file telling the two apart. Otherwise a raw -2
    // gives 3 (accept) and a raw -4 gives 1 (back).
    return *from_file ? kAccept : result + 5;
}

bool degree_ok(int degree) { return degree >= kMinDegree && degree <= kMaxDegree; }

// The rows-completed (or maximum) menu: the answer of gt101.
int rows_completed_menu(const PointCommand& command, int rows, bool at_maximum) {
    // At the maximum the menu has the single entry "All Points Specified", so the default is 1;
    // otherwise the default is 2, the place of "Specify Another Row".
    int default_item = at_maximum ? 1 : 2, flags = 0, answer = kCancel;
    if (at_maximum) {
        const C_MSG_s title = C_MSG_title(command.maximum_title);
        const C_MSG_s entries = C_MSG_entries("All Points Specified*");
        gt101(&title, &entries, &default_item, &flags, &answer);
        return answer;
    }
    C_MSG_s title = C_MSG_title(command.completed_title);
    nledit(&title, &rows);
    const C_MSG_s entries = C_MSG_entries("All Points Specified*Specify Another Row*");
    gt101(&title, &entries, &default_item, &flags, &answer);
    return answer;
}

// Rows entered one by one onto the list: 3 with *rows, else 1 or 2.
int enter_point_rows(const PointCommand& command, const SurfaceParms& parms, const int closed[2], int list,
                     int* rows) {
    const PointCountLimits limits =
        point_count_limits(parms.patch_type, parms.row_degree, parms.column_degree, closed, PointSource::interactive);
    std::vector<int> row_starts;  // list position where each row begins
    std::vector<long long> row_points;
    long long total = 0;  // wide: a running total near the limit cannot overflow
    bool backed = false;
    // Cuts the list back to where the last row began. Needs at least one entered row; both callers
    // make sure of that, by entered != 0 and by done >= min_rows.
    auto drop_last_row = [&] {
        wf241(list, row_starts.back());
        total -= row_points.back();
        row_starts.pop_back();
        row_points.pop_back();
    };
    for (;;) {
        const int row = static_cast<int>(row_starts.size()) + 1;
        C_MSG_s title = C_MSG_title(command.row_title);
        nledit(&title, &row);
        int response = kCancel, count = 0;
        double* points = nullptr;
        k0904(&title, closed, &response, &count, &points);
        // The host allocates the points anew for each row. The guard frees them on every way out
        // of this pass, including each continue and return, so append_row has to copy them onto
        // the list first.
        ScopeExit free_points([&] { SM_free(points); });
        const int entered = row - 1;
        if (points == nullptr) count = 0;  // a row the host handed no points of holds none
        if (response == kCancel) return kCancel;
        if (response == kBack) {
            // With a minimum of 4 rows and 2 entered, the first Back drops row 2 and asks for it
            // again, and a second Back in succession returns to the parameter dialog. With 4 or
            // more entered, Back drops nothing here but falls through to the rows-completed menu.
            if (entered == 0 || backed) return kBack;
            if (entered < limits.min_rows) {
                drop_last_row();
                backed = true;
                continue;
            }
        } else {
            // Reset even when the row is then rejected for its count, so the next Back drops a row
            // again instead of leaving.
            backed = false;
            if (count < limits.min_points) {
                show_lines({"Not enough points for desired row degree"});
                continue;
            }
            if (count > limits.max_points) {
                show_lines({"Too many points"});
                continue;
            }
            // Checked before anything is written, so a rejected row leaves list, starts and total
            // untouched and the same row number is asked again.
            if (!total_points_fit(total, count)) {
                show_lines({"Maximum number of points exceeded", "Last row rejected"});
                continue;
            }
            int start = 0;
            // The position has to be asked before append_row moves it on; it is the place
            // drop_last_row later cuts back to.
            wf242(list, &start);
            append_row(list, points, count);
            row_starts.push_back(start);
            row_points.push_back(count);
            total += count;
        }
        const int done = static_cast<int>(row_starts.size());
        if (done < limits.min_rows) continue;
        const int answer = rows_completed_menu(command, done, done >= limits.max_rows);
        if (answer == 5) {
            *rows = done;
            return kAccept;
        }
        // Back from the menu drops the newest row and asks for it again. It does not set `backed`,
        // so a Back right after it may drop one more row. Answers not handled below lead to the
        // next row.
        if (answer == kBack) {
            drop_last_row();
            continue;
        }
        if (answer == kCancel) return kCancel;
        if (answer == kAccept || answer == 4) {
            *rows = done;
            return answer;
        }
    }
}

// A text that merely repeats the number, such as "Error 7" for code 7, counts as no text, and so
// does code 0.
bool decodable(int code) {
    const char* text = ERROR_decode(code);
    return code != 0 && text != nullptr && std::string(text) != "Error " + std::to_string(code);
}

void report_result(int error, tag_t object) {
    static const char* const messages[] = {nullptr, "Unable to convert to poles", "Maximum size exceeded",
                                           "Error creating geometry", "Error creating feature"};
    if (error == 0) {
        DSS_REGEN_regen_object(object);
        return;
    }
    // Codes 1 to 4 have a message; a code outside that range is passed over silently. Entry 0 only
    // keeps the codes usable as indexes.
    if (error > 0 && error < static_cast<int>(std::size(messages))) show_lines({messages[error]});
}

// `failed` means the host returned an error code that is still to be reported; `raised` means it
// threw and the user has already seen the error dialog.
enum class Outcome { made, failed, raised };

// Makes the surface from the rows; a host error the host has a text for is
// shown and the command goes on, any other is raised as the host's.
Outcome make_surface(const PointCommand& command, const SurfaceParms& parms, const int closed[2], int list, int rows,
                     tag_t* object, int* error) {
    int body_status = 0;
    wi_modeling_for_body_type(2, &body_status);
    const bool single = parms.patch_type == kSinglePatch;
    // The degrees typed in the dialog are not used for a single patch; the host gets 0 for both.
    const int row_degree = single ? 0 : parms.row_degree;
    const int column_degree = single ? 0 : parms.column_degree;
    int extra = 0;
    try {
        k43001(&command.mode, &rows, &row_degree, &column_degree, closed, &list, &body_status, object, error, &extra);
    } catch (const Norvik::Error::Exception& e) {
        // ERROR_raise leaves the command with the mark still set, so the guard in
        // point_surface_command undoes the cycle on the way out.
        if (!decodable(e.askCode())) ERROR_raise(__FILE__, __LINE__, e.askCode(), "Unable to create surface.");
        const char* lines[] = {"Unable to create surface."};
        mtErrorDialog("Error", lines, 1, false, nullptr);
        return Outcome::raised;
    }
    return *error == 0 ? Outcome::made : Outcome::failed;
}

void point_surface_command(const PointCommand& command) {
    HelpContext help(command.help);
    SurfaceParms parms;
    PointList list;
    int mark = 0;
    // A non-zero mark means the current cycle is unfinished. Every return below, and an exception
    // too, then undoes it, while surfaces of earlier cycles stay because their marks were set back
    // to 0.
    ScopeExit open_mark([&] {
        if (mark != 0) CMERR_undo_and_delete_mark(&mark, command.mark);
    });
    for (;;) {
        mark = CMERR_set_undo_mark(command.mark);
        int rows = 0;
        int closed[2] = {0, 0};
        bool from_file = false;
        char filename[BUI_filename_size] = "";
        // Repeats until one set of rows is ready for the host. Continue goes back to the parameter
        // dialog under the same mark, break goes on to make the surface, and return ends the
        // command.
        for (;;) {
            const int response = surface_parms_dialog(command, parms, &from_file);
            if (response == kBack || response == kCancel) return;
            if (!degree_ok(parms.row_degree) || !degree_ok(parms.column_degree)) {
                show_lines({"Invalid degree"});
                continue;
            }
            closed_flags(parms.patch_type, parms.closed_type, closed);
            // Rows left by an earlier try in this cycle, such as a file that failed the check,
            // would otherwise stand before the new ones.
            list.clear();
            if (from_file) {
                int read = 0, fewest = 0, most = 0;
                PT_FILE_get_pt_row(closed[0], closed[1], list.handle(), &read, &rows, &fewest, &most, filename);
                // -3 ends the command and -2 goes on with the rows read; any other value returns
                // to the parameter dialog.
                if (read == -3) return;
                if (read != -2) continue;
                if (!check_point_rows(parms.patch_type, parms.row_degree, parms.column_degree, closed, rows, fewest,
                                      most))
                    continue;
                show_point_rows(list.handle(), rows, command.mode == 2, closed[0] != 0);
                break;
            }
            const int entered = enter_point_rows(command, parms, closed, list.handle(), &rows);
            if (entered == kBack) continue;
            if (entered == kCancel) return;
            break;
        }
        tag_t object = NULL_TAG;
        int error = 0;
        const Outcome outcome = make_surface(command, parms, closed, list.handle(), rows, &object, &error);
        // Only a surface made from a file gets the file name; `filename` is filled by the
        // points-file reader and is new for each cycle.
        if (outcome == Outcome::made && from_file) PT_FILE_add_fname_obj_attr(object, filename);
        // A cycle that made nothing leaves no mark behind.
        if (outcome != Outcome::made) CMERR_undo_and_delete_mark(&mark, command.mark);
        // Disarms the guard: the surface just made must survive when the user later leaves the
        // command from the dialog.
        mark = 0;
        list.recreate();
        // For `raised` the error dialog has already been shown, so a second message is left out.
        if (outcome != Outcome::raised) report_result(error, object);
    }
}

}  // namespace

PointCountLimits point_count_limits(int patch_type, int row_degree, int column_degree, const int closed[2],
                                    PointSource source) {
    if (patch_type == kSinglePatch) return kSinglePatchLimits;
    const SourceBounds& b = kBounds[source == PointSource::interactive ? 0 : 1];
    PointCountLimits limits{};
    limits.min_points = row_degree + 1;
    // Dividing by the minimum number of rows keeps that many full rows within the bound. With both
    // degrees 3 and interactive entry, open rows allow 2147483623 / 4 = 536870905 points, closed
    // ones (2147483622 - 3) / 4 = 536870904.
    limits.max_points = (closed[0] != 0 ? b.closed_base - row_degree : b.open_base) / (column_degree + 1);
    limits.min_rows = column_degree + 1;
    // Here the closed flag along columns and the column degree count: with degree 3 and
    // interactive entry, 2147483619 rows when closed, 2147483623 when open.
    limits.max_rows = closed[1] != 0 ? b.closed_base - column_degree : b.open_base;
    return limits;
}

void show_point_rows(int list, int rows, bool poles, bool closed) {
    wf243(list);
    for (int r = 0; r < rows; ++r) {
        int count = 0;
        // Stops quietly at the first count or point that cannot be read; markers already drawn
        // stay.
        if (wf212(list, 1, &count) != 0 || count < 0) return;
        std::array<double, 3> first{}, previous{};
        for (int i = 0; i < count; ++i) {
            double record[kPointRecords];
            // The weight is read although it is not drawn, because the next point begins after it.
            if (wf213(list, kPointRecords, record) != 0) return;
            const std::array<double, 3> point{record[0], record[1], record[2]};
            DSS_TEMP_display_markers(-1, 3, 0, 4, 1, point.data());
            if (poles && i > 0) gt503(previous.data(), point.data());
            if (i == 0) first = point;
            previous = point;
        }
        // A row of one point has no line to close, hence the test for more than one.
        if (poles && closed && count > 1) gt503(previous.data(), first.data());
    }
}

// A total of 2147483620 takes a row of 3 more points, which reaches the maximum exactly, but not
// one of 4.
bool total_points_fit(long long total, int count) { return total + count <= kMaxTotalPoints; }

void closed_flags(int patch_type, int closed_type, int flags[2]) {
    const bool multiple = patch_type == kMultiplePatches;
    // With multiple patches "Rows" gives {1, 0}, "Columns" {0, 1} and "Both" {1, 1}.
    flags[0] = multiple && (closed_type == kClosedRows || closed_type == kClosedBoth) ? 1 : 0;
    flags[1] = multiple && (closed_type == kClosedColumns || closed_type == kClosedBoth) ? 1 : 0;
}

bool check_point_rows(int patch_type, int row_degree, int column_degree, const int closed[2], int rows,
                      int fewest_points, int most_points) {
    const PointCountLimits limits =
        point_count_limits(patch_type, row_degree, column_degree, closed, PointSource::file);
    const char* problem = nullptr;
    // The shortest and the longest row stand for all: when both are within the limits, so is every
    // row between. With degrees 3 and 3, 5 rows of which the shortest has 3 points pass the row
    // tests and fail on the minimum of 4 points.
    if (rows > limits.max_rows)
        problem = "Too many rows";
    else if (rows < limits.min_rows)
        problem = "Not enough rows for desired column degree";
    else if (most_points > limits.max_points)
        problem = "Too many points in a row";
    else if (fewest_points < limits.min_points)
        problem = "Not enough points for desired row degree";
    if (problem == nullptr) return true;
    show_lines({problem});
    return false;
}

}  // namespace brevel::sheet_editing

// Both commands run the same loop; the record passed in supplies the mode, the texts, the help key
// and the name of the undo mark.
void UI_FEAT_through_points_menu() { brevel::sheet_editing::point_surface_command(brevel::sheet_editing::kThroughPoints); }
void UI_FEAT_from_poles_menu() { brevel::sheet_editing::point_surface_command(brevel::sheet_editing::kFromPoles); }
