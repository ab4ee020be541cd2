// The Offset Faces command of the earlier release, on the classic menus:
// the value, then the method (faces, features or a whole body) and the
// offset. Objects or features selected before the command are offset once,
// without the method menu. When the customer default asks for it, the user
// confirms before faces that already carry an offset are offset again.
#include "earlier_release/solids/ui_feat_offset_menu.h"

#include <algorithm>
#include <exception>
#include <vector>

#include "form_features/iset_ui.h"
#include "form_features/ui_feat_select_body.h"
#include "frame/scope_guards.h"
#include "hxcore/cm_object.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_ftn.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_refs.h"
#include "hxfeature/topology_refs.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/offset_face.h"
#include "hxmodel/solid_create.h"
#include "hxmodel/udf.h"
#include "hxmodelcore/thd.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/feat_dialogs.h"
#include "hxuihelp/help.h"

namespace {

// Asks for an offset value, turns a preselection or a menu choice into faces, a whole body or a
// feature list, and hands that selection with the value's text to the modeller. run_stages moves
// between value_stage and offset_stage as UI_FEAT_increment_index directs. The pick and take
// functions fill one OffsetRun, which make_offset then reads, so the selection must be complete
// before it runs. OffsetSettings outlives the command and carries the value and the last method
// into the next run. Kernel lists travel as bare tags, so each needs one clear owner that deletes
// it.
constexpr int kTextSize = 1024;
constexpr const char* kTitle = "Offset Face";
constexpr const char* kWarnKey = "Solids_WarnOnCreate_OFFSET";
constexpr const char* kFacesMark = "Offset Faces";
constexpr const char* kFeaturesMark = "Offset Features";
constexpr int kNoFaces = 672057;
constexpr int kYes = -2, kNo = -4;
constexpr int kSolidType = 70;
constexpr int kBodyOffsetKind = 3, kOffsetFeatureType = 44, kBodyOffsetSubtype = 1;
constexpr int kNeutralSign = 0;  // the whole-body creation does not read its sign
// PICK is also the base of the method menu's answers: method_menu subtracts it, so 5 is the faces
// entry, 6 the features entry and 7 the body entry.
enum Response { BACK = 1, CANCEL = 2, OK = 3, EXTRA = 4, PICK = 5 };
// The values serve as a step index from 0, and their number must agree with the
// UI_FEAT_step_count{2} in run_stages.
enum Stage { VALUE = 0, OFFSET = 1 };
// The order must follow the entries in method_menu's choices text, because the method is computed
// from the entry's position.
enum Method { FACES = 0, FEATURES = 1, BODY = 2 };
enum Subtype { BODY_SUBTYPE = 0, FACE_SUBTYPE = 2 };

// What the command keeps for the host process.
struct OffsetSettings {
    // The dialog edits value and text together, but the creation calls read only text. The command
    // therefore formats text from value at its start, before a dialog has filled it.
    double value = 0.1;
    char text[kTextSize] = {};
    int warn = -1;  // -1 until first needed, then 1 when the customer default asks for the warning
    // One-based entry that the method menu starts on, a Method value plus 1; the initial 1 stands
    // for "Offset Faces".
    int method = 1;
    tag_t current_body = NULL_TAG;  // the body the last offset made current
};
OffsetSettings& offset_settings() {
    static OffsetSettings s;
    return s;
}

// The selection of one attempt, and what was selected before the command.
struct OffsetRun {
    std::vector<tag_t> faces;  // host faces
    tag_t features = NULL_TAG;  // kernel-interface list of features
    tag_t body = NULL_TAG;
    // Set apart from faces because a body whose faces cannot be read still counts as chosen:
    // make_offset can then report kNoFaces instead of doing nothing.
    bool whole_body = false;
    // Makes the command a single pass: BACK in the value dialog ends it, and offset_stage skips
    // the method menu.
    bool preselected = false;
    SEL_list_p preselection = nullptr;  // the preselected objects, until they are released
    tag_t filter_body = NULL_TAG;  // the body preselected objects are tied to

