// Edit of a placed user-defined feature, or of a feature group edited as
// one: the designer changes its expressions, rule parameters and
// references, repositions or reattaches it, reads its documentation page or
// explodes it. The whole edit runs under the temporary mark "edit_udfs":
// OK keeps what changed, anything else undoes to the mark. The model's
// update stays locked while the dialog is up and is unlocked as it was on
// every way out.
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "frame/item_builders.h"
#include "frame/scope_guards.h"
#include "frame/ui_util_mapping.h"
#include "frame/ui_util_mapping_display.h"
#include "hxcore/error.h"
#include "hxcore/om_error.h"
#include "hxcore/om_reference.h"
#include "hxcore/om_set.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxcore/user_name.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mt.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/editf.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/frec_relations.h"
#include "hxknowledge/knowledge.h"
#include "hxmessages/messages.h"
#include "hxmodel/cmcp.h"
#include "hxmodel/feature_mapping.h"
#include "hxmodel/flex.h"
#include "hxmodel/modl_query.h"
#include "hxmodel/modl_redef.h"
#include "hxmodel/reorder.h"
#include "hxmodel/udf.h"
#include "hxmodel/udfs_definition.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxmodel/curve_update.h"
#include "hxundo/undo.h"
#include "hxuihelp/help.h"
#include "udf/cmcp_exp_items.h"
#include "udf/cmcp_ref_items.h"
#include "udf/udfs_edit.h"
#include "udf/udfs_preview.h"
#include "udf/udfs_zv_items.h"

namespace {

// The array bound also sizes Edit::prompt, so a longer cue grows the buffer that build_items
// copies it into.
constexpr char kCue[] = "Edit user defined feature references and expressions";  // the reference items'
constexpr char kDialogCue[] = "Change expression values";
// Responses of one edit. Only kKept together with a zero result makes the entry function keep the
// model; every other outcome leaves its guard armed, which undoes to the mark.
constexpr int kKept = 3, kCancelled = 2, kBack = 1;

// Positions of the named items, which the callbacks and the response test
// refer to, and the OK-Always choice of the too-many-expressions warning.
struct EditMemory {
    // Both positions are item indexes that build_items writes anew for each display; -1 means no
    // such item was built.
    int reference_label = -1;
    int explode = -1;
    bool ok_always = false;
};

// A function-local static, so it outlives a single edit. That is what lets an "OK Always" answer
// silence the warning in later edits, and also why item positions left by an earlier edit must be
// overwritten before they are compared.
EditMemory& memory() {
    static EditMemory m;
    return m;
}

void delete_object(Norvik::OM::Object* object) {
    if (object != nullptr) OM_delete_object(object);
}

// Clears the caller's pointer so that a second call skips the loop, but leaves the count as it is.
// The before and after arrays share one count, so whoever drops both resets it afterwards.
void delete_sets(Norvik::OM::Set**& sets, int& count) {
    for (int i = 0; sets != nullptr && i < count; ++i) delete_object(sets[i]);
    SM_free(sets);
    sets = nullptr;
}

// Everything one edit holds, freed with it on every way out.
struct Edit {
    Norvik::UICOMP_adopt* component = nullptr;
    Norvik::FEATURE_RECORD* feature = nullptr;
    bool is_set = false, is_instance = false;
    tag_t work_part = NULL_TAG;
    std::vector<Norvik::FEATURE_RECORD*> features;
    // Borrowed pointers in dialog order: they point into own_exps for a group and into
    // definition_exps for an instance, so neither of those may be released while this list is in
    // use.
    std::vector<Norvik::FSET_exp*> exps;
    std::vector<std::unique_ptr<Norvik::FSET_exp>> own_exps;  // a group's, made here
    Norvik::FSET_exp** definition_exps = nullptr;            // an instance's (host block of the definition's)
    // Expression texts as they were before the dialog, index for index with exps.
    // apply_expressions compares against them to find what really changed.
    std::vector<std::string> texts_before;
    CMCP_parent_select_c* entries = nullptr;
    int entry_count = 0;
    std::unique_ptr<bool[]> flags;
    Norvik::IM::Instance* rule_instance = nullptr;
    int rule_items = 0, rule_parameters = 0, expression_items = 0, reference_items = 0;
    bool show_expressions = true;
    Norvik::OM_tag_map* map = nullptr;
    Norvik::OM::Set* selection = nullptr;
    Norvik::OM_tag_map* reference_outputs = nullptr;
    Norvik::OM_tag_map* match_outputs = nullptr;
    // Length of both before_sets and after_sets.
    int set_count = 0;
    Norvik::OM::Set** before_sets = nullptr;
    Norvik::OM::Set** after_sets = nullptr;
    int wire_count = 0;
    // Wireframe data taken before any reference is changed; map_remaining pairs it with the data
    // taken afterwards.
    CMCP_wireframe_data_s* wires = nullptr;
    CMCP_sc_data_t sc_data{};
    CMCP_copy_data_t copy_data{};
    CMCP_appl_data_t appl{};
    UDFS_edit_preview_s preview;
    Norvik::FEATURE_RECORD* position_feature = nullptr;
    bool explode_allowed = false;
    std::vector<Norvik::FEATURE_RECORD*> members;
    // Runs parallel to members: true once a changed expression has taken care of that member's
    // update, so that the rule parameters do not log it again.
    std::vector<bool> scheduled;
    int mark = 0;
    // The state UPDATE_lock handed back, which is what restore_lock puts in place again. It means
    // something only while locked is true.
    int lock_state = 0;
    bool locked = false;
    std::vector<MT_item_s> items;
    bool items_built = false;
    std::string title;
    char prompt[sizeof kCue] = {};
    // Tells the error handler that the raise came from the designer's own Cancel, for which the
    // edit answers 0 instead of the error code.
    bool too_many_cancelled = false;
    // Host code of the replace or explode step, and what the edit returns. A value other than 0
    // prevents the changes from being kept even when the response is kKept.
    int result = 0;

