// Session lines of palettes: the user activates an entry of an open palette
// window, and a palette of no library to activate entries in.
//
//   palette open Tools "Drill" "Mill"   # the host's own palette "Tools" with two entries
//   palette activate "Drill"             # the user activates an entry (its title or id)
//   palette close Tools
#include <string>
#include <vector>

#include "hxuihelp/pal.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// demo_build writes this string as the "class" attribute and register_demo registers demo_activate
// under it. The two must stay equal, or activating an entry finds no registered class.
constexpr const char* kDemoClass = "HostDemoEntry";
constexpr const char* kDemoModule = "HOST_DEMO_PAL";

// Carries the entry titles to demo_build, whose callback signature has no parameter for them. The
// open action fills the list before it creates the window and empties it afterwards.
std::vector<std::string>& pending_entries() {
    static std::vector<std::string> entries;
    return entries;
}

// The first child element of "ObjectData" is the "Feature" element demo_build put there, so the
// journal gets the entry's title. The buttons, point and modifiers are not used.
logical demo_activate(QJXML_node_t object_data, unsigned, const PAL_point_s*, unsigned) {
    hx::journal().add_event("palette.demo", hx::xml::text_of(pvtbl_qjxml->first_child_element(object_data)));
    return true;
}

// Answers 1 for any failed step, which the palette manager takes as a failed build. The palette's
// name serves as its title too.
int demo_build(XERCES_DOM_ctx* context, const char* name, const char*) {
    QJXML_node_t palette = PAL_create_empty_palette(context, name, name, nullptr, "QJ_APP_MODELING");
    if (palette == nullptr) return 1;
    QJXML_document_t document = pvtbl_qjxml->document_of_context(context);
    int n = 0;
    for (const std::string& title : pending_entries()) {
        // Ids count from 0 in script order: "Drill" "Mill" become id0 and id1.
        const std::string id = "id" + std::to_string(n++);
        QJXML_node_t entry = PAL_create_entry_node(context, id.c_str(), title.c_str(), nullptr, nullptr, nullptr,
                                                   "", "CGM");
        QJXML_node_t data = pvtbl_qjxml->create_element(document, "ObjectData");
        QJXML_node_t feature = pvtbl_qjxml->create_element(document, "Feature");
        QJXML_node_t text = pvtbl_qjxml->create_text_node(document, title.c_str());
        // The null tests stand first, so evaluation stops before a null node reaches set_attribute
        // or append_child. The entry joins the palette last, once its own content is complete.
        if (entry == nullptr || data == nullptr || feature == nullptr || text == nullptr ||
            pvtbl_qjxml->set_attribute(data, "class", kDemoClass) != 0 || pvtbl_qjxml->append_child(feature, text) != 0 ||
            pvtbl_qjxml->append_child(data, feature) != 0 || pvtbl_qjxml->append_child(entry, data) != 0 ||
            pvtbl_qjxml->append_child(palette, entry) != 0)
            return 1;
    }
    return 0;
}

// Runs at every open, so from the second time on both names are known already. PAL_ERR_REGISTERED
// therefore counts as success.
void register_demo() {
    PAL_entry_class_data_s entry_class;
    PAL_init_entry_class_data(&entry_class, kDemoClass, demo_activate);
    PAL_dynamic_module_data_s module;
    PAL_init_dynamic_module_data(&module, kDemoModule);
    const int class_status = PAL_register_entry_class(&entry_class);
    const int module_status = PAL_register_dynamic_palette_module(&module, 0, demo_build);
    if ((class_status != 0 && class_status != PAL_ERR_REGISTERED) ||
        (module_status != 0 && module_status != PAL_ERR_REGISTERED))
        throw SessionError("the palette manager refuses the host's own palette");
}

// The count includes the action itself: "activate" and "close" take exactly one word after it,
// while "open" may have titles after the name.
void check_palette_line(const Line& line) {
    const std::string& action = line.arg(0);
    if (action != "open" && action != "activate" && action != "close")
        throw SessionError("expected open, activate or close, got \"" + action + "\"");
    if (action != "open" && line.arg_count() != 2) throw SessionError("\"palette " + action + "\" takes one word");
}

const KeywordRegistrar palette_kw{{
    "palette", "palette open NAME [\"ENTRY\"...] | palette activate \"ENTRY\" | palette close NAME", 2, 64,
    [](Replay& replay, const Line& line) {
        check_palette_line(line);
        const std::string& action = line.arg(0);
        if (action == "activate") {
            std::string why;
            // Only a negative answer fails the line. An activation callback that answers false (0)
            // passes.
            if (hx::palette::activate(line.arg(1), &why) < 0) throw SessionError(why);
            return;
        }
        if (action == "close") {
            // A palette the session opened by name, else the window a library opened.
            if (!replay.has(line.arg(1))) {
                void* window = hx::palette::window_named(line.arg(1));
                if (window == nullptr) throw SessionError("no palette \"" + line.arg(1) + "\" is open");
                hx::palette::close(window);
                return;
            }
            // The binding holds the window pointer as an integer. It is removed after the close,
            // so the name does not go on standing for a closed window.
            hx::palette::close(reinterpret_cast<void*>(replay.lookup(line.arg(1), "palette window")));
            replay.unbind(line.arg(1));
            return;
        }
        // Tested before anything is built, so no window is made that could not be bound to the
        // name.
        if (replay.has(line.arg(1))) throw SessionError("\"" + line.arg(1) + "\" is already bound");
        register_demo();
        // The keyword, the action and the name are the first three words, so the titles start at
        // index 3. Without titles the range is empty and the palette has no entries.
        pending_entries().assign(line.words.begin() + 3, line.words.end());
        // demo_build runs inside this call and reads the pending titles, so they may be cleared
        // only after it.
        void* window = PAL_create_dynamic_window(kDemoModule, line.arg(1).c_str());
        pending_entries().clear();
        if (window == nullptr) throw SessionError("the palette \"" + line.arg(1) + "\" could not be built");
        replay.bind(line.arg(1), "palette window", reinterpret_cast<std::uintptr_t>(window));
    },
    check_palette_line,
}};

// The kind must match the one given to bind, since it selects this release for a window still
// bound.
const ReleaseRegistrar release_window{"palette window", [](std::uintptr_t value) {
    hx::palette::close(reinterpret_cast<void*>(value));
}};

}  // namespace
}  // namespace hx::session
