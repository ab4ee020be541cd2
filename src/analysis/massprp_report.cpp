// The mass-properties report of the area and mass analyses: the results
// group by group in the classic menus, in the units the designer reads them
// (recomputed when the part's units change), the relative errors, the
// listing, and the centroid point and principal axes. Beside it the unit
// conversions of result records and the non-convergence question.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>

#include "analysis/mass_menus.h"
#include "analysis/massprp.h"
#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/legacy_marks.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxmath/classic_math.h"
#include "hxmath/number_tolerance.h"
#include "hxmath/vec3.h"
#include "hxmath/wcs_map.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_units.h"
#include "hxmodelgeom/mass_analysis.h"
#include "hxmodelgeom/mass_props.h"

namespace brevel::mass {

// Shows the results of an area or mass analysis on menu screens, keeps them in step with the
// part's units and creates a point and a coordinate system from them. qxoupr loops over the main
// menu with working copies of the record; after each answer it compares the part's units with
// qxdens.units and, when they differ, has modl_ui_conv_solid_data run the analysis again. The mass
// screens read a second pair of arrays, which display_values scales for gram-millimetre or custom
// units. Positions in the arrays carry the meaning, so the screen, scale and reference tables must
// agree on one record layout.
bool in_unit_range(double value) {
    const double range[2] = {0.0, 1.0};
    const int mode = 0;
    int status = 0;
    h804(&value, range, &mode, &status);
    return status == 3;
}

// Codes 0 to 2 move up by one, so 2 becomes 3, and custom units are analysed in kilogram-metre.
// Another code passes unchanged, and modl_ui_conv_solid_data checks it before use.
int units_code_of(int info_units) {
    if (info_units >= 0 && info_units <= 2) return info_units + 1;
    if (info_units == MODL_UNITS_CUSTOM) return MASS_UNITS_KG_M;
    return info_units;
}

void show_message(int kind, const char* text) {
    const char* lines[1] = {text};
    mtMessage(kind, lines, 1);
}

}  // namespace brevel::mass

