// Section curves in the classic selection steps: the steps, their filters,
// which steps and items a section method uses, the choices of the dialog's
// items that keep one another consistent, and the input check and the
// associative object list of the apply.
#pragma once

#include <vector>

#include "hxcore/types.h"
#include "hxmodelgeom/intsec_data.h"
#include "hxsteps/ui_steps.h"

namespace brevel::curves::intsec {

enum Step { kObjectsStep, kSectionPlaneStep, kBasePlaneStep, kRadialAxisStep, kReferencePointStep, kCurveStep,
            kStepCount };

// Dialog items, numbered with the engine's seven (2 to 8).
enum Item {
    kMethodItem = 0, kPlaneMethodItem = 10, kStepDistanceItem = 11, kPointOnAxisItem = 15, kSpacingItem = 20,
    kAssociativeItem = 28, kGroupItem = 29, kJoinItem = 30, kOutputPointsItem = 32, kSampleDistanceItem = 33,
    kToleranceItem = 35, kFitMethodItem = 36, kMaxDegreeItem = 37, kMaxSegmentsItem = 38, kItemCount = 39
};

enum FitMethod { kCubicFit, kQuinticFit, kAdvancedFit };

extern const UI_STEPS_sel_step_s kSteps[kStepCount];
extern const char* const kFilterNames[13];
// The filters a step offers, in menu order.
struct StepFilters {
    const UI_STEPS_sel_filter_s* filters;
    int count;
};
StepFilters filters_of(int step);

// What the item rules ask besides the data: the current step and the mode.
struct View {
    int step;
    bool editing;
};

bool step_in_use(int method, int step);
bool item_shown(const INTSEC_data_s& data, View view, int item);
bool item_active(const INTSEC_data_s& data, View view, int item);

// Choices of the items. Each answers whether the choice was taken; a
// refused one leaves the data as it was (the item shows the old value).
bool choose_join(INTSEC_data_s& data, int join);
bool choose_fit_method(INTSEC_data_s& data, int method);
bool polynomial_join(int join);
// Section method: clears what the other methods chose; a value outside the
// four methods becomes "Select Planes". Answers the tag to unhighlight.
tag_t choose_section_method(INTSEC_data_s& data, int method);
void choose_spacing(INTSEC_data_s& data, int spacing);
void choose_associative(INTSEC_data_s& data, bool on);
int clamp_max_degree(int degree);
int clamp_max_segments(int segments);
// A polynomial join left with the Advanced fit becomes "No".
void settle_join(INTSEC_data_s& data);

// The input check's answer: the step to show, the item to point at, the
// message; -1, -1 and null while the check passes.
struct Refusal {
    int step = -1;
    int item = -1;
    const char* message = nullptr;
};
// `data.objects` are the objects of step 0; `section_planes` the count
// step 1 holds; `occurrences` the occurrences among the selections.
bool check_input(const INTSEC_data_s& data, int current_step, int section_planes, int occurrences,
                 Refusal* refusal);

// The objects of an associative section: qualifying bodies first, then the
// other qualifying objects, in selection order, without the faces of a listed
// body. 0, or 670461 when nothing qualifies.
struct AssociativeObjects {
    std::vector<tag_t> objects;
    int facet_bodies = 0;
};
int associative_objects(Norvik::FEATURE_RECORD* feature, const tag_t* objects, int count,
                        AssociativeObjects* out);

}  // namespace brevel::curves::intsec

inline constexpr int INTSEC_ERR_NOTHING_TO_SECTION = 670461;
inline constexpr int INTSEC_ERR_NO_PLANES = 670462;

// Removes the entry at a 1-based position of a tag array, moving the rest
// down; a position outside the array changes nothing.
void INTSEC_UI_remove_array_entry(tag_t* array, int* count, int position);
// The time stamp of the feature that labels a face (0 when none does).
int INTSEC_UI_face_label_stamp(tag_t face);
