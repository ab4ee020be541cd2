// Offset Face. The user picks faces of one solid (with selection intent) and
// types an offset value; each pass of the item dialog runs under its own undo
// mark "Create Offset Face". Apply creates the offset and opens the dialog
// again with the value just used as the new default; OK creates, or edits an
// existing offset's faces and value, and ends. A failed creation or edit is
// undone and the dialog reopens with the same faces.
#include "form_features/ui_offset_face.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/git.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_refs.h"
#include "hxfeature/topology_refs.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/exp_wide.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_collector.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kTitle = "Offset Faces";
constexpr const char* kCue = "Enter offset value and select faces to offset";
constexpr const char* kMarkName = "Create Offset Face";
constexpr const char* kFailureText = "Cannot offset faces";
constexpr const char* kWarnKey = "Solids_WarnOnCreate_OFFSET";
// The one size shared by the module's default text, the host block of each pass and the expression
// field. copy_value writes this many bytes every time, so each buffer handed to it must be at
// least this large.
constexpr int kValueSize = 1024;
// create_offset returns this code when no face is held, so an empty selection takes the same route
// as a failed creation: message, undo and another pass.
constexpr int kNoFaces = 670077;
// apply_pressed ends the event loop with this response. run_pass accepts it beside MT_OK_RESPONSE,
// and finish_create tells the two apart to decide whether the dialog opens again.
constexpr int kApplyResponse = -5;
constexpr int kGestureMask = 132;
constexpr int kFieldItemData = 1;  // the component's item data of the value field
constexpr int kEditAttribute = 3;  // the dialog attribute an edit sets

// Positions in the item array of run_items. The order must match the order in which mtVaAddItems
// fills the items, and the last slot holds Apply when creating or Back when editing.
enum Item { kSelection, kValue, kOpen, kApplyOrBack, kItemCount };

// What the command keeps while the library is loaded.
struct OffsetModule {
    // The value of the last accepted formula. Each start of the command formats it into
    // value_text, so a formula typed earlier comes back as its number, while between passes of one
    // command the formula text itself is kept.
    double last_value = 1.0;
    char value_text[kValueSize] = "1.0";  // the next pass's default text
    // Copied into the collectors' face rule when a pass starts and read back from the toolbar when
    // it ends, so the user's choice carries over. At command start a value with none of the bits
    // 1, 2, 4, 16 and 32 is replaced by 4: 0 and 8 both become 4, while 32 stays.
    int toolbar = 0;                      // the selection-intent toolbar flags
    int warn = -1;                        // the warning default, -1 until read
    std::vector<tag_t> carried;           // faces shown again after a failed pass
    QJUI_selection_s selection{};
};

// A function-local static, built at the first call and then shared by every pass. The selection in
// it is the one the dialog, the filters and the creation work on, so the steps of a pass depend on
// what earlier steps left there.
OffsetModule& module() {
    static OffsetModule m;
    return m;
}

// State of a single pass. The selection, the collectors and the dialog callbacks hold its address
// as untyped data, so it has to outlive the dialog and must not be moved or copied while they are
// registered.
struct OffsetDialog {
    DLG_cb_data_s* dialog = nullptr;
    char* value_text = nullptr;  // host block of kValueSize bytes
    // Null when creating. Otherwise the feature being edited, and the one thing that editing()
    // tests to choose between the two modes.
    Norvik::FEATURE_RECORD* feature = nullptr;
    Norvik::UICOMP_face_offset* component = nullptr;
    // When creating, taken from the first face picked or preselected, kept while further faces are
    // added, and reset once the last face is released. In an edit it comes from the feature and
    // stays.
    tag_t bref = NULL_TAG;
    // This flag and value_changed are raised by the callbacks and tell finish_edit which parts of
    // the feature to write. Faces loaded by the code itself do not go through picked, so loading
    // alone does not raise it.
    bool selection_changed = false;
    bool value_changed = false;
    std::vector<tag_t> rejected_bodies;  // bodies of faces dropped from the preselection
    UI_SC_data_s collectors{};
};

