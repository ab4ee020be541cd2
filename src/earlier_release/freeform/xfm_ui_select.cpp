// R-Odid selection: a picked curve or face becomes an edit object of the
// session; picks, rectangles and releases of pole and row handles keep the
// selection list, the handles' states and the gesture mask in step.
#include <array>
#include <span>

#include "earlier_release/freeform/xfm_ui_dlg.h"
#include "earlier_release/freeform/xfm_ui_handles.h"
#include "earlier_release/freeform/xfm_ui_ops.h"
#include "earlier_release/freeform/xfm_ui_options.h"
#include "frame/scope_guards.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/om_class.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/sel_gesture_lists.h"
#include "hxdisplay/disp_obj.h"
#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxmodelgeom/bcurve_feature.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxmodelgeom/modelgeom.h"
#include "hxmodelgeom/stybld.h"
#include "hxpartdoc/part.h"
#include "hxsteps/curve_ui.h"
#include "hxuihelp/edit_list_state.h"

namespace {

constexpr int kGeneralMask = 0x10984B4;
constexpr int kAlongPolygonBits = 0x1800000;
constexpr int kPlanarBits = 0x14;
constexpr int kHandleSelectType = 149;
constexpr int kCurveType = 9;

// The gesture masks by pick and mode; the first row that fits decides.
struct MaskRow {
    XFM_pick_kind kind;
    int mode_from, mode_to;  // descriptor modes; -1 -1: any
    int kc;                  // keep-continuity handle mode: 1 on, 0 off, -1 either
    int mask;                // -1: left as it is
};
// Rows for one kind go from special to general: the last handle_deselect row also fits mode 1, so
// the mode 1 row must stand before it. The kinds object and rectangle have no row and get the
// general mask.
constexpr MaskRow kMasks[] = {
    {XFM_pick_kind::point_handle, 1, 1, -1, 0x110484},
    {XFM_pick_kind::point_handle, 7, 7, -1, 0x184B6},
    {XFM_pick_kind::point_handle, 10, 12, -1, 0x118492},
    {XFM_pick_kind::polyline, 1, 1, -1, -1},
    {XFM_pick_kind::polyline, 7, 7, -1, 0x184B6},
    {XFM_pick_kind::polyline, 10, 12, -1, 0x118492},
    {XFM_pick_kind::handle_deselect, -1, -1, 1, 0x18404},
    {XFM_pick_kind::handle_deselect, 1, 1, 0, 0x110484},
    {XFM_pick_kind::handle_deselect, -1, -1, 0, -1},
    {XFM_pick_kind::rectangle_deselect, -1, -1, 1, 0x150436},
    {XFM_pick_kind::rectangle_deselect, 1, 1, 0, 0x110484},
    {XFM_pick_kind::rectangle_deselect, -1, -1, 0, -1},
};

bool fits(const MaskRow& r, XFM_pick_kind kind, int mode, bool kc) {
    if (r.kind != kind) return false;
    // A negative mode_from accepts every mode; otherwise both bounds are included, so the row 10
    // to 12 fits 10, 11 and 12.
    if (r.mode_from >= 0 && (mode < r.mode_from || mode > r.mode_to)) return false;
    return r.kc < 0 || r.kc == (kc ? 1 : 0);
}

void set_mask(XFM_DATA_s* data, XFM_pick_kind kind) {
    const int mask = XFM_gesture_mask(kind, data->descriptor->mode, xfm::kc_handle_mode(data), data->planar_only);
    // A row with -1 ends here without a call, which leaves the selection with the gesture mask it
    // already had.
    if (mask >= 0) GIT_set_gesture_mask(data->selection, mask);
}

void reset_scratch(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    d.total_1 = d.total_2 = 0;
    d.value = 1.0;
}

// The object last in a list of the selection (a copy the host gives).
tag_t last_of(SEL_list_p list) {
    // The list is freed when the function returns, after the tail has been read, so callers get a
    // plain tag and own nothing.
    brevel::ScopeExit free_list([&list] { SEL_free_list(list); });
    return SEL_find_tail_of_list(list);
}
tag_t last_selected(QJUI_selection_s* selection) {
    SEL_list_p list = nullptr;
    if (SEL_ask_selected_objects(selection, &list) != 0) return NULL_TAG;
    return last_of(list);
}
tag_t last_deselected(QJUI_selection_s* selection) {
    SEL_list_p list = nullptr;
    if (SEL_ask_deselected_objects(selection, &list) != 0) return NULL_TAG;
    return last_of(list);
}

void highlight(tag_t object, bool on) {
    SEL_selected_object_s record;
    SEL_initialize_selected_object(&record, object, 0, 0);
    on ? SEL_highlight_single(&record) : SEL_unhighlight_single(&record);
}

// Gives the slot of an entity that could not be added back.
int give_slot_back(XFM_DATA_s* data) {
    // Only the last slot can be given back, since the count alone shrinks and the array keeps its
    // size. The returned 1 lets add_selected_entity hand the result straight on as its failure
    // code.
    --data->n_objects;
    XFM_DLG_set_object_count(data->edit_list, data->n_objects);
    return 1;
}

// What the block of a slot loaded is released before the slot goes: past
// the object count the session's end would not see it.
void release_block(XFM_DATA_s* data, int slot) {
    if (CURVE_UI_display_data_s* block = data->display_data[slot]) {
        CURVE_UI_clean_display_data(block);
        data->display_data[slot] = nullptr;
        SM_free(block);
    }
}

void put_handle_owner(XFM_DATA_s* data, XFM_s* object, const XFM_methods_s& m) {
    SEL_selected_object_s record;
    SEL_initialize_selected_object(&record, m.ask_handle_owner(object), 0, 0);
    // The type is set after SEL_initialize_selected_object, which fills the record and would
    // otherwise overwrite it.
    record.type = kHandleSelectType;
    SEL_add_to_list(data->selection, &record);
}

XFM_s* create(Norvik::OM::ClassId cls, tag_t entity, int edit_kind) { return xfm::create_edit_object(cls, entity, edit_kind); }

void sensitive(XFM_DATA_s* data, std::span<const int> items, bool on) {
    if (data->dialog == nullptr) return;
    for (int item : items) mtChangeItemSensitivity(data->dialog, item, on);
}

// Option v (the second) of the knot direction item.
constexpr int kKnotDirectionV = 1;
// Items of the V side that a curve has no use for.
constexpr int kDegreeV[] = {XFM_ITEM_V_DEGREE, XFM_ITEM_V_PATCHES};
constexpr int kDegreeU[] = {XFM_ITEM_U_DEGREE, XFM_ITEM_U_PATCHES};
// The flex items are addressed by offset: the first two belong to U, the third and the last to V.
// This and kLockU depend on the order of those item numbers.
constexpr int kLockV[] = {XFM_ITEM_LOCK_START_V, XFM_ITEM_LOCK_END_V, XFM_ITEM_LOCK_FLEX_FIRST + 2,
                                               XFM_ITEM_LOCK_FLEX_LAST};
constexpr int kLockU[] = {XFM_ITEM_LOCK_START_U, XFM_ITEM_LOCK_END_U, XFM_ITEM_LOCK_FLEX_FIRST,
                                               XFM_ITEM_LOCK_FLEX_FIRST + 1};
constexpr int kFairV[] = {XFM_ITEM_FAIR_FIRST + 3, XFM_ITEM_FAIR_FIRST + 4, XFM_ITEM_FAIR_LAST};
constexpr int kKnotInsert[] = {XFM_ITEM_KNOT_BUTTON, XFM_ITEM_KNOT_POS};

void knot_direction_v(XFM_DATA_s* data, bool on) {
    if (data->dialog != nullptr) mtChangeSensWithinItem(data->dialog, XFM_ITEM_KNOT_DIRECTION, kKnotDirectionV, on);
}

// Whether a pick is a curve: a handle of a curve's edit or the curve itself.
bool pick_is_curve(tag_t pick) {
    // A handle is judged by the class of its owner's geometry, a plain entity by its entity type,
    // because a handle's tag is a display object and not the curve itself.
    if (xfm::owner_of(pick) != nullptr) return ask_entity_obj_type(pick) == 1;
    return RM_ask_entity_type(pick) == kCurveType;
}
// Whether a pick is a whole curve or face rather than a handle.
bool object_pick(tag_t pick) {
    if (xfm::owner_of(pick) != nullptr) return false;
    const int type = RM_ask_entity_type(pick);
    return type == kCurveType || type == 70 || type == 71;
}

// Puts the session's entities into the host edit list and marks the list in use.
void add_to_edit_list(XFM_DATA_s* data, XFM_s* added, const XFM_methods_s& am, tag_t face) {
    Norvik::OM::Set* list = ask_edit_list();
    if (list == nullptr) return;
    auto put = [list](tag_t entity) {
        if (entity != NULL_TAG && !OM_is_member_of_tag_set(list, entity)) OM_insert_into_tag_set(list, entity);
    };
    const bool curve = am.ask_kind(added) == 1;
    // After a curve is added, the entities of all active objects are offered; after a face, just
    // that face. The membership test in put makes repeats harmless: with three curves, two of them
    // already listed, only the third is inserted.
    xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) { put(curve ? m.ask_entity(o) : face); });
    set_edit_list_state(true);
}