    Edit() = default;
    // Copying is barred because the destructor frees raw pointers, which a copy would free twice.
    // The object must also stay where it is: appl, preview and the item callbacks hold addresses
    // of its fields.
    Edit(const Edit&) = delete;
    Edit& operator=(const Edit&) = delete;
    // Runs after the entry function's guard, since the Edit is declared before it, so the guard
    // can still use everything here. A lock that was already restored is left alone.
    ~Edit() {
        brevel::end_all([this] { restore_lock(); },
                        [this] { if (entries) CMCP_free_cmcp_parent_select_array(entries, entry_count); },
                        [this] { delete_sets(before_sets, set_count); },
                        [this] {
                            int n = set_count;
                            delete_sets(after_sets, n);
                        },
                        [this] { delete_object(map); }, [this] { delete_object(selection); },
                        [this] { delete_object(reference_outputs); }, [this] { delete_object(match_outputs); },
                        [this] { CMCP_free_wireframe_data(wire_count, wires); },
                        [this] { SM_free(definition_exps); });
    }
    // The flag is cleared before the host call, so several ways out can each ask for the restore
    // and only the first one after a lock acts.
    void restore_lock() {
        if (!locked) return;
        locked = false;
        UPDATE_set_lock_state(lock_state);
    }
    bool has_parameters() const { return expression_items + rule_items > 0; }
    // After the too-many warning the dialog gets zero expressions while exps keeps its full list,
    // so code that walks exps still sees them all.
    int shown_expression_count() const { return show_expressions ? static_cast<int>(exps.size()) : 0; }
};

// ---- step 2: features, expressions and references ---------------------------

void collect_set(Edit& e) {
    // Gathers a group's input: its member features in sorted order, the expressions they use, and
    // the references they take from outside. The expression records are made here because a group
    // has no definition to lend them.
    Norvik::FEATURE_RECORD* group = e.feature;
    Norvik::OM::Set* set = nullptr;
    FSET_get_frecs_of_fsets(1, &group, &set);
    brevel::ScopeExit delete_set([set] { delete_object(set); });
    int n = 0;
    Norvik::OM::Object** members = nullptr;
    if (set != nullptr) {
        if (const int code = OM_flatten_set(set, &n, &members); code != 0)
            ERROR_raise(__FILE__, __LINE__, code, "feature group");
    }
    brevel::ScopeExit free_members([members] { SM_free(members); });
    // The flattened set may hold objects that are not features, and the group itself; both are
    // left out, so that the group is not treated as its own member.
    for (int i = 0; i < n; ++i)
        if (auto* f = dynamic_cast<Norvik::FEATURE_RECORD*>(members[i]); f != nullptr && f != e.feature)
            e.features.push_back(f);
    // An empty group leaves entries null and the counts at 0, and count_items then skips the
    // reference engine.
    if (e.features.empty()) return;
    CM_sort_node_list(e.features.data(), static_cast<int>(e.features.size()), &FREC_sort_frecs);
    int exp_count = 0;
    tag_t* exps = nullptr;
    char** names = nullptr;
    // Captures by reference and is set up before the collecting call, so it frees whatever that
    // call filled in, also if a later step raises. The names need freeing one by one before their
    // array.
    brevel::ScopeExit free_exps([&] {
        for (int i = 0; names != nullptr && i < exp_count; ++i) SM_free(names[i]);
        SM_free(names);
        SM_free(exps);
    });
    FSET_collect_parent_exps(e.features.data(), static_cast<int>(e.features.size()), &exp_count, &exps, &names);
    for (int i = 0; i < exp_count; ++i) {
        auto exp = std::make_unique<Norvik::FSET_exp>();
        exp->exp = EXP_ask_object_of_exp(exps[i]);
        // strncpy leaves no terminator when the name fills the buffer, hence the explicit one on
        // the next line. Longer names are cut to the buffer size less one.
        std::strncpy(exp->exp_name, names[i] ? names[i] : "", sizeof exp->exp_name - 1);
        exp->exp_name[sizeof exp->exp_name - 1] = '\0';
        // The raw pointer is stored before ownership moves. It stays valid because moving the
        // unique_ptr, or growing own_exps, does not move the record itself.
        e.exps.push_back(exp.get());
        e.own_exps.push_back(std::move(exp));
    }
    CMCP_ask_ext_parents_of_frecs(e.features.data(), static_cast<int>(e.features.size()), true, false, false,
                                  &e.entries, &e.entry_count, nullptr);
    // make_unique clears the array, so a group starts with all flags false. The extra element
    // keeps the length above zero when there are no references.
    e.flags = std::make_unique<bool[]>(static_cast<std::size_t>(e.entry_count) + 1);
}

// Gathers an instance's input: features and references come from the placed feature, expressions
// from its definition.
void collect_instance(Edit& e) {
    UDFS_enter_function(nullptr);
    int n = 0;
    Norvik::FEATURE_RECORD** features = nullptr;
    UDFS_ask_udf_features(e.feature, &n, &features);
    brevel::ScopeExit free_features([features] { SM_free(features); });
    e.features.assign(features, features + n);
    if (n == 0) return;
    // The reference records first: the definition's expression records stay
    // valid only until the definition is asked again.
    char* flags = nullptr;
    UDFS_edit_instance_references(e.feature, e.features.data(), n, &e.entries, &e.entry_count, &flags);
    brevel::ScopeExit free_flags([flags] { SM_free(flags); });
    tag_t* references = nullptr;
    char** names = nullptr;
    char* definition_flags = nullptr;
    int reference_count = 0, exp_count = 0;
    UDFS_ask_definition(e.feature, &references, &names, &reference_count, &definition_flags, &e.definition_exps,
                        &exp_count);
    // Of what the definition call returns only the expression records are kept; names, references
    // and flags are freed at once. The record array stays in the Edit because exps points at what
    // it holds, and the destructor frees it.
    for (int i = 0; names != nullptr && i < reference_count; ++i) SM_free(names[i]);
    SM_free(names);
    SM_free(references);
    SM_free(definition_flags);
    e.exps.assign(e.definition_exps, e.definition_exps + exp_count);
    // The flag bytes cover the definition's references; at least one per entry.
    const int flag_count = std::max(reference_count, e.entry_count);
    // With 3 definition references and 5 entries the array gets 6 elements: the loop below fills
    // the first 3 and the others stay false. With 5 references and 3 entries it also gets 6, and 5
    // are filled.
    e.flags = std::make_unique<bool[]>(static_cast<std::size_t>(flag_count) + 1);
    for (int i = 0; flags != nullptr && i < reference_count; ++i) e.flags[i] = flags[i] != 0;
}

// ---- steps 3 to 6: counts and what the dialog starts from -------------------

// More expression items than the dialog shows: OK or OK Always go on
// without them; Cancel ends the edit.
void warn_of_too_many_expressions(Edit& e, int* response) {
    EditMemory& m = memory();
    // Both fields are changed before the question is asked, so either OK answer, or a remembered
    // "OK Always", can simply return and the item array is then sized without expressions.
    e.show_expressions = false;
    e.expression_items = 0;
    if (m.ok_always) return;
    char line[96];
    std::snprintf(line, sizeof line, "There are %d expressions. JZ cannot display them. ",
                  CMCP_exp_ask_num_item(e.exps.data(), static_cast<int>(e.exps.size())));
    const char* lines[] = {line};
    MT_BUTTONS_t buttons{};
    buttons.button[0] = {true, "OK"};
    buttons.button[1] = {true, "OK Always"};
    buttons.button[2] = {true, "CANCEL"};
    buttons.response[0] = 1;
    buttons.response[1] = 2;
    buttons.response[2] = 3;
    const int answer = mtWarningDialog("Warning", lines, 1, false, &buttons);
    if (answer == 2) m.ok_always = true;
    if (answer == 1 || answer == 2) return;
    *response = kCancelled;
    // Set before the raise, which leaves count_items and lands in the entry function's handler;
    // nothing has been locked or displayed at this point.
    e.too_many_cancelled = true;
    ERROR_raise(__FILE__, __LINE__, UDFS_ERR_TOO_MANY_EXPRESSIONS, "Too many expressions");
}

void count_items(Edit& e, int* response) {
    // Without features no entries were collected, so the reference engine is not asked about a
    // null array.
    e.reference_items = e.features.empty() ? 0 : CMCP_ref_ask_num_item(e.entries);
    e.map = OM_create_tag_map();
    e.selection = OM_create_set();
    // Rule parameters exist only for a feature that has a link with a rule instance. Otherwise
    // rule_items stays 0 and the dialog and the OK step leave the rules out.
    if (KLINK_t link = KLINK_ask_klink_of_object(e.feature->Tag())) {
        e.rule_instance = KLINK_ask_instance_of_klink(link);
        if (e.rule_instance != nullptr) {
            KLINK_restore_part_dependencies(link);
            e.rule_items = UDFS_zv_ask_num_item(e.rule_instance, &e.rule_parameters);
        }
    }
    e.expression_items = CMCP_exp_ask_num_item(e.exps.data(), static_cast<int>(e.exps.size()));
    // A count equal to the limit is still shown; the first one above it brings the warning.
    if (e.expression_items > UDFS_EDIT_MAX_EXPRESSION_ITEMS) warn_of_too_many_expressions(e, response);
}

void prepare(Edit& e) {
    // Sized once, from the counts that count_items settled. build_items then fills the vector by
    // index without bounds checks, so an item added there needs room in UDFS_edit_item_count as
    // well.
    e.items.resize(static_cast<std::size_t>(
        UDFS_edit_item_count(e.reference_items, e.expression_items, e.rule_items)));
    if (e.is_instance) {
        e.position_feature = UDFS_ask_position_feature(e.feature);
        int customer_default = 0;
        const int setting = UDFS_ask_explode_option(e.feature);
        // The customer default is consulted only when the definition's own setting is 0, and a
        // default that cannot be read counts as 0.
        if (setting == 0 && cdUIgetDefault("Solids_AllowExplode", cdUI_INT, cdUI_ANY_UNITS, &customer_default) != 1)
            customer_default = 0;
        e.explode_allowed = UDFS_edit_explode_allowed(setting, customer_default);
    }
    e.preview.feature = e.feature;
    e.preview.appl = &e.appl;
    e.preview.deform = FLEX_is_flex_frec(e.feature);
    if (e.preview.deform) {
        // The address itself is not kept, only whether there is one, as that decides if the
        // Documentation button shows for a deformable part.
        char* url = FLEX_ask_url_help_for_flex(e.feature->Tag());
        e.preview.has_help_url = url != nullptr && *url != '\0';
        SM_free(url);
    }
    const char* name = ES_is_entity_named(e.feature->Tag()) ? Norvik::OM::UserObjectName::Get(e.feature->Tag()) : nullptr;
    // An unnamed feature, or one with an empty name, gets the fixed title.
    e.title = name != nullptr && *name != '\0' ? name : "Udfs";
    // Each reference starts out mapped to itself, meaning unchanged. If the entry for object 17
    // later gives 42, any_parent_remapped reports a change; while it still gives 17 it does not.
    for (int i = 0; i < e.entry_count; ++i)
        CMCP_insert_ref_object_to_map(e.map, e.entries[i].reference, e.entries[i].reference);
    CMCP_ask_output_of_ui_parents_of_frecs(e.entry_count, e.entries, e.map, &e.set_count, &e.before_sets,
                                           &e.after_sets);
    e.reference_outputs = OM_create_tag_map();
    e.match_outputs = OM_create_tag_map();
    CMCP_ask_output_of_single_output_collectors(e.entry_count, e.entries, e.map, e.reference_outputs,
                                                e.match_outputs);
    // The flag is set straight after the lock is taken, so an error in any later step already
    // finds it and unlocks.
    e.lock_state = UPDATE_lock();
    e.locked = true;
    CMCP_post_process_parent_select_data(e.entry_count, e.entries);
    CMCP_get_wireframe_data(e.entry_count, e.entries, nullptr, &e.wire_count, &e.wires);
    CMCP_init_cmcp_sc_data(&e.sc_data);
    e.sc_data.feature = e.feature;
    // The copy data shares the entries and the map with the Edit instead of owning them. Choices
    // made in the dialog therefore land in the same map that the OK step reads.
    e.copy_data = {e.entries, e.entry_count, e.map};
    CMCP_init_cmcp_appl_data(&e.sc_data, nullptr, &e.copy_data, &e.appl);
    int n = 0;
    Norvik::FEATURE_RECORD** members = nullptr;
    FSET_ask_group_members(e.feature, &n, &members);
    e.members.assign(members, members + n);
    SM_free(members);
    e.scheduled.assign(e.members.size(), false);
    // Must come before the dialog, as the texts are the baseline for deciding which expressions
    // changed. A null text is stored as empty to keep the indexes in step with exps.
    for (Norvik::FSET_exp* exp : e.exps) {
        char* text = EXP_ask_exp_str_of_exp(EXP_ask_exp_of_object(exp->exp));
        e.texts_before.emplace_back(text ? text : "");
        SM_free(text);
    }
}

// ---- step 7: the items --------------------------------------------------------

MT_item_s& button(std::vector<MT_item_s>& items, int& next, const char* label, MT_callback_t callback, void* data) {
    // Takes the slot and moves next past it; the returned reference lets the caller add a bitmap
    // or hide the item afterwards.
    MT_item_s& b = items[static_cast<std::size_t>(next++)];
    brevel::button_item(b, label, nullptr, callback, data);
    return b;
}

// Adapts the signature: the shared OK callback wants a pointer to the integer, and a missing value
// is passed on as null instead of being dereferenced.
int ok_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) {
    return CMCP_sc_ok_CB(dialog, data, value ? &value->integer : nullptr);
}
int cancel_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) { return CMCP_sc_cancel_CB(dialog, data, value); }
int panic_cb(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s* value) { return CMCP_sc_panic_CB(dialog, data, value); }