    // The feature list ends; its features were unhighlighted when taken.
    void drop_features() {
        // The member is cleared before the list is deleted, so a second call finds NULL_TAG and
        // cannot delete the same list twice. release_preselection follows the same order.
        const tag_t list = features;
        features = NULL_TAG;
        if (list != NULL_TAG) KI_delist(list);
    }
    // method_menu calls this before every pick, so faces or features left by an attempt that ended
    // in BACK do not join the next one.
    void clear_selection() {
        faces.clear();
        body = NULL_TAG;
        whole_body = false;
        drop_features();
    }
    void release_preselection() {
        SEL_list_p list = preselection;
        preselection = nullptr;
        if (list != nullptr) SEL_free_list(list);
    }
};

bool is_body(tag_t object) { return RM_ask_entity_subtype(object) == BODY_SUBTYPE; }

// The host faces of a body, NULL_TAG-free; none when the kernel cannot say.
std::vector<tag_t> faces_of_body(tag_t body) {
    int count = 0;
    tag_t* kernel_faces = nullptr;
    // The kernel works on its own tags while OffsetRun holds host tags, hence the conversion on
    // the way in and qxlook on the way out. A kernel face without a host object is left out.
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &count, &kernel_faces) != 0) return {};
    const brevel::ScopeExit free_faces([kernel_faces] { JQ_MEMORY_free(kernel_faces); });
    std::vector<tag_t> faces;
    for (int i = 0; i < count; ++i)
        if (const tag_t face = qxlook(kernel_faces[i]); face != NULL_TAG) faces.push_back(face);
    return faces;
}

void take_whole_body(OffsetRun& run, tag_t body) {
    run.body = body;
    run.faces = faces_of_body(body);
    run.whole_body = true;
}

void add_face(OffsetRun& run, tag_t face) {
    // The first face settles the body. The search keeps a face from entering twice, for instance
    // when a preselection holds a body and also one of its faces.
    if (run.body == NULL_TAG) run.body = es7009(face);
    if (std::find(run.faces.begin(), run.faces.end(), face) == run.faces.end()) run.faces.push_back(face);
}

// Preselected objects: the first accepted fixes the body; a later face only
// on that body, a body only as the first object.
int preselection_filter(tag_t object, QJUI_selection_s*, void* data) {
    // With body B first, a later face of B returns 1 and a second body returns 0. With a face of B
    // first, B itself returns 0, so take_whole_body never replaces faces that were already
    // accepted.
    auto& run = *static_cast<OffsetRun*>(data);
    if (run.filter_body == NULL_TAG) {
        run.filter_body = is_body(object) ? object : es7009(object);
        return 1;
    }
    return !is_body(object) && es7009(object) == run.filter_body ? 1 : 0;
}

void show_error(const char* text) { mtErrorDialog(kTitle, &text, 1, false, nullptr); }

// Preselected features valid to offset, of the solid of the first one.
// False when none is left: the command ends.
bool take_preselected_features(OffsetRun& run) {
    Norvik::FEATURE_RECORD** frecs = nullptr;
    const int count = SEL_inherit_frecs(MODL_is_feature_valid_to_offset, 0, &frecs);
    // Declared ahead of the early returns so that the record array is freed on those paths too.
    const brevel::ScopeExit free_frecs([frecs] { SM_free(frecs); });
    if (count < 1 || frecs == nullptr) return false;
    if (KI_crlist(KI_LIST_TYPE_ENTITIES, &run.features) != 0) return false;
    // The first record sets the reference solid. With targets S, S, T the first two enter the
    // list, the third is unhighlighted, and the message appears once after the loop.
    const tag_t target = FREC_ask_top_target_of_frec(frecs[0]);
    bool dropped = false;
    int kept = 0;
    for (int i = 0; i < count; ++i) {
        if (FREC_ask_top_target_of_frec(frecs[i]) != target) {
            MODL_unhighlight_frec(frecs[i]);
            dropped = true;
            continue;
        }
        KI_ptinli(run.features, FREC_ask_feature_tag(frecs[i]));
        ++kept;
    }
    if (dropped) show_error("All features must be from the same solid.");
    run.body = target != NULL_TAG ? qxlook(target) : NULL_TAG;
    return kept > 0;
}

// Preselected objects as faces of one body; false when none was accepted.
bool take_preselected_objects(OffsetRun& run) {
    QJUI_selection_s selection{};
    GIT_init_context(&selection, &run);
    GIT_set_gesture_mask(&selection, 32);
    static const int kTriples[2][3] = {{kSolidType, 0, 0}, {kSolidType, 2, 20}};
    SEL_enable_filter_triples(&selection, 2, kTriples);
    // The filter must be in place before the persistent list is inherited, since it decides object
    // by object what is taken and keeps its state in run.filter_body.
    SEL_set_filter_proc(&selection, preselection_filter, &run);
    if (SEL_inherit_persistent_list(0, 0, &selection) == -1) return false;
    run.preselection = SEL_ask_list(&selection);
    if (run.preselection == nullptr) return false;
    int cursor = 0;
    for (tag_t object = SEL_find_next_in_list(run.preselection, &cursor); object != NULL_TAG;
         object = SEL_find_next_in_list(run.preselection, &cursor)) {
        if (is_body(object))
            take_whole_body(run, object);
        else if (RM_ask_entity_subtype(object) == FACE_SUBTYPE)
            add_face(run, object);
    }
    // Also false for a preselected body whose faces the kernel could not give, which ends the
    // command.
    return !run.faces.empty();
}

