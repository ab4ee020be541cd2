// The older commands' feature selection: the host's feature list, then each
// picked feature checked in turn against the ones accepted before it.
#include "form_features/ui_feat_select_body.h"

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxmessages/messages.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cm_list.h"
#include "hxfeature/face_history.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_relations.h"
#include "hxfeature/topology_refs.h"
#include "hxmodel/divide.h"
#include "hxmodel/feature_kinds.h"
#include "hxmodel/offset_face.h"

namespace {

// The command type selects the menu texts and filter, the host menu returns an array of picks, and
// examine takes the picks one by one in array order. examine reports nothing back: it either adds
// to the list in Accepted or shows a refusal, so the length of the finished list decides whether
// the selection succeeded. The list belongs to this code until something has been accepted and it
// passes to the caller, while the array of picks is freed on return either way.
constexpr int kFeatureList = 10001;
constexpr int kBack = 1, kOk = 3, kPick = 5;
constexpr int kNameFilterSize = 133;

struct SelectionKind {
    const char* cue;
    const char* title;
    FREC_list_filter_fn filter;
    bool solid_faces_only;  // a feature not on a solid is refused
};

SelectionKind kind_of(UI_FEATURE_TYPES type) {
    switch (type) {
        case UI_FEATURE_TYPE_OFFSET:
            return {"Select features to Offset", "Offset", &MODL_is_feature_valid_to_offset, true};
        case UI_FEATURE_TYPE_TAPER: return {"Select features to Taper", "Taper", &filter_select_feature, true};
        default: return {"Select features to Instance", "Instance", &filter_instance_feature, false};
    }
}

void refuse(const char* text) { mtErrorDialog("", &text, 1, false, nullptr); }

// Inserts at count + 1, the place after the last entry, so a list of two gets the new feature at
// position 3 and the order of acceptance is kept.
void append(tag_t list, tag_t feature) {
    int count = 0;
    KI_colist(list, &count);
    CM_ptcmtgli(list, count + 1, 1, &feature);
}

// A feature without a target, a failed type inquiry and a body of another type count alike as not
// on a solid.
bool on_solid(FEATURE_RECORD_p_t feature) {
    const tag_t body = FREC_ask_top_target_of_frec(feature);
    int type = 0;
    return body != NULL_TAG && JQ_BODY_ask_type(body, &type) == 0 && type == JQ_BODY_TYPE_SOLID;
}

// The features accepted so far and the solid they share.
struct Accepted {
    tag_t list = NULL_TAG;
    tag_t target = NULL_TAG;  // kernel tag of the first accepted feature's solid
};

// The order of the tests matters: groups and control features return before the target test, so
// they neither set a.target nor are compared with it. Picking a group, a feature of solid 1 and a
// feature of solid 2 lists the first two and refuses the third.
void examine(const SelectionKind& kind, Accepted& a, FEATURE_RECORD_p_t feature) {
    if (SUP_ask_suppress_frec(feature)) {
        refuse("Suppressed features are not valid");
        return;
    }
    if (kind.solid_faces_only && !on_solid(feature)) {
        MODL_unhighlight_frec(feature);
        refuse("Taper, Offset, Instance and Datum are invalid");
        return;
    }
    if (FSET_frec_is_a_group(feature)) {
        append(a.list, FREC_ask_feature_tag(feature));
        return;
    }
    if (CF_is_a_control_frec(feature)) {
        int count = 0;
        FEATURE_RECORD_p_t* controlled = nullptr;
        CF_ask_top_controlled_frecs(feature, &count, &controlled);
        const brevel::ScopeExit free_controlled([controlled] { SM_free(controlled); });
        for (int i = 0; i < count; ++i) append(a.list, FREC_ask_feature_tag(controlled[i]));
        return;
    }
    const tag_t target = FREC_ask_top_target_of_frec(feature);
    if (a.target == NULL_TAG) {
        a.target = target;
    } else if (target != a.target) {
        MODL_highlight_frec(feature);
        refuse("All features must be from the same solid");
        MODL_unhighlight_frec(feature);
        return;
    }
    append(a.list, FREC_ask_feature_tag(feature));
}

}  // namespace

void UI_FEAT__select_body_menu(UI_FEATURE_TYPES* type, unsigned* body, int* features, int* response) {
    if (type == nullptr || body == nullptr || features == nullptr || response == nullptr) return;
    *features = 0;
    const SelectionKind kind = kind_of(*type);
    char name_filter[kNameFilterSize] = "*";
    int count = 0;
    FEATURE_RECORD_p_t* picked = nullptr;
    UI_MODL_frec_list_sel_menu(kind.cue, kind.title, FREC_LIST_MULTIPLE, 0, kind.filter, name_filter, &count, &picked,
                               response);
    // Set up before the next return, so the array is freed even when the answer ends the selection
    // early. The pointer is captured by value, after the menu has filled it in.
    const brevel::ScopeExit free_picked([picked] { SM_free(picked); });
    if ((*response != kOk && *response != kPick) || count < 1 || picked == nullptr) return;
    Accepted a;
    if (KI_crlist(kFeatureList, &a.list) != 0) {
        *response = kBack;
        return;
    }
    brevel::ScopeExit delete_list([&a] { KI_delist(a.list); });
    for (int i = 0; i < count; ++i) examine(kind, a, picked[i]);
    int listed = 0;
    KI_colist(a.list, &listed);
    if (listed == 0) {
        *response = kBack;
        return;
    }
    // From here the caller owns the list; without this call the guard would delete it on return
    // and *features would name a deleted list.
    delete_list.release();
    *features = static_cast<int>(a.list);
    *body = static_cast<unsigned>(a.target != NULL_TAG ? QX_look_checking(a.target) : NULL_TAG);
}