bool editing(const OffsetDialog& d) { return d.feature != nullptr; }

// The default is read once and cached, so a later change to it has no effect while the library
// stays loaded. A default that cannot be read counts as 0, and only the value 1 turns the warning
// on.
bool warnings_on() {
    OffsetModule& m = module();
    if (m.warn == -1) {
        int value = 0;
        if (cdUIgetDefault(kWarnKey, cdUI_INT, cdUI_ANY_UNITS, &value) == CDUI_NOT_READ) value = 0;
        m.warn = value;
    }
    return m.warn == 1;
}

// The typed text, cut to the buffer with its terminator.
void copy_value(char* to, const char* from) {
    if (from == nullptr) from = "";
    // At most 1023 characters are kept, which leaves one zero byte as terminator. A text of 3
    // characters is followed by 1021 zeros, so nothing of a longer earlier text remains. Null is
    // treated as empty text.
    const std::size_t n = strnlen(from, kValueSize - 1);
    std::memcpy(to, from, n);
    std::memset(to + n, 0, kValueSize - n);
}

// Returns a copy of the tags and frees the list it asked for. Callers can therefore remove entries
// from the selection while looping, and run_pass still has the faces after the selection is
// cleared.
std::vector<tag_t> held_faces() {
    SEL_list_p list = SEL_ask_list(&module().selection);
    std::vector<tag_t> faces;
    if (list == nullptr) return faces;
    for (int i = 0; i < list->count; ++i) faces.push_back(list->objects[i].object);
    SEL_free_list(list);
    return faces;
}

tag_t body_of(tag_t face) { return ES_solid_ask_parent_body(face); }

// Doubles as the test for an offset feature: null comes back for no feature, no parameters or
// parameters of another class. faces_with_offset relies on this to recognise existing offsets.
Norvik::FEATURE_PARMS* offset_parms(Norvik::FEATURE_RECORD* feature) {
    Norvik::FEATURE_PARMS* parms = feature ? FREC_ask_parms_of_frec(feature) : nullptr;
    return parms && OM_check_ptr_class(parms, Norvik::OFFSET_PARMSClassId) ? parms : nullptr;
}

// NULL_TAG means either that the feature is not an offset or that the attribute holds nothing, and
// callers treat both alike.
tag_t offset_attribute(Norvik::FEATURE_RECORD* feature, const Norvik::OM::AttributeId& att) {
    tag_t value = NULL_TAG;
    if (Norvik::FEATURE_PARMS* parms = offset_parms(feature)) OM_ask_tag(parms, att, &value);
    return value;
}

// The normal of the first face of each group of faces that offset together.
void show_normals(const std::vector<tag_t>& faces) {
    // Erased before grouping, so the old arrows go away even when no faces are left or the
    // grouping fails.
    DSS_TEMP_erase_temp_display(0);
    int n_groups = 0;
    int* sizes = nullptr;
    tag_t* ordered = nullptr;
    if (OFFSET_SHEET_group_faces(static_cast<int>(faces.size()), faces.data(), &n_groups, &sizes, &ordered) != 0)
        return;
    brevel::ScopeExit free_groups([&] {
        SM_free(sizes);
        SM_free(ordered);
    });
    // The groups lie one after another in ordered, so first advances by the size of the group just
    // shown. With sizes 3 and 2 the faces at indexes 0 and 3 get a normal.
    for (int g = 0, first = 0; g < n_groups; first += sizes[g], ++g) {
        double point[3] = {}, direction[3] = {};
        if (MOD_UI_get_face_dir_at_mid_point(ordered[first], point, direction) == 0) b601(point, direction);
    }
}

void set_highlight(const std::vector<tag_t>& faces, bool on) {
    for (tag_t f : faces) on ? DSS_HILT_highlight_object(f) : DSS_HILT_unhighlight_object(f);
}

