// Thread faces and start conditions: which faces a thread may be put on,
// what is worked out for each picked face (its axis, whether it is a shaft
// or a hole, the face the thread starts from), the cone marker that shows
// the start and direction, the defaults a face brings, and the start-face
// selection with "Reverse Thread Axis" and the start conditions.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "form_features/thd_internal.h"
#include "form_features/thd_tables.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/om_class.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_space.h"
#include "hxdisplay/dss_view.h"
#include "hxdialog/gt.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/kernel_interface.h"
#include "hxentity/ki_ray.h"
#include "hxfeature/frec.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/blef.h"
#include "hxmodel/blend.h"
#include "hxmodel/iset.h"
#include "hxmodel/sheet_body_queries.h"
#include "hxpartdoc/part.h"

namespace {

// Picked faces are kept as a linked chain of nodes in the shared state, beside the selection and
// the list of handled faces. The selection callback adds or removes a face; adding works out axis,
// kind and start, draws the cone and, for the first face, fills the thread record and its
// defaults. Removing a face clears its node but leaves it in the chain, so a walk must expect null
// face tags. Start selection changes the record and copies the axis back to the head. A cone must
// be erased before its axis changes, because erasing uses the stored point and direction.
constexpr const char* kSymbolicPrompt = "Select a cylindrical face for table lookup, or choose Manual Input to bypass tables";
constexpr const char* kDetailedPrompt = "Select a cylindrical face";
constexpr const char* kMoreFacesPrompt = "Choose OK or Apply, or select more faces for additional threads";
constexpr const char* kDetailedDonePrompt = "Choose OK or Apply";
constexpr int kSymbolicSelection = 32, kDetailedSelection = 132;
constexpr int kFaceFilter[1][3] = {{16, 0, 21}};
constexpr int kStartFilters[2][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 21}, {ENTITY_TYPE_DATUM_PLANE, 0, -1}};
constexpr int kStartSelectionMode = 4;
constexpr int kPicked = 4;  // SEL_select_single: the user picked an object
constexpr int kSelected = 5;  // a start face was chosen (the older menus' first option)
constexpr int kReverseAnswer = 5;     // the start conditions: "Reverse Thread Axis"
constexpr int kOlderAnswerOffset = 5;  // the item dialog's answers in the older scheme

// Read from the shared state at each call, so current_type must be right before a pick arrives.
bool symbolic() { return THD__state().current_type == THD_TYPE_SYMBOLIC; }

// Marks a node as unused without freeing anything: a null face_tag is what other functions test
// for. The link and the two data blocks stay, and both blocks must exist because they are
// overwritten here.
void clear_node(thread_face* node) {
    node->face_tag = node->start_tag = NULL_TAG;
    node->face_kernel_tag = node->start_kernel_tag = NULL_TAG;
    node->kind = 0, node->flags = 0, node->rotation = 1, node->extra = 0;
    std::memset(node->face, 0, sizeof *node->face);
    std::memset(node->start, 0, sizeof *node->start);
}

// Does not unlink the node; a caller walking the chain has to read next beforehand.
void free_node(thread_face* node) {
    SM_free(node->face);
    SM_free(node->start);
    SM_free(node);
}

// Cleared nodes carry a null tag, so without the second test a search for NULL_TAG would return
// one of them.
thread_face* node_of(tag_t face) {
    for (thread_face* n = THD__state().head; n != nullptr; n = n->next)
        if (n->face_tag == face && face != NULL_TAG) return n;
    return nullptr;
}

void reverse(double direction[3]) {
    for (int i = 0; i < 3; ++i) direction[i] = -direction[i];
}

// The cone marker of a node: drawn or erased at its axis point, along its axis.
void cone(const thread_face* node, bool on) {
    if (node == nullptr || node->face_tag == NULL_TAG) return;
    double at[3];
    // The axis point is held in kernel units and scaled to part units for the marker; the
    // direction needs no scaling.
    for (int i = 0; i < 3; ++i) at[i] = node->face->axis_point[i] * qxsfac.kernel_to_part;
    if (on) b601(at, node->face->axis_direction);
    else b609(at, node->face->axis_direction);
}