// Whether the added curve's end constraints switched Keep Continuity on
// (which empties the edit set) or need nothing.
bool end_constraints_switch(XFM_DATA_s* data, tag_t entity) {
    if (data->dialog == nullptr) return false;
    FEATURE_RECORD_p_t feature = MODL_ask_feature_of_rm_entity(entity);
    if (feature == nullptr || !BCURVE_is_bcurve_frec(feature)) return false;
    // Each failed query here gives false, and the caller then goes on with the normal addition of
    // the curve.
    tag_t curve = NULL_TAG;
    if (BCURVE_ask_curve(feature->Tag(), &curve) != 0 || curve == NULL_TAG) return false;
    int start = 0, end = 0;
    if (BCURVE_get_constraint_type_at_ends(curve, &start, &end) != 0) return false;
    if (start <= 0 && end <= 0) return false;
    // The stronger end decides for both ends: types 1 and 2 give 3, types 1 and 0 give 2. The one
    // value then goes to both U sides.
    const int value = (start == 2 || end == 2) ? 3 : (start == 1 || end == 1) ? 2 : 0;
    if (value == 0) return true;
    XFM_SETTINGS_s& s = *data->settings;
    s.keep_continuity = 1;
    // Descriptor, settings and dialog items all take the value before XFM_g1g2g3_act_cb runs, so
    // that the callback finds them in agreement.
    data->descriptor->kc_u_min = data->descriptor->kc_u_max = value;
    s.kc_umin = s.kc_umax = value;
    for (const int item : {int{XFM_ITEM_KC_FIRST}, XFM_ITEM_KC_FIRST + 1}) {
        QJUI_value_cb_s shown{};
        shown.item_index = item;
        shown.integer = value;
        mtSetItemValue(data->dialog, item, &shown);
    }
    // The keep-continuity controls commit the edits and empty the edit set.
    XFM_g1g2g3_act_cb(data->dialog, data);
    return true;
}

