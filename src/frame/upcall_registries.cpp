// The up-call registries. A forwarder reached before its registry was filled
// would call a null pointer; it returns its neutral answer instead, after the
// assertion that reports the misuse in checking builds.
#include "frame/upcall_registries.h"

#include "hxcore/error.h"

namespace {

// Each flag records only that a record was kept; single entries in it may still be null, so the
// forwarders test both.
struct UpcallRegistries {
    BREVEL_REG_data_s brevel{};
    bool brevelInitialized = false;
    CMODINT_REG_data_s cmodint{};
    bool cmodintInitialized = false;
};

// Built on the first call, so a registration made during another file's static initialization
// still finds it constructed.
UpcallRegistries& registries() {
    static UpcallRegistries r;
    return r;
}

// True when the registry is filled; otherwise asserts (checking level > 0).
bool initialized(bool flag, const char* source, int line) {
    // The flag is returned even after the assertion call, so if that call comes back the forwarder
    // still takes its early return.
    if (!flag && MACH__checking_level > 0) ERROR_assertion_failed(source, line, "initialized");
    return flag;
}

}  // namespace

// The record is copied, so the caller's may go away afterwards, but the functions it points to
// must stay loaded. A null record leaves the flag false, and a later call can still register.
void BREVEL_REG_register(const BREVEL_REG_data_s* data) {
    auto& r = registries();
    if (r.brevelInitialized || data == nullptr) return;
    r.brevel = *data;
    r.brevelInitialized = true;
}

void CMODINT_REG_register(const CMODINT_REG_data_s* data) {
    auto& r = registries();
    if (r.cmodintInitialized || data == nullptr) return;
    r.cmodint = *data;
    r.cmodintInitialized = true;
}

// When the call is skipped, nothing is written through preview, view_info or message, so callers
// must set them beforehand.
void BREVEL_REG_assy_preview_component(bool show, unsigned part, unsigned component, unsigned view,
                                       double matrix[4][4], unsigned* preview, bool flag,
                                       PVT_view_info_s** view_info, const char* name, const char* reference_set,
                                       char* message) {
    auto& r = registries();
    // The flag is tested first: a null entry in a kept record returns without an assertion.
    if (!initialized(r.brevelInitialized, "brevel_reg", 60) || r.brevel.assy_preview_component == nullptr) return;
    r.brevel.assy_preview_component(show, part, component, view, matrix, preview, flag, view_info, name,
                                    reference_set, message);
}

void BREVEL_REG_assy_include_ref_matrix(unsigned part, unsigned component, char* message, unsigned* reference,
                                        double matrix[4][4]) {
    auto& r = registries();
    if (!initialized(r.brevelInitialized, "brevel_reg", 73) || r.brevel.assy_include_ref_matrix == nullptr) return;
    r.brevel.assy_include_ref_matrix(part, component, message, reference, matrix);
}

void BREVEL_REG_assy_remove_preview(PVT_view_info_s* view_info) {
    auto& r = registries();
    if (!initialized(r.brevelInitialized, "brevel_reg", 79) || r.brevel.assy_remove_preview == nullptr) return;
    r.brevel.assy_remove_preview(view_info);
}

int CMODINT_REG_create_mating_condition(unsigned component, PVT_view_info_s* view_info) {
    auto& r = registries();
    // A caller cannot tell this 0 from a 0 answered by the registered function.
    if (!initialized(r.cmodintInitialized, "cmodint_reg", 54) || r.cmodint.create_mating_condition == nullptr)
        return 0;
    return r.cmodint.create_mating_condition(component, view_info);
}
