// The narrower edits of the classic "Edit Parameters" menu: reference
// edits that check every picked face or edge against the edited feature
// before anything changes, the two tolerances, and the relocation of a
// dimension's text.
#include "feature_editing/edit_frec_subedits.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "feature_editing/edit_frec_options.h"
#include "form_features/boolean_ui_method.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdialog/sel_options.h"
#include "hxdialog/sel_select.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxfeature/fmi.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/topology_refs.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/edit_parms_queries.h"
#include "hxmodel/hollow.h"
#include "hxmodel/iset.h"
#include "hxmodel/modl_body.h"
#include "hxmodel/offset_face.h"
#include "hxsteps/feat_dialogs.h"
#include "hxmodel/solid_create.h"
#include "hxmodel/udf.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/update.h"

namespace brevel::feature_editing {

namespace {

// Edits one aspect of an existing feature at a time: the faces or edges it refers to, a tolerance,
// or the place of a dimension's text. Reference edits turn the user's picks into PickedReference
// records and run them through a table of checks; a failed pick brings a message and a new
// selection round, and the host's modeling call comes only once a whole list has passed. The
// hollow's tolerance is asked in part units until it fits and is written in kernel units.
// Relocation derives a new text origin from an indicated position and then redraws the displayed
// dimensions.
constexpr const char* kSource = "ui_editf_by_dimensions";
// kOk is compared with answers that classic_response has converted, so an item dialog's -2 arrives
// as 3; kPosition is compared with the raw answer of gt1050.
constexpr int kOk = 3, kPosition = 5;

// ---- The reference checks of a picked face or edge ----

enum class Picked { face, edge, trimming_face };

// Gathers what the checks need about one pick, so that they share one signature and can stand in a
// table. The body test reads the entity, the tests of origin and age read the reference.
struct PickedReference {
    Norvik::FEATURE_RECORD* feature;  // the feature the pick is checked against
    Picked kind;
    tag_t entity;     // the picked face or edge
    tag_t reference;  // its face or edge reference, NULL_TAG for none
};

// These predicates answer true when the pick must be refused. Host calls that confirm a good pick,
// the time stamp and the same-body test, are therefore negated.
bool has_no_reference(const PickedReference& p) { return p.reference == NULL_TAG; }
bool from_own_udf(const PickedReference& p) { return UDF_is_fref_from_udf(p.feature, p.reference); }
bool later_than_feature(const PickedReference& p) { return !MODL_check_ref_time_stamp(p.feature, p.reference, 1); }
bool on_other_body(const PickedReference& p) { return !MODL_is_the_same_body(p.entity, p.feature); }

// A face reference is compared through its one owning feature. An edge reference can have several,
// so the host returns an array that is freed here; the first two owners are compared, and a match
// with either refuses the pick.
bool made_by_feature(const PickedReference& p) {
    if (p.kind == Picked::face) return FREF_ask_frec_of_fref(p.reference) == p.feature;
    int count = 0;
    FEATURE_RECORD_p_t* owners = nullptr;
    EREF_ask_frecs_of_eref(p.reference, &count, &owners);
    ScopeExit free_owners([&owners] { SM_free(owners); });
    for (int i = 0; i < count && i < 2; ++i)
        if (owners[i] == p.feature) return true;
    return false;
}

struct ReferenceCheck {
    bool (*fails)(const PickedReference&);
    const char* face_text;  // null: not tested for that kind
    const char* edge_text;
    const char* trimming_text;
};

// In the order they are applied; the first failure is shown. The text of
// a face made by the feature itself names the feature's kind.
constexpr const char* kOwnFace = "";
// The missing reference comes first because later rows hand the reference to the host: a face or
// edge without one is refused before they run. Origin in the user-defined feature is tested for
// trimming faces only, origin in the edited feature itself for faces and edges only.
const ReferenceCheck kReferenceChecks[] = {
    {has_no_reference, "The face has no reference", "The edge has no reference", nullptr},
    {from_own_udf, nullptr, nullptr, "The Selected Trimming Face Is Not From The Target"},
    {later_than_feature, "Cannot reference the later object", "Cannot reference the later object",
     "Cannot Reference The Later Object"},
    {on_other_body, "The selected face is in a different body", "The selected edge is in a different body",
     "The Selected Entity Is On A Different Body"},
    {made_by_feature, kOwnFace, "Cannot select the edge from the chamfer itself", nullptr},
};

// The text of the first check the pick fails, null when it passes all.
const char* first_failure(const PickedReference& pick, const char* own_face_text) {
    for (const ReferenceCheck& check : kReferenceChecks) {
        const char* text = pick.kind == Picked::face   ? check.face_text
                           : pick.kind == Picked::edge ? check.edge_text
                                                       : check.trimming_text;
        // A null text skips the row before its predicate is called. An edge, for example, passes
        // over the second row untested and goes on to the time stamp.
        if (text == nullptr) continue;
        if (!check.fails(pick)) continue;
        // kOwnFace is a marker recognised by its address, not by its characters, and the caller's
        // text takes its place. It stands in the face column only, so callers that check edges or
        // trimming faces can pass null for own_face_text.
        return text == kOwnFace ? own_face_text : text;
    }
    return nullptr;
}

void show_refusal(const char* title, const char* text) {
    const char* lines[1] = {text};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, nullptr};
    mtErrorDialog(title, lines, 1, false, &buttons);
}

// ---- Faces of a hollow or offset feature, edges of a chamfer ----

struct ReferenceEdit {
    Picked kind;
    const char* cue;
    const char* title;
    const char* own_text;  // a face of the feature itself
    // The host error code shown when the user confirms with nothing selected. Such a list is
    // refused, so these edits cannot take away a feature's last face or edge.
    int empty_code;
};

// Puts one current face into the selection and highlights it, so that the user starts from the
// feature's present state. A kernel tag without an entity is left out silently and is then also
// absent from the confirmed list unless the user picks it.
void add_present(QJUI_selection_s& selection, tag_t kernel_tag) {
    const tag_t entity = QX_look_checking(kernel_tag);
    if (entity == NULL_TAG) return;
    SEL_add_to_list(&selection, entity);
    SEL_selected_object_s record{};
    SEL_initialize_selected_object(&record, entity, 0, 0);
    SEL_highlight_single(&record);
}

// Reads faces from hollow and offset parameters only. Missing parameters, another class or a
// failed read give an empty list, and the selection then starts empty. The length of an offset's
// list is asked first because OM_ask_tags fills a buffer that must already have its size.
std::vector<tag_t> face_references(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    if (parms == nullptr) return {};
    if (FREC_parms_is_a(parms, Norvik::HOLLOW_PARMSClassId))
        return static_cast<Norvik::HOLLOW_PARMS*>(parms)->Ask().pierced;
    if (!FREC_parms_is_a(parms, Norvik::OFFSET_PARMSClassId)) return {};
    int length = 0;
    if (OM_ask_array_length(parms, Norvik::OFFSET_PARMS::face_refsAttId, &length) != 0 || length <= 0) return {};
    // The host keeps the references as tags.
    std::vector<tag_t> refs(static_cast<std::size_t>(length));
    if (OM_ask_tags(parms, Norvik::OFFSET_PARMS::face_refsAttId, refs.data()) != 0) return {};
    return refs;
}

void add_present_faces(Norvik::FEATURE_RECORD* feature, QJUI_selection_s& selection) {
    for (tag_t ref : face_references(feature)) {
        tag_t face = ASSO_ask_keld_tag_of_fref(ref);
        // When the reference gives no kernel face directly, the face is looked up through the
        // reference's top target. If that fails too, the reference is passed over without a
        // message.
        if (face == NULL_TAG) {
            const tag_t target = FREF_ask_top_target_of_fref(ref);
            if (target != NULL_TAG) FREF_ask_face_of_fref_1(ref, 1, target, &face);
        }
        if (face != NULL_TAG) add_present(selection, face);
    }
}

// The host's chamfer parameters hold no edge references to read, so a
// chamfer's edge list starts empty.
void add_present_edges(Norvik::FEATURE_RECORD*, QJUI_selection_s&) {}

tag_t reference_of(Picked kind, tag_t entity) {
    // The selection holds part entities while references are looked up by kernel tag, so the tag
    // is converted first.
    const tag_t kernel = ES_solid_ask_keldon_tag(entity);
    return kind == Picked::edge ? EREF_find_eref_of_edge(kernel) : FREF_find_fref_of_face(kernel);
}

void release(QJUI_selection_s& selection) {
    SEL_list_p list = SEL_ask_list(&selection);
    ScopeExit free_list([list] { SEL_free_list(list); });
    // The highlights are taken off by walking the list, so this has to come before the selection
    // is cleared.
    SEL_unhighlight_list(list);
    SEL_clear_list(&selection);
}

// Repeats select and check until a list is accepted or the user leaves. The confirmed list is the
// complete new set, not a difference: with faces A and B present, deselecting B and picking C
// hands over A and C.
void run_reference_edit(Norvik::FEATURE_RECORD* feature, const ReferenceEdit& edit) {
    MODL_unhighlight_frec(feature);
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 32, 4, nullptr, nullptr, nullptr);
    if (edit.kind == Picked::edge)
        SEL_enable_all_edges(&selection, true);
    else
        SEL_enable_all_faces(&selection, true);
    // Runs on every way out, so no highlight or cue outlives the edit. After an accepted list it
    // runs only when the modeling call has returned.
    ScopeExit end_selection([&selection] {
        release(selection);
        mtClearStatusArea();
    });
    bool failed = false;
    for (;;) {
        // The present references are loaded in the first round only. A refusal empties the
        // selection, and the user then picks the whole set anew.
        if (!failed) {
            if (edit.kind == Picked::edge)
                add_present_edges(feature, selection);
            else
                add_present_faces(feature, selection);
        }
        failed = false;
        const int response = SEL_select_multiple(edit.cue, edit.title, 0, nullptr, &selection);
        // An answer other than 3, 4 or 5 leaves with the feature untouched.
        if (response != 3 && response != 4 && response != 5) break;
        SEL_list_p list = SEL_ask_list(&selection);
        ScopeExit free_list([list] { SEL_free_list(list); });
        std::vector<tag_t> ids;
        int cursor = 0;
        for (tag_t entity = SEL_find_next_in_list(list, &cursor); entity != NULL_TAG;
             entity = SEL_find_next_in_list(list, &cursor)) {
            // The entity is stored before it is checked. A refused first pick thus leaves ids
            // filled, and the message for an empty selection does not follow the refusal.
            ids.push_back(entity);
            const PickedReference pick{feature, edit.kind, entity, reference_of(edit.kind, entity)};
            if (const char* text = first_failure(pick, edit.own_text)) {
                show_refusal("Error Message", text);
                failed = true;
                break;
            }
        }
        if (ids.empty()) {
            show_error_text(edit.empty_code);
            failed = true;
        }
        if (failed) {
            // The list is given back before release() asks the selection for its list again and
            // clears it; left alone, the guard would run only at the continue.
            free_list.end();
            release(selection);
            continue;
        }
        // The host call takes the picked entities themselves; their references served only the
        // checks.
        const int count = static_cast<int>(ids.size());
        if (edit.kind == Picked::edge)
            MODL__redef_replace_edges(feature, count, ids.data());
        else
            MODL__redef_replace_faces(feature, count, ids.data(), true);
        break;
    }
}