// Filters and callbacks.

int face_filter(tag_t object, OffsetDialog& d) {
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0 || type != ENTITY_TYPE_SOLID) return 0;
    // Whole bodies pass as well as faces. This test comes before the time stamp check, so that
    // check applies to faces alone.
    if (subtype == ENTITY_SUBTYPE_BODY) return 1;
    if (subtype != ENTITY_SUBTYPE_FACE) return 0;
    // When creating, every face is accepted. In an edit the face must also pass the time stamp
    // check against the edited feature.
    return !editing(d) || MODL_check_eid_time_stamp(d.feature, object, 0) ? 1 : 0;
}

int selection_filter(tag_t object, QJUI_selection_s*, void* data) {
    return face_filter(object, *static_cast<OffsetDialog*>(data));
}

int collector_filter(tag_t object, void*, void*, void* data) {
    return face_filter(object, *static_cast<OffsetDialog*>(data));
}

// Both the gesture callback and the dialog's selection callback end here, possibly for the same
// pick. Running twice does no harm, because the faces are read afresh and the flag and bref settle
// to the same result.
void picked(OffsetDialog& d, int gesture) {
    d.selection_changed = true;
    const std::vector<tag_t> faces = held_faces();
    if (gesture == GIT_GESTURE_SELECT && d.bref == NULL_TAG && !faces.empty())
        d.bref = BREF_ask_bref_of_eidbody(body_of(faces.front()));
    if (gesture == GIT_GESTURE_DESELECT && faces.empty() && !editing(d)) d.bref = NULL_TAG;
    show_normals(faces);
}

int gesture_cb(void* data, QJUI_selection_s* selection) {
    picked(*static_cast<OffsetDialog*>(data), SEL_ask_gesture(selection));
    return 0;
}

// The selection item hears of a pick in the dialog as a selection change
// (value 1 select, 0 release); it is the same pick the gesture reports.
int selection_changed_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    // A missing value counts as a select; only an explicit 0 is a release.
    picked(*static_cast<OffsetDialog*>(data), value && value->integer == 0 ? GIT_GESTURE_DESELECT : GIT_GESTURE_SELECT);
    return 1;
}

int value_changed_cb(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto& d = *static_cast<OffsetDialog*>(data);
    // Copied as the user types, since finish_edit and create_offset read the text from this block
    // after the dialog has closed.
    copy_value(d.value_text, value ? value->text : nullptr);
    d.value_changed = true;
    return 1;
}

// Faces selected before the command: only those of the first face's body.
void take_preselection(OffsetDialog& d) {
    QJUI_selection_s& selection = module().selection;
    // Zero or a negative result means nothing was inherited, and the selection stays as it was,
    // including faces carried over from a failed pass.
    if (SEL_inherit_persistent_list(0, 0, &selection) <= 0) return;
    tag_t first_body = NULL_TAG;
    for (tag_t object : held_faces()) {
        // Objects that are not solid entities are skipped here, neither removed nor used to choose
        // the body.
        if (RM_ask_entity_type(object) != ENTITY_TYPE_SOLID) continue;
        const tag_t body = body_of(object);
        if (first_body == NULL_TAG) first_body = body;
        const bool rejected = std::find(d.rejected_bodies.begin(), d.rejected_bodies.end(), body) != d.rejected_bodies.end();
        if (body == first_body && !rejected) continue;
        // With faces of bodies A, A, B, B the first two stay and both B faces are removed, but B
        // is recorded only once.
        SEL_find_and_remove_from_list(&selection, object);
        if (!rejected) d.rejected_bodies.push_back(body);
    }
    if (d.bref == NULL_TAG && first_body != NULL_TAG) d.bref = BREF_ask_bref_of_eidbody(first_body);
}

