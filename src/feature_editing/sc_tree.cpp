// The smart-collector tree's records and rows, as the collector dialogs build
// them on their tree item.
#include "feature_editing/sc_tree.h"

#include <cstring>

#include "hxcore/sm.h"
#include "hxdialog/tl.h"

namespace {

// Keeps the tree's data as records the root owns: an array of collector pointers, each collector
// with its own array of reference pointers, all found by a linear search on integer keys. The root
// is zeroed first, then tied to a dialog's tree, and only then do new collectors and references
// get rows as well as records. A record whose item is 0 has no row, and the row operations skip
// it. Removal goes the other way round: the row leaves the tree while its record still exists,
// since the row's node points at that record.
void free_ref(SC_TREE_ref_data_s* ref) {
    if (ref == nullptr) return;
    SM_free(const_cast<char*>(ref->name));
    SM_free(ref);
}

void free_collector(SC_TREE_collector_data_s* collector) {
    if (collector == nullptr) return;
    for (int i = 0; i < collector->ref_count; ++i) free_ref(collector->refs[i]);
    SM_free(collector->refs);
    SM_free(const_cast<char*>(collector->name));
    SM_free(collector);
}

// Gives the collector's index, or -1 for an unknown key or a null root. Callers that have tested
// for a negative result can therefore use root without a null check of their own. Duplicate keys
// are not refused on insertion; the first match wins.
int position_of(const SC_TREE_root_data_s* root, int key) {
    if (root == nullptr) return -1;
    for (int i = 0; i < root->collector_count; ++i)
        if (root->collectors[i] != nullptr && root->collectors[i]->key == key) return i;
    return -1;
}

// Writes position only on a match, so a caller's preset value survives a miss.
SC_TREE_ref_data_s* ref_of(SC_TREE_collector_data_s* collector, int key, int* position = nullptr) {
    if (collector == nullptr) return nullptr;
    for (int i = 0; i < collector->ref_count; ++i)
        if (collector->refs[i] != nullptr && collector->refs[i]->key == key) {
            if (position != nullptr) *position = i;
            return collector->refs[i];
        }
    return nullptr;
}

// Takes a row out of the tree when it shows one (its node is freed by it).
void remove_row(Norvik::TL_tree_list* tree, TL_item_t item) {
    if (tree != nullptr && item != 0) tree->RemoveItem(item);
}

void select_row(const SC_TREE_root_data_s* root, TL_item_t item, bool select) {
    if (root != nullptr && root->tree != nullptr && item != 0) root->tree->SelectItem(item, select);
}

}  // namespace

OM_class_descriptor_s* SC_TREE_init_schema() { return OM_ask_class_descriptor(Norvik::SC_TREE_appClassId); }

// Must come before the other calls on a new record: SC_TREE_insert_root tests root_node and frees
// title, so both need a defined value. On a root that still holds collectors this would drop their
// pointers without freeing them.
void SC_TREE_init_root_data(SC_TREE_root_data_s* root) {
    if (root != nullptr) std::memset(static_cast<void*>(root), 0, sizeof(*root));
}

// Frees the records only and takes no row out of the tree. The root_node field stays as it was,
// and SC_TREE_insert_root does nothing while it is set, so reusing the root needs
// SC_TREE_init_root_data again.
void SC_TREE_free_root_data(SC_TREE_root_data_s* root) {
    if (root == nullptr) return;
    for (int i = 0; i < root->collector_count; ++i) free_collector(root->collectors[i]);
    SM_free(root->collectors);
    SM_free(const_cast<char*>(root->title));
    root->collectors = nullptr;
    root->collector_count = 0;
    root->title = nullptr;
}

void SC_TREE_insert_root(SC_TREE_root_data_s* root, void* user_data, DLG_cb_data_s* dialog, int item,
                         const char* label, SC_TREE_root_select_cb_t select, SC_TREE_root_command_cb_t command,
                         SC_TREE_root_menu_cb_t menu) {
    // One root row per record: once root_node is set, a further call changes nothing.
    if (root == nullptr || root->root_node != nullptr) return;
    SM_free(const_cast<char*>(root->title));
    root->title = SM_string_copy_persistent(label != nullptr ? label : "");
    root->user_data = user_data;
    root->tree = static_cast<Norvik::TL_tree_list*>(MT_ask_tree_control(dialog, item));
    root->select = select;
    root->menu_command = command;
    root->context_menu = menu;
    // Without a tree control the title, user data and callbacks are kept, but no macro handler,
    // application or row is made.
    if (root->tree == nullptr) return;
    // The handler, like the tree and title above, must be in the record before the application is
    // created, because SC_TREE_app::InitCreate reads all three from it. The application stores
    // itself in root->application, so the returned pointer is not needed here.
    root->macro_handler = Norvik::SC_TREE_macro_handlerFactory::Create();
    Norvik::SC_TREE_appFactory::Create(root);
}