// ---- Trimming faces of a trim user-defined feature ----

// The feature the trimming faces are checked against, and its body
// reference: an instance array's initial master stands for the first of its
// instances that has a body.
Norvik::FEATURE_RECORD* trim_reference_feature(Norvik::FEATURE_RECORD* feature, tag_t* bref) {
    *bref = NULL_TAG;
    // An ordinary feature answers with its top body reference, an initial master with that of an
    // instance. When no instance has one, the master comes back with *bref still NULL_TAG, so the
    // caller has to test *bref.
    if (!ISET_is_an_initial_master_frec(feature)) {
        *bref = BREF_ask_top_bref_of_frec(feature);
        return feature;
    }
    int count = 0;
    FEATURE_RECORD_p_t* instances = nullptr;
    ISET_ask_instances_of_master(feature, &count, &instances);
    ScopeExit free_instances([&instances] { SM_free(instances); });
    for (int i = 0; i < count; ++i) {
        *bref = BREF_ask_bref_of_frec(instances[i]);
        if (*bref != NULL_TAG) return instances[i];
    }
    return feature;
}

}  // namespace

// A code without a text shows nothing. The "%s" format keeps percent signs in the text literal,
// and the line is cut at 255 characters.
void show_error_text(int code) {
    const char* text = ERROR_decode(code);
    if (text == nullptr || *text == '\0') return;
    char line[256];
    std::snprintf(line, sizeof line, "%s", nat110(text));
    const char* lines[1] = {line};
    mtMessage(0, lines, 1);
}

