// Rough Offset on the host's selection-step engine: step 0 takes the faces
// and sheet bodies, step 1 the coordinate system (made at the work
// coordinate system when the step is first reached in a create). The items
// follow the generation method; the section preview is offered only when
// the input is complete; Apply reports the host's failures in its own dialog.
#include "hxdialog/mt_components.h"
#include "sheet_editing/rso_ui.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "feature_editing/ui_util_do_nothing.h"
#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_attribute.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/csys.h"
#include "hxentity/entity.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/eref.h"
#include "hxgeom/smart_object.h"
#include "hxmessages/messages.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "hxuihelp/rdebug.h"
#include "hxuihelp/xform.h"
#include "hxundo/undo.h"
#include "udf/udf_dialog_callbacks.h"

namespace {

// RSO_validate, apply and show_creation_failure tell failures apart by these codes. Two of them
// are only compared with a code that comes in, kEvaluatorCode and kSurfaceFailure; the others are
// raised, returned or printed here.
constexpr const char* kSource = "rso_ui.cpp";
constexpr int kItemCount = 21;
constexpr int kInvalidInput = 690000;
constexpr int kEvaluatorCode = 3270008;  // handed back as the evaluator gave it
constexpr int kInvalidCsys = 670955;
constexpr int kSurfaceFailure = 1395015;
constexpr int kFeatureFailure = 672028;
constexpr int kPreviewFailure = 671428;
// kActions pairs this number with construct_csys, and the constructor button is wired to
// UI_end_event_loop_7_cb, so a change to one needs a change to the other.
constexpr int kCsysAction = 7;

enum Step { kOffsetStep = 0, kCsysStep = 1, kStepCount = 2 };
// Indices into the engine's item array. The gaps at 11, 13, 15 and 18 are the separators placed by
// build_items. The three expression items must stay consecutive, because build_items reaches them
// as kDistanceItem + i when it hands out the expression handles.
enum Item {
    kCsysConstructorItem = 7,
    kDistanceItem = 8,
    kDeviationItem = 9,
    kStepoverItem = 10,
    kMethodItem = 12,
    kPreviewItem = 14,
    kControlItem = 16,
    kUPatchesItem = 17,
    kTrimmingLabelItem = 19,
    kTrimmingItem = 20,
};
// The values are also positions in the menu's label list in build_items, so both lists must keep
// the same order. The same holds for Control.
enum Method { kCloudPoints = 0, kThroughCurves = 1, kRoughFit = 2 };
enum Control { kSystemDefined = 0, kUserDefined = 1 };

const char* const kFilterLabels[] = {"Any", "Face", "Sheet Body", "CSYS"};
// set_up passes the length of this table as a plain 3 and that of the CSYS table as 1, so a new
// row needs a new count there. The default filter names in the step tables are taken from these
// rows.
const UI_STEPS_sel_filter_s kOffsetFilters[] = {
    {"Any", UI_STEPS_MASK_FACES | UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr},
    {"Face", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Sheet Body", UI_STEPS_MASK_SHEET_BODIES, nullptr, nullptr},
};
const UI_STEPS_sel_filter_s kCsysFilters[] = {{"CSYS", UI_STEPS_MASK_NONE, nullptr, nullptr}};

// The state shared by all callbacks, since most of them get only the engine or a dialog. There is
// one copy for the process, so a second dialog running at the same time would overwrite the first
// one's input. The dialog items are bound to the addresses of its fields, which therefore have to
// outlive the dialog.
struct RsoModule {
    RSO_data_t data{};
    bool first_init = true;  // handed to the host's record set-up, for the process
    bool editing = false;
    UI_XFORM_csys_data_s csys_data{};
    UI_XFORM_options_s csys_options{};
};

RsoModule& module() {
    static RsoModule m;
    return m;
}

RSO_data_t& data() { return module().data; }
bool editing() { return module().editing; }

// An object that is not an occurrence comes back unchanged, so callers need not test first.
tag_t prototype_of(tag_t object) {
    return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
}

// Cloud Points has no section preview, so choosing it keeps the preview item insensitive however
// complete the input is.
bool method_previews(int method) { return method == kThroughCurves || method == kRoughFit; }

// The reference of an offset entity: a face's from the reference map, a body's body reference.
tag_t reference_of(tag_t entity) {
    // Whatever is not a face takes the body branch. That suits step 0, whose filters offer only
    // faces and sheet bodies.
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(entity, &type, &subtype);
    return subtype == ENTITY_SUBTYPE_FACE ? ASSO_lookup_into_eid_ref_map(entity) : BREF_ask_bref_of_eidbody(entity);
}

// Step 0's objects into the record's offset-entity arrays: 0, or 1 when
// step 0 holds nothing (or its arrays cannot be had).
int fill_offset_entities(UI_STEPS_data_p engine, RSO_data_t& d) {
    // The arrays are allocated anew on each call, so what an earlier call left in the record is
    // reset before the pointers are overwritten.
    RSO_reset_data(&d);
    tag_t* objects = nullptr;
    int count = 0;
    UI_STEPS_ask_selected_array(engine, kOffsetStep, &objects, &count);
    // The lambda copies the pointer, so it has to be made after the call that fills it. From here
    // on each return frees the engine's list.
    brevel::ScopeExit release([objects] { SM_free(objects); });
    if (objects == nullptr || count <= 0) return 1;
    d.offset_entities = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(count) * sizeof(tag_t)));
    d.offset_references = static_cast<tag_t*>(SM_alloc(static_cast<std::size_t>(count) * sizeof(tag_t)));
    if (d.offset_entities == nullptr || d.offset_references == nullptr) {
        RSO_reset_data(&d);
        return 1;
    }
    // The two arrays run in parallel: reference i belongs to entity i, and changed() compares the
    // references by position.
    for (int i = 0; i < count; ++i) {
        d.offset_entities[i] = objects[i];
        d.offset_references[i] = reference_of(objects[i]);
    }
    // Set last, so the count covers only filled entries.
    d.n_offset_entities = count;
    return 0;
}