namespace {

using namespace brevel::mass;

using Results = std::array<double, MASS_RESULT_COUNT>;
using Errors = std::array<double, MASS_ERROR_COUNT>;

// The entries follow the rows of kScreens and then MainItem: the first six open value screens, the
// rest are 6, 7 and 8. An entry that moves must take its row or enum value with it.
constexpr const char* kMainItems =
    "Area/Volume/Mass*Centroid/1st Moment*Moments of Inertia*Products of Inertia*Principal Axes/Moments*"
    "Radius of Gyration*Create Centroid/Axes*List All*Relative Errors*";
constexpr const char* kErrorLabels =
    "Area*Volume*Mass*Cofg Radius*Moment XC*Moment YC*Moment ZC*Mom Inr XC*Mom Inr YC*Mom Inr ZC*Prdct Yczc*"
    "Prdct Xczc*Prdct Xcyc*";
constexpr const char* kMomentLabels = "Rel Con X*Rel Con Y*Rel Con Z*Rel Cent X*Rel Cent Y*Rel Cent Z*Spherical*";
constexpr const char* kIncreaseAccuracy = "Increase Accuracy";

// The value screens of the report, by main-menu item (from 0).
struct ValueScreen {
    const char* title;
    const char* labels;
    int first;
    // At most 12, the number of values qxoupr sets aside for a screen.
    int count;
};
// The rows cover results 0 to 40 without a gap: each starts where the one before ends, as 9 + 7 =
// 16 after the moments of inertia.
constexpr ValueScreen kScreens[] = {
    {"Mass Analysis*Units=%.30s/%.30s", "Area*Volume*Mass*", 0, 3},
    {"Mass Analysis*Centroid/1st Moment  Units=%.30s/%.30s",
     "Xcbar*Ycbar*Zcbar*Moment XC*Moment YC*Moment ZC* ", 3, 6},
    {"Mass Analysis*Moments of Inertia  Units=%.30s/%.30s", kMomentLabels, 9, 7},
    {"Mass Analysis*Products of Inertia  Units=%.30s/%.30s",
     "Rel Con Yz*Rel Con Xz*Rel Con Xy*Rel Cnt Yz*Rel Cnt Xz*Rel Cnt Xy*", 16, 6},
    {"Mass Analysis*Principal Axes / Principal Moments  Units=%.20s/%.20s",
     "Xp(X)*Xp(Y)*Xp(Z)*Yp(X)*Yp(Y)*Yp(Z)*Zp(X)*Zp(Y)*Zp(Z)*About Xp*About Yp*About Zp*", 22, 12},
    {"Mass Analysis*Radius of Gyration  Units=%.30s/%.30s", kMomentLabels, 34, 7},
};
enum MainItem { kCreateCentroid = 6, kListAll = 7, kRelativeErrors = 8 };

// Millimetre scaling of results computed in gram-centimetre.
struct Scale {
    // Both ends are included, so {3, 8, 10} scales six results.
    int first;
    int last;
    double factor;
};
// Each power of length brings a factor of 10: 10 for the centroid and first moments, 100 for areas
// and moments of inertia, 1000 for volume. Mass (2) and the axis directions (22 to 30) hold no
// length and are left out.
constexpr Scale kMillimetreScales[] = {{0, 0, 100},  {1, 1, 1000},   {3, 8, 10},    {9, 14, 100},
                                       {15, 15, 100}, {16, 21, 100}, {31, 33, 100}, {34, 40, 10}};
// These are positions in the error array, whose layout differs from the results: 3 is Cofg Radius
// and 7 starts the moments of inertia.
constexpr Scale kMillimetreErrorScales[] = {{0, 0, 100}, {1, 1, 1000}, {3, 6, 10}, {7, 12, 100}};
constexpr int kDensity = 46;

// The reference result of each relative error.
constexpr int kErrorReference[MASS_ERROR_COUNT] = {0, 1, 2, 40, 6, 7, 8, 9, 10, 11, 16, 17, 18};

// In this case the record stays in gram-centimetre and the scaling touches shown values only.
bool gram_millimetre_display() {
    return modl_ui_get_units_ftn() == MODL_UNITS_GRAM_MM && qxdens.units == MASS_UNITS_GRAM_CM;
}

// The results and errors as the designer reads them.
void display_values(const Results& results, const Errors& errors, Results* shown, Errors* shown_errors) {
    *shown = results;
    *shown_errors = errors;
    // For custom units qxoupr has already brought the record to kilogram-metre, through
    // units_code_of, so the conversion starts from that code.
    if (modl_ui_get_units_ftn() == MODL_UNITS_CUSTOM) {
        // A record in units the host cannot convert is shown as computed.
        UNITS_convert_mass_properties(MASS_UNITS_KG_M, results.data(), errors.data(), shown->data(),
                                      shown_errors->data());
        return;
    }
    if (!gram_millimetre_display()) return;
    // A volume of 5 shows as 5000. Density divides by length and so shrinks: by 100 for a sheet
    // density per area (kind 3), by 1000 for a density per volume.
    for (const Scale& s : kMillimetreScales)
        for (int i = s.first; i <= s.last; ++i) (*shown)[static_cast<std::size_t>(i)] *= s.factor;
    (*shown)[kDensity] *= masprp.kind == 3 ? 0.01 : 0.001;
    if (masprp.tolerance_mode != 1) return;
    for (const Scale& s : kMillimetreErrorScales)
        for (int i = s.first; i <= s.last; ++i) (*shown_errors)[static_cast<std::size_t>(i)] *= s.factor;
}

// Whether a relative error asks for more accuracy.
bool needs_more_accuracy(double error, double reference) {
    // With a reference of 40 the limit is 10, so an error of 11 is marked and one of 9 is not. A
    // reference of 0 lets through every positive error, and the second test then holds back those
    // within the number tolerance.
    return error > 0.25 * std::fabs(reference) && std::fabs(error) > EQ_ask_number_tolerance() &&
           qxdens.accuracy < 0.99999;
}

int relative_error_screen(const Results& shown, const Errors& errors) {
    GT108_line_s lines[MASS_ERROR_COUNT] = {};
    for (int i = 0; i < MASS_ERROR_COUNT; ++i) {
        GT108_line_s& line = lines[i];
        line.kind = GT108_REAL;
        line.real = errors[static_cast<std::size_t>(i)];
        const bool marked = needs_more_accuracy(line.real, shown[static_cast<std::size_t>(kErrorReference[i])]);
        line.style = marked ? 4 : 5;
        if (marked) std::snprintf(line.note, sizeof line.note, "%-17s", kIncreaseAccuracy);
    }
    const C_MSG_s title = C_MSG_title("Mass Analysis*Relative Errors (+/- Range)");
    const C_MSG_s labels = item_list(kErrorLabels);
    int response = 0;
    gt108(&title, &labels, lines, &response);
    return response;
}

// The centroid and principal axes in absolute coordinates, for display.
void centroid_and_axes(const Results& results, double centroid[3], double axes[9]) {
    // d turns a length of the record into part units, first to metres and then by kernel_to_part.
    // If that factor is 1000, a centroid at 2 inches becomes 2 * 0.0254 * 1000 = 50.8.
    double d = qxsfac.kernel_to_part;
    switch (qxdens.units) {
    case MASS_UNITS_POUND_INCH: d *= 0.0254; break;
    case MASS_UNITS_POUND_FOOT: d *= 0.3048; break;
    case MASS_UNITS_GRAM_CM: d *= 0.01; break;
    default: break;
    }
    const double work[3] = {results[3] * d, results[4] * d, results[5] * d};
    map12(work, centroid);
    // Axis k starts at result 22 + 3k, so the second is read from 25 to 27. Axes are directions
    // and are not multiplied by d.
    for (int k = 0; k < 3; ++k) map10(results.data() + 22 + 3 * k, axes + 3 * k);
}

// Toggles of the objects to create; their bits as sp422 takes them.
int ask_model_objects(const char* title, const char* items, int* bits) {
    int chosen = 0;
    // The first toggle becomes bit 2 and the second bit 4, so both on, 3, gives 6. The bits are
    // written whatever the answer, which the caller must test.
    const int response = toggle_menu(C_MSG_title(title), items, &chosen);
    *bits = (chosen & 1 ? 2 : 0) | (chosen & 2 ? 4 : 0);
    return response;
}

// An area record has its own layout, with the perimeter at 0 and the area at 1, so it gets one
// screen and none of the mass tables.
int area_report(const Results& results) {
    UnitTexts texts;
    texts.fetch();
    const C_MSG_s title = formatted_title("Units %.30s", texts.length());
    double values[2] = {results[0], results[1]};
    if (gram_millimetre_display()) values[0] *= 10, values[1] *= 100;
    return std::min(value_menu(title, "Perimeter*Area* ", values), kOk);
}

}  // namespace