int explode_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s*) {
    // Ends the display with the button's own item index as the answer, which is how run_dialog
    // recognises it.
    mtEndEventLoop(dialog, memory().explode);
    return 1;
}

void build_items(Edit& e) {
    UI_UTIL_mapping_init_dir_data(&e.appl.direction);
    // Runs for each display, because Back from the mapping dialog shows the edit again and items
    // from the previous round must not carry over.
    for (MT_item_s& item : e.items) MT_initialize_item(&item);
    std::vector<MT_item_s>& items = e.items;
    int icon_width = 0, icon_height = 0;
    UDFS_ask_icon_size(&icon_width, &icon_height);
    MT_item_s& area = items[0];
    area.kind = MT_DRAWING_AREA_ITEM;
    area.label = "";
    // Built hidden, since whether there is a preview to show is not settled here.
    area.hidden = true;
    // Attributes are stored as pairs of name and value: the count moves on only with the value, so
    // both halves land in the same row.
    area.layout[area.layout_count][0] = MT_ATTR_WIDTH;
    area.layout[area.layout_count++][1] = icon_width;
    area.layout[area.layout_count][0] = MT_ATTR_HEIGHT;
    area.layout[area.layout_count++][1] = icon_height;
    brevel::add_item_callback(area, MT_REASON_EXPOSE, UDFS__preview_draw_cb, &e.preview);
    brevel::callback_item(items[1], MT_OK_CB_ITEM, ok_cb, &e.appl);
    MT_add_cancel_proc(&items[2], cancel_cb, &e.appl);
    brevel::callback_item(items[3], MT_ROLE25_CB_ITEM, panic_cb, &e.appl);
    items[4].kind = MT_LABEL_ITEM;
    items[4].label = "Expression";
    items[4].hidden = !e.has_parameters();
    // Slots 0 to 4 are fixed: drawing area, OK, Cancel, the panic callback and the Expression
    // label. From here on positions depend on the feature, and next is the first free slot.
    int next = 5;
    if (e.has_parameters()) {
        items[static_cast<std::size_t>(next)].kind = MT_FRAME_BEGIN_ITEM;
        items[static_cast<std::size_t>(next++)].integer_option =
            UDFS_edit_region_rows(e.expression_items + e.rule_parameters);
    }
    // The engines are ended from here on, also when a build raises part-way
    // (their ends are safe on what was not built).
    e.items_built = true;
    // The engines fill their slots from next on and return the next free one, so the order of
    // these calls is the order in the dialog.
    next = CMCP_exp_set_item(e.component, false, e.exps.data(), e.shown_expression_count(), nullptr, items.data(),
                             next);
    if (e.rule_instance != nullptr && e.rule_items > 0)
        next = UDFS_zv_set_item(e.rule_instance, e.rule_items, items.data(), next);
    // Tests the same condition as the frame's begin item, so that the two stay paired.
    if (e.has_parameters()) items[static_cast<std::size_t>(next++)].kind = MT_FRAME_END_ITEM;
    memory().reference_label = next;
    MT_item_s& label = items[static_cast<std::size_t>(next++)];
    label.kind = MT_LABEL_ITEM;
    label.label = e.entry_count > 0 ? "Resolve Reference" : "";
    label.hidden = e.entry_count == 0;
    // The reference engine gets a writable buffer, so the constant is copied in afresh for each
    // display; sizeof takes the terminator along.
    std::memcpy(e.prompt, kCue, sizeof kCue);
    next = CMCP_ref_set_item(e.entries, e.entry_count, e.flags.get(), items.data(), next, 1, e.map, e.selection,
                             e.prompt, &e.appl);
    if (e.reference_items > 0) ++next;  // the engine's end-of-intent entry
    MT_item_s& help = button(items, next, "Documentation", UDFS__help_cb, &e.preview);
    help.bitmap = "book_w_questionmark_lc";
    // A group has no documentation button, and a deformable part has one only when it names a help
    // address.
    help.hidden = e.is_set || (e.preview.deform && !e.preview.has_help_url);
    // Without a position feature there is nothing to reposition or reattach, so the two buttons
    // are not built at all.
    if (e.is_instance && e.position_feature != nullptr) {
        button(items, next, "Position Method", UDFS__position_method_cb, &e.preview);
        button(items, next, "Reattach", UDFS__reattach_cb, &e.preview);
    }
    // Reset first, because the memory outlives the edit: an index left by an earlier feature could
    // otherwise match a different item of this one.
    memory().explode = -1;
    if (e.is_instance && !e.preview.deform && e.explode_allowed) {
        memory().explode = next;
        button(items, next, "Explode UDF", explode_cb, nullptr);
    }
    brevel::callback_item(items[static_cast<std::size_t>(next)], MT_OPEN_CB_ITEM, UDFS__dialog_map_cb, &e.preview);
}

