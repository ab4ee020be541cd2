// Unite, Subtract and Intersect on the classic selections: a pass picks the
// target and the tools, sets the operation's undo mark and joins; a refused
// or failed pass is rolled back to its mark and the next pass starts, until
// the user cancels. The join checks promotions, tools of other parts and
// whether the boolean is valid before it asks the host to join.
#include "earlier_release/solids/join_solid_menu.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "form_features/join_warn.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_ftn.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/qx.h"
#include "hxfeature/cmerr.h"
#include "hxmessages/messages.h"
#include "hxmodel/join_solids.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxmodel/promote.h"
#include "hxmodel/xfer.h"
#include "hxroute/route.h"
#include "hxuihelp/help.h"
#include "hxundo/undo.h"

namespace {

constexpr int kBodyType = 70;
constexpr int kSolidSubtype = 0;
constexpr int kKernelSolid = 5601;
constexpr int kKernelSheet = 5602;
constexpr int kUniteOption = 0x80000;
constexpr int kSheetUniteOption = 0x40000;
constexpr int kWideScope = 3;
enum Response { BACK = 1, CANCEL = 2, PICK = 5 };

// What the menus and the emboss sheet's join name per sign.
struct Operation {
    UI_FEATURE_SIGNS sign;
    const char* name;  // also the undo mark's
    const char* help;
    const char* target_cue;
};
const Operation kOperations[] = {
    {UI_FEATURE_UNITE, "Unite", "DSN_unite_feature", "Unite*Select target solid"},
    {UI_FEATURE_SUBTRACT, "Subtract", "DSN_subtract_feature", "Subtract*Select target solid"},
    {UI_FEATURE_INTERSECT, "Intersect", "DSN_intersect_feature", "Intersect*Select target solid"},
};

// The body of the last join, as the host keeps it.
tag_t last_result = NULL_TAG;

void message(std::initializer_list<const char*> lines) {
    const std::vector<const char*> shown(lines);
    mtMessage(0, shown.data(), static_cast<int>(shown.size()));
}

// A check failure: its code for callers without interaction, else the
// exception that ends the command or the pass.
int refuse(bool interactive, int code, int interactive_code) {
    if (interactive) ERROR_exception(interactive_code);
    return code;
}

bool is_solid(tag_t body) {
    int type = 0;
    return QX_body_ask_type(body, &type) == 0 && type == kKernelSolid;
}

// The checks of one tool; a foreign tool the user keeps is replaced in the
// list by its copy in the work part.
int check_tool(bool interactive, tag_t target, tag_t tool_list, int position) {
    tag_t tool = NULL_TAG;
    if (const int code = KI_gtinli(tool_list, position, &tool); code != 0) return code;
    if (PROM_is_object_a_promotion(target) && !is_solid(tool)) {
        message({"Tool cannot be a sheet solid if target is promoted"});
        return refuse(interactive, JOIN_ERR_CHECK_FAILED, JOIN_END_COMMAND);
    }
    if (const tag_t prototype = qj_misc_ftn_proto_in_work_part(tool); prototype != NULL_TAG) {
        if (PROM_is_object_a_promotion(prototype) && !PROM_is_object_a_promotion(target)) {
            message({"Target must be a promotion", "when a promoted tool is selected"});
            return refuse(interactive, JOIN_ERR_CHECK_FAILED, JOIN_END_COMMAND);
        }
        FEATURE_RECORD_s* target_root = FREC_ask_root_frec_of_body(target);
        FEATURE_RECORD_s* tool_root = FREC_ask_root_frec_of_body(prototype);
        if (target_root != nullptr && tool_root != nullptr && !FREC_inquire_valid_boolean(target_root, tool_root)) {
            message({"Selected body is not a valid target"});
            return refuse(interactive, JOIN_ERR_CHECK_FAILED, JOIN_END_COMMAND);
        }
        return 0;
    }
    const tag_t prototype = OCC_is_occurrence(tool) ? OCC_ask_prototype_of_occ(tool) : tool;
    tag_t copy = NULL_TAG;
    if (XFER_copy_proto_to_work_part(prototype, &copy) != 0 || copy == NULL_TAG) {
        message({"Intercomponent subtraction failed", "All tools not transferred to the work part"});
        return refuse(interactive, JOIN_ERR_FOREIGN_TOOL, JOIN_END_COMMAND);
    }
    if (join_warn_foreign_tools() != JOIN_WARN_CONTINUE) return refuse(interactive, JOIN_ERR_FOREIGN_TOOL, JOIN_RESELECT);
    const int as_int = static_cast<int>(copy);
    return KI_ptinli(tool_list, position, 1, &as_int);
}

std::vector<tag_t> list_entries(tag_t list) {
    int count = 0;
    std::vector<tag_t> entries;
    if (KI_colist(list, &count) != 0) return entries;
    for (int i = 1; i <= count; ++i) {
        tag_t item = NULL_TAG;
        if (KI_gtinli(list, i, &item) == 0) entries.push_back(item);
    }
    return entries;
}

// The kernel list the host joins: the target's prototype, then each tool once.
int body_list(tag_t target, tag_t tool_list, tag_t* bodies) {
    tag_t tools = NULL_TAG;
    if (const int code = qx_proto_eid_to_tag_list(tool_list, &tools); code != 0) return code;
    const brevel::ScopeExit delete_tools([tools] { KI_delist(tools); });
    if (const int code = KI_crlist(KI_LIST_TYPE_TAGS, bodies); code != 0) return code;
    std::vector<tag_t> joined{es7010_no_occ(target)};  // the target's prototype, as a kernel body
    for (tag_t tool : list_entries(tools))
        if (std::find(joined.begin(), joined.end(), tool) == joined.end()) joined.push_back(tool);
    return KI_pttgli(*bodies, 1, static_cast<int>(joined.size()), joined.data());
}

void note_bodies_without_features(tag_t target, tag_t tool_list) {
    if (!cm_qj_solid(target))
        ERROR_note(__FILE__, __LINE__, "WEIRD: target KELD body %d does not have any CMOD data\n",
                   static_cast<int>(ES_solid_ask_keldon_tag(target)));
    for (tag_t tool : list_entries(tool_list))
        if (!cm_qj_solid(tool))
            ERROR_note(__FILE__, __LINE__, "WEIRD: tool KELD body %d does not have any CMOD data\n",
                       static_cast<int>(ES_solid_ask_keldon_tag(tool)));
}

// One pass of a menu: target, tools, mark and join. Answers the code that
// ends it (0 when joined); host errors leave it.
struct Pass {
    const Operation& op;
    tag_t tools = NULL_TAG;
    int mark = 0;
    Pass(const Operation& operation) : op(operation) {}
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
    // An error of no host kind leaving the pass: its list and its mark go too.
    ~Pass() {
        try {
            if (tools != NULL_TAG) KI_delist(tools);
            if (mark != 0) {
                UNDO_QJ_undo_to_mark(mark, op.name);
                UNDO_QJ_delete_to_mark(mark, op.name);
            }
        } catch (...) {
            ERROR_note(__FILE__, __LINE__, "%s: the pass could not be cleaned up", op.name);
        }
    }
};

tag_t pick_target(const Operation& op) {
    const C_MSG_s title = C_MSG_title(op.target_cue);
    int response = CANCEL;
    tag_t target = NULL_TAG;
    const int option = op.sign == UI_FEATURE_UNITE ? kUniteOption : 0;
    if (sel_ftn_select_single_body(&title, kBodyType, option, &response, &target) != 0 || response != PICK)
        ERROR_exception(JOIN_END_COMMAND);
    return target;
}

int tool_option(const Operation& op, tag_t target) {
    int type = 0;
    QX_body_ask_type(target, &type);
    if (type == kKernelSolid && (op.sign == UI_FEATURE_UNITE || op.sign == UI_FEATURE_INTERSECT)) return kUniteOption;
    if (type == kKernelSheet && op.sign == UI_FEATURE_UNITE) return kSheetUniteOption;
    return 0;
}

// Solid bodies picked as tools, in order, prototypes for occurrences;
// promotion bases and stock bodies refused.
void take_tools(Pass& pass, int count) {
    for (int i = 0; i < count; ++i) {
        tag_t object = NULL_TAG;
        if (b232(&object) != 0) break;
        gt310(object);
        int type = 0, subtype = 0;
        if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0 || type != kBodyType ||
            subtype != kSolidSubtype)
            continue;
        const tag_t body = OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object;
        if (PROM_is_base_body_of_prom(body)) {
            TSERR_report_error("The base of a promotion cannot be a tool body");
            continue;
        }
        if (ROUTE_is_body_stock(body)) {
            TSERR_report_error("A Stock body may not be a tool body");
            continue;
        }
        const int as_int = static_cast<int>(body);
        int n = 0;
        KI_colist(pass.tools, &n);
        KI_ptinli(pass.tools, n + 1, 1, &as_int);
    }
}