// Runs the report until an answer closes it; response then holds the last answer, cut to at most
// kOk.
void qxoupr(const int* kind, const tag_t* list, const double results_in[MASS_RESULT_COUNT],
            const double errors_in[MASS_ERROR_COUNT], int* response) {
    // With a null argument nothing is shown and response is not written.
    if (kind == nullptr || list == nullptr || results_in == nullptr || errors_in == nullptr || response == nullptr)
        return;
    Results results;
    Errors errors;
    std::copy(results_in, results_in + MASS_RESULT_COUNT, results.begin());
    std::copy(errors_in, errors_in + MASS_ERROR_COUNT, errors.begin());
    if (*kind == 1) {
        *response = area_report(results);
        return;
    }
    double centroid[3], axes[9];
    // Taken once, while results are still in the units they came in; the same point and axes then
    // serve display and creation, however the units change later.
    centroid_and_axes(results, centroid, axes);
    // 6 is 2 + 4, the point and the axes together, and mode 0 displays without creating.
    const int temporary = 6, shown_mode = 0;
    UnitTexts texts;
    int answer = kOk;
    for (bool open = true; open;) {
        sp422(&temporary, &shown_mode, centroid, axes);
        texts.fetch();
        const int item = choice_menu(
            formatted_title("Mass Analysis*Select option  Units=%.30s/%.30s", texts.mass(), texts.length()),
            kMainItems, 0, 0);
        // Read after the menu returns, so that units changed while it stood open take effect
        // before a value is shown.
        const int units = units_code_of(modl_ui_get_units_ftn());
        masprp.units = units;
        // The rerun stores the new code in qxdens.units, so the next pass finds the two equal and
        // does not analyse again.
        if (units != qxdens.units) modl_ui_conv_solid_data(*list, units, results.data(), errors.data());
        Results shown;
        Errors shown_errors;
        display_values(results, errors, &shown, &shown_errors);
        texts.fetch();
        sp422(&temporary, &shown_mode, centroid, axes);
        answer = item;
        if (item <= kAlternative) break;
        const int index = item - kFirstItem;
        if (index < static_cast<int>(std::size(kScreens))) {
            const ValueScreen& screen = kScreens[index];
            // The menu works on a copy, so values typed over do not reach the record. Twelve fits
            // the largest screen, the principal axes.
            std::array<double, 12> values{};
            std::copy_n(shown.begin() + screen.first, screen.count, values.begin());
            answer = value_menu(formatted_title(screen.title, texts.mass(), texts.length()), screen.labels,
                                values.data());
            // Back returns to the main menu; Cancel closes the report.
            open = answer != kCancel;
        } else if (index == kCreateCentroid) {
            int bits = 0;
            answer = ask_model_objects("Create Centroid/Axes* Specify model properties*",
                                       "Model Centroid*Model Principle Axes*", &bits);
            if (answer == kCancel) break;
            const int create = 1;
            // Back creates nothing. With no toggle on, bits is 0 and sp422 does nothing either.
            if (answer != kBack) sp422(&bits, &create, centroid, axes);
        } else if (index == kListAll) {
            modl_ui_info_masspr_ftn(shown.data(), shown_errors.data());
        } else if (masprp.tolerance_mode == 2) {
            // In tolerance mode 2 the estimates in masprp replace the error array, and no answer
            // there closes the report.
            sp4272(&answer);
        } else {
            answer = relative_error_screen(shown, shown_errors);
            open = answer != kBack && answer != kCancel;
        }
    }
    *response = std::min(answer, kOk);
}

