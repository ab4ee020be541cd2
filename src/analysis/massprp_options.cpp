// The options of the mass analyses (relative tolerances or an accuracy
// parameter), the solid type, density, projection planes and sampler
// tolerance of the mass analysis from curves, and the two sheet analyses
// (a volume bounded by sheets, a thin shell) with the sheet normals check.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/mass_menus.h"
#include "analysis/massprp.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_units.h"
#include "hxmodelgeom/mass_analysis.h"
#include "hxmodelgeom/mass_props.h"
#include "hxundo/ki.h"

namespace {

using namespace brevel::mass;
using brevel::ScopeExit;

// Tolerances at or below this size count as not given, and sheet densities below it are refused.
constexpr double kNegligible = 1e-10;
constexpr const char* kTolerancesTitle = "Mass Analysis*Relative Tolerances (Percent)";
// Eleven labels in the order of masprp.relative_tolerances; the general screen copies values by
// position.
constexpr const char* kToleranceLabels =
    "Area*Volume*Moment XC*Moment YC*Moment ZC*Mom Inr XC*Mom Inr YC*Mom Inr ZC*Prdct Yczc*Prdct Xczc*Prdct Xcyc*";
constexpr const char* kPlanarLabels = "Perimeter*Area*Moment XC*Moment YC*Mom Inr XC*Mom Inr YC*Prdct Xcyc*";
// Read as fixed fields of kUnitLabelWidth characters, so every label must keep its padding or the
// following ones shift.
constexpr const char* kPlanarUnitLabels =
    "(LB/Inches)      ( G/Millimeters) ( G/Centimeters) (KG/Meters)                  ";
constexpr int kUnitLabelWidth = 17;
// Where the planar screen's values come from among the eleven tolerances.
constexpr int kPlanarShown[7] = {0, 1, 2, 3, 5, 6, 10};
// Density units of the host's units answer 0 to 4 (5: the custom text).
constexpr const char* kDensityUnits[5] = {"Lb/Inches", "Lb/Feet)", "G/Millimeters", "G/Centimeters", "Kg/Meters"};

// The smaller of two tolerances that count, or the one that does.
double smaller(double a, double b) {
    // Zero means "not given" and must not win as the minimum: smaller(0, 0.5) is 0.5, smaller(0.2,
    // 0.5) is 0.2, and two zeros give zero.
    if (std::fabs(a) <= kNegligible) return b;
    if (std::fabs(b) <= kNegligible) return a;
    return std::min(a, b);
}

// The eleven tolerances from the seven of a planar region.
std::vector<double> planar_tolerances(const double v[7]) {
    // Entries for which a planar region has no field are filled from related ones, taking the
    // tighter where two apply. The input {1, 0, 2, 3, 4, 5, 6} gives {1, 1, 2, 3, 2, 4, 5, 4, 6,
    // 6, 6}. Perimeter and area merge in the first slot, so a perimeter of 2 with an area of 1 is
    // shown as 1 next time.
    const double perimeter = v[0], area = v[1];
    return {smaller(perimeter, area),
            std::fabs(area) > kNegligible ? area : perimeter,
            v[2],
            v[3],
            smaller(v[2], v[3]),
            v[4],
            v[5],
            smaller(v[4], v[5]),
            v[6],
            v[6],
            v[6]};
}

// Cuts the label for the current units out of the fixed-width text. The result has the same width
// for any units answer, blank if there is no label.
std::string planar_units_label() {
    const int u = modl_ui_get_units_ftn();
    const std::string labels = kPlanarUnitLabels;
    // Units answers count from 1: answer 3 starts at 17 * 2 = 34. Answers below 1 take the first
    // label. The size test that follows matters because substr throws when the start lies past the
    // end.
    const std::size_t at = static_cast<std::size_t>(kUnitLabelWidth * (u >= 1 ? u - 1 : 0));
    std::string label = at < labels.size() ? labels.substr(at, kUnitLabelWidth) : "";
    label.resize(kUnitLabelWidth, ' ');
    return label;
}

// The relative tolerances: Back, Cancel, or the response after valid values.
int ask_relative_tolerances() {
    // Set before anything is asked, so the mode stays at relative tolerances even when the user
    // goes back. masprp.kind must already be set, since it selects the planar or the general
    // screen.
    masprp.tolerance_mode = 2;
    const bool planar = masprp.kind == 1;
    for (;;) {
        double values[MASS_TOLERANCE_COUNT];
        int response = 0;
        if (planar) {
            // Tolerances are stored as fractions and shown as percentages, so 0.01 appears as 1.
            // kPlanarShown picks the seven stored values that the planar screen has fields for.
            for (int i = 0; i < 7; ++i) values[i] = masprp.relative_tolerances[kPlanarShown[i]] * 100;
            const std::string title = "Relative Tolerances (Percent) " + planar_units_label() + " ";
            response = value_menu(C_MSG_title(title.c_str()), kPlanarLabels, values);
        } else {
            for (int i = 0; i < MASS_TOLERANCE_COUNT; ++i) values[i] = masprp.relative_tolerances[i] * 100;
            response = value_menu(C_MSG_title(kTolerancesTitle), kToleranceLabels, values);
        }
        if (response == kBack || response == kCancel) return response;
        const std::vector<double> entered =
            planar ? planar_tolerances(values) : std::vector<double>(values, values + MASS_TOLERANCE_COUNT);
        bool valid = true;
        for (int i = 0; i < MASS_TOLERANCE_COUNT && valid; ++i) {
            // Stored before the check, so after a refusal the screen is refilled from what was
            // just entered. An entry of 150 becomes 1.5, fails, and the remaining entries are not
            // stored in that round.
            masprp.relative_tolerances[i] = entered[static_cast<std::size_t>(i)] * 0.01;
            valid = in_unit_range(masprp.relative_tolerances[i]);
        }
        if (valid) return response;
        show_message(MT_MESSAGE_ERROR, "Relative Tolerance must be in range (0.0 - 1.0)");
    }
}

// Selects accuracy mode at once, but writes qxdens.accuracy only after the range check. A refused
// entry is dropped and the screen starts again from the stored value.
int ask_accuracy() {
    masprp.tolerance_mode = 1;
    for (;;) {
        double value = qxdens.accuracy;
        const int response = value_menu(C_MSG_title("Mass Analysis*Specify accuracy parameter*"), "Parameter*", &value);
        if (response == kBack || response == kCancel) return response;
        if (in_unit_range(value)) {
            qxdens.accuracy = value;
            return response;
        }
        show_message(MT_MESSAGE_ERROR, "Parameter must be in range (0.0 - 1.0)");
    }
}

// The host's custom density text, freed after use.
std::string custom_density_text() {
    char* text = nullptr;
    if (UNITS_ask_custom_density_text(&text) != 0 || text == nullptr) return "";
    // Copied before the host's buffer is released. A failed query or a null text gives an empty
    // string, so the title merely lacks its units.
    const std::string kept = text;
    SM_free(text);
    return kept;
}

// a^3 / m of the information units (asked in kilogram-metre for custom units).
double density_factor(bool custom) {
    // Custom densities are converted to kilogram-metre first, so the factors must be asked in
    // those units too. The guard puts the custom setting back on return, after the factors have
    // been read.
    if (custom) MODL_ui_info_units(MODL_UNITS_KG_M);
    ScopeExit back([custom] {
        if (custom) MODL_ui_info_units(MODL_UNITS_CUSTOM);
    });
    const double a = MODL_ui_get_units_convert(1), m = MODL_ui_get_units_convert(2);
    // The reverse of the density conversion in sp420: with a = 10 and m = 2 the factor is 1000 / 2
    // = 500, so an entered 1 is stored as 500. A zero mass factor means no conversion.
    return m != 0 ? a * a * a / m : 1.0;
}

// The density of the mass analysis from curves: the response, the entered
// value in the part's units in *density.
int ask_curve_density(double* density) {
    const bool custom = MODL_ui_get_units() == MODL_UNITS_CUSTOM;
    C_MSG_s title{};
    if (custom) {
        title = C_MSG_title(("Mass Analysis*Specify Density  Units=" + custom_density_text()).c_str());
    } else {
        char mass[MODL_UNITS_TEXT_SIZE] = {}, length[MODL_UNITS_TEXT_SIZE] = {};
        sp081(mass, length);
        title = formatted_title("Mass Analysis*Specify density  Units=%.2a/%.11a", mass, length);
    }
    double value = mascom.density;
    const int response = value_menu(title, "Density*", &value);
    // Back and Cancel leave *density as the caller had it.
    if (response == kBack || response == kCancel) return response;
    // The order matters: the custom value must be in kilogram-metre before density_factor, which
    // assumes that, is applied.
    if (custom) value = UNITS_convert_custom_density_to_km(value);
    *density = value * density_factor(custom);
    return response;
}

// The sheets picked: a new list of their sheet bodies (sp312b).
int pick_sheets(tag_t* list, int* count) {
    int faces = 0;
    tag_t* picked = nullptr;
    const int response = sel_ftn_select_faces("Mass Analysis*Select sheets", "", 1, 70, &faces, &picked);
    // Created after the selection because it captures the pointer by value; an earlier guard would
    // hold null and leak the array.
    ScopeExit free_picked([picked] {
        if (picked) SM_free(picked);
    });
    if (response == kBack || response == kCancel) return response;
    // A failure to build the list is passed on as Cancel, which ends the sheet analysis.
    if (sp312b(faces, picked, list, count) != 0) return kCancel;
    return response;
}

void show_kernel_message() {
    // The string is built from the pointer and this length, so a negative or oversized length has
    // to be brought into the buffer's range first.
    const int length = std::clamp(vkierr.message_length, 0, VKIERR_MESSAGE_CAPACITY);
    const std::string text(vkierr.message, static_cast<std::size_t>(length));
    show_message(MT_MESSAGE_ERROR, text.c_str());
}

// What follows one analysis of picked sheets.
struct SheetOutcome {
    // Tells the loops in s404_sheets where to continue: pick_again keeps the density and selects
    // anew, density_again returns to the density screen, done leaves. The response is used only
    // with done.
    enum Next { pick_again, density_again, done } next;
    int response;
};

// One analysis of picked sheets.
SheetOutcome analyse_sheets(bool thin_shell, double density, int info_units) {
    tag_t list = NULL_TAG;
    int count = 0;
    int response = pick_sheets(&list, &count);
    // Runs on every way out, so each new pick starts without the previous list. The sheets go
    // through gt310 before the list is deleted because they are read from it. With no list there
    // is nothing to do.
    ScopeExit release([&list, &count] {
        if (list == NULL_TAG) return;
        for (int i = 1; i <= count; ++i) {
            tag_t sheet = NULL_TAG;
            if (KI_gtinli(list, i, &sheet) == 0) gt310(sheet);
        }
        KI_delist(list);
        list = NULL_TAG;
    });
    if (response == kBack) return {SheetOutcome::density_again, kBack};
    if (response == kCancel) return {SheetOutcome::done, kCancel};
    if (count == 0) {
        show_message(MT_MESSAGE_ERROR, "No Sheet Body Selected");
        // Ends with Back, which s404 answers by showing its solid type menu again.
        return {SheetOutcome::done, kBack};
    }
    const int kind = thin_shell ? 3 : 4;
    // Only an enclosed volume depends on which way the sheets face, so the user confirms the
    // normals there; a thin shell goes straight to the analysis.
    if (!thin_shell) {
        int status = 0;
        sp312a(&list, &count, &response, &status);
        // A kernel error is reported, but the user's answer to the normals menu still decides what
        // happens next.
        if (status != 0) {
            qxerr(status);
            show_kernel_message();
        }
        if (response == kBack) return {SheetOutcome::pick_again, kBack};
        if (response == kCancel) return {SheetOutcome::done, kCancel};
    }
    // In gram-millimetre units the factor is 10^2 for a shell, whose density is per area, and 10^3
    // for a volume: an entered 0.0078 becomes 0.78 or 7.8. s404_sheets puts the earlier density
    // back at its end.
    qxdens.density = density * (info_units == MODL_UNITS_GRAM_MM ? (thin_shell ? 100 : 1000) : 1);
    double results[MASS_RESULT_COUNT] = {}, errors[MASS_ERROR_COUNT] = {};
    int converged = 0, status = 0;
    INFO_SAN_analyze_sheets(list, count, kind, results, errors, &converged, &status);
    if (status != 0) {
        qxerr(status);
        show_kernel_message();
        return {SheetOutcome::pick_again, kBack};
    }
    // Results that did not converge reach the report only on an explicit Yes; otherwise the user
    // picks sheets again.
    if (!converged && MODL_ui_nonconvergence_warning() != 1) return {SheetOutcome::pick_again, kBack};
    // Back from the report means another selection with the same density; any other response ends
    // the analysis.
    qxoupr(&kind, &list, results, errors, &response);
    return {response == kBack ? SheetOutcome::pick_again : SheetOutcome::done, response};
}

}  // namespace