// The dynamic-update block of the new object: its dependents loaded.
bool has_children_of(tag_t entity, bool face) {
    // A face without direct children is judged by the features on its parent body: one feature
    // does not count, two or more do. Only the count is needed, so the array is freed at once.
    if (CURVE_UI_ask_has_children(entity)) return true;
    if (!face) return false;
    int count = 0;
    FEATURE_RECORD_p_t* frecs = nullptr;
    const tag_t bref = BREF_ask_bref_of_eidbody(ES_solid_ask_parent_body(entity));
    if (bref == NULL_TAG || BREF_ask_frecs_of_bref(bref, &count, &frecs) != 0) return false;
    SM_free(frecs);
    return count >= 2;
}

// Whether the per-object update arrays reach the last object, and its block is
// there to load (an allocation may have failed).
bool display_data_ready(const XFM_DATA_s* data) {
    // SM_length is compared in bytes. For three objects the two byte arrays need 3 each, and the
    // pointer array 24 where a pointer takes 8 bytes. A failed growth leaves the old, shorter
    // array, which this test catches.
    const std::size_t n = static_cast<std::size_t>(data->n_objects);
    return data->changed != nullptr && data->display_data != nullptr && data->has_children != nullptr &&
           SM_length(data->changed) >= n && SM_length(data->has_children) >= n &&
           SM_length(data->display_data) >= n * sizeof(void*);
}

}  // namespace

namespace xfm {
// The class's own create function makes the object, with entity and edit kind passed through the
// context. A class without a descriptor or create function gives null, so callers must test the
// result. The class check runs only when the checking level is above 0.
XFM_s* create_edit_object(Norvik::OM::ClassId cls, tag_t entity, int edit_kind) {
    OM_class_descriptor_s* descriptor = OM_ask_class_descriptor(cls);
    if (descriptor == nullptr || descriptor->create == nullptr) return nullptr;
    XFM_create_s context{entity, edit_kind, nullptr};
    XFM_s* object = reinterpret_cast<XFM_s*>(descriptor->create(cls, &context));
    if (object != nullptr && MACH__checking_level > 0 && !OM_check_ptr_class(object, cls))
        ERROR_assertion_failed("xfm_ui", __LINE__, "OM_check_ptr_class(xfm, class)");
    return object;
}
}  // namespace xfm

int XFM_gesture_mask(XFM_pick_kind kind, int mode, bool kc_handles, bool planar_only) {
    for (const MaskRow& r : kMasks) {
        if (!fits(r, kind, mode, kc_handles)) continue;
        // Planar-only adds its bits to the row's mask: 0x110484 | 0x14 gives 0x110494.
        if (kind == XFM_pick_kind::point_handle && mode == 1 && planar_only) return r.mask | kPlanarBits;
        return r.mask;
    }
    // Reached when no row fits. Mode 17 loses the along-polygon bits: 0x10984B4 without 0x1800000
    // leaves 0x984B4.
    return mode == 17 ? kGeneralMask & ~kAlongPolygonBits : kGeneralMask;
}

bool disp_obj_is_point_handle(tag_t object) { return xfm::point_handle(object) != nullptr; }
bool disp_obj_is_polyline(tag_t object) { return xfm::polyline(object) != nullptr; }
bool disp_obj_is_line(tag_t object) { return xfm::line_handle(object) != nullptr; }
bool disp_obj_is_anim_obj(tag_t object) {
    int kind = -1;
    return DISP_OBJ_ask_type(object, &kind) == 0 &&
           (kind == XFM_DISP_CURVE_OBJECT_KIND || kind == XFM_DISP_SURFACE_OBJECT_KIND);
}

// Returns 1 for a handle of a BCA, 2 for one of a BSA and 0 for everything else. A picked curve or
// face that is no handle has no owner and so also gives 0.
int ask_entity_obj_type(tag_t object) {
    XFM_s* owner = xfm::owner_of(object);
    const XFM_methods_s* m = XFM_ask_methods(owner);
    if (m == nullptr) return 0;
    XFM_geometry_t* g = m->ask_geometry(owner);
    const char* name = g != nullptr ? OM_ask_class_name(g->askClassId()) : nullptr;
    if (name == nullptr) return 0;
    const std::string cls = name;
    return cls == "BCA" ? 1 : cls == "BSA" ? 2 : 0;
}

