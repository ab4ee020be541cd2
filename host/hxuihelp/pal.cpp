// The palette manager of the stand-in: the registered classes and modules
// and the open palette windows with their documents, all for the session.
#include "hxuihelp/pal.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "hxcore/sm.h"
#include "hxsystem/ldr.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// What the class name in an entry's ObjectData leads to when the entry is activated. The strings
// are copies, so the caller's registration record need not outlive the call.
struct EntryClass {
    PAL_entry_activate_cb_t activate = nullptr;
    std::string display_name, bitmap;
};

// The recipe for a module's windows: the build callback runs once for each newly created window,
// on a fresh context.
struct Module {
    PAL_build_palette_cb_t build = nullptr;
    int interaction_type = 0;
    std::string presentation, bitmap;
};

// An open palette, identified by module and name together. Destroying a Window does not delete its
// context, so an open window has to be removed through close_window.
struct Window {
    std::string module, name;
    XERCES_DOM_ctx* context = nullptr;
};

struct Manager {
    std::map<std::string, EntryClass> classes;
    std::map<std::string, Module> modules;
    // The Window's address is the handle given to callers; holding it by unique_ptr keeps that
    // address fixed when the vector grows or shifts.
    std::vector<std::unique_ptr<Window>> windows;  // opening order
    bool library_started = false;  // the library's palettes were started this session
};

Manager& manager() {
    static Manager m;
    return m;
}

// The context is deleted first, since erasing destroys the Window that holds the pointer. Erasing
// also invalidates iterators, which is why the reset loop asks for begin() each time.
void close_window(std::vector<std::unique_ptr<Window>>::iterator it) {
    hx::xml::delete_context((*it)->context);
    manager().windows.erase(it);
}

const hx::StateRegistrar reset_palettes{"palettes", [] {
    while (!manager().windows.empty()) close_window(manager().windows.begin());
    // A library registers its classes when the host starts its palettes
    // (its init module call), which every session does anew.
    manager().classes.clear();
    manager().modules.clear();
    // Goes together with emptying the two tables: if it stayed true, the library's init would not
    // run again and no module would be found.
    manager().library_started = false;
}};

// The host starts the library's palettes once a session, when a palette is
// first opened or activated: the library's init module registers its entry
// classes and palette modules.
void start_library_palettes() {
    if (manager().library_started) return;
    // Raised before the call, so an init that itself opens a palette does not start a second init.
    // A library without the export is not asked again until the next reset.
    manager().library_started = true;
    if (void* init = hx::loader::library_export("UDFS_pal_init_module")) reinterpret_cast<void (*)()>(init)();
}

std::string text(const char* s) { return s ? s : ""; }

// A null value leaves the attribute out altogether, while an empty string is still written.
void set(QJXML_node_t element, const char* name, const char* value) {
    if (value != nullptr) pvtbl_qjxml->set_attribute(element, name, value);
}

// Takes the first ObjectData child and answers null when the entry has none.
QJXML_node_t object_data_of(QJXML_node_t entry) {
    for (QJXML_node_t c = pvtbl_qjxml->first_child_element(entry); c; c = pvtbl_qjxml->next_sibling(c))
        if (std::strcmp(pvtbl_qjxml->node_name(c), "ObjectData") == 0) return c;
    return nullptr;
}

// Visits the entries of the newest window first, and within a window in document order. A true
// answer from `f` ends the whole walk, not just the current window. Only direct children of the
// palette element are visited.
template <typename F>
void each_entry(F f) {
    for (auto w = manager().windows.rbegin(); w != manager().windows.rend(); ++w) {
        QJXML_node_t palette = pvtbl_qjxml->document_element(hx::xml::document_of((*w)->context));
        for (QJXML_node_t e = pvtbl_qjxml->first_child_element(palette); e; e = pvtbl_qjxml->next_sibling(e))
            if (std::strcmp(pvtbl_qjxml->node_name(e), "PaletteEntry") == 0 && f(e)) return;
    }
}

}  // namespace

void PAL_init_entry_class_data(PAL_entry_class_data_s* data, const char* class_name, PAL_entry_activate_cb_t activate) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, class_name, activate);
    if (data == nullptr) return;
    *data = PAL_entry_class_data_s{class_name, activate, nullptr, nullptr};
}

