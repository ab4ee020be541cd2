// The smart-collector tree: its application, rows and macro handler, and
// the edit hook of smart-collector section features.
#include "feature_editing/sc_tree_classes.h"

#include "feature_editing/ui_util_delete_om_object.h"
#include "hxcore/om_object.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxfeature/frec.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/update.h"
#include "hxsteps/sc_feature_section.h"
#include "sheet_editing/ui_sc_section_test.h"

namespace {

// Links every row to its record in both directions: the node holds a raw pointer to the record,
// and the record holds the node and its tree item. A factory creates the node, InitCreate makes
// the links, and the tree then takes the node in or, if insertion fails, the link back is undone
// and the node deleted. Row events pass through the shared templates to the record's callbacks,
// together with the one user data pointer stored on the root. Nodes delete themselves when removed
// from the tree, and the root node also takes down the application and macro handler. Apart from
// the tree, an edit hook opens a dialog on section features.
constexpr const char* kIdentifier = "SCT";
constexpr int kColumnWidth = 300;

// These overloads let the templates below treat all three record kinds alike. A null root gives
// null user data; the collector and reference overloads need a non-null record.
void* user_data_of(const SC_TREE_root_data_s* root) { return root != nullptr ? root->user_data : nullptr; }
void* user_data_of(const SC_TREE_collector_data_s* collector) { return user_data_of(collector->root); }
void* user_data_of(const SC_TREE_ref_data_s* ref) {
    return ref->collector != nullptr ? user_data_of(ref->collector->root) : nullptr;
}

// The row events every kind of row handles alike: each is ignored by a row
// without its record or without the record's function.
template <typename Record>
void selected(Record* record, logical is_selected) {
    // The logical is reduced to a plain bool, so any non-zero value reaches the callback as true.
    if (record != nullptr && record->select != nullptr) record->select(is_selected != 0, record, user_data_of(record));
}

template <typename Record>
void menu_command(Record* record, int command) {
    if (record != nullptr && record->menu_command != nullptr) record->menu_command(command, record, user_data_of(record));
}

template <typename Record>
TL_menu_entry_s* context_menu(Record* record) {
    if (record == nullptr || record->context_menu == nullptr) return nullptr;
    // The callback builds a new menu for each request. It must allocate it with the SM allocator,
    // because the rows' FreeMenu hands it to SM_free.
    TL_menu_entry_s* menu = record->context_menu(record, user_data_of(record));
    if (menu != nullptr) TL_menu_load(menu, nullptr);
    return menu;
}

void free_menu(TL_menu_entry_s* menu) { SM_free(menu); }

// A double click opens or closes a row with children.
void toggle(Norvik::QJTL_node* node, Norvik::TL_tree_list* tree, TL_item_t item) {
    // The answer comes from the record's count of children, so a row whose record has none is left
    // alone.
    if (node->ItemHasChildren(tree, item)) tree->Expand(item, TVE_TOGGLE);
}

// Shows a record's row under `parent` (a record without a name gets none),
// then opens the parent the first time it gets children.
template <typename Factory, typename Record>
void add_row(Norvik::TL_tree_list* tree, TL_item_t parent, Record* record) {
    if (tree == nullptr || record == nullptr) return;
    // The insertion functions store an empty string for a null label, so an unlabelled record
    // still gets a row.
    if (record->name != nullptr) {
        auto* node = Factory::Create(record);
        const TL_item_t item = tree->InsertItem(node, parent, TVI_LAST);
        // InitCreate has already put the node into the record. That link must be cleared before
        // the node is deleted, otherwise a later insertion under this record would call a deleted
        // node.
        if (item == 0) {
            record->node = nullptr;
            UI_UTIL_delete_om_object(node);
        } else {
            record->item = item;
        }
    }
    // The tree remembers that a row has once been expanded. Later additions therefore do not
    // reopen a parent the user has closed.
    if ((tree->AskItemState(parent, TVIS_EXPANDEDONCE) & TVIS_EXPANDEDONCE) == 0) {
        tree->SetItemHasChildren(parent, true);
        tree->Expand(parent, TVE_EXPAND);
    }
}

// The section feature's edit: the section test dialog on it.
int edit_section_feature(Norvik::FEATURE_RECORD* frec, int* result) {
    // Needs a non-null record, since its tag is read after an OK. The outcome travels through
    // result, which may be null, while the return value is always 0.
    const int answer = UI_SC_section_test__edit_dialog(frec);
    // The dialog's answer is shifted by 5, so an answer of 2 is reported as 7. The test below uses
    // the unshifted answer.
    if (result != nullptr) *result = answer + 5;
    // Only an OK marks the feature for update; any other answer leaves it out of the update list.
    if (answer == MT_OK_RESPONSE) UPDATE_log_object_to_update(frec->Tag());
    return 0;
}

}  // namespace

