// The user-defined-feature palette. The host asks for a library's palette
// document when it opens its window; each feature becomes a "PaletteEntry"
// with an "ObjectData" element that carries its part file, preview, web
// page and name. Activating an entry places the feature through the same
// entry as the library browser.
#include "udf/udfs_palette.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxcore/cfi.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/ui_exits.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/app.h"
#include "hxmodel/udfs_library.h"
#include "hxpartdoc/qaf.h"
#include "hxpdm/qjmgr.h"
#include "hxundo/undo.h"
#include "udf/udfs_browser.h"
#include "udf/udfs_entries.h"
#include "udf/udfs_library_setup.h"
#include "udf/udfs_placement.h"

namespace {

// Fills palette documents with one entry per library feature and reacts when an entry is
// activated. Set-up registers an entry class and a dynamic module with two callbacks: one builds
// the document for a library, the other reads an entry's "ObjectData" back and places the feature
// or opens a further library. Builder and reader share no data but the document, so the element
// names written must match those read. Whether the library lives in data management decides how
// part files are checked and where an entry's image comes from.
constexpr const char kModule[] = "UDF_PAL";
constexpr const char kEntryClass[] = "UserDefinedFeature";
constexpr const char kBitmap[] = "userdefined";
// The same three applications are tested by name when an entry is activated, so a change here
// needs the same change there.
constexpr const char kApplications[] = "QJ_APP_MODELING, QJ_APP_STUDIO, QJ_APP_ZORP";
constexpr int kPaletteError = 670418, kNoDatabase = 670412, kMissingFile = 670419, kWrongApplication = 670532;
// Tells the caller of the build callback that the palette file is already on disk and that nothing
// was built.
constexpr int kPaletteFileExists = -1;

struct PaletteState {
    // Set only after a load that succeeded, so a failed load is tried again at the next build.
    bool configuration_loaded = false;
};

PaletteState& palette_state() {
    static PaletteState state;
    return state;
}

bool is_pdm_library() { return UDFS_get_config()->pdm != 0; }

// The existence call answers 0 for a file that exists; a null or empty name counts as missing
// without asking.
bool file_exists(const char* file) { return file != nullptr && file[0] != '\0' && CFI_ask_file_exist(file) == 0; }

// A null text is written as an empty one, so the element is present in every entry.
QJXML_node_t append_text_element(QJXML_document_t document, QJXML_node_t parent, const char* name, const char* text) {
    QJXML_node_t element = pvtbl_qjxml->create_element(document, name);
    pvtbl_qjxml->append_child(element, pvtbl_qjxml->create_text_node(document, text ? text : ""));
    pvtbl_qjxml->append_child(parent, element);
    return element;
}

// A file name of a library that has no folder of its own, taken in the
// default directory when it is not there already and the file exists there.
std::string resolve_part_file(const char* library, const char* name) {
    std::string resolved = name ? name : "";
    char path[UDFS_MAX_TEXT + 1] = {};
    // A library with a path of its own keeps the name untouched; the default directory serves only
    // the others.
    if (UDFS_ask_path_of_library(library, path, 0) == 0 && path[0] != '\0') return resolved;
    char* directory = nullptr;
    CFI_get_default_directory(1, &directory);
    brevel::ScopeExit free_directory([directory] { SM_free(directory); });
    // A name that already carries the directory is not merged again.
    if (directory == nullptr || resolved.find(directory) != std::string::npos) return resolved;
    char merged[CFI_MAX_SPEC + 1] = {};
    // The merged name is taken only if that file exists. With directory "/udf" and name "a.prt",
    // the result names the file under "/udf" when it is there, else stays "a.prt".
    if (CFI_merge_filespec(directory, resolved.c_str(), CFI_TYPE_UNKNOWN, merged) == 0 && file_exists(merged))
        resolved = merged;
    return resolved;
}

// The kind is matched anywhere in the folder name. The statistics themselves are not used: that
// they can be read is the proof that the folder is there, so they are freed at once.
bool folder_has_stats(const char* file, int count, char** folders, const char* kind) {
    for (int i = 0; i < count; ++i) {
        if (folders[i] == nullptr || std::strstr(folders[i], kind) == nullptr) continue;
        QAF_folder_stats_t* stats = nullptr;
        if (QAF_meta_ask_folder_stats(file, folders[i], &stats) == 0) {
            SM_free(stats);
            return true;
        }
    }
    return false;
}

bool folder_opens(const char* file, const char* folder) {
    int handle = 0;
    if (QAF_open_folder(file, folder, "RT", &handle) != 0) return false;
    QAF_close_folder(handle);
    return true;
}

// A name found on disk is judged by the folders the file lists. Any other name is tried as a
// data-management part name, and only while that system is active.
bool part_has_image_folder(const char* part_file) {
    if (part_file == nullptr || part_file[0] == '\0') return false;
    if (CFI_ask_file_exist(part_file) == 0) {
        int count = 0;
        char** folders = nullptr;
        QAF_meta_ask_folders(part_file, &count, &folders);
        brevel::ScopeExit free_folders([&] {
            for (int i = 0; folders != nullptr && i < count; ++i) SM_free(folders[i]);
            SM_free(folders);
        });
        return folder_has_stats(part_file, count, folders, "images") ||
               folder_has_stats(part_file, count, folders, "drawings");
    }
    if (!RTENV_ask_qjmanager_active()) return false;
    try {
        char file[QJMGR_FILE_SIZE] = {};
        QJMGR_decode_cli_part_file(part_file, file);
        return folder_opens(file, "images/preview") || folder_opens(file, "images/drawings/%s/preview");
    } catch (const Norvik::Error::Exception&) {
        return false;
    }
}

// A data-management library always uses the converted part name. Otherwise the part file is the
// image source if it holds an image folder, and the preview file if it does not.
std::string image_source(const std::string& part_file, const std::string& preview_file) {
    if (is_pdm_library()) {
        char cli[QJMGR_FILE_SIZE] = {};
        QJMGR_convert_name_to_cli(part_file.c_str(), cli);
        return cli;
    }
    return part_has_image_folder(part_file.c_str()) ? part_file : preview_file;
}

// Holds copies of the texts, so an entry does not depend on the library's arrays, which are freed
// separately.
struct PaletteFeature {
    std::string name, part_file, preview_file, web_page, feature;
};

void add_palette_entry(XERCES_DOM_ctx* context, const PaletteFeature& f, int number) {
    QJXML_document_t document = pvtbl_qjxml->document_of_context(context);
    QJXML_node_t palette = pvtbl_qjxml->document_element(document);
    if (palette == nullptr) {
        if (MACH__checking_level > 0) ERROR_assertion_failed(__FILE__, __LINE__, "rootPaletteElem != NULL");
        return;
    }
    const std::string image = image_source(f.part_file, f.preview_file);
    char id[32];
    std::snprintf(id, sizeof id, "id%d", number);
    // An empty web page is passed as null here, while the "WebURL" element below still gets an
    // empty text.
    QJXML_node_t entry = PAL_create_entry_node(context, id, f.name.c_str(), f.web_page.empty() ? nullptr : f.web_page.c_str(),
                                               nullptr, nullptr, image.c_str(), "CGM");
    pvtbl_qjxml->append_child(palette, entry);
    QJXML_node_t object = pvtbl_qjxml->create_element(document, "ObjectData");
    pvtbl_qjxml->set_attribute(object, "class", kEntryClass);
    append_text_element(document, object, "Filename", f.part_file.c_str());
    append_text_element(document, object, "Preview", f.preview_file.c_str());
    append_text_element(document, object, "WebURL", f.web_page.c_str());
    append_text_element(document, object, "Feature", f.feature.c_str());
    pvtbl_qjxml->append_child(entry, object);
}

// The texts of the children of an entry's "ObjectData" element.
struct EntryTexts {
    char* part_file = nullptr;
    char* preview_file = nullptr;
    char* web_page = nullptr;
    char* feature = nullptr;
    EntryTexts() = default;
    // The destructor frees the four texts, so a copy would free them a second time.
    EntryTexts(const EntryTexts&) = delete;
    EntryTexts& operator=(const EntryTexts&) = delete;
    ~EntryTexts() {
        SM_free(part_file);
        SM_free(preview_file);
        SM_free(web_page);
        SM_free(feature);
    }
};

void read_palette_entry(QJXML_node_t object_data, EntryTexts& texts) {
    struct Field {
        const char* element;
        char* EntryTexts::*text;
    };
    static constexpr Field kFields[] = {{"Filename", &EntryTexts::part_file},
                                        {"Preview", &EntryTexts::preview_file},
                                        {"WebURL", &EntryTexts::web_page},
                                        {"Feature", &EntryTexts::feature}};
    for (QJXML_node_t child = pvtbl_qjxml->first_child_element(object_data); child != nullptr;
         child = pvtbl_qjxml->next_sibling(child)) {
        const char* name = pvtbl_qjxml->node_name(child);
        // The first child of each name wins; the null test also keeps a repeated element from
        // overwriting, and so leaking, a text already held.
        for (const Field& field : kFields)
            if (name != nullptr && std::strcmp(name, field.element) == 0 && texts.*field.text == nullptr)
                texts.*field.text = PAL_ask_node_text(child);
    }
}

bool in_palette_application() {
    const char* application = APP_ask_application_name(APP_ask_current_application());
    for (const char* allowed : {"QJ_APP_MODELING", "QJ_APP_ZORP", "QJ_APP_STUDIO"})
        if (std::strcmp(application, allowed) == 0) return true;
    return false;
}

bool entry_files_exist(const EntryTexts& texts) {
    // The preview must be a file on disk for both kinds of library; only the part file is looked
    // up through data management. An entry with an empty preview text therefore counts as
    // incomplete.
    const bool preview = file_exists(texts.preview_file);
    if (is_pdm_library()) return QJMGR_check_file_existence(texts.part_file) == 0 && preview;
    return file_exists(texts.part_file) && preview;
}

}  // namespace

