// Hole packages and hole series. A package whose table entry no longer
// allows the edit is refused with the host's message; a series is edited
// only when the environment enables it, inter-part modelling is allowed and
// every part holding one of its holes is open.
#include "frame/hole_series_ui.h"

#include <strings.h>

#include <exception>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/environment.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxpartdoc/assembly.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/part_names.h"
#include "hxpartdoc/update.h"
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

// Where the series of a linked package is defined, and whether that part
// is open in the displayed assembly.
struct LinkSituation {
    tag_t parent = NULL_TAG;      // the series' orchestrator
    tag_t occurrence = NULL_TAG;  // the orchestrator's part in the assembly
    bool reachable = false;
};

LinkSituation link_situation(FEATURE_PARMS* parms) {
    LinkSituation link;
    link.parent = LINKED_HOLE_ask_parent_feature(parms);
    const tag_t xform = LINKED_HOLE_ask_xform(parms);
    if (link.parent == NULL_TAG || xform == NULL_TAG) return link;
    const tag_t parent_part = PART_ask_part_of_object(link.parent);
    if (parent_part == NULL_TAG) return link;
    link.occurrence = XFORM_assy_context_ask_part_occ(CONTEXT_ask_work_occ(), parent_part);
    const tag_t root = CONTEXT_ask_root_part();
    link.reachable = link.occurrence != NULL_TAG ? ASSY_ask_parent_part_of_occ(link.occurrence) == root
                                                 : parent_part == root;
    return link;
}

constexpr const char* link_title = "Linked Hole Package";
constexpr const char* break_changes_direction =
    "Breaking the link will change the direction option to \"Along Vector\", results may change.";

// Asks how to edit a package linked to a series: -2 break the link (edit
// the package), -4 edit the series, -3 cancel.
int ask_link(FEATURE_PARMS* parms, const LinkSituation& link) {
    const bool direction_changes = HOLE_PACKAGE_ask_direction_not_along_vector(parms);
    if (HOLE_PACKAGE_ask_point_section_linked(parms)) {
        if (!direction_changes) return -2;
        static const char* const line = "Direction option will change to \"Along Vector\", results may change.";
        static const MT_BUTTONS_t ok_cancel{{{true, "&OK"}, {false, nullptr}, {true, "&Cancel"}}};
        return mtWarningDialog(link_title, &line, 1, true, &ok_cancel);
    }
    std::vector<std::string> lines;
    MT_BUTTONS_t buttons{{{true, "&Break Link from Hole Series"}, {false, nullptr}, {true, "&Cancel"}}};
    if (link.reachable) {
        lines = {"The feature you have chosen to edit is part of a Hole Series.",
                 "To edit the Hole Series, click \"Edit Hole Series\"."};
        buttons.button[1] = {true, "&Edit Hole Series"};
    } else {
        lines = {"The feature you have chosen to edit is part of a Hole Series \nthat is defined in a part which is "
                 "not open"};
        // Without a source part name the line naming the part to open is
        // left out rather than shown empty.
        const char* part_name = nullptr;
        if (LINKED_HOLE_ask_link_source(parms, &part_name) == 1 && part_name != nullptr)
            lines.push_back("To edit the Hole Series, open \"" + std::string(nat110(part_name)) + "\".");
    }
    lines.push_back("To edit the Hole independently, click \"Break Link from Hole Series\".");
    if (direction_changes) lines.push_back(break_changes_direction);
    std::vector<const char*> texts;
    for (const std::string& line : lines) texts.push_back(line.c_str());
    return mtWarningDialog(link_title, texts.data(), static_cast<int>(texts.size()), true, &buttons);
}

[[noreturn]] void fail_to_open_component(int line) {
    ERROR_raise("ModlFeatureUI_HoleOrchestrator", line, 674716, "Fail to open the component.");
}

// Edits the series with its part made the work component, then puts the
// work component back under an update lock, whatever the edit did. The
// exception of putting it back goes before that of the edit.
void edit_series_in_its_part(const LinkSituation& link, int* result) {
    const tag_t remembered = CONTEXT_ask_work_occ();
    std::exception_ptr edit_failure, restore_failure;
    try {
        PART_load_status_t status{};
        if (JA_PART_set_work_component_with_options(link.occurrence, 0, 0, &status) != 0 && status.failed &&
            status.n_errors >= 1)
            fail_to_open_component(285);
        FMI_invoke_do_edit_dialog(FREC_ask_frec_of_tag(link.parent), result);
    } catch (...) {
        edit_failure = std::current_exception();
    }
    const int lock_state = UPDATE_lock();
    try {
        PART_load_status_t status{};
        if (JA_PART_set_work_component_with_options(remembered, 1, 1, &status) != 0 || status.failed ||
            status.n_errors > 0)
            fail_to_open_component(301);
    } catch (...) {
        restore_failure = std::current_exception();
    }
    UPDATE_set_lock_state(lock_state);
    if (restore_failure) rethrow_as_host(restore_failure, nullptr, 0);
    if (edit_failure) rethrow_as_host(edit_failure, nullptr, 0);
}

