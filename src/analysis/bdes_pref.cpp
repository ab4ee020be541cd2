// Body Design Preferences: the dialog shows the host's deform flag as the
// output choice and writes it back, with the body-design views flag
// unchanged, on Apply and again on OK.
#include "analysis/bdes_pref.h"

#include "frame/scope_guards.h"
#include "hxdialog/mt.h"
#include "hxmessages/messages.h"
#include "hxvehicle/bdes_prefs.h"

namespace {

constexpr int kPunchHoles = 0;

// The dialog's settings, read from the host each time it opens.
struct BodyDesignSettings {
    int output_choice = kPunchHoles;  // 0 "Punch Holes", 1 "Emboss Sheet"
    int body_design_views = 0;        // not shown: written back as read
};

BodyDesignSettings& settings() {
    static BodyDesignSettings s;
    return s;
}

void apply_settings() {
    BDES_PREF_set_deform_flag(settings().output_choice != kPunchHoles);
    BDES_PREF_set_body_design_views_flag(settings().body_design_views != 0);
}

int apply_cb(DLG_cb_data_s*, void*, QJUI_value_cb_s*) {
    apply_settings();
    return 0;
}

int run_dialog() {
    static const char* const choices[] = {"Punch Holes", "Emboss Sheet"};
    brevel::HelpContext help("DSN_dfm_body_design_prefs");
    MT_item_s items[2];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    // Item kind 9 is the host's choice box of this dialog.
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[0], &settings().output_choice, "Sheet/Form Feature Output", 2, choices,
                 MT_APPLY_CB_ITEM, &items[1], apply_cb, nullptr, 0);
    return mtDialog("Specify your preferences for Body Design", "Body Design Preferences", 2, items);
}

}  // namespace

void BDES_PREF_dialog(int, void*, MB_callback_info_t*) {
    brevel::SpecialUiMode special;
    mtClearStatusArea();
    settings().output_choice = BDES_PREF_get_deform_flag() ? 1 : 0;
    settings().body_design_views = BDES_PREF_get_body_design_views_flag() ? 1 : 0;
    if (run_dialog() == MT_OK_RESPONSE) apply_settings();
    special.end();
}
