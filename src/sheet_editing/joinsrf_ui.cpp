// Join Surface command, its join routine and the feature's edit dialog.
#include "sheet_editing/joinsrf_ui.h"

#include <array>

#include "frame/scope_guards.h"
#include "hxdialog/dim_dialog.h"
#include "hxdialog/gt.h"
#include "hxdisplay/attention.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxeval/bsurf.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/fmi.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/bs_face_options.h"
#include "hxmodel/divide.h"
#include "hxmodelgeom/joinsrf.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/feat_dialogs.h"
#include "hxundo/undo_keld.h"

namespace brevel::sheet_editing::joinsrf {
namespace {

constexpr int kJoinMode = 1;
constexpr int kBack = 1, kCancel = 2, kFirstPick = 5;

struct ResultMessage {
    int result;
    const char* text;
};
constexpr ResultMessage kMessages[] = {
    {1, "Illegal join mode"},
    {2, "Invalid entity"},
    {3, "Faces do not match in U_V range"},
    {4, "Unable to match two surfaces"},
    {6, "Unable to convert input face to surface"},
    {kTooFewFaces, "At least two faces need to be selected"},
};
constexpr const char* kCannotJoin = "Unable to construct the join surface";
constexpr int kUnreadable = 5;


// The running surface and the one read next; each is freed when replaced
// and at every exit.
struct OwnedSurface {
    BSURF_DATA* record = nullptr;
    ~OwnedSurface() { ev4350(record); }
    void reset(BSURF_DATA* next) {
        ev4350(record);
        record = next;
    }
};

BSURF_DATA* read_face(tag_t face, double tolerance) {
    const tag_t kernel = es7010_no_occ(face);
    if (kernel == NULL_TAG) return nullptr;
    int error = 0;
    return bs_from_rec_face(kernel, 1, tolerance, &error);
}

}  // namespace

const char* message_of(int result) {
    for (const ResultMessage& m : kMessages)
        if (m.result == result) return m.text;
    return result == 0 ? nullptr : kCannotJoin;
}

int join_faces(int mode, const std::vector<tag_t>& faces, const double tolerances[2], tag_t* sheet, int* failing) {
    *sheet = NULL_TAG;
    *failing = 0;
    if (faces.size() < 2) return kTooFewFaces;
    if (es7010_no_occ(faces[0]) == NULL_TAG) return 2;
    // The join's kernel work goes into a partition of its own; the default
    // one is current again however the join ends.
    UNDO_KELD_cre_partition();
    brevel::ScopeExit default_partition([] { UNDO_KELD_set_default_partition(); });
    OwnedSurface running;
    running.record = read_face(faces[0], tolerances[0]);
    if (running.record == nullptr) return kUnreadable;
    for (std::size_t i = 1; i < faces.size(); ++i) {
        if (es7010_no_occ(faces[i]) == NULL_TAG) return 2;
        OwnedSurface next;
        next.record = read_face(faces[i], tolerances[0]);
        if (next.record == nullptr) {
            *failing = static_cast<int>(i);
            return kUnreadable;
        }
        BSURF_DATA* joined = nullptr;
        const int result = join_bsurf(mode, running.record, next.record, tolerances, &joined);
        // A join that answers success without a surface has nothing to go on
        // with: it is reported as a failed join, not taken for a sheet.
        if (result != 0 || joined == nullptr) {
            ev4350(joined);
            return result != 0 ? result : kUnreadable;
        }
        running.reset(joined);
    }
    tag_t kernel_sheet = NULL_TAG;
    if (qxbss1(running.record, &kernel_sheet) != 0) {
        if (kernel_sheet != NULL_TAG) KI_delent(kernel_sheet);
        return kSheetFailed;
    }
    if (kernel_sheet != NULL_TAG) {
        static constexpr double kBox[4] = {0.0, 1.0, 0.0, 1.0};
        if (kcs_eid(1, kernel_sheet, kBox, sheet) != 0) {
            KI_delent(kernel_sheet);
            *sheet = NULL_TAG;
            return kSheetFailed;
        }
    }
    return 0;
}

int edit_dialog(Norvik::FEATURE_RECORD* frec, int* value) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
    *value = 2;
    DIM_FEAT_delete_all();
    JOINSRF_tolerance_exps_s exps{};
    JOINSRF_ask_tolerance_exps(parms, &exps);
    char distance_label[] = "Distance Tolerance";
    char angle_label[] = "Angle Tolerance";
    std::array<double, 2> work{};
    std::array<UI_FEAT_dim_entry_s, 2> items{{{1, distance_label, &work[0], exps.distance},
                                               {1, angle_label, &work[1], exps.angle}}};
    int code = 0;
    do {
        code = UI_FEAT_dim_dialog("Edit Join Surface", "Modify creation parameters", value, 2, items.data());
        if (code != 0) EXP_display_error(code);
    } while (*value > 3);
    DSS_REFRSH_refresh_display();
    MODL_unhighlight_frec(frec);
    DIM_FEAT_delete_all();
    return code;
}

}  // namespace brevel::sheet_editing::joinsrf

namespace js = brevel::sheet_editing::joinsrf;

namespace {
void show(const char* text) { mtMessage(0, &text, 1); }
}  // namespace

void JOINSRF_ui_method(int* answer) {
    *answer = 1;
    // Grows past the hundred faces of a fixed list instead of writing beyond it.
    std::vector<tag_t> faces;
    const double tolerances[2] = {srfc1.distance_tolerance, 0.0};
    const C_MSG_s prompt = C_MSG_title("Select face for join");
    for (;;) {
        tag_t picked = NULL_TAG;
        b1073(&prompt, 4, answer, &picked);
        if (*answer == js::kBack) {
            if (faces.empty()) return;
            DSS_HILT_unhighlight_object(faces.back());
            faces.pop_back();
        } else if (*answer == js::kCancel) {
            for (tag_t face : faces) DSS_HILT_unhighlight_object(face);
            return;
        } else if (*answer >= js::kFirstPick) {
            double u[2] = {0, 0}, v[2] = {0, 0};
            logical rectangular = false;
            if (KI_enfapr(es7010_occ(picked), u, v, &rectangular) != 0 || !rectangular) {
                show("Face is not parametrical-rectangular");
                DSS_HILT_unhighlight_object(picked);
            } else {
                faces.push_back(picked);
            }
        } else {
            DSS_ATTN_clear_all();
            CMERR_set_undo_mark("Join Surface");
            tag_t sheet = NULL_TAG;
            int failing = 0;
            const int result = js::join_faces(js::kJoinMode, faces, tolerances, &sheet, &failing);
            if (result == 0) {
                if (sheet != NULL_TAG) DSS_REGEN_regen_object(sheet);
            } else {
                show(js::message_of(result));
            }
            faces.clear();
        }
    }
}

void JOINSRF_init_ui_method() {
    static bool registered = false;
    if (registered) return;
    registered = true;
    FMI_set_do_edit_dialog(Norvik::JOINSRF_feature_parmsClassId, &js::edit_dialog);
}
