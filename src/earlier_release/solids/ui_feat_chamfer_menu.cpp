// The Chamfer command of the earlier release, on the classic menus: the
// method, the edges (preselected objects of one body, or the host's edge
// selection), the offsets and the creation. A chamfer that fails is tried
// once more the other way round before any error is shown; "Flip Last
// Chamfer" remakes the last chamfer the other way round.
#include "frame/fixed_text.h"
#include "earlier_release/solids/ui_feat_chamfer_menu.h"

#include <algorithm>
#include <cstdio>
#include <exception>
#include <vector>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_refresh.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/topology_refs.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/solid_create.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/unit.h"
#include "hxsteps/feat_dialogs.h"
#include "hxuihelp/help.h"
#include "hxuihelp/list_highlight.h"
#include "hxundo/undo.h"

namespace {

constexpr int kTextSize = 1024;
constexpr const char* kMark = "Chamfer";
constexpr int kFlipFailed = 670296;
// Both ends belong to the range. A creation error inside it sends the user back to the method
// menu; for any other error creation_stage names no stage.
constexpr int kFirstBackToMenu = 672028, kLastBackToMenu = 672261;
// Menu entries answer from PICK upwards, so the first entry is 5, the second 6 and so on. EXTRA is
// the menu's additional button, used for the flip.
enum Response { BACK = 1, CANCEL = 2, OK = 3, EXTRA = 4, PICK = 5 };
enum Stage { METHOD = 0, EDGES = 1, PARAMETERS = 2, CREATION = 3 };
// Indexes both values and texts in ChamferSettings, so the two arrays must keep this order.
enum Parameter { FIRST_OFFSET = 0, SECOND_OFFSET = 1, ANGLE = 2 };
enum Subtype { BODY_SUBTYPE = 0, FACE_SUBTYPE = 2, EDGE_SUBTYPE = 3 };
constexpr int kEmptyChoice = 3;  // the menu's blank entry, from 0

// What the command keeps for the host process.
struct ChamferSettings {
    double values[3] = {0.25, 0.25, 45};
    char texts[3][kTextSize] = {};
    char spare[kTextSize] = {};  // the angle's text while it is edited in the second field
    // Counted from 1, as the menu takes it, whereas method_stage counts its choice from 0 and adds
    // 1 when storing it.
    int default_choice = 1;
    // Needed beside current_body because a null tag there could not be told from a body never set.
    bool current_known = false;
    tag_t current_body = NULL_TAG;  // the body the last chamfer made current
};
ChamferSettings& settings() {
    static ChamferSettings s;
    return s;
}

// One run of the command.
struct ChamferRun {
    UI_FEATURE_SUBTYPES type = UI_FEATURE_SINGLE_OFFSET;
    bool flip = false;
    bool all_instances = false;
    bool first_chamfer = true;
    // Set after a successful chamfer whose two sides can differ. With a single offset, turning it
    // round would give the same shape, so no flip is offered.
    bool flip_offered = false;
    // Cleared once preselected edges are used: coming back to the menu then ends the command
    // instead of starting over with the same edges.
    bool menu_allowed = true;
    bool preselected = false;
    tag_t body = NULL_TAG;
    std::vector<tag_t> edges;  // host edges
    // Owned by the run. make_edge_tags replaces it, and drop_edge_tags deletes it at the end of
    // the command.
    tag_t edge_tags = NULL_TAG;  // their kernel tags, as the create function takes them
    int mark = 0;
    tag_t filter_body = NULL_TAG;  // the body preselected objects are tied to
};

// Preselection: objects of the body of the first accepted one; a body only first.
int preselection_filter(tag_t object, QJUI_selection_s*, void* data) {
    auto& run = *static_cast<ChamferRun*>(data);
    const bool is_body = RM_ask_entity_subtype(object) == BODY_SUBTYPE;
    const tag_t body = is_body ? object : es7009(object);
    if (run.filter_body == NULL_TAG) {
        run.filter_body = body;
        return 1;
    }
    return !is_body && body == run.filter_body ? 1 : 0;
}

// The query for a body's or a face's edges is passed in, so one routine serves both. An edge
// already present is skipped: two picked faces that meet share an edge, and it must be chamfered
// once.
void add_edges(ChamferRun& run, int (*ask)(tag_t, int*, tag_t**), tag_t of) {
    int count = 0;
    tag_t* edges = nullptr;
    if (ask(of, &count, &edges) != 0) return;
    const brevel::ScopeExit free_edges([edges] { SM_free(edges); });
    for (int i = 0; i < count; ++i)
        if (std::find(run.edges.begin(), run.edges.end(), edges[i]) == run.edges.end()) run.edges.push_back(edges[i]);
}

// The preselected objects as edges; false when the host says the command ends.
bool take_preselection(ChamferRun& run) {
    QJUI_selection_s selection{};
    GIT_init_context(&selection, &run);
    GIT_set_gesture_mask(&selection, 32);
    static const int kTriples[3][3] = {{70, 0, 36}, {70, 3, 1}, {70, 2, 20}};
    SEL_enable_filter_triples(&selection, 3, kTriples);
    SEL_set_filter_proc(&selection, preselection_filter, &run);
    if (SEL_inherit_persistent_list(0, 0, &selection) == -1) return false;
    SEL_list_p list = SEL_ask_list(&selection);
    const brevel::ScopeExit free_list([list] { SEL_free_list(list); });
    int cursor = 0;
    for (tag_t object = SEL_find_next_in_list(list, &cursor); object != NULL_TAG;
         object = SEL_find_next_in_list(list, &cursor)) {
        switch (RM_ask_entity_subtype(object)) {
            case BODY_SUBTYPE: add_edges(run, QX_body_ask_edges_sm, object); break;
            case FACE_SUBTYPE: add_edges(run, QX_face_ask_edges_sm, object); break;
            case EDGE_SUBTYPE:
                if (std::find(run.edges.begin(), run.edges.end(), object) == run.edges.end()) run.edges.push_back(object);
                break;
            default: break;
        }
        // The filter admits one body only, so the first object already settles it for all.
        if (run.body == NULL_TAG) run.body = RM_ask_entity_subtype(object) == BODY_SUBTYPE ? object : es7009(object);
    }
    // Objects that yield no edge count as no preselection, and edges_stage then asks the user to
    // select.
    run.preselected = !run.edges.empty();
    return true;
}

void drop_edge_tags(ChamferRun& run) {
    if (run.edge_tags != NULL_TAG) KI_delist(run.edge_tags);
    run.edge_tags = NULL_TAG;
}

// The edges as the kernel tag list the create function takes.
int make_edge_tags(ChamferRun& run) {
    drop_edge_tags(run);
    tag_t ids = NULL_TAG;
    if (const int code = KI_crlist(KI_LIST_TYPE_INTEGERS, &ids); code != 0) return code;
    const brevel::ScopeExit delete_ids([ids] { KI_delist(ids); });
    const std::vector<int> values(run.edges.begin(), run.edges.end());
    if (const int code = KI_ptinli(ids, 1, static_cast<int>(values.size()), values.data()); code != 0) return code;
    return qx_proto_eid_to_tag_list(ids, &run.edge_tags);
}

// Takes back the work since the mark. The mark may already be gone, so its existence is checked
// first, and the number is cleared so that a second call does nothing.
void undo_mark(ChamferRun& run) {
    if (run.mark != 0 && UNDO_QJ_ask_mark_exist(run.mark, nullptr)) CMERR_undo_and_delete_mark(&run.mark, kMark);
    run.mark = 0;
}

// The counterpart of undo_mark: removes the mark but keeps the work done since. If deleting back
// to the mark fails, the mark alone is deleted.
void delete_mark(ChamferRun& run) {
    if (run.mark != 0 && UNDO_QJ_ask_mark_exist(run.mark, nullptr) && UNDO_QJ_delete_to_mark(run.mark, nullptr) != 0)
        UNDO_QJ_delete_mark(run.mark, nullptr);
    run.mark = 0;
}

// Passes all three texts whatever the type and leaves the choice to the create function. The
// direction is an argument of its own so that flip_last can ask for the earlier one without
// changing the run.
int create(ChamferRun& run, bool flip) {
    ChamferSettings& s = settings();
    int error = 0;
    ui_create_chamfer(&run.type, s.texts[FIRST_OFFSET], s.texts[SECOND_OFFSET], s.texts[ANGLE], &run.edge_tags, flip,
                      run.all_instances, &error);
    return error;
}

void quiet_logs() {
    CMERR_log_error_edge(0);
    CMERR_log_error_topology(0);
}

int method_menu(ChamferRun& run) {
    const bool with_flip = run.flip_offered;
    // Asterisks separate the texts within one string. The flip text is added only when a chamfer
    // can be turned round, and method_stage checks the same flag before acting on EXTRA.
    const C_MSG_s title = C_MSG_title(with_flip ? "Chamfer*Choose Chamfer creation method*Flip Last Chamfer"
                                                : "Chamfer*Choose Chamfer creation method");
    const C_MSG_s choices = C_MSG_entries(
        "Single Offset*Double Offset*Offset Angle* *Freeform Single Offset*Freeform Double Offset*");
    int choice = settings().default_choice, flags = 0, response = CANCEL;
    if (gt101(&title, &choices, &choice, &flags, &response) != 0) return CANCEL;
    return response;
}

// "Flip Last Chamfer": the last chamfer again, the other way round; when
// that fails, as it was, and 670296.
void flip_last(ChamferRun& run) {
    const bool before = run.flip;
    run.flip = !run.flip;
    cmerr(-1);
    quiet_logs();
    run.mark = CMERR_set_undo_mark(kMark);
    // On success the mark's number stays in the run, so a later Cancel can still take the flipped
    // chamfer back.
    if (create(run, run.flip) == 0) return;
    cmerr(-1);
    delete_mark(run);
    quiet_logs();
    run.mark = CMERR_set_undo_mark(kMark);
    create(run, before);
    CMERR_print_error(kFlipFailed);
    run.flip = false;
}

int method_stage(ChamferRun& run) {
    if (!run.menu_allowed) return CANCEL;
    const int response = method_menu(run);
    if (response == BACK || response == CANCEL) return CANCEL;
    if (response == EXTRA && run.flip_offered) {
        flip_last(run);
        return EXTRA;
    }
    // Response 9 gives 4, Freeform Single Offset. Response 8 gives 3, the blank entry, which only
    // shows the menu again; its slot in kTypes just keeps the later entries in place.
    const int choice = response - PICK;  // 0 .. 5
    if (choice < 0 || choice > 5 || choice == kEmptyChoice) return EXTRA;  // shows the menu again
    static const UI_FEATURE_SUBTYPES kTypes[] = {UI_FEATURE_SINGLE_OFFSET, UI_FEATURE_DOUBLE_OFFSET,
                                                 UI_FEATURE_OFFSET_ANGLE, UI_FEATURE_SINGLE_OFFSET,
                                                 UI_FEATURE_FREEFORM_SINGLE_OFFSET, UI_FEATURE_FREEFORM_DOUBLE_OFFSET};
    run.type = kTypes[choice];
    // Direction and instance choice belong to one chamfer, so a newly chosen method starts without
    // them.
    run.all_instances = false;
    run.flip = false;
    settings().default_choice = choice + 1;
    return PICK;
}

int edges_stage(ChamferRun& run, int entering) {
    if (run.preselected) {
        // Stepping back from the parameters must pass through here, or the preselected edges would
        // send the user forward again at once. The method stage then ends the command, since
        // menu_allowed is off.
        if (entering == BACK) return BACK;
        run.menu_allowed = false;
        return make_edge_tags(run) == 0 ? PICK : CANCEL;
    }
    const C_MSG_s title = C_MSG_title("Chamfer");
    int response = CANCEL;
    tag_t list = NULL_TAG, body = NULL_TAG;
    if (b1076(&title, &response, &list, &body) != 0) return CANCEL;
    if (response != PICK) return response == BACK ? BACK : CANCEL;
    // The host's list is only needed until its tags are copied into the run, so it is deleted on
    // leaving this stage.
    const brevel::ScopeExit delete_list([list] { KI_delist(list); });
    gt310s(list);
    int count = 0;
    tag_t* picked = nullptr;
    KI_gttgli(list, &count, &picked);
    run.edges.assign(picked, picked + (picked ? count : 0));
    SM_free(picked);
    run.body = body;
    return make_edge_tags(run) == 0 ? PICK : CANCEL;
}

int parameters_stage(ChamferRun& run) {
    ChamferSettings& s = settings();
    // Set before the dialog, so it also covers the creation that follows. Going back removes it
    // below; a Cancel is handled at the end of run_stages.
    run.mark = CMERR_set_undo_mark(kMark);
    const int length = UNIT_ask_sys_default_unit_type_for_measure(0);
    const int angle = UNIT_ask_sys_default_unit_type_for_measure(7);
    UI_FEAT_parm_item_s items[2] = {};
    int count = 1;
    // A local value stands behind the second field so that the angle can borrow it. The double
    // offset types bind the stored second offset directly and do not use it.
    double second = s.values[SECOND_OFFSET];
    switch (run.type) {
        case UI_FEATURE_DOUBLE_OFFSET:
        case UI_FEATURE_FREEFORM_DOUBLE_OFFSET:
            items[0] = {"First Offset", s.texts[FIRST_OFFSET], &s.values[FIRST_OFFSET], length};
            items[1] = {"Second Offset", s.texts[SECOND_OFFSET], &s.values[SECOND_OFFSET], length};
            count = 2;
            break;
        case UI_FEATURE_OFFSET_ANGLE:
            // The angle shows in the second field; the second offset stays.
            brevel::copy_cut(s.spare, kTextSize, s.texts[ANGLE]);
            items[0] = {"Offset", s.texts[FIRST_OFFSET], &s.values[FIRST_OFFSET], length};
            items[1] = {"Angle", s.spare, &second, angle};
            // The item above already points at this variable, so the dialog starts with the stored
            // angle even though it is assigned afterwards.
            second = s.values[ANGLE];
            count = 2;
            break;
        default: items[0] = {"Offset", s.texts[FIRST_OFFSET], &s.values[FIRST_OFFSET], length}; break;
    }
    int response = CANCEL;
    if (UI_FEAT_parms_dialog("Enter Chamfer parameters", "Chamfer", nullptr, &response, count, items) != 0)
        response = CANCEL;
    // The angle goes back to the settings only when the dialog was accepted. Changing 45 to 30 and
    // confirming stores 30 and leaves the second offset at 0.25; on Back or Cancel the stored
    // angle remains 45.
    if (run.type == UI_FEATURE_OFFSET_ANGLE && (response == OK || response == PICK)) {
        brevel::copy_cut(s.texts[ANGLE], kTextSize, s.spare);
        s.values[ANGLE] = second;
    }
    if (response == BACK) undo_mark(run);
    return response;
}

// An edge may come from several features; one instance among them is enough. An edge without a
// reference, or one whose features cannot be asked, counts as not on an instance.
bool on_instance(tag_t edge) {
    const tag_t eref = EREF_find_eref_of_edge(edge);
    if (eref == NULL_TAG) return false;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    if (EREF_ask_frecs_of_eref(eref, &count, &frecs) != 0) return false;
    const brevel::ScopeExit free_frecs([frecs] { SM_free(frecs); });
    for (int i = 0; i < count; ++i)
        if (frecs[i] != nullptr && ISET_is_an_instance_frec(frecs[i])) return true;
    return false;
}

void make_body_current(ChamferRun& run) {
    ChamferSettings& s = settings();
    // The body is remembered between runs of the command, so chamfers on the same body do not set
    // the current reference again.
    if (s.current_known && run.body == s.current_body) return;
    const tag_t bref = BREF_ask_bref_of_target(run.body);
    if (bref != NULL_TAG) BREF_set_current_bref(bref);
    s.current_body = run.body;
    s.current_known = true;
}

// The chamfer, and once more the other way round when it fails.
int creation_stage(ChamferRun& run, int* next_stage) {
    int answer = PICK;
    // The question is put only when at least one edge lies on an instance. Otherwise the answer
    // stays PICK and all_instances keeps the false set by method_stage.
    if (std::any_of(run.edges.begin(), run.edges.end(), on_instance)) {
        const C_MSG_s title = C_MSG_title("Chamfer*Choose Chamfer instances option");
        const C_MSG_s choices = C_MSG_entries("Chamfer all instances*Do not chamfer all instances*");
        int choice = 1, flags = 0;
        if (gt101(&title, &choices, &choice, &flags, &answer) != 0) answer = CANCEL;
        if (answer == PICK) run.all_instances = true;
        if (answer == PICK + 1) run.all_instances = false;
    }
    if (answer <= CANCEL) {
        if (answer == BACK) undo_mark(run);
        return answer;
    }
    make_body_current(run);
    if (create(run, run.flip) == 0) {
        run.first_chamfer = false;
        run.flip_offered = run.type == UI_FEATURE_DOUBLE_OFFSET || run.type == UI_FEATURE_OFFSET_ANGLE ||
                           run.type == UI_FEATURE_FREEFORM_DOUBLE_OFFSET;
        // Forgets the mark without undoing it, so a later Cancel cannot take back a finished
        // chamfer.
        run.mark = 0;
        return answer;
    }
    // The first failure is cleared without a message and rolled back completely, so the second
    // attempt starts from the same model under a new mark. The flipped direction stays in the run,
    // where flip_last finds it.
    cmerr(-1);
    undo_mark(run);
    quiet_logs();
    run.flip = !run.flip;
    run.mark = CMERR_set_undo_mark(kMark);
    if (const int error = create(run, run.flip); error != 0) {
        cmerr(error);
        undo_mark(run);
        // Written only here; in all other cases the caller's -1 stands and the normal stage order
        // applies.
        if (error >= kFirstBackToMenu && error <= kLastBackToMenu) *next_stage = METHOD;
        return answer;
    }
    run.first_chamfer = false;
    run.flip_offered = run.type == UI_FEATURE_DOUBLE_OFFSET || run.type == UI_FEATURE_OFFSET_ANGLE ||
                       run.type == UI_FEATURE_FREEFORM_DOUBLE_OFFSET;
    run.mark = 0;
    DSS_REFRSH_refresh_display();
    return answer;
}

void run_stages(ChamferRun& run) {
    // The first response is PICK, so a stage that looks at how it was entered sees a forward move.
    int stage = METHOD, done = 0, response = PICK;
    while (done == 0) {
        int next = -1;
        switch (stage) {
            case METHOD: response = method_stage(run); break;
            case EDGES: response = edges_stage(run, response); break;
            case PARAMETERS: response = parameters_stage(run); break;
            default: response = creation_stage(run, &next); break;
        }
        if (UI_FEAT_increment_index(response, &stage, UI_FEAT_step_count{4}, &done) != 0) break;
        // A stage named by creation_stage overrides the one just computed, so this must come after
        // the index has moved.
        if (next >= 0) stage = next;
    }
    // Covers a Cancel in any stage. Marks of finished chamfers were set to 0 on success, so only
    // unfinished work is undone.
    if (response == CANCEL) undo_mark(run);
}

}  // namespace

void UI_FEAT_chamfer_menu() {
    ChamferSettings& s = settings();
    // The texts are made again from the stored values, so each run opens with formatted numbers
    // rather than with text left from the last one.
    for (int i = 0; i < 3; ++i) EXP_format_value(s.values[i], s.texts[i]);
    brevel::HelpContext help("DSN_chamfer_feature", brevel::HelpContext::primary);
    ChamferRun run;
    // Frees the edge tags on the early return as well. The exception test rolls back for
    // exceptions that the handler below does not catch.
    brevel::ScopeExit clean_up([&run] {
        drop_edge_tags(run);
        if (std::uncaught_exceptions() > 0) undo_mark(run);
    });
    try {
        if (!take_preselection(run)) return;
        run_stages(run);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(__FILE__, __LINE__, "Chamfer: error %d", e.askCode());
        undo_mark(run);
    }
    clean_up.end();
    help.end();
}