int dialog_opened(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto& d = *static_cast<OffsetDialog*>(data);
    d.dialog = dialog;
    QJUI_value_cb_s value{};
    // Takes over the text the field shows on opening, so pressing OK without typing still has a
    // value to create with.
    if (mtAskItemValue(dialog, kValue, &value) == 0) copy_value(d.value_text, value.text);
    if (!editing(d)) {
        const int triple[1][3] = {{ENTITY_TYPE_SOLID, 0, 20}};
        SEL_enable_filter_triples(&module().selection, 1, triple);
    }
    take_preselection(d);
    show_normals(held_faces());
    return 1;
}

int apply_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    if (MACH__checking_level > 0 && static_cast<OffsetDialog*>(data)->feature != nullptr)
        ERROR_assertion_failed(__FILE__, __LINE__, "data->frec == NULL");
    // Ending the loop makes the dialog call in run_items return this response; the creation itself
    // happens later, in finish_create.
    mtEndEventLoop(dialog, kApplyResponse);
    return 1;
}

int back_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    if (MACH__checking_level > 0 && static_cast<OffsetDialog*>(data)->feature == nullptr)
        ERROR_assertion_failed(__FILE__, __LINE__, "data->frec != NULL");
    mtEndEventLoop(dialog, MT_BACK_RESPONSE);
    return 1;
}

// Setting up one pass.

void init_collectors(OffsetDialog& d) {
    // The structure is initialised first and then filled. load_feature_faces may still replace the
    // face rule, which is why run_pass enables the collectors only after the faces are loaded.
    UI_SC_init_sc_data(&d.collectors);
    d.collectors.face_rule = module().toolbar;
    d.collectors.face_rule_mask = 87;
    d.collectors.reserved_8 = 16;
    d.collectors.selection = &module().selection;
    d.collectors.filter = &collector_filter;
    d.collectors.filter_data = &d;
    d.collectors.feature = d.feature;
}

void select_faces(const std::vector<tag_t>& faces) {
    for (tag_t f : faces) SEL_add_to_list(&module().selection, f);
}

// Shows the edited feature's faces: the carried faces, else its collector's
// rules, else its face references.
void load_feature_faces(OffsetDialog& d) {
    // After a failed edit the undo has put the feature's old faces back, so the carried ones must
    // win over what the feature stores for the user to see the same selection again.
    if (!module().carried.empty()) {
        select_faces(module().carried);
        return;
    }
    const tag_t collector = offset_attribute(d.feature, Norvik::OFFSET_PARMS::face_collectorAttId);
    if (collector != NULL_TAG) {
        int n_rules = 0;
        SC_rule_s* rules = nullptr;
        if (SC_collector_ask_rules(collector, &n_rules, &rules) != 0) n_rules = 0;
        brevel::ScopeExit free_rules([rules] { SM_free(rules); });
        auto* list = static_cast<SEL_list_p>(SM_calloc(1, sizeof(SEL_list_s)));
        brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        if (n_rules > 0 && UI_SC_ask_selection_list_from_rules(n_rules, rules, list) == 0 && list != nullptr)
            for (int i = 0; i < list->count; ++i) SEL_add_to_list(&module().selection, list->objects[i].object);
        show_normals(held_faces());
        int suggested = 0;
        // An edit starts with the face rule suggested by the feature's own collector instead of
        // the toolbar flags kept from earlier passes.
        if (UI_SC_collector_ask_suggested_type(collector, &suggested, nullptr) == 0) d.collectors.face_rule = suggested;
        return;
    }
    Norvik::FEATURE_PARMS* parms = offset_parms(d.feature);
    int n_refs = 0;
    if (parms == nullptr || OM_ask_array_length(parms, Norvik::OFFSET_PARMS::face_refsAttId, &n_refs) != 0) return;
    std::vector<tag_t> refs(static_cast<std::size_t>(n_refs));
    if (n_refs > 0) OM_ask_tags(parms, Norvik::OFFSET_PARMS::face_refsAttId, refs.data());
    for (tag_t fref : refs) {
        // A reference that no longer leads to a face is skipped, so fewer faces may be shown than
        // the feature has references.
        const tag_t face = FREF_ask_qj_eid_of_fref(fref);
        if (face == NULL_TAG) continue;
        SEL_add_to_list(&module().selection, face);
        DSS_HILT_highlight_object(face);
    }
}

