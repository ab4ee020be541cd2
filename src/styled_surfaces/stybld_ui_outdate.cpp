// Styled blend stage rules as data: which update-status slots a stage that
// succeeded marks out of date (the same for the dialog's chain and the
// component's chains), and the texts a stage shows on either path.
#include <algorithm>
#include <iterator>

#include "hxmessages/messages.h"
#include "styled_surfaces/stybld_ui_stages.h"

namespace {

// Methods a row applies to: 0 stands for every method but 1 and 2.
constexpr unsigned kMethod0 = 1, kMethod1 = 2, kMethod2 = 4;
// These are masks to be ANDed with the bit from method_bit: kCurveMethods is 2 | 4 = 6, so a row
// carrying it skips method 0, and kAllMethods is 1 | 2 | 4 = 7.
constexpr unsigned kCurveMethods = kMethod1 | kMethod2, kAllMethods = 7;
// Path masks work the same way: kBothPaths is 1 | 2, so a row with kDialog alone is passed over
// when the component runs the stage.
constexpr unsigned kComponent = 1, kDialog = 2, kBothPaths = 3;

// What else of the record decides whether a wall stage's row applies.
enum class When { always, center_needed, cylinder1_made, cylinder1_missing, cylinder2_made, cylinder2_missing };

// One rule: when stage succeeds, write value into slot. The methods, paths and when fields are all
// conditions, and every one must hold for the row to apply.
struct OutdateRow {
    StybldStage stage;
    unsigned methods;
    unsigned paths;
    // This is checked against the record at the moment the stage ends, so the same stage can mark
    // different slots on two runs.
    When when;
    STYBLD_status_slot_t slot;
    // Usually kStale. The profile stage also has kCurrent rows, which bring its own slot and both
    // tube slots up to date before its later rows mark the tangents stale.
    std::int32_t value;
};

// Short names for the two values that a row can write, which keep the table columns narrow enough
// to compare by eye.
constexpr std::int32_t kStale = STYBLD_STATUS_OUT_OF_DATE;
constexpr std::int32_t kCurrent = STYBLD_STATUS_CURRENT;

using S = StybldStage;
// Rows of one stage apply in order.
constexpr OutdateRow outdate_rows[] = {
    {S::sheet1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_WALL1, kStale},
    {S::sheet2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_WALL2, kStale},

    {S::wall1, kMethod0, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},
    {S::wall1, kCurveMethods, kBothPaths, When::center_needed, STYBLD_STATUS_CENTER, kStale},
    {S::wall1, kCurveMethods, kBothPaths, When::cylinder1_made, STYBLD_STATUS_TANGENT1, kStale},
    {S::wall1, kCurveMethods, kBothPaths, When::cylinder1_missing, STYBLD_STATUS_TUBE1, kStale},
    {S::wall1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_ADJACENT1, kStale},
    {S::wall1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_ADJACENT2, kStale},
    {S::wall1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TRIM_WALLS1, kStale},
    {S::wall1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TRIM_WALLS2, kStale},

    {S::wall2, kMethod0, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},
    {S::wall2, kCurveMethods, kBothPaths, When::center_needed, STYBLD_STATUS_CENTER, kStale},
    {S::wall2, kCurveMethods, kBothPaths, When::cylinder2_made, STYBLD_STATUS_TANGENT2, kStale},
    {S::wall2, kCurveMethods, kBothPaths, When::cylinder2_missing, STYBLD_STATUS_TUBE2, kStale},
    {S::wall2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_ADJACENT1, kStale},
    {S::wall2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_ADJACENT2, kStale},
    {S::wall2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TRIM_WALLS1, kStale},
    {S::wall2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TRIM_WALLS2, kStale},

    {S::adjacent1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_RADIUS_LAW, kStale},
    {S::adjacent1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},
    {S::adjacent2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_RADIUS_LAW, kStale},
    {S::adjacent2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},

    {S::trim_walls1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TRIM_CURVES1, kStale},
    {S::trim_walls2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TRIM_CURVES2, kStale},
    {S::trim_curves1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_RADIUS_LAW, kStale},
    {S::trim_curves1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},
    {S::trim_curves2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_RADIUS_LAW, kStale},
    {S::trim_curves2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},

    {S::center, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_REVERSE, kStale},
    {S::reverse, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_EXTEND, kStale},
    {S::extend, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_RADIUS_LAW, kStale},
    {S::extend, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TUBE1, kStale},
    {S::extend, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TUBE2, kStale},

    {S::spine, kCurveMethods, kBothPaths, When::always, STYBLD_STATUS_TUBE1, kStale},
    {S::spine, kCurveMethods, kBothPaths, When::always, STYBLD_STATUS_TUBE2, kStale},
    {S::spine, kMethod0, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},
    {S::spine, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_RADIUS_LAW, kStale},
    {S::spine, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_HANDLES, kStale},
    {S::spine, kAllMethods, kComponent, When::always, STYBLD_STATUS_HANDLES2, kStale},

    {S::radius_law, kCurveMethods, kBothPaths, When::always, STYBLD_STATUS_TUBE1, kStale},
    {S::radius_law, kCurveMethods, kBothPaths, When::always, STYBLD_STATUS_TUBE2, kStale},
    {S::radius_law, kMethod0, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},

    {S::tube1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TANGENT1, kStale},
    {S::tube2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TANGENT2, kStale},
    {S::profile, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_PROFILE, kCurrent},
    {S::profile, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TUBE1, kCurrent},
    {S::profile, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TUBE2, kCurrent},
    {S::profile, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TANGENT1, kStale},
    {S::profile, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TANGENT2, kStale},

    {S::tangent1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},
    {S::tangent1, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_HANDLES, kStale},
    {S::tangent1, kAllMethods, kComponent, When::always, STYBLD_STATUS_HANDLES2, kStale},
    {S::tangent1, kCurveMethods, kDialog, When::always, STYBLD_STATUS_HANDLES2, kStale},
    {S::tangent2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_SURFACE, kStale},
    {S::tangent2, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_HANDLES, kStale},
    {S::tangent2, kAllMethods, kComponent, When::always, STYBLD_STATUS_HANDLES2, kStale},
    {S::tangent2, kCurveMethods, kDialog, When::always, STYBLD_STATUS_HANDLES2, kStale},

    {S::create_surface, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_SURFACE_UPDATE, kStale},
    {S::shape_surface, kAllMethods, kBothPaths, When::always, STYBLD_STATUS_TRIM, kStale},
};

// Any method other than 1 and 2 falls to kMethod0, so the result is exactly one bit and never 0.
// Method 2 gives 4, which meets kCurveMethods (6) but not a kMethod0 row.
unsigned method_bit(int method) { return method == 1 ? kMethod1 : method == 2 ? kMethod2 : kMethod0; }

// The center has to be built when the system is in charge of it, even if an extended curve exists,
// and also when there is no extended curve to use.
bool center_needed(const STYBLD_data_s* data) {
    return data->center_by_system != 0 || data->center_extended_curve == nullptr;
}

// For a curve method the three conditional rows of a wall stage exclude one another. If the center
// is needed, only CENTER goes stale, and the tubes follow later through the center, reverse and
// extend rows. Otherwise the wall's own cylinder decides: with temp_surfaces[1] present wall1
// marks TANGENT1, and with it null wall1 marks TUBE1.
bool holds(When when, const STYBLD_data_s* data) {
    switch (when) {
    case When::always: return true;
    case When::center_needed: return center_needed(data);
    // Index 1 belongs to wall 1 and index 2 to wall 2, so the cases below must stay paired with
    // the rows of the same wall.
    case When::cylinder1_made: return !center_needed(data) && data->temp_surfaces[1] != nullptr;
    case When::cylinder1_missing: return !center_needed(data) && data->temp_surfaces[1] == nullptr;
    case When::cylinder2_made: return !center_needed(data) && data->temp_surfaces[2] != nullptr;
    case When::cylinder2_missing: return !center_needed(data) && data->temp_surfaces[2] == nullptr;
    }
    // Reached only by a value outside the enumerators. It makes such a row apply to nothing, and a
    // new enumerator needs its own case above or its rows stay silent.
    return false;
}

// One text in both wordings. The component speaks of face chains where the dialog speaks of walls,
// so a new text needs both columns filled even when they agree, as the trimming curve texts do.
struct TextRow {
    StybldText text;
    const char* component;
    const char* dialog;
};

// STYBLD_UI__text finds a row by its key, so the order here is free. Trailing blanks and dots are
// part of what is shown and differ between the columns.
constexpr TextRow text_rows[] = {
    {StybldText::building_wall1, "Building face chain 1... ", "Building wall 1 ... "},
    {StybldText::building_wall2, "Building face chain 2... ", "Building wall 2 ... "},
    {StybldText::updating_datum, "Updating datum plane... ", "Updating datum plane ... "},
    {StybldText::datum_after_face, "Datum plane cannot be selected after face for face chain 2",
     "Datum plane cannot be selected after face for wall 2"},
    {StybldText::retrieving_blend1, "Retrieving 1st blend info...", "Retrieving 1st blend info ..."},
    {StybldText::retrieving_blend2, "Retrieving 2nd blend info...", "Retrieving 2nd blend info ..."},
    {StybldText::no_info_blend1, "Can't retrieve info from 1st blend !", "Cannot retrieve info from 1st blend."},
    {StybldText::no_info_blend2, "Can't retrieve info from 2nd blend !", "Cannot retrieve info from 2nd blend."},
    {StybldText::trim_edge1_walls, "Cannot set face chains for trimming edge 1.", "Cannot set walls for trimming edge 1."},
    {StybldText::trim_edge2_walls, "Cannot set face chains for trimming edge 2.", "Cannot set walls for trimming edge 2."},
    {StybldText::trim_edge1_curves, "Cannot set curves for trimming edge 1.", "Cannot set curves for trimming edge 1."},
    {StybldText::trim_edge2_curves, "Cannot set curves for trimming edge 2.", "Cannot set curves for trimming edge 2."},
    {StybldText::tangent1_building, "Building tangent curve for face chain 1... ", "Building tangent curve for wall 1... "},
    {StybldText::tangent2_building, "Building tangent curve for face chain 2... ", "Building tangent curve for wall 2... "},
    {StybldText::tangent1_failed, "Cannot build tangent curve for face chain 1... ", "Can't build tangent curve for wall 1... "},
    {StybldText::tangent2_failed, "Cannot build tangent curve for face chain 2... ", "Can't build tangent curve for wall 2... "},
};

// The stages' own failures: each is told in one error box, in the host's
// words for the code.
constexpr int stage_failures[] = {
    STYBLD_NO_FACES_WALL1,  STYBLD_NO_FACES_WALL2,     STYBLD_NO_CURVE_SET1,   STYBLD_NO_CURVE_FROM_SET1,
    STYBLD_TANGENT1_FAILED, STYBLD_NO_CURVE_SET2,      STYBLD_NO_CURVE_FROM_SET2, STYBLD_TANGENT2_FAILED,
    STYBLD_NO_CENTER_CURVE, STYBLD_CENTER_FAILED,
};

}  // namespace

