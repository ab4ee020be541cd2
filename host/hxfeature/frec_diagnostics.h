// What a feature reports after an update: the failure of its last update
// (a code and its message) and its persistent diagnostics (warnings and
// information the feature keeps and the part navigator shows).
#pragma once

#include <string>

#include "hxfeature/frec.h"

namespace Norvik::Diagnostic {
// One diagnostic a feature keeps: its type (1 information, 2 warning), its
// code and its message.
class PersistentDiagnostic {
public:
    PersistentDiagnostic(int type, int code, std::string message)
        : type_(type), code_(code), message_(std::move(message)) {}
    int GetType() const { return type_; }
    int GetErrorCode() const { return code_; }
    const char* GetErrorMessage() const { return message_.c_str(); }

private:
    int type_;
    int code_;
    std::string message_;
};
}  // namespace Norvik::Diagnostic

// The code the feature's last update failed with; 0 when it updated.
int FREC_ask_update_failure_code(FEATURE_RECORD_p_t frec);
// The message of that failure as a host block (the caller frees it with
// SM_free); an empty text when it updated.
char* FREC_ask_update_failure_message(FEATURE_RECORD_p_t frec);
// Whether the feature keeps a persistent diagnostic of the warning type.
logical FREC_has_warning_diagnostics(FEATURE_RECORD_p_t frec);
// The persistent diagnostics of the feature, in the order they were logged,
// as a host block of pointers (the caller frees the array, not the
// diagnostics, which live with the feature). 0.
int FREC_ask_persistent_diagnostics(FEATURE_RECORD_p_t frec, int* count,
                                    const Norvik::Diagnostic::PersistentDiagnostic*** diagnostics);
// Logs a diagnostic of `type` on the feature; persistent ones are kept and
// answered by FREC_ask_persistent_diagnostics. 0, or FREC_ERR_NO_FEATURE.
int FREC_log_diagnostic(FEATURE_RECORD_p_t frec, int code, const char* message, logical persistent, int type);

namespace hx::feature {
// Tests and sessions: the feature's last update failed with code and message.
void set_update_failure(tag_t feature, int code, const char* message);
}  // namespace hx::feature