void update_dynamic_display_data(XFM_DATA_s* data, tag_t entity) {
    // The count must already include the new object: the arrays grow to n entries and its slot is
    // n - 1. add_selected_entity therefore raises n_objects before it calls this.
    const auto n = static_cast<std::size_t>(data->n_objects);
    // Each array is the record's as soon as it has grown, and its new slot is
    // set at once, so that a failure part-way leaves nothing the clean-up
    // cannot free.
    if (auto* changed = static_cast<std::uint8_t*>(SM_realloc(data->changed, n))) {
        data->changed = changed;
        changed[n - 1] = 0;
    }
    if (auto* blocks = static_cast<CURVE_UI_display_data_s**>(SM_realloc(data->display_data, n * sizeof(void*)))) {
        data->display_data = blocks;
        blocks[n - 1] = nullptr;
    }
    if (auto* children = static_cast<std::uint8_t*>(SM_realloc(data->has_children, n))) {
        data->has_children = children;
        children[n - 1] = 0;
    }
    if (!display_data_ready(data)) return;
    const bool face = RM_ask_entity_type(entity) != kCurveType;
    data->has_children[n - 1] = has_children_of(entity, face) ? 1 : 0;
    auto* block = static_cast<CURVE_UI_display_data_s*>(SM_alloc(sizeof(CURVE_UI_display_data_s)));
    if (block == nullptr) return;
    // The block is put into the record before it is loaded, so release_block and the session's end
    // can reach it from here on. If its allocation failed, the slot stays null and the object goes
    // on without a block.
    data->display_data[n - 1] = block;
    CURVE_UI_init_display_data(block);
    block->load = 1;
    CURVE_UI_load_display_data(block, face ? ES_solid_ask_parent_body(entity) : entity, -2);
}

// Returns 0 when the entity was taken and 1 when it was not. A slot is reserved first, since the
// update arrays are sized by the object count, and each refusal has to give it back.
int add_selected_entity(int kind, FEATURE_RECORD_p_t frec, tag_t entity, XFM_DATA_s* data) {
    // The result goes into a separate pointer, so if the growth fails data->objects still points
    // to the old array.
    void* grown = SM_realloc_persistent(data->objects, sizeof(XFM_s*) * static_cast<std::size_t>(data->n_objects + 1));
    if (grown == nullptr) return 1;
    data->objects = static_cast<XFM_s**>(grown);
    const int slot = data->n_objects++;
    data->objects[slot] = nullptr;
    XFM_DLG_set_object_count(data->edit_list, data->n_objects);
    // In an assembly context entity becomes its occurrence below, while the feature checks and
    // set_source_entity need what was really picked.
    const tag_t picked = entity;
    if (CONTEXT_ask_in_context()) {
        entity = OCC_find_occurrence(CONTEXT_ask_work_occ(), entity);
        if (entity == NULL_TAG) return give_slot_back(data);
    }
    const int type = RM_ask_entity_type(entity);
    XFM_s* object = nullptr;
    if (type == kCurveType) {
        // The two validity checks have opposite results: for a curve 0 means refused, for a face
        // any value other than 0 does.
        if (xfm_check_valid_crv_feature(data, picked) == 0) return give_slot_back(data);
        object = create(data->move_points == 1 ? XCPT_c : XCPL_c, entity, 0);
        if (object == nullptr) return give_slot_back(data);
        data->objects[slot] = object;
        update_dynamic_display_data(data, entity);
        // A curve's object exists before its update arrays are grown, so a failure here must
        // delete it. For a face the order is reversed, and its failures release the loaded block
        // instead.
        if (!display_data_ready(data)) {
            OM_delete_object(reinterpret_cast<Norvik::OM::Object*>(object));
            data->objects[slot] = nullptr;
            return give_slot_back(data);
        }
        // The first object is not tested. When the constraints switch Keep Continuity on, the edit
        // set is emptied, so the new object must not be touched any more and the function leaves
        // at once.
        if (data->n_objects > 1 && end_constraints_switch(data, entity)) return 0;
        if (data->dialog != nullptr) {
            sensitive(data, kDegreeV, false);
            knot_direction_v(data, false);
            sensitive(data, kLockV, false);
        }
    } else if (type == 70 || type == 71) {
        update_dynamic_display_data(data, entity);
        if (!display_data_ready(data)) return give_slot_back(data);
        int edit_kind = 0;
        if (xfm_check_valid_srf_feature(picked, kind, &edit_kind) != 0) {
            release_block(data, slot);
            return give_slot_back(data);
        }
        object = create(data->move_points == 1 ? XSPT_c : XSPL_c, entity, edit_kind);
        if (object == nullptr) {
            release_block(data, slot);
            return give_slot_back(data);
        }
        data->objects[slot] = object;
        XFM_ask_methods(object)->set_face(object, edit_kind, frec);
    } else {
        return give_slot_back(data);
    }
    const XFM_methods_s& m = *XFM_ask_methods(object);
    m.set_micro(object, data->settings->micro);
    m.set_source_entity(object, picked);
    // The new object joins the handle mode already in force, so that it behaves like the objects
    // picked before it. These flags, the micro setting and the source entity are set before start
    // and redisplay, which build on them.
    switch (data->descriptor->mode) {
    case 7:
        m.set_dependent(object, 1);
        m.set_slope_handles(object, 1);
        break;
    case 10:
    case 11:
    case 12:
        m.set_dependent(object, 1);
        m.set_slope_handles(object, 0);
        break;
    case 17:
        m.set_dependent(object, 1);
        m.set_along_polygon(object, 1);
        if (m.ask_kind(object) == 2) BSA_set_arrow_display(m.ask_geometry(object), 1);
        else XFM_set_curve_pole_flag(object, true);
        break;
    default:
        break;
    }
    m.start(object);
    m.redisplay(object);
    put_handle_owner(data, object, m);
    if (m.ask_kind(object) == 2) m.set_save_method(object, data->settings->save_method);
    if (data->descriptor->mode == 7) set_dep_mv_dirs(data, 0);
    add_to_edit_list(data, object, m, entity);
    return 0;
}

