// The feature queries of the edit-parameters dispatcher and the reference
// edits of its sub-edits (edit_parms_queries.h).
#include "hxmodel/edit_parms_queries.h"

#include <vector>

#include "hxcore/om_registry.h"
#include "hxcore/sm.h"
#include "hxdialog/frec_list_menu.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/hollow.h"
#include "hxmodel/iset.h"
#include "hxmodel/skin_parms.h"
#include "hxmodel/sweep.h"
#include "hxmodel/trim_sht.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsteps/feature_dims.h"
#include "standin/host_call.h"

namespace Norvik {
// These ids start at 0, as statics do, and get their values through the pointers in the rows
// below. Until then of_class answers false for them, because it refuses a class id of 0.
OM::ClassId FF_RULED_PARMSClassId, FF_BOUNDED_PLANE_PARMSClassId, JOES_parmsClassId, VARSWEEP_parmsClassId;
OM::ClassId SelectionTestParmsClassId;
OM::ClassId ModlFeature::PatternFeatureParmsClassId;
}

namespace {

// Each row ties a class name to the variable that receives its id. The third field is the place
// for a parent class name, and none of these classes names one.
const hx::feature::ParmsClassRow rows[] = {
    {"Norvik::FF_RULED_PARMS", &Norvik::FF_RULED_PARMSClassId, nullptr},
    {"Norvik::FF_BOUNDED_PLANE_PARMS", &Norvik::FF_BOUNDED_PLANE_PARMSClassId, nullptr},
    {"Norvik::JOES_parms", &Norvik::JOES_parmsClassId, nullptr},
    {"Norvik::VARSWEEP_parms", &Norvik::VARSWEEP_parmsClassId, nullptr},
    {"Norvik::SelectionTestParms", &Norvik::SelectionTestParmsClassId, nullptr},
    {"Norvik::ModlFeature::PatternFeatureParms", &Norvik::ModlFeature::PatternFeatureParmsClassId, nullptr},
};
const hx::feature::ParmsClassTable declared{rows};

// The one test behind the kind queries. It answers false, not an error, for a feature that is not
// live, for one without parameters and for a class that has no id yet. Subclasses count, so a
// query names just the base class of its family.
bool of_class(FEATURE_RECORD_p_t frec, Norvik::OM::ClassId cls) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    // The parameters are looked up by the tag of the live record, not through the pointer handed
    // in, so a stale pointer gets no further than live().
    Norvik::FEATURE_PARMS* parms = live ? hx::feature::parms_of(live->Tag()) : nullptr;
    return parms != nullptr && cls != 0 && hx::om::is_subclass(parms->ClassId(), cls);
}

// The stand-in's reference edits: the feature must be live; the change
// itself is the host's and is recorded, the feature logged for update.
int reference_edit(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return FREC_ERR_NO_FEATURE;
    // Reached for a live feature alone, so a refused edit leaves the update log as it was.
    UPDATE_log_object_to_update(live->Tag());
    return 0;
}

}  // namespace

// The call site is named by a string because __func__ would give the bare function name without
// ModlFeature.
logical Norvik::ModlFeature::IsFeatureJZ75Pattern(FEATURE_RECORD* feature) {
    hx::HostCall call(HX_CALL_SITE("ModlFeature::IsFeatureJZ75Pattern"), feature);
    // A programmed answer goes out before the feature is looked at. It therefore holds even for a
    // null or dead feature, and the queries below keep the same order.
    if (call.programmed()) return call.result<logical>();
    return of_class(feature, PatternFeatureParmsClassId);
}

logical SKIN_is_a_skin_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The four classes are tested one by one because a skin may have parameters of any of them. A
    // class without an id adds false and does not stop the tests after it.
    return of_class(frec, Norvik::SKIN_PARMS_c) || of_class(frec, Norvik::GENERAL_SURF_parmsClassId) ||
           of_class(frec, Norvik::FF_RULED_PARMSClassId) || of_class(frec, Norvik::FF_BOUNDED_PLANE_PARMSClassId);
}

