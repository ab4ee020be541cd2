// Face Blend Sectioning: the ten-item dialog bound straight to the kept
// options record; choosing "Define a Plane Vector" leaves it to ask for the
// orientation vector in the direction sub-dialog, then it opens again.
#include "blends/blef_section_ui.h"

#include <cstring>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "surfaces_from_curves/skin_datum_axis.h"

namespace {

constexpr const char* kSourceName = "blef_section_ui";
// A fixed number is reported in the assertion in place of __LINE__, so it stays the same when
// lines are added above.
constexpr int kUnexpectedAnswerLine = 300;
constexpr int kItemCount = 10;
// Positions in the item array. The gaps are the labels and separators at 0, 3, 5, 7 and 8, so
// moving an item in build_items means changing these values too.
enum Item : int { AUTO = 1, COUNT = 2, OUTPUT = 4, PLANE = 6, DOUBLE_ARC = 9 };
// Item kinds as the host numbers them.
constexpr int kLabel = 5, kToggle = 7, kInteger = 1, kSeparator = 6, kRadioBox = 9;
// The answer reuses the item's position, 6. Being positive, it cannot be mistaken for the three
// button answers, which are negative.
constexpr int kPlaneVectorAnswer = PLANE;
constexpr int kOk = -2, kCancel = -3, kBack = -4;

// The lengths of these two arrays are written as 3 and 4 in build_items and must be changed
// together with them.
const char* const kOutputTypes[] = {"Curve", "Surface - if possible", "Both"};
const char* const kPlaneControls[] = {"No control", "Auto-flatten the Spine", "Define a Plane Vector",
                                      "Isoparam of 1st Face Set"};

// The kept options: made on the first use, for the rest of the process.
BLEF_section_options_t* kept_options() {
    static BLEF_section_options_t* options = nullptr;
    if (options != nullptr) return options;
    options = static_cast<BLEF_section_options_t*>(SM_calloc_persistent(1, sizeof(BLEF_section_options_t)));
    // A failed allocation is not remembered as final: the pointer stays null and the next call
    // tries again.
    if (options == nullptr) return nullptr;
    options->auto_sections = 1;
    // The memory starts zeroed, so setting the third component alone makes the default vector (0,
    // 0, 1).
    options->orientation[2] = 1.0;
    return options;
}

void build_items(BLEF_section_options_t* o, MT_item_s* items) {
    for (int i = 0; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    mtVaAddItems(kLabel, &items[0], "Sectioning Method",
                 kToggle, &items[AUTO], &o->auto_sections, "Auto",
                 kInteger, &items[COUNT], &o->section_count, "Number of Sections",
                 kSeparator, &items[3],
                 kRadioBox, &items[OUTPUT], &o->output_type, "Output Type", 3, kOutputTypes,
                 kSeparator, &items[5],
                 kRadioBox, &items[PLANE], &o->plane_control, "Section Plane Control", 4, kPlaneControls,
                 kSeparator, &items[7],
                 kLabel, &items[8], "Special Blend Type",
                 kToggle, &items[DOUBLE_ARC], &o->double_arc, "Double-Arc-Blend", 0);
    // The section count starts insensitive while "Auto" is on. This repeats the rule of
    // BLEF__section_auto_cb, because the items are built anew each time the dialog opens and the
    // callback runs only on a change.
    mtVaAddExtendedAttributes(-2, 1, &items[AUTO], 5, MT_REASON_VALUE_CHANGED, &BLEF__section_auto_cb, nullptr, 0, 0,
                              1, &items[COUNT], 3, o->auto_sections ? 0 : 1, 0,
                              1, &items[PLANE], 5, MT_REASON_VALUE_CHANGED, &BLEF__section_plane_cb, nullptr, 0, 0, 0);
}

// The orientation vector; false when the user cancelled it.
bool ask_orientation(BLEF_section_options_t* o) {
    // Starting from kCancel means that a call which leaves response untouched counts as cancelled.
    // Of the results, only the vector in the record is kept; the point, datum and feature are
    // dropped.
    int method = 0, datum_method = 0, response = kCancel;
    double point[3] = {0, 0, 0};
    tag_t datum = NULL_TAG;
    Norvik::FEATURE_RECORD* feature = nullptr;
    SKIN_sel_datum_axis("Define orientation vector", 0, &method, o->orientation, 0, point, &datum_method, &datum,
                        &feature, &response);
    return response != kCancel;
}

}  // namespace

int BLEF__section_auto_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    // The count can be edited only when the toggle reports 0. A null value makes it insensitive.
    mtChangeItemSensitivity(dialog, COUNT, value != nullptr && value->integer == 0);
    return 1;
}

int BLEF__section_plane_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    // Ending the event loop here is what brings BLEF__section_dialog its plane vector answer.
    // Other choices leave the dialog open.
    if (value != nullptr && value->integer == BLEF_SECTION_PLANE_VECTOR) mtEndEventLoop(dialog, kPlaneVectorAnswer);
    return 1;
}

int BLEF__section_dialog(BLEF_section_options_t* options) {
    for (;;) {
        MT_item_s items[kItemCount];
        build_items(options, items);
        MT_attributes_s attributes;
        MT_init_attributes(&attributes, 0);
        const int answer = mtDialogExtended("Define sectioning data", "Face Blend Sectioning", kItemCount, items,
                                            &attributes);
        if (answer == kPlaneVectorAnswer) {
            // Cancelling the direction sub-dialog cancels the whole dialog. Otherwise the next
            // round rebuilds the items from the same record, so the earlier settings reappear.
            if (!ask_orientation(options)) return kCancel;
            continue;
        }
        if (answer == kOk || answer == kCancel || answer == kBack) return answer;
        // An unknown answer is reported only when checking is on. If the report returns, the loop
        // shows the dialog again.
        if (MACH__checking_level > 0) ERROR_assertion_failed(kSourceName, kUnexpectedAnswerLine, "FALSE");
    }
}

int BLEF_create_section_dialog(int* auto_sections, int* section_count, int* output_type, int* plane_control,
                               double orientation[3]) {
    BLEF_section_options_t* o = kept_options();
    // Without the record (no memory) there is nothing to show or to give.
    if (o == nullptr) return kCancel;
    const int answer = BLEF__section_dialog(o);
    // The values are copied whatever the answer was, so the caller has to look at the returned
    // code. A null pointer skips that value.
    if (auto_sections != nullptr) *auto_sections = o->auto_sections;
    if (section_count != nullptr) *section_count = o->section_count;
    if (output_type != nullptr) *output_type = o->output_type;
    // One integer carries two settings: the double-arc constant is added to the plane choice, and
    // a caller has to separate it again before comparing the choice.
    if (plane_control != nullptr) *plane_control = o->plane_control + (o->double_arc ? BLEF_SECTION_DOUBLE_ARC : 0);
    if (orientation != nullptr) std::memcpy(orientation, o->orientation, sizeof o->orientation);
    return answer;
}