int PAL_register_entry_class(const PAL_entry_class_data_s* data) {
    hx::HostCall call(HX_CALL_SITE(__func__), data);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->class_name == nullptr || data->class_name[0] == '\0' || data->activate == nullptr)
        return PAL_ERR_BAD_ARGUMENT;
    // A second registration under the same name is refused and the first one stays in force.
    if (manager().classes.count(data->class_name)) return PAL_ERR_REGISTERED;
    manager().classes[data->class_name] = {data->activate, text(data->display_name), text(data->bitmap)};
    return 0;
}

void PAL_init_dynamic_module_data(PAL_dynamic_module_data_s* data, const char* module_name) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, module_name);
    if (data == nullptr) return;
    *data = PAL_dynamic_module_data_s{module_name, nullptr, nullptr};
}

int PAL_register_dynamic_palette_module(const PAL_dynamic_module_data_s* data, int interaction_type,
                                        PAL_build_palette_cb_t build) {
    hx::HostCall call(HX_CALL_SITE(__func__), data, interaction_type, build);
    if (call.programmed()) return call.result<int>();
    if (data == nullptr || data->module_name == nullptr || data->module_name[0] == '\0' || build == nullptr)
        return PAL_ERR_BAD_ARGUMENT;
    if (manager().modules.count(data->module_name)) return PAL_ERR_REGISTERED;
    manager().modules[data->module_name] = {build, interaction_type, text(data->presentation), text(data->bitmap)};
    return 0;
}

QJXML_node_t PAL_create_empty_palette(XERCES_DOM_ctx* context, const char* title, const char* name,
                                      const char* description, const char* applications) {
    hx::HostCall call(HX_CALL_SITE(__func__), context, title, name, description, applications);
    if (call.programmed()) return call.result<QJXML_node_t>();
    QJXML_document_t document = hx::xml::document_of(context);
    // A document holds one palette: a context that already has a root element gets null instead of
    // a second root.
    if (document == nullptr || pvtbl_qjxml->document_element(document) != nullptr) return nullptr;
    QJXML_node_t palette = pvtbl_qjxml->create_element(document, "Palette");
    if (palette == nullptr) return nullptr;
    set(palette, "title", title);
    set(palette, "name", name);
    set(palette, "description", description);
    set(palette, "applications", applications);
    // Creating the element does not place it in the document; this makes it the root, where
    // each_entry starts.
    hx::xml::set_document_element(document, palette);
    return palette;
}

int PAL_set_palette_bitmap(QJXML_node_t palette, const char* bitmap) {
    hx::HostCall call(HX_CALL_SITE(__func__), palette, bitmap);
    if (call.programmed()) return call.result<int>();
    if (palette == nullptr || bitmap == nullptr) return PAL_ERR_BAD_ARGUMENT;
    // Whatever non-zero status the attribute call gives, the caller sees PAL_ERR_BAD_ARGUMENT.
    return pvtbl_qjxml->set_attribute(palette, "bitmap", bitmap) == 0 ? 0 : PAL_ERR_BAD_ARGUMENT;
}

QJXML_node_t PAL_create_entry_node(XERCES_DOM_ctx* context, const char* id, const char* title, const char* url,
                                   const char* tooltip, const char* keywords, const char* image,
                                   const char* image_type) {
    hx::HostCall call(HX_CALL_SITE(__func__), context, id, title, url, tooltip, keywords, image, image_type);
    if (call.programmed()) return call.result<QJXML_node_t>();
    QJXML_document_t document = hx::xml::document_of(context);
    if (document == nullptr) return nullptr;
    QJXML_node_t entry = pvtbl_qjxml->create_element(document, "PaletteEntry");
    if (entry == nullptr) return nullptr;
    set(entry, "id", id);
    set(entry, "title", title);
    set(entry, "url", url);
    set(entry, "tooltip", tooltip);
    set(entry, "keywords", keywords);
    set(entry, "image", image);
    set(entry, "imageType", image_type);
    // The entry is not attached to anything yet; each_entry finds it only once it has been
    // appended to the palette element.
    return entry;
}

