// Deviation checking: the Report dialog (thresholds typed as expressions
// and how many deviations to list) and the report itself, a summary of the
// host's statistics and the chosen check points of the result file.
#include <cstdio>
#include <cstring>
#include <string>

#include "analysis/s4010_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxcore/wf.h"
#include "hxdialog/mt.h"
#include "hxmath/math_records.h"
#include "hxmath/wcs_map.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_units.h"
#include "hxmodelcore/deviation.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

// Asks for two thresholds and a listing option, then writes the deviation statistics and the
// selected check points to the listing window. s4010_report goes round between dialog and listing
// until Back or Cancel. On each round deviation_check_display fills the counts and the summary,
// and write_check_points reads the records from the result file, whose unit in
// deviat.file_units[1] must be open by then. The listing option is one index shared by the option
// menu, the headings and replaces, so their orders must agree.
constexpr int kCancel = -3, kBack = -4;
// Moves the dialog answers onto small positive codes: Cancel, -3, becomes 2 and Back, -4, becomes
// 1.
constexpr int kResponseOffset = 5;
constexpr double kDegreesPerRadian = 57.29577951308232;
constexpr int kTextSize = 133;
// Tested before a text is added, so the finished message can be longer.
constexpr std::size_t kMessageLimit = 100;

constexpr const char* kReportOptions[] = {"No deviations",    "All deviations", "Maximum distance",
                                          "Minimum distance", "Maximum angle",  "Minimum angle"};
constexpr const char* kCheckTypes[] = {"Curve to Curve", "Curve to Face", "Edge to Face", "Face to Face",
                                       "Edge to Edge"};
// The heading of each listing option (1 to 5).
constexpr const char* kHeadings[] = {"", "Checkpoint Data ", "Maximum Distance", "Minimum Distance", "Maximum Angle   ",
                                     "Minimum Angle   "};

// A threshold text: the value it evaluates to in the work part. An
// assignment to an expression the part has is refused, so that a typed
// threshold cannot change the model.
bool threshold_of(const char* text, double* value) {
    const tag_t part = CONTEXT_ask_work_part();
    char* name = nullptr;
    char* formula = nullptr;
    // Typing gap=0.5 is split into the name gap and the formula 0.5, and the formula is evaluated.
    // A plain 0.5 is no assignment and is evaluated whole.
    const bool assignment = EXP_dissect_assignment(text, &name, &formula) == 0;
    // Set up before the first return, so both strings are released when the text is refused too.
    brevel::ScopeExit free_sides([&] {
        SM_free(name);
        SM_free(formula);
    });
    if (assignment && EXP_ask_exp_of_var(part, name) != NULL_TAG) return false;
    return EXP_ask_value_of_exp_str(part, assignment ? formula : text, value) == 0;
}

}  // namespace

// Asks until both texts evaluate, or until Back or Cancel. The texts live outside the loop and are
// not formatted again, so a refused entry stays there to be corrected.
int s4010_ask_report_options(double thresholds[2], int* report_option) {
    char texts[2][kTextSize] = {};
    for (int k = 0; k < 2; ++k) EXP_format_value(thresholds[k], texts[k]);
    MT_item_s items[3];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    const char* labels[2] = {"Distance", "Angle difference"};
    for (int k = 0; k < 2; ++k) {
        items[k].kind = MT_TEXT_ITEM;
        items[k].label = labels[k];
        items[k].value = texts[k];
        items[k].text_size = kTextSize;
    }
    items[2].kind = MT_OPTION_MENU_ITEM;
    items[2].label = "Number of deviations";
    items[2].value = report_option;
    // Must equal the number of entries in kReportOptions.
    items[2].choice_count = 6;
    items[2].choices = kReportOptions;
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 0);
    for (;;) {
        const int response =
            mtDialogExtended("Thresholds and number of deviations to display", "Report", 3, items, &attributes);
        if (response == kCancel || response == kBack) {
            mtStatusArea("");
            return response + kResponseOffset;
        }
        std::string message;
        // Both texts are tried before the message is shown, so it names both when both fail. A
        // threshold that evaluates is stored even if the other does not.
        for (int k = 0; k < 2; ++k) {
            double value = 0.0;
            if (threshold_of(texts[k], &value)) {
                thresholds[k] = value;
                continue;
            }
            if (message.empty())
                message = std::string("invalid expression for ") + texts[k];
            else if (message.size() < kMessageLimit)
                message += std::string(", ") + texts[k];
        }
        if (message.empty()) {
            mtStatusArea("");
            return response + kResponseOffset;
        }
        mtStatusArea(message.c_str());
    }
}

