// The Instance command: copies features in a rectangular or circular
// array through the classic menus, or starts the face-pattern command; on
// an existing array or face pattern it runs that feature's edit.
#include <array>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "feature_editing/instance_edit.h"
#include "form_features/iset_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/om_class.h"
#include "hxcore/sm.h"
#include "hxcore/str.h"
#include "hxdialog/frec_list_menu.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/uifw.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/face_history.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/pattern_face.h"
#include "hxfeature/topology_refs.h"
#include "hxmessages/messages.h"
#include "hxmodel/divide.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/part.h"
#include "hxsteps/feat_point_dialog.h"
#include "hxuihelp/help.h"
#include "sheet_editing/ptrn_ui_edit.h"

namespace {

constexpr const char* kPatternFaceCommand = "Norvik::ModlDirectUI::PatternFace";
constexpr int kRectangularArrayType = 36;
constexpr int kCircularArrayType = 37;
constexpr int kFeatureList = 10001;
// OK and Pick both let a creation flow go on to its next step, see is_go_on().
constexpr int kBack = 1, kCancel = 2, kOk = 3, kPick = 5;
// Errors of the array creation that send the user back to the selection.
constexpr int kReselectFirst = 672028, kReselectLast = 672272;

// Remembered from one run of the command to the next.
struct IsetModule {
    // Entry the type menu offers first, counted from 1: Circular Array, answered as 6, is stored
    // as 2.
    int type_default = 1;
    // The current target when the type menu opened, or the solid create_array() switched to since;
    // a chosen target that differs from it causes a switch.
    tag_t target = NULL_TAG;
    // Direction of the circular array, starting along +Z. b600() works on this array itself, so a
    // direction it stores is offered again in the next run.
    double rotation[3] = {0, 0, 1};
    int vector_methods[2] = {0, 0};
    int point_method = 0;
};
IsetModule& iset_module() {
    static IsetModule module;
    return module;
}

// The features chosen for one array.
struct Chosen {
    // Stays null when the choice holds just groups and control features; create_array() then
    // leaves the current target alone.
    tag_t target = NULL_TAG;
    tag_t list = NULL_TAG;
    // Moves the parameter dialog to its group kinds, which offer General as the one method.
    bool group_or_control = false;