// A pick in the graphics window, in model space: the pick point put where
// the ray along the view direction meets the picked face.
void ray_pick_point(tag_t face_kernel, const QJUI_selection_s* selection, double point[3]) {
    // If the face is not in the list, the pick stays at 0, 0, 0; if it is listed more than once,
    // the last entry wins.
    double pick[3] = {0, 0, 0};
    if (SEL_list_p list = SEL_ask_list(selection)) {
        brevel::ScopeExit free_list([list] { SEL_free_list(list); });
        for (int i = 0; i < list->count; ++i)
            if (ES_solid_ask_keldon_tag(list->objects[i].object) == face_kernel)
                std::memcpy(pick, list->objects[i].pick_point, sizeof pick);
    }
    const tag_t view = DSS_VIEW_ask_work_view();
    double model[3] = {0, 0, 0};
    dssSpace_point_to_point(view, DSS_SPACE_VIEW_TO_MODEL, pick, model);
    // From here point holds the pick itself in kernel units, which remains the result when a later
    // step fails or the rays miss the face.
    for (int i = 0; i < 3; ++i) point[i] = model[i] * qxsfac.part_to_kernel;
    double matrix[16];
    if (DSS_VIEW_ask_4x4(view, matrix) != 0) return;
    double direction[3] = {-matrix[8], -matrix[9], -matrix[10]};  // into the screen
    tag_t body = NULL_TAG;
    if (KI_idscen(face_kernel, KI_SCEN_BODY, &body) != 0) return;
    // The first ray runs into the screen; if it meets nothing, the second runs the opposite way,
    // for a pick point lying behind the body. An error or any hit ends the search, even a hit on
    // another face.
    for (int attempt = 0; attempt < 2; ++attempt) {
        tag_t faces = NULL_TAG, points = NULL_TAG;
        // Declared inside the loop, so the lists of the first attempt are released before the
        // second one makes its own.
        brevel::ScopeExit delete_lists([&faces, &points] {
            if (faces != NULL_TAG) KI_delist(faces);
            if (points != NULL_TAG) KI_delist(points);
        });
        int hits = 0;
        const int status = KI_rayfir(1, &body, point, direction, &faces, &points, &hits);
        int position = -1;
        // Positions count from 1 and a hit takes three numbers: position 2 starts at 3 * (2 - 1) +
        // 1 = 4 and reads values 4 to 6.
        if (status == 0 && hits > 0 && KI_srchtg(faces, face_kernel, &position) == 0 && position >= 1)
            KI_gtrlli(points, 3 * (position - 1) + 1, 3, point);
        if (status != 0 || hits > 0) return;
        reverse(direction);
    }
}

