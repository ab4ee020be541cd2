// Instance queries of the classic edit menus, answered from the arrays.
#include "hxmodel/iset_ui.h"

#include "hxcore/sm.h"
#include "hxmodel/iset.h"
#include "standin/host_call.h"

// Looks up the array through the feature's tag and answers 0 either way, so a caller tells an
// instance from any other feature by *iset, which stays null when there is no array.
int ui_get_iset_feature(FEATURE_RECORD_p_t frec, FEATURE_RECORD_p_t* iset) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, iset);
    if (iset) *iset = nullptr;
    if (call.programmed()) return call.result<int>();
    const tag_t array = frec ? hx::iset::array_of(frec->Tag()) : NULL_TAG;
    if (iset && array != NULL_TAG) *iset = hx::feature::record(array);
    return 0;
}
const hx::ParameterNames iset_feature_names{"ui_get_iset_feature", {"frec", "iset"}};

int ui_get_master_feature(FEATURE_RECORD_p_t frec, FEATURE_RECORD_p_t* master) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, master);
    // The feature itself is set first and replaced below only when its array has a master with a
    // live record, so a plain feature is its own master and a null one gives null.
    if (master) *master = frec;
    if (call.programmed()) return call.result<int>();
    const hx::iset::Array* a = frec ? hx::iset::find_array(hx::iset::array_of(frec->Tag())) : nullptr;
    if (master && a && hx::feature::record(a->master)) *master = hx::feature::record(a->master);
    return 0;
}
const hx::ParameterNames master_feature_names{"ui_get_master_feature", {"frec", "master"}};

int ui_get_multiple_isets(FEATURE_RECORD_p_t iset, FEATURE_RECORD_p_t** features, int* count, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), iset, features, count, error);
    if (features) *features = nullptr;
    if (count) *count = 0;
    if (error) *error = 0;
    if (call.programmed()) return call.result<int>();
    // The pointers go on as given, null included; the status comes back both in *error and as the
    // answer.
    const int status = ISET_ask_instances_of_iset(iset, count, features);
    if (error) *error = status;
    return status;
}