void load_edit(OffsetDialog& d) {
    // The offset is stored as an expression, and its text is loaded rather than its value, so a
    // formula stays editable as a formula. Without an expression the field starts empty.
    const tag_t exp = offset_attribute(d.feature, Norvik::OFFSET_PARMS::offsetAttId);
    char* text = exp != NULL_TAG ? EXP_ask_exp_str_of_exp_wide(exp) : nullptr;
    copy_value(d.value_text, text);
    SM_free(text);
    d.bref = BREF_ask_bref_of_frec(d.feature);
    load_feature_faces(d);
}

int run_items(OffsetDialog& d) {
    MT_item_s items[kItemCount];
    const int field_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    // A host that answers no expression field now shows no dialog: the pass
    // ends as cancelled instead of building an item of no kind.
    if (field_kind == 0) {
        ERROR_internal("ui_offset_face", __LINE__, "The host has no expression field component %s",
                       MT_EXPRESSION_FIELD_COMPONENT);
        return MT_CANCEL_RESPONSE;
    }
    // This call fills the first three items and the one below fills the fourth; the 0 ends each
    // argument list. The dialog opens with kItemCount items, so both branches must fill the last
    // slot.
    mtVaAddItems(MT_SELECTION_ITEM, &items[kSelection], &module().selection, "", field_kind, &items[kValue],
                 d.value_text, kValueSize, "Offset Value", MT_OPEN_CB_ITEM, &items[kOpen], dialog_opened,
                 static_cast<void*>(&d), 0);
    items[kValue].application_data = d.component ? d.component->AskItemData(kFieldItemData) : nullptr;
    if (editing(d))
        mtVaAddItems(MT_CANCEL_CB_ITEM, &items[kApplyOrBack], back_pressed, static_cast<void*>(&d), 0);
    else
        mtVaAddItems(MT_APPLY_CB_ITEM, &items[kApplyOrBack], apply_pressed, static_cast<void*>(&d), 0);
    // Connects the value field and the selection item to the callbacks that record changes in the
    // pass state. Without them an edit would close with both flags false and write nothing.
    mtVaAddExtendedAttributes(-2, 1, &items[kValue], 5, MT_REASON_VALUE_CHANGED, value_changed_cb, &d, 0, 0, 1,
                              &items[kSelection], 5, MT_REASON_SELECTION_CHANGED, selection_changed_cb, &d, 0, 0, 0);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    if (editing(d)) attributes.edit_flag = kEditAttribute;
    return mtDialogExtended(kCue, kTitle, kItemCount, items, &attributes);
}

// Outcomes.

void report_failure(int code) {
    const char* lines[] = {kFailureText, ERROR_decode(code)};
    mtErrorDialog(kTitle, lines, 2, false, nullptr);
}

// Faces a feature of the offset class already offsets (none while warnings are off).
std::vector<tag_t> faces_with_offset(const std::vector<tag_t>& faces) {
    // An empty result stands both for warnings being off and for no offset found, and in either
    // case confirm_existing_offsets goes ahead without asking.
    std::vector<tag_t> found;
    if (!warnings_on()) return found;
    for (tag_t face : faces) {
        const tag_t fref = FREF_find_fref_of_face(ES_solid_ask_keldon_tag(face));
        if (fref == NULL_TAG) continue;
        int count = 0;
        Norvik::FEATURE_RECORD** frecs = nullptr;
        if (FREC_ask_referencing_frecs_of_object(fref, &count, &frecs) != 0) continue;
        brevel::ScopeExit free_frecs([frecs] { SM_free(frecs); });
        for (int i = 0; i < count; ++i)
            if (offset_parms(frecs[i]) != nullptr) {
                found.push_back(face);
                // One offset feature is enough, so a face referenced by several offsets is listed
                // once.
                break;
            }
    }
    return found;
}