void end_items(Edit& e) {
    // Called from the display's guard, the error handler and the final guard. Clearing the flag
    // before the engines end lets the first call do the work and the others return.
    if (!e.items_built) return;
    e.items_built = false;
    brevel::end_all([&e] { CMCP_ref_end_dialog(&e.appl); }, [] { CMCP_exp_end_dialog(); },
                    [] { UDFS_zv_end_dialog(); });
}

int show_dialog(Edit& e) {
    brevel::HelpContext help("DSN_user_defined_feature_instantiation", brevel::HelpContext::primary);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    return mtDialogExtended(kDialogCue, e.title.c_str(), static_cast<int>(e.items.size()), e.items.data(), &attributes);
}

// ---- step 9: OK ---------------------------------------------------------------

bool is_member(const Edit& e, tag_t feature, std::size_t* index) {
    // Writes *index only when a member is found, so callers must test the result before using it.
    for (std::size_t i = 0; i < e.members.size(); ++i)
        if (e.members[i]->Tag() == feature) {
            *index = i;
            return true;
        }
    return false;
}

// The new values into the expressions; the group members that use a
// changed one are scheduled for update by it. The journal's pairs.
std::vector<std::pair<std::string, std::string>> apply_expressions(Edit& e) {
    char** values = nullptr;
    int count = 0;
    // Nonzero means that something in the expression items changed. The values come back either
    // way and are owned by this function.
    const int changed = CMCP_exp_apply(&values, &count);
    brevel::ScopeExit free_values([&values, &count] {
        for (int i = 0; values != nullptr && i < count; ++i) SM_free(values[i]);
        SM_free(values);
    });
    std::vector<std::pair<std::string, std::string>> pairs;
    // Bounded by both lists, because with the expressions hidden the engine's count need not match
    // exps.
    for (int i = 0; i < count && i < static_cast<int>(e.exps.size()); ++i) {
        const char* value = values[i] ? values[i] : "";
        const tag_t exp = EXP_ask_exp_of_object(e.exps[static_cast<std::size_t>(i)]->exp);
        if (changed) {
            // A locked expression is opened just for this edit. The lock goes back before the code
            // is tested, so a failed edit does not leave the expression unlocked.
            const logical was_locked = EXP_is_exp_locked(exp);
            EXP_set_locked_persistent(exp, false);
            const int code = EXP_UI_generic_edit_exp(e.work_part, exp, value);
            EXP_set_locked_persistent(exp, was_locked);
            if (code != 0) ERROR_raise(__FILE__, __LINE__, code, "expression %s", e.exps[i]->exp_name);
            // When anything changed every value is written, but only a text that differs schedules
            // features: "12" over "12" schedules none, "15" over "12" schedules the members that
            // use it. Users outside the group are passed over.
            if (e.texts_before[static_cast<std::size_t>(i)] != value) {
                int n = 0;
                tag_t* users = nullptr;
                OM_ask_referencing_top_objects(exp, Norvik::FEATURE_RECORDClassId, &n, &users);
                for (int j = 0; j < n; ++j)
                    if (std::size_t k = 0; is_member(e, users[j], &k)) e.scheduled[k] = true;
                SM_free(users);
            }
        }
        // Pairs are collected for unchanged expressions too, so the journal holds the full list of
        // values.
        pairs.emplace_back(e.exps[static_cast<std::size_t>(i)]->exp_name, value);
    }
    return pairs;
}

