// A dialog laid out as the Face Analysis dialog's items that the settings,
// range and tolerance routines address, so that a test runs one routine
// without the dialog's own callbacks: items 0 to 76 of the kinds the
// routines expect, what no routine addresses a label; its handle once it is up.
#pragma once

#include "hxdialog/mt.h"

// Items 0 to 76 of the kinds the routines expect; what no routine
// addresses is a label.
struct FaceAnalysisLayout {
    static constexpr int kCount = 77;
    MT_item_s items[kCount];
    int ints[kCount] = {};
    double reals[kCount] = {};
    MT_scale_options_s middle{}, scale{};
    DLG_cb_data_s* dialog = nullptr;

    static int created(DLG_cb_data_s* dialog, void* self, QJUI_value_cb_s*) {
        static_cast<FaceAnalysisLayout*>(self)->dialog = dialog;
        return 1;
    }
    FaceAnalysisLayout() {
        static const char* const radius[] = {"Gaussian", "Maximum", "Minimum", "Mean",
                                             "##92Normal", "Sectional", "U", "V"};
        static const char* const display[] = {"Fringe", "Hedgehog", "Contour Lines"};
        static const char* const resolution[] = {"Coarse", "Standard", "Fine", "Extra Fine",
                                                 "Super Fine", "Ultra Fine", "Customize..."};
        static const char* const colours[] = {"3", "5", "7"};
        static const char* const legend[] = {"Blend", "Sharp"};
        MT_init_scale_options_extended(&middle, -0.01, 0.01, 7, 1, 1, 0, true, true, "", "");
        MT_init_scale_options_extended(&scale, 0.0001, 10, 1, 1, 1, 0, true, true, "", "");
        for (auto& it : items) MT_initialize_item(&it);
        for (int i = 0; i < kCount; ++i) {
            MT_item_s* it = &items[i];
            switch (i) {
            case 0: mtVaAddItems(MT_OPTION_MENU_ITEM, it, &ints[i], "Radius Type", 8, radius, 0); break;
            case 1: mtVaAddItems(MT_OPTION_MENU_ITEM, it, &ints[i], "Display Type", 3, display, 0); break;
            case 3: mtVaAddItems(MT_TOGGLE_ITEM, it, &ints[i], "Maintain Fixed Data Range", 0); break;
            case 7: mtVaAddItems(MT_SCALE_ITEM, it, &reals[i], "", &middle, 0); break;
            case 12: mtVaAddItems(MT_SCALE_ITEM, it, &reals[i], "", &scale, 0); break;
            case 8:
            case 9:
            case 10:
            case 18: mtVaAddItems(MT_REAL_ITEM, it, &reals[i], "", 0); break;
            case 19: mtVaAddItems(MT_INTEGER_ITEM, it, &ints[i], "Number of Contour Lines", 0); break;
            case 60: mtVaAddItems(MT_OPTION_MENU_ITEM, it, &ints[i], "", 7, resolution, 0); break;
            case 69: mtVaAddItems(MT_RADIO_BOX_ITEM, it, &ints[i], "", 2, legend, 0); break;
            case 70: mtVaAddItems(MT_OPTION_MENU_ITEM, it, &ints[i], "Number of Colors", 3, colours, 0); break;
            case 71: mtVaAddItems(MT_ROLE22_CB_ITEM, it, created, this, 0); break;
            default: mtVaAddItems(MT_LABEL_ITEM, it, "", 0); break;
            }
        }
    }
    int run() { return mtDialog("Select faces to analyze", "Face Analysis", kCount, items); }
};
