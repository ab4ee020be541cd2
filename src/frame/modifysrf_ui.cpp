// Modify-surface and edge-symmetry edits. The modify-surface type picks the
// command; both kinds run their command with the edited feature current when
// a later feature has changed the face they work on, and put the previous
// current feature back on every exit.
#include "frame/modifysrf_ui.h"

#include <exception>
#include <set>
#include <string_view>

#include "brevel_release.h"
#include "frame/feature_launch_ui.h"
#include "frame/host_exceptions.h"
#include "hxcore/sm.h"
#include "hxdialog/uifw.h"
#include "hxfeature/face_history.h"
#include "hxfeature/feature_names.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmessages/messages.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmodel/modifysrf.h"
#include "hxpartdoc/part.h"
#include "sheet_editing/modifysrf_edit.h"

namespace brevel::frame {
namespace {

using Norvik::FEATURE_RECORD;

// Host-allocated arrays of the rule, freed on every exit.
template <typename T>
struct HostArray {
    T* items = nullptr;
    int count = 0;
    HostArray() = default;
    HostArray(const HostArray&) = delete;
    HostArray& operator=(const HostArray&) = delete;
    ~HostArray() { SM_free(items); }
    const T* begin() const { return items; }
    const T* end() const { return items ? items + count : items; }
};

int start(const char* command, FEATURE_RECORD* frec, int* result, EditAnswer mapping) {
    int answer = UIFW_edit_command(command, frec, nullptr);
    if (result) *result = edit_result_of(mapping, answer);
    return 0;
}

// Runs `edit` with `frec` made its part's current feature and makes the
// previous current feature current again, also when the edit throws; the
// exception then leaves tagged with `source`:`line`.
template <typename Edit>
int run_as_current(FEATURE_RECORD* frec, Edit edit, const char* source, int line) {
    FEATURE_RECORD* previous = CM_part_get_current_feature(PART_ask_part_of_object(frec->Tag()));
    auto restore = [previous] {
        if (previous) JA_FEATURE_make_current_feature(previous->Tag());
    };
    JA_FEATURE_make_current_feature(frec->Tag());
    int status = 0;
    try {
        status = edit();
    } catch (...) {
        std::exception_ptr held = std::current_exception();
        restore();
        rethrow_as_host(held, source, line);
    }
    restore();
    return status;
}

// The edit of each modify-surface type; types 2, 5 and 7 are the
// surface-editing commands' own (in the earlier release 5, 6 and 7 its own
// dialogs').
struct ModifyType {
    int type;
    FMI_do_edit_dialog_fn_t edit;
};

const ModifyType modify_types[] = {
    {1, &MODIFYSRF_1_edit}, {2, &MODIFYSRF_2_edit}, {3, &MODIFYSRF_3_edit}, {4, &MODIFYSRF_4_edit},
    {5, &MODIFYSRF_5_edit}, {6, &MODIFYSRF_6_edit}, {7, &MODIFYSRF_7_edit},
};

const ModifyType* row_of_type(int type) {
    for (const ModifyType& row : modify_types)
        if (row.type == type) return &row;
    return nullptr;
}

// The replace-face routine's words for the host's refusals.
struct ReplaceStatus {
    int status;
    const char* lines[3];
};

constexpr ReplaceStatus replace_statuses[] = {
    {670077, {"Unable to reference face.", "Original face can not be replaced."}},
    {674516, {"Unable to replace face geometry."}},
    {674517, {"Unable to replace face geometry.", "Try removing feature parameters on face."}},
    {674518,
     {"Unable to replace face geometry.", "There are multiple operations on the face.", "Try editting original face."}},
    {674519,
     {"Unable to replace face geometry.", "Multiple faces will be created by this operation .",
      "Try removing C0 knots on the original face first."}},
};

void report_replace_status(int status) {
    for (const ReplaceStatus& row : replace_statuses) {
        if (row.status != status) continue;
        int count = 0;
        while (count < 3 && row.lines[count]) ++count;
        mtInformationDialog("Replace Face", row.lines, count, true, nullptr);
        return;
    }
}

bool is_brep_feature(FEATURE_RECORD* frec) {
    char* type = FREC_ask_type_text(frec);
    bool brep = type != nullptr && std::string_view(type) == "BREP";
    SM_free(type);
    return brep;
}

}  // namespace

bool face_modified_after(FEATURE_RECORD* frec, tag_t fref) {
    tag_t face = FREF_ask_face_of_fref(fref);
    if (face == NULL_TAG) return true;

    HostArray<FREF_face_label_s> labels;
    FREF_ask_face_labels_of_face(face, &labels.count, &labels.items);
    if (labels.count == 0) return true;
    std::set<tag_t> labelled;
    for (const FREF_face_label_s& label : labels) labelled.insert(label.object);

    HostArray<FEATURE_RECORD*> features;
    CM_ask_frecs_of_face(face, &features.count, &features.items);
    const int stamp = FREC_ask_time_stamp(frec);
    for (FEATURE_RECORD* other : features) {
        if (FREC_ask_time_stamp(other) <= stamp) continue;
        if (labelled.count(other->Tag()) || FREC_is_a_meta_frec(other) || ST_is_ST_frec(other)) continue;
        return true;
    }
    return false;
}

}  // namespace brevel::frame

