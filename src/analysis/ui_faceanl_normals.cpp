// Face Analysis normals and reference geometry: the reference vector and
// plane some analyses need and the check that they were chosen, the
// face-normal markers, "Reverse Face Normals" (pick analysed faces to flip
// their normal direction) and "Specify Interior Position" (orient faces
// away from a point), each under an undo mark that Cancel takes back.
#include <cmath>
#include <cstdio>
#include <exception>
#include <unordered_set>
#include <vector>

#include "analysis/ui_faceanl.h"
#include "analysis/ui_faceanl_guards.h"
#include "frame/scope_guards.h"
#include "hxcore/array_area.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/git.h"
#include "hxdialog/gt.h"
#include "hxdialog/sel_class.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/ki_face.h"
#include "hxentity/qx.h"
#include "hxentity/rm_state.h"
#include "hxfeature/cmerr.h"
#include "hxmath/vec3.h"
#include "hxmessages/messages.h"
#include "hxundo/undo.h"

using brevel::faceanl::DisplayList;
using brevel::faceanl::kFaceSubtype;
using brevel::faceanl::kFaceType;
using brevel::faceanl::SelectionCopy;
using brevel::faceanl::unhighlight_selection;

namespace {

constexpr int kMarkerGrowth = 16;
constexpr int kConeContext = 4;
constexpr int kPickGestures = 20;
// The buffer takes 1024 characters and the terminator. The same size is given to the dialog's text
// item, so the item and the copy in select_by_name agree on it.
constexpr int kNameSize = 1025;
constexpr const char* kSource = "ui_faceanl_internal";

UI_FA__state_t& settings() { return *UI_FACEANL__ask_faces_data(); }
UI_FA__module_t& module() { return UI_FACEANL__module(); }

// Compares exactly, without a tolerance: {0, 0, 1e-12} counts as a chosen value, while -0.0 still
// counts as zero. Its callers take all zeros to mean that no reference was picked.
bool all_zero(const double* values, int count) {
    for (int i = 0; i < count; ++i)
        if (values[i] != 0.0) return false;
    return true;
}

// The type alone decides; the subtype is fetched because the call delivers both. An object whose
// type cannot be asked is treated as no face.
bool is_face(tag_t object) {
    int type = 0, subtype = 0;
    return RM_ask_entity_type_and_subtype(object, &type, &subtype) == 0 && type == kFaceType;
}

void negate(double v[3]) { v[0] = -v[0], v[1] = -v[1], v[2] = -v[2]; }

// ---- Markers -----------------------------------------------------------------

ARRAY_area_s& marker_array() {
    static ARRAY_area_s markers{0, kMarkerGrowth, 0, nullptr};
    return markers;
}
// Goes through the array on each use instead of keeping a pointer, because a resize may replace
// the storage.
UI_FA__marker_t* markers() { return static_cast<UI_FA__marker_t*>(marker_array().elements); }

void delete_marker_label(int label) {
    DSS_TEMP_delete_by_label(DSS_TEMP_view_spec_s{0, -1}, label, true);
}

// A cone head at the point along the direction, in a protected label of
// its own. The list holds the label before anything is drawn into it, so
// that freeing the list deletes it whatever fails later.
void add_marker(tag_t face, const double point[3], const double direction[3]) {
    const int label = DSS_TEMP_new_label();
    // Until the list knows the label, this guard is what deletes it, after a failed resize or an
    // exception alike.
    brevel::ScopeExit drop_label([label] { delete_marker_label(label); });
    ARRAY_area_s& array = marker_array();
    const int at = array.count;
    if (ARRAY_chg_siz_area(-1, &array, at + 1, sizeof(UI_FA__marker_t)) != 0) return;
    // Fills the slot at the old count, which the resize has just added. The count is not written
    // here or in remove_marker, so the loops over array.count rely on ARRAY_chg_siz_area to keep
    // it.
    markers()[at] = {face, label};
    drop_label.release();

    // The label now belongs to the list, and what remains is to close it. The guard does so even
    // when the drawing throws.
    brevel::ScopeExit end_label([label] { DSS_TEMP_end_label(label); });
    DSS_TEMP_set_protect_status(label, true);
    const DSS_TEMP_view_spec_s views{0, -3};
    DSS_TEMP_display_simple_conehead(&views, label, point, direction, kConeContext);
    end_label.end();
}

// Removes the first entry of the face and stops; a face without a marker changes nothing. The
// others keep their order: taking entry 1 out of 4 moves entries 2 and 3 to places 1 and 2, then
// shrinks the area to 3.
void remove_marker(tag_t face) {
    ARRAY_area_s& array = marker_array();
    for (int i = 0; i < array.count; ++i) {
        if (markers()[i].face != face) continue;
        // Copied out before the shift, which may overwrite this slot with the next entry.
        const int label = markers()[i].label;
        for (int j = i + 1; j < array.count; ++j) markers()[j - 1] = markers()[j];
        ARRAY_chg_siz_area(-1, &array, array.count - 1, sizeof(UI_FA__marker_t));
        delete_marker_label(label);
        return;
    }
}

// Deletes every marker's label and frees the list; each label goes even when
// one deletion fails.
void free_markers() {
    ARRAY_area_s& array = marker_array();
    std::vector<int> labels;
    for (int i = 0; i < array.count; ++i) labels.push_back(markers()[i].label);
    void* elements = array.elements;
    // The shared list is emptied before its storage is freed and the labels go, so a deletion that
    // throws leaves no entry behind, and a second call finds nothing to do.
    array = ARRAY_area_s{0, kMarkerGrowth, 0, nullptr};
    if (elements != nullptr) SM_free(elements);
    brevel::end_each(labels, delete_marker_label);
}

// The marker list of one normals tool: emptied at its start, freed at its end.
class MarkerList {
public:
    // Starting a tool clears the shared list, so two of these must not be nested: the inner one
    // would delete the markers the outer one has drawn.
    MarkerList() { free_markers(); }
    MarkerList(const MarkerList&) = delete;
    MarkerList& operator=(const MarkerList&) = delete;
    ~MarkerList() noexcept(false) { end(); }
    void end() { end_.run(free_markers); }

private:
    brevel::GuardEnd end_;
};

// The marker of each analysed face shown in the work view, along the face's
// normal direction.
void show_markers() {
    const tag_t view = DSS_VIEW_ask_work_view();
    DSS_VIEW_ask_active_vseq_of_tag(view);
    const UI_FA__object_list_t& analysed = module().analysed;
    for (int i = 0; i < analysed.count; ++i) {
        const tag_t face = analysed.tags[i];
        if (!is_face(face) || ES_is_hidden_in_view(face, view, false)) continue;
        double point[3], normal[3];
        logical reversed = false;
        if (const int error = QX_ask_face_normal_at_midpoint(face, point, normal, &reversed); error != 0) {
            qxerr(error);
            continue;
        }
        // The stored value and the face's own reversal combine as signs. Value 1 on a reversed
        // face gives -1, so the normal is negated; value -1 on a reversed face gives 1, so the
        // normal is drawn as delivered.
        int direction = NORMDR_ask_value(face);
        if (reversed) direction = -direction;
        if (direction < 0) negate(normal);
        add_marker(face, point, normal);
    }
}

// ---- Undo mark of a normals tool ------------------------------------------------

// An undo mark with the host's status; when the host reported status 0 the
// tool takes its changes back (undo) or keeps them (delete the mark only).
// A way out that decides neither, a host error included, takes them back.
class NormalsMark {
public:
    NormalsMark() { mark_ = UNDO_QJ_set_mark(1, nullptr, &status_); }
    NormalsMark(const NormalsMark&) = delete;
    NormalsMark& operator=(const NormalsMark&) = delete;
    // The destructor calls undo() even after keep(), so end_ has to let only the first decision
    // take effect. Otherwise an accepted tool would be rolled back when its scope closes.
    ~NormalsMark() noexcept(false) { undo(); }
    void undo() {
        end_.run([this] {
            if (status_ != 0 || mark_ == 0) return;
            // The undo comes first because it needs the mark that the second step deletes.
            brevel::end_all([this] { UNDO_QJ_undo_to_mark(mark_, nullptr); },
                            [this] { UNDO_QJ_delete_mark(mark_, nullptr); });
        });
    }
    void keep() {
        end_.run([this] {
            if (status_ == 0 && mark_ != 0) UNDO_QJ_delete_mark(mark_, nullptr);
        });
    }

private:
    int status_ = 0;
    int mark_ = 0;
    brevel::GuardEnd end_;
};

// ---- Reverse Normals dialog ----------------------------------------------------------

struct ReverseDialog {
    std::unordered_set<tag_t> faces;  // the faces that may be picked
    QJUI_selection_s* context;
    char name[kNameSize];
};

// The pick context of the dialog: the module's, so that it outlives any
// gesture the host delivers late.
QJUI_selection_s& pick_context() {
    static QJUI_selection_s context{};
    return context;
}

// The set is looked up first, so the host is asked for the type of its members only. The type test
// is still needed, because faces_of copies the selection without filtering it.
int pick_filter(tag_t object, QJUI_selection_s*, void* data) {
    const auto* dialog = static_cast<const ReverseDialog*>(data);
    return dialog->faces.count(object) != 0 && is_face(object) ? 1 : 0;
}

// Every pick flips the picked faces' normal direction and their markers.
int flip_picked_faces(void*, QJUI_selection_s* context) {
    int count = 0;
    tag_t* picked = nullptr;
    brevel::ScopeExit free_picked([&picked] {
        if (picked != nullptr) SM_free(picked);
    });
    if (GIT_ask_gesture_objects(context, &count, &picked) != 0) return 0;
    // The list comes into being with the first face added. When no picked face passes
    // ES_read_srfanl, get() stays null and the regeneration below is skipped.
    DisplayList redraw(DisplayList::on_first_object);
    for (int i = 0; i < count; ++i) {
        const tag_t face = picked[i];
        double point[3], normal[3];
        logical reversed = false;
        const int error = QX_ask_face_normal_at_midpoint(face, point, normal, &reversed);
        if (error != 0) qxerr(error);
        const int direction = -NORMDR_ask_value(face);
        NORMDR_set_value(face, direction);
        if (error == 0) {
            remove_marker(face);
            if (direction < 0) negate(normal);
            add_marker(face, point, normal);
        }
        if (ES_read_srfanl(face)) redraw.add(face);
    }
    if (redraw.get() != nullptr) DSS_SRF_regen_faces_in_all(redraw.get());
    redraw.end();
    // The picked faces leave the context's list again, so they do not pile up from one gesture to
    // the next. The loop still reads the picked array, which is why it is freed only afterwards.
    for (int i = 0; i < count; ++i) {
        SEL_selected_object_s object{picked[i], {0.0, 0.0, 0.0}};
        SEL_unhighlight_single(&object);
        SEL_find_and_remove_from_list(context, picked[i]);
    }
    free_picked.end();
    return 0;
}

// A typed name selects into the dialog's pick context, the one its filter
// and pick callback are registered on.
int select_by_name(DLG_cb_data_s*, void* data, QJUI_value_cb_s* value) {
    auto* dialog = static_cast<ReverseDialog*>(data);
    const char* text = value != nullptr && value->text != nullptr ? value->text : "";
    // Copying through a format keeps a percent sign in the typed name from being read as one.
    // Longer text is cut to fit the buffer, and a missing text becomes an empty name.
    std::snprintf(dialog->name, sizeof dialog->name, "%s", text);
    SEL_process_name_selection(dialog->context, dialog->name, 0);
    return 1;
}

// The result is a set of its own, independent of the selection it came from, and a face listed
// twice ends up in it once.
std::unordered_set<tag_t> faces_of(const QJUI_selection_s* selection) {
    std::unordered_set<tag_t> faces;
    SelectionCopy held(selection);
    for (int i = 0; i < held.count(); ++i) faces.insert(held.at(i));
    held.end();
    return faces;
}

// Lets go of the pick context's objects and of the dialog's data: the
// context takes no gesture any more.
void let_go_of_context(QJUI_selection_s* context) {
    // The context is static and outlives the dialog, whereas the filter's data pointer leads to
    // the dialog's stack. Clearing the filter and the gesture callback cuts the paths from the
    // context to pick_filter and flip_picked_faces.
    brevel::end_all(
        [context] {
            if (SEL_list_p list = SEL_ask_list(context)) SEL_free_list(list, 1);
        },
        [context] { SEL_clear_list(context); }, [context] { SEL_set_filter_proc(context, nullptr, nullptr); },
        [context] { GIT_register_gesture_cb(context, nullptr); }, [context] { GIT_set_gesture_mask(context, 0); });
}

}  // namespace

