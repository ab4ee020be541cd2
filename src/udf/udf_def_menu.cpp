// The classic definition menu: the user names the input parameters of the
// definition (variable and prompt per slot), chooses its attachment method
// and its planar tool face, and files it. The menu proposes its options in
// turn; the parameters live in two process-wide arrays that the host loads
// and takes back around each input-parameter step.
#include "udf/udf_def_menu.h"

#include <cstring>
#include <string>

#include "frame/scope_guards.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdisplay/highlight.h"
#include "hxfeature/cm_boolean_menu.h"
#include "hxfeature/frec.h"
#include "hxmessages/ledit.h"
#include "hxmessages/messages.h"
#include "hxmodel/hole_edit.h"
#include "hxmodel/udf.h"
#include "hxmodel/udf_classic.h"
#include "hxpartdoc/part.h"

namespace {

// A classic message record as data: its number (the text length of a
// title, the option count of a list) and its text.
struct MessageRecord {
    int number;
    const char* text;
};
constexpr MessageRecord kMenuTitle = {45, "User Defined Feature*Choose definition option"};
constexpr MessageRecord kMenuOptions = {4, "Input Parameters*Attachment Method*Tool Face*File this Definition*"};
constexpr MessageRecord kParameterTitle = {39, "User Defined Feature*Input parameter %I"};
constexpr MessageRecord kParameterFields = {2, "Variable Name*Prompt*"};
constexpr MessageRecord kToolFaceCue = {62, "User Defined Feature*Select default planar placement tool face"};

constexpr std::size_t length_of(const char* text) { return *text ? 1 + length_of(text + 1) : 0; }
static_assert(kMenuTitle.number == static_cast<int>(length_of(kMenuTitle.text)));
static_assert(kParameterTitle.number == static_cast<int>(length_of(kParameterTitle.text)));
static_assert(kToolFaceCue.number == static_cast<int>(length_of(kToolFaceCue.text)));

C_MSG_s record_of(const MessageRecord& m) {
    C_MSG_s r = C_MSG_title(m.text);
    r.count = m.number;
    return r;
}

// The record of the field `index` of a two-field record ("A*B*").
C_MSG_s field_of(const MessageRecord& m, int index) {
    std::string text = m.text;
    for (int i = 0; i < index; ++i) text.erase(0, text.find('*') + 1);
    text.erase(text.find('*') + 1);
    C_MSG_s r = C_MSG_title(text.c_str());
    r.count = 1;
    return r;
}

enum MenuResponse { BACK = 1, CANCEL = 2, OK = 3, ALTERNATIVE = 4, FIRST_OPTION = 5 };
enum MenuOption { INPUT_PARAMETERS = 5, ATTACHMENT_METHOD = 6, TOOL_FACE = 7, FILE_DEFINITION = 8 };
constexpr int kOptionCount = 4;
constexpr int kFieldLength = 30;   // the variable name and the prompt
constexpr int kDefining = 1, kNotDefining = 0;
constexpr int kValid = UDF_DEF_VALID;

// What the classic menu keeps while it runs.
struct ClassicMenu {
    int default_option = 0;  // 0 while the menu is not shown
    char* prompts[UDF_IP_COUNT] = {};
    char* names[UDF_IP_COUNT] = {};
    tag_t tool_face = NULL_TAG;  // face reference, released at the end
};

ClassicMenu& menu() {
    static ClassicMenu m;
    return m;
}

void free_parameters() {
    for (int i = 0; i < UDF_IP_COUNT; ++i) {
        SM_free(menu().prompts[i]);
        SM_free(menu().names[i]);
        menu().prompts[i] = menu().names[i] = nullptr;
    }
}

void release_tool_face() {
    const tag_t face = menu().tool_face;
    menu().tool_face = NULL_TAG;
    if (face != NULL_TAG) qm9008(face);
}

// ---- validity ----------------------------------------------------------------

struct InvalidMessage {
    int code;
    const char* text;
};
constexpr InvalidMessage kInvalidMessages[] = {
    {UDF_ERR_SINGLE_SOLID, "User Defined Features must contain a single solid body"},
    {670271, "User Defined Features cannot contain multiple bodies"},
    {UDF_ERR_NESTED_UDF, "User Defined Features cannot contain a User Defined Feature"},
    {UDF_ERR_PROMOTION, "User Defined Features cannot be defined via a promotion"},
};

bool udf_def_check_valid() {
    const int answer = valid_udf_uf();
    if (answer == kValid) return true;
    mtClearStatusArea();
    for (const InvalidMessage& m : kInvalidMessages) {
        if (m.code != answer) continue;
        const char* lines[] = {m.text};
        mtMessage(MT_MESSAGE_ERROR, lines, 1);
    }
    return false;
}

// ---- input parameters ----------------------------------------------------

GT108_line_s text_line(const char* text) {
    GT108_line_s line{};
    line.kind = GT108_TEXT;
    line.style = 5;
    if (text) std::strncat(line.text, text, kFieldLength);
    return line;
}

void status_error(const char* text) { TSERR_report_error(text); }

// Replaces one of the slot's strings (either may be null).
void set_slot_text(char** slot, char* text) {
    SM_free(*slot);
    *slot = text;
}

// Asks the prompt of slot i until it is accepted; false when the user left.
bool ask_prompt(int slot, const C_MSG_s& title, int* response) {
    const C_MSG_s field = field_of(kParameterFields, 1);
    for (;;) {
        GT108_line_s line = text_line(menu().prompts[slot]);
        gt108(&title, &field, &line, response);
        // The host answers 3 for the prompt shown, 5 or 6 for one typed.
        if (*response != OK && *response != 5 && *response != 6) return false;
        const std::size_t length = strnlen(line.text, sizeof line.text);
        if (length == 0) {
            status_error("Null prompts not allowed.");
            continue;
        }
        if (length > static_cast<std::size_t>(kFieldLength)) {
            status_error("Prompt length is too long.");
            continue;
        }
        char* prompt = UDF__fr_to_c_string(line.text, static_cast<int>(length));
        if (prompt == nullptr) return false;
        set_slot_text(&menu().prompts[slot], prompt);
        return true;
    }
}

// The host had no memory for a copy: the input ends as if cancelled.
void leave_without_memory(int* response) { *response = CANCEL; }

void udf_def_ask_input_parms(int* response) {
    const C_MSG_s format = record_of(kParameterTitle);
    const C_MSG_s name_field = field_of(kParameterFields, 0);
    for (int slot = 0; slot < UDF_IP_COUNT; ++slot) {
        C_MSG_s title = format;
        const int number = slot + 1;
        if (xledit(&format, &title, &number) != 0) title = format;
        const std::string old_prompt = menu().prompts[slot] ? menu().prompts[slot] : "";
        const std::string old_name = menu().names[slot] ? menu().names[slot] : "";
        const bool empty_slot = menu().names[slot] == nullptr;
        GT108_line_s line = text_line(menu().names[slot]);
        gt108(&title, &name_field, &line, response);
        if (*response != OK && *response != 5) return;
        const std::string entered(line.text, strnlen(line.text, kFieldLength));
        const std::size_t length = entered.find_last_not_of(' ') == std::string::npos ? 0 : entered.find_last_not_of(' ') + 1;
        if (length > 0 && !UDF__var_ok(entered.substr(0, length).c_str())) {
            status_error("Variable does not exist.");
            --slot;  // the same slot again
            continue;
        }
        if (length == 0) {
            if (empty_slot) return;  // the last slot wanted
            set_slot_text(&menu().names[slot], nullptr);
            set_slot_text(&menu().prompts[slot], nullptr);
            continue;
        }
        // Each copy goes into its slot at once: the arrays are freed on
        // every way out, a host error in the second copy included.
        char* name = UDF__fr_to_c_string(entered.c_str(), static_cast<int>(length));
        if (name == nullptr) return leave_without_memory(response);
        set_slot_text(&menu().names[slot], name);
        char* prompt = UDF__fr_to_c_string(entered.c_str(), static_cast<int>(length));
        if (prompt == nullptr) return leave_without_memory(response);
        set_slot_text(&menu().prompts[slot], prompt);
        if (old_name == name && !old_prompt.empty()) {
            char* restored = SM_string_copy(old_prompt.c_str());
            if (restored != nullptr) set_slot_text(&menu().prompts[slot], restored);
        }
        if (!ask_prompt(slot, title, response)) return;
    }
}

// ---- attachment method and tool face ---------------------------------------

void udf_def_attach_method(int* response) {
    int sign = CM_SIGN_CREATE;
    CM_boolean_menu(static_cast<tag_t>(1), &sign, response);
    if (*response == OK || *response == FIRST_OPTION) save_att_method_uf(sign);
}

// A planar face reference the user picks, NULL_TAG when the user leaves.
tag_t udf_def_tool_face(int* response) {
    const std::string cue = kToolFaceCue.text;
    tag_t picked = NULL_TAG;
    for (;;) {
        if (picked != NULL_TAG) gt310(FREF_ask_face_of_fref(picked));
        picked = NULL_TAG;
        *response = UI_MODL_frefs_sel_menu(cue.c_str(), &picked);
        if (*response != FIRST_OPTION || picked == NULL_TAG) return NULL_TAG;
        if (get_fref_type(picked) == UDF_PLANAR_FACE) return picked;
        const char* lines[] = {"Placement tool face must be planar"};
        mtMessage(MT_MESSAGE_ERROR, lines, 1);
    }
}

// ---- the menu ----------------------------------------------------------------

int advance_default_option() {
    int& option = menu().default_option;
    option = option % kOptionCount + 1;
    return option;
}

// Ends the menu: the tool face released, the default option reset.
void end_menu(int* response, int answer) {
    release_tool_face();
    menu().default_option = 0;
    *response = answer;
}

}  // namespace