using brevel::frame::EditAnswer;
using Norvik::FEATURE_RECORD;

// The earlier release edits R-Odid features with its own dialog
// (earlier_release/freeform/xfm_ui_main.cpp); the current one starts the
// host's command.
#ifndef BREVEL_EARLIER_RELEASE
int MODIFYSRF_1_edit(FEATURE_RECORD* frec, int* result) {
    return brevel::frame::start("Norvik::ModlSurfaceUI::StudioXformEx", frec, result, EditAnswer::command_plus_5);
}
#endif

// The earlier release edits Match Edge features with its own dialog
// (earlier_release/freeform/medge_ui.cpp); the current one starts the
// host's command.
#ifndef BREVEL_EARLIER_RELEASE
int MODIFYSRF_3_edit(FEATURE_RECORD* frec, int* result) {
    const bool symmetry = MODIFYSRF_ask_match_edge_type(FREC_ask_parms_of_frec(frec)) == 3;
    return brevel::frame::start(symmetry ? "Norvik::ModlSurfaceUI::EdgeSymmetry" : "Norvik::ModlSurfaceUI::MatchEdge",
                                frec, result, EditAnswer::command);
}
#endif

int MODIFYSRF_4_edit(FEATURE_RECORD* frec, int* result) {
    return brevel::frame::start("Norvik::ModlSurfaceUI::Enlarge", frec, result, EditAnswer::command_plus_5);
}

#ifndef BREVEL_EARLIER_RELEASE
int MODIFYSRF_6_edit(FEATURE_RECORD* frec, int* result) {
    return brevel::frame::start("Norvik::ModlSurfaceUI::RefitFace", frec, result, EditAnswer::command);
}
#endif

int MODIFYSRF_edit(FEATURE_RECORD* frec, int* result) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    const bool modified = brevel::frame::face_modified_after(frec, MODIFYSRF_ask_parent_fref(parms));
    const brevel::frame::ModifyType* row = brevel::frame::row_of_type(MODIFYSRF_ask_type(parms));
    if (row == nullptr) {
        if (result) *result = -2;
        return 0;
    }
    // A type whose edit is not in the library yet: no method serves it, and
    // the result is left as it was.
    if (row->edit == nullptr) return FMI_ERR_NO_METHOD;
    FMI_do_edit_dialog_fn_t edit = row->edit;
    if (!modified) return edit(frec, result);
    return brevel::frame::run_as_current(frec, [&] { return edit(frec, result); }, nullptr, 0);
}

void MODIFYSRF_init_ui_method() { FMI_set_do_edit_dialog(Norvik::MODIFYSRF_feature_parmsClassId, &MODIFYSRF_edit); }

int MODIFYSRF_UI_replace_face(tag_t face, BSURF_DATA* surface, int* status) {
    int unused = 0;
    if (status == nullptr) status = &unused;
    // The caller reads the status on every return; one the user declined
    // has no host status, so it starts clear.
    *status = 0;
    tag_t fref = FREF_ask_fref_of_face(face);
    if (fref == NULL_TAG) {
        *status = 670077;
        brevel::frame::report_replace_status(*status);
        return -2;
    }
    int result = -2;
    if (!brevel::frame::is_brep_feature(FREF_ask_frec_of_fref(fref))) {
        static const char* const lines[] = {"This operation removes parameters from the feature.",
                                            "Do you want to continue?"};
        static const MT_BUTTONS_t yes_no{{{true, "&Yes"}, {false, nullptr}, {true, "&No"}}};
        mtPromptArea("Confirm Operation");
        result = mtWarningDialog("Replace Face", lines, 2, true, &yes_no);
        if (result == -3) return result;
    }
    MODIFYSRF_replace_face(face, surface, status);
    brevel::frame::report_replace_status(*status);
    return result;
}

namespace Norvik::ModlSurfaceUI::EdgeSymmetryMethods {

bool IsSurfaceModified(FEATURE_RECORD* frec) {
    try {
        return brevel::frame::face_modified_after(frec, EDGE_SYMMETRY_ask_face_to_edit(FREC_ask_parms_of_frec(frec)));
    } catch (...) {
        brevel::rethrow_as_host(std::current_exception(), "ModlSurfaceUI_EdgeSymmetryMethods", 109);
    }
}

int EditCommand(FEATURE_RECORD* frec, int* result) {
    auto edit = [&] {
        return brevel::frame::start("Norvik::ModlSurfaceUI::EdgeSymmetry", frec, result, EditAnswer::command);
    };
    if (!IsSurfaceModified(frec)) return edit();
    return brevel::frame::run_as_current(frec, edit, "ModlSurfaceUI_EdgeSymmetryMethods", 143);
}

void RegisterEditCommand() { FMI_set_do_edit_dialog(ModlSurface::EdgeSymmetryParmsClassId, &EditCommand); }

}  // namespace Norvik::ModlSurfaceUI::EdgeSymmetryMethods