// Works out the picked face: its axis and kind, the start face; 0 done,
// 1 when no start face was found (the dialog is ended with 99 to ask for one).
int process_selected(DLG_cb_data_s* dialog, thread_face* node, const QJUI_selection_s* selection) {
    node->flags = 0;
    node->face_kernel_tag = ES_solid_ask_keldon_tag(node->face_tag);
    node->face->fref = FREF_ask_fref_of_face(node->face_kernel_tag);
    tag_t surface = NULL_TAG;
    int reversed = 0, type = 0;
    KI_surface_data_s data{};
    KI_idsoff(node->face_kernel_tag, &surface, &reversed);
    KI_outsur(surface, &type, &data);
    // The face's orientation on its surface is compared with the surface's own sense: equal values
    // mean a hole, unequal ones a shaft.
    node->kind = reversed == data.sense ? THD_FACE_INTERNAL : THD_FACE_EXTERNAL;
    double point[3];
    ray_pick_point(node->face_kernel_tag, selection, point);
    double axis_point[3] = {0, 0, 0}, axis_direction[3] = {0, 0, 1};
    int flag_a = 0, flag_b = 0;
    node->start_kernel_tag = THD__find_base(node->face_kernel_tag, node->kind, data.radius, point, axis_point,
                                            axis_direction, 1, &flag_a, &flag_b);
    // The node keeps its face tag and kind here, but it has no axis yet and no cone is drawn.
    if (node->start_kernel_tag == NULL_TAG) {
        mtEndEventLoop(dialog, THD_ANSWER_NO_START);
        return 1;
    }
    std::memcpy(node->face->axis_point, axis_point, sizeof axis_point);
    std::memcpy(node->face->axis_direction, axis_direction, sizeof axis_direction);
    node->face->radius = data.radius;
    node->start_tag = qxlook(node->start_kernel_tag);
    node->start->fref = FREF_ask_fref_of_face(node->start_kernel_tag);
    tag_t start_surface = NULL_TAG;
    KI_surface_data_s start_data{};
    // If the start surface cannot be read, the start keeps its feature reference while its axis
    // and radius stay as they were.
    if (KI_idscen(node->start_kernel_tag, KI_SCEN_SURFACE, &start_surface) == 0 &&
        KI_outsur(start_surface, &type, &start_data) == 0) {
        std::memcpy(node->start->axis_point, start_data.point, sizeof start_data.point);
        std::memcpy(node->start->axis_direction, start_data.direction, sizeof start_data.direction);
        node->start->radius = start_data.radius;
    }
    // flag_a is merged as a bit mask, whereas flag_b is a yes/no answer that becomes
    // THD_FLAG_REVERSED.
    node->flags |= flag_a;
    if (flag_b) node->flags |= THD_FLAG_REVERSED;
    // Comes last because the cone is drawn from the axis stored above.
    cone(node, true);
    return 0;
}

// Drops a face again: out of the lists, its marker, its highlight, its node.
void drop_face(DLG_cb_data_s* dialog, tag_t face) {
    THD_state_s& s = THD__state();
    std::erase(s.handled, face);
    // The dialog's selection is rewritten without the face so that it agrees with the handled list
    // and the chain; without a dialog this step is skipped.
    if (dialog != nullptr) {
        std::vector<tag_t> picked = hx::selection::held(&s.selection);
        std::erase(picked, face);
        mtSetSelectionData(dialog, symbolic() ? static_cast<int>(THD_S_SELECTION) : static_cast<int>(THD_D_SELECTION),
                           static_cast<int>(picked.size()), picked.data());
    }
    DSS_HILT_unhighlight_object(face);
    THD__remove_face_node(face);
}

bool instance_face(const thread_face* node) {
    if (node->face_tag == NULL_TAG) return false;
    Norvik::FEATURE_RECORD* frec = FREF_ask_frec_of_fref(node->face->fref);
    return frec != nullptr && ISET_is_instance_with_iset(frec);
}

// "Include Instances" is offered only when a face of the chain is an instance.
void set_include_instances(DLG_cb_data_s* dialog) {
    THD_state_s& s = THD__state();
    if (!symbolic() || dialog == nullptr) return;
    bool any = false;
    for (const thread_face* n = s.head; n != nullptr; n = n->next) any = any || instance_face(n);
    // With no instance left, the option is reset to 0 as well as disabled, so a value set for an
    // earlier face cannot carry over.
    if (!any) {
        s.include_instances = 0;
        QJUI_value_cb_s v{};
        v.integer = 0;
        mtSetItemValue(dialog, THD_S_INSTANCES, &v);
    }
    mtChangeItemSensitivity(dialog, THD_S_INSTANCES, any);
}