// The class name registered here is the one written to each entry's "class" attribute, and the
// module name is the one used to open the windows; both pairs must stay equal.
void UDFS_pal_init_module() {
    PAL_entry_class_data_s entry_class{};
    PAL_init_entry_class_data(&entry_class, kEntryClass, UDFS__palette_entry_cb);
    entry_class.display_name = "User Defined Feature";
    entry_class.bitmap = kBitmap;
    PAL_register_entry_class(&entry_class);
    PAL_dynamic_module_data_s module{};
    PAL_init_dynamic_module_data(&module, kModule);
    module.presentation = "UDFPalPresentation";
    module.bitmap = kBitmap;
    PAL_register_dynamic_palette_module(&module, 0, UDFS__build_palette_cb);
}

int UDFS__build_palette_cb(XERCES_DOM_ctx* context, const char* library, const char* palette_file) {
    // The configuration must be loaded before the library is looked up, and one successful load
    // serves all later builds.
    if (!palette_state().configuration_loaded) {
        if (UDFS_lib_load_configuration() != 0) return kPaletteError;
        palette_state().configuration_loaded = true;
    }
    if (library == nullptr || !UDFS_does_library_exist(library, 0)) {
        ERROR_lprintf("UDF_PAL: Library does not exist %s\n", library ? library : "");
        return kPaletteError;
    }
    if (file_exists(palette_file)) return kPaletteFileExists;
    QJXML_node_t palette = PAL_create_empty_palette(context, library, library, nullptr, kApplications);
    PAL_set_palette_bitmap(palette, kBitmap);
    UDFS__build_library_palette(context, library);
    return 0;
}