char* PAL_ask_node_text(QJXML_node_t node) {
    hx::HostCall call(HX_CALL_SITE(__func__), node);
    if (call.programmed()) return call.result<char*>();
    if (node == nullptr) return nullptr;
    const std::string text = hx::xml::text_of(node);
    if (text.empty()) return nullptr;
    // The extra byte holds the terminator, so "Bolt" takes 5. The block comes from SM_alloc and
    // passes to the caller; null can mean no node, no text or no memory.
    auto* copy = static_cast<char*>(SM_alloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// Opens a window by running its module's build callback on a new document. The answer is a handle
// for print and close in hx::palette, or null when the module is unknown or its build fails.
void* PAL_create_dynamic_window(const char* module_name, const char* name) {
    hx::HostCall call(HX_CALL_SITE(__func__), module_name, name);
    if (call.programmed()) return call.result<void*>();
    if (module_name == nullptr || name == nullptr) return nullptr;
    // Must come before the lookup, because the library's init is what registers its modules.
    start_library_palettes();
    auto module = manager().modules.find(module_name);
    if (module == manager().modules.end()) return nullptr;
    // Asking again for the same module and name gives back the open window without building it a
    // second time.
    for (const auto& w : manager().windows)
        if (w->module == module_name && w->name == name) return w.get();
    auto window = std::make_unique<Window>();
    window->module = module_name;
    window->name = name;
    window->context = hx::xml::new_context();
    // The window's document goes whatever the build does.
    struct Dropped {
        XERCES_DOM_ctx* context;
        ~Dropped() { hx::xml::delete_context(context); }
    } dropped{window->context};
    const int built = module->second.build(window->context, name, nullptr);
    hx::journal().add_event("palette.built", std::vector<std::string>{module_name, name, std::to_string(built)});
    // Both 0 and -1 keep the window. After another answer the window is dropped and the guard
    // deletes its context, but the journal already holds the result.
    if (built != 0 && built != -1) return nullptr;
    // Disarms the guard now that the window is kept; from here close_window deletes the context.
    // Left armed, the guard would delete a document the open window still uses.
    dropped.context = nullptr;
    manager().windows.push_back(std::move(window));
    return manager().windows.back().get();
}

namespace hx::palette {

// Matches the name alone, so when two modules have windows of the same name the one opened last is
// found.
void* window_named(const std::string& name) {
    for (auto it = manager().windows.rbegin(); it != manager().windows.rend(); ++it)
        if ((*it)->name == name) return it->get();
    return nullptr;
}

std::vector<EntryView> entries() {
    std::vector<EntryView> out;
    each_entry([&](QJXML_node_t e) {
        const char* cls = hx::xml::attribute(object_data_of(e), "class");
        out.push_back({text(hx::xml::attribute(e, "id")), text(hx::xml::attribute(e, "title")), text(cls)});
        // Never stops the walk, so the entries of all open windows are collected.
        return false;
    });
    return out;
}

// The handle is compared with the open windows and not dereferenced; one that matches none gives
// an empty string.
std::string print(void* window) {
    for (const auto& w : manager().windows)
        if (w.get() == window) return hx::xml::print(hx::xml::document_of(w->context));
    return {};
}

std::size_t open_windows() { return manager().windows.size(); }

// Answers 1 or 0 for what the class's callback returned, and -1 when no callback was reached.
// `why` is written only with -1 and must then point to a string.
int activate(const std::string& entry, std::string* why) {
    QJXML_node_t found = nullptr;
    each_entry([&](QJXML_node_t e) {
        // Either the title or the id may match. When two windows show the same title, the entry in
        // the newer window wins, as each_entry starts there.
        if (text(hx::xml::attribute(e, "title")) == entry || text(hx::xml::attribute(e, "id")) == entry) found = e;
        return found != nullptr;
    });
    if (found == nullptr) {
        *why = "no palette shows an entry \"" + entry + "\"";
        return -1;
    }
    QJXML_node_t object_data = object_data_of(found);
    const std::string cls = text(hx::xml::attribute(object_data, "class"));
    auto registered = manager().classes.find(cls);
    // Registration refuses an empty class name, so an entry that names no class ends here as well.
    if (registered == manager().classes.end()) {
        *why = "the entry's class \"" + cls + "\" is not registered";
        return -1;
    }
    hx::journal().add_event("palette.activate", std::vector<std::string>{entry, cls});
    const PAL_point_s point{0, 0};
    return registered->second.activate(object_data, 1, &point, 0) ? 1 : 0;
}

void close(void* window) {
    auto& windows = manager().windows;
    auto it = std::find_if(windows.begin(), windows.end(), [window](const auto& w) { return w.get() == window; });
    // A handle that matches no open window is ignored, so closing twice in a row does nothing the
    // second time.
    if (it != windows.end()) close_window(it);
}

}  // namespace hx::palette

logical UI_PAL_check_safe_to_open_part(tag_t part) {
    hx::HostCall call(HX_CALL_SITE(__func__), part);
    if (call.programmed()) return call.result<logical>();
    // Without a programmed answer each part gets true; the tag itself is not looked at.
    return true;
}
