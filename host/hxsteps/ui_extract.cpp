// The extract commands' remembered selection-toolbar method.
#include "hxsteps/ui_extract.h"

#include <optional>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

std::optional<UI_SC_toolbar_method_data_s>& remembered_extract_method() {
    static std::optional<UI_SC_toolbar_method_data_s> method;
    return method;
}

const hx::StateRegistrar reset_extract_method{"extract toolbar method", [] { remembered_extract_method().reset(); }};

}  // namespace

const UI_SC_toolbar_method_data_s* UI_EXTRACT_ask_sc_toolbar_method() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    if (call.programmed()) return nullptr;
    // The pointer leads into the remembered value itself, so a later set changes what it shows,
    // and a reset or a set to null ends its validity.
    return remembered_extract_method() ? &*remembered_extract_method() : nullptr;
}

// Keeps a copy of the struct, so the caller's own may go away afterwards. Null forgets the method,
// and the next ask returns null.
void UI_EXTRACT_set_sc_toolbar_method(const UI_SC_toolbar_method_data_s* method) {
    hx::HostCall call(HX_CALL_SITE(__func__), method);
    if (method == nullptr)
        remembered_extract_method().reset();
    else
        remembered_extract_method() = *method;
}