void redefine_trimming_faces(Norvik::FEATURE_RECORD* feature) {
    tag_t bref = NULL_TAG;
    Norvik::FEATURE_RECORD* reference = trim_reference_feature(feature, &bref);
    if (bref == NULL_TAG) ERROR_internal(kSource, __LINE__, "No Bref");
    const tag_t body = BREF_ask_qjeid_of_bref(bref);
    for (;;) {
        int count = 0;
        tag_t* faces = nullptr;
        const int response = b1071("Reselect Trimming Faces From Target", body, &count, &faces);
        // Each round gets its own array from the host, and the guard frees it at the end of the
        // round, whether that is a return or a continue.
        ScopeExit free_faces([&faces] { SM_free(faces); });
        if (response == 1 || response == 2 || count == 0) return;
        std::vector<tag_t> refs;
        const char* refusal = nullptr;
        // The loop stops at the first refusal, so refs has count entries only when every face
        // passed. With four faces and the third refused, refs holds three and is discarded.
        for (int i = 0; i < count && refusal == nullptr; ++i) {
            const PickedReference pick{reference, Picked::trimming_face, faces[i],
                                       FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(faces[i]))};
            refusal = first_failure(pick, nullptr);
            refs.push_back(pick.reference);
        }
        if (refusal != nullptr) {
            show_refusal("Message", refusal);
            continue;
        }
        // The faces may have been checked against an instance, but the new references go to the
        // feature passed in, which is the master in that case.
        MODL__reattach_trim_faces(feature, count, refs.data(), 0);
        return;
    }
}