// Scales a record in place by powers of one length factor, so a second call on the same record
// would scale it twice.
void modl_ui_conv_curve_data(double* record, int kind, double density, int solid_type) {
    if (record == nullptr) return;
    const double a = MODL_ui_get_units_convert(1), a2 = a * a, a3 = a2 * a, a4 = a2 * a2;
    if (kind == 0) {
        // perimeter, centroid; area; first moments; moments, polar, products;
        // principal axes unchanged; principal moments; radii and the circle.
        record[0] *= a;
        record[1] *= a2;
        record[2] *= a, record[3] *= a;
        record[4] *= a3, record[5] *= a3;
        // Second moments of an area grow with the fourth power of length: with a = 10, by 10000.
        for (int i = 6; i <= 12; ++i) record[i] *= a4;
        record[22] *= a4, record[23] *= a4;
        for (int i = 24; i <= 31; ++i) record[i] *= a;
        return;
    }
    // m is the factor for mass, and the density enters here: with a = 2 and density 3 it is 12 for
    // solid type 5 and 24 otherwise. Centroid and radii take a alone.
    const double m = (solid_type == 5 ? a2 : a3) * density;
    record[0] *= a2;
    record[1] *= a3;
    record[2] *= m;
    for (int i = 3; i <= 5; ++i) record[i] *= a;
    for (int i = 6; i <= 8; ++i) record[i] *= m * a;
    for (int i = 9; i <= 21; ++i) record[i] *= m * a2;
    for (int i = 31; i <= 33; ++i) record[i] *= m * a2;
    for (int i = 34; i <= 40; ++i) record[i] *= a;
}

namespace {

// Mass and length factors between units codes, keyed by 100 * from + to.
struct UnitFactors {
    int key;
    double mass;
    double length;
};
// The pound and gram mass factors are reciprocals, 453.5922921968971 * 0.002204623 = 1 within
// rounding, so a density survives going there and back. Change such a pair together.
constexpr UnitFactors kUnitFactors[] = {
    {102, 1, 0.08333333333333333},
    {103, 453.5922921968971, 2.54},
    {104, 0.4535922921968971, 0.0254},
    {201, 1, 12.0},
    {203, 453.5922921968971, 30.48},
    {204, 0.4535922921968971, 0.3048},
    {301, 0.002204623, 0.3937007874015748},
    {302, 0.002204623, 0.03280839895013123},
    {304, 0.001, 0.01},
    {401, 2.204623, 39.37007874015748},
    {402, 2.204623, 3.2808398950131235},
    {403, 1000.0, 100.0},
};

}  // namespace

// A pair without an entry leaves both factors at 1. That is right for equal codes, but an unknown
// code looks the same, so the codes must be checked before the call. Either output may be null.
void modl_ui_conv_factors(int from, int to, double* mass_factor, double* length_factor) {
    double mass = 1, length = 1;
    for (const UnitFactors& f : kUnitFactors)
        if (f.key == 100 * from + to) mass = f.mass, length = f.length;
    if (mass_factor) *mass_factor = mass;
    if (length_factor) *length_factor = length;
}