// Keeps offering the two kinds of option until one is completed or the user leaves. Back on a
// value screen returns here to the choice, while Back on the choice itself goes to the caller.
void s7002t(int* response) {
    if (response == nullptr) return;
    for (;;) {
        const int choice = choice_menu(C_MSG_title("Mass Analysis*Choose option"), "Tolerances*Accuracy*", 1, 0);
        if (choice == kBack || choice == kCancel) {
            *response = choice;
            return;
        }
        if (choice == kAlternative) continue;
        // OK without picking an item counts as Tolerances.
        const int answer = choice == kOk || choice == kFirstItem ? ask_relative_tolerances() : ask_accuracy();
        if (answer == kBack) continue;
        *response = answer;
        return;
    }
}

void s404_sheets(const int* choice, int* response) {
    if (choice == nullptr || response == nullptr) return;
    const bool thin_shell = *choice == 5;
    // Must precede s7002t, whose tolerance screen chooses its layout from this kind.
    masprp.kind = thin_shell ? 3 : 4;
    const double saved_density = qxdens.density;
    const int saved_units = qxdens.units;
    // Density and units code are borrowed for the analysis and put back on every return from here
    // on. The accuracy parameter is not among them, so a new accuracy lasts.
    ScopeExit restore([saved_density, saved_units] {
        qxdens.density = saved_density;
        qxdens.units = saved_units;
    });
    s7002t(response);
    if (*response == kBack || *response == kCancel) return;
    // The outer loop asks for the density, the inner one repeats selection and analysis with it.
    // Units are read afresh on each outer pass, so the title and conversion match the units in
    // force when the density is asked.
    for (;;) {
        const int info = MODL_ui_get_units();
        const bool custom = info == MODL_UNITS_CUSTOM;
        qxdens.units = units_code_of(info);
        // The clamp keeps the index inside the five names if the units answer falls outside 0 to
        // 4.
        const std::string units = custom ? custom_density_text() : kDensityUnits[std::clamp(info, 0, 4)];
        const std::string title = "Mass Analysis*Specify Density  Units=" + units;
        double density = qxdens.density;
        const int answer = value_menu(C_MSG_title(title.c_str()), "Density*", &density);
        // Back goes one stage up to the tolerance options; completing them leads to the density
        // screen again.
        if (answer == kBack) {
            s7002t(response);
            if (*response == kBack || *response == kCancel) return;
            continue;
        }
        if (answer == kCancel) {
            *response = kCancel;
            return;
        }
        if (custom) density = UNITS_convert_custom_density_to_km(density);
        if (density < kNegligible) continue;  // asked again without a message
        for (;;) {
            const SheetOutcome outcome = analyse_sheets(thin_shell, density, info);
            if (outcome.next == SheetOutcome::density_again) break;
            if (outcome.next == SheetOutcome::pick_again) continue;
            *response = outcome.response;
            return;
        }
    }
}

