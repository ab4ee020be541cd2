// Sheet from Curves: a status dialog with two lasting toggles, then the
// host's hidden-line library makes sheets from the curves of the part on
// five scratch lists, under an undo mark "Sheet". The library is loaded
// when the command runs; without it the command ends with nothing changed.
#include <array>
#include <utility>

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/wf.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdisplay/hidlin.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxsystem/ldr.h"
#include "sheet_editing/ui_feat_fillet_menu.h"

namespace brevel::sheet_editing {
namespace {

constexpr int kEnded[] = {-4, -3};
constexpr int kStatusAbort = 0, kStatusAgain = 1, kStatusNoSheet = 4;
constexpr int kErrorFailure = 5;
constexpr int kModuleVersion = 1;

// Kept while the library is loaded.
struct SheetMenuMemory {
    int cycle_by_layer = 0;
    int warnings = 0;
    bool ran = false;
};
SheetMenuMemory& memory() {
    static SheetMenuMemory m;
    return m;
}

// The five scratch lists of one attempt, named as the hidden-line library
// expects them, their ids in `hidlin`; all deleted when the attempt ends.
class SheetLists {
public:
    SheetLists() {
        const std::array<std::pair<const char*, std::int32_t*>, 5> lists{{{"ASCSRF", &hidlin.surfaces},
                                                                         {"ASACRV", &hidlin.all_curves},
                                                                         {"ASCCRV", &hidlin.used_curves},
                                                                         {"AUTSRF", &hidlin.made_surfaces},
                                                                         {"ASERRF", &hidlin.errors}}};
        // A constructor that throws runs no destructor: the lists made so
        // far go before the error leaves.
        try {
            for (std::size_t i = 0; i < lists.size(); ++i) {
                const int empty = 0;
                wf101(lists[i].first, 1, &ids_[i]);
                *lists[i].second = ids_[i];
                if (ids_[i] != 0) wf222(ids_[i], 1, &empty);
            }
        } catch (...) {
            delete_lists_best_effort();
            throw;
        }
    }
    SheetLists(const SheetLists&) = delete;
    SheetLists& operator=(const SheetLists&) = delete;
    ~SheetLists() noexcept(false) { end(); }
    void end() {
        end_.run([this] {
            for (int& id : ids_)
                if (id != 0) wf131(std::exchange(id, 0));
        });
    }

private:
    void delete_lists_best_effort() noexcept {
        for (int& id : ids_) {
            try {
                if (id != 0) wf131(std::exchange(id, 0));
            } catch (...) {
            }
        }
    }
    std::array<int, 5> ids_{};
    GuardEnd end_;
};

// The status dialog: its result.
int sheet_status_dialog() {
    MT_item_s items[2];
    mtVaAddItems(MT_TOGGLE_ITEM, &items[0], &memory().cycle_by_layer, "Cycle by Layer",  //
                 MT_TOGGLE_ITEM, &items[1], &memory().warnings, "Warnings", 0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended("Set status", "Sheets from Curve", 2, items, &attributes);
}

HIDLN_auto_surface_fn_t load_auto_surface() {
    LDR_function_t* table = nullptr;
    if (LDR_load_module(HIDLN_MODULE, HIDLN_INIT_FUNCTION, kModuleVersion, &table) != 0 || table == nullptr) {
        ERROR_note(__FILE__, __LINE__, "Could not load the hidden-line library");
        return nullptr;
    }
    return reinterpret_cast<HIDLN_auto_surface_fn_t>(table[0]);
}

void report_error(int error) {
    mtClearStatusArea();
    if (error == kErrorFailure) {
        const C_MSG_s message = C_MSG_title("--Error--*Sheets from Curves Failure");
        gt112(&message);
        return;
    }
    const C_MSG_s message = C_MSG_title("Undefined Error =           ");
    ugerr(&message, &error);
}

}  // namespace
}  // namespace brevel::sheet_editing

void UI_FEAT_sheet_menu() {
    using namespace brevel;
    using namespace brevel::sheet_editing;
    HelpContext help("DSN_sheets_from_curves", HelpContext::primary);
    const HIDLN_auto_surface_fn_t auto_surface = load_auto_surface();
    if (auto_surface == nullptr) return;
    SheetMenuMemory& remembered = memory();
    hidlin.tolerance = srfc1.distance_tolerance;
    hidlin.cycle_mode = 1;
    hidlin.setting_a = 1;
    hidlin.setting_b = 1;
    if (!remembered.ran) hidlin.warnings = 2;
    remembered.ran = true;
    if (hidlin.warnings != 2) remembered.warnings = 1;
    int status = 0;
    for (;;) {
        const int result = sheet_status_dialog();
        status = result + 5;
        if (result == kEnded[0] || result == kEnded[1]) break;
        hidlin.cycle_mode = remembered.cycle_by_layer != 0 ? 1 : 4;
        hidlin.warnings = remembered.warnings != 0 ? 1 : 2;
        SheetLists lists;
        CMERR_set_undo_mark("Sheet");
        int error = 0;
        auto_surface(&status, &error);
        if (status == kStatusAgain) continue;
        if (status == kStatusAbort) {
            hl0095(&hidlin.made_surfaces);
            lists.end();
            ABORT_standard_qj_abort();
            return;
        }
        if (error != 0) report_error(error);
        break;
    }
    if (status == kStatusNoSheet) {
        const char* lines[] = {"Unable to create sheet body."};
        mtWarningDialog("Sheet from Curves", lines, 1, false, nullptr);
    }
}