// Only the last object of the list is marked, as the handler deals with one pick at a time. A
// whole curve or face is neither a point handle nor a row and passes through unmarked.
void XFM_set_selected(QJUI_selection_s* selection, bool select) {
    const tag_t t = select ? last_selected(selection) : last_deselected(selection);
    if (XFM_PNT_s* p = xfm::point_handle(t)) XFM_PNT_select(p, select);
    else if (XFM_PLINE_s* l = xfm::polyline(t)) XFM_PLINE_set_selected(l, select);
}

// The switches that are on prepare their controls first. The pick is then either handled as a
// handle or new object, or passed to xfm_knot_degree when the session is empty and a knot or
// degree change is on. The lock-region and fairing steps follow both ways, except for the early
// return for lines.
void xfm_select_single(XFM_DATA_s* data) {
    const tag_t pick = last_selected(data->selection);
    if (pick == NULL_TAG) return;
    XFM_SETTINGS_s& s = *data->settings;
    const bool curve = pick_is_curve(pick);
    const bool handle = disp_obj_is_point_handle(pick) || disp_obj_is_polyline(pick);
    if (s.falloff) {
        data->descriptor->anchor_pole = -1;
        data->falloff_on = 1;
    }
    if (s.keep_continuity) {
        constexpr int u_sides[] = {XFM_ITEM_KC_FIRST, XFM_ITEM_KC_FIRST + 1, XFM_ITEM_KC_ALL};
        constexpr int v_sides[] = {XFM_ITEM_KC_V_MIN, XFM_ITEM_KC_LAST};
        sensitive(data, u_sides, true);
        if (!curve) sensitive(data, v_sides, true);
        XFM_get_transf_type(data);
        XFM_edit_constraint_fun(data);
    }
    if (s.prop_move) {
        // The V side goes off only when all objects are curves. A surface's handle changes
        // nothing, because its controls were set when the surface was picked.
        if (curve && XFM_if_all_crvs(data)) sensitive(data, kFairV, false);
        else if (!handle) sensitive(data, kFairV, true);
    }
    if (data->n_objects > 0 || !(s.change_degree || s.insert_knot)) {
        if (s.insert_knot) {
            XFM_movtype_set_up(data);
            constexpr int knot_items[] = {XFM_ITEM_KNOT_BUTTON, XFM_ITEM_KNOT_DIRECTION, XFM_ITEM_KNOT_POS};
            sensitive(data, knot_items, false);
        }
        if (s.change_degree) {
            XFM_movtype_set_up(data);
            if (object_pick(pick)) {
                sensitive(data, kDegreeU, true);
                sensitive(data, kDegreeV, false);
            }
        }
        data->drag_handle = pick;
        // With Keep Continuity on the marking is left out here; check_invalid_handle_selection
        // marks the picks it accepts.
        if (!s.keep_continuity) XFM_set_selected(data->selection, true);
        if (data->descriptor->mode == 17) {
            // A polygon line only becomes the drag handle. Going on would treat it as a whole
            // object in XFM_selection_update_setup, since it is neither a point nor a row.
            if (disp_obj_is_line(pick)) return;
            if (XFM_PNT_s* p = xfm::point_handle(pick)) XFM_PNT_show_arrows(p, 1);
        }
        reset_scratch(data);
        XFM_selection_update_setup(data);
        if (XFM_PLINE_s* l = xfm::polyline(pick)) {
            XFM_s* owner = XFM_PLINE_ask_owner(l);
            XFM_PNT_s** handles = XFM_ask_methods(owner)->ask_pole_handles(owner);
            std::vector<int> poles(static_cast<std::size_t>(std::max(0, XFM_PLINE_ask_pole_count(l))));
            XFM_PLINE_ask_pole_indices(l, poles.data());
            // Picking a row takes all its poles. The list is a fresh copy in each pass, so poles
            // added a moment ago are seen and none is entered twice: of four poles with one
            // already listed, three are added.
            for (int pole : poles) {
                XFM_PNT_select(handles[pole], 1);
                XFM_PNT_highlight(handles[pole], 1);
                const tag_t shown = XFM_PNT_ask_display(handles[pole]);
                SEL_list_p list = SEL_ask_list(data->selection);
                brevel::ScopeExit free_list([&list] { SEL_free_list(list); });
                if (SEL_find_in_list(list, shown) < 0) SEL_add_to_list(data->selection, shown);
            }
        }
        // The constraint step near the top may have run while the session was still empty. If this
        // pick brought in the first object, it has to run again now that the object exists.
        if (data->n_objects == 1 && s.keep_continuity) XFM_edit_constraint_fun(data);
        DISP_OBJ_make_display_current();
    } else if (s.insert_knot) {
        xfm_knot_degree(data->dialog, data, 0);
        knot_direction_v(data, !curve);
        sensitive(data, kKnotInsert, true);
    } else {
        xfm_knot_degree(data->dialog, data, 1);
        XFM_movtype_set_up(data);
        // The count was 0 on entry to this branch, so 1 here means that xfm_knot_degree took the
        // pick into the session.
        if (data->n_objects == 1 && data->dialog != nullptr) {
            XFM_s* o = data->objects[0];
            const XFM_methods_s* m = XFM_ask_methods(o);
            if (m != nullptr && m->is_active(o)) {
                int degrees[2] = {0, 0}, patches[2] = {0, 0};
                m->ask_degrees(o, degrees);
                m->ask_patches(o, patches);
                // The order must match the item numbers from XFM_ITEM_U_DEGREE upward. Degrees 3
                // and 2 with patches 1 and 4 give {3, 2, 1, 4}, and the fourth item shows the 4.
                const int shown[] = {degrees[0], degrees[1], patches[0], patches[1]};
                for (int k = 0; k < 4; ++k) xfm::set_int_item(data->dialog, XFM_ITEM_U_DEGREE + k, shown[k]);
            }
        }
        sensitive(data, kDegreeU, true);
        sensitive(data, kDegreeV, !curve);
    }
    if (s.lock_region) {
        sensitive(data, kLockU, true);
        sensitive(data, kLockV, !curve);
        XFM_apply_lock_region(data);
    }
    if (data->prop_on) {
        XFM_change_fair_poles_size(data);
        data->descriptor->fair_done = 0;
    }
}