// Ties the edit hook to the section feature's parameter class; edit_section_feature is reached
// only through this registration.
void SC_feature_init_ui_method() { FMI_set_do_edit_dialog(Norvik::SC_feature_parmsClassId, &edit_section_feature); }

namespace Norvik {

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_app, QJTL_tree_list_application)

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_root_node, QJTL_node)
Norvik::OM::AttributeId SC_TREE_root_node::sc_tree_root_dataAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_collector_node, QJTL_node)
Norvik::OM::AttributeId SC_TREE_collector_node::sc_tree_collector_dataAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_ref_node, QJTL_node)
Norvik::OM::AttributeId SC_TREE_ref_node::sc_tree_ref_dataAttId = brevel::frame::unresolved_attribute;

BREVEL_DEFINE_PERSISTENT_CLASS(SC_TREE_macro_handler, QJTL_macro_handler)

// ---- factories -----------------------------------------------------------------------

SC_TREE_app* SC_TREE_appFactory::Create(SC_TREE_root_data_s* root) {
    // The lambda runs InitCreate on the new object, which also fills the tree, so the root record
    // must be complete before this call.
    return brevel::frame::create_object<SC_TREE_app>(SC_TREE_appClassId,
                                                    [root](SC_TREE_app* made) { made->InitCreate(root); });
}
// The new node belongs to the caller until InsertItem succeeds; from then on it deletes itself in
// OnRemoveFromTree. The collector and reference factories follow the same rule.
SC_TREE_root_node* SC_TREE_root_nodeFactory::Create(SC_TREE_root_data_s* root) {
    return brevel::frame::create_object<SC_TREE_root_node>(SC_TREE_root_nodeClassId,
                                                          [root](SC_TREE_root_node* made) { made->InitCreate(root); });
}
SC_TREE_collector_node* SC_TREE_collector_nodeFactory::Create(SC_TREE_collector_data_s* collector) {
    return brevel::frame::create_object<SC_TREE_collector_node>(
        SC_TREE_collector_nodeClassId, [collector](SC_TREE_collector_node* made) { made->InitCreate(collector); });
}
SC_TREE_ref_node* SC_TREE_ref_nodeFactory::Create(SC_TREE_ref_data_s* ref) {
    return brevel::frame::create_object<SC_TREE_ref_node>(SC_TREE_ref_nodeClassId,
                                                         [ref](SC_TREE_ref_node* made) { made->InitCreate(ref); });
}
SC_TREE_macro_handler* SC_TREE_macro_handlerFactory::Create() {
    return brevel::frame::create_object<SC_TREE_macro_handler>(SC_TREE_macro_handlerClassId, [](auto*) {});
}

// ---- application ---------------------------------------------------------------------

const char* SC_TREE_app::ShortName() { return kIdentifier; }
const char* SC_TREE_app::LongName() { return "Smart Collector"; }
const char* SC_TREE_app::Identifier() { return kIdentifier; }
const char* SC_TREE_app::Icon() { return nullptr; }

// Clears the name mapping made at the end of InitCreate, under the same identifier, before the
// handler goes. The caller must already have detached the handler from the tree.
void SC_TREE_app::DeleteMacroHandler(SC_TREE_macro_handler* handler) {
    if (handler == nullptr) return;
    handler->RecordNameTreeMapping(Identifier(), nullptr);
    UI_UTIL_delete_om_object(handler);
}

void SC_TREE_app::InitCreate(SC_TREE_root_data_s* root) {
    if (root == nullptr || root->tree == nullptr) return;  // no tree to serve: an application of no rows
    TL_tree_list* tree = root->tree;
    root->application = this;
    tree->SetMacroHandler(root->macro_handler);
    // The title serves twice: as the column's heading here and as the root row's text in
    // SC_TREE_root_node::OnInsertIntoTree.
    tree->AddColumn(nat110(root->title != nullptr ? root->title : ""), 0, kColumnWidth, -1);
    const TL_options_s options{3, false, false, true, false, false};
    tree->SetOptions(&options);
    // The factory call sets root_node through the node's InitCreate, so this test keeps a second
    // root row from being made for the same record.
    if (root->root_node == nullptr) {
        SC_TREE_root_node* node = SC_TREE_root_nodeFactory::Create(root);
        const TL_item_t item = tree->InsertItem(node, TVI_ROOT, TVI_LAST);
        if (item == 0) {
            // With root_node null again, collectors are recorded without rows and
            // SC_TREE_insert_root may be called once more.
            root->root_node = nullptr;
            UI_UTIL_delete_om_object(node);
        } else {
            root->root_item = item;
        }
    }
    tree->SetApplication(this);
    tree->Update();
    // Recorded last, when the tree already has its column, root row and application.
    // DeleteMacroHandler undoes it.
    if (root->macro_handler != nullptr) root->macro_handler->RecordNameTreeMapping(Identifier(), tree);
}

