// Resize Face dialog on the host's selection-step engine: target faces of one
// surface kind, narrowed by the Face Type and Size Range menus around the
// typed value, then the Non-Blend step among the blends the host's region
// processing finds next to them, and the new Diameter or Half Angle.
#include "hxdialog/mt_components.h"
#include "sheet_editing/resizef_ui.h"

#include <cmath>
#include <iterator>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/str.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel_preselection.h"
#include "hxentity/analytic_surf.h"
#include "hxentity/entity.h"
#include "hxentity/entity_query.h"
#include "hxentity/face_trim.h"
#include "hxentity/surf_params.h"
#include "hxfeature/cmerr.h"
#include "hxmath/math_records.h"
#include "hxmath/toler.h"
#include "hxmodel/modl_query.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"
#include "sheet_editing/region_steps.h"

namespace {
// The highest item index, kGroupEndItem at 12, plus one.
constexpr int kItemCount = 13;
// Cone half angles are read in radians and shown in degrees: 0.5 becomes about 28.65.
constexpr double kDegreesPerRadian = 57.29577951308235;

enum Step { kTargetStep = 0, kNonBlendStep = 1, kStepCount = 2 };
// The numbers must run on without a gap, because build_items initializes every slot from
// kFaceTypeItem up to kItemCount in one loop.
enum Item {
    kFaceTypeItem = 7,
    kSizeRangeItem = 8,
    kGroupBeginItem = 9,
    kDiameterItem = 10,
    kHalfAngleItem = 11,
    kGroupEndItem = 12
};

// The Face Type menu: its entries and what each accepts (0: any kind).
enum Sense { kAnySense, kSenseFalse, kSenseTrue };
// One menu entry as three conditions that must all hold: the surface kind, the orientation flag
// the kernel reports for the face, and closure.
struct FaceTypeRow {
    const char* entry;
    int kind;
    Sense sense;
    // Asks for a surface that is closed in at least one of its two parameter directions.
    bool closed;
};
// The index of a row is the menu's value and is remembered between runs, so the order matters.
// Entry 3, "Hole", for example asks for a cylinder with sense false that is closed. A new row also
// needs its place in the list of build_items.
constexpr FaceTypeRow kFaceTypes[] = {
    {"Any", 0, kAnySense, false},
    {"##01Cylindrical", JQ_SURF_CYLINDER, kAnySense, false},
    {"   Concave", JQ_SURF_CYLINDER, kSenseFalse, false},
    {"   Hole", JQ_SURF_CYLINDER, kSenseFalse, true},
    {"   Convex", JQ_SURF_CYLINDER, kSenseTrue, false},
    {"   Boss", JQ_SURF_CYLINDER, kSenseTrue, true},
    {"Conic", JQ_SURF_CONE, kAnySense, false},
    {"   Concave", JQ_SURF_CONE, kSenseFalse, false},
    {"   Hole", JQ_SURF_CONE, kSenseFalse, true},
    {"   Convex", JQ_SURF_CONE, kSenseTrue, false},
    {"   Boss", JQ_SURF_CONE, kSenseTrue, true},
    {"Spherical", JQ_SURF_SPHERE, kAnySense, false},
    {"   Concave", JQ_SURF_SPHERE, kSenseFalse, false},
    {"   Convex", JQ_SURF_SPHERE, kSenseTrue, false},
};
constexpr int kFaceTypeCount = static_cast<int>(std::size(kFaceTypes));

const char* const kSizeRangeEntries[] = {"Any", "<5%", "<10%", "<20%", "<40%", "<80%"};
// Runs parallel to kSizeRangeEntries: index 3 is "<20%" and gives 20. The record keeps the
// percentage, the menu keeps the index.
constexpr int kSizeRangePercents[] = {0, 5, 10, 20, 40, 80};

const char* const kFilterLabels[kStepCount] = {"Target Face", "Non-Blend"};
const UI_STEPS_sel_filter_s kFilters[kStepCount] = {
    {"Target Face", UI_STEPS_MASK_FACES, nullptr, nullptr},
    {"Non-Blend", UI_STEPS_MASK_FACES, nullptr, nullptr},
};
// Target Face takes the place of the seed step, so copy_steps sets its options by mode: 0x481 on
// create, 0x401 on edit. Non-Blend stands at 1, and the third row stays empty.
const RegionDialog kRegion = {
    kStepCount,
    {{"Target Face", "Select target faces", "Target Face", 0x481, nullptr},
     {"Non-Blend", "Select highlighted faces which are not blends", "Non-Blend", 0x441, nullptr},
     {}},
    0x481,
    0x401,
    -1,
    nullptr,
    -1,
    false,
};

// The run's record and what the command keeps while the library is loaded.
struct ResizefModule {
    RESIZEF_data_t data{};
    RegionSteps region;
    // The last choices in the menus, carried from one run to the next. run copies them into the
    // record and back.
    int face_type = 0, size_range = 0;
    char confirm_upon_apply = 0;
    int size_range_shown = 0;  // the Size Range menu's entry
};

ResizefModule& module() {
    static ResizefModule m;
    return m;
}

RegionSteps& region_state() { return module().region; }

RESIZEF_data_t& data() { return module().data; }
bool editing() { return data().mode == UI_STEPS_EDIT; }

int kind_of(tag_t face) {
    int type = 0;
    // A failed query answers 0, which none of the accepted kinds matches, so the filter turns such
    // a face away.
    return QX_face_ask_type(face, &type) == 0 ? type : 0;
}

// The face's size: the diameter of a cylinder or sphere (part units), the
// half angle of a cone (degrees); 0 for anything else.
double size_of(tag_t face, int type) {
    tag_t surface = NULL_TAG;
    logical reversed = false;
    if (JQ_FACE_ask_oriented_surf(ES_solid_ask_keldon_tag(face), &surface, &reversed) != 0) return 0;
    if (type == JQ_SURF_CYLINDER) {
        JQ_CYL_sf_s sf{};
        // Twice the radius, turned from kernel into part units: with a factor of 1000, a radius of
        // 0.005 gives 10. A failed query gives 0, the same as an unsupported kind.
        return JQ_CYL_ask(surface, &sf) == 0 ? 2 * sf.radius * qxsfac.kernel_to_part : 0;
    }
    if (type == JQ_SURF_SPHERE) {
        JQ_SPHERE_sf_s sf{};
        return JQ_SPHERE_ask(surface, &sf) == 0 ? 2 * sf.radius * qxsfac.kernel_to_part : 0;
    }
    if (type == JQ_SURF_CONE) {
        JQ_CONE_sf_s sf{};
        return JQ_CONE_ask(surface, &sf) == 0 ? sf.semi_angle * kDegreesPerRadian : 0;
    }
    return 0;
}

bool passes_face_type(int face_type, tag_t face, int type) {
    // An index outside the table narrows nothing, just like "Any".
    if (face_type < 0 || face_type >= kFaceTypeCount) return true;
    const FaceTypeRow& row = kFaceTypes[face_type];
    if (row.kind == 0) return true;
    if (row.kind != type) return false;
    // Entries that ask for neither sense nor closure, such as "Conic", are settled by the kind
    // alone and need no query to the kernel.
    if (row.sense == kAnySense && !row.closed) return true;
    tag_t surface = NULL_TAG;
    logical sense = false;
    if (JQ_FACE_ask_oriented_surf(ES_solid_ask_keldon_tag(face), &surface, &sense) != 0) return false;
    // For "Hole" the row wants sense false. A face reporting true compares true with false,
    // differs and is refused.
    if (row.sense != kAnySense && (sense != 0) != (row.sense == kSenseTrue)) return false;
    if (!row.closed) return true;
    JQ_SURF_params_s params{};
    if (JQ_SURF_ask_params(surface, &params) != 0) return false;
    const auto closed = [&](int d) {
        return params.bound[d][0] == JQ_PARAM_BOUND_CLOSED && params.bound[d][1] == JQ_PARAM_BOUND_CLOSED;
    };
    // Either direction will do, but both of its ends must be closed. A cylinder, for instance,
    // closes round its axis and not along it.
    return closed(0) || closed(1);
}

bool passes_size(const RESIZEF_data_t& d, tag_t face, int type) {
    // The percentage becomes a fraction, 20 giving 0.2. "Any" is 0, falls under the limit below
    // and lets each size through.
    const double range = d.size_range / 100.0;
    if (range < 0.001) return true;
    double value = 0;
    // The text is evaluated as an expression of the work part, so it may be more than a plain
    // number. With no text the value stays 0.
    if (d.half_angle[0] != '\0')
        EXP_ask_value_of_exp_str(CONTEXT_ask_work_part(), type == JQ_SURF_CONE ? d.half_angle : d.diameter, &value);
    const double tolerance = type == JQ_SURF_CONE ? TOLER_ask_angular_tol() : TOLER_ask_distance_tol();
    // A value this small cannot serve as a reference, so no face is refused for its size. It also
    // keeps the division below away from zero.
    if (value < tolerance) return true;
    // The deviation is relative to the typed value and must stay below the range. With 10 typed
    // and "<20%", a size of 8.5 deviates by 0.15 and passes, while 12.5 deviates by 0.25 and
    // fails. A size of 0, from a face that could not be measured, deviates by 1 and fails every
    // range of the menu.
    return std::fabs(value - size_of(face, type)) / value < range;
}

int apply(UI_STEPS_data_p) {
    RESIZEF_data_t& d = data();
    // The text is taken from the field on show, as item_visible chooses by the same flag. It is
    // copied before the edit or create call gets the record.
    STR_snprintf(d.value, RESIZEF_TEXT_SIZE, "%s", d.not_cone ? d.diameter : d.half_angle);
    // A refused create goes back to the engine, which rolls back and shows it.
    return editing() ? RESIZEF_edit(&d) : RESIZEF_create(&d);
}

int size_range_chosen(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    // The menu reports an index, which is turned into a percentage here. A missing or outlying
    // value leaves the earlier choice in force.
    if (value && value->integer >= 0 && value->integer < static_cast<int>(std::size(kSizeRangePercents)))
        data().size_range = kSizeRangePercents[value->integer];
    return 0;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    ResizefModule& m = module();
    RESIZEF_data_t& d = m.data;
    UI_STEPS_set_dialog_id(engine, editing() ? 5534 : 5533);
    for (int i = kFaceTypeItem; i < kItemCount; ++i) MT_initialize_item(&items[i]);
    static const char* const face_types[] = {
        kFaceTypes[0].entry,  kFaceTypes[1].entry,  kFaceTypes[2].entry,  kFaceTypes[3].entry, kFaceTypes[4].entry,
        kFaceTypes[5].entry,  kFaceTypes[6].entry,  kFaceTypes[7].entry,  kFaceTypes[8].entry, kFaceTypes[9].entry,
        kFaceTypes[10].entry, kFaceTypes[11].entry, kFaceTypes[12].entry, kFaceTypes[13].entry};
    // The list above names the rows one by one, so the build stops if the table grows and the list
    // does not.
    static_assert(std::size(face_types) == kFaceTypeCount);
    m.size_range_shown = 0;
    // The way back from percentage to index: 20 is found at 3. A percentage that is not in the
    // table leaves the menu on "Any".
    for (int i = 0; i < static_cast<int>(std::size(kSizeRangePercents)); ++i)
        if (kSizeRangePercents[i] == d.size_range) m.size_range_shown = i;
    // Without a component both handles stay null, and the fields are set up with null data.
    void* handles[2] = {};
    if (d.component) d.component->AskExpressionHandles(2, handles);
    const int expression_kind = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    // Face Type writes straight into the record, because its index is what the record keeps. Size
    // Range works on a separate index and needs size_range_chosen to turn it into a percentage.
    // The argument list is untyped, so each item's values must keep the order and type its kind
    // expects, up to the closing 0.
    mtVaAddItems(MT_RADIO_BOX_ITEM, &items[kFaceTypeItem], &d.face_type, "Face Type", kFaceTypeCount, face_types,
                 MT_RADIO_BOX_ITEM, &items[kSizeRangeItem], &m.size_range_shown, "Size Range",
                 static_cast<int>(std::size(kSizeRangeEntries)), kSizeRangeEntries, MT_GROUP_BEGIN_ITEM,
                 &items[kGroupBeginItem], "", expression_kind, &items[kDiameterItem], d.diameter, RESIZEF_TEXT_SIZE,
                 "Diameter", expression_kind, &items[kHalfAngleItem], d.half_angle, RESIZEF_TEXT_SIZE, "Half Angle",
                 MT_GROUP_END_ITEM, &items[kGroupEndItem], 0);
    // The order is that of the AskExpressionHandles call: the diameter's handle first, then the
    // half angle's.
    items[kDiameterItem].application_data = handles[0];
    items[kHalfAngleItem].application_data = handles[1];
    mtVaAddExtendedAttributes(-2, 1, &items[kSizeRangeItem], 5, MT_REASON_VALUE_CHANGED, size_range_chosen,
                              static_cast<void*>(engine), 0, 0, 0);
    return 0;
}

// The engine's free callback and the guards in run all lead here. A repeated call is harmless:
// region_release keeps its own flag, and the pointers are merely set to null again.
void release(void*) {
    region_release(module().region);
    data().feature = data().second_feature = nullptr;
}

logical item_sensitive(UI_STEPS_data_p engine, int item) {
    // Both menus narrow the choice of targets only, so they are out of use while blends are being
    // picked.
    return UI_STEPS_ask_step(engine) != kNonBlendStep || (item != kFaceTypeItem && item != kSizeRangeItem);
}

logical item_visible(UI_STEPS_data_p, int item) {
    // Exactly one of the two value fields is visible at a time, chosen by not_cone. The other
    // items are not affected.
    if (item == kDiameterItem) return data().not_cone != 0;
    if (item == kHalfAngleItem) return data().not_cone == 0;
    return true;
}

void step_left(UI_STEPS_data_p engine) {
    if (UI_STEPS_ask_step(engine) == kNonBlendStep) region_exit_non_blend(module().region);
}

void step_entered(UI_STEPS_data_p engine) { region_enter_target_step(module().region, engine, kNonBlendStep); }

logical filter(UI_STEPS_data_p engine, tag_t object) {
    const RESIZEF_data_t& d = data();
    // Applies in both steps, and comes before the Non-Blend case because accepting a candidate
    // there darkens it.
    if (editing() &&
        (!MODL_check_eid_time_stamp(d.feature, object, 0) || !DFO_util_eid_allowed_for_frec(object, d.feature)))
        return false;
    switch (UI_STEPS_ask_step(engine)) {
    case kTargetStep: {
        const int type = kind_of(object);
        // Only these three kinds have a size that size_of can measure.
        if (type != JQ_SURF_CYLINDER && type != JQ_SURF_CONE && type != JQ_SURF_SPHERE) return false;
        // The first target fixes the kind for the rest, since one value is applied to them all.
        // After a cylinder, a cone or a sphere is refused.
        if (d.region.seeds.count > 0 && d.region.seeds.faces && type != kind_of(d.region.seeds.faces[0]))
            return false;
        return RESIZEF_face_passes(d, object, type);
    }
    case kNonBlendStep: return region_accept_candidate(module().region, object);
    default: return true;
    }
}

// The first target's size in both texts, shown in the field of its kind.
void show_first_target_size(UI_STEPS_data_p engine) {
    RESIZEF_data_t& d = data();
    // The caller must have made sure that there is at least one target.
    const tag_t first = d.region.seeds.faces[0];
    const int type = kind_of(first);
    // Set before anything is shown: the field pushed below, item_visible and apply all go by this
    // flag.
    d.not_cone = type != JQ_SURF_CONE ? 1 : 0;
    const double size = size_of(first, type);
    // Both texts receive the same number, whichever kind it belongs to, and only the visible field
    // is refreshed. The format gives six decimals, so 12.5 appears as 12.500000.
    STR_snprintf(d.diameter, RESIZEF_TEXT_SIZE, "%f", size);
    STR_snprintf(d.half_angle, RESIZEF_TEXT_SIZE, "%f", size);
    // Without dialog data only the record is brought up to date.
    if (DLG_cb_data_s* dialog = UI_STEPS_ask_dialog_data(engine)) {
        QJUI_value_cb_s shown{};
        shown.item_index = d.not_cone ? kDiameterItem : kHalfAngleItem;
        shown.text = d.not_cone ? d.diameter : d.half_angle;
        mtSetItemValue(dialog, shown.item_index, &shown);
    }
}

void selection_changed(UI_STEPS_data_p engine, SEL_list_p, SEL_list_p) {
    RESIZEF_data_t& d = data();
    const int step = UI_STEPS_ask_step(engine);
    if (step == kTargetStep) {
        region_take_selection(engine, kTargetStep, d.region.seeds);
        // An emptied selection has no first face to measure, so the texts keep their last value.
        if (d.region.seeds.count <= 0 || d.region.seeds.faces == nullptr) return;
        show_first_target_size(engine);
        // ok_allowed takes an extracted region as a sign that processing is done. Clearing it
        // makes the new targets go through processing again.
        DFO_region_extraction_clear(&d.region);
        DFO_region_blend_clear(&d.region);
    } else if (step == kNonBlendStep) {
        region_take_non_blends(module().region, engine, kNonBlendStep);
    }
}

logical ok_allowed(UI_STEPS_data_p engine, int* step, int*, const char**, int*) {
    RESIZEF_data_t& d = data();
    // An edit starts from a feature that has its targets, so OK is open at once. The tests below
    // concern a create only.
    if (editing()) return true;
    if (d.region.seeds.count <= 0) {
        // Names the step that still lacks input, if the engine asked for it.
        if (step) *step = kTargetStep;
        return false;
    }
    // A region is there already, so the processing is not repeated on each question.
    if (d.region.region.count > 0) return true;
    DFO_region_blend_clear(&d.region);
    if (const int code = DFO_region_process(&d.region); code != 0) {
        CMERR_print_error(code);
        // After a failed processing the user starts again from nothing. The engine's selections
        // are cleared first, as the counts tested here are read from the record that is destroyed
        // next.
        if (d.region.seeds.count > 0) UI_STEPS_clear_selected_array(engine, kTargetStep);
        if (d.region.non_blends.count > 0) UI_STEPS_clear_selected_array(engine, kNonBlendStep);
        DFO_region_destroy(&d.region);
        return false;
    }
    // Blends found by this processing hold OK back and point to the Non-Blend step, so the user
    // can look at the candidates before the faces are changed. In that step itself they are no
    // obstacle.
    if (d.region.blends.count > 0 && UI_STEPS_ask_step(engine) != kNonBlendStep) {
        if (step) *step = kNonBlendStep;
        return false;
    }
    return true;
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.free_data_cb = release;
    f.step_sensitivity_cb = region_every_step_available;
    f.item_sensitivity_cb = item_sensitive;
    f.exit_step_cb = step_left;
    f.enter_step_cb = step_entered;
    f.sel_filter_cb = filter;
    f.ok_sensitivity_cb = ok_allowed;
    f.multi_select_cb = selection_changed;
    f.item_visibility_cb = item_visible;
    return f;
}

int setup(UI_STEPS_data_p engine) {
    ResizefModule& m = module();
    // A copy, because the options of step 0 depend on the mode while the row in kRegion is
    // constant.
    UI_STEPS_sel_step_s steps[kStepCount];
    m.region.copy_steps(steps);
    int status = UI_STEPS_setup_steps(engine, kTargetStep, steps, kStepCount, nullptr, "change_diameter.zbm",
                                      &kFilters[0], 1, &kFilters[1], 1);
    if (status == 0) status = UI_STEPS_setup_appl_actions(engine, nullptr, 0);
    // The focus goes to the visible field. Its flag comes from the record, which run has filled
    // before calling this.
    if (status == 0) status = UI_STEPS_set_item_focus(engine, m.data.not_cone ? kDiameterItem : kHalfAngleItem);
    if (status == 0) status = UI_STEPS_opt_set_item_offset(engine, 0);
    return status;
}

void run(Norvik::UICOMP_resizef* component, int mode, Norvik::FEATURE_RECORD* feature, int* response) {
    ResizefModule& m = module();
    *response = 0;
    brevel::HelpContext help("DSN_resize_face", brevel::HelpContext::primary);
    // The values are typed into the host's expression fields.
    if (!brevel::expression_field_available("resizef_ui", __LINE__)) {
        *response = UI_STEPS_CANCEL;
        // Ends as a cancel before the record is touched, so there is nothing to release.
        return;
    }
    try {
        RESIZEF_data_init_data(feature, mode, &m.data);
    } catch (const Norvik::Error::Exception& e) {
        // The answer stays at the 0 set on top. No guard exists yet, so release does not run for a
        // record that was not filled.
        CMERR_print_error(e.askCode());
        return;
    }
    // The remembered choices go in after the record has been filled, and before the engine builds
    // the menus from it.
    m.data.face_type = m.face_type;
    m.data.size_range = m.size_range;
    m.data.confirm_upon_apply = m.confirm_upon_apply;
    m.data.component = component;
    // Must come after the record is filled and right before the guard, which looks at the flag
    // that is cleared here.
    m.region.start(kRegion, &m.data.region, mode, feature);
    auto unreleased = region_unreleased_guard<region_state, release>();
    const UI_STEPS_functions_s functions = callbacks();
    brevel::StepsSetup steps([] { release(nullptr); });
    UI_STEPS_data_p& engine = steps.engine;
    int status = UI_STEPS_init_ui_data(mode, "Resize Face", kItemCount, kFilterLabels, kStepCount, &functions,
                                       "Resize Face ...", m.data.confirm_upon_apply, &m.data, &engine);
    if (status == 0) status = setup(engine);
    if (status != 0) return;
    // Only an edit has saved targets to show. The engine must have its steps by now, so this
    // follows setup.
    if (mode == UI_STEPS_EDIT) region_load_targets(m.region, engine, kTargetStep, kNonBlendStep);
    const logical preselection = SEL_ask_preselection_mode();
    // Last made and so first to run, while the record still holds the user's choices. A run that
    // fails in set-up does not get here and leaves the remembered values as they were.
    // Preselection is restored because the Non-Blend step switches it off and on.
    brevel::ScopeExit remember([&m, preselection] {
        m.face_type = m.data.face_type;
        m.size_range = m.data.size_range;
        m.confirm_upon_apply = m.data.confirm_upon_apply;
        SEL_set_preselection_mode(preselection);
    });
    *response = UI_STEPS_run_application(steps.run());
}

}  // namespace

bool RESIZEF_face_passes(const RESIZEF_data_t& data, tag_t face, int type) {
    // The kind and sense test comes first, so the typed expression is evaluated only for faces
    // that pass it.
    return passes_face_type(data.face_type, face, type) && passes_size(data, face, type);
}

void RESIZEF_ui_create(Norvik::UICOMP_resizef* component, int* response) {
    int ignored = 0;
    Norvik::FEATURE_RECORD* feature = component ? component->AskFeature() : nullptr;
    // The mode follows from the component: one that has a feature edits it, while none, or one
    // without a feature, creates. A null response is replaced by a local, because run writes to it
    // without a test.
    run(component, feature ? UI_STEPS_EDIT : UI_STEPS_CREATE, feature, response ? response : &ignored);
}