void faces_added(DLG_cb_data_s* dialog, tag_t object) {
    THD_state_s& s = THD__state();
    s.handled.push_back(object);
    thread* record = s.records[s.current_type];
    // The detailed dialog threads one face: a new pick replaces the older one.
    if (!symbolic() && record != nullptr && record->face_tag != NULL_TAG) {
        // There is no increment because drop_face erases the older face from handled and the next
        // one moves to index 0. With A, B, C handled, A and then B are dropped and the loop ends
        // with C alone.
        for (std::size_t i = 0; i + 1 < s.handled.size();) {
            const tag_t older = s.handled[i];
            drop_face(dialog, older);
            s.face_state = THD_FACE_STATE_NONE;
        }
        record->face_tag = NULL_TAG;
    }
    // A face that already has a node stops here, so it cannot enter the chain twice.
    if (THD__face_node_exists(object)) return;
    thread_face* node = THD__append_face_node(s.head);
    node->face_tag = object;
    // Without a start face the pick ends before the defaults and buttons are touched;
    // process_selected has already ended the dialog's loop.
    if (process_selected(dialog, node, &s.selection) != 0) return;
    // The head decides the kind for the chain: if it is a hole, a shaft picked next is dropped
    // again with a message. A cleared head has no kind to compare, hence the tag test.
    if (symbolic() && node != s.head && s.head->face_tag != NULL_TAG && node->kind != s.head->kind) {
        if (s.head->kind != THD_FACE_INTERNAL && s.head->kind != THD_FACE_EXTERNAL) {
            ERROR_internal("thd_dialogs", __LINE__, "Face type undefined\n");
        } else {
            mtStatusArea(s.head->kind == THD_FACE_INTERNAL ? "All selected faces must be internal"
                                                           : "All selected faces must be external");
        }
        drop_face(dialog, object);
        return;
    }
    // The first face fills the record and brings its defaults. The second just moves the state on,
    // and from the third on defaults_changed is set, so later faces leave the record's values
    // alone.
    if (s.face_state == THD_FACE_STATE_NONE) {
        s.face_state = THD_FACE_STATE_ONE;
        THD__set_face_items_sensitivity(dialog, true);
        THD__face_node_to_thread(s.head, record);
        THD__apply_face_defaults(record, node, dialog);
    } else if (s.face_state == THD_FACE_STATE_ONE) {
        s.face_state = THD_FACE_STATE_MORE;
    } else {
        s.defaults_changed = true;
    }
    mtChangeNavButtonSensitivity(dialog, 0, true);
    mtChangeNavButtonSensitivity(dialog, 1, true);
}

// Answers a deselection reported by the selection itself, so unlike drop_face it does not rewrite
// the dialog's picks. The items stay enabled until the last face is gone.
void face_removed(DLG_cb_data_s* dialog, tag_t object) {
    THD_state_s& s = THD__state();
    std::erase(s.handled, object);
    THD__remove_face_node(object);
    if (THD__any_face_picked()) return;
    THD__set_face_items_sensitivity(dialog, false);
    if (!symbolic() && s.records[THD_TYPE_DETAILED] != nullptr) s.records[THD_TYPE_DETAILED]->face_tag = NULL_TAG;
}

// The selection filter: cylindrical faces of solids that no blend made, or solids.
int enforce_solid(tag_t object, QJUI_selection_s*, void*) {
    // Returns 1 to accept the object and 0 to refuse it; a failing type query refuses.
    int type = 0, subtype = 0;
    if (RM_ask_entity_type_and_subtype(object, &type, &subtype) != 0 || type != ENTITY_TYPE_SOLID) return 0;
    tag_t body = NULL_TAG;
    if (subtype == ENTITY_SUBTYPE_FACE) {
        int surface = 0;
        if (QX_face_ask_type(object, &surface) != 0 || surface != JQ_SURF_CYLINDER) return 0;
        Norvik::FEATURE_RECORD* frec = FREF_ask_frec_of_fref(FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(object)));
        // A face without a feature record passes this test.
        if (frec != nullptr) {
            const Norvik::OM::ClassId cls = FREC_ask_parms_of_frec(frec)->ClassId();
            if (OM_IsSubClass(cls, Norvik::BLEND_feature_parmsClassId) ||
                OM_IsSubClass(cls, Norvik::BLEF_attach_parmsClassId))
                return 0;
        }
        body = ES_solid_ask_body(object);
    } else if (subtype == ENTITY_SUBTYPE_BODY) {
        body = object;
    } else {
        return 0;
    }
    // For a face it is the owning body that is tested, so a cylinder on a sheet body is refused.
    int body_type = 0;
    return QX_body_ask_type(body, &body_type) == 0 && body_type == JQ_BODY_TYPE_SOLID ? 1 : 0;
}

