// The Edit Face toolbox command: a dialog of four operations shown again
// after each one, until the host ends the command by an exception.
#include "sheet_editing/editf_face_toolbox.h"

#include <exception>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/app_window.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxfeature/editf.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/assembly.h"
#include "hxsystem/system.h"
#include "hxundo/undo.h"

namespace {

constexpr const char* kSource = "ui_editf_face";
// Host events the toolbox's callbacks act on.
constexpr int kEventLeaveDialog = 4, kEventStatus = 5, kEventCommandEnded = 19, kEventUpdates = 25;

// The entry the toolbox dialog binds: -1 before each display.
int s_selected_operation = -1;

void clear_module_file_state() {
    const int reset = 1;
    mod_file_clear(&reset);
}

// Items 2, 4 and 5: the event code comes as the reason, its flag as the integer.
int toolbox_event(DLG_cb_data_s*, void*, QJUI_value_cb_s* event) {
    if (event == nullptr) return 0;
    switch (event->reason) {
    case kEventLeaveDialog:
        mtClearStatusArea();
        unlock_undo_button();
        break;
    case kEventStatus: mtClearStatusArea(); break;
    case kEventCommandEnded:
        clear_module_file_state();
        UI_EDITF_do_updates();
        ASSY_set_dic_ok(1);
        unlock_undo_button();
        garbage_collection();
        break;
    case kEventUpdates:
        if (event->integer != 0) UI_EDITF_do_updates();
        break;
    default: break;
    }
    return 0;
}

// Item 3, the host's notifications: after its Delete, the pending updates.
int host_notification(DLG_cb_data_s*, void*, QJUI_value_cb_s* event) {
    if (event != nullptr && event->integer == hx::dialog::kDeleteCommandEvent && event->real != 0)
        UI_EDITF_do_updates();
    return 0;
}

// The guard around an operation: what leaves it goes on to the host as the
// host's exception, with the toolbox's source position on its trail.
[[noreturn]] void pass_on(std::exception_ptr caught) {
    const auto clear_quietly = [] {
        try {
            clear_module_file_state();
        } catch (...) {
            brevel::log_dropped_host_error();
        }
    };
    try {
        std::rethrow_exception(caught);
    } catch (Norvik::Error::Exception& e) {
        e.addLocation(kSource, __LINE__);
        clear_quietly();
        throw;
    } catch (const std::exception& e) {
        Norvik::Error::Severe converted(e);
        converted.addLocation(kSource, __LINE__);
        clear_quietly();
        throw converted;
    }
}

}  // namespace

int ui_editf_face_toolbox_dialog() {
    static const char* const labels[] = {"Move Face", "Replace Face", "Delete Face", "Resize Face"};
    static const char* const bitmaps[] = {"moveface", "replaceface", "deleteface", "resizeface"};
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    attributes.edit_flag = true;
    s_selected_operation = -1;
    int client_data = 1;
    MT_item_s items[5];
    for (MT_item_s& item : items) MT_initialize_item(&item);
    items[0].kind = MT_BITMAP_CHOICE_ITEM;
    items[0].value = &s_selected_operation;
    items[0].integer_option = 1;
    items[0].choice_count = 4;
    items[0].choices = labels;
    items[0].choice_bitmaps = bitmaps;
    brevel::callback_item(items[1], MT_ROLE22_CB_ITEM, toolbox_event, &client_data);
    brevel::callback_item(items[2], MT_ROLE32_CB_ITEM, host_notification, &client_data);
    brevel::callback_item(items[3], MT_ROLE25_CB_ITEM, toolbox_event, &client_data);
    brevel::callback_item(items[4], MT_EXIT_HOOK_CB_ITEM, toolbox_event, &client_data);
    unlock_undo_button();
    const int result = mtDialogExtended("Choose Edit operation", "Edit Face", 5, items, &attributes);
    if (result == MT_BACK_RESPONSE || result == MT_CANCEL_RESPONSE || result == MT_OK_RESPONSE) UI_APP_event_loop();
    lock_undo_button();
    // Delayed update mode refuses nothing here: the refusals it once had
    // were of entries (Subdivide, Join) this list no longer holds.
    return s_selected_operation + 1;
}

void ui_editf_face_run_operation(int operation) {
    EditfDeleteRecord* record = nullptr;
    brevel::ScopeExit free_record([&record] { SM_free(record); });
    switch (operation) {
    case EDITF_MOVE_FACE: ui_editf_face_move(); break;
    case EDITF_REPLACE_FACE: ui_editf_face_replace(); break;
    case EDITF_DELETE_FACE:
        record = static_cast<EditfDeleteRecord*>(SM_calloc(1, sizeof(EditfDeleteRecord)));
        if (record == nullptr) return;
        ui_editf_face_delete(record);
        break;
    case EDITF_RESIZE_FACE: ui_editf_face_resize(); break;
    default: return;
    }
    int status = 0;
    UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
    // The importance Delete Face gave its mark is taken back after the update.
    if (record != nullptr && record->changed)
        UNDO_QJ_restore_mark_importance(record->mark, nullptr, record->importance);
}

void UI_EDITF_face_toolbox(int) {
    SEL_set_default_scope(SEL_scope_work_part);
    brevel::HelpContext help("DSN_face_edit", brevel::HelpContext::primary);
    // The dialog unlocks the Undo button and locks it again after each
    // showing; the host's exception leaves it as the toolbox found it.
    brevel::UndoButtonSetting undo_button(undo_is_unlocked());
    for (;;) {
        const int operation = ui_editf_face_toolbox_dialog();
        if (operation == 0) continue;
        try {
            ui_editf_face_run_operation(operation);
        } catch (const std::exception&) {
            pass_on(std::current_exception());
        }
    }
}
