// The sheet-trim module's listers and edit dialog.
#include "hxmodelgeom/sheet_trim.h"

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

// Null means that no lister is set.
struct Listers {
    ST_UI_objs_fn_t qj = nullptr;
    ST_UI_objs_fn_t keld = nullptr;
};

// A local static is made on first use, so the registrar and the setters can reach it whatever the
// order of static initialisation.
Listers& listers() {
    static Listers held;
    return held;
}

const hx::StateRegistrar reset_listers{"sheet-trim listers", [] { listers() = {}; }};

// Both public listers end here and pass their own __func__, so each call is recorded under its
// public name. The outputs are cleared before the result is returned, so the caller sees an empty
// list even with an error code; either pointer may be null.
int list_nothing(const char* name, tag_t feature, int* count, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(name), feature, count, objects);
    if (count) *count = 0;
    if (objects) *objects = nullptr;
    return call.result<int>();
}

}  // namespace

int ST__UI_qj_objs(tag_t feature, int* count, tag_t** objects) { return list_nothing(__func__, feature, count, objects); }
int ST__UI_keld_objs(tag_t feature, int* count, tag_t** objects) {
    return list_nothing(__func__, feature, count, objects);
}

void ST__set_UI_qj_objs_fn(ST_UI_objs_fn_t fn) {
    // Records only whether a function was given, not its address.
    hx::HostCall call(HX_CALL_SITE(__func__), fn != nullptr);
    listers().qj = fn;
}

void ST__set_UI_keld_objs_fn(ST_UI_objs_fn_t fn) {
    hx::HostCall call(HX_CALL_SITE(__func__), fn != nullptr);
    listers().keld = fn;
}

int SHEET_TRIM_edit_dialog(Norvik::FEATURE_RECORD* frec, int* result) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), frec, result);
}

namespace hx::sheet_trim {
ST_UI_objs_fn_t qj_objs_fn() { return listers().qj; }
ST_UI_objs_fn_t keld_objs_fn() { return listers().keld; }
}  // namespace hx::sheet_trim