// Gives 0 for usable input, 1 when step 0 is empty, or else the code from RSO_validate. The
// record's arrays stay filled afterwards, also when validation fails, so a caller that only wanted
// the test has to call RSO_reset_data itself.
int gather(UI_STEPS_data_p engine) {
    RSO_data_t& d = data();
    if (const int code = fill_offset_entities(engine, d); code != 0) return code;
    return RSO_validate(d);
}

// Dialog helpers.

void set_preview_off(DLG_cb_data_s* dialog) {
    data().show_preview = 0;
    if (dialog == nullptr) return;
    QJUI_value_cb_s off{};
    off.item_index = kPreviewItem;
    off.integer = 0;
    mtSetItemValue(dialog, kPreviewItem, &off);
}

void set_sensitive(DLG_cb_data_s* dialog, int item, bool sensitive) {
    if (dialog) mtChangeItemSensitivity(dialog, item, sensitive);
}

// The Cloud Points items follow the method and the surface control.
void apply_method_sensitivities(DLG_cb_data_s* dialog) {
    const RSO_data_t& d = data();
    const bool cloud = d.method == kCloudPoints;
    set_sensitive(dialog, kControlItem, cloud);
    set_sensitive(dialog, kUPatchesItem, cloud && d.control == kUserDefined);
    set_sensitive(dialog, kTrimmingLabelItem, cloud);
    set_sensitive(dialog, kTrimmingItem, cloud);
}

UI_STEPS_data_p engine_of(void* client) { return static_cast<UI_STEPS_data_p>(client); }

// Gives nullptr for an item that holds no expression, which expression_changed takes as nothing to
// store.
RSO_expression_t* expression_of_item(int item) {
    RSO_data_t& d = data();
    switch (item) {
        case kDistanceItem: return &d.offset_distance;
        case kDeviationItem: return &d.offset_deviation;
        case kStepoverItem: return &d.stepover;
        default: return nullptr;
    }
}

// A typed text the host evaluates to a value above 0 in the work part: a
// formula or a name ("d1*2") counts as well as a plain number.
bool evaluates_positive(const char* text) {
    double value = 0;
    return EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), text, &value) == 0 && value > 0;
}

