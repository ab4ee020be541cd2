// Divide features' curve lists, in an undoable table keyed by feature tag.
#include "hxmodel/divide.h"

#include <algorithm>
#include <string>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxentity/entity.h"
#include "hxfeature/parms_classes.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

// Makes divide features and keeps their curve tags in a logged table under the feature's tag.
// MODL_divide_face checks its input, has create_divide make the feature and store the row, then
// journals the event. The asking and replacing calls look that row up again, so having a row is
// what makes a feature a divide here. Replacements go through the table's change call, not through
// a pointer into the row, which is what keeps them undoable.
hx::model::LoggedTable<std::vector<tag_t>>& divides() {
    static hx::model::LoggedTable<std::vector<tag_t>> table;
    return table;
}

const hx::StateRegistrar reset_divides{"divide features", [] { divides().clear(); }};

// Goes from the parameters to the tag of the feature that owns them. Null or another class gives
// NULL_TAG, under which create_divide stores no row, so the lookup that follows ends in
// DIVIDE_ERR_NOT_DIVIDE.
tag_t feature_of(const Norvik::FEATURE_PARMS* parms) {
    if (parms == nullptr || !OM_check_ptr_class(parms, Norvik::MODL_divide_feature_parmsClassId)) return NULL_TAG;
    return OM_ask_object_tag(parms->askOwner());
}

}  // namespace

int MODL_divide_face(tag_t face, int count, const tag_t* curves, int curve_status, int* divided) {
    // A null array is passed on with length 0, whatever `count` says.
    hx::HostCall call(HX_CALL_SITE(__func__), face, count, hx::TagsArg{curves, curves != nullptr ? count : 0},
                      curve_status, divided);
    // Cleared ahead of the programmed answer and the checks, so that a refusal leaves 0 behind.
    if (divided != nullptr) *divided = 0;
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* f = hx::entity::find(face);
    // The null test has to come first because the tests after it read through `f`.
    if (f == nullptr || f->subtype != ENTITY_SUBTYPE_FACE || f->type != ENTITY_TYPE_SOLID || count < 1 ||
        curves == nullptr || divided == nullptr ||
        (curve_status != DIVIDE_CURVES_MAINTAIN && curve_status != DIVIDE_CURVES_BLANK))
        return DIVIDE_ERR_BAD_INPUT;
    // Every tag is checked before anything is made: with a line, an arc and a face in the array,
    // the third tag ends the call and no feature exists.
    for (int i = 0; i < count; ++i) {
        const hx::entity::Entity* c = hx::entity::find(curves[i]);
        if (c == nullptr || (c->type != ENTITY_TYPE_LINE && c->type != ENTITY_TYPE_ARC && c->type != ENTITY_TYPE_CONIC &&
                             c->type != ENTITY_TYPE_SPLINE))
            return DIVIDE_ERR_BAD_INPUT;
    }
    // The feature goes into the face's own part, which need not be the work part.
    const tag_t feature = hx::divide::create_divide(f->part, std::vector<tag_t>(curves, curves + count));
    if (feature == NULL_TAG) return DIVIDE_ERR_BAD_INPUT;
    hx::journal().add_event("model.face-divided", std::to_string(face) + " " + std::to_string(count));
    *divided = 1;
    return 0;
}

int MODL_divide_ask_curves(const Norvik::FEATURE_PARMS* parms, int* count, tag_t** curves) {
    hx::HostCall call(HX_CALL_SITE(__func__), parms, count, curves);
    *count = 0;
    *curves = nullptr;
    if (call.programmed()) return call.result<int>();
    const auto* list = divides().find(feature_of(parms));
    if (list == nullptr) return DIVIDE_ERR_NOT_DIVIDE;
    // An empty list is a good answer: status 0 with a null array, unlike the error for a feature
    // without a row.
    if (list->empty()) return 0;
    *curves = static_cast<tag_t*>(SM_calloc(list->size(), sizeof(tag_t)));
    std::copy(list->begin(), list->end(), *curves);
    *count = static_cast<int>(list->size());
    return 0;
}

logical MODL_divide_check_dependency(Norvik::FEATURE_RECORD* frec, tag_t curve) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), frec, curve);
}

int MODL_divide_replace_curve(Norvik::FEATURE_RECORD* frec, tag_t curve, tag_t replacement) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, curve, replacement);
    if (call.programmed()) return call.result<int>();
    tag_t feature = FREC_ask_feature_tag(frec);
    const auto* list = divides().find(feature);
    if (list == nullptr) return DIVIDE_ERR_NOT_DIVIDE;
    // Looked for first, so that a curve the feature does not have is reported without a logged
    // change.
    if (std::find(list->begin(), list->end(), curve) == list->end()) return DIVIDE_ERR_NO_CURVE;
    // Each occurrence is replaced in place and the order is kept: putting 9 for 5 in 5, 8, 5 gives
    // 9, 8, 9. MODL_divide_check_dependency is not asked here, so a caller that must rule out a
    // cycle asks it beforehand.
    divides().change(
        feature, [&](std::vector<tag_t>& curves) { std::replace(curves.begin(), curves.end(), curve, replacement); },
        "divide curve replaced");
    return 0;
}

int MODL_unhighlight_frec(Norvik::FEATURE_RECORD* frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }
int MODL_highlight_frec(Norvik::FEATURE_RECORD* frec) { return hx::recorded<int>(HX_CALL_SITE(__func__), frec); }

namespace hx::divide {

// Takes the curves as they are, the checks being in MODL_divide_face. The row is stored only once
// the feature exists, so NULL_TAG does not become a key.
tag_t create_divide(tag_t part, const std::vector<tag_t>& curves) {
    tag_t feature = hx::feature::create_feature(part, {Norvik::MODL_divide_feature_parmsClassId, "Divide Face", {}});
    if (feature != NULL_TAG) divides().put(feature, curves, "divide feature");
    return feature;
}

// Returns a copy, which stays valid when the table changes later.
std::vector<tag_t> curves_of(tag_t feature) {
    const auto* list = divides().find(feature);
    return list ? *list : std::vector<tag_t>{};
}

}  // namespace hx::divide
