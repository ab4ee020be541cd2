// Mirror Body: pass after pass the user selects the bodies to mirror and the
// datum plane to mirror them about; one mirror feature is made per body,
// and the new body takes the colour and layer of the body it mirrors. A
// body the host cannot mirror is skipped and reported once at the end; the
// others keep their mirrors under the command's "Mirror Body" undo step.
#include "earlier_release/solids/modl_mirr_ui_method.h"

#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_class.h"
#include "hxdialog/sel_std_types.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/frec.h"
#include "hxgeom/extract_color_layer.h"
#include "hxgeom/smart_on_face.h"
#include "hxmessages/messages.h"
#include "hxmodel/mirror_body.h"
#include "hxpartdoc/update.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kSource = "modl_mirr_ui_method";
constexpr const char* kMarkName = "Mirror Body";
constexpr int kBodySubtype = 71;
constexpr int kBodyClass = 16777216;
constexpr int kPlaneSelectionKind = 4;
constexpr int kDatumPlane[][3] = {{197, 0, -1}};

// Answers of the classic selections.
constexpr int kBack = 1;
constexpr int kCancel = 2;
constexpr int kConfirmed = 3;
constexpr int kPicked = 4;
constexpr int kPickedAndDone = 5;

// The marks of one pass: the visible "Mirror Body" step and the pass's
// temporary mark above it.
struct PassMarks {
    int step = 0;
    int temp = 0;
    // Each mark alone, else with the marks above it: a mark the host could
    // not delete one way is not left behind.
    void delete_both() const {
        if (temp != 0 && UNDO_QJ_delete_mark(temp, nullptr) != 0) UNDO_QJ_delete_to_mark(temp, nullptr);
        if (step != 0 && UNDO_QJ_delete_mark(step, kMarkName) != 0) UNDO_QJ_delete_to_mark(step, kMarkName);
    }
    // After a host error: the model as the pass found it, without its marks.
    void take_back() const {
        const int first = step != 0 ? step : temp;
        if (first == 0) return;
        UNDO_QJ_undo_to_mark(first, nullptr);
        UNDO_QJ_delete_to_mark(first, nullptr);
    }
};

std::vector<tag_t> tags_of(SEL_list_p list) {
    std::vector<tag_t> tags;
    int cursor = 0;
    for (tag_t t = SEL_find_next_in_list(list, &cursor); t != NULL_TAG; t = SEL_find_next_in_list(list, &cursor))
        tags.push_back(t);
    return tags;
}

// Asks for the bodies; the answer of the selection (3 when confirmed).
int select_bodies(SEL_list_p* bodies) {
    QJUI_selection_s filter{};
    SEL_clear_filter(&filter);
    SEL_enable_rm_subtypes(&filter, 1, &kBodySubtype);
    QJUI_selection_s shadow = filter;
    return SEL_select_by_class("Select bodies to mirror", nullptr, kBodyClass, &filter, &shadow, bodies);
}

int select_plane(SEL_list_p* planes) {
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, kPlaneSelectionKind, 0, nullptr, nullptr, nullptr);
    SEL_enable_filter_triples(&selection, 1, kDatumPlane);
    return SEL_select_single("Select datum plane for mirror", nullptr, &selection, planes);
}

// One mirror feature for the body; false when the host made none.
bool mirror_one(tag_t body, tag_t plane) {
    try {
        FEATURE_RECORD_p_t feature = nullptr;
        if (MIRROR_create_frec(body, 0, plane, 0, false, &feature) != 0 || feature == nullptr) return false;
        const tag_t mirrored = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(feature));
        EXTRACT_inherit_color_and_layer(false, false);
        EXTRACT_set_color_and_layer(mirrored, body);
        return true;
    } catch (Norvik::Error::Exception& error) {
        ERROR_note(kSource, __LINE__, "mirroring body %u: error %d", body, error.askCode());
        return false;
    }
}

// Mirrors every body about the plane; whether all were mirrored.
bool mirror_all(const std::vector<tag_t>& bodies, tag_t plane) {
    UPDATE_check_empty_list();
    bool all = true;
    for (tag_t body : bodies)
        if (!mirror_one(body, plane)) all = false;
    return all;
}

enum class PassEnd { next_pass, end };

PassEnd run_pass(int* response) {
    PassMarks marks;
    bool settled = false;  // every way out but a host error settles the marks itself
    const brevel::ScopeExit take_back([&marks, &settled] {
        if (!settled) marks.take_back();
    });
    marks.step = CMERR_set_undo_mark(kMarkName);
    marks.temp = cmtemp();

    SEL_list_p bodies = nullptr;
    const brevel::ScopeExit free_bodies([&bodies] {
        if (bodies != nullptr) SEL_free_list(bodies);
    });
    const int answer = select_bodies(&bodies);
    if (answer != kConfirmed) {
        *response = answer;
        // Nothing was made: the marks back to the command's go, unrolled.
        if (marks.step == 0 || UNDO_QJ_delete_to_mark(marks.step, kMarkName) != 0) marks.delete_both();
        settled = true;
        return PassEnd::end;
    }

    *response = kPickedAndDone;
    SEL_list_p planes = nullptr;
    // The plane picked is lit by the selection; it goes out with its list.
    const brevel::ScopeExit free_planes([&planes] {
        if (planes == nullptr) return;
        SEL_unhighlight_list(planes);
        SEL_free_list(planes);
    });
    switch (select_plane(&planes)) {
    case kBack: marks.delete_both(); settled = true; return PassEnd::next_pass;
    case kCancel: marks.delete_both(); settled = true; return PassEnd::end;
    case kPicked:
    case kPickedAndDone: break;
    default:
        // Nothing was picked: a new pass, without this pass's marks.
        marks.delete_both();
        settled = true;
        return PassEnd::next_pass;
    }

    if (!mirror_all(tags_of(bodies), SEL_find_head_of_list(planes))) {
        const char* lines[] = {"Error during mirror feature creation"};
        mtMessage(MT_MESSAGE_ERROR, lines, 1);
    }
    // The mirrors made stay as the "Mirror Body" step, failures or not.
    if (marks.temp != 0 && UNDO_QJ_delete_to_mark(marks.temp, nullptr) != 0) UNDO_QJ_delete_mark(marks.temp, nullptr);
    settled = true;
    return PassEnd::end;
}

}  // namespace

void MODL_cre_mirr_body_dialog(int* response) {
    int ignored = 0;
    if (response == nullptr) response = &ignored;
    try {
        while (run_pass(response) == PassEnd::next_pass) {
        }
    } catch (Norvik::Error::Exception& error) {
        // The pass took its changes back; the error ends the command.
        ERROR_note(kSource, __LINE__, "Mirror Body: error %d", error.askCode());
    }
}
