// Foreign surface: the user chooses the kind of object (body, plane or
// coordinate system) and gives labels, each retrieved through the host's
// foreign-data interface, until he leaves.
#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "frame/surface_display_menu.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxmessages/messages.h"
#include "hxmodel/qf_aims.h"
#include "sheet_editing/ui_feat_point_surfaces.h"

namespace brevel::sheet_editing {
namespace {

constexpr int kBack = 1, kCancel = 2, kAgain = 3, kEntered = 5;
constexpr int kForeignSurfaceCommand = 66;
constexpr int kLabelSize = 132;

// One kind of foreign object: its type for the host, its prompt and the
// message that names a label it could not retrieve.
struct ForeignKind {
    int type;
    const char* prompt;
    const char* failure;
};
constexpr ForeignKind kKinds[] = {
    {QF_AIMS_BODY, "Foreign Body*Enter label", "Unable to retrieve surface - "},
    {QF_AIMS_PLANE, "Foreign Plane*Enter label", "Unable to retrieve plane - "},
    {QF_AIMS_CSYS, "Foreign Coordinate System*Enter label", "Unable to retrieve coordinate system - "},
};

// Kept while the library is loaded: the type chosen last.
struct ForeignMenuMemory {
    int type_choice = 1;
};
ForeignMenuMemory& memory() {
    static ForeignMenuMemory m;
    return m;
}

void show_line(const std::string& line) {
    const char* lines[] = {line.c_str()};
    mtMessage(0, lines, 1);
}

void retrieve(const ForeignKind& kind, const char* label) {
    char message[QF_AIMS_MESSAGE_SIZE + 1] = "";
    tag_t object = NULL_TAG;
    int status = -1;
    QF_AIMS_create_surface(label, kind.type, message, &object, &status);
    if (status == 0)
        DSS_REGEN_regen_object(object);
    else if (status == 1)
        show_line("Invalid input");
    else if (status == 2)
        show_line("Invalid project");
    else
        show_line(std::string(kind.failure) + label);
}

enum class LabelsEnd { back_to_types, command_ends };

// Asks labels of one kind until the user goes back or leaves.
LabelsEnd enter_labels(const ForeignKind& kind) {
    const C_MSG_s prompt = C_MSG_title(kind.prompt);
    for (;;) {
        char label[kLabelSize + 1] = "";
        int response = kCancel;
        gt104(&prompt, label, kLabelSize, &response);
        label[kLabelSize] = '\0';
        if (response == kBack) return LabelsEnd::back_to_types;
        if (response == kCancel) return LabelsEnd::command_ends;
        if (response == kAgain) continue;
        if (response != kEntered) {
            int result = 0;
            d7116(&kForeignSurfaceCommand, &result);
            if (result == kCancel) return LabelsEnd::command_ends;
            continue;
        }
        if (!QF_AIMS_is_create_registered()) return LabelsEnd::command_ends;
        retrieve(kind, label);
    }
}

}  // namespace
}  // namespace brevel::sheet_editing

void UI_FEAT_foreign_menu() {
    using namespace brevel;
    using namespace brevel::sheet_editing;
    HelpContext help("DSN_fff_foreign");
    const C_MSG_s title = C_MSG_title("Foreign Body*Choose type of foreign body to import");
    const C_MSG_s entries = C_MSG_entries("Body*Plane*Coordinate System*");
    for (;;) {
        int flags = 0, answer = 2;
        gt101(&title, &entries, &memory().type_choice, &flags, &answer);
        if (answer < 5 || answer > 7) return;
        if (enter_labels(kKinds[answer - 5]) == LabelsEnd::command_ends) return;
    }
}