void edit_pierced_or_offset_faces(Norvik::FEATURE_RECORD* feature) {
    const Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    // Parameters that are not of the offset class get the hollow's texts. The selection loop is
    // the same for both, since face_references tells the classes apart by itself.
    const bool offset = parms != nullptr && FREC_parms_is_a(parms, Norvik::OFFSET_PARMSClassId);
    const ReferenceEdit edit =
        offset ? ReferenceEdit{Picked::face, "Add or remove faces to be offset", "Offset Faces",
                               "Cannot select the face from the offset itself", kNoFacesSelected}
               : ReferenceEdit{Picked::face, "Add or remove faces to be pierced", "Pierced Faces",
                               "Cannot select the face from the hollow itself", kNoFacesSelected};
    run_reference_edit(feature, edit);
}

void edit_chamfer_edges(Norvik::FEATURE_RECORD* feature) {
    const Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    // Missing parameters, another parameter class and a new-style chamfer end the edit without a
    // message.
    if (parms == nullptr || !FREC_parms_is_a(parms, Norvik::CHAMFER_PARMSClassId) || CHAMFER_is_a_new_chamfer(feature))
        return;
    run_reference_edit(feature, {Picked::edge, "Add or remove edges to be chamfered", "Chamfer Edges", nullptr,
                                 kNoEdgesSelected});
}

void edit_hollow_tolerance(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* found = FREC_ask_parms_of_frec(feature);
    if (found == nullptr || !FREC_parms_is_a(found, Norvik::HOLLOW_PARMSClassId)) return;
    auto* parms = static_cast<Norvik::HOLLOW_PARMS*>(found);
    const tag_t thickness_exp = parms->Ask().thickness;
    // The record keeps the tolerance in kernel units, while the dialog and the comparison with the
    // thickness use part units; the inverse factor is applied on writing. With a factor of 1000, a
    // stored 0.00001 is shown as 0.01.
    double value = parms->tolerance * qxsfac.kernel_to_part;
    MT_item_s item;
    MT_initialize_item(&item);
    item.kind = MT_REAL_ITEM;
    item.label = "Tolerance";
    // The dialog works on value itself, so a refused entry is still there when the question is
    // asked again.
    item.value = &value;
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 5355);
    ScopeExit clear_status([] { mtClearStatusArea(); });
    int response = kOk;
    for (;;) {
        response = classic_response(mtDialogExtended("", "Enter New Tolerance", 1, &item, &attributes));
        if (response != kOk) break;
        if (value < 0) {
            mtStatusArea("Invalid Tolerance");
            continue;
        }
        double thickness = 0;
        EXP_ask_value_of_exp(thickness_exp, &thickness);
        // The thickness can be negative, so its magnitude is compared. With a thickness of -2,
        // tolerances of 0.5 and 2 are accepted, while 3 brings the message and another round. Zero
        // passes both tests.
        if (value <= std::fabs(thickness)) break;
        const char* lines[2] = {"Thickness value smaller than distance tolerance",
                                "Please decrease distance tolerance value"};
        MT_BUTTONS_t buttons{};
        buttons.button[0] = {true, nullptr};
        mtErrorDialog("Error", lines, 2, false, &buttons);
    }
    // Clearing the status line now, not on return, keeps it from wiping out anything cmerr reports
    // below.
    clear_status.end();
    if (response != kOk) return;
    // The write logs the record for undo first (once per undo step).
    const int status =
        OM_set_real(parms, Norvik::HOLLOW_PARMS::toleranceAttId, value * qxsfac.part_to_kernel);
    if (status != 0) {
        cmerr(status);
        return;
    }
    // Reached only after a successful write, so a failed one does not mark the feature for the
    // next update.
    UPDATE_log_object_to_update(FREC_ask_feature_tag(feature));
}

