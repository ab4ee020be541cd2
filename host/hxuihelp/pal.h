// The host's palette manager: palettes in the resource bar whose entries
// the user activates. A library registers entry classes (what activating an
// entry of the class does) and dynamic palette modules (which build the
// palette document of a named palette when the host opens its window). A
// palette is an XML document (hxcore/qjxml.h): a palette element holding
// "PaletteEntry" elements, each with an "ObjectData" child whose "class"
// attribute names its entry class.
#pragma once

#include <string>
#include <vector>

#include "hxcore/qjxml.h"
#include "hxcore/types.h"

// Answers besides 0.
inline constexpr int PAL_ERR_BAD_ARGUMENT = 1;
inline constexpr int PAL_ERR_REGISTERED = 2;      // a class or module of that name is registered already
inline constexpr int PAL_ERR_NOT_REGISTERED = 3;  // no class or module of that name

struct PAL_point_s {
    int x, y;
};

// Activation of an entry: its "ObjectData" element, the mouse buttons, the
// screen point, the modifier keys. True when the entry did what it stands for.
typedef logical (*PAL_entry_activate_cb_t)(QJXML_node_t object_data, unsigned buttons, const PAL_point_s* point,
                                           unsigned modifiers);
// Builds the palette `name` into the document of the context: 0 built, -1
// the palette file exists and is shown as it is, another value an error.
typedef int (*PAL_build_palette_cb_t)(XERCES_DOM_ctx* context, const char* name, const char* palette_file);

struct PAL_entry_class_data_s {
    const char* class_name;
    PAL_entry_activate_cb_t activate;
    const char* display_name;
    const char* bitmap;
};

struct PAL_dynamic_module_data_s {
    const char* module_name;
    const char* presentation;
    const char* bitmap;
};

// Clears the record and sets its name and callback.
void PAL_init_entry_class_data(PAL_entry_class_data_s* data, const char* class_name, PAL_entry_activate_cb_t activate);
int PAL_register_entry_class(const PAL_entry_class_data_s* data);
void PAL_init_dynamic_module_data(PAL_dynamic_module_data_s* data, const char* module_name);
int PAL_register_dynamic_palette_module(const PAL_dynamic_module_data_s* data, int interaction_type,
                                        PAL_build_palette_cb_t build);
// Makes the palette element of the context's document (its top element):
// attributes "title", "name", "description" (when given) and
// "applications". Null for a null context or a document that has one.
QJXML_node_t PAL_create_empty_palette(XERCES_DOM_ctx* context, const char* title, const char* name,
                                      const char* description, const char* applications);
int PAL_set_palette_bitmap(QJXML_node_t palette, const char* bitmap);
// A new "PaletteEntry" element (not appended): attributes "id", "title",
// "url", "tooltip", "keywords" (each when given), "image" and "imageType".
QJXML_node_t PAL_create_entry_node(XERCES_DOM_ctx* context, const char* id, const char* title, const char* url,
                                   const char* tooltip, const char* keywords, const char* image,
                                   const char* image_type);
// The node's text in a host block the caller frees (null without text).
char* PAL_ask_node_text(QJXML_node_t node);
// Opens the window of palette `name` of the module: the module's build
// callback fills a new document. The window (the same one when it is open
// already), or null when the module is not registered or the build fails.
void* PAL_create_dynamic_window(const char* module_name, const char* name);

// Whether a part may be opened from a palette now (no modal command holds
// the session). True unless programmed; `part` may be none.
logical UI_PAL_check_safe_to_open_part(tag_t part);

namespace hx::palette {

struct EntryView {
    std::string id, title, object_class;
};

// The open windows' entries (newest window first) and documents.
std::vector<EntryView> entries();
std::string print(void* window);
std::size_t open_windows();
// The user activates the entry of that title (or id) in the newest window
// showing it: the activation callback's answer (0 false, 1 true), or -1 with
// `why` when no such entry is shown or its class is not registered.
int activate(const std::string& entry, std::string* why);
// Closes a window with its document.
void close(void* window);
// The newest open window of the palette `name` (any module's), null for none.
void* window_named(const std::string& name);

}  // namespace hx::palette