void apply_rule_parameters(Edit& e) {
    if (e.rule_instance == nullptr) return;
    // Rule values are not traced to single features: one change logs the whole group for update,
    // except members an expression already scheduled. This is why apply_expressions has to run
    // first.
    if (UDFS_zv_apply(e.rule_instance)) {
        CLASSED_rebuild_trees();
        for (std::size_t i = 0; i < e.members.size(); ++i)
            if (!e.scheduled[i]) UPDATE_log_entity_to_update(e.members[i]->Tag());
    }
    UDFS_invoke_on_modify(e.feature);
}

// The objects the references' new matches leave open go through the
// mapping dialog; answers its response (OK when nothing needed mapping).
int map_remaining(Edit& e) {
    Norvik::OM::Set* to_map = OM_create_set();
    brevel::ScopeExit delete_to_map([to_map] { delete_object(to_map); });
    FEATURE_MAPPING_get_mapset_for_edit_udf(e.feature, e.map, to_map);
    // The common case: the new references matched completely and no second dialog is needed.
    if (OM_sizeof_set(to_map) == 0) return MT_OK_RESPONSE;
    // The sets from prepare describe the map before the designer's choices. They are dropped and
    // asked again, so the mapping dialog shows the outputs of the newly chosen references.
    delete_sets(e.before_sets, e.set_count);
    {
        int n = e.set_count;
        delete_sets(e.after_sets, n);
    }
    e.set_count = 0;
    CMCP_ask_output_of_ui_parents_of_frecs(e.entry_count, e.entries, e.map, &e.set_count, &e.before_sets,
                                           &e.after_sets);
    UI_UTIL_mapping_data_t data{};
    UI_UTIL_mapping_init_data(&data);
    // Both sides are the work part, since old and new objects live in the same one; split_display
    // is off for the same dialog.
    data.left_part = e.work_part;
    data.right_part = e.work_part;
    data.n_left_sets = e.set_count;
    data.left_sets = e.before_sets;
    data.right_sets = e.after_sets;
    data.required_set = to_map;
    data.part_name = "UDF";
    data.part_title = "User Defined Feature Definition";
    data.split_display = false;
    Norvik::OM_tag_map* implied = OM_create_tag_map();
    brevel::ScopeExit delete_implied([implied] { delete_object(implied); });
    // Works out matches that follow from the references already chosen, using the single-output
    // tables made in prepare. They become the rows the dialog starts with.
    MODL_REDEF_imply_mapping(e.map, implied, to_map, true, e.reference_outputs, e.match_outputs);
    int count = 0;
    tag_t* sources = nullptr;
    tag_t* targets = nullptr;
    OM_flatten_tag_map(implied, &count, &sources, &targets);
    brevel::ScopeExit free_pairs([sources, targets] {
        SM_free(sources);
        SM_free(targets);
    });
    UI_UTIL_mapping_results_s* results = nullptr;
    // Captured by reference because the dialog receives the address of the pointer and may replace
    // the array; the guard frees whichever one is current at the end.
    brevel::ScopeExit free_results([&results] { SM_free(results); });
    if (count > 0) {
        results = static_cast<UI_UTIL_mapping_results_s*>(
            SM_calloc(static_cast<std::size_t>(count), sizeof(UI_UTIL_mapping_results_s)));
        if (results == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "user defined feature edit");
    }
    for (int i = 0; i < count; ++i) {
        UI_UTIL_mapping_init_mapping_result(&results[i]);
        results[i].left_object = sources[i];
        results[i].right_object = targets[i];
    }
    // Stays OK when no required object is left by now, in which case the implied pairs are taken
    // over without asking.
    int response = MT_OK_RESPONSE;
    if (OM_sizeof_set(to_map) != 0) UI_UTIL_mapping_dialog(&data, &count, &results, &response);
    {
        delete_sets(e.before_sets, e.set_count);
        int n = e.set_count;
        delete_sets(e.after_sets, n);
        e.set_count = 0;
    }
    // Back or Cancel returns before the pairs are written, so the map holds just what the edit
    // dialog put there.
    if (response != MT_OK_RESPONSE || count <= 0) return response;
    CMCP_process_map(count, results, nullptr, e.map, nullptr);
    int after_count = 0;
    CMCP_wireframe_data_s* after = nullptr;
    brevel::ScopeExit free_after([&after_count, &after] { CMCP_free_wireframe_data(after_count, after); });
    // Taken with the map, unlike the first data set in prepare, so it describes the new
    // references. It has to follow CMCP_process_map, which brings in the pairs just agreed on.
    CMCP_get_wireframe_data(e.entry_count, e.entries, e.map, &after_count, &after);
    CMCP_process_automap(e.wire_count, e.wires, after_count, after, e.map);
    return response;
}