// Works on data->drag_handle, which the caller must have set. A handle only gets its flags and
// gesture mask; any other pick is taken as a whole object and is either activated again or added.
void XFM_selection_update_setup(XFM_DATA_s* data) {
    TRASNF_DESCRIPTOR_s& d = *data->descriptor;
    d.total_2 = 0;
    get_pick_pt_view_pos(data);
    const tag_t pick = data->drag_handle;
    XFM_PNT_s* point = xfm::point_handle(pick);
    XFM_PLINE_s* row = xfm::polyline(pick);
    if (point != nullptr || row != nullptr) {
        if (d.mode == 1 && point != nullptr) XFM_PNT_select(point, 1);
        set_mask(data, point != nullptr ? XFM_pick_kind::point_handle : XFM_pick_kind::polyline);
        if ((d.mode == 7 || (d.mode >= 10 && d.mode <= 12)) && row != nullptr && ask_entity_obj_type(pick) == 2)
            xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.show_drag_feedback(o, 1); });
        return;
    }
    highlight(pick, false);
    // The plain entity leaves the selection because put_handle_owner enters the edit object's
    // handle owner in its place.
    if (!disp_obj_is_anim_obj(pick)) SEL_find_and_remove_from_list(data->selection, pick);
    bool found = false;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
        // Both tags are compared, since in an assembly context the pick may be the occurrence or
        // the entity itself.
        if (m.ask_entity(o) != pick && m.ask_entity_in_context(o) != pick) return;
        found = true;
        // A face edited before is taken up again, not edited twice.
        m.activate(o, 1, 0);
        put_handle_owner(data, o, m);
    });
    // add_selected_entity sets up mode 17 for a new object by itself; one taken up again needs its
    // arrows and dependence switched on here.
    if (!found) add_selected_entity(0, nullptr, pick, data);
    else if (d.mode == 17) set_move_poles_along_polygon(data, true);
    set_mask(data, XFM_pick_kind::object);
}

void xfm_select_rectangle(XFM_DATA_s* data) {
    if (data->settings->falloff) data->descriptor->anchor_pole = -1;
    SEL_list_p list = nullptr;
    // The walk goes over the list obtained here and not over the selection itself, so entries can
    // be removed from the selection on the way. If the query yields no list, the loop does not
    // run.
    SEL_ask_selected_objects(data->selection, &list);
    brevel::ScopeExit free_list([&list] { SEL_free_list(list); });
    for (int cursor = 0; list != nullptr;) {
        const tag_t t = SEL_find_next_in_list(list, &cursor);
        if (t == NULL_TAG) break;
        if (XFM_PNT_s* p = xfm::point_handle(t)) {
            XFM_PNT_select(p, 1);
            // Each handle overwrites the one before, so the last one in the list ends up as the
            // drag handle.
            data->drag_handle = t;
            if (data->descriptor->mode == 17) XFM_PNT_show_arrows(p, 1);
            continue;
        }
        // Rows and whole objects are not taken by a rectangle.
        highlight(t, false);
        SEL_find_and_remove_from_list(data->selection, t);
    }
    set_mask(data, XFM_pick_kind::rectangle);
    reset_scratch(data);
    if (data->prop_on) {
        XFM_change_fair_poles_size(data);
        data->descriptor->fair_done = 0;
    }
    DISP_OBJ_make_display_current();
}