int face_select_cb(QJUI_selection_s* selection, tag_t object, logical selected, void*) {
    DLG_cb_data_s* dialog = mtAskDialogOfSelection(selection);
    if (selected) faces_added(dialog, object);
    else face_removed(dialog, object);
    // Needed after both changes: a pick can bring the first instance face, a deselection can take
    // away the last.
    set_include_instances(dialog);
    return 0;
}

}  // namespace

thread_face* THD__new_face_node() {
    auto* node = static_cast<thread_face*>(SM_alloc(sizeof(thread_face)));
    if (node == nullptr) return nullptr;
    node->face = static_cast<THD_FACE_HACK_t*>(SM_alloc(sizeof(THD_FACE_HACK_t)));
    node->start = static_cast<THD_FACE_HACK_t*>(SM_alloc(sizeof(THD_FACE_HACK_t)));
    node->next = nullptr;
    // Both blocks are required, because clear_node writes through them to give the new memory its
    // starting values.
    if (node->face == nullptr || node->start == nullptr) {
        free_node(node);
        return nullptr;
    }
    clear_node(node);
    return node;
}

// Returns the node to fill: the head itself when it is cleared, otherwise a new one at the end.
// Cleared nodes further down are not reused: with A, B, C picked and B removed, D goes behind C.
thread_face* THD__append_face_node(thread_face* head) {
    THD_state_s& s = THD__state();
    if (head != nullptr && head->face_tag == NULL_TAG) return head;
    thread_face* node = THD__new_face_node();
    if (node == nullptr) return head;
    // Without a head the new node starts a chain, which the shared state takes over if it has none
    // yet.
    if (head == nullptr) {
        if (s.head == nullptr) s.head = node;
        return node;
    }
    thread_face* last = head;
    while (last->next != nullptr) last = last->next;
    last->next = node;
    return node;
}

bool THD__face_node_exists(tag_t face) { return node_of(face) != nullptr; }

// Looks past the head, which may be cleared while later nodes still hold faces.
bool THD__any_face_picked() {
    for (const thread_face* n = THD__state().head; n != nullptr; n = n->next)
        if (n->face_tag != NULL_TAG) return true;
    return false;
}

bool THD__remove_face_node(tag_t face) {
    thread_face* node = node_of(face);
    if (node == nullptr) return false;
    // Erased first, because clear_node wipes the tag and axis that the cone is erased with.
    cone(node, false);
    clear_node(node);
    if (!THD__any_face_picked()) THD__state().face_state = THD_FACE_STATE_NONE;
    return true;
}

// Frees the nodes behind the head but keeps the head itself, cleared, for the next pick. With
// erase false the markers are not erased.
void THD__clear_face_nodes(bool erase) {
    THD_state_s& s = THD__state();
    if (s.head != nullptr) {
        for (thread_face* n = s.head; n != nullptr; n = n->next)
            if (erase) cone(n, false);
        thread_face* rest = s.head->next;
        while (rest != nullptr) {
            thread_face* next = rest->next;
            free_node(rest);
            rest = next;
        }
        clear_node(s.head);
        s.head->next = nullptr;
    }
    // The detailed record holds tags of the picked face too, so they are reset together with the
    // chain.
    if (thread* detailed = s.records[THD_TYPE_DETAILED]) {
        detailed->face_tag = detailed->start_tag = NULL_TAG;
        detailed->face_kernel_tag = detailed->start_kernel_tag = NULL_TAG;
        detailed->next = nullptr;
    }
    THD__free_picked_faces();
    s.face_state = THD_FACE_STATE_NONE;
}