// The journal's references: each new object's rule text, with its pick point.
std::vector<UDFS_edit_journal_reference> journal_references(const Edit& e) {
    std::vector<UDFS_edit_journal_reference> rows;
    for (int i = 0; i < e.entry_count; ++i) {
        const tag_t old_object = e.entries[i].reference;
        const tag_t new_object = OM_lookup_in_tag_map(e.map, old_object);
        UDFS_edit_journal_reference row;
        char* rule = ZV_get_hostpointer_rule_text_utf8(new_object, false);
        row.rule = rule ? rule : "";
        SM_free(rule);
        int reversed = 0, direction = 0;
        if (CMCP_ask_object_pick_point(old_object, new_object, row.point, &reversed, &direction)) {
            row.has_pick_point = true;
            // Both values must agree: reversed 1 with direction 1 gives true, reversed 1 with
            // direction 0 gives false.
            row.reversed = reversed != 0 && direction == 1;
        }
        // One row per entry in entry order, also when the rule text is empty or there is no pick
        // point, so rows and references stay aligned.
        rows.push_back(row);
    }
    return rows;
}

char* journal_text(const Edit& e, const std::vector<std::pair<std::string, std::string>>& expressions) {
    std::string text;
    // No journal text is a normal outcome and gives null. Otherwise the caller owns the returned
    // host block.
    if (!UDFS_edit_write_journal(expressions, journal_references(e), UDFS_ask_target_layer(), &text)) return nullptr;
    char* copy = SM_string_copy(text.c_str());
    if (copy == nullptr) ERROR_raise(__FILE__, __LINE__, OM_ERR_NO_MEMORY, "user defined feature edit");
    return copy;
}