// ---- Reference vector and plane ------------------------------------------------------

int UI_FACEANL__edit_ref_vector(UI_FA__data_ui_t* record) {
    unhighlight_selection(&record->selection);
    SetLaunchingAnalysisDialog(true);
    const C_MSG_s cue = C_MSG_title("Select Reference Vector");
    int method = 0, option = 0, mode = 1, response = 0;
    double vector[3] = {0.0, 0.0, 0.0}, origin[3] = {0.0, 0.0, 0.0};
    b600a(&cue, &method, &option, &mode, vector, origin, &response);
    // A zero vector is no reference: the record keeps what it had.
    if (response != 3 || all_zero(vector, 3)) return response;
    const int kind = settings().host.kind;
    UI_FACEANL__change_record([&](UI_FA__state_t& s) {
        if (kind == FA_KIND_NORMAL) {
            for (int i = 0; i < 3; ++i) s.host.normal_vector[i] = vector[i];
            module().picked_reference = true;
        } else if (kind == FA_KIND_SLOPE) {
            for (int i = 0; i < 3; ++i) s.host.slope.vector[i] = vector[i];
        }
    });
    module().vector_newly_chosen = module().reference_changed = true;
    return response;
}

int UI_FACEANL__edit_ref_plane() {
    UI_FA__module_t& m = module();
    // The plane may have been deleted since it was highlighted, so it is checked to be alive
    // first. Its tag is forgotten before the dialog opens, so after a cancelled pick no plane
    // counts as highlighted.
    if (m.highlighted_plane != NULL_TAG && RM_ask_alive_state(m.highlighted_plane))
        DSS_HILT_unhighlight_object(m.highlighted_plane);
    SetLaunchingAnalysisDialog(true);
    m.highlighted_plane = NULL_TAG;
    const C_MSG_s cue = C_MSG_title("Select Reference Plane");
    int option = 0, response = 0;
    double plane[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    tag_t highlighted = NULL_TAG;
    // The point goes into the first three numbers and the normal into the last three. Only the
    // normal is tested below: {0, 0, 0, 0, 0, 1} is a good plane through the origin, and
    // plane_present accepts it too because not all six are zero.
    v7010(&cue, &option, &response, &plane[0], &plane[3], &highlighted);
    // A plane without a normal is degenerate: no reference.
    if (response != 3 || all_zero(&plane[3], 3)) return response;
    const int kind = settings().host.kind;
    UI_FACEANL__change_record([&](UI_FA__state_t& s) {
        if (kind == FA_KIND_SECTIONAL) {
            for (int i = 0; i < 6; ++i) s.host.sectional_plane[i] = plane[i];
            m.picked_reference = true;
        } else if (kind == FA_KIND_DISTANCE) {
            for (int i = 0; i < 6; ++i) s.host.distance.plane[i] = plane[i];
        }
    });
    m.plane_newly_chosen = m.reference_changed = true;
    // The tag is kept so that the next call can take the highlight off again.
    if (highlighted != NULL_TAG) {
        DSS_HILT_highlight_object(highlighted);
        m.highlighted_plane = highlighted;
    }
    return response;
}

// A kind that is measured against no plane gives true. Without loud the test is silent, which lets
// init_launch_plane_vector probe before it opens a picker.
bool UI_FACEANL__plane_present(bool loud) {
    const SRFANL_data_s& r = settings().host;
    const bool missing = (r.kind == FA_KIND_SECTIONAL && all_zero(r.sectional_plane, 6)) ||
                         (r.kind == FA_KIND_DISTANCE && all_zero(r.distance.plane, 6));
    if (missing && loud) {
        const char* const lines[] = {"Please select a reference plane first"};
        mtInformationDialog("No Selection", lines, 1, false, nullptr);
    }
    return !missing;
}

// The kinds tested here differ from those of plane_present, so for one record at most one of the
// two checks can fail.
bool UI_FACEANL__vector_present(bool loud) {
    const SRFANL_data_s& r = settings().host;
    const bool missing = (r.kind == FA_KIND_NORMAL && all_zero(r.normal_vector, 3)) ||
                         (r.kind == FA_KIND_SLOPE && all_zero(r.slope.vector, 3));
    if (missing && loud) {
        const char* const lines[] = {"Please select a reference vector first"};
        mtInformationDialog("No Selection", lines, 1, false, nullptr);
    }
    return !missing;
}

// Gives true only when the picker answered 2. Any other answer sets the launched flag and gives
// false, even if nothing was chosen. The record is read first because both checks look at it.
bool UI_FACEANL__init_launch_plane_vector(UI_FA__data_ui_t* record) {
    SRFANL_read_rec(&settings().host);
    if (settings().host.kind == FA_KIND_REFLECTION) return false;
    if (!UI_FACEANL__plane_present(false)) {
        if (UI_FACEANL__edit_ref_plane() == 2) return true;
        module().plane_launched = true;
        return false;
    }
    if (!UI_FACEANL__vector_present(false)) {
        if (UI_FACEANL__edit_ref_vector(record) == 2) return true;
        module().vector_launched = true;
    }
    return false;
}

// ---- Reverse Normals -------------------------------------------------------------------

void UI_FACEANL__reverse_normals_dialog(QJUI_selection_s* faces, bool show_markers_too, int* response) {
    ReverseDialog dialog{faces_of(faces), &pick_context(), {}};
    QJUI_selection_s* context = dialog.context;
    GIT_init_context(context, &dialog);
    brevel::ScopeExit forget_context([context] { let_go_of_context(context); });
    GIT_set_gesture_mask(context, kPickGestures);
    GIT_register_gesture_cb(context, flip_picked_faces);
    context->options = 256;
    SEL_set_filter_proc(context, pick_filter, &dialog);
    const int triples[2][3] = {{kFaceType, kFaceSubtype, 20}, {0, 0, 0}};
    SEL_enable_filter_triples(context, 2, triples);
    brevel::SelectionScope scope(3);
    brevel::ScopeExit erase_temp([] { DSS_TEMP_erase_temp_display(0); });
    SEL_set_default_shadow_scope(2);

    unhighlight_selection(faces);
    NormalsMark mark;
    // Filled only when the markers belong to this dialog. The interior step passes false: its own
    // markers are already in the shared list, and constructing another MarkerList would free them.
    brevel::LaterGuard<MarkerList> marker_list;
    if (show_markers_too) {
        marker_list.emplace();
        show_markers();
    }

    // These names must follow the order in which mtVaAddItems fills the items; ITEM_COUNT is both
    // the array size and the count handed to the dialog.
    enum { NAME_LABEL, NAME, NAV, SELECTION, ITEM_COUNT };
    MT_item_s items[ITEM_COUNT];
    int nav[4] = {1, 0, 1, 1};
    mtVaAddItems(MT_LABEL_ITEM, &items[NAME_LABEL], "Name", MT_TEXT_ITEM, &items[NAME], dialog.name, kNameSize, "",
                 MT_NAV_BUTTONS_ITEM, &items[NAV], nav, MT_SELECTION_ITEM, &items[SELECTION], context, "", 0);
    mtVaAddExtendedAttributes(-2, 1, &items[NAME], 5, MT_REASON_ACTIVATE, select_by_name, &dialog, 0, 0, 0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 0);
    *response = mtDialogExtended("Reverse Face Normal - Select faces", "Reverse Normals", ITEM_COUNT, items, &attributes);

    // Only OK keeps the flips; any other response takes back everything since the mark was set.
    // The response itself is left as it is for the caller to judge.
    if (*response == MT_OK_RESPONSE)
        mark.keep();
    else
        mark.undo();
    forget_context.end();
    scope.end();
    erase_temp.end();
    marker_list.end();
}

int UI_FACEANL__reverse_face_normals(UI_FA__data_ui_t* record) {
    int response = 0;
    UI_FACEANL__reverse_normals_dialog(&record->selection, true, &response);
    return response;
}

// ---- Interior position -----------------------------------------------------------------

int UI_FACEANL__orient_by_interior_point(QJUI_selection_s* faces, int count, const tag_t* tags,
                                         const int* start_directions, int* response) {
    // A negative count returns with the response untouched. A count of zero still asks for the
    // point and opens the flip dialog.
    if (count < 0) return 0;
    const tag_t view = DSS_VIEW_ask_work_view();
    DSS_VIEW_ask_active_vseq_of_tag(view);
    // This mark encloses the one set inside the reverse dialog. The inner one covers the single
    // flips, this one the orientation together with them.
    NormalsMark mark;
    MarkerList marker_list;

    double interior[3] = {0.0, 0.0, 0.0};
    int answer = 0;
    {
        b120();
        b1271(72);
        SetLaunchingAnalysisDialog(true);
        B1250_state_s saved{};
        b1250(&saved);
        brevel::ScopeExit restore([&saved] { b1251(&saved); });
        const C_MSG_s cue = C_MSG_title("Specify interior position");
        int mode = 0, work = 0;
        b4001(&cue, &mode, &module().point_option, &answer, &work, interior);
        restore.end();
    }
    // Answers 3 and 5 go on with the position. Otherwise 1 and 2 are passed to the caller and the
    // rest become 1, so an answer of 4 comes back as 1.
    if (answer != 3 && answer != 5) {
        mark.undo();
        *response = answer == 1 || answer == 2 ? answer : 1;
        marker_list.end();
        return 0;
    }

    DisplayList redraw(DisplayList::on_first_object);
    for (int i = 0; i < count; ++i) {
        const tag_t face = tags[i];
        double point[3], normal[3];
        logical reversed = false;
        // A face whose normal cannot be had is skipped; its code is not the step's.
        if (QX_ask_face_normal_at_midpoint(face, point, normal, &reversed) != 0) continue;
        // Points from the interior position to the face's midpoint. With the interior at (0, 0,
        // 0), a midpoint of (0, 0, 5) and a normal of (0, 0, -1), the product below is -1, so the
        // direction changes sign and the marker points along (0, 0, 1).
        const double away[3] = {point[0] - interior[0], point[1] - interior[1], point[2] - interior[2]};
        double unit[3] = {0.0, 0.0, 0.0}, length = 0.0;
        VEC3_unitize(away, 1e-10, unit, &length);
        int direction = start_directions[i];
        // When the position coincides with the midpoint there is no outward side to compare with,
        // and the face keeps its start direction.
        if (length > 1e-10 && unit[0] * normal[0] + unit[1] * normal[1] + unit[2] * normal[2] < 0.0) {
            direction = -direction;
            negate(normal);
        }
        if (ES_is_hidden_in_view(face, view, false)) continue;
        NORMDR_set_value(face, direction);
        add_marker(face, point, normal);
        if (ES_read_srfanl(face)) redraw.add(face);
    }
    if (redraw.get() != nullptr) DSS_SRF_regen_faces_in_all(redraw.get());
    redraw.end();

    // The markers drawn above stay in the list for the dialog to update. Its single flips are
    // already kept or undone when it returns; what follows decides about the orientation.
    UI_FACEANL__reverse_normals_dialog(faces, false, response);
    // Cancel or Back of the single flips takes the orientation back too.
    if (*response == MT_CANCEL_RESPONSE || *response == MT_BACK_RESPONSE)
        mark.undo();
    else
        mark.keep();
    marker_list.end();
    return 0;
}

int UI_FACEANL__specify_normal_position(UI_FA__data_ui_t* record) {
    QJUI_selection_s* selection = &record->selection;
    unhighlight_selection(selection);
    brevel::SelectionScope scope(3);
    SEL_set_default_shadow_scope(2);

    std::vector<tag_t> faces;
    std::vector<int> directions;
    {
        SelectionCopy held(selection);
        for (int i = 0; i < held.count(); ++i) {
            const tag_t face = held.at(i);
            // Other objects are left out of both vectors, which must stay parallel: the
            // orientation step reads the start direction at the index of the face.
            if (!is_face(face)) continue;
            tag_t surface = NULL_TAG;
            int reversed = 0;
            KI_idsoff(ES_solid_ask_keldon_tag(face), &surface, &reversed);
            faces.push_back(face);
            directions.push_back(reversed != 0 ? -1 : 1);
        }
        held.end();
    }

    int response = 0;
    int code = 0;
    // A host exception becomes an error code here, so it ends in the same printed message and
    // response 1 as a code that was returned. Exceptions of other types pass through, and the
    // selection scope is then closed by its destructor.
    try {
        code = UI_FACEANL__orient_by_interior_point(selection, int(faces.size()), faces.data(), directions.data(),
                                                    &response);
    } catch (Norvik::Error::Exception& error) {
        error.addLocation(kSource, 5564);
        ERROR_note(kSource, 5564, "host exception %d in the interior position", error.askCode());
        code = error.askCode();
    }
    if (code != 0) {
        response = 1;
        CMERR_print_error(code);
    }
    scope.end();
    return response;
}
