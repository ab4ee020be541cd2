// Weight management: the dialog through which the designer calculates,
// asserts and limits the weight of the work part and of picked components,
// the component picks and out-of-date checks that come before a
// calculation, and the report that writes the result to the listing window
// or to a spreadsheet.
#pragma once

#include "frame/brevel_export.h"
#include "hxcore/om_set.h"
#include "hxcore/types.h"
#include "hxcore/ustring.h"
#include "hxentity/masspr.h"

// The command the host starts from its menu.
extern "C" BREVEL_API void UI_WEIGHT_create_main_dialog();

// Component picks: both sets are made by the pick and owned by the caller,
// who clears the highlight of `disp_comps` and deletes both. Answer: the
// pick's code (2 accepted, 0 and 1 abandoned).
int UI_WEIGHT__select_components(const char* cue, const char* title, Norvik::OM::Set** disp_comps,
                                 Norvik::OM::Set** work_comps);
int UI_WEIGHT__select_single_component(const char* cue, const char* title, Norvik::OM::Set** disp_comps,
                                       Norvik::OM::Set** work_comps);
// The pick filter while the work part is edited in context: only what lies
// below the work occurrence, never the work occurrence itself.
logical UI_WEIGHT__is_below_work_occ(logical flag, tag_t occurrence, void* work_occ);
// Whether a calculation may go on, after the user was offered to update
// the out-of-date parts of the assembly or of the picked components.
bool UI_WEIGHT__check_assembly_up_to_date(tag_t work_part);
bool UI_WEIGHT__check_components_up_to_date(tag_t work_part, int count, const tag_t* occurrences);
bool UI_WEIGHT__has_unloaded_parts(tag_t occ_part);

// The report (see ui_weight_report.cpp).
void UI_WEIGHT__report(const MASSPR_props_s* props, const QF_WEIGHT_exceptions_s* exceptions,
                       QF_WEIGHT_units_type_e units, int count, const tag_t* occurrences, bool give_error_information,
                       bool use_spreadsheet);
void UI_WEIGHT__list_part_date();

// The dialogs the main dialog opens for a set of parts or part occurrences.
int UI_WEIGHT__create_assert_dialog(Norvik::OM::Set* set);
int UI_WEIGHT__create_limit_dialog(Norvik::OM::Set* set, const char* cue);
bool UI_WEIGHT__apply_limits(Norvik::OM::Set* set, double maximum, double minimum);
void UI_WEIGHT__list_limits(Norvik::OM::Set* set);

// The accuracy steps of the main dialog's scale, and the scale position of
// an accuracy (one past the last step for an accuracy above the last).
inline constexpr int UI_WEIGHT_N_ACCURACIES = 6;
double UI_WEIGHT__accuracy_of_scale(int position);
int UI_WEIGHT__scale_of_accuracy(double accuracy);

// What weight management keeps between commands.
struct UI_WEIGHT_options_t {
    double accuracy = -1.0;  // not yet taken from the customer defaults
    const char* reference_set_label = nullptr;
    const char* component_set_label = nullptr;
    int give_error_information = 0;
    int use_spreadsheet = 0;
};
UI_WEIGHT_options_t& UI_WEIGHT__options();

// The values of the assert dialog, kept between openings.
struct UI_WEIGHT_assert_values_t {
    int mode = 0;  // 0 mass only, 1 density and mass, 2 density and volume, 3 mass and volume
    double density = 0.0;
    double mass = 0.0;
    double volume = 0.0;
    int area_unknown = 1;
    double area = 0.0;
    int centre_unknown = 1;
    double x = 0.0, y = 0.0, z = 0.0;
    int inertia_unknown = 1;
    double xx = 0.0, yy = 0.0, zz = 0.0;
    double yz = 0.0, xz = 0.0, xy = 0.0;
};
// The assert dialog's process-wide state: its values, the record it asserts
// and how it fills its items when it opens (0, 2 defaults; 1, 3 the record).
struct UI_WEIGHT_assert_state_t {
    UI_WEIGHT_assert_values_t values;
    MASSPR_props_s asserted{};
    int fill_state = 0;
};
UI_WEIGHT_assert_state_t& UI_WEIGHT__assert_state();
// The entered values as an asserted record in units type 0 (the record's
// units are those the values were entered in).
void UI_WEIGHT__values_to_props(MASSPR_props_s* props, const UI_WEIGHT_assert_values_t& values);
