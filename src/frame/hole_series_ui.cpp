// Hole packages and hole series. A package whose table entry no longer
// allows the edit is refused with the host's message; a series is edited
// only when the environment enables it, inter-part modelling is allowed and
// every part holding one of its holes is open.
#include "frame/hole_series_ui.h"

#include <strings.h>

#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"

namespace brevel::frame {
namespace {

using Norvik::FEATURE_PARMS;
using Norvik::FEATURE_RECORD;

constexpr const char* hole_command = "Norvik::ModlFeatureUI::HolePackage";
constexpr const char* series_title = "Screw Hole Series";
constexpr int refused = -3;

using TableQuery = int (*)(FEATURE_PARMS*);

// Per hole form: the table queries that may refuse the edit (the second is
// asked when the first does not refuse), and the message that says so.
struct CantEditRow {
    int hole_form;
    TableQuery first, second;
    const char* message_name;
    const char* title;
    int error_code;
};

constexpr CantEditRow cant_edit_rows[] = {
    {5, HolePackageAskDrillSizeTableValid, nullptr, "Modeling_FeatureHoleCantEditDrillSizeHole", "Drill Size Hole",
     674797},
    {1, HolePackageAskScrewTableValid, nullptr, "Modeling_FeatureHoleCantEditScrewClearanceHole",
     "Screw Clearance Hole", 674733},
    {2, HolePackageAskThreadTableValid, nullptr, "Modeling_FeatureHoleCantEditThreadedHole", "Threaded Hole", 674734},
    {4, HolePackageAskScrewTableValid, HolePackageAskThreadTableValid, "Modeling_FeatureHoleCantEditHoleSeries",
     "Hole Series", 674735},
};

const MT_BUTTONS_t ok_button{{{true, "&OK"}, {false, nullptr}, {false, nullptr}}};

void show_user_message(const char* name, const char* title, const char* text) {
    MT_user_controlled_message(name, 2, title, text, true, &ok_button);
}

bool tables_refuse(FEATURE_PARMS* parms, TableQuery first, TableQuery second) {
    return first(parms) != 0 || (second != nullptr && second(parms) != 0);
}

// True when the package's table entry refuses the edit (and the user was told).
bool cant_edit(FEATURE_PARMS* parms) {
    const int form = HOLE_PACKAGE_ask_hole_form(parms);
    for (const CantEditRow& row : cant_edit_rows) {
        if (row.hole_form != form) continue;
        if (!tables_refuse(parms, row.first, row.second)) return false;
        show_user_message(row.message_name, row.title, ERROR_decode(row.error_code));
        return true;
    }
    return false;
}

bool hole_series_enabled() {
    const char* value = ENV_translate_variable("QJOV_ENABLE_HOLE_SERIES");
    if (value == nullptr) return false;
    for (const char* on : {"1", "On", "true"})
        if (strcasecmp(value, on) == 0) return true;
    return false;
}

void series_error(const char* const* lines, int count) { mtErrorDialog(series_title, lines, count, true, nullptr); }

// The series' child features; freed when the list goes.
struct ChildFeatures {
    tag_t* tags = nullptr;
    int count = 0;
    explicit ChildFeatures(FEATURE_PARMS* parms) { count = HOLE_ORCHESTRATOR_ask_child_features(parms, &tags); }
    ~ChildFeatures() { SM_free(tags); }
    ChildFeatures(const ChildFeatures&) = delete;
    ChildFeatures& operator=(const ChildFeatures&) = delete;
    const tag_t* begin() const { return tags; }
    const tag_t* end() const { return tags ? tags + count : tags; }
};

// A child that is loaded and is not a stub standing in for an unloaded feature.
FEATURE_RECORD* loaded_child(tag_t child) {
    FEATURE_RECORD* frec = FREC_ask_frec_of_tag(child);
    FEATURE_PARMS* parms = frec ? FREC_ask_parms_of_frec(frec) : nullptr;
    if (parms == nullptr || parms->ClassId() == Norvik::CM_STUB_PARMSClassId) return nullptr;
    return frec;
}

int package_edit(FEATURE_RECORD* frec, int* result) {
    int unused = 0;
    if (result == nullptr) result = &unused;
    *result = refused;
    if (cant_edit(FREC_ask_parms_of_frec(frec))) return 0;
    *result = UIFW_edit_command(hole_command, frec, nullptr);
    return 0;
}

int series_edit(FEATURE_RECORD* frec, int* result) {
    int unused = 0;
    if (result == nullptr) result = &unused;
    *result = refused;
    if (!hole_series_enabled()) {
        show_user_message("Modeling_FeatureHoleEnableEditHoleSeries", series_title,
                          "Set enviornment variable \"QJOV_ENABLE_HOLE_SERIES\" to edit the hole series");
        return 0;
    }
    FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (tables_refuse(parms, HolePackageAskScrewTableValid, HolePackageAskThreadTableValid)) {
        show_user_message("Modeling_FeatureHoleCantEditHoleSeries", series_title, ERROR_decode(674735));
        return 0;
    }
    int inter_part = 0;
    PMAN_ask_int("Assemblies_AllowInterPart", &inter_part);
    if (inter_part == 0) {
        const char* line = ERROR_decode(674776);
        series_error(&line, 1);
        return 0;
    }
    ChildFeatures children(parms);
    for (tag_t child : children) {
        if (int status = EnsurePartLoaded(PART_ask_part_of_object(child)); status != 0) {
            const char* lines[] = {"The Hole Series you are editing includes features in parts that are not open.",
                                   "Hint: Open all parts included in the Hole Series."};
            series_error(lines, 2);
            return status;
        }
    }
    *result = UIFW_edit_command(hole_command, frec, nullptr);
    return 0;
}

int package_inquire(FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS*, int* result) {
    HOLE_PACKAGE_list_information(FREC_ask_parms_of_frec(frec), option);
    if (result) *result = 1;
    return 0;
}

int series_highlight(FEATURE_RECORD* frec, logical highlight) {
    ChildFeatures children(FREC_ask_parms_of_frec(frec));
    for (tag_t child : children) {
        FEATURE_RECORD* child_frec = loaded_child(child);
        if (child_frec == nullptr) continue;
        int status =
            FMI_invoke_highlight_as_class(child_frec, FREC_ask_parms_of_frec(child_frec)->ClassId(), highlight);
        if (status != 0) return status;
    }
    return 0;
}

}  // namespace
}  // namespace brevel::frame

void HOLE_SERIES_init_ui_method() {
    using namespace brevel::frame;
    using namespace Norvik::ModlFeature;
    FMI_set_do_edit_dialog(HolePackageParmsClassId, &package_edit);
    FMI_set_inquire(HolePackageParmsClassId, &package_inquire);
    FMI_set_do_edit_dialog(HoleOrchestratorParmsClassId, &series_edit);
    FMI_set_highlight(HoleOrchestratorParmsClassId, &series_highlight);
}
