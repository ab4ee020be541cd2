// Customer-default lookup shared by the feature dialogs. The first failed
// lookup shows "Customer Defaults Error" with a "Suppress this Message"
// button; the button's shown flag is the warning's own on/off state, kept
// for the life of the library like the first-warning flag.
#include "form_features/ui_feat_default.h"

#include "hxcore/error.h"
#include "hxmessages/messages.h"

namespace {

constexpr const char* kTitle = "Customer Defaults Error";
constexpr int kSuppressAnswer = 2;

struct DefaultWarningState {
    bool first_warning = true;
    MT_BUTTONS_t buttons{};  // zero at load; button 2 shown means warnings are on
};

DefaultWarningState& warning_state() {
    static DefaultWarningState s;
    return s;
}

void UI_FEAT__warn_default_not_loaded(const char* key) {
    DefaultWarningState& s = warning_state();
    const char* lines[3] = {nat110("Unable to load Customer Default value:"), key,
                            nat110("Default value will be used instead.")};
    if (s.first_warning) {
        s.first_warning = false;
        s.buttons = MT_BUTTONS_t{{{true, ""}, {true, "Suppress this Message"}, {false, ""}}, {1, kSuppressAnswer, 3}};
    } else if (!s.buttons.button[1].show) {
        ERROR_lprintf("Unable to load Customer Default value: %s\n", key);
        return;
    }
    int answer = mtErrorDialog(kTitle, lines, 3, true, &s.buttons);
    if (answer == kSuppressAnswer) s.buttons.button[1].show = false;
}

}  // namespace

int UI_FEAT_get_default(const char* key, QJUI_CD_t kind, double* value, bool warn) {
    if (key == nullptr || value == nullptr) return UI_FEAT_ERR_BAD_ARGUMENT;
    int result = cdUIgetDefault(key, kind, 0, value);
    if (result != CDUI_READ && warn) UI_FEAT__warn_default_not_loaded(key);
    return result;
}
