// Variable Offset Surface: the user picks one face, indicates four points on
// it and gives an offset distance at each; the host makes the feature. Each
// cycle runs under its own "Variable Offset Surface" mark, which stays when a
// feature was made and is undone when the making failed or nothing was made.
#include "sheet_editing/ui_feat_offset_menu.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel_options.h"
#include "hxdisplay/classic_view.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/face_marks.h"
#include "hxentity/entity.h"
#include "hxentity/face_eval.h"
#include "hxentity/ki_face.h"
#include "hxeval/em_point_on_face.h"
#include "hxeval/ev_handles.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/varoff.h"
#include "hxmodelgeom/varoff_create.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/feat_dialogs.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

int UI_FEAT_lock_undo_cb(QJUI_selection_s*, tag_t, logical, void*) {
    lock_undo_button();
    return 0;
}

namespace brevel::sheet_editing {

bool clamp_to_parameter_box(const double box[4], double uv[2]) {
    constexpr double kSlack = 1e-4;
    for (int k = 0; k < 2; ++k) {
        const double low = box[2 * k], high = box[2 * k + 1];
        if (uv[k] < low) {
            if (low - uv[k] >= kSlack) return false;
            uv[k] = low;
        } else if (uv[k] > high) {
            if (uv[k] - high >= kSlack) return false;
            uv[k] = high;
        }
    }
    return true;
}

namespace {

constexpr const char* kTitle = "Variable Offset Surface";
constexpr const char* kOffPoint = "Point not on surface";
constexpr int kBack = 1, kCancel = 2, kAccept = 3, kAgain = 4;
constexpr int kFaceMask = 72;
constexpr int kPoints = 4;
constexpr const char* kDistanceHeaders[kPoints] = {
    "Enter Distance for first point", "Enter Distance for second point", "Enter Distance for third point",
    "Enter Distance for fourth point"};

// Kept while the library is loaded: where every run's distances start.
struct OffsetMenuMemory {
    double offset_distance = 0.0;
};
OffsetMenuMemory& memory() {
    static OffsetMenuMemory m;
    return m;
}

using Texts = std::array<std::array<char, VAROFF_TEXT_SIZE>, VAROFF_N_EXPS>;

struct Run {
    tag_t face = NULL_TAG;
    std::array<double, kPoints> distances{};
    std::array<std::array<double, 2>, kPoints> uv{{{0, 0}, {1, 0}, {0, 1}, {1, 1}}};
    double tolerances[2] = {0, 0};
    Texts texts{};
    tag_t body = NULL_TAG;
};

void show_message(const char* line) {
    const char* lines[] = {line};
    mtMessage(0, lines, 1);
}

// Picks one face: the response, and the face on 4 or 5.
int select_single_face(tag_t* face) {
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 4, 4, nullptr, nullptr, nullptr);
    SEL_enable_all_faces(&selection, true);
    SEL_list_p list = nullptr;
    const int response = SEL_select_single("Select a single face", kTitle, &selection, &list);
    *face = NULL_TAG;
    if ((response == 4 || response == 5) && list != nullptr && list->count > 0)
        *face = list->objects[list->count - 1].object;
    if (list != nullptr) SEL_free_list(list);
    return response;
}

// -1 when the face is reversed in its body, else 1.
int face_sense(tag_t face) {
    tag_t surface = NULL_TAG;
    int reversed = 0;
    if (KI_idsoff(ES_solid_ask_keldon_tag(face), &surface, &reversed) != 0) return 1;
    return reversed != 0 ? -1 : 1;
}

// The face's evaluator, made under the face-surface algorithm version 1
// when the current one is older, and released at the end.
class FaceEvaluator {
public:
    explicit FaceEvaluator(tag_t face) {
        const int version = kfp_alg_version(1);
        if (version > 1) kfp_alg_version(version);
        evfs71(face, &handle_);
        if (version < 1) kfp_alg_version(version);
    }
    FaceEvaluator(const FaceEvaluator&) = delete;
    FaceEvaluator& operator=(const FaceEvaluator&) = delete;
    ~FaceEvaluator() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            if (handle_ != 0) evfsf(&handle_);
        });
    }
    const int* handle() const { return &handle_; }

private:
    int handle_ = 0;
    GuardEnd end_;
};

// The pick state of the point prompt, saved and put back around it.
class SavedPickState {
public:
    SavedPickState() { b1250(&saved_); }
    SavedPickState(const SavedPickState&) = delete;
    SavedPickState& operator=(const SavedPickState&) = delete;
    ~SavedPickState() noexcept(false) { end_.run([this] { b1251(&saved_); }); }

private:
    B1250_state_s saved_{};
    GuardEnd end_;
};

// Asks a point on the face until one lies on it: 3 with its (u, v), or the
// user's 1 or 2.
int indicate_point_on_face(tag_t face, double uv[2]) {
    FaceEvaluator evaluator(face);
    double box[4] = {0, 1, 0, 1};
    evfsp(evaluator.handle(), box);
    SavedPickState pick_state;
    const C_MSG_s cue{14, "Indicate point"};
    for (;;) {
        double position[3] = {0, 0, 0};
        int mode = 0, option = 0, response = kCancel;
        b401(&cue, &mode, &option, &response, position);
        if (response == kBack || response == kCancel) return response;
        if (response == kAccept || response == kAgain) continue;
        int vseq = 0;
        double direction[3] = {0, 0, -1};
        if (dsp599(&vseq) == 0) dsp412(&vseq, direction);
        double found[2] = {0, 0};
        int status = EM_POINT_OFF_FACE;
        em75c(evaluator.handle(), position, direction, found, &status);
        int on_face = 0;
        if (status == EM_POINT_FOUND) em_ftn_72c(evaluator.handle(), found, &on_face);
        if (on_face == 1 && clamp_to_parameter_box(box, found)) {
            uv[0] = found[0], uv[1] = found[1];
            return kAccept;
        }
        show_message(kOffPoint);
    }
}