// Stores the typed text, evaluates it and decides whether a preview can be offered. Deviation and
// stepover must be above 0, while the distance only has to evaluate. With a coordinate system and
// Through Curves, distance "-2", deviation "0.1" and stepover "5" allow the preview; stepover "0"
// does not.
int expression_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    RSO_data_t& d = data();
    UI_STEPS_data_p engine = engine_of(client);
    bool available = false;
    if (UI_STEPS_ask_selected_object(engine, kOffsetStep) != NULL_TAG && value) {
        if (RSO_expression_t* e = expression_of_item(value->item_index)) {
            // The text goes in as an argument and not as the format, so a percent sign typed by
            // the user is harmless. A missing text becomes an empty one, and a text too long for
            // the field is cut to RSO_TEXT_SIZE - 1 characters.
            std::snprintf(e->text, RSO_TEXT_SIZE, "%s", value->text ? value->text : "");
            const bool evaluates = EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), e->text, &e->value) == 0;
            available = evaluates && evaluates_positive(d.offset_deviation.text) && evaluates_positive(d.stepover.text) &&
                        d.csys != NULL_TAG && method_previews(d.method);
        }
    }
    // Whatever the outcome, the toggle goes off and the drawn sections are erased, because they
    // show the values from before the change.
    set_sensitive(dialog, kPreviewItem, available);
    set_preview_off(dialog);
    DSS_TEMP_erase_temp_display(0);
    DSS_REFRSH_refresh_display();
    return 0;
}

// Here gather serves only as a test of the input, so its arrays are dropped again at the end. The
// preview is switched off even when the new method supports one, since the sections on screen
// belong to the former choice; the user has to ask for it again.
int method_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    RSO_data_t& d = data();
    const int gathered = gather(engine_of(client));
    if (value) d.method = value->integer;
    apply_method_sensitivities(dialog);
    const bool available = gathered == 0 && d.csys != NULL_TAG && method_previews(d.method);
    set_sensitive(dialog, kPreviewItem, available);
    set_preview_off(dialog);
    DSS_TEMP_erase_temp_display(0);
    RSO_reset_data(&d);
    return 0;
}

// U Patches can be typed only for Cloud Points with User Defined control. Under System Defined the
// number left in the field does not count, as RSO_validate sets it to 0.
int control_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value) data().control = value->integer;
    set_sensitive(dialog, kUPatchesItem, data().method == kCloudPoints && data().control == kUserDefined);
    return 0;
}

// No other item depends on the trimming choice, so only the record changes.
int trimming_changed(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    if (value) data().trimming = value->integer;
    return 0;
}

// The preview's objects are put to sleep and deleted again; a host failure
// switches the preview off.
void preview(DLG_cb_data_s* dialog, UI_STEPS_data_p engine) {
    RSO_data_t& d = data();
    RSO_point_info_t info{};
    // Captured by reference because info is filled only later, by RSO_create_point. Both the
    // normal path and the catch block run this, so the temporary objects are deleted in either
    // case.
    const auto clean_up = [&d, &info] {
        RSO_reset_data(&d);
        RSO_reset_point_info(&info);
        UPDATE_do_delete_no_update();
    };
    try {
        if (gather(engine) == 0) {
            RSO_create_point(&d, &info);
            for (int i = 0; i < info.count; ++i) {
                RM_set_sleep_state(info.objects[i], true);
                ds0316(info.objects[i]);
            }
        }
        clean_up();
    } catch (const Norvik::Error::Exception& e) {
        ERROR_note(kSource, __LINE__, "section preview failed: %d", e.askCode());
        CMERR_print_error(kPreviewFailure);
        set_preview_off(dialog);
        // The item stays insensitive until a later change of the input, or the engine's next
        // question to item_sensitive, works it out afresh.
        set_sensitive(dialog, kPreviewItem, false);
        clean_up();
        DSS_TEMP_erase_temp_display(0);
    }
}

// Switching on draws the sections under a label of their own; switching off erases them. A call
// without a value counts as off.
int preview_toggled(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    RSO_data_t& d = data();
    d.show_preview = value ? value->integer : 0;
    if (d.show_preview == 0) {
        DSS_TEMP_erase_temp_display(0);
        set_preview_off(dialog);
        return 0;
    }
    const int label = DSS_TEMP_new_label();
    DSS_TEMP_set_protect_status(label, true);
    // Made before the drawing starts, so the label loses its protection and is ended on every way
    // out, an exception included.
    brevel::ScopeExit end_label([label] {
        DSS_TEMP_set_protect_status(label, false);
        DSS_TEMP_end_label(label);
    });
    // Has to come before the preview, which reads the record fields that the dialog items are
    // bound to.
    MT_update_dialog_data(dialog);
    preview(dialog, engine_of(client));
    return 0;
}

