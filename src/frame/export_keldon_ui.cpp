// "Export Keldon": the user selects solid bodies (by picking or by name),
// chooses the kernel version to write, then names a file in the host's file
// box; the bodies are written by the host's exporter. A bad or existing file
// name brings the file box back; an existing file is never overwritten.
#include "frame/export_keldon_ui.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/bui.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxentity/qx.h"
#include "hxmessages/messages.h"
#include "hxmessages/nlm.h"
#include "hxpartdoc/part.h"

namespace {

struct KernelVersion {
    const char* label;  // the version right-aligned in four characters, " - ", the release
    int code;           // handed to the exporter; 0 is the current kernel
};

constexpr std::array<KernelVersion, 16> kVersions{{
    {"21.0 - Current Release", 0},
    {"19.0 - Earlier Release", 190},
    {"18.0 - Earlier Release", 180},
    {"17.0 - Earlier Release", 170},
    {"16.0 - Earlier Release", 160},
    {"15.0 - Earlier Release", 150},
    {"14.0 - Earlier Release", 140},
    {"13.0 - Earlier Release", 130},
    {"12.0 - Earlier Release", 120},
    {"11.0 - Earlier Release", 110},
    {"10.0 - Earlier Release", 100},
    {" 9.1 - Earlier Release", 91},
    {" 9.0 - Earlier Release", 90},
    {" 8.0 - Earlier Release", 80},
    {" 7.1 - Earlier Release", 71},
    {" 7.0 - Earlier Release", 70},
}};

constexpr int kTextFileType = 116;     // "x_t"
constexpr int kXmtTextFileType = 127;  // "xmt_txt"
constexpr int kNameSize = BUI_FILEBOX_NAME_SIZE;

// Remembered from one run to the next.
struct ExportKeldonSettings {
    int version_row = 0;
    QJUI_selection_s selection{};
};
ExportKeldonSettings& settings() {
    static ExportKeldonSettings s;
    return s;
}

// The selection dialog's state, handed to its callbacks.
struct ExportKeldonDialog {
    char name[kNameSize] = "";  // body name typed by the user, cleared at each start
    int version_row = 0;
    int nav_buttons[4] = {0, 1, 1, 1};  // OK insensitive until something is chosen
};

enum Item { NAME, VERSION_LABEL, VERSION, SELECTION, NAV_BUTTONS, ITEM_COUNT };

struct ChosenBodies {
    tag_t* bodies = nullptr;  // host allocator, freed by the command
    int count = 0;
    int version_code = 0;
};

int accept_object(tag_t object, QJUI_selection_s*, void*) {
    return PART_is_problem(PART_ask_part_of_object(object)) ? 0 : 1;
}

int selection_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s*) {
    auto* data = static_cast<ExportKeldonDialog*>(client);
    bool selected = !hx::selection::held(&settings().selection).empty();
    if (selected)
        mtChangeNavButtonSensitivity(dialog, 0, true);
    else if (data->name[0] == '\0')
        mtChangeNavButtonSensitivity(dialog, 0, false);
    return 0;
}

int name_changed(DLG_cb_data_s* dialog, void* client, QJUI_value_cb_s* value) {
    auto* data = static_cast<ExportKeldonDialog*>(client);
    std::snprintf(data->name, sizeof data->name, "%s", value && value->text ? value->text : "");
    bool selected = !hx::selection::held(&settings().selection).empty();
    mtChangeNavButtonSensitivity(dialog, 0, data->name[0] != '\0' || selected);
    return 0;
}

int show_selection_dialog(ExportKeldonDialog& data) {
    static const char* labels[kVersions.size()];
    for (std::size_t i = 0; i < kVersions.size(); ++i) labels[i] = kVersions[i].label;
    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_TEXT_ITEM, &items[NAME], data.name, kNameSize, "Name",
                 MT_LABEL_ITEM, &items[VERSION_LABEL], "Keldon Version For Export",
                 MT_RADIO_BOX_ITEM, &items[VERSION], &data.version_row, "Version", int(kVersions.size()), labels,
                 MT_SELECTION_ITEM, &items[SELECTION], &settings().selection, "Select Solids",
                 MT_NAV_BUTTONS_ITEM, &items[NAV_BUTTONS], data.nav_buttons, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[NAME], 5, MT_REASON_ACTIVATE, name_changed, &data, 0, 0,
                              1, &items[SELECTION], 5, MT_REASON_SELECTION_CHANGED, selection_changed, &data, 0, 0, 0);
    MT_attributes_s attributes;
    MT_init_attributes(&attributes, 6);
    attributes.dialog_name = "Export Keldon";
    return mtDialogExtended("Select solids for export", "Select solids for export", ITEM_COUNT, items, &attributes);
}

void show_error(const char* text) {
    const char* lines[] = {text};
    mtMessage(MT_MESSAGE_ERROR, lines, 1);
}

