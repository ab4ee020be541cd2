// The four operations of the Edit Face toolbox. Each is one run over a face
// list of its own: pick faces (step 0), ask the operation's values (step 1),
// apply (step 2); the host's step routine moves between the steps from each
// step's answer and says when the run is over.
#include <vector>

#include "frame/scope_guards.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_class.h"
#include "hxdialog/sel_std_types.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/kernel_transforms.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmath/swept_transform.h"
#include "hxmodel/brep_face_edit.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/udf.h"
#include "hxundo/undo.h"
#include "sheet_editing/editf_face_toolbox.h"
#include "sheet_editing/k704_surfaces.h"

namespace {

constexpr int kBack = 1, kCancel = 2, kDone = 3, kPicked = 5;
// The operations' step machine: faces, values, apply. The host's counter
// takes the steps' number; a pick (5) advances like OK.
constexpr UI_FEAT_step_count kSteps{3};
constexpr int kFaceListType = 10001;
constexpr int kFaceClass = 0x1000000;
constexpr int kFaceEntityType = 71;
constexpr int kTranslation = 1;
constexpr double kRadiansPerDegree = 0.01745329251994328;

int s_face_prompt_option = 0;  // handed to the face prompt, otherwise the host's

int size_of(tag_t list) {
    int count = 0;
    KI_colist(list, &count);
    return count;
}

// One run's face list: its entries are released and the list deleted when
// the run ends, whichever way.
class FaceList {
public:
    FaceList() { KI_crlist(kFaceListType, &tag_); }
    FaceList(const FaceList&) = delete;
    FaceList& operator=(const FaceList&) = delete;
    ~FaceList() noexcept(false) {
        end_.run([this] {
            brevel::end_all([this] { ui_editf_face_release_list(&tag_); },
                            [this] {
                                if (tag_ != NULL_TAG) KI_delist(tag_);
                            });
        });
    }
    tag_t tag() const { return tag_; }
    bool empty() const { return size_of(tag_) == 0; }
    // After a successful edit: the references are used up.
    void clear() {
        if (const int n = size_of(tag_); n > 0) KI_delivl(tag_, 1, n);
    }
    void release_entries() const { ui_editf_face_release_list(&tag_); }

private:
    tag_t tag_ = NULL_TAG;
    brevel::GuardEnd end_;
};

// Kernel geometry made for a body edit (a transform, a surface): deleted
// unless handed to the edit.
class MadeGeometry {
public:
    MadeGeometry() = default;
    MadeGeometry(const MadeGeometry&) = delete;
    MadeGeometry& operator=(const MadeGeometry&) = delete;
    ~MadeGeometry() noexcept(false) {
        end_.run([this] { drop(); });
    }
    tag_t* out() {
        drop();
        return &tag_;
    }
    tag_t tag() const { return tag_; }
    void handed_over() { tag_ = NULL_TAG; }

private:
    void drop() {
        if (tag_ == NULL_TAG) return;
        const tag_t made = tag_;
        tag_ = NULL_TAG;
        JQ_ENTITY_delete(1, &made);
    }
    tag_t tag_ = NULL_TAG;
    brevel::GuardEnd end_;
};

// The host's temporary mark of an edit (cmtemp): the edit goes back to it
// on failure. It is deleted when the edit is over, whichever way: left
// behind, one invisible mark would pile up per operation of the toolbox.
class TemporaryMark {
public:
    TemporaryMark() { cmtemp(&mark_); }
    TemporaryMark(const TemporaryMark&) = delete;
    TemporaryMark& operator=(const TemporaryMark&) = delete;
    ~TemporaryMark() noexcept(false) {
        end_.run([this] {
            // Deleted without asking first: an ask the host fails would keep
            // it. A mark the edit's own undo already took answers
            // UNDO_QJ_ERR_NO_MARK, which leaves nothing to do.
            if (mark_ != 0) UNDO_QJ_delete_mark(mark_, nullptr);
        });
    }
    void go_back() {
        if (mark_ != 0) cmtemp(&mark_);
    }

private:
    int mark_ = 0;
    brevel::GuardEnd end_;
};

// The host's step routine; an answer it cannot take ends the run.
bool run_is_over(int answer, int* step) {
    int done = 0;
    return UI_FEAT_increment_index(answer, step, kSteps, &done) != 0 || done != 0;
}

// Move and Delete: any number of faces by class selection. 5 for faces
// picked, else the selection's answer.
int pick_faces(const char* cue, std::vector<tag_t>* faces) {
    QJUI_selection_s filter{};
    SEL_clear_filter(&filter);
    SEL_enable_rm_types(&filter, 1, &kFaceEntityType);
    QJUI_selection_s shadow = filter;
    SEL_list_p list = nullptr;
    const int answer = SEL_select_by_class(cue, nullptr, kFaceClass, &filter, &shadow, &list);
    brevel::ScopeExit free_list([&list] {
        if (list != nullptr) SEL_free_list(list);
    });
    if (answer != kDone || list == nullptr) return answer;
    int cursor = 0;
    for (tag_t face = SEL_find_next_in_list(list, &cursor); face != NULL_TAG; face = SEL_find_next_in_list(list, &cursor))
        faces->push_back(face);
    return kPicked;
}

// Step 0 of every operation: the faces, then the question about their
// features' parameters.
int pick_step(int operation, const char* prompt_text, const FaceList& faces) {
    const C_MSG_s prompt = C_MSG_title(prompt_text);
    int count = 0, answer = kBack;
    ui_editf_face_select(operation, &prompt, faces.tag(), &count, &answer);
    if (answer == kDone) ui_editf_face_remove_parameters(faces.tag(), &answer);
    return answer;
}

// The transformation of the Move Face menu as a kernel transform.
bool make_transform(MadeGeometry* transform) {
    int kind = 0;
    double point[3] = {0, 0, 0}, direction[3] = {0, 0, 0}, value = 0;
    dirdis(&kind, point, direction, &value);
    if (kind == kTranslation) {
        int error = 0;
        qxtmat(direction, &value, transform->out(), &error);
        if (error != 0) qxerr(error);
        return error == 0;
    }
    const double angle = value * kRadiansPerDegree;
    double pivot[3];
    for (int k = 0; k < 3; ++k) pivot[k] = point[k] * qxsfac.part_to_kernel;
    KI_crerot(pivot, direction, angle, transform->out());
    return true;
}

// Move and Resize: the body edit with the geometry made for it, under the
// operation's mark; a refused edit goes back to a temporary mark.
void apply_edit(FaceList& faces, const char* mark, MadeGeometry& geometry, void (*edit)(tag_t, tag_t, int*)) {
    faces.release_entries();
    CMERR_set_undo_mark(mark);
    TemporaryMark temporary;
    int error = 0;
    edit(faces.tag(), geometry.tag(), &error);
    geometry.handed_over();
    if (error == 0) return faces.clear();
    cmerr(error);
    temporary.go_back();
    DSS_REFRSH_refresh_display();
}

void apply_move(FaceList& faces) {
    MadeGeometry transform;
    if (make_transform(&transform)) apply_edit(faces, "Move Face", transform, ui_move_brep_faces);
}

}  // namespace