void pick_tools(Pass& pass, tag_t target) {
    const bool widen = pass.op.sign == UI_FEATURE_SUBTRACT && !PROM_is_object_a_promotion(target);
    brevel::LaterGuard<brevel::ScopeExit<void (*)()>> scope;
    if (widen && SEL_push_default_scope(kWideScope) == 0) scope.emplace([] { SEL_pop_default_scope(); });
    b1271(kBodyType);
    const C_MSG_s title = C_MSG_title("Select tool solid");
    int response = CANCEL;
    if (b108(&title, tool_option(pass.op, target), &response) != 0) response = CANCEL;
    if (response == PICK) {
        int count = 0;
        b231(&count);
        if (const int code = KI_crlist(KI_LIST_TYPE_INTEGERS, &pass.tools); code != 0) ERROR_exception(code);
        take_tools(pass, count);
        b233();
    }
    gt310(target);
    scope.end();
    if (response == BACK) ERROR_exception(JOIN_RESELECT);
    if (response != PICK) ERROR_exception(JOIN_END_COMMAND);
}

void run_pass(Pass& pass) {
    const tag_t target = pick_target(pass.op);
    lock_undo_button();
    pick_tools(pass, target);
    int error = 0;
    pass.mark = UNDO_QJ_set_mark(1, pass.op.name, &error);
    if (error != 0) cmfatal(error);
    int count = 0;
    KI_colist(pass.tools, &count);
    const int code = join_qj_solids(true, target, count, pass.tools, pass.op.sign);
    KI_delist(pass.tools);
    pass.tools = NULL_TAG;
    if (code != 0) {
        CMERR_print_error(code);
        ERROR_exception(JOIN_RESELECT);
    }
    UNDO_QJ_set_mark_visibility(pass.mark, pass.op.name, 0);
    pass.mark = 0;
}