std::string UDFS__palette_feature_text(const char* name) {
    std::string feature = name ? name : "";
    // Cuts at the last slash only: "a/b/c" gives "a/b", while a name without a slash is kept
    // whole.
    if (const std::size_t slash = feature.rfind('/'); slash != std::string::npos) feature.erase(slash);
    return feature;
}

int UDFS__build_library_palette(XERCES_DOM_ctx* context, const char* library) {
    if (context == nullptr) return 1;
    // The local index is rebuilt from data management first, because the query below reads the
    // features from the library database.
    if (is_pdm_library()) UDFS_build_lib_index_from_pdm(library, UDFS_get_config()->local_database_file);
    char** names = nullptr;
    char** part_files = nullptr;
    char** preview_files = nullptr;
    char** web_pages = nullptr;
    int count = 0;
    UDFS_ask_udfs_from_library(0, library, &names, &part_files, &preview_files, &web_pages, &count);
    // The guard frees each text and then its array, also when building an entry throws; null
    // arrays are passed over.
    brevel::ScopeExit free_texts([&] {
        for (char** texts : {names, part_files, preview_files, web_pages}) {
            for (int i = 0; texts != nullptr && i < count; ++i) SM_free(texts[i]);
            SM_free(texts);
        }
    });
    // The entries the palette holds are numbered once; each entry added
    // after them takes the next number, as numbering them all again would.
    QJXML_node_t palette = pvtbl_qjxml->document_element(pvtbl_qjxml->document_of_context(context));
    // With three entries already present they become id0 to id2 and the first one added gets id3.
    int number = palette != nullptr ? UDFS__number_palette_entries(palette) : 0;
    for (int i = 0; i < count; ++i) {
        PaletteFeature f;
        f.name = names[i] ? names[i] : "";
        f.part_file = resolve_part_file(library, part_files[i]);
        f.preview_file = resolve_part_file(library, preview_files[i]);
        f.web_page = web_pages[i] ? web_pages[i] : "";
        f.feature = UDFS__palette_feature_text(names[i]);
        add_palette_entry(context, f, number++);
    }
    return 0;
}