// The preselection as the command's selection; false when the command ends.
bool take_preselection(OffsetRun& run) {
    // Category 0 leaves run untouched, so the command goes on to the method menu; 2 is read as
    // features and every other value as objects.
    switch (SEL_PSCM_ask_psl_obj_category()) {
        case 0: return true;
        case 2: run.preselected = true; return take_preselected_features(run);
        default: run.preselected = true; return take_preselected_objects(run);
    }
}

bool warns() {
    OffsetSettings& s = offset_settings();
    // The default is read once per process, so a later change to it is not noticed. Only the value
    // 1 turns the warning on; if the lookup writes nothing, the 0 stands.
    if (s.warn == -1) {
        int value = 0;
        cdUIgetDefault(kWarnKey, cdUI_INT, cdUI_ANY_UNITS, &value);
        s.warn = value == 1 ? 1 : 0;
    }
    return s.warn == 1;
}

bool carries_offset(tag_t face) {
    // Searches the records that refer to the face's fref for one with offset parameters. A face
    // without an fref, or a failed query, counts as carrying no offset and so raises no warning.
    const tag_t fref = FREF_find_fref_of_face(ES_solid_ask_keldon_tag(face));
    if (fref == NULL_TAG) return false;
    int count = 0;
    Norvik::FEATURE_RECORD** frecs = nullptr;
    if (FREC_ask_referencing_frecs_in_same_part(fref, &count, &frecs) != 0) return false;
    const brevel::ScopeExit free_frecs([frecs] { SM_free(frecs); });
    for (int i = 0; i < count; ++i) {
        const Norvik::FEATURE_PARMS* parms = frecs[i] != nullptr ? FREC_ask_parms_of_frec(frecs[i]) : nullptr;
        if (parms != nullptr && FREC_parms_is_a(parms, OFFSET_PARMS_c)) return true;
    }
    return false;
}

// True when the faces may be offset: no warning asked for, no face with an
// offset already, or "&Yes" to the warning.
bool confirmed(const std::vector<tag_t>& faces) {
    if (!warns()) return true;
    std::vector<tag_t> offset;
    for (tag_t face : faces)
        if (carries_offset(face)) offset.push_back(face);
    if (offset.empty()) return true;
    // Counts the faces gt311 has finished with, so the guard passes only those to gt310. If the
    // third call throws, lit is 2 and two faces are unlit. Both the vector and the counter must be
    // declared before the guard that reads them.
    std::size_t lit = 0;
    const brevel::ScopeExit unlight([&offset, &lit] {
        brevel::end_each(std::vector<tag_t>(offset.begin(), offset.begin() + static_cast<std::ptrdiff_t>(lit)), gt310);
    });
    for (; lit < offset.size(); ++lit) gt311(offset[lit]);
    const char* const lines[] = {"An offset already exists on one or more of the selected faces.",
                                 "Do you want to continue?"};
    MT_BUTTONS_t buttons{{{true, "&Yes"}, {true, "&No"}, {false, nullptr}}, {kYes, kNo, 0}};
    return mtWarningDialog(kTitle, lines, 2, true, &buttons) == kYes;
}

// "Offset Faces": OK with the picked faces; BACK shows the menu again.
int pick_faces(OffsetRun& run) {
    int count = 0;
    tag_t* faces = nullptr;
    const int response = b1071(kTitle, NULL_TAG, &count, &faces);
    const brevel::ScopeExit free_faces([faces] { SM_free(faces); });
    if (response == CANCEL) return CANCEL;
    if ((response != OK && response != PICK) || count < 1 || faces == nullptr) return BACK;
    for (int i = 0; i < count; ++i) add_face(run, faces[i]);
    // A refused warning returns BACK, which brings the method menu up again; the faces gathered
    // here are dropped when the next method is chosen.
    return confirmed(run.faces) ? OK : BACK;
}

