// The modeling popup: operations the modeling application offers on faces,
// edges, bodies, datum planes, sketches and their curves, dimensions and
// annotations, and three on features whose actions this library runs
// (Lock Dimension, Recreate, Remove Parameters).
#include <vector>

#include "frame/brevel_export.h"
#include "frame/modeling_popup_rules.h"
#include "hxannotation/annotation.h"
#include "hxannotation/region_selection.h"
#include "hxassemblyref/occ.h"
#include "hxcore/error.h"
#include "hxcore/object_class.h"
#include "hxcore/om_reference.h"
#include "hxcore/sm.h"
#include "hxdefaults/cd.h"
#include "hxdialog/mb.h"
#include "hxdisplay/view_query.h"
#include "hxdrafting/drafting_query.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxfeature/frec_query.h"
#include "hxgeom/dplane.h"
#include "hxmfginfo/pmi_stack.h"
#include "hxmodel/modl_query.h"
#include "hxmodelcore/dimension.h"
#include "hxnavigator/partnav.h"
#include "hxpartdoc/part.h"
#include "hxprefs/pman.h"
#include "hxsketch/sket.h"
#include "hxsketchui/sketchui.h"
#include "hxsteps/dimensions.h"

namespace modeling_popup {

using namespace popup;
using Norvik::FEATURE_RECORD;

namespace {

// The one remembered setting of the modeling popup.
struct ModelingPopupState {
    // Tells "not asked yet" apart from a preference that was read as false.
    bool legacy_edit_curve_read = false;
    bool legacy_edit_curve = false;
};

// The setting lives in a function-local static, so it is constructed at the first call and does
// not depend on the order in which static objects are initialised.
ModelingPopupState& state() {
    static ModelingPopupState s;
    return s;
}

// "Solids_EnableLegacyEditCurveParameters", read at its first use and kept.
bool legacy_edit_curve() {
    // Because the answer is kept, the operation number chosen at registration and the one
    // edit_point_entry uses later agree even if the preference changes during the session. A query
    // that leaves value untouched counts as false.
    if (!state().legacy_edit_curve_read) {
        logical value = false;
        PMAN_ask_logical("Solids_EnableLegacyEditCurveParameters", &value);
        state().legacy_edit_curve = value;
        state().legacy_edit_curve_read = true;
    }
    return state().legacy_edit_curve;
}

// Maps an occurrence to its prototype and returns other objects unchanged, so callers may pass
// either kind.
tag_t prototype(tag_t object) { return OCC_is_occurrence(object) ? OCC_ask_prototype_of_occ(object) : object; }

// Compares the prototype's part, so an occurrence shown in the work part but defined in a
// component part does not count.
bool in_work_part(tag_t object) { return PART_ask_part_of_object(prototype(object)) == CONTEXT_ask_work_part(); }

// False when entity_type fails; the subtype is not looked at.
bool has_type(unsigned tag, int type) {
    int t = 0;
    return entity_type(tag, &t, nullptr) && t == type;
}

}  // namespace

bool is_face(unsigned tag) {
    int type = 0, subtype = 0;
    return entity_type(tag, &type, &subtype) && type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_FACE;
}

// A feature tag stands for its own record, while other objects are judged by the feature that
// MODL_ask_feature_of_general_object finds for them.
bool not_suppressed_rule(unsigned tag) {
    FEATURE_RECORD* f = nullptr;
    if (is_feature_tag(tag)) {
        // The class check costs a lookup, so it runs when the checking level is above zero. It
        // reports a mismatch and leaves the lookup below to go ahead.
        if (MACH__checking_level > 0 && hx::object_class::of(tag) != Norvik::FEATURE_RECORDClassId)
            ERROR_assertion_failed(__FILE__, __LINE__, "OM_check_tag_class( tag, FEATURE_RECORDClassId )");
        f = FREC_ask_frec_of_tag(tag);
    } else {
        f = FREC_ask_frec_of_tag(MODL_ask_feature_of_general_object(tag));
    }
    // An object without a feature record cannot be suppressed and therefore passes.
    return f == nullptr || !SUP_is_insert_mode_suppressed_frec(f);
}

// Its rows list faces and datum planes together: a face must be planar and is not tested for
// suppression, anything else is tested for suppression alone. A face whose type query returns
// nonzero is refused.
bool planar_face_rule(unsigned tag) {
    if (!is_face(tag)) return not_suppressed_rule(tag);
    int type = 0;
    return QX_face_ask_type(tag, &type) == 0 && type == JQ_SURF_PLANE;
}

// Not the negation of planar_face_rule: non-faces pass outright, because its row also lists edges,
// and a face whose type query fails is refused by both rules.
bool non_planar_rule(unsigned tag) {
    if (!is_face(tag)) return true;
    int type = 0;
    return QX_face_ask_type(tag, &type) == 0 && type != JQ_SURF_PLANE;
}

bool annotation_subtype(unsigned tag, int subtype) {
    int t = 0, s = 0;
    return entity_type(tag, &t, &s) && t == ENTITY_TYPE_ANNOTATION && s == subtype;
}

namespace {

// A row's rule receives the tag and nothing else, so the subtype is fixed as a template argument.
// annotation_rule<7> and annotation_rule<3> are thus two separate functions that can be stored in
// two rows.
template <int Subtype>
bool annotation_rule(unsigned tag) {
    return annotation_subtype(tag, Subtype);
}

// This rule and its negation split the face operations: for a given face either the cascade row is
// offered or the four single rows of row9, not both.
bool prototype_history_rule(unsigned tag) { return Norvik::ModlDirect::IsPrototypeHistoryMode(tag); }
bool not_prototype_history_rule(unsigned tag) { return !prototype_history_rule(tag); }

// The part's load state is tested before the sketch itself is queried, and a tag without a part is
// refused at once. Suppression comes last.
bool loaded_sketch_rule(unsigned tag) {
    tag_t part = PART_ask_part_of_object(tag);
    if (part == NULL_TAG || !PART_is_cmod_data_loaded(part)) return false;
    int t = 0, s = 0;
    if (!entity_type(tag, &t, &s) || t != ENTITY_TYPE_SKETCH || s != ENTITY_SUBTYPE_SKETCH || !SKET_is_sop(tag))
        return false;
    return not_suppressed_rule(tag);
}

// Takes a body or a face. A face is replaced by its body, and both the sheet test and the
// suppression test then look at that body, so a face of a sheet body is refused.
bool solid_body_rule(unsigned tag) {
    if (!ES_solid_is_a_body(tag) && !ES_solid_is_a_face(tag)) return false;
    tag_t body = ES_solid_is_a_face(tag) ? QX_face_ask_body_sm(tag) : tag;
    if (ES_solid_is_a_sheet_body(body)) return false;
    return not_suppressed_rule(body);
}

// Faces need prototype history mode. Anything else must be a dimension whose prototype leads to a
// feature. Both must belong to the work part.
bool hierarchy_rule(unsigned tag) {
    if (!in_work_part(tag)) return false;
    if (is_face(tag)) return prototype_history_rule(tag);
    return Norvik::ModlDirectDB::DimensionParms::AskFeatureOfDimension(prototype(tag)) != nullptr;
}

// Narrower than hierarchy_rule in one way: faces are left out, so of the two classes in row18 it
// holds for dimensions.
bool hierarchy_default(int, unsigned tag) { return in_work_part(tag) && !is_face(tag); }

// A chain of refusals that ends in true: whatever no test rejects may be edited. Most tests use
// the prototype rather than the occurrence, because the curve's part, sketch and feature are
// looked up there.
bool edit_curve_rule(unsigned tag) {
    tag_t object = OCC_is_entity_occurrence(tag) ? OCC_ask_prototype_of_occ(tag) : tag;
    if (PART_ask_part_of_object(object) != CONTEXT_ask_work_part()) return false;
    if (CRV_is_infinite_line(object)) return false;
    int type = 0;
    entity_type(object, &type, nullptr);
    tag_t sketch = SKET_ask_sketch_of_member(object);
    // A curve outside a sketch is refused when a feature is found for it. A sketch curve is
    // refused unless its sketch is the active one.
    if (sketch == NULL_TAG) {
        if (MODL_ask_feature_of_rm_entity(object) != nullptr) return false;
    } else {
        if (sketch != SKET_ask_active_sketch()) return false;
        // Outside a drawing the sketch filter must accept the curve and splines are refused; in a
        // drawing neither test applies. A spline of the active sketch is therefore refused here in
        // modeling but goes on to the later tests in a drawing.
        if (!DSS_LYT_is_drawing() && !(Norvik::SketchUI::EditCurveFilterCB(object) && type != ENTITY_TYPE_SPLINE))
            return false;
    }
    if (SO_is_so(object) || VIEW_is_circle_on_parent(object) || VIEW_is_boundary_segment(object) ||
        Norvik::Annot::Sel::RegionSelectionManager::IsRegionBoundary(object) ||
        Norvik::PMI::IsLightweightSectionViewCurve(object) || SX__is_pictorial_sxline(object))
        return false;
    // Lines and arcs may be segments of a section line. The null test comes first, so es200s is
    // asked about real segments alone.
    if (type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC) {
        tag_t segment = SX_ask_sxseg_of_curve(object);
        if (segment != NULL_TAG && es200s(segment) != 0) return false;
    }
    if (type == 202) return false;
    // For a view-dependent curve in a drawing whose first view is not expanded, this line decides
    // alone: the view must have type 10 or the curve must belong to a sketch. Other curves fall
    // through to true.
    if (DSS_LYT_is_drawing() && ES_VDG_is_dependent(object) && !DMV_is_view_expanded(ES_VDG_ask_first_view(object)))
        return VIEW_ask_type(ES_VDG_ask_first_view(object)) == 10 || sketch != NULL_TAG;
    return true;
}

// The cheap refusals come first: suppressed, not a datum plane, part of a datum coordinate system,
// or outside the work part. What remains depends on the type of the feature that made the plane.
bool datum_plane_rule(unsigned tag) {
    if (!not_suppressed_rule(tag) || !has_type(tag, ENTITY_TYPE_DATUM_PLANE) || DPLANE_is_datum_csys_plane(tag) ||
        !in_work_part(tag))
        return false;
    tag_t feature = MODL_ask_feature_of_general_object(tag);
    // A plane without a feature has no type to check and is accepted.
    if (feature == NULL_TAG) return true;
    char* type = nullptr;
    MODL_ask_feat_type(feature, &type);
    // Matches a substring, so a longer type name that contains this text is refused as well. A
    // type left null counts as not extracted.
    bool extracted = type && std::string(type).find("EXTRACT_DATUM_PLANE") != std::string::npos;
    // The type string is the caller's to free. The search is finished by now and its result is
    // held in a bool.
    SM_free(type);
    return !extracted;
}

// One test serves both cases: comparing "a grid was found" with with_grid accepts planes that have
// a grid when it is true, and planes that lack one when it is false.
bool datum_plane_grid(unsigned tag, bool with_grid) {
    return not_suppressed_rule(tag) && has_type(tag, ENTITY_TYPE_DATUM_PLANE) &&
           (SKELETON_FindDatumPlaneGridFromDatumPlane(tag) != NULL_TAG) == with_grid;
}
bool with_grid_rule(unsigned tag) { return datum_plane_grid(tag, true); }

// With fewer than two objects selected, the tag must be a datum plane that has no grid yet. With
// two or more, the tag is accepted without being looked at. Without a selection context nothing is
// offered.
bool grid_selection_rule(unsigned tag) {
    SEL_list_s* context = SEL_ask_current_selection_context();
    if (context == nullptr) return false;
    if (SEL_ask_num_objects_in_list(context) < 2) return datum_plane_grid(tag, false);
    return true;
}

// Asks about the prototype, so a dimension picked through an occurrence gives the same answer as
// the dimension itself.
bool value_editable_rule(unsigned tag) {
    return Norvik::ModlFeature::IsValueEditableFeatureDimension(prototype(tag), nullptr);
}

// All three menubar states must be off; one that is on withdraws the operation.
bool sketch_state_rule(unsigned tag) {
    return not_suppressed_rule(tag) && !menubar_state(32) && !menubar_state(145) && !menubar_state(53);
}

// The stack test applies to dimensions the host flags. An unflagged convertible dimension is
// accepted even if it belongs to a stack.
bool convertible_rule(unsigned tag) {
    logical flag = false;
    if (!Norvik::ModlFeature::IsConvertableFeatureDimension(tag, &flag)) return false;
    return !(flag && Norvik::PMI::PmiStackManager::IsPartOfAStack(tag));
}

// Two answers in one call: the return value says whether the tag is a dimension with a feature,
// and *pmi is written only when that is true.
bool pmi_of_dimension(unsigned tag, bool* pmi) {
    FEATURE_RECORD* feature = nullptr;
    if (!Norvik::ModlDirect::IsDimensionFeature(tag, &feature) || feature == nullptr) return false;
    *pmi = PMI_is_pmi(Norvik::ModlDirectDB::DimensionParms::GetDimension(FREC_ask_parms_of_frec(feature)));
    return true;
}
// Not the plain negation of pmi_rule: a tag that is no dimension feature is refused by both, since
// the return value is tested before the flag.
bool not_pmi_rule(unsigned tag) {
    bool pmi = false;
    return pmi_of_dimension(tag, &pmi) && !pmi;
}
bool pmi_rule(unsigned tag) {
    bool pmi = false;
    return pmi_of_dimension(tag, &pmi) && pmi;
}

// Two separate vetoes: a feature dimension must be deletable, and an annotation must not be owned
// by its parent. A tag whose prototype has no annotation passes the second.
bool deletable_dimension_rule(unsigned tag) {
    if (Norvik::ModlFeature::IsFeatureDimension(tag, nullptr) && !Norvik::ModlFeature::IsDimensionDeletable(tag))
        return false;
    Norvik::ANNOT_annotation* annotation = ANNOT_annotation_of_tag(prototype(tag));
    return annotation == nullptr || !annotation->IsOwnedByParent();
}

bool reference_rule(unsigned tag) {
    return !menubar_state(84) && Norvik::SketchUI::CommonConvertToFromReferenceFilter(tag);
}

// The class must match exactly, as in take_selected_features, so the rule does not offer a record
// that the action would then drop.
bool history_free_record_rule(unsigned tag) {
    FEATURE_RECORD* record = FREC_ask_frec_of_tag(tag);
    return record && hx::object_class::of(tag) == Norvik::FEATURE_RECORDClassId && history_free(record);
}
// The record can be looked up again without a null test, because the first rule has already found
// it.
bool removable_parameters_rule(unsigned tag) {
    return history_free_record_rule(tag) && FREC_is_a_feat_frec(FREC_ask_frec_of_tag(tag));
}

// Stricter than pmi_of_dimension: the feature must also hold a dimension object, not just be a
// dimension feature.
bool dimension_with_value_rule(unsigned tag) {
    FEATURE_RECORD* feature = nullptr;
    return Norvik::ModlDirect::IsDimensionFeature(tag, &feature) && feature &&
           Norvik::ModlDirectDB::DimensionParms::GetDimension(FREC_ask_parms_of_frec(feature)) != NULL_TAG;
}

// --- actions ---

// The selected objects whose class is exactly the feature record's, in
// selection order; the selection list is freed and its pointer cleared so
// that nobody frees it again.
std::vector<FEATURE_RECORD*> take_selected_features(SEL_list_s** selection) {
    std::vector<FEATURE_RECORD*> features;
    int count = 0;
    tag_t* tags = nullptr;
    SEL_ask_tags_in_list(*selection, &count, &tags);
    // The tags were copied into their own array above, so the list can be freed before they are
    // used. That array is freed separately at the end.
    SEL_free_list(*selection, true);
    *selection = nullptr;
    // Objects of other classes and tags without a record are skipped silently, so the result may
    // be shorter than the selection, or empty.
    for (int i = 0; i < count; ++i)
        if (hx::object_class::of(tags[i]) == Norvik::FEATURE_RECORDClassId)
            if (FEATURE_RECORD* f = FREC_ask_frec_of_tag(tags[i])) features.push_back(f);
    SM_free(tags);
    return features;
}

// Takes over the selection list: after the call the caller's pointer is null. If no feature was
// selected, the host is still called, with a count of zero.
void recreate_action(void*, SEL_list_s** selection, GS_pick_s*) {
    std::vector<FEATURE_RECORD*> features = take_selected_features(selection);
    Norvik::PARTNAV::FrecRecreate(features.data(), static_cast<int>(features.size()));
}

// Works like recreate_action, including the freed list and the call with a count of zero.
void remove_parameters_action(void*, SEL_list_s** selection, GS_pick_s*) {
    std::vector<FEATURE_RECORD*> features = take_selected_features(selection);
    Norvik::PARTNAV::RemoveParameters(features.data(), static_cast<int>(features.size()));
}

// The selection's dimensions; `one` is set when exactly one results.
struct SelectedDimensions {
    tag_t* first = nullptr;
    tag_t* second = nullptr;
    int n_first = 0, n_second = 0;
    // The host allocates both arrays and this object owns them until it goes out of scope. The
    // selection list itself is read and stays with the caller.
    SelectedDimensions(SEL_list_s* selection, bool for_edit) {
        Norvik::ModlDirect::GetDimensions(selection, for_edit, &first, &n_first, &second, &n_second);
    }
    ~SelectedDimensions() {
        SM_free(first);
        SM_free(second);
    }
    // A copy would hold the same two arrays, and both destructors would free them.
    SelectedDimensions(const SelectedDimensions&) = delete;
    SelectedDimensions& operator=(const SelectedDimensions&) = delete;
    // Counts the two lists together. With n_first 0 and n_second 1 the result is second[0]; with 1
    // and 1 the sum is 2 and the result is NULL_TAG, as it is for an empty selection.
    tag_t only() const { return n_first + n_second != 1 ? NULL_TAG : (n_first == 1 ? first[0] : second[0]); }
};

// Gives the host call the untyped signature that the object manager's walk expects. The second
// argument is unused, and the host's return value goes back to the walk.
int change_persistent_status(void* feature, void*) {
    return Norvik::ModlDirect::ChangeDimensionFrecPersistentStatus(static_cast<FEATURE_RECORD*>(feature));
}

// Unlike the two feature actions, this one leaves the selection list and its pointer alone. It
// acts on exactly one dimension and returns without effect for none or several.
void lock_dimension_action(void*, SEL_list_s** selection, GS_pick_s* pick) {
    SelectedDimensions dimensions(*selection, true);
    tag_t dimension = dimensions.only();
    if (dimension == NULL_TAG) return;
    // The constraint status is kept on the feature records that refer to the dimension, so the
    // walk goes through those. The dimension's display is updated afterwards from the pick's
    // toggle state, and a missing pick counts as toggled off.
    OM_for_all_referencing_top_objects(dimension, Norvik::FEATURE_RECORDClassId, change_persistent_status, nullptr);
    Norvik::ModlDirect::SetDimensionPresentation(dimension, pick != nullptr && pick->toggle_state == 1);
}

// --- label builders ---

void modeling_cascade(GS_dynamic_data_s* data) {
    // Holds the same four operations as row9, gathered under one cascade for faces in prototype
    // history mode. An operation added to one list belongs in the other too.
    static const struct {
        int operation;
        const char* icon;
    } entries[] = {{19713, "move_face"}, {19718, "offset_region"}, {19533, "replace_face"}, {19538, "delete_face"}};
    // The literal 4 here, in count and in the loop bound must match the size of entries. If the
    // buttons cannot be created, data is left without a count or a cascade label.
    if (GS_init_dynamic_buttons(4, data) != 0 || data->entries == nullptr) return;
    data->count = 4;
    for (int i = 0; i < 4; ++i) {
        data->entries[i].entry_flag = 1;
        data->entries[i].operation = entries[i].operation;
        data->entries[i].icon = SM_string_copy_persistent(entries[i].icon);
    }
    data->cascade_label = SM_string_copy_persistent("Ferrant Model&ing");
}

void edit_point_entry(GS_dynamic_data_s* data) {
    tag_t object = SEL_ask_current_object(data->selection);
    // The current object is preferred. Without one, the first selected object is used: the lambda
    // returns false to end the walk there. An empty selection produces no entry.
    if (object == NULL_TAG) for_each_selected(data, [&](tag_t t) { object = t; return false; });
    if (object == NULL_TAG) return;
    bool point = hx::object_class::of(object) == Norvik::POINTClassId;
    // The number must be the one edit_point_row was registered with, and both come from the same
    // kept preference. A non-point passes a null label instead of a text of its own.
    single_entry(data, legacy_edit_curve() ? 2071 : 2072, point ? "Edit Point" : nullptr);
}

void edit_value_entry(GS_dynamic_data_s* data) {
    bool dimension = false, other = false;
    // The walk ends as soon as both kinds have been seen, since the outcome is then settled.
    for_each_selected(data, [&](tag_t object) {
        (Norvik::ModlFeature::IsFeatureDimension(object, nullptr) ? dimension : other) = true;
        return !(dimension && other);
    });
    // Needs feature dimensions and nothing else: two dimensions give an entry, a dimension with a
    // curve gives none, and neither does an empty selection.
    if (!dimension || other) return;
    if (GS_init_dynamic_buttons(1, data) != 0 || data->entries == nullptr) return;
    data->count = 1;
    data->entries[0].operation = 19477;
    data->entries[0].label = SM_string_copy("Edit Value");
}

// Builds a toggle that shows one state for the whole selection, so the convertible dimensions must
// agree. Objects that are not convertible are ignored in the count.
void pmi_toggle_entry(GS_dynamic_data_s* data) {
    if (!menubar_state(145)) return;
    int flagged = 0, unflagged = 0;
    for_each_selected(data, [&](tag_t object) {
        logical flag = false;
        if (Norvik::ModlFeature::IsConvertableFeatureDimension(object, &flag)) ++(flag ? flagged : unflagged);
        return true;
    });
    // True when both counts are zero or both are positive. With 2 flagged and 0 unflagged the
    // sides differ and the toggle is shown on; with 1 and 1 nothing is shown.
    if ((flagged > 0) == (unflagged > 0)) return;
    single_entry(data, 19478, nullptr);
    // The state is set on the main menubar by operation number, not on the entry just built.
    MB_set_toggle_state(MB_ask_main_menubar(), 19478, flagged > 0);
}

// Needs an unmixed selection. With n_first 0 and n_second 3 the PMI entry is built; with 2 and 1
// neither call builds one.
void display_as_entry(GS_dynamic_data_s* data, bool as_pmi) {
    SelectedDimensions dimensions(data->selection, false);
    if (as_pmi && dimensions.n_first == 0 && dimensions.n_second > 0) single_entry(data, 19479, "Display as PMI");
    if (!as_pmi && dimensions.n_first > 0 && dimensions.n_second == 0)
        single_entry(data, 19731, "Display as Annotation");
}
// A row's label builder takes the data alone, so the choice is bound in these two wrappers.
void display_as_pmi(GS_dynamic_data_s* data) { display_as_entry(data, true); }
void display_as_annotation(GS_dynamic_data_s* data) { display_as_entry(data, false); }

// Carries the dimension into the walk and the lock state out of it.
struct LockWalk {
    tag_t dimension;
    logical state;
};

// Looks for the record that holds a constraint of type 1 on the dimension. It writes the state and
// returns 1 for such a record, and returns 0 for others without touching the state.
int lock_state_of(void* feature, void* walk_data) {
    auto* walk = static_cast<LockWalk*>(walk_data);
    int type = 0;
    logical locked = Norvik::ModlDirect::GetConstraintType(static_cast<FEATURE_RECORD*>(feature), walk->dimension, &type);
    if (type != 1) return 0;
    walk->state = locked;
    return 1;
}

// Shows the toggle for a single dimension that is not read-only, in a work part without history.
// The early returns leave data without an entry or an action.
void lock_dimension_entry(GS_dynamic_data_s* data) {
    if (!work_part_no_history()) return;
    SelectedDimensions dimensions(data->selection, false);
    tag_t dimension = dimensions.only();
    if (dimension == NULL_TAG || Norvik::ModlDirect::IsDimensionReadOnly(dimension)) return;
    GS_dynamic_button_s* entry = single_entry(data, 19734, "Lock Dimension");
    if (entry == nullptr) return;
    entry->toggle = 1;
    // Starts as false, so a dimension for which no type 1 constraint is found is shown unlocked.
    LockWalk walk{dimension, false};
    OM_for_all_referencing_top_objects(dimension, Norvik::FEATURE_RECORDClassId, lock_state_of, &walk);
    entry->toggle_state = walk.state ? 1 : 0;
    // Set last, once the entry exists, so the action is not installed without a button to run it.
    data->action = lock_dimension_action;
}

// The action is installed only if single_entry returned a button; this is how the library's own
// code runs in place of a host operation.
void recreate_entry(GS_dynamic_data_s* data) {
    if (single_entry(data, 19735, "Recreate")) data->action = recreate_action;
}

void remove_parameters_entry(GS_dynamic_data_s* data) {
    if (single_entry(data, 19736, "Remove Parameters")) data->action = remove_parameters_action;
}

// The row's rule is shared with to_active_entry, so this builder makes the actual choice by asking
// whether the selection may be converted in its direction.
void to_reference_entry(GS_dynamic_data_s* data) {
    if (Norvik::SketchUI::AllowConversionToReference(data)) single_entry(data, 42095, nullptr);
}
void to_active_entry(GS_dynamic_data_s* data) {
    if (Norvik::SketchUI::AllowConversionToActive(data)) single_entry(data, 42096, nullptr);
}

// --- the table ---

using namespace Norvik;
// These hold the addresses of the class ids, not their values, so building the rows during static
// initialisation does not read ids that may not be set yet.
const Norvik::OM::ClassId* const Face = &Solid::FaceClassId;
const Norvik::OM::ClassId* const Edge = &Solid::EdgeClassId;
const Norvik::OM::ClassId* const Body = &Solid::BodyClassId;
const Norvik::OM::ClassId* const DPLANE = &DPLANEClassId;
const Norvik::OM::ClassId* const Grid = &SKELETON_DatumPlaneGridClassId;
const Norvik::OM::ClassId* const Sketch = &SKETCH_new_sketchClassId;
const Norvik::OM::ClassId* const AO = &AOClassId;
const Norvik::OM::ClassId* const Dimension = &Annot::MeasurementDimensionClassId;
const Norvik::OM::ClassId* const Curve = &WireFrame::CurveClassId;
const Norvik::OM::ClassId* const Line = &WireFrame::LineClassId;
const Norvik::OM::ClassId* const POINT = &POINTClassId;
const Norvik::OM::ClassId* const BCURVE = &BCURVEClassId;
const Norvik::OM::ClassId* const ARC = &ARCClassId;
const Norvik::OM::ClassId* const ELLIPSE = &ELLIPSEClassId;
const Norvik::OM::ClassId* const PARABOLA = &PARABOLAClassId;
const Norvik::OM::ClassId* const HYPERBOLA = &HYPERBOLAClassId;
const Norvik::OM::ClassId* const DAXIS = &DAXISClassId;
const Norvik::OM::ClassId* const DISP = &DISP_OBJ_baseClassId;
const Norvik::OM::ClassId* const FEATURE = &FEATURE_RECORDClassId;

// Short names that keep the rows readable. A row that names no mode, like the sketch rows below,
// takes the default of Row.
constexpr Mode R = Mode::register_or_reuse, U = Mode::register_always, N = Mode::register_if_new,
               A = Mode::reuse_always;

// Fields a row leaves out keep the defaults of Row. The last row has operation 0 because its
// cascade gets its operations from modeling_cascade.
const Row rows_1_to_8[] = {
    {.operation = 3073, .classes = {Face, DPLANE}, .group = 5, .option_a = 0, .option_b = 0, .section = 3,
     .offered = planar_face_rule, .mode = U},
    {.operation = 19523, .classes = {Edge}, .group = 5, .option_b = 0, .mode = U},
    {.operation = 19524, .classes = {Edge}, .group = 5, .option_b = 0, .mode = U},
    {.operation = 19681, .classes = {Sketch}, .group = 5, .option_b = 0, .offered = loaded_sketch_rule, .mode = U},
    {.operation = 19481, .classes = {Sketch}, .group = 5, .option_b = 0, .section = 3, .offered = not_suppressed_rule,
     .mode = U},
    {.operation = 19484, .classes = {Face, DPLANE}, .group = 5, .option_a = 0, .option_b = 0,
     .offered = planar_face_rule, .mode = U},
    {.operation = 19486, .classes = {Face, Edge}, .group = 5, .option_a = 0, .option_b = 0, .offered = non_planar_rule,
     .mode = U},
    {.operation = 0, .classes = {Face}, .group = 5, .kind = 1, .option_b = 0, .offered = prototype_history_rule,
     .label = modeling_cascade, .mode = U},
};

// Kept out of the neighbouring arrays because these rows are registered in two passes, see the
// registration routine.
const Row row9[] = {
    {.operation = 19713, .classes = {Face}, .group = 5, .option_b = 0, .offered = not_prototype_history_rule, .mode = U},
    {.operation = 19718, .classes = {Face}, .group = 5, .option_b = 0, .offered = not_prototype_history_rule, .mode = U},
    {.operation = 19533, .classes = {Face}, .group = 5, .option_b = 0, .offered = not_prototype_history_rule, .mode = U},
    {.operation = 19538, .classes = {Face}, .group = 5, .option_b = 0, .offered = not_prototype_history_rule, .mode = U},
};

const Row rows_10_to_12[] = {
    {.operation = 19495, .classes = {Face}, .group = 5, .option_b = 0, .offered = prototype_history_rule, .mode = U},
    {.operation = 19482, .classes = {Sketch}, .group = 5, .option_b = 0, .offered = not_suppressed_rule, .mode = U},
    {.operation = 19522, .classes = {Body, Face}, .group = 5, .option_a = 1, .option_b = 0, .section = 3,
     .offered = solid_body_rule, .mode = U},
};

}  // namespace

// The index is one less than the row number: row7 is rows_1_to_8[6]. Inserting a row into the
// array shifts these copies. They must stay below it, since objects in one source are initialised
// from top to bottom.
const Row row2 = rows_1_to_8[1];
const Row row3 = rows_1_to_8[2];
const Row row7 = rows_1_to_8[6];
// These rows differ in operation and subtype alone. The subtype becomes a template argument and
// must therefore be a compile-time constant.
#define ANNOTATION_ROW(op, subtype) \
    {.operation = op, .classes = {AO}, .group = 2, .option_b = 0, .candidate = 1, .section = 2, \
     .offered = annotation_rule<subtype>, .mode = R}
const Row row13 = ANNOTATION_ROW(10331, 0);
const Row row14 = ANNOTATION_ROW(10318, 2);
const Row row15 = ANNOTATION_ROW(10319, 7);
const Row row16 = ANNOTATION_ROW(10332, 3);
const Row row17 = ANNOTATION_ROW(10333, 4);
const Row row28 = ANNOTATION_ROW(10335, 5);
const Row row29 = ANNOTATION_ROW(10303, 6);
const Row row30 = ANNOTATION_ROW(10304, 8);
const Row row31 = ANNOTATION_ROW(10336, 9);
#undef ANNOTATION_ROW
const Row row32a = {.operation = 19487, .classes = {DPLANE, Grid}, .group = 5, .option_a = 1, .option_b = 0,
                    .option_c = 2, .offered = grid_selection_rule, .mode = R};
// Shares operation 19488 with row32c: this row offers it on the grid itself, the other on a datum
// plane that has a grid.
const Row row32b = {.operation = 19488, .classes = {Grid}, .group = 2, .kind = 0, .option_a = 0, .option_b = 0,
                    .candidate = 1, .option_c = 1, .section = 8, .offered = not_suppressed_rule, .mode = U};
const Row row32c = {.operation = 19488, .classes = {DPLANE}, .group = 2, .kind = 0, .option_a = 0, .option_b = 0,
                    .candidate = 0, .option_c = 1, .offered = with_grid_rule, .mode = R};

namespace {

// Stands alone because it is registered only when the hierarchy search default allows it.
const Row row18 = {.operation = 19693, .classes = {Face, Dimension}, .group = 2, .option_b = 0, .candidate = 1,
                   .offered = hierarchy_rule, .default_action = hierarchy_default, .mode = R};

// Built by a function because the operation number depends on a preference. A constant row would
// have to read that preference while the library is still loading.
Row edit_point_row(int operation) {
    return {.operation = operation, .classes = {Curve, POINT}, .group = 2, .option_a = 0, .option_b = 0,
            .candidate = 1, .section = 2, .offered = edit_curve_rule, .label = edit_point_entry, .mode = R};
}

// Operations 19479 and 19731 form a pair whose rules exclude each other, so a given dimension is
// offered at most one of the two display changes.
const Row rows_20_to_26[] = {
    {.operation = 19485, .classes = {DPLANE}, .group = 2, .option_a = 0, .option_b = 0, .offered = datum_plane_rule,
     .mode = R},
    {.operation = 19477, .classes = {Dimension}, .group = 4, .option_a = 1, .option_b = 0, .candidate = 1,
     .offered = value_editable_rule, .label = edit_value_entry, .mode = R},
    {.operation = 2165, .classes = {Sketch}, .group = 2, .option_a = 0, .option_b = 0, .offered = sketch_state_rule,
     .mode = R},
    {.operation = 19478, .classes = {Dimension}, .group = 4, .option_a = 1, .option_b = 0, .candidate = 0,
     .offered = convertible_rule, .label = pmi_toggle_entry, .mode = N},
    {.operation = 19479, .classes = {Dimension}, .group = 4, .option_a = 1, .option_b = 0, .candidate = 0,
     .offered = not_pmi_rule, .label = display_as_pmi, .mode = N},
    {.operation = 19731, .classes = {Dimension}, .group = 4, .option_a = 1, .option_b = 0, .candidate = 0,
     .offered = pmi_rule, .label = display_as_annotation, .mode = N},
    {.operation = 2049, .classes = {Dimension}, .group = 6, .option_a = 1, .option_b = 0, .candidate = 0, .section = 7,
     .offered = deletable_dimension_rule, .mode = A},
};

// The sketch rows are split in two so that the row for 42021 can be left out between them without
// changing the order of the rest.
const Row sketch_rows_before_42021[] = {
    {.operation = 42050, .classes = {BCURVE, ARC, ELLIPSE, Line, PARABOLA, HYPERBOLA, POINT, DAXIS, DPLANE, Edge},
     .group = 4, .option_a = 1, .candidate = 0, .section = 0, .offered = SketchUI::TimestampFilterCB},
    {.operation = 42064, .classes = {Dimension}, .group = 2, .option_a = 0, .option_b = 0, .section = 3,
     .offered = SketchUI::DimCopyFilterCB},
};
// Registered with the legacy setting only. It does not list BCURVE; operation 42066 below covers
// that class with the same filter, whatever the setting.
const Row sketch_row_42021 = {.operation = 42021, .classes = {ARC, ELLIPSE, Line, PARABOLA, HYPERBOLA, POINT},
                              .group = 2, .option_a = 0, .option_b = 0, .candidate = 1, .section = 2,
                              .offered = SketchUI::EditCurveFilterCB};
// The curve classes shared by the rows below, undefined again after them so that the short name
// does not leak.
#define CURVES BCURVE, ARC, ELLIPSE, Line, PARABOLA, HYPERBOLA
// Operations 42095 and 42096 have the same classes and the same rule, and their label builders
// decide which of them appears. The row for 2120 names no rule of its own.
const Row sketch_rows_after_42021[] = {
    {.operation = 42078, .classes = {CURVES, DISP}, .group = 2, .option_a = 0, .option_b = 1, .candidate = 1,
     .section = 2, .offered = SketchUI::OffsetFilterCB},
    {.operation = 42090, .classes = {CURVES, POINT, DISP}, .group = 2, .option_a = 0, .option_b = 1, .candidate = 1,
     .section = 2, .offered = SketchUI::PatternFilterCB},
    {.operation = 42092, .classes = {CURVES, POINT, DISP}, .group = 2, .option_a = 0, .option_b = 1, .candidate = 1,
     .section = 2, .offered = SketchUI::MirrorPatternFilterCB},
    {.operation = 2120, .classes = {Sketch}, .group = 2, .section = 1},
    {.operation = 42045, .classes = {Dimension}, .group = 4, .option_a = 0, .candidate = 1, .section = 2,
     .offered = SketchUI::DimEditFilterCB},
    {.operation = 42095, .classes = {Dimension, CURVES, POINT}, .group = 4, .option_a = 1, .candidate = 0,
     .section = 4, .offered = reference_rule, .label = to_reference_entry},
    {.operation = 42085, .classes = {Dimension, CURVES, POINT}, .group = 4, .option_a = 1, .candidate = 0,
     .section = 4, .offered = SketchUI::ConvertToReferenceFilterCB},
    {.operation = 42086, .classes = {Dimension}, .group = 4, .option_a = 1, .candidate = 0, .section = 4,
     .offered = SketchUI::ConvertToDrivingFilterCB},
    {.operation = 42096, .classes = {Dimension, CURVES, POINT}, .group = 4, .option_a = 1, .candidate = 0,
     .section = 4, .offered = reference_rule, .label = to_active_entry},
    {.operation = 42080, .classes = {Dimension}, .group = 4, .option_a = 0, .option_b = 0,
     .offered = SketchUI::AttachDimFilterCB},
    {.operation = 42066, .classes = {BCURVE}, .group = 2, .option_a = 0, .option_b = 0, .candidate = 1, .section = 2,
     .offered = SketchUI::EditCurveFilterCB},
};
#undef CURVES

// The label builders of these rows install this library's own actions, so a row without its
// builder would lose its action too.
const Row rows_33_to_35[] = {
    {.operation = 19734, .classes = {Dimension}, .group = 4, .kind = 1, .option_a = 1, .option_b = 0, .candidate = 1,
     .offered = dimension_with_value_rule, .label = lock_dimension_entry, .mode = U},
    {.operation = 19735, .classes = {FEATURE}, .group = 4, .kind = 1, .option_a = 1, .option_b = 0, .candidate = 0,
     .offered = history_free_record_rule, .label = recreate_entry, .mode = U},
    {.operation = 19736, .classes = {FEATURE}, .group = 6, .kind = 1, .option_a = 1, .option_b = 0, .candidate = 0,
     .offered = removable_parameters_rule, .label = remove_parameters_entry, .mode = U},
};

// The value starts at 1, so the search counts as on if the query leaves it untouched. Values other
// than 1 turn it off.
bool search_object_hierarchy() {
    int value = 1;
    cdUIgetDefault("QJ_searchObjectHierarchy", cdUI_INT, cdUI_ANY_UNITS, &value);
    return value == 1;
}

}  // namespace
}  // namespace modeling_popup