logical SWEEP_is_a_sweep_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // A class derived from SWEEP_based_parms answers true as well, so a new kind of sweep needs no
    // change here if its class has that parent.
    return of_class(frec, Norvik::SWEEP_based_parmsClassId);
}

logical SWEEP_is_a_new_revolved_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The stand-in's revolved sweeps are of the older kind, made of curves.
    return false;
}

logical HOLLOW_is_a_hollow(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return of_class(frec, Norvik::HOLLOW_PARMSClassId);
}

logical CHAMFER_is_a_new_chamfer(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    // The feature is not examined, so a null or dead one gets the same false as a live chamfer.
    // The other queries that end in a plain false behave alike.
    return false;
}

logical FMA_use_frec_dialog_when_instance(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return false;
}

logical SMDUTL_use_fmi_edit_dialog(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return false;
}

tag_t UDF_ask_udf_of_meta_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    // NULL_TAG reads as "not placed by a user-defined feature", the same answer a null feature
    // gets.
    return NULL_TAG;
}

logical UDF_is_udf_parametric(tag_t udf) {
    hx::HostCall call(HX_CALL_SITE(__func__), udf);
    if (call.programmed()) return call.result<logical>();
    return false;
}

logical UDF_is_a_trim_udf_meta(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    return false;
}

logical UDF_is_fref_from_udf(FEATURE_RECORD_p_t frec, tag_t fref) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, fref);
    if (call.programmed()) return call.result<logical>();
    return false;
}

// Finds the set's array by the tag of its live record and walks the instances in stored order.
FEATURE_RECORD_p_t ISET_ask_i0_of_transform_iset(FEATURE_RECORD_p_t iset) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset);
    if (call.programmed()) return call.result<FEATURE_RECORD_p_t>();
    Norvik::FEATURE_RECORD* live = hx::feature::live(iset);
    const hx::iset::Array* array = live ? hx::iset::find_array(live->Tag()) : nullptr;
    // A set of another kind answers null exactly like a feature without an array, so the caller
    // cannot tell the two apart. The null test must come first, since the kind is read through the
    // pointer.
    if (array == nullptr || array->kind != ISET_KIND_TRANSFORM) return nullptr;
    // An instance tag without a record is passed over. With instances A and B where A has no
    // record, the answer is B, so the result need not be the first entry of the array.
    for (tag_t instance : array->instances)
        if (Norvik::FEATURE_RECORD* first = hx::feature::record(instance)) return first;
    return nullptr;
}

int ISET_set_boolean_flag(FEATURE_RECORD_p_t iset, logical flag) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset, flag);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* live = hx::feature::live(iset);
    return live != nullptr && hx::iset::find_array(live->Tag()) != nullptr ? 0 : ISET_ERR_NOT_AN_ARRAY;
}

int DIM_FEAT_find_closest(const double position[3], tag_t* dimension, tag_t* expression) {
    hx::HostCall call(HX_CALL_SITE(__func__), hx::RealsArg<3>{position}, dimension, expression);
    // Both outputs are cleared before the programmed answer is taken, so a caller that reads them
    // after any return finds NULL_TAG and not an old value.
    if (dimension) *dimension = NULL_TAG;
    if (expression) *expression = NULL_TAG;
    if (call.programmed()) return call.result<int>();
    if (position == nullptr) return 0;
    const tag_t found = hx::dim_feat::closest(position);
    // The outputs are set together and from a found record, so a dimension tag does not come back
    // without the expression that belongs to it. Either pointer may be null when the caller wants
    // just the other.
    if (const Norvik::DIMENSION* d = hx::dim_feat::find(found)) {
        if (dimension) *dimension = found;
        if (expression) *expression = d->expression;
    }
    return 0;
}