// Registers one callback under two reasons, so an expression is checked when its value changes and
// again when the user leaves the field.
void on_reasons(MT_item_s* item, MT_callback_t callback, void* client) {
    mtVaAddExtendedAttributes(-2, 1, item, 5, MT_REASON_VALUE_CHANGED, callback, client, MT_REASON_FIELD_LEFT,
                              callback, client, 0, 0, 0);
}

void on_change(MT_item_s* item, MT_callback_t callback, void* client, int reason = MT_REASON_VALUE_CHANGED) {
    mtVaAddExtendedAttributes(-2, 1, item, 5, reason, callback, client, 0, 0, 0);
}

// Binds the items to the fields of the record and connects their callbacks. It gives 1, and builds
// nothing, when the engine has fewer than kItemCount items, since the fixed indices would then run
// past the array.
int build_items(UI_STEPS_data_p engine) {
    RSO_data_t& d = data();
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    UI_STEPS_set_dialog_id(engine, editing() ? 5555 : 5554);
    // Only a create writes the texts from the numbers. In an edit this would replace a formula
    // such as "d1*2" by its value, and changed() would then report a difference the user never
    // made.
    if (!editing())
        for (RSO_expression_t* e : {&d.offset_distance, &d.offset_deviation, &d.stepover})
            EXP_format_value(e->value, e->text);
    // The handles stay null when there is no component. Their order is distance, deviation,
    // stepover, so the loop below gives handle 0 to item 8, 1 to item 9 and 2 to item 10.
    void* handles[3] = {};
    if (d.component) d.component->AskExpressionHandles(3, handles);
    // Starts behind the engine's own items, which must keep what the engine put into them.
    for (int i = UI_STEPS_ENGINE_ITEMS; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    static const char* const methods[] = {"Cloud Points", "Through Curves", "Rough Fit"};
    static const char* const controls[] = {"System Defined", "User Defined"};
    static const char* const trimmings[] = {"No Trim", "Trim", "Boundary Curve"};
    // The kind of the expression field is looked up at run time; run() has already turned back if
    // the field is not available.
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    // The toolkit's code 9 is a radio box here, its code 8 the option menu.
    mtVaAddItems(MT_BUTTON_ITEM, &items[kCsysConstructorItem], "CSYS Constructor", nullptr,
                 expression_kind, &items[kDistanceItem], d.offset_distance.text, RSO_TEXT_SIZE, "Offset Distance",
                 expression_kind, &items[kDeviationItem], d.offset_deviation.text, RSO_TEXT_SIZE, "Offset Deviation",
                 expression_kind, &items[kStepoverItem], d.stepover.text, RSO_TEXT_SIZE, "Stepover Distance",
                 MT_SEPARATOR_ITEM, &items[11],
                 MT_OPTION_MENU_ITEM, &items[kMethodItem], &d.method, "Surface Generation Method", 3, methods,
                 MT_SEPARATOR_ITEM, &items[13],
                 MT_TOGGLE_ITEM, &items[kPreviewItem], &d.show_preview, "Show Section Preview",
                 MT_SEPARATOR_ITEM, &items[15],
                 MT_OPTION_MENU_ITEM, &items[kControlItem], &d.control, "Surface Control", 2, controls,
                 MT_INTEGER_ITEM, &items[kUPatchesItem], &d.u_patches, "U Patches",
                 MT_SEPARATOR_ITEM, &items[18],
                 MT_LABEL_ITEM, &items[kTrimmingLabelItem], "Boundary Trimming",
                 MT_RADIO_BOX_ITEM, &items[kTrimmingItem], &d.trimming, "", 3, trimmings, 0);
    // These are starting states only; item_sensitive and the change callbacks decide from then on.
    items[kCsysConstructorItem].insensitive = true;
    items[kUPatchesItem].insensitive = true;
    for (int i = 0; i < 3; ++i) items[kDistanceItem + i].application_data = handles[i];
    on_change(&items[kCsysConstructorItem], UI_end_event_loop_7_cb, nullptr, MT_REASON_ACTIVATE);
    for (int item : {kDistanceItem, kDeviationItem, kStepoverItem}) on_reasons(&items[item], expression_changed, engine);
    on_change(&items[kMethodItem], method_changed, engine);
    on_change(&items[kPreviewItem], preview_toggled, engine);
    on_change(&items[kControlItem], control_changed, engine);
    on_change(&items[kTrimmingItem], trimming_changed, engine);
    return 0;
}

// Answers the engine for one item at a time. The rules for the Cloud Points items repeat those in
// apply_method_sensitivities, so a change has to be made in both. Asking about the preview item
// has side effects: it gathers the input and switches the preview off.
logical item_sensitive(UI_STEPS_data_p engine, int item) {
    RSO_data_t& d = data();
    bool sensitive = true;
    switch (item) {
        case kCsysConstructorItem: sensitive = UI_STEPS_ask_step(engine) == kCsysStep; break;
        case kPreviewItem: {
            const int gathered = gather(engine);
            set_preview_off(UI_STEPS_ask_dialog_data(engine));
            sensitive = gathered == 0 && d.csys != NULL_TAG && method_previews(d.method);
            if (!sensitive) DSS_TEMP_erase_temp_display(0);
            break;
        }
        case kControlItem:
        case kTrimmingLabelItem:
        case kTrimmingItem: sensitive = d.method == kCloudPoints; break;
        case kUPatchesItem: sensitive = d.method == kCloudPoints && d.control == kUserDefined; break;
        default: break;
    }
    // Drops the arrays that gather filled in the preview case; the other cases fill none.
    RSO_reset_data(&d);
    return sensitive;
}

// A create accepts each object that the step's filter lets through. An edit also requires that the
// object passes the time stamp check against the feature, as a feature cannot be built on
// something made after it. The check uses the prototype when the object is an occurrence.
logical filter(UI_STEPS_data_p, tag_t object) {
    const tag_t candidate = prototype_of(object);
    if (!editing() || MODL_check_eid_time_stamp(data().feature, candidate, 0)) return true;
    mtStatusArea("Cannot select an object from a later feature");
    return false;
}

// Only the coordinate system is kept at once. The faces and bodies of step 0 stay with the engine
// until fill_offset_entities fetches them.
void object_selected(UI_STEPS_data_p engine, tag_t object) {
    if (UI_STEPS_ask_step(engine) == kCsysStep) data().csys = object;
}

// The test for an existing coordinate system keeps a later update from making a second one.
// Nothing is made while step 0 is empty.
void dialog_updated(DLG_cb_data_s*, UI_STEPS_data_p engine) {
    RSO_data_t& d = data();
    DSS_TEMP_erase_temp_display(0);
    if (editing() || UI_STEPS_ask_step(engine) != kCsysStep || d.csys != NULL_TAG) return;
    if (UI_STEPS_ask_selected_object(engine, kOffsetStep) == NULL_TAG) return;
    d.csys = RSO_create_wcs();
    // Adds it to the step's selection as well, so the engine's list and the record name the same
    // coordinate system.
    if (d.csys != NULL_TAG) UI_STEPS_add_object_to_sel_list(engine, kCsysStep, d.csys);
}

// Changed (edit): the gathered input against the feature's parameters.
bool same_text(tag_t expression, const char* text) {
    // The comparison is by character: "d1*2" and "d1 * 2" count as different although their values
    // agree. A text that cannot be had counts as different too, so the edit is carried out.
    char* stored = EXP_ask_exp_str_of_exp(expression);
    const bool same = stored != nullptr && std::string(stored) == text;
    SM_free(stored);
    return same;
}

// Expects a record already filled and validated. Parameters that cannot be read count as changed.
// The order of the entities matters, so the same faces picked in another order are a change. The
// surface control is not compared itself but shows through u_patches: going from User Defined with
// 5 patches to System Defined makes the validated number 0, which differs from the stored 5.
bool changed(const RSO_data_t& d) {
    auto* parms = static_cast<Norvik::RSO_PARMS*>(FREC_ask_parms_of_frec(d.feature));
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::RSO_PARMSClassId)) return true;
    int length = 0;
    OM_ask_array_length(parms, Norvik::RSO_PARMS::offset_entitiesAttId, &length);
    if (length != d.n_offset_entities) return true;
    if (length > 0) {
        std::vector<tag_t> stored(static_cast<std::size_t>(length));
        OM_ask_tags(parms, Norvik::RSO_PARMS::offset_entitiesAttId, stored.data());
        for (int i = 0; i < length; ++i)
            if (stored[static_cast<std::size_t>(i)] != d.offset_references[i]) return true;
    }
    return parms->csys != d.csys || !same_text(parms->offset_distance, d.offset_distance.text) ||
           !same_text(parms->offset_deviation, d.offset_deviation.text) ||
           !same_text(parms->stepover, d.stepover.text) || parms->u_patches != d.u_patches ||
           parms->trimming != d.trimming || parms->method != d.method;
}