void SC_TREE_insert_collector_in_tree(SC_TREE_root_data_s* root, int key, const char* label,
                                      SC_TREE_collector_select_cb_t select, SC_TREE_collector_command_cb_t command,
                                      SC_TREE_collector_menu_cb_t menu, SC_TREE_collector_select_cb_t check) {
    if (root == nullptr) return;
    // Grows by one slot each time: with 2 collectors it asks for room for 3 pointers. The count
    // rises only once the new record is stored, so a failed allocation leaves the existing entries
    // and the count consistent.
    auto* grown = static_cast<SC_TREE_collector_data_s**>(
        SM_realloc_persistent(root->collectors, sizeof(SC_TREE_collector_data_s*) * (root->collector_count + 1)));
    if (grown == nullptr) return;
    root->collectors = grown;
    auto* collector = static_cast<SC_TREE_collector_data_s*>(SM_calloc_persistent(1, sizeof(SC_TREE_collector_data_s)));
    if (collector == nullptr) return;
    collector->name = SM_string_copy_persistent(label != nullptr ? label : "");
    collector->key = key;
    collector->select = select;
    collector->menu_command = command;
    collector->context_menu = menu;
    collector->check = check;
    collector->root = root;
    // Counted before the row is added, because the root row answers ItemHasChildren from
    // collector_count.
    root->collectors[root->collector_count++] = collector;
    if (root->root_node != nullptr && root->tree != nullptr) {
        root->root_node->AddCollectorNode(root->tree, root->root_item, collector);
        // The item is still 0 when the row could not be inserted.
        if (collector->item != 0) root->tree->SetCheckState(collector->item, TL_CHECK_UNCHECKED);
    }
}

void SC_TREE_remove_collector_in_tree(SC_TREE_root_data_s* root, int key) {
    const int at = position_of(root, key);
    if (at < 0) return;
    SC_TREE_collector_data_s* collector = root->collectors[at];
    // References go first, last to first, while their parent row is still in the tree.
    for (int i = collector->ref_count - 1; i >= 0; --i) remove_row(root->tree, collector->refs[i]->item);
    remove_row(root->tree, collector->item);
    free_collector(collector);
    // Closes the gap: removing index 1 of 4 moves 2 to 1 and 3 to 2, and the count becomes 3. The
    // array keeps its size until the next insertion reallocates it.
    for (int i = at + 1; i < root->collector_count; ++i) root->collectors[i - 1] = root->collectors[i];
    --root->collector_count;
}

void SC_TREE_collector_set_check_status(SC_TREE_root_data_s* root, int key, bool checked) {
    const int at = position_of(root, key);
    if (at < 0 || root->tree == nullptr || root->collectors[at]->item == 0) return;
    root->tree->SetCheckState(root->collectors[at]->item, checked ? TL_CHECK_CHECKED : TL_CHECK_UNCHECKED);
}

void SC_TREE_insert_ref_in_tree(SC_TREE_root_data_s* root, int collector_key, int ref_key, const char* label,
                                SC_TREE_ref_select_cb_t select, SC_TREE_ref_command_cb_t command,
                                SC_TREE_ref_menu_cb_t menu) {
    const int at = position_of(root, collector_key);
    if (at < 0) return;
    SC_TREE_collector_data_s* collector = root->collectors[at];
    auto* grown = static_cast<SC_TREE_ref_data_s**>(
        SM_realloc_persistent(collector->refs, sizeof(SC_TREE_ref_data_s*) * (collector->ref_count + 1)));
    if (grown == nullptr) return;
    collector->refs = grown;
    auto* ref = static_cast<SC_TREE_ref_data_s*>(SM_calloc_persistent(1, sizeof(SC_TREE_ref_data_s)));
    if (ref == nullptr) return;
    ref->name = SM_string_copy_persistent(label != nullptr ? label : "");
    ref->key = ref_key;
    ref->select = select;
    ref->menu_command = command;
    ref->context_menu = menu;
    ref->collector = collector;
    collector->refs[collector->ref_count++] = ref;
    // A collector without a row has a null node; its reference is then recorded but not shown.
    if (collector->node != nullptr && root->tree != nullptr) collector->node->AddRefNode(root->tree, collector->item, ref);
}

void SC_TREE_remove_ref_in_tree(SC_TREE_root_data_s* root, int collector_key, int ref_key) {
    const int at = position_of(root, collector_key);
    if (at < 0) return;
    SC_TREE_collector_data_s* collector = root->collectors[at];
    int position = -1;
    SC_TREE_ref_data_s* ref = ref_of(collector, ref_key, &position);
    if (ref == nullptr) return;
    remove_row(root->tree, ref->item);
    free_ref(ref);
    for (int i = position + 1; i < collector->ref_count; ++i) collector->refs[i - 1] = collector->refs[i];
    --collector->ref_count;
}

void SC_TREE_select_root_in_tree(SC_TREE_root_data_s* root, bool select) {
    if (root != nullptr) select_row(root, root->root_item, select);
}

void SC_TREE_select_collector_in_tree(SC_TREE_root_data_s* root, int key, bool select) {
    const int at = position_of(root, key);
    if (at >= 0) select_row(root, root->collectors[at]->item, select);
}

// Takes the reference key before the collector key, the reverse of SC_TREE_insert_ref_in_tree and
// SC_TREE_remove_ref_in_tree. Both are int, so the compiler will not notice a swap.
void SC_TREE_select_ref_in_tree(SC_TREE_root_data_s* root, int ref_key, int collector_key, bool select) {
    const int at = position_of(root, collector_key);
    if (at < 0) return;
    if (SC_TREE_ref_data_s* ref = ref_of(root->collectors[at], ref_key)) select_row(root, ref->item, select);
}

// The root keeps ownership of the result. Later insertions may move the pointer array but not the
// record, so the pointer holds until that collector is removed or the root data is freed.
SC_TREE_collector_data_s* SC_TREE_ask_collector_data(SC_TREE_root_data_s* root, int key) {
    const int at = position_of(root, key);
    return at >= 0 ? root->collectors[at] : nullptr;
}