bool confirm_existing_offsets(const std::vector<tag_t>& faces) {
    const std::vector<tag_t> offset = faces_with_offset(faces);
    if (offset.empty()) return true;
    set_highlight(offset, true);
    const char* lines[] = {"An offset already exists on one or more of the selected faces.", "Do you want to continue?"};
    MT_BUTTONS_t buttons{{{true, "&Yes"}, {true, "&No"}, {false, nullptr}}, {MT_OK_RESPONSE, MT_CANCEL_RESPONSE, 0}};
    const int answer = mtWarningDialog("Offset Face", lines, 2, false, &buttons);
    // The highlight is removed before the answer is looked at, so it is gone whichever button was
    // pressed.
    set_highlight(offset, false);
    return answer != MT_CANCEL_RESPONSE;
}

// Creates the offset from the held faces; 0 or the error code.
int create_offset(OffsetDialog& d, const std::vector<tag_t>& faces) {
    // A failing code is raised and caught in this same function, so failures reported by code and
    // those thrown by the library are both noted and returned as a number.
    try {
        if (faces.empty()) return kNoFaces;
        SEL_list_p list = SEL_ask_list(&module().selection);
        brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        int n_rules = 0;
        SC_rule_s* rules = nullptr;
        if (UI_SC_ask_rules_from_selection_list(list, &n_rules, &rules) != 0) n_rules = 0;
        brevel::ScopeExit free_rules([rules] { SM_free(rules); });
        SC_collector* collector = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), n_rules, rules);
        tag_t kernel_body = NULL_TAG;
        // The first held face decides which body receives the feature.
        JQ_FACE_ask_body(ES_solid_ask_keldon_tag(faces.front()), &kernel_body);
        const tag_t bref = BREF_ask_bref_of_target(qxlook(kernel_body));
        tag_t feature = NULL_TAG;
        const int code = OFFSET_create_frec(bref, d.value_text, collector ? OM_ask_object_tag(collector) : NULL_TAG,
                                            &feature);
        if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "Cannot offset face(s)");
        return 0;
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(__FILE__, __LINE__, "offset creation failed: %d", e.askCode());
        // An exception carrying code 0 is turned into the internal error code, because the caller
        // would otherwise take 0 for success.
        return e.askCode() != 0 ? e.askCode() : ERROR_INTERNAL_CODE;
    }
}

void remember_value(const char* formula) {
    OffsetModule& m = module();
    double value = 0;
    // The number changes only when the formula can be evaluated, while the text is kept either
    // way.
    if (EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), formula, &value) == 0) m.last_value = value;
    copy_value(m.value_text, formula);
}

// After a created offset: the formula of the text is the next default.
void remember_created_value(const char* text) {
    char* name = nullptr;
    char* formula = nullptr;
    brevel::ScopeExit free_texts([&] {
        SM_free(name);
        SM_free(formula);
    });
    // For a text such as a=2*5 the formula part 2*5 becomes the next default and the last value
    // becomes 10. A text that cannot be split is used whole, and an empty formula leaves the old
    // defaults in place.
    if (EXP_dissect_assignment(text, &name, &formula) != 0) formula = SM_string_copy(text);
    if (formula != nullptr && formula[0] != '\0') remember_value(formula);
}