// What OK does; the response of this display (1 shows the dialog again).
int apply_ok(Edit& e, char** journal) {
    // Checked before anything is written, so missing references are found while expressions and
    // rules are still untouched.
    if (CMCP_check_missing_refs(true, e.entries, e.entry_count, e.map) != MT_OK_RESPONSE) {
        e.restore_lock();
        return memory().reference_label;
    }
    const std::vector<std::pair<std::string, std::string>> expressions = apply_expressions(e);
    apply_rule_parameters(e);
    switch (map_remaining(e)) {
        case MT_OK_RESPONSE: break;
        // The lock is deliberately left on here, because the edit dialog comes up again and needs
        // the model's update held.
        case MT_BACK_RESPONSE: return kBack;
        default: e.restore_lock(); return kCancelled;
    }
    // The update is unlocked before the parents are replaced. The list passed holds the old
    // references in entry order; their replacements are looked up through the map.
    e.restore_lock();
    std::vector<tag_t> references;
    for (int i = 0; i < e.entry_count; ++i) references.push_back(e.entries[i].reference);
    e.result = UDFS_replace_parents(e.feature, e.map, references.data(), e.entry_count);
    if (journal != nullptr) *journal = journal_text(e, expressions);
    return kKept;
}

// Displays the dialog until a display ends the edit; the edit's response.
int run_dialog(Edit& e, char** journal) {
    for (;;) {
        build_items(e);
        int answer = show_dialog(e);
        // Ends this display's engines on each way out of the round, including continue, so the
        // next build_items starts with none active.
        brevel::ScopeExit end([&e] { end_items(e); });
        int response = kCancelled;
        bool explode = false;
        // The second test matters when no Explode button was built: the index is then -1 and must
        // not match a dialog answer of the same value.
        if (answer == memory().explode && memory().explode >= 0) {
            // Exploding changes the model directly and skips the OK step, so expressions typed in
            // this display are not applied.
            e.restore_lock();
            MODL_feature_attention(1, e.feature);
            e.result = UDFS_explode_udf(e.feature);
            response = kKept;
            explode = true;
        } else if (answer == MT_BACK_RESPONSE) {
            e.restore_lock();
            return kBack;
        } else if (answer == MT_CANCEL_RESPONSE) {
            e.restore_lock();
            return kCancelled;
        } else if (answer == MT_OK_RESPONSE) {
            response = apply_ok(e, journal);
            if (response == kBack) continue;  // Back from the mapping: the edit again
        } else {
            continue;  // an item that ended the display without a meaning here
        }
        // Ended early by hand so that the engines are gone before the update below regenerates the
        // model.
        end.end();
        if (explode) {
            int status = 0;
            UI_EDITF_edit_update(UI_EDITF_get_update_mode(), &status);
        }
        return response;
    }
}