// Codes in these ranges leave apply as exceptions instead of being shown in its dialog: 64 is
// passed on, 65 is shown.
bool passed_on(int code) { return (code >= 1 && code <= 64) || (code >= 901 && code <= 927); }

// The translated line with its first "%d" replaced by the count. The
// translation is host text: it is filled here, never used as a format.
std::string patch_count_line(int patches) {
    constexpr const char* kLine = "U Patches was %d.  Please use a smaller ";
    const char* translated = nat110(kLine);
    std::string line = translated ? translated : kLine;
    // With 12 patches the English line begins "U Patches was 12." A translation without the
    // placeholder is shown unchanged.
    if (const std::size_t at = line.find("%d"); at != std::string::npos) line.replace(at, 2, std::to_string(patches));
    return line;
}

// The advice to use fewer patches appears only for a surface failure with more than one patch,
// since one patch cannot be reduced. Other failures get the general line.
void show_creation_failure(int code) {
    const int patches = code == kSurfaceFailure ? RSO_get_last_patch_count() : 0;
    if (patches > 1) {
        const std::string second = patch_count_line(patches);
        // The array only points into the string, which therefore has to live until the dialog
        // returns.
        const char* lines[] = {"Failed to generate surface. The number of", second.c_str(),
                               "number with the User Defined option."};
        mtErrorDialog("Feature Creation Failure", lines, 3, true, nullptr);
        return;
    }
    const char* lines[] = {"Failed to create rough offset feature"};
    mtErrorDialog("Feature Creation Failure", lines, 1, true, nullptr);
}