// Gives the edited feature the held faces; through its collector's rules
// when it has one, else as face references.
void replace_feature_faces(OffsetDialog& d, const std::vector<tag_t>& faces) {
    Norvik::FEATURE_PARMS* parms = offset_parms(d.feature);
    if (parms == nullptr) return;
    const tag_t collector = offset_attribute(d.feature, Norvik::OFFSET_PARMS::face_collectorAttId);
    if (collector != NULL_TAG) {
        SEL_list_p list = SEL_ask_list(&module().selection);
        brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        int n_rules = 0;
        SC_rule_s* rules = nullptr;
        if (UI_SC_ask_rules_from_selection_list(list, &n_rules, &rules) == 0) {
            // The existing collector gets new rules and the feature keeps pointing at it. If the
            // rules cannot be derived from the selection, the collector keeps its old ones.
            logical changed = false;
            SC_collector_set_rules(collector, n_rules, rules, &changed);
        }
        SM_free(rules);
    } else {
        // Faces for which no reference is found are left out, and the resulting list replaces the
        // old references as a whole.
        std::vector<tag_t> refs;
        for (tag_t f : faces)
            if (const tag_t ref = MOD_UI_ask_ref_of_disp_entity(f); ref != NULL_TAG) refs.push_back(ref);
        OM_set_tags(parms, Norvik::OFFSET_PARMS::face_refsAttId, static_cast<int>(refs.size()), refs.data());
    }
    // The feature is logged for update in both branches, as its input was written to directly.
    UPDATE_log_object_to_update(OM_ask_object_tag(d.feature));
}

enum class Next { end, again };

struct PassResult {
    Next next;
    int result;
};

// Rolls the model back to the start of the pass and then removes the mark. The order matters,
// because the mark must still exist to be undone to.
void undo_pass(int mark) {
    UNDO_QJ_undo_to_mark(mark, kMarkName);
    UNDO_QJ_delete_mark(mark, kMarkName);
}

PassResult finish_edit(OffsetDialog& d, int mark, const std::vector<tag_t>& faces) {
    // The faces are written before the value and under the same mark, so a rejected value also
    // takes back the face change.
    if (d.selection_changed) replace_feature_faces(d, faces);
    if (d.value_changed) {
        const tag_t exp = offset_attribute(d.feature, Norvik::OFFSET_PARMS::offsetAttId);
        const int code = EXP_edit_exp(exp, d.value_text);
        if (code != 0) {
            report_failure(code);
            UNDO_QJ_undo_to_mark(mark, kMarkName);
            module().carried = faces;
            UNDO_QJ_delete_mark(mark, kMarkName);
            return {Next::again, 0};
        }
        remember_value(d.value_text);
    }
    UNDO_QJ_delete_mark(mark, kMarkName);
    return {Next::end, MT_OK_RESPONSE};
}

PassResult finish_create(OffsetDialog& d, int mark, int response, const std::vector<tag_t>& faces) {
    set_highlight(faces, false);
    if (!confirm_existing_offsets(faces)) {
        // Answering No ends the whole command as cancelled instead of returning to the dialog.
        undo_pass(mark);
        return {Next::end, MT_CANCEL_RESPONSE};
    }
    const int code = create_offset(d, faces);
    if (code != 0) {
        report_failure(code);
        UNDO_QJ_undo_to_mark(mark, kMarkName);
        module().carried = faces;
        // The typed text is kept even though it failed, so the next pass shows it for correction.
        // The last good value is left alone.
        copy_value(module().value_text, d.value_text);
        return {Next::again, 0};
    }
    remember_created_value(d.value_text);
    // A created offset keeps its undo mark, with visibility set to 0, whereas a finished edit
    // deletes its mark.
    UNDO_QJ_set_mark_visibility(mark, kMarkName, 0);
    module().carried.clear();
    return response == MT_OK_RESPONSE ? PassResult{Next::end, MT_OK_RESPONSE} : PassResult{Next::again, 0};
}