namespace {

struct Record {
    // Values 0 to 2 are the point, which write_record maps to work coordinates; 12 is the distance
    // and 13 the angle in radians.
    double values[DEVIATION_RECORD_SIZE];
    double distance() const { return values[12]; }
    double angle() const { return values[13]; }
};

void write_summary(const int counts[3], const DEVIATION_summary_s& s, double f) {
    // A type outside 0 to 4 is listed as the last one, which keeps the index inside kCheckTypes.
    const int type = deviat.check_type >= 0 && deviat.check_type < 5 ? deviat.check_type : 4;
    base_ListWin_OutputLine(kCheckTypes[type]);
    base_ListWin_OutputLine(MODL_ui_make_units_label(1));
    base_ListWin_OutputLine("Deviation Checking  ");
    base_ListWin_OutputLine("Error Summary   ");
    base_ListWin_OutputSep(0);
    base_ListWin_OutputInteger("Number of Points Checked =  ", counts[0]);
    // The factor f belongs to lengths; the angles of the summary are written as they come.
    base_ListWin_OutputReal("Distance Tolerance      ", s.distance_tolerance * f);
    base_ListWin_OutputInteger("Number Over Distance Tolerance =  ", counts[1]);
    base_ListWin_OutputReal("Minimum Distance Error  ", s.minimum_distance * f);
    base_ListWin_OutputReal("Maximum Distance Error  ", s.maximum_distance * f);
    base_ListWin_OutputReal("Average Distance Error  ", s.average_distance * f);
    base_ListWin_OutputReal("Angle Tolerance (Degree)", s.angle_tolerance);
    base_ListWin_OutputInteger("Number Over Angle Tolerance    =  ", counts[2]);
    base_ListWin_OutputReal("Minimum Angle Error     ", s.minimum_angle);
    base_ListWin_OutputReal("Maximum Angle Error     ", s.maximum_angle);
    base_ListWin_OutputReal("Average Angle Error     ", s.average_angle);
    base_ListWin_OutputSep(0);
}

void write_record(const Record& r, double f) {
    double work[3] = {0.0, 0.0, 0.0};
    map13(r.values, work);
    char line[256];
    // The angle of a record is turned into degrees here, so 0.01 prints as 0.572958.
    std::snprintf(line, sizeof line, "  %F    %F    %F  %F   %F", work[0] * f, work[1] * f, work[2] * f,
                  r.distance() * f, r.angle() * kDegreesPerRadian);
    std::string padded = line;
    if (padded.size() < 60) padded.append(60 - padded.size(), ' ');
    base_ListWin_OutputLine(padded.c_str());
}

// Whether `candidate` replaces the record kept for a listing option: only
// a strictly larger (smaller) error does, so the first of equals stays.
bool replaces(int option, const Record& candidate, const Record& kept) {
    switch (option) {
        case 2: return candidate.distance() > kept.distance();
        case 3: return candidate.distance() < kept.distance();
        case 4: return candidate.angle() > kept.angle();
        default: return candidate.angle() < kept.angle();
    }
}

void write_check_points(int option, double f) {
    base_ListWin_OutputLine(kHeadings[option]);
    base_ListWin_OutputLine("     XC          YC          ZC     Dist. Err  Angle Err    ");
    const int unit = deviat.file_units[1];
    wf243(unit);
    int count = 0;
    // The file gives the number of records first, then the records one after another.
    if (wf212(unit, 1, &count) == 0) {
        Record kept{};
        // The zeros in kept would beat every positive error in a search for the minimum, so the
        // first record is taken without a comparison.
        bool have = false;
        for (int i = 0; i < count; ++i) {
            Record r{};
            // A failed read ends the loop, but the best record found until then is still written.
            if (wf213(unit, DEVIATION_RECORD_SIZE, r.values) != 0) break;
            if (option == 1) {
                write_record(r, f);
            } else if (!have || replaces(option, r, kept)) {
                kept = r;
                have = true;
            }
        }
        if (option != 1 && have) write_record(kept, f);
    }
    base_ListWin_OutputSep(0);
    base_ListWin_OutputSep(0);
}

}  // namespace

void s4010_report(int* response, int* report_option) {
    // Starts from the current tolerances. Typed thresholds carry over to the next round and are
    // not written back to deviat here.
    double thresholds[2] = {deviat.distance_tolerance, deviat.angle_tolerance};
    for (;;) {
        const int answer = s4010_ask_report_options(thresholds, report_option);
        // Back gives 0, on which s4010_ui returns to its parameters; Cancel gives 2, which ends
        // the command.
        if (answer == kBack + kResponseOffset || answer == kCancel + kResponseOffset) {
            *response = answer == kBack + kResponseOffset ? 0 : 2;
            return;
        }
        int counts[3] = {0, 0, 0};
        DEVIATION_summary_s summary{};
        deviation_check_display(1, deviat.file_units[1], thresholds, *report_option, counts, &summary);
        // Each pass closes the listing it opened: the device is the host's,
        // and a report left open kept it from every later writer.
        BASE_LISTWIN_open_device();
        brevel::ScopeExit close_listing([] { BASE_LISTWIN_close_device(); });
        // Asked for on each round, so the listing follows a change of the part's units.
        const double f = MODL_ui_get_units_convert(1);
        write_summary(counts, summary, f);
        // Option 0 lists the summary alone, and with no points checked the file is not read.
        if (*report_option >= 1 && *report_option <= 5 && counts[0] > 0) write_check_points(*report_option, f);
    }
}