bool any_parent_remapped(const Edit& e) {
    for (int i = 0; i < e.entry_count; ++i) {
        // A lookup that finds nothing counts as unchanged, the same as an object mapped to itself.
        const tag_t now = OM_lookup_in_tag_map(e.map, e.entries[i].reference);
        if (now != NULL_TAG && now != e.entries[i].reference) return true;
    }
    return false;
}

// Codes the caller must receive as an exception: 1 to 68 inclusive and 903. So 68 is rethrown,
// while 69 is reported to the user here.
bool passed_on(int code) { return (code >= 1 && code <= 68) || code == 903; }

}  // namespace

// Runs the edit from start to finish: collect, count, prepare, display, then keep or undo. Returns
// 0 or the host's code. *response is written without a null test, while journal may be null;
// journal text handed back belongs to the caller.
int UDFS_edit_udfs_inst_or_fset(Norvik::UICOMP_adopt* component, Norvik::FEATURE_RECORD* feature, int* response,
                                char** journal) {
    if (journal != nullptr) *journal = nullptr;
    *response = kCancelled;
    // A null feature ends the call before any mark is set, with the response already at cancelled.
    if (feature == nullptr) return 0;
    Edit e;
    e.component = component;
    e.feature = feature;
    const Norvik::OM::ClassId parms = FREC_ask_parms_of_frec(feature)->ClassId();
    e.is_set = parms == Norvik::FSET_parmsClassId;
    // A feature that is neither a group nor an instance goes through with nothing collected, so
    // its dialog has no references or expressions.
    e.is_instance = !e.is_set && OM_check_ptr_class(FREC_ask_parms_of_frec(feature), Norvik::UDFS_ins_parmsClassId);
    e.work_part = CONTEXT_ask_work_part();
    int width = 0, height = 0;
    // The preview size must be set before the dialog is built, because build_items reads the icon
    // size for its drawing area.
    UDFS_ask_draw_size(&width, &height);
    UDFS_ui_set_icon_size(width, height);
    // Without its mark the edit could not be taken back: it does not start.
    if (const int code = CMERR_set_temp_undo_mark(&e.mark, "edit_udfs"); code != 0) return code;
    // Any way out that is not a kept edit: the engines ended, the update
    // lock as it was, no journal text, and the model back at the mark.
    brevel::ScopeExit abandon([&e, journal] {
        // The lock and the engines come before the undo, so the model is rolled back with no
        // dialog state left on it.
        brevel::end_all([&e] { e.restore_lock(); }, [&e] { end_items(e); },
                        [journal] {
                            // exchange clears the caller's pointer as it frees the text, so an
                            // abandoned edit does not leave a dangling one.
                            if (journal != nullptr) SM_free(std::exchange(*journal, nullptr));
                        },
                        [&e] { CMERR_undo_and_delete_mark(&e.mark, "edit_udfs"); });
    });
    try {
        if (e.is_set)
            collect_set(e);
        else if (e.is_instance)
            collect_instance(e);
        // The order is fixed: counting needs what was collected, prepare sizes the items from the
        // counts, and the dialog needs both.
        count_items(e, response);
        prepare(e);
        *response = run_dialog(e, journal);
    } catch (const Norvik::Error::Exception& error) {
        const int code = error.askCode();
        *response = kCancelled;
        // The rethrow leaves cleanup to the guard, which runs as the stack unwinds.
        if (passed_on(code)) throw;
        // Done ahead of the message so that the error is shown with the update unlocked and the
        // engines ended. The guard repeats both calls later, which then do nothing.
        brevel::end_all([&e] { e.restore_lock(); }, [&e] { end_items(e); });
        UIERROR_process_error(code, 0, "Edit Parameters");
        e.result = e.too_many_cancelled ? 0 : code;
        return e.result;
    }
    // The link is told of a change only when the operation succeeded and at least one reference
    // now points at another object.
    if (e.result == 0 && any_parent_remapped(e))
        if (KLINK_t link = KLINK_ask_klink_of_object(feature->Tag())) KLINK_notify_change(link);
    if (*response == kKept && e.result == 0) {
        // Released before the mark is deleted, so the guard can no longer undo; deleting the mark
        // then leaves the changes in the model.
        abandon.release();
        UNDO_QJ_delete_to_mark(e.mark, "edit_udfs");
    }
    return e.result;
}