// Rewrites the ids in document order from 0 and returns the next free number. Children that are
// not palette entries are skipped and use up no number.
int UDFS__number_palette_entries(QJXML_node_t palette) {
    int number = 0;
    for (QJXML_node_t child = pvtbl_qjxml->first_child_element(palette); child != nullptr;
         child = pvtbl_qjxml->next_sibling(child)) {
        const char* name = pvtbl_qjxml->node_name(child);
        if (name == nullptr || std::strcmp(name, "PaletteEntry") != 0) continue;
        char id[32];
        std::snprintf(id, sizeof id, "id%d", number++);
        pvtbl_qjxml->set_attribute(child, "id", id);
    }
    return number;
}

logical UDFS__palette_entry_cb(QJXML_node_t object_data, unsigned, const PAL_point_s*, unsigned) {
    if (!in_palette_application()) {
        CMERR_print_error(kWrongApplication);
        return false;
    }
    EntryTexts texts;
    read_palette_entry(object_data, texts);
    // An entry without a part file stands for a library: its feature text becomes the current
    // library and a window is opened on it, which needs the library database.
    if (texts.part_file == nullptr || texts.part_file[0] == '\0') {
        if (UDFS_ask_dbc_object() == nullptr) {
            CMERR_print_error(kNoDatabase);
            return false;
        }
        const char* library = texts.feature ? texts.feature : "";
        UDFS_set_current_library(library);
        PAL_create_dynamic_window(kModule, library);
        return true;
    }
    if (!UI_PAL_check_safe_to_open_part(NULL_TAG)) return false;
    if (!entry_files_exist(texts)) {
        CMERR_print_error(kMissingFile);
        return false;
    }
    int result = 0;
    {
        qjUIbeginException();
        // The inner block ends the exception state before the result is examined, and the guard
        // ends it even if the placement throws.
        brevel::ScopeExit end_exception([] { qjUIendException(); });
        result = UDFS_create_inst_frec(texts.feature ? texts.feature : "", texts.part_file,
                                       texts.preview_file ? texts.preview_file : "",
                                       texts.web_page ? texts.web_page : "");
    }
    // Only a missing file is reported here; any other result of the placement still answers true,
    // as an activation that was handled.
    if (result == kMissingFile) {
        CMERR_print_error(kMissingFile);
        return false;
    }
    return true;
}

void UDFS_pal_setup_palette() {
    char library[UDFS_MAX_TEXT + 1] = {};
    UDFS_get_current_library(library);
    // The remembered library may be empty or gone, in which case the first root library is shown
    // instead.
    if (library[0] == '\0' || !UDFS_does_library_exist(library, 0)) UDFS_get_first_root_library(library);
    if (PAL_create_dynamic_window(kModule, library) == nullptr) CMERR_print_error(kPaletteError);
}

void UDFS_pal_select_and_load_lib() {
    int mark = 0;
    CMERR_set_temp_undo_mark(&mark, nullptr);
    // The mark is temporary and goes on every way out. The guard runs after the catch block, so
    // the mark still exists when the changes are undone to it.
    brevel::ScopeExit delete_mark([&mark] {
        if (mark != 0) UNDO_QJ_delete_mark(mark, nullptr);
    });
    try {
        UDFS_ui_sel_frec_from_library(UDFS_BROWSER_PALETTE);
    } catch (const Norvik::Error::Exception& error) {
        if (mark != 0) UNDO_QJ_undo_to_mark(mark, nullptr);
        // The feature commands' own errors keep their code; all others are shown as the general
        // palette error.
        CMERR_print_error(UDFS_is_own_error(error.askCode()) ? error.askCode() : kPaletteError);
    }
}