void edit_sewing_tolerance(Norvik::FEATURE_RECORD* feature, int* response) {
    // The kind is asked only of a meta feature, which the order of the two tests ensures. For a
    // refused feature *response keeps the caller's value.
    if (!FREC_is_a_meta_frec(feature) || form_features::meta_kind_of(feature) != 4) {
        ERROR_internal(kSource, __LINE__, "Unexpected feature");
        return;
    }
    BOOLEAN__edit_knit_tolerance(feature, response);
}

namespace {

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

// Every feature whose dimensions are displayed shows them again in the
// host's default display.
void redisplay_dimensions() {
    int feature_count = 0, dimension_count = 0;
    FEATURE_RECORD_p_t* features = nullptr;
    Norvik::DIMENSION** dimensions = nullptr;
    ScopeExit free_lists([&] {
        SM_free(features);
        SM_free(dimensions);
    });
    if (DIM_FEAT_ask_displayed_frecs(&feature_count, &features) != 0 ||
        DIM_FEAT_ask_displayed_dims(&dimension_count, &dimensions) != 0)
        return;
    for (int f = 0; f < feature_count; ++f) {
        // The host returns the dimensions of all features in one flat list, so each feature's own
        // are picked out by owner tag before they are displayed together.
        std::vector<tag_t> own;
        for (int i = 0; i < dimension_count; ++i) {
            tag_t owner = NULL_TAG;
            OM_ask_tag(dimensions[i], Norvik::DIMENSION::featureAttId, &owner);
            if (owner == FREC_ask_feature_tag(features[f])) own.push_back(dimensions[i]->Tag());
        }
        DIM_FEAT_display_default(static_cast<int>(own.size()), own.data());
    }
}

}  // namespace

void relocate_dimension(Norvik::DIMENSION* dimension) {
    const C_MSG_s title = C_MSG_title("Edit Parameters*Indicate new location for dimension");
    const C_MSG_s no_options = C_MSG_entries("");
    static int answer_record = 0;  // the host's, passed through unchanged
    double position[3] = {0, 0, 0};
    int answer = 0;
    gt1050(&title, &no_options, nullptr, 0, 0, &answer_record, position, &answer);
    double axes[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    DIM_FEAT_get_work_view(axes);
    if (answer != kPosition || dimension == nullptr) return;
    // The first three elements of axes are the view's x direction and the next three its y
    // direction; the last three are not needed.
    const double* x = &axes[0];
    const double* y = &axes[3];
    double anchor[3] = {}, origin[3] = {};
    OM_ask_reals(dimension, Norvik::DIMENSION::anchorAttId, anchor);
    OM_ask_reals(dimension, Norvik::DIMENSION::text_originAttId, origin);
    // d runs from the text origin to the anchor, and the new origin is chosen so that adding d
    // again gives the indicated position in the view's x and y. With identity axes, anchor (10, 5,
    // 0), origin (4, 2, 0) and position (20, 10, 0), d is (6, 3, 0) and the new origin (14, 7, 0).
    const double d[3] = {anchor[0] - origin[0], anchor[1] - origin[1], anchor[2] - origin[2]};
    const double along_x = position[0] - dot(x, d);
    const double along_y = position[1] - dot(y, d);
    // Log before write, once per undo step: the first log holds the state undo goes back to.
    if ((OM_ask_object_flags(dimension) & OM_FLAG_LOGGED) == 0) OM_log(dimension);
    // These are plain assignments to the record, without the logging that OM_set_real does on its
    // own, so they depend on the explicit log above.
    for (int i = 0; i < 3; ++i) dimension->text_origin[i] = along_x * x[i] + along_y * y[i];
    dimension->manual = 1;
    DSS_REFRSH_refresh_display();
    redisplay_dimensions();
}

}  // namespace brevel::feature_editing