void s404(int* response) {
    if (response == nullptr) return;
    // The dialogs form a chain in which Back moves one step up. Projection planes are asked only
    // for solid type 3, so both the step forward from the density and the step back from the
    // tolerance depend on the type.
    enum Step { kSolidType, kDensity, kPlanes, kTolerance };
    Step step = kSolidType;
    int solid_type = 0;
    double density = mascom.density;
    for (;;) {
        if (step == kSolidType) {
            const int choice = choice_menu(C_MSG_title("Mass Analysis*Choose solid type"),
                                           "Rotate About XC*Rotate About YC*Project Along ZC*Bounded by Sheets*"
                                           "Thin Shell*",
                                           0, 0);
            masprp.units = units_code_of(MODL_ui_get_units());
            if (choice <= kAlternative) {
                *response = choice;
                return;
            }
            // Items count from 5, so the first gives solid type 1 and the last 5. Types 4 and 5
            // are handed to s404_sheets, which takes the same numbers as its choice.
            solid_type = choice - 4;
            if (solid_type >= 4) {
                s404_sheets(&solid_type, response);
                // Only Cancel ends the whole dialog; after a finished or abandoned sheet analysis
                // the solid type menu appears again.
                if (*response == kCancel) return;
                continue;
            }
            // Stored at once, unlike the density, which stays local until the tolerance step.
            // Leaving at the density screen therefore keeps the new type but the old density.
            mascom.solid_type = solid_type;
            step = kDensity;
        } else if (step == kDensity) {
            *response = ask_curve_density(&density);
            if (*response == kBack) step = kSolidType;
            else if (*response == kCancel) return;
            else step = solid_type == 3 ? kPlanes : kTolerance;
        } else if (step == kPlanes) {
            double planes[2] = {0.0, 1.0};
            *response = value_menu(C_MSG_title("Mass Analysis*Specify projection planes"), "Start ZC*End ZC*", planes);
            if (*response == kBack) {
                step = kDensity;
                continue;
            }
            if (*response == kCancel || *response == kAlternative) return;  // the density is not stored
            mascom3d.start_zc = planes[0];
            mascom3d.end_zc = planes[1];
            step = kTolerance;
        } else {
            // Each visit to this step offers 0.01 again, not the tolerance entered earlier.
            mascom.tolerance = 0.01;
            double tolerance = mascom.tolerance;
            *response = value_menu(C_MSG_title("Mass Analysis*Specify boundary sampler"), "Tolerance*  ", &tolerance);
            if (*response == kBack) {
                step = solid_type == 3 ? kPlanes : kDensity;
                continue;
            }
            mascom.tolerance = tolerance;
            mascom.density = density;
            return;
        }
    }
}