void THD__free_face_nodes() {
    THD_state_s& s = THD__state();
    // This call leaves the head allocated, so it is freed separately; the null pointer then lets a
    // second call find nothing to free.
    THD__clear_face_nodes(true);
    if (s.head != nullptr) free_node(s.head);
    s.head = nullptr;
}

void THD__free_picked_faces() {
    THD_state_s& s = THD__state();
    // The highlights go first, while the selection still lists its faces. Its own settings are
    // then passed back in, so filter, callback and user data survive the reset.
    for (tag_t face : hx::selection::held(&s.selection)) DSS_HILT_unhighlight_object(face);
    SEL_set_defaults(&s.selection, s.selection.type_flags, s.selection.options, s.selection.filter, s.selection.pick,
                     s.selection.user_data);
    s.handled.clear();
}

void THD__face_node_to_thread(const thread_face* node, thread* record) {
    if (node == nullptr || record == nullptr) return;
    // Copied by value: a later change to the record's axis reaches the node only when it is copied
    // back.
    if (record->face_data != nullptr) *record->face_data = *node->face;
    if (record->start_data != nullptr) *record->start_data = *node->start;
    record->face_kernel_tag = node->face_kernel_tag;
    record->start_kernel_tag = node->start_kernel_tag;
    record->face_tag = node->face_tag;
    record->start_tag = node->start_tag;
    record->face_kind = node->kind;
    record->flags = record->flags_copy = node->flags;
    record->rotation = node->rotation;
    record->extra = node->extra;
    if (node->face_tag != NULL_TAG)
        BREF_set_current_target(CONTEXT_ask_work_part(), ES_solid_ask_keldon_tag(ES_solid_ask_parent_body(node->face_tag)));
    // The index counts from 0 and the rotation from 1, so index 1 gives 2. This replaces the
    // rotation taken from the node above.
    record->rotation = record->rotation_copy = THD__state().rotation_index + 1;
}

void THD__setup_face_selection(int type) {
    THD_state_s& s = THD__state();
    // With this state the next pick counts as the first one and brings its defaults.
    s.face_state = THD_FACE_STATE_NONE;
    s.handled.clear();
    mtPromptArea("");
    const bool is_symbolic = type == THD_TYPE_SYMBOLIC;
    SEL_set_defaults(&s.selection, is_symbolic ? kSymbolicSelection : kDetailedSelection, 0, enforce_solid,
                     face_select_cb, nullptr);
    mtPromptArea(is_symbolic ? kSymbolicPrompt : kDetailedPrompt);
    SEL_enable_filter_triples(&s.selection, 1, kFaceFilter);
}

void THD__init_nav_record(thread* record, int navigation[4]) {
    record->face_tag = record->start_tag = NULL_TAG;
    record->next = nullptr;
    // The record's type must be set beforehand, since it chooses between the symbolic and the
    // detailed selection and prompt.
    THD__setup_face_selection(record->type);
    navigation[0] = navigation[1] = navigation[2] = 0;
    navigation[3] = 1;
}

void THD__turnon_conehead(const thread_face* node) { cone(node, true); }
void THD__turnoff_conehead(const thread_face* node) { cone(node, false); }

