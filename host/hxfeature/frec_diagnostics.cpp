/*
 * Keeps one report per feature tag and answers the failure and diagnostic queries from it.
 * set_update_failure and FREC_log_diagnostic write reports; the queries read them through
 * report_of, which first resolves the record to its live feature. A feature without a report reads
 * as updated: code 0, an empty message and no diagnostics. The reports and the convert option
 * share one state object, which the registered reset replaces with a fresh one.
 */
#include "hxfeature/frec_diagnostics.h"

#include <map>
#include <vector>

#include "hxcore/sm.h"
#include "standin/host_call.h"
#include "standin/host_state.h"

namespace {

struct FeatureReport {
    int failure_code = 0;
    std::string failure_message;
    std::vector<Norvik::Diagnostic::PersistentDiagnostic> diagnostics;
};

struct DiagnosticsState {
    std::map<tag_t, FeatureReport> reports;
    bool convert_warnings = false;
};

DiagnosticsState& state() {
    static DiagnosticsState s;
    return s;
}

const hx::StateRegistrar reset_diagnostics{"feature diagnostics", [] { state() = DiagnosticsState{}; }};

// Null stands both for a feature that is not live and for one never reported on, so callers treat
// the two alike. The lookup uses find, not the index operator, so asking adds no empty report.
const FeatureReport* report_of(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return nullptr;
    auto it = state().reports.find(live->Tag());
    return it == state().reports.end() ? nullptr : &it->second;
}

}  // namespace

bool Norvik::FEATURE_RECORD::GetConvertWarningsToPersistentDiagnosticsOption() {
    hx::HostCall call(HX_CALL_SITE(__func__));
    return call.result<bool>(state().convert_warnings);
}

void Norvik::FEATURE_RECORD::SetConvertWarningsToPersistentDiagnosticsOption(bool convert) {
    hx::HostCall call(HX_CALL_SITE(__func__), convert);
    state().convert_warnings = convert;
}

int FREC_ask_update_failure_code(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    const FeatureReport* report = report_of(frec);
    return call.result<int>(report ? report->failure_code : 0);
}

char* FREC_ask_update_failure_message(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    const FeatureReport* report = report_of(frec);
    return SM_string_copy(report ? report->failure_message.c_str() : "");
}

logical FREC_has_warning_diagnostics(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    const FeatureReport* report = report_of(frec);
    bool warning = false;
    // One diagnostic of type 2 is enough: types 1 and 2 together give true, type 1 alone gives
    // false.
    if (report != nullptr)
        for (const auto& diagnostic : report->diagnostics) warning = warning || diagnostic.GetType() == 2;
    return call.result<logical>(warning);
}

int FREC_ask_persistent_diagnostics(FEATURE_RECORD_p_t frec, int* count,
                                    const Norvik::Diagnostic::PersistentDiagnostic*** diagnostics) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, diagnostics);
    *count = 0;
    *diagnostics = nullptr;
    if (call.programmed()) return call.result<int>();
    const FeatureReport* report = report_of(frec);
    if (report == nullptr || report->diagnostics.empty()) return 0;
    std::vector<const Norvik::Diagnostic::PersistentDiagnostic*> pointers;
    // These are addresses of elements inside the stored vector. Logging another persistent
    // diagnostic on the feature may move them, so pointers are to be asked for again after that.
    for (const auto& diagnostic : report->diagnostics) pointers.push_back(&diagnostic);
    *count = hx::copy_to_block(pointers, diagnostics);
    return 0;
}

int FREC_log_diagnostic(FEATURE_RECORD_p_t frec, int code, const char* message, logical persistent, int type) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, code, message, persistent, type);
    if (call.programmed()) return call.result<int>();
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return FREC_ERR_NO_FEATURE;
    // Only a persistent diagnostic leaves a trace; another one on a live feature just returns 0.
    // The index operator makes the report on first use, and a null message becomes an empty text
    // because a std::string cannot be built from null.
    if (persistent) state().reports[live->Tag()].diagnostics.emplace_back(type, code, message ? message : "");
    return 0;
}

namespace hx::feature {
void set_update_failure(tag_t feature, int code, const char* message) {
    // Works on the bare tag, without a live check. The new failure replaces the last one and
    // leaves the logged diagnostics alone; code 0 with a null message makes the feature read as
    // updated again.
    FeatureReport& report = state().reports[feature];
    report.failure_code = code;
    report.failure_message = message ? message : "";
}
}  // namespace hx::feature