int pick_features(OffsetRun& run) {
    UI_FEATURE_TYPES type = UI_FEATURE_TYPE_OFFSET;
    unsigned body = 0;
    int features = 0, response = CANCEL;
    UI_FEAT__select_body_menu(&type, &body, &features, &response);
    // Stored before the response is looked at, so that a list handed back together with CANCEL
    // still has an owner and is deleted at clean-up.
    run.features = static_cast<tag_t>(features);
    if (run.features != NULL_TAG) UI_FEAT_unhilite_features(features);
    if (response == CANCEL) return CANCEL;
    if ((response != OK && response != PICK) || run.features == NULL_TAG) return BACK;
    run.body = static_cast<tag_t>(body);
    return OK;
}

int pick_body(OffsetRun& run) {
    const C_MSG_s title = C_MSG_title("Offset Body");
    for (;;) {
        b120();
        b123(kSolidType);
        int response = CANCEL;
        tag_t picked = NULL_TAG;
        double point[3] = {};
        if (sel_ftn_select_no_menu_x(&title, 0, &response, &picked, point) != 0) return CANCEL;
        if (response == CANCEL) return CANCEL;
        if (response != PICK || picked == NULL_TAG) return BACK;
        // Called before the checks, so a body that is then refused is not left lit when the prompt
        // returns.
        gt310(picked);
        int type = 0;
        // is_body comes first so that only bodies reach the kernel's type query.
        if (!is_body(picked) || JQ_BODY_ask_type(ES_solid_ask_keldon_tag(picked), &type) != 0 ||
            type != JQ_BODY_TYPE_SOLID)
            continue;  // solids only: the prompt asks again
        take_whole_body(run, picked);
        return OK;
    }
}

int method_menu(OffsetRun& run) {
    OffsetSettings& s = offset_settings();
    const C_MSG_s title = C_MSG_title("Offset Face*Choose offset method");
    const C_MSG_s choices = C_MSG_entries("Offset Faces*Offset Features*Offset Body*");
    for (;;) {
        int choice = s.method, flags = 0, response = CANCEL;
        if (gt101(&title, &choices, &choice, &flags, &response) != 0) return CANCEL;
        if (response == BACK || response == CANCEL) return response;
        const int method = response - PICK;
        // Answers outside the three entries show the menu again. A valid one is remembered before
        // picking starts, so even a cancelled pick sets the entry offered next time.
        if (method < FACES || method > BODY) continue;
        s.method = method + 1;
        run.clear_selection();
        int answer = CANCEL;
        switch (method) {
            case FACES: answer = pick_faces(run); break;
            case FEATURES: answer = pick_features(run); break;
            default: answer = pick_body(run); break;
        }
        if (answer != BACK) return answer;
    }
}

void make_body_current(tag_t body) {
    OffsetSettings& s = offset_settings();
    if (body == NULL_TAG || body == s.current_body) return;
    if (const tag_t bref = BREF_ask_bref_of_target(body); bref != NULL_TAG) BREF_set_current_bref(bref);
    s.current_body = body;
}

// The faces as a new list of their kernel tags.
tag_t kernel_face_list(const std::vector<tag_t>& faces, int* code) {
    tag_t list = NULL_TAG;
    if ((*code = KI_crlist(KI_LIST_TYPE_TAGS, &list)) != 0) return NULL_TAG;
    // Deletes the half-filled list if adding a face fails or throws. The release further down
    // hands the list to the caller, which must delete it.
    brevel::ScopeExit delete_list([list] { KI_delist(list); });
    for (tag_t face : faces)
        if ((*code = KI_ptinli(list, ES_solid_ask_keldon_tag(face))) != 0) return NULL_TAG;
    delete_list.release();
    return list;
}

int offset_chosen_faces(const std::vector<tag_t>& faces) {
    int error = 0;
    const tag_t list = kernel_face_list(faces, &error);
    if (list == NULL_TAG) return error;
    const brevel::ScopeExit delete_list([list] { KI_delist(list); });
    // The creation call gets the address of a copy, so whatever it writes there cannot change
    // which list the guard deletes.
    tag_t given = list;
    ui_create_offset_facs1(offset_settings().text, &given, &error);
    return error;
}