int linked_package_edit(FEATURE_RECORD* frec, int* result) {
    int unused = 0;
    if (result == nullptr) result = &unused;
    *result = refused;
    FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    if (cant_edit(parms)) return 0;
    const LinkSituation link = link_situation(parms);
    const int answer = ask_link(parms, link);
    if (answer == -2)
        *result = UIFW_edit_command(hole_command, frec, nullptr);
    else if (answer == -4)
        edit_series_in_its_part(link, result);
    else
        *result = answer;
    return 0;
}

// The display name of a part (null when the part or its name is unknown).
struct PartDisplayName {
    char* file = nullptr;
    char* text = nullptr;
    explicit PartDisplayName(tag_t part) {
        if (part == NULL_TAG || PART_ask_part_name(part, &file) != 0 || file == nullptr) return;
        if (PART_name_for_display(file, 0, &text) != 0) text = nullptr;
    }
    ~PartDisplayName() {
        SM_free(text);
        SM_free(file);
    }
    PartDisplayName(const PartDisplayName&) = delete;
    PartDisplayName& operator=(const PartDisplayName&) = delete;
};

int series_inquire(FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS*, int* result) {
    const tag_t series_part = PART_ask_part_of_object(frec->Tag());
    ChildFeatures children(FREC_ask_parms_of_frec(frec));
    for (tag_t child : children) {
        FEATURE_RECORD* child_frec = loaded_child(child);
        if (child_frec && PART_ask_part_of_object(child) == series_part) {
            HOLE_PACKAGE_list_information(FREC_ask_parms_of_frec(child_frec), option);
        } else if (child_frec == nullptr) {
            const PartDisplayName name(PART_ask_part_of_object(child));
            base_ListWin_OutputInteger(name.text ? name.text : "Component is not loaded for linked hole feature record",
                                       static_cast<int>(child));
        } else {
            JAX_INFORMATION_display_feature_details(child, 0);
        }
    }
    if (result) *result = 1;
    return 0;
}

int package_inquire(FEATURE_RECORD* frec, unsigned option, INQUIRE_PARAMETERS*, int* result) {
    HOLE_PACKAGE_list_information(FREC_ask_parms_of_frec(frec), option);
    if (result) *result = 1;
    return 0;
}

using LitHoles = std::vector<std::pair<FEATURE_RECORD*, Norvik::OM::ClassId>>;

// The holes each lit series lit, by series tag: turning the series off
// unlights those, whatever the queries of its children answer then (a hole
// not found again would stay lit). A hole deleted meanwhile is passed over.
std::map<tag_t, LitHoles>& lit_holes() {
    static std::map<tag_t, LitHoles> lit;
    return lit;
}

void unlight_holes(const LitHoles& lit) {
    brevel::end_each(lit, [](const auto& hole) { FMI_invoke_highlight_as_class(hole.first, hole.second, false); });
}

// The first non-zero answer stops the loop and is the answer; a host error
// part-way through lighting takes back the holes lit so far.
int series_highlight(FEATURE_RECORD* frec, logical highlight) {
    if (!highlight) {
        if (auto recorded = lit_holes().extract(frec->Tag())) {
            // Every hole lit goes dark; the first failure is the answer.
            int first_failure = 0;
            brevel::end_each(recorded.mapped(), [&first_failure](const auto& hole) {
                if (!OM_valid_pointer(hole.first)) return;
                const int status = FMI_invoke_highlight_as_class(hole.first, hole.second, false);
                if (first_failure == 0) first_failure = status;
            });
            return first_failure;
        }
    }
    ChildFeatures children(FREC_ask_parms_of_frec(frec));
    LitHoles lit;
    brevel::ScopeExit unlight_on_error([&lit] { unlight_holes(lit); });
    for (tag_t child : children) {
        FEATURE_RECORD* child_frec = loaded_child(child);
        FEATURE_PARMS* parms = child_frec ? FREC_ask_parms_of_frec(child_frec) : nullptr;
        if (parms == nullptr) continue;
        const int status = FMI_invoke_highlight_as_class(child_frec, parms->ClassId(), highlight);
        if (status != 0) {
            unlight_on_error.release();
            return status;
        }
        if (highlight) lit.emplace_back(child_frec, parms->ClassId());
    }
    if (highlight) lit_holes()[frec->Tag()] = lit;
    unlight_on_error.release();
    return 0;
}

}  // namespace
}  // namespace brevel::frame

void HOLE_SERIES_init_ui_method() {
    using namespace brevel::frame;
    using namespace Norvik::ModlFeature;
    FMI_set_do_edit_dialog(HolePackageParmsClassId, &package_edit);
    FMI_set_inquire(HolePackageParmsClassId, &package_inquire);
    FMI_set_do_edit_dialog(LinkedHolePackageParmsClassId, &linked_package_edit);
    FMI_set_inquire(LinkedHolePackageParmsClassId, &package_inquire);
    FMI_set_do_edit_dialog(HoleOrchestratorParmsClassId, &series_edit);
    FMI_set_inquire(HoleOrchestratorParmsClassId, &series_inquire);
    FMI_set_highlight(HoleOrchestratorParmsClassId, &series_highlight);
}