// Registers the rows in their numbered order, with the sketch rows between 26 and 28. Two
// preferences shape the result: one decides whether row18 is present, the other picks the
// edit-point operation and decides on 42021.
extern "C" BREVEL_API void UI_MODL_register_gs_operations() {
    using namespace modeling_popup;
    popup::register_rows(rows_1_to_8);
    GS_button_registration_s* nodes[std::size(row9)];
    // All four nodes are made before the first is handed over. A null node is skipped in the
    // second loop, so one failure does not keep the others from being registered.
    for (std::size_t i = 0; i < std::size(row9); ++i) nodes[i] = popup::make_node(row9[i]);
    for (std::size_t i = 0; i < std::size(row9); ++i)
        if (nodes[i]) popup::hand_over(row9[i], nodes[i]);
    popup::register_rows(rows_10_to_12);
    for (const popup::Row* row : {&row13, &row14, &row15, &row16, &row17}) popup::register_row(*row);
    if (search_object_hierarchy()) popup::register_row(row18);
    // The first call to legacy_edit_curve here normally reads the preference and fixes it for the
    // rest of the session.
    popup::register_row(edit_point_row(legacy_edit_curve() ? 2071 : 2072));
    popup::register_rows(rows_20_to_26);
    popup::register_rows(sketch_rows_before_42021);
    if (legacy_edit_curve()) popup::register_row(sketch_row_42021);
    popup::register_rows(sketch_rows_after_42021);
    // Continues the numbering after the sketch rows; listing addresses avoids copying the rows.
    for (const popup::Row* row : {&row28, &row29, &row30, &row31, &row32a, &row32b, &row32c}) popup::register_row(*row);
    popup::register_rows(rows_33_to_35);
}