int DIM_FEAT_get_work_view(double axes[9]) {
    hx::HostCall call(HX_CALL_SITE(__func__), axes);
    // A programmed answer leaves the axes unwritten, so a caller that programs 0 here must have
    // filled the array beforehand.
    if (call.programmed()) return call.result<int>();
    if (axes == nullptr) return 1;
    // Three rows of three: entries 0 to 2 are X, 3 to 5 are Y and 6 to 8 are Z. The identity makes
    // the work view agree with the absolute axes, for example Y = (0, 1, 0).
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int i = 0; i < 9; ++i) axes[i] = identity[i];
    return 0;
}

int filter_edit_parms_feature(int code, FEATURE_RECORD_p_t feature, Norvik::CM_LIST* list, int* rejected) {
    hx::HostCall call(HX_CALL_SITE(__func__), code, feature, list, rejected);
    if (call.programmed()) return call.result<int>();
    if (list == nullptr) return 1;
    // The work part is asked once, so every candidate of this call is measured against the same
    // part.
    const tag_t part = CONTEXT_ask_work_part();
    // The test shared by the full list and the single pick, so both follow one rule. The live
    // check stands first because part_of is then given a record that exists.
    const auto offered = [part](FEATURE_RECORD_p_t frec) {
        const Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
        return live != nullptr && hx::feature::part_of(live) == part && !FREC_is_suppressed(frec);
    };
    // Both conditions are needed: the "all" code together with a picked feature is handled below
    // as a single pick. This branch does not write *rejected.
    if (code == UI_MODL_FREC_ALL && feature == nullptr) {
        int count = 0;
        FEATURE_RECORD_p_t* frecs = nullptr;
        // A failed query answers 1 with nothing appended, so the list is as the caller gave it.
        if (FREC_ask_frecs_of_part(part, &count, &frecs) != 0) return 1;
        // Taken out of the host block first: a query below may raise.
        const std::vector<FEATURE_RECORD_p_t> features(frecs, frecs + count);
        SM_free(frecs);
        for (FEATURE_RECORD_p_t frec : features)
            if (offered(frec)) CM_append_node(list, frec);
        return 0;
    }
    // Decided once, so the flag and the list cannot disagree. A refusal still answers 0: the
    // caller learns of it from *rejected being 1, or from the list not having grown.
    const bool taken = offered(feature);
    if (rejected != nullptr) *rejected = taken ? 0 : 1;
    if (taken) CM_append_node(list, feature);
    return 0;
}

int MODL__reattach_trim_faces(FEATURE_RECORD_p_t frec, int count, const tag_t* frefs, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, hx::TagsArg{frefs, count}, option);
    if (call.programmed()) return call.result<int>();
    // The face references and the option go into the recorded call but are not checked, so the
    // result depends on the feature alone. A live feature answers 0 even with a count of 0.
    return reference_edit(frec);
}

int MODL__redef_replace_faces(FEATURE_RECORD_p_t frec, int count, const tag_t* faces, logical pierced) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, hx::TagsArg{faces, count}, pierced);
    if (call.programmed()) return call.result<int>();
    return reference_edit(frec);
}

int MODL__redef_replace_edges(FEATURE_RECORD_p_t frec, int count, const tag_t* edges) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, hx::TagsArg{edges, count});
    if (call.programmed()) return call.result<int>();
    return reference_edit(frec);
}

int no_editing_dimensions(FEATURE_RECORD_p_t feature) {
    hx::HostCall call(HX_CALL_SITE(__func__), feature);
    if (call.programmed()) return call.result<int>();
    // The null feature is caught here, before its parameters are asked for. It then shares the
    // answer 0 with a feature that has no parameters.
    const Norvik::FEATURE_PARMS* parms = feature != nullptr ? FREC_ask_parms_of_frec(feature) : nullptr;
    if (parms == nullptr) return 0;
    // Tested before TRIM_SHT_PARMS, so 99 would win for parameters that passed both class checks.
    if (OM_check_ptr_class(parms, Norvik::SS_PARMSClassId)) return 99;
    if (OM_check_ptr_class(parms, Norvik::TRIM_SHT_PARMSClassId)) return 2;
    return 0;
}