int offset_whole_body(const std::vector<tag_t>& faces) {
    tag_t exp = NULL_TAG;
    if (const int error = EXP_create_system_exp(CONTEXT_ask_work_part(), offset_settings().text, &exp); error != 0)
        return error;
    if (faces.empty()) return kNoFaces;
    auto* parms = static_cast<Norvik::OFFSET_PARMS*>(CM_create_object(OFFSET_PARMS_c));
    if (parms == nullptr) return OFFSET_ERR_BAD_INPUT;
    // The guards here undo in reverse order: node list, kernel list, then parameters. This
    // function deletes all three whether or not the creation succeeds.
    const brevel::ScopeExit delete_parms([parms] { OM_delete_object(parms); });
    OM_set_tag(parms, ATT_val__OPERATION_FEATURES1281, exp);
    parms->body_offset = 1;
    if (const int error = check_offset_parms(parms); error != 0) return error;
    int error = 0;
    const tag_t list = kernel_face_list(faces, &error);
    if (list == NULL_TAG) return error;
    const brevel::ScopeExit delete_list([list] { KI_delist(list); });
    tag_t root = NULL_TAG;
    if ((error = CM_keld_to_ki_node_list(KI_LIST_TYPE_TAGS, list, &root)) != 0) return error;
    const brevel::ScopeExit delete_root([root] { CM_delete_ki_node_list(root); });
    ui_create_feature(kBodyOffsetKind, kOffsetFeatureType, kBodyOffsetSubtype, kNeutralSign, parms, &error);
    return error;
}

// The offset of the selection, each kind under its own undo mark. An error
// is reported; its mark stays for the user to undo.
void make_offset(OffsetRun& run) {
    make_body_current(run.body);
    int error = 0;
    // Faces are tested first because a face pick and a whole body both fill them; whole_body then
    // picks the creation call. The second branch is reached only by a body without faces. With
    // nothing selected, no mark is set.
    if (!run.faces.empty()) {
        CMERR_set_undo_mark(kFacesMark);
        error = run.whole_body ? offset_whole_body(run.faces) : offset_chosen_faces(run.faces);
    } else if (run.whole_body) {
        CMERR_set_undo_mark(kFacesMark);
        error = offset_whole_body(run.faces);
    } else if (run.features != NULL_TAG) {
        CMERR_set_undo_mark(kFeaturesMark);
        tag_t given = run.features;
        ui_create_offset_ftrs1(offset_settings().text, &given, &error);
    }
    if (error != 0) cmerr(error);
}

int value_stage(OffsetRun& run) {
    OffsetSettings& s = offset_settings();
    UI_FEAT_parm_item_s item{"Offset Value", s.text, &s.value, 0};
    int response = CANCEL;
    if (UI_FEAT_parms_dialog("Enter offset value", kTitle, nullptr, &response, 1, &item) != 0) return CANCEL;
    // A preselection has no earlier step to return to, so BACK is turned into CANCEL.
    if (run.preselected && (response == BACK || response == CANCEL)) return CANCEL;
    return response;
}

int offset_stage(OffsetRun& run) {
    if (run.preselected) {
        // The objects were already copied into run.faces, so the selection list is no longer
        // needed when the offset is made.
        run.release_preselection();
        if (run.features != NULL_TAG) UI_FEAT_unhilite_features(static_cast<int>(run.features));
        make_offset(run);
        return CANCEL;  // a preselection is offset once
    }
    const int response = method_menu(run);
    if (response == OK) make_offset(run);
    return response;
}

void run_stages(OffsetRun& run) {
    int stage = VALUE, done = 0;
    while (done == 0) {
        const int response = stage == VALUE ? value_stage(run) : offset_stage(run);
        if (UI_FEAT_increment_index(response, &stage, UI_FEAT_step_count{2}, &done) != 0) break;
    }
}

}  // namespace

void UI_FEAT_offset_faces_menu() {
    brevel::HelpContext help("DSN_offset_faces_feature");
    OffsetRun run;
    // Set up outside the try block, so the lists are released after a caught error, and also when
    // an exception of another type leaves the function.
    brevel::ScopeExit clean_up([&run] {
        brevel::end_all([&run] { run.release_preselection(); }, [&run] { run.drop_features(); });
    });
    try {
        OffsetSettings& s = offset_settings();
        // Refreshed at every start because the current body may have changed since the last run,
        // and make_body_current skips a body it believes is current.
        s.current_body = qxlook(BREF_ask_current_target(CM_ask_current_part_ptr()));
        EXP_format_value(s.value, s.text);
        if (take_preselection(run)) run_stages(run);
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(__FILE__, __LINE__, "Offset Faces: error %d", e.askCode());
    }
    clean_up.end();
    help.end();
}