bool passed_on(int code) { return (code >= 1 && code <= 64) || code == 903; }

// A pass that ended by a host error: its list and its model changes go.
// True when the command goes on with the next pass.
bool abandon(Pass& pass, const Norvik::Error::Exception& e) {
    if (pass.tools != NULL_TAG) KI_delist(pass.tools);
    pass.tools = NULL_TAG;
    if (pass.mark != 0) {
        const int mark = std::exchange(pass.mark, 0);
        UNDO_QJ_undo_to_mark(mark, pass.op.name);
        if (UNDO_QJ_delete_to_mark(mark, pass.op.name) != 0) UNDO_QJ_delete_mark(mark, pass.op.name);
    }
    const int code = e.askCode();
    if (passed_on(code)) throw;
    if (code != JOIN_END_COMMAND && code != JOIN_RESELECT) CMERR_print_error(code);
    return code != JOIN_END_COMMAND;
}

void run_menu(const Operation& op) {
    brevel::HelpContext help(op.help);
    const bool locked_on_entry = unlock_undo_button();
    brevel::ScopeExit restore([locked_on_entry] {
        mtClearStatusArea();
        if (locked_on_entry)
            lock_undo_button();
        else
            unlock_undo_button();
    });
    for (bool more = true; more;) {
        Pass pass(op);
        try {
            run_pass(pass);
        } catch (const Norvik::Error::Exception& e) {
            more = abandon(pass, e);
        }
        unlock_undo_button();
    }
    restore.end();
    help.end();
}

}  // namespace

int join_qj_solids(bool interactive, tag_t target, int tool_count, tag_t tool_list, UI_FEATURE_SIGNS sign) {
    for (int position = 1; position <= tool_count; ++position)
        if (const int code = check_tool(interactive, target, tool_list, position); code != 0) return code;
    tag_t bodies = NULL_TAG;
    brevel::ScopeExit delete_bodies([&bodies] {
        if (bodies != NULL_TAG) KI_delist(bodies);
    });
    if (const int code = body_list(target, tool_list, &bodies); code != 0) {
        delete_bodies.end();
        CMERR_print_error(code);
        ERROR_exception(JOIN_RESELECT);
    }
    note_bodies_without_features(target, tool_list);
    int error = 0;
    join_solids(&bodies, &sign, 0, &last_result, &error);
    delete_bodies.end();
    if (error == JOIN_ERR_UNPARAMETERIZED) {
        message({"Operation unparameterized the resulting solids"});
        return 0;
    }
    if (error != 0) {
        CMERR_print_error(error);
        ERROR_exception(JOIN_RESELECT);
    }
    return 0;
}

void unite_solid_menu() { run_menu(kOperations[0]); }
void subtract_solid_menu() { run_menu(kOperations[1]); }
void intersect_solid_menu() { run_menu(kOperations[2]); }