void udf_def_input_parms(int* response) {
    // The arrays are given back on every way out.
    brevel::ScopeExit free_arrays([] { free_parameters(); });
    free_parameters();
    init_ips_uf();
    UDF__get_ips(menu().prompts, menu().names);
    udf_def_ask_input_parms(response);
    UDF__set_ips(menu().prompts, menu().names);
}

void UDF_def_menu(int* response) {
    if (!udf_def_check_valid()) {
        set_udf_status(kNotDefining);
        *response = CANCEL;
        return;
    }
    set_udf_status(kDefining);
    mv_udf_temp_object_to_work_data(CM_ask_current_part_ptr());
    UDF_set_tool_face(NULL_TAG);
    // A host error leaves nothing of the run behind.
    brevel::ScopeExit on_error([] {
        release_tool_face();
        menu().default_option = 0;
    });
    const C_MSG_s title = record_of(kMenuTitle);
    const C_MSG_s options = record_of(kMenuOptions);
    for (;;) {
        int item = advance_default_option(), flags = 0, answer = 0;
        gt101(&title, &options, &item, &flags, &answer);
        int step = 0;
        switch (answer) {
            case BACK:
            case CANCEL:
            case ALTERNATIVE:
                on_error.release();
                return end_menu(response, answer);
            case INPUT_PARAMETERS:
                udf_def_input_parms(&step);
                UDF_shuffle_down();
                break;
            case ATTACHMENT_METHOD:
                udf_def_attach_method(&step);
                break;
            case TOOL_FACE: {
                release_tool_face();
                const tag_t face = udf_def_tool_face(&step);
                if (face != NULL_TAG) {
                    menu().tool_face = face;
                    UDF_set_tool_face(face);
                }
                break;
            }
            case FILE_DEFINITION:
                set_udf_status(kDefining);
                on_error.release();
                return end_menu(response, ALTERNATIVE);
            default:
                break;
        }
    }
}