    // The features go dark and the list ends, even when unlighting fails.
    void forget() {
        // The members are cleared before anything is called, so a second forget(), as from a
        // flow's exit guard, finds a null list and has nothing to do. Unlighting comes before
        // KI_delist() because it reads the features out of the list.
        const tag_t chosen = list;
        list = NULL_TAG;
        target = NULL_TAG;
        group_or_control = false;
        brevel::end_all([chosen] { UI_FEAT_unhilite_features(static_cast<int>(chosen)); },
                        [chosen] {
                            if (chosen != NULL_TAG) KI_delist(chosen);
                        });
    }
};

// The value strings of one creation flow.
struct ValueTexts {
    // The buffers are sized before a pointer is taken and the vector does not grow afterwards, so
    // the pointers stay valid. A copy of this object would still point into the buffers of the
    // original.
    explicit ValueTexts(std::initializer_list<double> values) : texts(values.size()) {
        int i = 0;
        for (double v : values) percent_g(v, texts[i++].data(), ISET_VALUE_SIZE);
        for (auto& t : texts) pointers.push_back(t.data());
    }
    std::vector<std::array<char, ISET_VALUE_SIZE>> texts;
    std::vector<char*> pointers;
};

void show_refusal(const char* text) {
    mtErrorDialog("", &text, 1, false, nullptr);
}

// A feature without parameters answers false, which sends UI_ISET_command() to the array editor.
bool has_pattern_face_parms(Norvik::FEATURE_RECORD* feature) {
    const Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(feature);
    return parms && Norvik::OM::IsSubClass(parms->ClassId(), Norvik::PATTERNFACE_PARMSClassId);
}

// True when the work part keeps no history; UI_FEAT_iset_menu() then starts the face-pattern
// command instead of showing its menu.
bool direct_modelling() {
    return CM_part_ask_no_history(PART_ask_cm_part_of_part(CONTEXT_ask_work_part()));
}

// List positions count from 1, so with three entries present the new one goes to position 4.
void append(tag_t list, tag_t feature) {
    int count = 0;
    KI_colist(list, &count);
    CM_ptcmtgli(list, count + 1, 1, &feature);
}

// Adds one chosen feature to the list, or says why it cannot be copied.
void add_chosen(Chosen& c, tag_t& first_target, Norvik::FEATURE_RECORD* feature) {
    if (SUP_ask_suppress_frec(feature)) {
        show_refusal("Suppressed features are not valid.");
        return;
    }
    if (!FMA_can_be_instanced(feature)) {
        // A refused feature is not in the list, so forget() would not reach it; its highlight has
        // to go here.
        MODL_unhighlight_frec(feature);
        show_refusal("Blend, Chamfer, Taper, Offset, Hollow, Datum, \nTrim, Instance, and Freeform Feature are not valid.");
        return;
    }
    // A group enters as one entry under its own tag. It returns before the same-solid test, so it
    // neither sets first_target nor is compared with it.
    if (FSET_frec_is_a_group(feature)) {
        append(c.list, FREC_ask_feature_tag(feature));
        c.group_or_control = true;
        return;
    }
    // A control feature is replaced by the top features it controls; its own tag is not listed.
    // These skip the same-solid test too.
    if (CF_is_a_control_frec(feature)) {
        int count = 0;
        FEATURE_RECORD_p_t* controlled = nullptr;
        CF_ask_top_controlled_frecs(feature, &count, &controlled);
        brevel::ScopeExit free_controlled([&] { SM_free(controlled); });
        for (int i = 0; i < count; ++i) append(c.list, FREC_ask_feature_tag(controlled[i]));
        c.group_or_control = true;
        return;
    }
    const tag_t target = FREC_ask_top_target_of_frec(feature);
    // The first ordinary feature fixes the solid for the rest. With targets A, A, B the third
    // feature is refused and the first two stay listed.
    if (first_target == NULL_TAG) {
        first_target = target;
    } else if (target != first_target) {
        // The highlight shows which feature the message is about and goes once the message has
        // been answered.
        MODL_highlight_frec(feature);
        show_refusal("All features must be from the same solid.");
        MODL_unhighlight_frec(feature);
        return;
    }
    append(c.list, FREC_ask_feature_tag(feature));
}

// The features to copy. Leaves the response of the selection, 1 when
// nothing could be copied.
int select_features(int array_type, Chosen& c) {
    char name_filter[133] = "*";
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    int response = 0;
    (void)array_type;  // the host's feature-type code of the selection; the filter decides what is offered
    UI_MODL_frec_list_sel_menu("Select features to Instance", "Instance", FREC_LIST_MULTIPLE, 0,
                               &filter_instance_feature, name_filter, &count, &frecs, &response);
    brevel::ScopeExit free_frecs([&] { SM_free(frecs); });
    if ((response != kOk && response != kPick) || count < 1) return response;
    // The list is created directly in c, so the exit guard of the calling flow frees it if a later
    // step throws.
    KI_crlist(kFeatureList, &c.list);
    tag_t first_target = NULL_TAG;
    for (int i = 0; i < count; ++i) add_chosen(c, first_target, frecs[i]);
    int listed = 0;
    KI_colist(c.list, &listed);
    // Each picked feature was refused with its own message or added nothing; the empty list is
    // dropped and the answer becomes Back, so the flow does not go on to the parameters.
    if (listed == 0) {
        c.forget();
        return kBack;
    }
    c.target = first_target != NULL_TAG ? QX_look_checking(first_target) : NULL_TAG;
    return response;
}

// Makes the array under its own undo mark. Answers true when the user must
// select the features again.
template <typename Create>
bool create_array(Chosen& c, Create create) {
    // The current target is switched before the undo mark is set, so undoing a failed array does
    // not cover the switch.
    IsetModule& m = iset_module();
    if (c.target != NULL_TAG && c.target != m.target) {
        m.target = c.target;
        CM_ask_current_part_ptr();
        BREF_set_current_bref(BREF_ask_bref_of_target(ES_solid_ask_keldon_tag(c.target)));
    }
    // The mark must precede the creation call, or a failure could not roll back what the call did.
    int mark = CMERR_set_undo_mark("Instance");
    // create() gets the address of the list and may replace the tag. After an error the original
    // tag goes back, so that the later forget() unlights and frees the list that was selected.
    const tag_t before = c.list;
    int error = 0;
    create(&c.list, &error);
    if (error != 0) {
        cmerr(error);
        c.list = before;
        // Back to the state before the array, not only the marks: the array
        // the host left half made goes with the mark.
        CMERR_undo_and_delete_mark(&mark, "Instance");
    }
    // An error such as 672100 sends the caller back to step 0, where forget() drops the list.
    // After another error, or none, the list is dropped here and the flow moves on.
    if (error == -1 || (error >= kReselectFirst && error <= kReselectLast)) return true;
    c.forget();
    return false;
}

bool is_go_on(int response) { return response == kOk || response == kPick; }

// Runs three steps: 0 selects the features, 1 asks for the parameters, 2 creates the array.
// UI_FEAT_increment_index() turns each response into the next step or the end of the loop.
int rectangular_flow(Norvik::UICOMP_iset* component) {
    // Two along XC at offset 1 and two along YC at offset 1. The strings live outside the loop, so
    // typed values survive a step back.
    ValueTexts values{2, 1, 2, 1};
    Chosen c;
    // Declared after c, so it runs while c still exists; it covers an abandoned flow and an
    // exception as well as the normal end.
    brevel::ScopeExit end([&c] { c.forget(); });
    int method = 0;
    unsigned axis = 0;
    int step = 0, response = 0, done = 0;
    while (!done) {
        if (step == 0) {
            // Step 0 is also reached by going back, when an earlier selection may still be lit and
            // listed.
            c.forget();
            response = select_features(kRectangularArrayType, c);
        } else if (step == 1) {
            // With a group or control feature chosen, kind 1 becomes 11.
            const int kind = ISET_DIALOG_RECTANGULAR + (c.group_or_control ? ISET_KIND_GROUP_OFFSET : 0);
            char cue[] = "Create Rectangular Array";
            char title[] = "Enter parameters";
            UI_FEAT_build_iset_menu(nullptr, component, cue, title, kind, values.pointers.data(), &method, &axis,
                                    &response);
        } else if (is_go_on(response)) {
            char** v = values.pointers.data();
            // On true the loop restarts at the selection; the continue skips the index update,
            // which would move the step on from 0.
            if (create_array(c, [&](tag_t* list, int* error) {
                    ui_create_linear_iset(list, v[0], v[1], v[2], v[3], method, error);
                })) {
                step = 0;
                continue;
            }
        }
        UI_FEAT_increment_index(response, &step, UI_FEAT_step_count{3}, &done);
    }
    return response;
}

// Answers 1 Back, 2 Cancel, 5 point and direction, 3 a datum axis chosen.
int rotation_axis_menu(tag_t* axis) {
    // Menu entries answer their number plus 4, so Point & Direction is 5 and Datum Axis is 6. Back
    // from the axis selection shows this menu again.
    const C_MSG_s title = C_MSG_title("Instance*Select a rotation axis");
    const C_MSG_s options = C_MSG_entries("Point & Direction*Datum Axis");
    int default_option = 1;
    for (;;) {
        int flags = 0, response = 0;
        gt101(&title, &options, &default_option, &flags, &response);
        if (response != 6) return response;
        const int chosen = UI_FEAT__select_datum_axis(nullptr, axis);
        // The selection may answer 3, 4 or 5; these become 3 so that a picked axis cannot be
        // mistaken for the 5 of Point & Direction. The axis is tested too, because the selection
        // can answer in that range without an object.
        if (chosen >= 3 && chosen <= 5 && *axis != NULL_TAG) return kOk;
        if (chosen != kBack) return chosen;
    }
}

// Runs six steps: 0 selection, 1 parameters, 2 kind of rotation axis, 3 direction, 4 reference
// point, 5 creation. A datum axis replaces steps 3 and 4, so choosing one jumps from 2 straight to
// 5.
int circular_flow(Norvik::UICOMP_iset* component) {
    IsetModule& m = iset_module();
    // Number 2 and angle 90, in the order of the circular labels of the dialog.
    ValueTexts values{2, 90};
    ValueTexts point{0, 0, 0};
    double reference[3] = {0, 0, 0};
    Chosen c;
    tag_t axis = NULL_TAG;
    // The picked axis stays lit after its selection, so leaving the flow has to unlight it as well
    // as the features.
    brevel::ScopeExit end([&] {
        c.forget();
        if (axis != NULL_TAG) DSS_HILT_unhighlight_object(axis);
    });
    int method = 0;
    unsigned dialog_axis = 0;
    int step = 0, response = 0, done = 0;
    while (!done) {
        switch (step) {
            case 0:
                c.forget();
                response = select_features(kCircularArrayType, c);
                break;
            case 1: {
                const int kind = ISET_DIALOG_CIRCULAR + (c.group_or_control ? ISET_KIND_GROUP_OFFSET : 0);
                char cue[] = "Enter Circular Array parameters";
                char title[] = "Instance";
                UI_FEAT_build_iset_menu(nullptr, component, cue, title, kind, values.pointers.data(), &method,
                                        &dialog_axis, &response);
                break;
            }
            case 2:
                // An axis from an earlier pass must be cleared here: if the user now takes Point &
                // Direction, a leftover tag would still be handed to the creation call.
                if (axis != NULL_TAG) DSS_HILT_unhighlight_object(axis);
                axis = NULL_TAG;
                response = rotation_axis_menu(&axis);
                // The continue goes to the while loop and skips the index update. The response
                // stays 3, which the creation step accepts as a go-on.
                if (response == kOk) {
                    step = 5;
                    continue;
                }
                break;
            case 3: {
                const C_MSG_s title = C_MSG_title("Instance*Specify Circular Array rotation axis");
                int mode = 0;
                // The methods and the direction are edited in the module's memory, so they outlast
                // this flow even when it is cancelled later.
                b600(&title, &m.vector_methods[0], &m.vector_methods[1], &mode, m.rotation, &response);
                break;
            }
            case 4: {
                const C_MSG_s title = C_MSG_title("Instance*Specify Circular Array reference point");
                UI_FEAT_point_dialog(&m.point_method, &title, m.vector_methods[0], &response, reference);
                // The creation call takes the point as text, so the strings are renewed from the
                // coordinates after each dialog, whatever its response.
                for (int i = 0; i < 3; ++i) percent_g(reference[i], point.pointers[i], ISET_VALUE_SIZE);
                break;
            }
            default:
                // Step 5, reached from the point dialog or directly from the axis menu. The axis
                // is unlit first, but its tag is kept for the call.
                if (is_go_on(response)) {
                    if (axis != NULL_TAG) DSS_HILT_unhighlight_object(axis);
                    char** v = values.pointers.data();
                    char** p = point.pointers.data();
                    if (create_array(c, [&](tag_t* list, int* error) {
                            // Point, direction and axis are all passed; the axis is null when the
                            // user defined the rotation by point and direction.
                            ui_create_circular_iset(list, p[0], p[1], p[2], m.rotation, axis, v[0], v[1], method,
                                                    error);
                        })) {
                        step = 0;
                        continue;
                    }
                }
                break;
        }
        UI_FEAT_increment_index(response, &step, UI_FEAT_step_count{6}, &done);
    }
    return response;
}

}  // namespace

