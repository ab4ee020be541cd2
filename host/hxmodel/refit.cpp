/*
 * Answers questions about a failed rebuild from session state that the hx::refit setters fill: a
 * text per status and one largest deviation. Both queries let a programmed answer of the host call
 * take over first and read that state only otherwise. The registrar's function puts the state back
 * to empty.
 */
#include "hxmodel/refit.h"

#include <map>
#include <optional>

#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct MaxError {
    int order;
    double error;
    double point[3];
};

struct RefitState {
    std::map<int, std::string> texts;
    // Holds the characters behind the last message handed out.
    std::string last_text;
    std::optional<MaxError> max_error;
};

RefitState& refit_state() {
    static RefitState s;
    return s;
}

const hx::StateRegistrar reset_refit{"refit reports", [] { refit_state() = RefitState{}; }};

}  // namespace

int MODL_refit_get_rb_err_from_rb_status(int status, const REBUILD_data_s* data, int* error_code, const char** message) {
    hx::HostCall call(HX_CALL_SITE(__func__), status, data, error_code, message);
    if (call.programmed()) return call.result<int>();
    if (error_code == nullptr || message == nullptr) return 1;
    auto it = refit_state().texts.find(status);
    // The text is copied out of the map, so a later set_status_text for the same status leaves the
    // handed-out message intact.
    refit_state().last_text = it != refit_state().texts.end() ? it->second : "Rebuild failed.";
    *error_code = status;
    *message = refit_state().last_text.c_str();
    return 0;
}

logical MODL_refit_get_rb_max_err(int* order, double* error, double point[3]) {
    hx::HostCall call(HX_CALL_SITE(__func__), order, error, point);
    if (call.programmed()) return call.result<logical>();
    // Reading leaves the deviation in place, so repeated calls report the same one.
    const auto& found = refit_state().max_error;
    if (!found || order == nullptr || error == nullptr || point == nullptr) return false;
    *order = found->order;
    *error = found->error;
    for (int i = 0; i < 3; ++i) point[i] = found->point[i];
    return true;
}

namespace hx::refit {
void set_status_text(int status, const std::string& text) { refit_state().texts[status] = text; }
void set_max_error(int order, double error, const double point[3]) {
    refit_state().max_error = MaxError{order, error, {point[0], point[1], point[2]}};
}
}  // namespace hx::refit