// ---- root row ------------------------------------------------------------------------

void SC_TREE_root_node::InitCreate(SC_TREE_root_data_s* root) {
    SetRootData(root);
    if (root != nullptr) root->root_node = this;
}
SC_TREE_root_data_s* SC_TREE_root_node::AskRootData() { return static_cast<SC_TREE_root_data_s*>(sc_tree_root_data); }
void SC_TREE_root_node::SetRootData(SC_TREE_root_data_s* root) { sc_tree_root_data = root; }

// Answers from the record, not from the rows shown, so a collector that has no row still counts.
logical SC_TREE_root_node::ItemHasChildren(TL_tree_list*, TL_item_t) {
    const SC_TREE_root_data_s* root = AskRootData();
    return root != nullptr && root->collector_count > 0;
}

void SC_TREE_root_node::OnInsertIntoTree(TL_tree_list* tree, TL_item_t item) {
    const SC_TREE_root_data_s* root = AskRootData();
    if (root == nullptr) return;
    tree->SetItemText(item, 0, root->title != nullptr ? root->title : "");
    tree->Expand(item, TVE_EXPAND);
}

// The order matters: the handler is detached and deleted while the application still exists, since
// DeleteMacroHandler is the application's method. Then the application is detached and deleted,
// and the node itself goes last. Without an application the handler is left as it is.
void SC_TREE_root_node::OnRemoveFromTree(TL_tree_list* tree, TL_item_t) {
    QJTL_tree_list_application* application = tree->AskApplication();
    QJTL_macro_handler* handler = tree->AskMacroHandler();
    if (application != nullptr) {
        if (handler != nullptr) {
            tree->SetMacroHandler(nullptr);
            // The tree returns base class pointers, so both classes are checked before the casts.
            // A handler or application of another class gets plain deletion, without the name
            // mapping being cleared.
            if (OM_check_ptr_class(application, SC_TREE_appClassId) &&
                OM_check_ptr_class(handler, SC_TREE_macro_handlerClassId))
                static_cast<SC_TREE_app*>(application)->DeleteMacroHandler(static_cast<SC_TREE_macro_handler*>(handler));
            else
                UI_UTIL_delete_om_object(handler);
        }
        tree->SetApplication(nullptr);
        UI_UTIL_delete_om_object(application);
    }
    SetRootData(nullptr);
    // The node is gone after this call, so nothing may use its members below it.
    UI_UTIL_delete_om_object(this);
}

void SC_TREE_root_node::OnSelected(TL_tree_list*, TL_cell_s*, logical is_selected) { selected(AskRootData(), is_selected); }
void SC_TREE_root_node::OnDefaultAction(TL_tree_list* tree, TL_item_t item) { toggle(this, tree, item); }
TL_menu_entry_s* SC_TREE_root_node::GetContextMenu(TL_tree_list*, TL_item_t) { return context_menu(AskRootData()); }
void SC_TREE_root_node::OnMenuCommand(TL_tree_list*, TL_item_t, int command) { menu_command(AskRootData(), command); }
void SC_TREE_root_node::FreeMenu(TL_menu_entry_s* menu) { free_menu(menu); }

// The parent is the root row's item; on success the new row's item is stored in the collector,
// where the caller looks for it.
void SC_TREE_root_node::AddCollectorNode(TL_tree_list* tree, TL_item_t parent, SC_TREE_collector_data_s* collector) {
    add_row<SC_TREE_collector_nodeFactory>(tree, parent, collector);
}

// ---- collector row -------------------------------------------------------------------

void SC_TREE_collector_node::InitCreate(SC_TREE_collector_data_s* collector) {
    SetCollectorData(collector);
    // SC_TREE_insert_ref_in_tree uses this link to reach AddRefNode and takes a null node to mean
    // that there is no collector row.
    if (collector != nullptr) collector->node = this;
}
SC_TREE_collector_data_s* SC_TREE_collector_node::AskCollectorData() {
    return static_cast<SC_TREE_collector_data_s*>(sc_tree_collector_data);
}
void SC_TREE_collector_node::SetCollectorData(SC_TREE_collector_data_s* collector) {
    sc_tree_collector_data = collector;
}