// The result tells the caller whether the code was dealt with here: true means that an error box
// has been requested, false means that the code is not in stage_failures and nothing was shown, so
// the caller still has to handle it.
bool STYBLD_UI__report_stage_failure(int code) {
    if (std::find(std::begin(stage_failures), std::end(stage_failures), code) == std::end(stage_failures)) return false;
    // The decoded message is written into this local buffer, which only has to last until
    // STYBLD_UI__error_box returns.
    char text[128] = {};
    UIERROR_decode_error(text, code);
    STYBLD_UI__error_box(text);
    return true;
}

// Marks only the direct followers of a stage; nothing is passed on from slot to slot. A change
// travels further because each later stage calls for its own rows once it has succeeded. Example:
// wall1 with method 0 marks SURFACE, both ADJACENT and both TRIM_WALLS slots, while RADIUS_LAW
// waits for the adjacent1 rows.
void STYBLD_UI__outdate_after(STYBLD_data_s* data, StybldStage stage, StybldPath path) {
    // The record must have its parms set, since the method is read from there before any row is
    // looked at.
    const unsigned method = method_bit(data->parms->method);
    const unsigned path_bit = path == StybldPath::component ? kComponent : kDialog;
    // The scan runs through the whole table without stopping at a match, because a stage owns
    // several rows. Later rows win if two write the same slot, and a stage without rows changes
    // nothing.
    for (const OutdateRow& row : outdate_rows)
        if (row.stage == stage && (row.methods & method) != 0 && (row.paths & path_bit) != 0 && holds(row.when, data))
            STYBLD_status(data, row.slot) = row.value;
}

// Returns a pointer to a string literal of the table, so the caller must not free it or write to
// it, and it stays valid for the whole run.
const char* STYBLD_UI__text(StybldText text, StybldPath path) {
    for (const TextRow& row : text_rows)
        if (row.text == text) return path == StybldPath::component ? row.component : row.dialog;
    // A key without a row yields an empty string and not null, so callers can pass the result on
    // without a check.
    return "";
}

// Shows a single message under the fixed title. Both strings go through nat110 first, so callers
// hand over the plain text.
void STYBLD_UI__error_box(const char* text) {
    // The dialog takes an array of lines; this one holds a single entry, which must agree with the
    // count of 1 passed below.
    const char* lines[] = {nat110(text)};
    mtErrorDialog(nat110("Styled Blend"), lines, 1, false, nullptr);
}
