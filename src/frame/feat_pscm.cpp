// The feature clipboard client. It counts the feature-like objects (features,
// datum planes and axes, sketches) the user has selected, claims the
// selection as its private one while there are some and the host's delete
// command is available, and answers the clipboard manager's cut, copy, paste
// and delete events with the feature copy/paste commands or the host's
// part-clipboard export.
#include "frame/feat_pscm.h"

#include "frame/scope_guards.h"

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mb.h"
#include "hxdialog/pscm.h"
#include "hxdialog/sel.h"
#include "hxdisplay/clipboard.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/view_query.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxmessages/app.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"
#include "hxsketch/sket.h"
#include "hxuihelp/part_clipboard.h"
#include "udf/cmcp_entries.h"

namespace {

constexpr const char* kDatatype = "Raventhal_FeatureList";
constexpr int kDeleteButton = 2049;        // the host's delete command
constexpr int kPrivateSelectionCode = 14;  // the manager's code for this client's selection
constexpr int kNoPrivateSelectionState = 84;  // menubar state that forbids a private selection
constexpr int kFeatureCopyCommand = 19474;
constexpr int kPasteApplication = 1;       // the application that pastes no features
constexpr int kPasteRefusedMessage = 671254;

enum Event : unsigned {
    kReset1 = 1, kReset2 = 2, kSelected = 3, kDeselected = 4, kReset5 = 5,
    kCut = 7, kCopy = 8, kDelete = 9, kPaste = 10,
    kReselected = 22, kPrivateOff = 23,
};

// The client's state, for the life of the library.
struct FeatureClipboardClient {
    int client = -1;              // the manager's identifier; -1 until registered
    int selected_features = 0;    // feature-like objects selected, never below 0
};
FeatureClipboardClient g_client;

bool view_expanded() { return DMV_is_view_expanded(DSS_VIEW_ask_work_view()); }

// A sketch on a drawing sheet counts only outside the drawing layout of a
// part that has drawings (or when its view is expanded).
bool drafting_sketch_in_drawing() {
    tag_t root = CONTEXT_ask_root_part();
    return root != NULL_TAG && PART_ask_dss_root_of_part(root) != NULL_TAG && DSS_LYT_is_drawing() &&
           !view_expanded();
}

bool is_feature_like(tag_t object) {
    int type = SEL_ask_entity_type(object);
    if (type == ENTITY_TYPE_DATUM_AXIS || type == ENTITY_TYPE_DATUM_PLANE || type == SEL_type_feature) return true;
    if (!Norvik::Sketch::IsSketch(object)) return false;
    return !(Norvik::Sketch::IsDraftingSketch(object) && drafting_sketch_in_drawing());
}

bool selected_feature_like(const SEL_selected_object_s* object) {
    return object != nullptr && !PSCM_is_transient_selection_active() && is_feature_like(object->object);
}

struct ListKinds {
    bool all = false;  // every object of the list is feature-like
    bool any = false;  // some object is
};

ListKinds classify_list() {
    if (PSCM_ask_num_objects_in_list(false) == 0) return {};
    int count = 0;
    tag_t* tags = nullptr;
    SEL_PSCM_ask_tags_in_persistent_list(&count, &tags);
    brevel::ScopeExit free_tags([tags] { SM_free(tags); });
    if (tags == nullptr) count = 0;
    ListKinds kinds{true, false};
    for (int i = 0; i < count && (kinds.all || !kinds.any); ++i) {
        if (is_feature_like(tags[i]))
            kinds.any = true;
        else
            kinds.all = false;
    }
    // A list the manager reports but cannot hand out holds nothing to classify.
    if (count == 0) return {};
    return kinds;
}

// The command should not have been offered: log it, and assert under checking.
void report_unexpected(int line, const char* text, const char* condition) {
    ERROR_note(__FILE__, line, "%s", text);
    ERROR_assertion_failed(__FILE__, line, condition);
}

// The copy and paste commands belong to the user-defined-feature commands
// (weak entries); a configuration without them has the host hear that no
// method serves the event instead of a copy or paste that did nothing.
void require_command(bool present, const char* command) {
    if (!present) ERROR_raise(__FILE__, __LINE__, FMI_ERR_NO_METHOD, "no method serves %s", command);
}

void cut() {
    bool has_objects = PSCM_ask_num_objects_in_list(false) != 0;
    if (has_objects && !classify_list().all && !view_expanded()) {
        UI_PART_export_to_clipboard(true, true, false);
        return;
    }
    report_unexpected(__LINE__, "Why is cut feature enabled?", "cut feature enabled");
}

void copy() {
    if (PSCM_ask_num_objects_in_list(false) == 0) {
        report_unexpected(__LINE__, "Why is copy feature enabled?", "copy feature enabled");
        return;
    }
    ListKinds kinds = classify_list();
    bool feature_copy = view_expanded() ? kinds.any : kinds.all;
    if (!feature_copy) {
        UI_PART_export_to_clipboard(true, false, false);
        return;
    }
    require_command(CMCP_ui_copy_feature != nullptr, "Copy Feature");
    CMCP_ui_copy_feature(kFeatureCopyCommand, nullptr, nullptr);
}

void paste() {
    if (APP_is_current_application(kPasteApplication)) {
        const char* lines[] = {ERROR_decode(kPasteRefusedMessage)};
        mtInformationDialog("Message", lines, 1, true, nullptr);
        return;
    }
    require_command(CMCP_ui_paste_feature != nullptr, "Paste Feature");
    CMCP_ui_paste_feature();
}

void update_private_selection(int count_before, bool forced_off, bool wanted) {
    MB_menubar_t menubar = MB_ask_main_menubar();
    bool delete_available = MB_ask_sensitivity(menubar, kDeleteButton);
    int count = g_client.selected_features;
    if (!delete_available || forced_off || (count == 0 && count_before != 0) ||
        smUIinState(menubar, kNoPrivateSelectionState)) {
        PSCM_set_client_private_selection(g_client.client, false, 0);
    } else if (count > 0 && wanted) {
        PSCM_set_client_private_selection(g_client.client, true, kPrivateSelectionCode);
    }
}

void client_event(unsigned event, SEL_selected_object_s* object) {
    const int count_before = g_client.selected_features;
    bool forced_off = false;
    bool wanted = false;
    // The private selection follows every event, one whose command the
    // host ended by an error too.
    brevel::ScopeExit follow_selection{[&] { update_private_selection(count_before, forced_off, wanted); }};
    switch (event) {
        case kReset1:
        case kReset2:
        case kReset5:
            g_client.selected_features = 0;
            forced_off = true;
            break;
        case kSelected:
            if (selected_feature_like(object)) {
                ++g_client.selected_features;
                wanted = true;
            }
            break;
        case kDeselected:
            if (selected_feature_like(object) && --g_client.selected_features < 0) g_client.selected_features = 0;
            break;
        case kCut: cut(); break;
        case kCopy: copy(); break;
        case kDelete: MB_activate_button(MB_ask_main_menubar(), kDeleteButton); break;
        case kPaste: paste(); break;
        case kReselected: wanted = selected_feature_like(object); break;
        case kPrivateOff: forced_off = true; break;
        default: break;
    }
}

}  // namespace

extern "C" BREVEL_API void UI_FEAT_init_pscm() {
    if (g_client.client != -1) return;
    PSCM_registration_s registration{};
    registration.version = 10;
    registration.event_cb = client_event;
    registration.accepts_selection = 1;
    registration.clipboard_datatype = CLIPBOARD_establish_datatype(kDatatype);
    registration.wants_private_selection = 1;
    g_client.client = PSCM_client_register(&registration);
}