logical SC_TREE_collector_node::ItemHasChildren(TL_tree_list*, TL_item_t) {
    const SC_TREE_collector_data_s* collector = AskCollectorData();
    return collector != nullptr && collector->ref_count > 0;
}

void SC_TREE_collector_node::OnInsertIntoTree(TL_tree_list* tree, TL_item_t item) {
    const SC_TREE_collector_data_s* collector = AskCollectorData();
    if (collector == nullptr) return;
    // The name needs no null check here, because add_row makes no node for a record without one.
    tree->SetItemText(item, 0, collector->name);
    tree->Expand(item, TVE_EXPAND);
}

void SC_TREE_collector_node::OnRemoveFromTree(TL_tree_list*, TL_item_t) {
    // Only the node's side of the link is cleared; the record is not freed here but by
    // SC_TREE_remove_collector_in_tree, after the row has gone.
    SetCollectorData(nullptr);
    UI_UTIL_delete_om_object(this);
}

void SC_TREE_collector_node::OnSelected(TL_tree_list*, TL_cell_s*, logical is_selected) {
    selected(AskCollectorData(), is_selected);
}
void SC_TREE_collector_node::OnDefaultAction(TL_tree_list* tree, TL_item_t item) { toggle(this, tree, item); }
void SC_TREE_collector_node::OnStateChange(TL_tree_list*, TL_item_t, int state) {
    SC_TREE_collector_data_s* collector = AskCollectorData();
    // Any state other than TL_CHECK_CHECKED is reported as false. The check box has its own
    // callback, of the same type as select, so ticking a row and selecting it stay separate events
    // for the dialog.
    if (collector != nullptr && collector->check != nullptr)
        collector->check(state == TL_CHECK_CHECKED, collector, user_data_of(collector));
}
TL_menu_entry_s* SC_TREE_collector_node::GetContextMenu(TL_tree_list*, TL_item_t) {
    return context_menu(AskCollectorData());
}
void SC_TREE_collector_node::OnMenuCommand(TL_tree_list*, TL_item_t, int command) {
    menu_command(AskCollectorData(), command);
}
void SC_TREE_collector_node::FreeMenu(TL_menu_entry_s* menu) { free_menu(menu); }

// Works like AddCollectorNode one level down: the first reference added opens the collector's row,
// later ones leave it as the user has it.
void SC_TREE_collector_node::AddRefNode(TL_tree_list* tree, TL_item_t parent, SC_TREE_ref_data_s* ref) {
    add_row<SC_TREE_ref_nodeFactory>(tree, parent, ref);
}

// ---- reference row -------------------------------------------------------------------

void SC_TREE_ref_node::InitCreate(SC_TREE_ref_data_s* ref) {
    // The link is made in both directions, as for the other rows, but a reference is a leaf, so
    // its node is not used to add rows below it.
    SetRefData(ref);
    if (ref != nullptr) ref->node = this;
}
SC_TREE_ref_data_s* SC_TREE_ref_node::AskRefData() { return static_cast<SC_TREE_ref_data_s*>(sc_tree_ref_data); }
void SC_TREE_ref_node::SetRefData(SC_TREE_ref_data_s* ref) { sc_tree_ref_data = ref; }

void SC_TREE_ref_node::OnInsertIntoTree(TL_tree_list* tree, TL_item_t item) {
    const SC_TREE_ref_data_s* ref = AskRefData();
    if (ref != nullptr) tree->SetItemText(item, 0, ref->name);
}

// As with the collector row, the record outlives its node: SC_TREE_remove_ref_in_tree removes the
// row first and frees the record afterwards.
void SC_TREE_ref_node::OnRemoveFromTree(TL_tree_list*, TL_item_t) {
    SetRefData(nullptr);
    UI_UTIL_delete_om_object(this);
}

void SC_TREE_ref_node::OnSelected(TL_tree_list*, TL_cell_s*, logical is_selected) { selected(AskRefData(), is_selected); }
TL_menu_entry_s* SC_TREE_ref_node::GetContextMenu(TL_tree_list*, TL_item_t) { return context_menu(AskRefData()); }
void SC_TREE_ref_node::OnMenuCommand(TL_tree_list*, TL_item_t, int command) { menu_command(AskRefData(), command); }
void SC_TREE_ref_node::FreeMenu(TL_menu_entry_s* menu) { free_menu(menu); }

}  // namespace Norvik
