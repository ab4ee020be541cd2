// Section curves: the steps and filters of the classic selection steps, and
// which steps and items each section method uses, as tables read by one
// routine each; the item choices that keep fit method, join and outputs
// consistent.
#include "curves/intsec_steps.h"

#include <algorithm>
#include <iterator>

namespace brevel::curves::intsec {

// Holds the selection steps, their filters and the item rules as constant tables, answers queries
// from them, and applies the user's choices to the INTSEC_data_s record. Item queries look up a
// row through rule_of and test it against the record and the View. The choosers keep a polynomial
// join and the Advanced fit from being set together, while settle_join resolves the pair when the
// record already holds both. Rows of the step tables are found by index, so their order must
// follow the Step enum.
const UI_STEPS_sel_step_s kSteps[kStepCount] = {
    {"Objects to Section", "Select object to be sectioned", "Body", 193, nullptr},
    {"Section Plane", "Select plane for sectioning", "Any Plane", 1, nullptr},
    {"Base Plane", "Select base plane for the set of parallel planes", "Any Plane", 72, nullptr},
    {"Radial Axis", "Define axis of radial planes", "Radial Axis", 8, nullptr},
    {"Point on Reference Plane", "Define point on radial reference plane", "Point on Reference Plane", 8, nullptr},
    {"Curve or Edge", "Select curve or edge along which perpendicular planes will be created", "Curve or Edge", 72,
     nullptr},
};

const char* const kFilterNames[13] = {"Any",        "Body",        "Facet Body", "Face",
                                      "Curve or Edge", "Curve",    "Any Plane",  "Plane",
                                      "Datum Plane", "Base Plane", "Radial Axis", "Point on Reference Plane",
                                      "Edge"};

namespace {

// The first mask is the union of the ones after it: 0x18, 0x800000, 0x2, 0x80, 0x100 and 0x40
// combine to 0x8001da. A filter added here needs its bits in the first entry too; the plane and
// curve lists are built the same way.
const UI_STEPS_sel_filter_s kObjectFilters[] = {
    {"Any", 0x8001da, nullptr, nullptr},   {"Body", 0x18, nullptr, nullptr},   {"Facet Body", 0x800000, nullptr, nullptr},
    {"Face", 0x2, nullptr, nullptr},       {"Plane", 0x80, nullptr, nullptr},  {"Datum Plane", 0x100, nullptr, nullptr},
    {"Curve", 0x40, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPlaneFilters[] = {
    {"Any Plane", 0x180, nullptr, nullptr}, {"Plane", 0x80, nullptr, nullptr}, {"Datum Plane", 0x100, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kAxisFilters[] = {{"Radial Axis", 0x8000, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kPointFilters[] = {{"Point on Reference Plane", 0x4000, nullptr, nullptr}};
const UI_STEPS_sel_filter_s kCurveFilters[] = {
    {"Curve or Edge", 0x44, nullptr, nullptr}, {"Curve", 0x40, nullptr, nullptr}, {"Edge", 0x4, nullptr, nullptr}};

const StepFilters kFiltersOfStep[kStepCount] = {
    {kObjectFilters, static_cast<int>(std::size(kObjectFilters))},
    {kPlaneFilters, static_cast<int>(std::size(kPlaneFilters))},
    {kPlaneFilters, static_cast<int>(std::size(kPlaneFilters))},
    {kAxisFilters, 1},
    {kPointFilters, 1},
    {kCurveFilters, static_cast<int>(std::size(kCurveFilters))},
};

// Steps each section method uses, one bit per step.
constexpr unsigned kStepsOfMethod[] = {0b000011, 0b000101, 0b011001, 0b100001};

constexpr int kAnyMethod = -1;
// Bits 0 to 4, one for each spacing that shown_by accepts.
constexpr unsigned kAnySpacing = 0x1f;

// Where an item shows: in one of up to two (method, step) places, for the
// spacing methods of its mask; or in create mode only; or with the Advanced
// fit. Active: as shown, or always, less what the output flags rule out.
struct Place {
    int method;
    int step;
};
struct ItemRule {
    int first_item, last_item;
    Place places[2];
    // Limits the search to the places filled in. An unused second place is zero-initialized and
    // would otherwise read as method 0, step 0.
    int place_count;
    // Bit n stands for spacing n, so 0b00111 shows items 21 to 23 for spacings 0, 1 and 2 only.
    unsigned spacings;
    bool create_only;
    bool advanced_fit_only;
    bool active_as_shown;
    bool active_needs_plain_output;  // not associative
    bool active_needs_points;        // "Output Points" on
};

// The ranges are inclusive and do not overlap, so an item matches one row at most. Items without a
// row, such as kJoinItem and kFitMethodItem, are shown and active throughout.
constexpr ItemRule kItemRules[] = {
    {10, 10, {{0, 1}, {1, 2}}, 2, kAnySpacing, false, false, true, false, false},
    {11, 13, {{1, 2}}, 1, kAnySpacing, false, false, false, false, false},
    {14, 14, {{2, 3}}, 1, kAnySpacing, false, false, false, false, false},
    {15, 18, {{2, 4}}, 1, kAnySpacing, false, false, false, false, false},
    {19, 20, {{3, 5}}, 1, kAnySpacing, false, false, false, false, false},
    {21, 23, {{3, 5}}, 1, 0b00111, false, false, false, false, false},
    {24, 24, {{3, 5}}, 1, 0b00100, false, false, false, false, false},
    {25, 25, {{3, 5}}, 1, 0b01000, false, false, false, false, false},
    {26, 26, {{3, 5}}, 1, 0b10000, false, false, false, false, false},
    {28, 28, {{kAnyMethod, -1}}, 1, kAnySpacing, true, false, false, false, false},
    {29, 29, {{kAnyMethod, -1}}, 1, kAnySpacing, true, false, false, true, false},
    {32, 32, {{kAnyMethod, -1}}, 1, kAnySpacing, false, false, false, true, false},
    {33, 33, {{kAnyMethod, -1}}, 1, kAnySpacing, false, false, false, true, true},
    {37, 38, {{kAnyMethod, -1}}, 1, kAnySpacing, false, true, false, false, false},
};

const ItemRule* rule_of(int item) {
    for (const ItemRule& rule : kItemRules)
        if (item >= rule.first_item && item <= rule.last_item) return &rule;
    return nullptr;
}

bool shown_by(const ItemRule& rule, const INTSEC_data_s& data, View view) {
    if (rule.create_only && view.editing) return false;
    if (rule.advanced_fit_only && data.fit_method != kAdvancedFit) return false;
    const int spacing = data.perpendicular.spacing;
    // The range test must come before the shift, which is undefined for a negative or too large
    // count. A spacing outside 0 to 4 hides every item that has a row.
    if (spacing < 0 || spacing > 4 || (rule.spacings & (1u << spacing)) == 0) return false;
    for (int i = 0; i < rule.place_count; ++i) {
        const Place& place = rule.places[i];
        // Such a place matches whatever the current step is; only the tests above can hide the
        // item.
        if (place.method == kAnyMethod) return true;
        if (place.method == data.method && place.step == view.step) return true;
    }
    return false;
}

}  // namespace

StepFilters filters_of(int step) {
    // An unknown step yields an empty list, so a loop over count does nothing.
    if (step < 0 || step >= kStepCount) return {nullptr, 0};
    return kFiltersOfStep[step];
}

bool step_in_use(int method, int step) {
    if (method < 0 || method >= static_cast<int>(std::size(kStepsOfMethod)) || step < 0 || step >= kStepCount)
        return false;
    // Method 2 has 0b011001, bits 0, 3 and 4, so it uses the objects, radial axis and reference
    // point steps; step 1 gives 0 and is not in use.
    return (kStepsOfMethod[method] & (1u << step)) != 0;
}

bool item_shown(const INTSEC_data_s& data, View view, int item) {
    const ItemRule* rule = rule_of(item);
    return rule == nullptr || shown_by(*rule, data, view);
}

bool item_active(const INTSEC_data_s& data, View view, int item) {
    const ItemRule* rule = rule_of(item);
    if (rule == nullptr) return true;
    // Only item 10 has this flag. Other items can count as active while hidden, so being active
    // does not imply being shown.
    if (rule->active_as_shown && !shown_by(*rule, data, view)) return false;
    if (rule->active_needs_plain_output && data.associative) return false;
    if (rule->active_needs_points && !data.output_points) return false;
    return true;
}

bool polynomial_join(int join) { return join == 1 || join == 3; }

bool choose_join(INTSEC_data_s& data, int join) {
    if (join < 0 || join > 3) return false;
    // The mirror of the test in choose_fit_method: whichever of the two was chosen first stands,
    // and the second is refused before anything is written.
    if (polynomial_join(join) && data.fit_method == kAdvancedFit) return false;
    data.join_type = join;
    return true;
}

bool choose_fit_method(INTSEC_data_s& data, int method) {
    if (method < kCubicFit || method > kAdvancedFit) return false;
    if (method == kAdvancedFit && polynomial_join(data.join_type)) return false;
    data.fit_method = method;
    return true;
}

tag_t choose_section_method(INTSEC_data_s& data, int method) {
    tag_t released = NULL_TAG;
    switch (method) {
    case INTSEC_PARALLEL_PLANES:
        // Read before the field is cleared, since the return value is how the caller gets the tag.
        released = data.base_plane;
        data.base_plane = NULL_TAG;
        break;
    case INTSEC_RADIAL_PLANES:
        data.radial_axis = NULL_TAG;
        data.reference_point = NULL_TAG;
        break;
    case INTSEC_PERPENDICULAR_PLANES:
        released = data.perpendicular.curve;
        data.perpendicular.curve = NULL_TAG;
        break;
    default:
        // An unknown value such as 9 is stored as INTSEC_SELECT_PLANES; this path clears no input
        // and returns NULL_TAG.
        method = INTSEC_SELECT_PLANES;
    }
    data.method = method;
    return released;
}

void choose_spacing(INTSEC_data_s& data, int spacing) {
    // Values such as -1 or 5 become 0, which keeps the spacing within the range shown_by needs.
    data.perpendicular.spacing = spacing >= 1 && spacing <= 4 ? spacing : 0;
}

void choose_associative(INTSEC_data_s& data, bool on) {
    data.associative = on;
    // Matches the item rules, where the point output items are inactive while the section is
    // associative. Switching associative off again does not bring output_points back.
    if (on) data.output_points = false;
}

// Degree 2 becomes 3 and degree 30 becomes 24.
int clamp_max_degree(int degree) { return std::clamp(degree, 3, 24); }
int clamp_max_segments(int segments) { return std::max(segments, 1); }

void settle_join(INTSEC_data_s& data) {
    // The join gives way and the fit stays: join 3 with the Advanced fit becomes join 0.
    if (polynomial_join(data.join_type) && data.fit_method == kAdvancedFit) data.join_type = 0;
}

}  // namespace brevel::curves::intsec

void INTSEC_UI_remove_array_entry(tag_t* array, int* count, int position) {
    if (array == nullptr || count == nullptr || position < 1 || position > *count) return;
    // Removing position 2 of A, B, C, D copies C and D one place down and leaves a count of 3; the
    // last slot still holds D but lies beyond the count. The ranges overlap, which std::copy
    // permits because the destination starts before the source.
    std::copy(array + position, array + *count, array + position - 1);
    --*count;
}
