// Show and hide state of the stand-in host: a feature's own state is its
// "shown" flag; the parent and output queries answer what a test programs.
#include "hxmodelcore/shd.h"

#include "hxfeature/frec_query.h"
#include "standin/host_call.h"

namespace {
// Answers visibility queries in two ways. The queries on a feature itself return a programmed
// result if there is one, and otherwise read the feature's "shown" flag. The parent and sketch
// calls pass their arguments to the recorder and return what it gives, without looking at the
// flag.
bool shown(FEATURE_RECORD_p_t frec) { return frec != nullptr && hx::feature::flags(frec->Tag()).shown; }
}  // namespace

logical SHD_feature_itself_is_shown(logical recurse, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), recurse, frec);
    if (call.programmed()) return call.result<logical>();
    return shown(frec);
}

logical SHD_feature_itself_is_hidden(logical recurse, FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), recurse, frec);
    if (call.programmed()) return call.result<logical>();
    // Not simply the opposite of shown: a null feature is neither shown nor hidden, so both
    // queries answer false for it. The recurse argument is recorded but does not change this
    // answer.
    return frec != nullptr && !shown(frec);
}

logical SHD_feature_one_parent_is_shown(logical recurse, logical direct, FEATURE_RECORD_p_t frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), recurse, direct, frec);
}
logical SHD_feature_one_parent_is_hidden(logical recurse, logical direct, FEATURE_RECORD_p_t frec) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), recurse, direct, frec);
}
logical SHD_one_parent_is_shown(logical recurse, int count, const tag_t* objects) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), recurse, count, objects);
}
logical SHD_one_parent_is_hidden(logical recurse, int count, const tag_t* objects) {
    return hx::recorded<logical>(HX_CALL_SITE(__func__), recurse, count, objects);
}
// Both outputs are written unconditionally, so neither pointer may be null, and the caller gets an
// empty list whatever code is returned.
int SHD_ask_rm_outputs(FEATURE_RECORD_p_t frec, int* count, tag_t** outputs) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, outputs);
    *count = 0;
    *outputs = nullptr;
    return call.result<int>();
}

int SHD_show_sketch(tag_t sketch, int* layer, logical* flag) { return hx::recorded<int>(HX_CALL_SITE(__func__), sketch, layer, flag); }
int SHD_hide_sketch(tag_t sketch, int layer, logical flag) { return hx::recorded<int>(HX_CALL_SITE(__func__), sketch, layer, flag); }