void THD__apply_face_defaults(thread* record, thread_face* node, DLG_cb_data_s* dialog) {
    THD_state_s& s = THD__state();
    char kept_form[THD_TEXT_SIZE];
    // Kept because the calls below may change the form before the table scan shows whether it can
    // be used.
    std::memcpy(kept_form, record->form, sizeof kept_form);
    THD__set_defaults(record);
    THD__set_form_and_method(record);
    mtPromptArea("");
    if (symbolic()) {
        // Manual input skips the tables. When the scan fails, the form's index and text both go
        // back, so that the options and the record still name the same form.
        if (!s.manual_input && s.head != nullptr) {
            record->face_kind = s.head->kind, record->flags = s.head->flags;
            record->rotation = s.head->rotation, record->extra = s.head->extra;
            if (THD__scan_tables(record, 0) != 0) {
                THD__options().form_index = THD__options().previous_form_index;
                std::memcpy(record->form, kept_form, sizeof kept_form);
            }
        }
        mtPromptArea(kMoreFacesPrompt);
        THD__format_data(record);
        s.tapered = record->tapered;
    } else {
        THD__format_data(record);
        mtPromptArea(kDetailedDonePrompt);
    }
    (void)node;
    THD__refresh_items(dialog);
    for (int item = 1; item <= 5; ++item) mtChangeItemSensitivity(dialog, item, true);
    // Comes after the loop, so that what it sets is not overwritten by the general enabling.
    THD__set_face_kind_items(dialog);
}

void THD__edit_start(thread* record, int* answer) {
    THD_state_s& s = THD__state();
    char formatted[THD_EXP_TEXT_SIZE];
    // The number in plain form, compared with the length's text below: 25.4 with the text 25.4
    // matches, whereas the text 10*2.54 does not and sets THD_FLAG_LENGTH_TYPED.
    std::snprintf(formatted, sizeof formatted, "%.10g", record->length.value);
    THD__face_node_to_thread(s.head, record);
    // Erased before the selection, which may reverse the axis.
    cone(s.head, false);
    THD__select_start(record, answer);
    if (*answer != 2) cone(s.head, true);
    // Subtracting 5 brings the answer back to the dialogs' negative scheme: 1 (Back) becomes -4
    // and 2 (Cancel) becomes -3.
    if (*answer != kSelected) {
        s.defaults_changed = true;
        *answer -= kSelected;
        return;
    }
    if (std::strcmp(record->length.text, formatted) != 0) record->flags |= THD_FLAG_LENGTH_TYPED;
    s.face_state = THD_FACE_STATE_MORE;
    record->flags_copy = record->flags;
    // The start conditions hold for the whole chain, so the record's flags replace those of each
    // node.
    for (thread_face* n = s.head; n != nullptr; n = n->next) n->flags = record->flags;
    *answer = 0;
}