// Runs the selection dialog until the user cancels or confirms a non-empty
// selection. Returns -2 with `chosen` filled, or -3.
int select_bodies(ChosenBodies& chosen) {
    brevel::HelpContext help("gwy_export");
    brevel::ScopeExit clear_areas([] {
        mtPromptArea("");
        mtClearStatusArea();
    });
    try {
        mtClearStatusArea();
        QJUI_selection_s& selection = settings().selection;
        SEL_set_defaults(&selection, 32, 0, accept_object, nullptr, nullptr);
        const int solids[1][3] = {{70, 0, 0}};
        SEL_enable_filter_triples(&selection, 1, solids);

        ExportKeldonDialog data;
        data.version_row = settings().version_row;
        for (;;) {
            int response = show_selection_dialog(data);
            settings().version_row = data.version_row;
            if (response == MT_BACK_RESPONSE || response == MT_CANCEL_RESPONSE) return MT_CANCEL_RESPONSE;
            if (response != MT_OK_RESPONSE) {
                ERROR_internal(__FILE__, __LINE__, "Unexpected response %d", response);
                return MT_CANCEL_RESPONSE;
            }
            if (data.name[0] != '\0') {
                SEL_process_name_selection(&selection, data.name, 1);
                data.name[0] = '\0';
            }
            SEL_list_p list = SEL_ask_list(&selection);
            if (list == nullptr || list->count <= 0 || list->objects == nullptr) {
                SEL_free_list(list);
                data.nav_buttons[0] = 0;
                continue;
            }
            chosen.bodies = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(list->count)));
            if (chosen.bodies == nullptr) {
                SEL_free_list(list);
                show_error("Not enough memory to export the selected bodies.");
                return MT_CANCEL_RESPONSE;
            }
            chosen.count = list->count;
            for (int i = 0; i < list->count; ++i) chosen.bodies[i] = list->objects[i].object;
            chosen.version_code = kVersions[static_cast<std::size_t>(data.version_row)].code;
            SEL_free_list(list);
            return MT_OK_RESPONSE;
        }
    } catch (Norvik::Error::Exception& e) {
        e.addLocation(__FILE__, __LINE__);
        throw;
    }
}

bool ends_with(const std::string& text, const char* tail) {
    std::size_t n = std::strlen(tail);
    return text.size() >= n && text.compare(text.size() - n, n, tail) == 0;
}

// The base name with the extension of the chosen filter: a name that already
// ends like a transmit file ("_t", "_txt") loses its last extension first.
std::string transmit_name(std::string base, const char* extension) {
    bool transmit_like = (base.size() >= 3 && (ends_with(base, "_t") || ends_with(base, "_T"))) ||
                         (base.size() >= 5 && (ends_with(base, "_txt") || ends_with(base, "_TXT")));
    if (transmit_like) {
        // A name such as "wing_t" has no extension to cut: it stays whole.
        std::size_t dot = base.find_last_of('.');
        if (dot != std::string::npos) base.erase(dot);
    }
    return base + "." + extension;
}

// Writes the file. Returns 0 when done, 1 to ask the user for another name.
int export_to_file(const char* typed_name, const ChosenBodies& chosen) {
    char expanded[CFI_MAX_SPEC + 1], directory[CFI_MAX_SPEC + 1], base[CFI_MAX_SPEC + 1];
    if (CFI_expand_filename(typed_name, -1, expanded) != 0 || CFI_split_filespec(expanded, directory, base) != 0) {
        show_error("Invalid Filename.");
        return 1;
    }
    std::string filter = BUI_get_filter_name(1);
    bool xmt = filter.size() >= 8 && (ends_with(filter, "xmt_txt") || ends_with(filter, "XMT_TXT"));
    const char* extension = xmt ? "xmt_txt" : "x_t";
    int file_type = xmt ? kXmtTextFileType : kTextFileType;
    std::string name = transmit_name(base, extension);

    char merged[CFI_MAX_SPEC + 1], spec[kNameSize];
    if (CFI_merge_filespec(directory, name.c_str(), file_type, merged) != 0 || bui_Util_ConvertToCFI(merged, spec) != 0 ||
        CFI_validate_file_specification(spec, file_type) != 0) {
        show_error("Invalid Filename.");
        return 1;
    }
    int status = 1;
    fm1500(spec, file_type, &status);
    if (status == 0) {
        show_error("File already exists.");
        return 1;
    }
    mtStatusAreaImmediate("Exporting Keldon Archive File");
    try {
        QX_export(chosen.bodies, chosen.count, spec, 0, 0, chosen.version_code);
    } catch (Norvik::Error::Exception& e) {
        e.addLocation(__FILE__, __LINE__);
        ERROR_note(__FILE__, __LINE__, "Keldon export failed: %s", e.askSyslogMessage().c_str());
        char text[2 * kNameSize + 256];
        NLM_format_string(text, sizeof text, "%s %T\n", spec, e.askSyslogMessage().c_str());
        show_error(text);
        return 1;
    }
    mtClearStatusArea();
    return 0;
}

}  // namespace

extern "C" void UI_MODL_export_keldon() {
    brevel::SelectionScope scope(SEL_scope_across_parts);
    ChosenBodies chosen;
    brevel::ScopeExit free_bodies([&chosen] { SM_free(chosen.bodies); });
    if (select_bodies(chosen) != MT_OK_RESPONSE) return;
    for (;;) {
        char name[kNameSize] = "";
        if (BUI_create_filebox(1, "Choose Keldon File", "Export Keldon", name, 0, nullptr) != MT_OK_RESPONSE) return;
        if (export_to_file(name, chosen) == 0) return;
    }
}