// Scales only the density, then runs the analysis again in the new units, which fills results and
// errors afresh.
int modl_ui_conv_solid_data(tag_t list, int units, double results[MASS_RESULT_COUNT],
                            double errors[MASS_ERROR_COUNT]) {
    // Tested before anything is changed, so a bad code leaves the density, the units and both
    // arrays as they were.
    if (!MASS_units_code_valid(units) || !MASS_units_code_valid(qxdens.units)) return MODL_UNITS_ERR_BAD_CODE;
    double mass = 1, length = 1;
    modl_ui_conv_factors(qxdens.units, units, &mass, &length);
    // A sheet density is mass per area: from gram-centimetre to kilogram-metre, 2 becomes 0.001 *
    // 2 / 0.0001 = 20.
    if (masprp.kind == 3) qxdens.density = mass * qxdens.density / (length * length);
    // Here length is cubed, so the same change takes 2 to 0.001 * 2 / 0.000001 = 2000.
    if (masprp.kind == 4) qxdens.density = mass * qxdens.density / (length * length * length);
    qxdens.units = units;
    int converged = 0, status = 0;
    if (masprp.kind == 3 || masprp.kind == 4) {
        int count = 0;
        KI_colist(list, &count);
        INFO_SAN_analyze_sheets(list, count, masprp.kind, results, errors, &converged, &status);
    } else {
        qxmass3(list, masprp.kind, results, errors, &converged, &status);
    }
    // Reported here as well as returned, since qxoupr drops the return value.
    if (status != 0) qxerr(status);
    return status;
}

int MODL_ui_nonconvergence_warning() {
    const char* lines[2] = {"The relative tolerance iterations did not converge.",
                            "Do you want to see the results, which include the\nestimated relative tolerances?"};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "&Yes"};
    buttons.button[1] = {true, "&No"};
    buttons.response[0] = 1;
    buttons.response[1] = 2;
    // An answer other than Yes counts as No.
    return mtWarningDialog("Mass Analysis", lines, 2, false, &buttons) == 1 ? 1 : 2;
}

// Mode 1 creates and another mode displays; bit 2 asks for the point and bit 4 for the axes.
void sp422(const int* bits, const int* mode, const double point[3], const double axes[9]) {
    if (bits == nullptr || mode == nullptr || point == nullptr || axes == nullptr) return;
    const bool create = *mode == 1;
    if (*bits & 2) {
        if (create) {
            tag_t created = NULL_TAG;
            if (k0290(point, &created) == 0) k0291(created);
        } else {
            const int code = -1, kind = 1, work = 0;
            gt502(&code, &kind, point, &work);
        }
    }
    if (!(*bits & 4)) return;
    // Unitizing writes in place, so it works on a copy and the caller's axes stay as they are.
    double unit_axes[9];
    std::copy(axes, axes + 9, unit_axes);
    if (!create) {
        for (int k = 0; k < 3; ++k) b611(point, unit_axes + 3 * k, 3, 0);
        return;
    }
    bool unitized = true;
    for (int k = 0; k < 3; ++k) {
        double magnitude = 0;
        // The call stands before the test of unitized, so a failure on one axis does not skip the
        // remaining ones.
        unitized = VEC3_unitize(unit_axes + 3 * k, EQ_ask_length_tolerance(), unit_axes + 3 * k, &magnitude) == 0 &&
                   unitized;
    }
    if (!unitized) return;  // axes that cannot be unitized create nothing
    // Set once the axes have passed, so refused axes leave no mark behind.
    CMERR_set_undo_mark("Create Centroid/Axes");
    tag_t csys = NULL_TAG;
    if (ES_create_csys(point, unit_axes, &csys) == 0) DSS_REGEN_regen_object(csys);
}

void sp4272(int* response) {
    if (response == nullptr) return;
    double values[MASS_TOLERANCE_COUNT];
    // Fractions become percent: 0.002 shows as 0.2.
    for (int i = 0; i < MASS_TOLERANCE_COUNT; ++i) values[i] = masprp.estimated_tolerances[i] * 100;
    const int answer = value_menu(C_MSG_title("Estimated Relative Errors(Percent)"),
                                  "Area*Volume*Moment XC*Moment YC*Moment ZC*Mom Inr XC*Mom Inr YC*Mom Inr ZC*"
                                  "Prdct Yczc*Prdct Xczc*Prdct Xcyc*",
                                  values);
    *response = std::min(answer, kOk);
}