PassResult run_pass(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_face_offset* component) {
    OffsetModule& m = module();
    OffsetDialog d;
    d.feature = feature;
    d.component = component;
    // Set before anything else is prepared, so every later exit has a mark that covers the whole
    // pass.
    const int mark = UNDO_QJ_set_mark(1, kMarkName);
    brevel::LaterGuard<brevel::SelectionScope> scope;  // pushed for the dialog, popped last
    SEL_set_defaults(&m.selection, 0, 0, nullptr, nullptr, nullptr);
    GIT_init_context(&m.selection, &d);
    GIT_set_gesture_mask(&m.selection, kGestureMask);
    GIT_register_gesture_cb(&m.selection, gesture_cb);
    SEL_set_filter_proc(&m.selection, selection_filter, &d);
    d.value_text = static_cast<char*>(SM_calloc(kValueSize, 1));
    // Every step of the clean-up runs even when one of them fails.
    brevel::ScopeExit after_pass([&] {
        brevel::end_all(
            [&] {
                UI_SC_toolbar_method_data_s method{};
                if (UI_SC_ask_toolbar_method(&method) == 0) m.toolbar = method.flags;
            },
            [&] { UI_SC_disable_collectors(&m.selection); }, [&] { SM_free(d.value_text); },
            [&] { SEL_clear_list(&m.selection); }, [] { DSS_TEMP_erase_temp_display(0); });
    });
    if (d.value_text == nullptr) {
        undo_pass(mark);
        return {Next::end, MT_CANCEL_RESPONSE};
    }
    init_collectors(d);
    if (editing(d)) {
        load_edit(d);
    } else {
        copy_value(d.value_text, m.value_text);
        select_faces(m.carried);
    }
    // Cleared once the faces are back in the selection, so they are shown for one pass only; a
    // further failure stores them anew.
    m.carried.clear();
    UI_SC_enable_collectors(&d.collectors);

    scope.emplace(SEL_scope_work_part);
    const int response = run_items(d);
    // Read before the response is examined, since the cancel path needs the faces to remove their
    // highlight.
    const std::vector<tag_t> faces = held_faces();
    if (response != MT_OK_RESPONSE && response != kApplyResponse) {
        set_highlight(faces, false);
        undo_pass(mark);
        // An edit reports Back whatever ended the dialog, while a creation passes the dialog's own
        // response on.
        return {Next::end, editing(d) ? MT_BACK_RESPONSE : response};
    }
    if (editing(d)) {
        if (MACH__checking_level > 0 && response == kApplyResponse)
            ERROR_assertion_failed(__FILE__, __LINE__, "response != QJUI_APPLY");
        return finish_edit(d, mark, faces);
    }
    return finish_create(d, mark, response, faces);
}

int offset_face_dialog(Norvik::FEATURE_RECORD* feature, Norvik::UICOMP_face_offset* component) {
    // The offset is typed into the host's expression field; an edit answers
    // its Cancel as Back.
    if (!brevel::expression_field_available("ui_offset_face", __LINE__))
        return feature != nullptr ? MT_BACK_RESPONSE : MT_CANCEL_RESPONSE;
    OffsetModule& m = module();
    // No face rule chosen yet: the face-region rules start offered.
    if ((m.toolbar & (1 | 2 | 4 | 16)) == 0 && (m.toolbar & 32) == 0) m.toolbar = 4;
    // Held until the loop ends, so it covers all passes of the command and not just one dialog.
    brevel::UndoButtonLock undo_lock;
    EXP_format_value(m.last_value, m.value_text);
    // Keeps faces of a failed pass from turning up in the next command, also when the loop is left
    // by an exception.
    brevel::ScopeExit drop_carried([&m] { m.carried.clear(); });
    // Each turn builds a fresh pass with its own undo mark. Only the module state, meaning the
    // default text, toolbar flags and carried faces, connects one turn to the next.
    for (;;) {
        const PassResult pass = run_pass(feature, component);
        if (pass.next == Next::end) return pass.result;
    }
}

}  // namespace

int UI_OFFSET_FACE__create_dialog(Norvik::UICOMP_face_offset* component) {
    // A component with a feature opens the dialog as an edit; no component, or one without a
    // feature, opens it for creation.
    return offset_face_dialog(component ? component->AskFeature() : nullptr, component);
}
