/*
 * Runs the properties dialog of one object. UI_OBJ_edit_properties looks up the library's export,
 * lets it append items and fill the data of the General page, then puts its own open, Apply and OK
 * callbacks behind them and starts the dialog. The callbacks get the stack-held Pages as their
 * client data and pass control on to the page's own functions. Pages releases the page record and
 * name when the function returns.
 */
#include "hxdialog/obj_properties.h"

#include <string>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxsystem/ldr.h"
#include "standin/host_call.h"
#include "standin/journal.h"

namespace {

// Every page of the dialog: the host's properties dialog of one object has
// the General page of the library.
struct Pages {
    // Value-initialised, so the page's callbacks stay null until the library fills them in; the
    // null tests below rest on that.
    UI_OBJ_page_data_s general{};

    void update(DLG_cb_data_s* dialog) {
        if (general.update) general.update(dialog, general.page_record);
    }
    logical apply(DLG_cb_data_s* dialog) {
        return general.apply ? general.apply(dialog, general.page_record) : false;
    }
    ~Pages() {
        // The host frees its pages whatever way the dialog ended.
        if (general.free) general.free(general.page_record);
        SM_free(general.page_name);
    }
};

int opened(DLG_cb_data_s* dialog, void* pages, QJUI_value_cb_s*) {
    static_cast<Pages*>(pages)->update(dialog);
    return 0;
}

int applied(DLG_cb_data_s* dialog, void* pages, QJUI_value_cb_s*) {
    auto* all = static_cast<Pages*>(pages);
    all->apply(dialog);
    all->update(dialog);
    return 0;
}

int accepted(DLG_cb_data_s* dialog, void* pages, QJUI_value_cb_s*) {
    static_cast<Pages*>(pages)->apply(dialog);
    return 1;
}

}  // namespace

int UI_OBJ_edit_properties(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<int>();
    const std::string shown = std::to_string(object);
    auto add_page = reinterpret_cast<UI_OBJ_add_page_f>(hx::loader::library_export("UI_FEAT_add_general_properties"));
    // Room for the page's 64 items and the three callback items appended below: with index at 64
    // these take slots 64, 65 and 66.
    MT_item_s items[UI_OBJ_max_page_items + 3];
    for (auto& item : items) MT_initialize_item(&item);
    Pages pages;
    pages.general.page_kind = UI_OBJ_PAGE_GENERAL;
    pages.general.object = object;
    int index = 0;
    if (add_page) add_page(items, &index, &pages.general);
    // The running index doubles as the answer: it is still 0 when the export was not found or
    // added no item.
    if (index <= 0) {
        hx::journal().add_event("properties.no-page", shown);
        return MT_CANCEL_RESPONSE;
    }
    if (index > UI_OBJ_max_page_items)
        ERROR_raise(__FILE__, __LINE__, ERROR_INTERNAL_CODE, "properties page of %d items", index);
    mtVaAddItems(MT_OPEN_CB_ITEM, &items[index++], opened, &pages, 0);
    mtVaAddItems(MT_APPLY_CB_ITEM, &items[index++], applied, &pages, 0);
    mtVaAddItems(MT_OK_CB_ITEM, &items[index++], accepted, &pages, 0);
    hx::journal().add_event("properties.open", shown);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    const int result = mtDialogExtended("", "Object Properties", index, items, &attributes);
    hx::journal().add_event("properties.close", std::vector<std::string>{shown, std::to_string(result)});
    return result;
}