// Reads step 0 into the record, validates it, then creates or edits the feature. The result is 0
// on success and kFeatureFailure once the failure has been shown to the user. The arrays filled
// here are released at the end of run().
int apply(UI_STEPS_data_p engine) {
    RSO_data_t& d = data();
    fill_offset_entities(engine, d);
    if (MACH__checking_level > 0 && RDEBUG_ask_flag("RSO_ui", 1))
        RSO_dbg_dump_data(&d, "Before RSO_create_feature or edit ");
    DSS_TEMP_erase_temp_display(0);
    // Raised outside the try block, so invalid input goes straight to the caller and does not open
    // the failure dialog below.
    if (const int code = RSO_validate(d); code != 0)
        ERROR_raise(kSource, __LINE__, code, "Invalid input to the feature");
    try {
        if (!editing()) {
            // Raised inside the try block: 670955 is outside the passed-on ranges, so the user
            // sees the general failure dialog and apply returns 672028.
            if (d.csys == NULL_TAG) ERROR_raise(kSource, __LINE__, kInvalidCsys, "Invalid coordinate system");
            RSO_create_feature(&d);
        } else if (changed(d)) {
            // Reached only when something differs, so an unchanged edit returns 0 and leaves the
            // feature alone.
            RSO_edit_feature(&d);
        }
    } catch (const Norvik::Error::Exception& e) {
        const int code = e.askCode();
        ERROR_note(kSource, __LINE__, "rough offset failed: %d", code);
        if (passed_on(code)) throw;
        show_creation_failure(code);
        return kFeatureFailure;
    }
    return 0;
}

// The host's coordinate-system constructor (application action 7).
int constructor_filter(tag_t object, void* client) {
    // The client is the record that construct_csys hands over. The conditional covers the whole
    // "or": mode 0 accepts any object, another mode only one that passes the time stamp check
    // against the feature.
    const auto* d = static_cast<const RSO_data_t*>(client);
    return d->mode == 0 || MODL_check_eid_time_stamp(d->feature, object, 0) ? 1 : 0;
}

// The orientation is reached in two steps, first the tag of the matrix and then its nine numbers.
// If either step or the origin fails, no triad is drawn.
void show_triad(tag_t csys) {
    double origin[3] = {}, matrix[9] = {};
    tag_t matrix_tag = NULL_TAG;
    if (ES_ask_csys_origin(csys, origin) != 0 || ES_ask_matrix_tag_of_entity(csys, &matrix_tag) != 0 ||
        ES_ask_data_of_matrix(matrix_tag, matrix) != 0)
        return;
    b601(origin, matrix);
}

// An object that SO_is_so turns down is left as it is.
void hide_csys(tag_t csys) {
    if (!SO_is_so(csys)) return;
    SO_set_visibility_option(csys, 0);
    ds0316(csys);
}