void THD__select_start(thread* record, int* answer) {
    THD_state_s& s = THD__state();
    // Repeats only when the chosen start cannot be intersected with the thread's face; the other
    // paths return.
    for (;;) {
        QJUI_selection_s selection{};
        SEL_set_defaults(&selection, kStartSelectionMode, 0, nullptr, nullptr, nullptr);
        SEL_enable_filter_triples(&selection, 2, kStartFilters);
        SEL_list_p list = nullptr;
        const int picked = SEL_select_single("Select start face", "Thread", &selection, &list);
        // A pick that brings no object is answered as Cancel (2); otherwise the selection's own
        // code is passed on.
        if (picked != kPicked || list == nullptr || list->count == 0) {
            SEL_free_list(list);
            *answer = picked == kPicked ? 2 : picked;
            return;
        }
        // From here the selection's answer is the host's "selected" (5).
        const tag_t start = list->objects[0].object;
        SEL_free_list(list);
        DSS_HILT_unhighlight_object(start);
        record->start_tag = start;
        // For a datum plane the kernel tag is null and the reference comes from the plane itself,
        // not from a kernel face.
        if (RM_ask_entity_type(start) == ENTITY_TYPE_DATUM_PLANE) {
            record->start_kernel_tag = NULL_TAG;
            record->start_data->fref = FREF_ask_fref_of_dplane(start);
        } else {
            record->start_kernel_tag = ES_solid_ask_keldon_tag(start);
            record->start_data->fref = FREF_ask_fref_of_face(record->start_kernel_tag);
        }
        if (THD__start_point(record->face_data, record->start_data, 0) != 0) {
            const char* lines[] = {"Cannot intersect faces"};
            mtErrorDialog("Thread Error", lines, 1, false, nullptr);
            continue;
        }
        // Points into the record's face data, so reversing it changes the record directly.
        double* axis = record->face_data->axis_direction;
        // Sense B alone is turned into sense A by reversing the axis, and toggling
        // THD_FLAG_REVERSED records the flip.
        if ((record->flags & THD_FLAG_SENSE_B) && !(record->flags & THD_FLAG_SENSE_A)) {
            reverse(axis);
            record->flags = (record->flags & ~THD_FLAG_SENSE_B) | THD_FLAG_SENSE_A;
            record->flags ^= THD_FLAG_REVERSED;
        }
        record->flags_copy = record->flags;
        // The cone is drawn from the head node, so the record's axis has to be copied there first.
        if (s.head != nullptr) *s.head->face = *record->face_data;
        cone(s.head, true);
        int extend = 0;
        const int conditions = THD__start_conditions_dialog(THD__state().current_function == THD_EDIT ? 1 : 0, &extend);
        // Back (1) and Cancel (2) leave with the cone drawn and before THD_FLAG_START_DEFINED is
        // set.
        if (conditions == 1 || conditions == 2) {
            *answer = conditions;
            return;
        }
        // Has to happen before a reversal, while the head still holds the direction the cone was
        // drawn with.
        cone(s.head, false);
        if (conditions == kReverseAnswer) {
            reverse(axis);
            if (s.head != nullptr) *s.head->face = *record->face_data;
            cone(s.head, true);
            // Both bits are saved, cleared and set crosswise: A alone becomes B alone, and if both
            // were set they stay set.
            const int a = record->flags & THD_FLAG_SENSE_A, b = record->flags & THD_FLAG_SENSE_B;
            record->flags &= ~(THD_FLAG_SENSE_A | THD_FLAG_SENSE_B);
            if (a) record->flags |= THD_FLAG_SENSE_B;
            if (b) record->flags |= THD_FLAG_SENSE_A;
            record->flags ^= THD_FLAG_REVERSED;
        }
        // "Do Not Extend" (index 1) counts only while sense A is clear. With A alone it is
        // ignored, but after the reversal above B alone is set and the flag is added.
        if (!(record->flags & THD_FLAG_SENSE_A) && extend == 1) record->flags |= THD_FLAG_NO_EXTEND;
        record->flags |= THD_FLAG_START_DEFINED;
        record->flags_copy = record->flags;
        if (s.head != nullptr) s.head->start_tag = record->start_tag, s.head->start_kernel_tag = record->start_kernel_tag;
        *answer = kSelected;
        return;
    }
}

// The option menu works directly on *extend, so the caller's value is the initial choice: 0
// extends through the start, 1 does not.
int THD__start_conditions_dialog(int title_index, int* extend) {
    static const char* const kExtend[] = {"Extend Thru Start", "Do Not Extend"};
    MT_item_s items[4];
    // Every item is initialized first because the lines below fill in only some of its fields.
    for (MT_item_s& item : items) MT_initialize_item(&item);
    items[0].kind = MT_BUTTON_ITEM, items[0].label = "Reverse Thread Axis";
    items[1].kind = MT_SEPARATOR_ITEM;
    items[2].kind = MT_LABEL_ITEM, items[2].label = "Start Conditions";
    items[3].kind = MT_OPTION_MENU_ITEM, items[3].value = extend, items[3].choice_count = 2, items[3].choices = kExtend;
    // -4 Back, -3 Cancel, -2 OK and the button (0) become 1, 2, 3 and 5.
    return mtDialog("Reverse Thread Axis", title_index == 0 ? "Thread" : "Edit Thread", 4, items) + kOlderAnswerOffset;
}