void sp312a(const tag_t* list, const int* count, int* response, int* status) {
    if (list == nullptr || count == nullptr || response == nullptr || status == nullptr) return;
    *status = 0;
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_arg(0, -3, &spec);
    // Kernel list positions count from 1.
    for (int i = 1; i <= *count; ++i) {
        tag_t sheet = NULL_TAG;
        KI_gtinli(*list, i, &sheet);
        double point[3], normal[3];
        int orientation = 1;
        *status = INFO_SAN_ask_sheet_normal(sheet, point, normal, &orientation);
        // The first failing query stops the drawing, yet the menu still appears. The caller
        // therefore has to look at both *status and *response.
        if (*status != 0) break;
        // Reversed so that the cone points along the sheet's own orientation, which is what the
        // user is asked to confirm.
        if (orientation < 0)
            for (double& v : normal) v = -v;
        DSS_TEMP_display_simple_conehead(&spec, i, point, normal, 3);
    }
    // Any answer other than the first item or Cancel, including plain OK, counts as a wish to
    // reselect.
    const int choice = choice_menu(C_MSG_title("Select"), "Faces Okay*Reselect Faces*", 2, 4);
    *response = choice == kFirstItem ? kOk : choice == kCancel ? kCancel : kBack;
}

// The caller owns the new list and must delete it even when it is empty. A null face array or
// faces without sheet bodies still give a list, with count 0 and return value 0.
int sp312b(int face_count, const tag_t* faces, tag_t* list, int* count) {
    if (list == nullptr || count == nullptr) return MASS_ERR_NO_OBJECT;
    *count = 0;
    if (const int status = KI_crlist(KI_LIST_TYPE_TAGS, list); status != 0) return status;
    std::vector<tag_t> bodies;
    for (int i = 0; faces != nullptr && i < face_count; ++i) {
        const tag_t body = QX_face_ask_body_sm(faces[i]);
        // Faces without a body and faces of solid bodies are dropped silently; the caller sees
        // only the lower count.
        if (body == NULL_TAG || !ES_solid_is_a_sheet_body(body)) continue;
        // Several picked faces may share a body, and listing it twice would count it twice in the
        // analysis. Three faces on two sheets give a count of 2, in the order of first picking.
        if (std::find(bodies.begin(), bodies.end(), body) != bodies.end()) continue;
        bodies.push_back(body);
        KI_ptinli(*list, body);
    }
    *count = static_cast<int>(bodies.size());
    return 0;
}