// A new coordinate system counts only when there is both a tag and the constructed response. It
// then replaces the former one in the record, after that one is hidden and logged for deletion.
// Otherwise the former one stays and is made visible again. The options are set afresh for each
// call, while csys_data carries over from the last one.
int construct_csys(UI_STEPS_data_p) {
    RsoModule& m = module();
    RSO_data_t& d = m.data;
    UI_XFORM_init_options(&m.csys_options);
    m.csys_options.csys_option = 1;
    DSS_TEMP_erase_temp_display(0);
    tag_t csys = NULL_TAG;
    int response = 0;
    UI_XFORM_construct(constructor_filter, &d, &m.csys_data, &m.csys_options, &csys, &response);
    if (csys != NULL_TAG && response == UI_XFORM_CONSTRUCTED) {
        if (d.csys != NULL_TAG) {
            hide_csys(d.csys);
            UPDATE_log_entity_to_delete(d.csys);
        }
        d.csys = csys;
    } else if (d.csys != NULL_TAG && SO_is_so(d.csys)) {
        SO_set_visibility_option(d.csys, 1);
        DSS_REGEN_regen_object(d.csys);
    }
    // The erase at the start removed the triad too, so it is drawn again for whichever coordinate
    // system is now in force.
    if (d.csys != NULL_TAG) show_triad(d.csys);
    return response;
}

const UI_STEPS_appl_action_s kActions[] = {{kCsysAction, nullptr, construct_csys}};

// Rows follow the order of Step, whose values index them. The create and edit tables differ only
// in the flags of step 0, 0x81 against 0x01.
const UI_STEPS_sel_step_s kCreateSteps[kStepCount] = {
    {"Offset Face/Sheet", "Select faces or sheet bodies to offset", "Any", 0x81, nullptr},
    {"Offset CSYS", "Use default WCS or select a CSYS with Z as the offset direction", "CSYS", 0x08, nullptr},
};
const UI_STEPS_sel_step_s kEditSteps[kStepCount] = {
    {"Offset Face/Sheet", "Select faces or sheet bodies to offset", "Any", 0x01, nullptr},
    {"Offset CSYS", "Use default WCS or select a CSYS with Z as the offset direction", "CSYS", 0x08, nullptr},
};

// Entering and leaving a step needs no work, because the input is gathered when it is needed. The
// caller keeps the returned structure for as long as the engine runs.
UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.item_sensitivity_cb = item_sensitive;
    f.exit_step_cb = &UI_UTIL_do_nothing;
    f.enter_step_cb = &UI_UTIL_do_nothing;
    f.sel_filter_cb = filter;
    f.select_cb = object_selected;
    f.dialog_update_cb = dialog_updated;
    return f;
}

// `steps_set` hands the engine over once its steps are set.
int set_up(UI_STEPS_data_p engine, const std::function<void()>& steps_set) {
    // Each stage runs only while the code is still 0, so the first failure skips the rest and is
    // returned.
    RSO_data_t& d = data();
    int code = UI_STEPS_set_rollback_if_cancel(engine, true);
    // An edit opens at the coordinate system, as its faces come from the feature; a create opens
    // at the selection of faces.
    if (code == 0)
        code = UI_STEPS_setup_steps(engine, editing() ? kCsysStep : kOffsetStep, editing() ? kEditSteps : kCreateSteps,
                                    kStepCount, nullptr, "rso_steps.zbm", kOffsetFilters, 3, kCsysFilters, 1);
    // Called before the stages that follow, so the hand-over has already happened if one of them
    // fails.
    if (code == 0) steps_set();
    if (code == 0) code = UI_STEPS_setup_appl_actions(engine, kActions, 1);
    // An edit fills the engine's lists from the record, which is possible only after the steps
    // exist. The coordinate system is made visible for the dialog; run() hides it again unless the
    // answer is Cancel.
    if (code == 0 && editing()) {
        if (d.n_offset_entities > 0)
            UI_STEPS_set_selected_array(engine, kOffsetStep, d.offset_entities, d.n_offset_entities);
        if (d.csys != NULL_TAG && SO_is_so(d.csys)) {
            SO_set_visibility_option(d.csys, 1);
            DSS_REGEN_regen_object(d.csys);
            show_triad(d.csys);
            UI_STEPS_set_selected_array(engine, kCsysStep, &d.csys, 1);
        }
    }
    if (code == 0) code = UI_STEPS_set_dialog_resize_policy(engine, true);
    return code;
}