void ui_editf_face_release_list(const tag_t* face_list) {
    if (face_list == nullptr || *face_list == NULL_TAG) return;
    const int count = size_of(*face_list);
    for (int position = 1; position <= count; ++position) {
        tag_t fref = NULL_TAG;
        if (CM_gtcmtgli(*face_list, position, 1, &fref) == 0) qm9008(fref);
    }
}

void ui_editf_face_select(int operation, C_MSG_PTR prompt, tag_t face_list, int* count, int* answer) {
    std::vector<tag_t> picked;
    *count = 0;
    if (operation == EDITF_MOVE_FACE || operation == EDITF_DELETE_FACE) {
        pick_faces(operation == EDITF_MOVE_FACE ? "Select target face to move face on tool"
                                                : "Select target face to delete face on tool",
                   &picked);
    } else {
        tag_t face = NULL_TAG;
        int response = kCancel;
        b1073(prompt, s_face_prompt_option, &response, &face);
        if (response != kBack && response != kCancel && face != NULL_TAG) picked.push_back(face);
    }
    for (tag_t face : picked) ui_editf_face_keep_acceptable(operation, face, face_list, count);
    *answer = *count != 0 ? kDone : kBack;
}

void ui_editf_face_move() {
    FaceList faces;
    int step = 0, answer = kBack;
    for (;;) {
        if (step == 0) {
            faces.release_entries();
            answer = pick_step(EDITF_MOVE_FACE, "Move Face*Select face to move", faces);
        } else if (step == 1) {
            ui_editf_face_move_method(&answer);
        } else if (step == 2 && (answer == kDone || answer == kPicked)) {
            return apply_move(faces);
        }
        if (run_is_over(answer, &step)) return;
    }
}