// Handles the last released pick by its kind: a whole object drops all its poles and becomes
// inactive, a pole drops itself, and a row drops the poles it runs through. All kinds then share
// the mask, drag handle and redraw steps at the end.
void XFM_deselection_update_setup(XFM_DATA_s* data) {
    const tag_t t = last_deselected(data->selection);
    const int mode = data->descriptor->mode;
    if (disp_obj_is_anim_obj(t)) {
        xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) {
            if (m.ask_handle_owner(o) != t && m.ask_entity_in_context(o) != t) return;
            int counts[2] = {0, 0};
            m.ask_pole_counts(o, counts);
            // A surface multiplies its counts, 4 by 5 giving 20 handles; a curve has no second
            // count, so 6 and 0 give 6.
            const int total = counts[1] > 0 ? counts[0] * counts[1] : counts[0];
            XFM_PNT_s** handles = m.ask_pole_handles(o);
            for (int i = 0; handles != nullptr && i < total; ++i) {
                XFM_PNT_highlight(handles[i], 0);
                SEL_find_and_remove_from_list(data->selection, XFM_PNT_ask_display(handles[i]));
            }
            if (mode == 17) {
                m.set_dependent(o, 0);
                m.hide_polygon_arrows(o);
            }
            // The object stays in data->objects and is only made inactive, which is why a later
            // pick of the same entity finds it again.
            m.activate(o, 0, 0);
        });
    } else if (XFM_PNT_s* p = xfm::point_handle(t)) {
        if (xfm::kc_handle_mode(data) && ask_entity_obj_type(t) == 2) {
            // A surface pole stays selected while a keep-continuity handle mode is on.
            highlight(t, true);
            // The release has already taken the pole off the list, so it is entered again along
            // with its highlight.
            SEL_add_to_list(data->selection, t);
        } else {
            if (mode == 17) XFM_PNT_show_arrows(p, 0);
            XFM_PNT_select(p, 0);
        }
    } else if (XFM_PLINE_s* l = xfm::polyline(t)) {
        XFM_s* owner = XFM_PLINE_ask_owner(l);
        XFM_PNT_s** handles = XFM_ask_methods(owner)->ask_pole_handles(owner);
        std::vector<int> poles(static_cast<std::size_t>(std::max(0, XFM_PLINE_ask_pole_count(l))));
        XFM_PLINE_ask_pole_indices(l, poles.data());
        for (int pole : poles) {
            XFM_PNT_select(handles[pole], 0);
            XFM_PNT_highlight(handles[pole], 0);
            SEL_find_and_remove_from_list(data->selection, XFM_PNT_ask_display(handles[pole]));
        }
        XFM_PLINE_set_selected(l, 0);
    }
    set_mask(data, XFM_pick_kind::handle_deselect);
    data->drag_handle = NULL_TAG;
    if (data->prop_on) XFM_change_fair_poles_size(data);
    DISP_OBJ_make_display_current();
}

// Unlike a single release, a row here clears only its own flag; poles are cleared when they are in
// the list themselves. Whole objects are passed over, and the display is not redrawn here.
void XFM_rectangel_deselection_update(XFM_DATA_s* data) {
    SEL_list_p list = nullptr;
    SEL_ask_deselected_objects(data->selection, &list);
    brevel::ScopeExit free_list([&list] { SEL_free_list(list); });
    for (int cursor = 0; list != nullptr;) {
        const tag_t t = SEL_find_next_in_list(list, &cursor);
        if (t == NULL_TAG) break;
        if (XFM_PNT_s* p = xfm::point_handle(t)) {
            if (data->descriptor->mode == 17) XFM_PNT_show_arrows(p, 0);
            XFM_PNT_select(p, 0);
            XFM_PNT_highlight(p, 0);
        } else if (XFM_PLINE_s* l = xfm::polyline(t)) {
            XFM_PLINE_set_selected(l, 0);
        }
    }
    set_mask(data, XFM_pick_kind::rectangle_deselect);
    data->drag_handle = NULL_TAG;
    if (data->prop_on) XFM_change_fair_poles_size(data);
}

void xfm_pre_select_polyline(XFM_DATA_s* data, bool select) {
    XFM_PLINE_s* l = xfm::polyline(data->drag_handle);
    if (l == nullptr) return;
    // The old state must be read before the next line changes it: temp_preselect notes that the
    // row was not selected by the user beforehand.
    if (!XFM_PLINE_is_selected(l)) data->temp_preselect = 1;
    XFM_PLINE_set_selected(l, select);
    XFM_s* owner = XFM_PLINE_ask_owner(l);
    XFM_PNT_s** handles = XFM_ask_methods(owner)->ask_pole_handles(owner);
    std::vector<int> poles(static_cast<std::size_t>(std::max(0, XFM_PLINE_ask_pole_count(l))));
    XFM_PLINE_ask_pole_indices(l, poles.data());
    for (int pole : poles) {
        XFM_PNT_s* h = handles[pole];
        // Selecting skips poles that are already selected, and undoing touches only those reported
        // as preselected. In a row of five with one pole selected before, four are switched on,
        // and the user's own pole keeps its selection afterwards.
        if (select ? XFM_PNT_is_selected(h) : !XFM_PNT_is_preselected(h)) continue;
        XFM_PNT_select(h, select);
        XFM_PNT_highlight(h, select);
    }
    if (select) GIT_remove_gesture_bits(data->selection, kAlongPolygonBits);
}