// One run: the engine's response, or the host's code when the record cannot be set up.
int run(Norvik::UICOMP_rough_offset* component, Norvik::FEATURE_RECORD* feature, int* response) {
    RsoModule& m = module();
    RSO_data_t& d = m.data;
    if (response) *response = 0;
    brevel::HelpContext help("DSN_fff_rough_offset", brevel::HelpContext::primary);
    // The distances are typed into the host's expression fields.
    if (!brevel::expression_field_available("rso_ui", __LINE__)) {
        if (response) *response = UI_STEPS_CANCEL;
        return UI_STEPS_CANCEL;
    }
    // Must be set before the record and the dialog are built: the title, step table, texts and
    // filters all depend on it.
    m.editing = feature != nullptr;
    try {
        RSO_init_data(feature, m.editing ? 1 : 0, &d, &m.first_init);
    } catch (const Norvik::Error::Exception& e) {
        CMERR_print_error(e.askCode());
        return e.askCode();
    }
    // build_items asks this component for the expression handles, so it has to be in the record
    // before the engine builds the dialog.
    d.component = component;
    // Declared before the engine's set-up object and so run after that one's destructor, as locals
    // are destroyed in reverse order.
    brevel::ScopeExit release([&d] {
        RSO_reset_data(&d);
        DSS_TEMP_erase_temp_display(0);
    });
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    UI_STEPS_data_p& engine = setup.engine;
    const int code = UI_STEPS_init_ui_data(m.editing ? UI_STEPS_EDIT : UI_STEPS_CREATE,
                                           m.editing ? "Edit Rough Offset" : "Rough Offset", kItemCount, kFilterLabels,
                                           4, &functions, "Creating Rough Offset ...", d.confirm_upon_apply, &d,
                                           &engine);
    if (code != 0 || engine == nullptr) {
        CMERR_print_error(code != 0 ? code : UI_STEPS_ERR_BAD_DATA);
        return code;
    }
    // Steps set, a host error leaves the engine to the host's command
    // boundary (the dialog's data is the module's own).
    set_up(engine, [&setup] { setup.run(); });
    // A run set up is always run, so the engine releases it.
    const int answer = UI_STEPS_run_application(setup.run());
    if (response) *response = answer;
    // The coordinate system stays shown only while a dialog is left by Cancel.
    if (answer != UI_STEPS_CANCEL && d.csys != NULL_TAG) hide_csys(d.csys);
    return answer;
}

}  // namespace

// Evaluates five expressions and writes their values into the record, so it does more than test.
// The evaluator's own code 3270008 comes back unchanged; other failures go through
// RSO_issue_error. The distance may be zero or negative, which lets the offset go either way.
int RSO_validate(RSO_data_t& d) {
    const tag_t part = CONTEXT_ask_work_part();
    for (RSO_expression_t* e : {&d.offset_distance, &d.offset_deviation, &d.stepover, &d.further[0], &d.further[1]}) {
        const int code = EXP_ask_value_of_exp_str(part, e->text, &e->value);
        if (code == kEvaluatorCode) return code;
        if (code != 0) return RSO_issue_error(kInvalidInput);
    }
    // Written as "not above 0" so that a value that is not a number is refused as well.
    if (!(d.offset_deviation.value > 0) || !(d.stepover.value > 0)) return RSO_issue_error(kInvalidInput);
    // Patches matter only for Cloud Points. User Defined with 0 patches is refused, while System
    // Defined with 5 left in the field is accepted and the 5 becomes 0.
    if (d.method == kCloudPoints) {
        if (d.control == kUserDefined && d.u_patches < 1) return RSO_issue_error(kInvalidInput);
        if (d.control == kSystemDefined) d.u_patches = 0;
    }
    return 0;
}

int RSO_UI_create(Norvik::UICOMP_rough_offset* component) { return run(component, nullptr, nullptr); }

// The return value is 0 in every case; the user's answer goes out through the response pointer,
// which may be null.
int RSO_UI_edit(Norvik::UICOMP_rough_offset* component, Norvik::FEATURE_RECORD* feature, int* response) {
    UNDO_QJ_enable_redo_for_command(false);
    int answer = 0;
    run(component, feature, &answer);
    if (response) *response = answer;
    return 0;
}