void UI_FEAT_unhilite_features(int list) {
    if (list == 0) return;
    int count = 0;
    KI_colist(static_cast<tag_t>(list), &count);
    // Positions count from 1. An entry that cannot be read, or whose tag has no feature record, is
    // passed over so that the rest still go dark.
    for (int i = 1; i <= count; ++i) {
        tag_t feature = NULL_TAG;
        if (CM_gtcmtgli(static_cast<tag_t>(list), i, 1, &feature) != 0) continue;
        if (Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(feature)) MODL_unhighlight_frec(frec);
    }
}

int UI_FEAT_iset_menu(Norvik::UICOMP_iset* component) {
    if (direct_modelling()) return UIFW_create_command(kPatternFaceCommand, nullptr, nullptr);
    brevel::HelpContext help("DSN_instance_feature");
    IsetModule& m = iset_module();
    // Read afresh at each start, since the current target may have changed after the previous run;
    // create_array() compares with it.
    m.target = qxlook(BREF_ask_current_target(CM_ask_current_part_ptr()));
    const C_MSG_s title = C_MSG_title("Instance*Choose Instance type");
    const C_MSG_s options = C_MSG_entries("Rectangular Array*Circular Array*Pattern Face*");
    for (;;) {
        int flags = 0, response = 0;
        gt101(&title, &options, &m.type_default, &flags, &response);
        if (response == kBack || response == kCancel) return response;
        // The three entries answer 5, 6 and 7; another response shows the menu again.
        if (response < 5 || response > 7) continue;
        m.type_default = response - 4;
        int answer = 0;
        if (response == 5) answer = rectangular_flow(component);
        else if (response == 6) answer = circular_flow(component);
        else if (UIFW_create_command(kPatternFaceCommand, nullptr, nullptr) == MT_CANCEL_RESPONSE) return kCancel;
        // A flow that ends in another way, by Back or after making an array, returns to the type
        // menu; Cancel ends the whole command.
        if (answer == kCancel) return kCancel;
    }
}

// Without a component, or with one that has no feature, the command creates; otherwise the class
// of the feature's parameters chooses between the face-pattern editor and the array editor.
int UI_ISET_command(Norvik::UICOMP_iset* component) {
    Norvik::FEATURE_RECORD* feature = component ? component->AskFeature() : nullptr;
    if (feature == nullptr) return UI_FEAT_iset_menu(component);
    int response = 0;
    if (has_pattern_face_parms(feature)) {
        PTRN_ui_edit(component, feature, &response);
    } else {
        int error = 0;
        instance_dialog(feature, component, &response, &error);
    }
    return response;
}