// Prepares a drag on a handle that may not be selected yet. A point is only noted as temporary,
// while a row is preselected with its poles. Anything else clears the drag handle and leaves the
// gesture as it was.
void xfm_pre_select_handles(XFM_DATA_s* data) {
    const tag_t t = data->drag_handle;
    if (XFM_PNT_s* p = xfm::point_handle(t)) {
        if (!XFM_PNT_is_selected(p)) data->temp_preselect = 1;
    } else if (xfm::polyline(t) != nullptr) {
        xfm_pre_select_polyline(data, true);
    } else {
        data->drag_handle = NULL_TAG;
        return;
    }
    reset_scratch(data);
    get_pick_pt_view_pos(data);
    set_mask(data, XFM_pick_kind::object);
    // This must follow set_mask, which would bring the bit back: 0x10984B4 becomes 0x10984B0. It
    // applies only if the dragged handle was already selected.
    if (xfm::kc_handle_mode(data) && !data->temp_preselect && xfm_has_selected_pts(data))
        GIT_remove_gesture_bits(data->selection, 4);
}

// Takes down the arrows and the objects' along-polygon flag, but leaves the descriptor's mode and
// the dependence as they are; set_move_poles_along_polygon changes those too.
void remove_line_handles(XFM_DATA_s* data) {
    xfm::each_active(data, [](XFM_s* o, const XFM_methods_s& m) {
        m.hide_polygon_arrows(o);
        m.set_along_polygon(o, 0);
        XFM_geometry_t* g = m.ask_geometry(o);
        if (m.ask_kind(o) == 2) {
            BSA_set_arrow_display(g, 0);
        } else {
            int words[2] = {0, 0};
            // Both words are read first so that the second is written back unchanged; only the
            // first is cleared.
            XFM_GEOM_ask_display_words(g, words);
            words[0] = 0;
            XFM_GEOM_set_display_words(g, words);
        }
        m.redisplay(o);
    });
}

void unselect_all_handles(XFM_DATA_s* data) {
    SEL_list_p list = SEL_ask_list(data->selection);
    brevel::ScopeExit free_list([&list] { SEL_free_list(list); });
    const bool empty = SEL_find_head_of_list(list) == NULL_TAG;
    // With nothing selected the function does nothing at all, so the line handles and the drag
    // handle stay too.
    if (empty) return;
    remove_line_handles(data);
    xfm::each_object(data, [](XFM_s* o, const XFM_methods_s& m) { m.unselect_all_poles(o); });
    SEL_clear_list(data->selection);
    data->drag_handle = NULL_TAG;
}

void set_move_poles_along_polygon(XFM_DATA_s* data, bool on) {
    // The mode is set before the objects are changed. Switching off gives mode 0, not the mode
    // that was on before 17.
    data->descriptor->mode = on ? 17 : 0;
    set_objs_dependent(data, on);
    xfm::each_active(data, [&](XFM_s* o, const XFM_methods_s& m) {
        m.set_along_polygon(o, on);
        on ? m.show_polygon_arrows(o) : m.hide_polygon_arrows(o);
        if (m.ask_kind(o) == 2) {
            if (!on) BSA_refresh_polygon_arrows(m.ask_geometry(o));
            BSA_set_arrow_display(m.ask_geometry(o), on);
        } else {
            XFM_set_curve_pole_flag(o, on);
        }
        m.redisplay(o);
    });
}

// The walk cannot be stopped early, but once any is true the remaining objects are no longer
// asked.
bool xfm_selection_has_surface(XFM_DATA_s* data) {
    bool any = false;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) { any = any || m.ask_kind(o) == 2; });
    return any;
}

bool xfm_has_selected_pts(XFM_DATA_s* data) {
    bool any = false;
    xfm::each_object(data, [&](XFM_s* o, const XFM_methods_s& m) { any = any || m.has_selected_poles(o); });
    return any;
}

// Returns true when the pick is refused, and then it is also off the selection list. An accepted
// pick is marked as selected on the way, so the call is more than a test.
bool check_invalid_handle_selection(XFM_DATA_s* data) {
    if (!xfm::kc_handle_mode(data)) {
        XFM_set_selected(data->selection, true);
        return false;
    }
    const tag_t pick = last_selected(data->selection);
    const int kind = ask_entity_obj_type(pick);
    // A curve's row and a face's single pole cannot carry a slope drag.
    bool refused = (kind == 1 && disp_obj_is_polyline(pick)) ||
                   (kind == 2 && disp_obj_is_point_handle(pick) && data->n_objects > 0);
    const int mode = data->descriptor->mode;
    // The mode's own check is asked only if the pick passed so far, the session has an object and
    // the mode has such a check; any result other than 0 refuses the pick.
    if (!refused && data->n_objects >= 1)
        if (XFM_kc_check_t check = XFM_kc_check_of_mode(mode)) refused = check(pick, data->descriptor);
    if (!refused) {
        XFM_set_selected(data->selection, true);
        return false;
    }
    highlight(pick, false);
    SEL_find_and_remove_from_list(data->selection, pick);
    return true;
}