void format_texts(Run& run) {
    auto put = [&](int i, double value) { std::snprintf(run.texts[i].data(), VAROFF_TEXT_SIZE, "%.15g", value); };
    for (int i = 0; i < kPoints; ++i) put(i, run.distances[i]);
    for (int i = 0; i < kPoints; ++i) {
        put(kPoints + 2 * i, run.uv[i][0]);
        put(kPoints + 2 * i + 1, run.uv[i][1]);
    }
    put(12, run.tolerances[0]);
    put(13, run.tolerances[1]);
}

// Makes the feature under a temporary mark that takes a failed attempt
// back; *error the host's code.
void make_feature(Run& run, int* error) {
    int attempt = 0;
    cmtemp(&attempt);
    ScopeExit drop_attempt([&] {
        if (attempt != 0) UNDO_QJ_delete_mark(attempt, "cmtemp");
    });
    tag_t feature = NULL_TAG;
    VAROFF_create_frec(run.face, run.texts, &feature, error);
    if (*error != 0) {
        cmtemp(&attempt);
        return;
    }
    run.body = qxlook(FREC_ask_top_target_of_frec(FREC_ask_frec_of_tag(feature)));
}

// The four points and distances; 5 once the feature was attempted (*error
// tells how it went), else the user's 1 or 2.
int define_points(Run& run, int* error) {
    const int unit = UNIT_ask_sys_default_unit_type_for_measure(UNIT_MEASURE_LENGTH);
    for (int i = 0; i < kPoints; ++i) {
        double uv[2] = {run.uv[i][0], run.uv[i][1]};
        const int picked = indicate_point_on_face(run.face, uv);
        if (picked < kAccept) return picked;
        run.uv[i] = {uv[0], uv[1]};
        if (i > 0) run.distances[i] = run.distances[i - 1];
        char text[UI_FEAT_TEXT_SIZE];
        std::snprintf(text, sizeof text, "%.15g", run.distances[i]);
        UI_FEAT_parm_item_s item{"Distance", text, &run.distances[i], unit};
        int response = kCancel;
        UI_FEAT_parms_dialog(kDistanceHeaders[i], kTitle, nullptr, &response, 1, &item);
        if (response < kAccept) return response;
    }
    format_texts(run);
    make_feature(run, error);
    return 5;
}

// Unhighlights the cycle's face, once.
void drop_face(tag_t* face) {
    if (*face == NULL_TAG) return;
    DSS_HILT_unhighlight_object(*face);
    *face = NULL_TAG;
}

}  // namespace
}  // namespace brevel::sheet_editing

void UI_FEAT_offset_menu() {
    using namespace brevel;
    using namespace brevel::sheet_editing;
    HelpContext help("DSN_fff_offset");
    if (memory().offset_distance == 0.0) memory().offset_distance = MODL_ask_default_offset();
    b120();
    b1271(kFaceMask);

    int mark = 0;
    bool mark_due = true, made_in_mark = false;
    logical was_important = false;  // the host's importance flag of the cycle's mark
    tag_t shown_face = NULL_TAG;
    // A mark in which nothing was made goes when the command ends.
    ScopeExit end([&] {
        drop_face(&shown_face);
        if (mark != 0 && !made_in_mark) CMERR_undo_and_delete_mark(&mark, kTitle);
    });
    for (;;) {
        drop_face(&shown_face);
        if (mark_due) {
            mark = CMERR_set_undo_mark(kTitle);
            if (mark != 0) UNDO_QJ_set_mark_importance(mark, kTitle, &was_important);
            mark_due = false;
            made_in_mark = false;
        }
        Run run;
        run.tolerances[0] = std::fabs(srfc1.distance_tolerance);
        run.tolerances[1] = std::fabs(srfc1.angle_tolerance);
        run.distances.fill(memory().offset_distance);
        const int picked = select_single_face(&run.face);
        if (picked == kBack || picked == kCancel || run.face == NULL_TAG) return;
        shown_face = run.face;
        const int sense = face_sense(run.face);
        double box[4];
        if (const int error = qxpben(run.face, box); error != 0) {
            qxerr(error);
            continue;
        }
        const double middle[2] = {(box[0] + box[1]) / 2, (box[2] + box[3]) / 2};
        b614(run.face, middle, sense < 0 ? -1 : 0);
        int error = 0;
        const int response = define_points(run, &error);
        if (response == kBack) continue;
        if (response == kCancel) return;
        if (error == 0) {
            DSS_REGEN_regen_object(run.body);
            made_in_mark = true;
        } else {
            drop_face(&shown_face);
            cmerr(error);
            CMERR_undo_and_delete_mark(&mark, kTitle);
        }
        mark_due = true;
    }
}