void ui_editf_face_replace() {
    TemporaryMark temporary;
    FaceList faces;
    MadeGeometry surface;
    const C_MSG_s prompt = C_MSG_title("Replace Face*Select face to replace");
    int step = 0, answer = kBack, sense = 1;
    for (;;) {
        if (step == 0) {
            faces.release_entries();
            answer = pick_step(EDITF_REPLACE_FACE, "Replace Face*Select face to replace", faces);
        } else if (step == 1) {
            k7040(&prompt, surface.out(), &sense, &answer);
        } else if (step == 2 && (answer == kDone || answer == kPicked)) {
            faces.release_entries();
            CMERR_set_undo_mark("Replace Face");
            int error = 0;
            ui_replace_brep_face(faces.tag(), surface.tag(), sense, &error);
            surface.handed_over();
            if (error == 0) return faces.clear();
            cmerr(error);
            temporary.go_back();
            DSS_REFRSH_refresh_display();
            return;
        }
        if (run_is_over(answer, &step)) {
            if (answer == kCancel) temporary.go_back();
            return;
        }
    }
}

void ui_editf_face_delete(EditfDeleteRecord* record) {
    FaceList faces;
    int step = 0, answer = kBack, option = 0;
    for (;;) {
        if (step == 0) {
            faces.release_entries();
            answer = pick_step(EDITF_DELETE_FACE, "Delete Face*Select face to delete", faces);
        } else if (step == 1) {
            ui_editf_face_delete_option(&option, &answer);
        } else if (step == 2 && answer == kDone) {
            faces.release_entries();
            record->mark = CMERR_set_undo_mark("Delete Face");
            UNDO_QJ_set_mark_importance(record->mark, nullptr, &record->importance);
            record->changed = true;
            int error = 0;
            ui_delete_brep_faces(faces.tag(), option, &error);
            if (error == 0) return faces.clear();
            cmerr(error);
            CMERR_undo_to_mark(record->mark);
            DSS_REFRSH_refresh_display();
            return;
        }
        if (run_is_over(answer, &step)) return;
    }
}

void ui_editf_face_resize() {
    FaceList faces;
    MadeGeometry surface;
    tag_t face = NULL_TAG;
    int step = 0, answer = kBack;
    for (;;) {
        if (step == 0) {
            // Resize works on one face: what an earlier pass kept goes.
            if (!faces.empty()) {
                faces.release_entries();
                faces.clear();
            }
            answer = pick_step(EDITF_RESIZE_FACE, "Resize Face*Select target face to change face size on tool", faces);
            if (answer == kDone) {
                get_face_from_fref_list(faces.tag(), 1, &face);
                ui_editf_face_check_resize(face, &answer);
            }
        } else if (step == 1) {
            ui_editf_face_change_size(face, surface.out(), &answer);
        } else if (step == 2 && answer == kDone) {
            return apply_edit(faces, "Resize Face", surface, ui_resize_brep_faces);
        }
        if (run_is_over(answer, &step)) return;
    }
}
