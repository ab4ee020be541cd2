// The Quilt command: an options dialog, the driver, the projection vector
// and the target faces, then the quilt feature; the options open again
// after every attempt until the user leaves them.
#include "surfaces_from_curves/bsrf_quilt.h"

#include <cstdio>
#include <vector>

#include "frame/scope_guards.h"
#include "frame/undo_on_error.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdialog/sel_class.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/highlight.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/cmp_profile.h"
#include "hxmath/math_records.h"
#include "hxmessages/messages.h"
#include "hxmodel/quilt.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxundo/undo.h"
#include "surfaces_from_curves/ui_message_box.h"

namespace {

using brevel::HelpContext;
using brevel::ScopeExit;

constexpr int text_size = 133;
enum Text { PROJECTION_LIMIT, INSIDE_DISTANCE, INSIDE_ANGLE, EDGE_DISTANCE, EDGE_ANGLE, TEXT_COUNT };
enum Driver { MESH_OF_CURVES = 0, B_SURFACE = 1, SELF_REFIT = 2 };
enum Projection { FIXED_VECTOR = 0, DRIVER_NORMALS = 1 };
enum Item { DRIVER_TYPE = 0, PROJECTION_TYPE = 2, PROJECTION_LIMIT_ITEM = 3, ITEM_COUNT = 13 };
constexpr int max_curves = 50;

// The options the command keeps from run to run.
struct QuiltOptions {
    int driver_type = MESH_OF_CURVES;
    int projection_type = FIXED_VECTOR;
    int check_overlaps = 0;
    int show_check_points = 1;
    double vector[3] = {0, 0, 1};
};

QuiltOptions& remembered() {
    static QuiltOptions options;
    return options;
}

// Where the command is: each step answers the next.
enum class Stage { options, driver, vector, targets, create, leave };

// One run of the command: texts of the options, the selections it owns.
struct QuiltRun {
    char texts[TEXT_COUNT][text_size] = {};
    std::vector<tag_t> primary, cross, targets;
    tag_t driver = NULL_TAG;
    int options_mark = 0;
};

void format_texts(QuiltRun& run) {
    const double tolerance = srfc1.distance_tolerance;
    const double values[TEXT_COUNT] = {10 * tolerance, tolerance, 90, tolerance, 90};
    for (int t = 0; t < TEXT_COUNT; ++t) EXP_format_value(values[t], run.texts[t]);
}

int BSRF_quilt_projection_cb(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    mtChangeItemSensitivity(dialog, PROJECTION_LIMIT_ITEM, value->integer != FIXED_VECTOR);
    return 0;
}

int run_options_dialog(QuiltRun& run) {
    static const char* const drivers[] = {"Mesh of Curves", "B-Surface", "Self-Refit"};
    static const char* const projections[] = {"Along Fixed Vector", "Along Driver Normals"};
    QuiltOptions& o = remembered();
    MT_item_s items[ITEM_COUNT];
    for (auto& item : items) MT_initialize_item(&item);
    mtVaAddItems(MT_OPTION_MENU_ITEM, &items[0], &o.driver_type, "Driver Type", 3, drivers,
                 MT_SEPARATOR_ITEM, &items[1],
                 MT_OPTION_MENU_ITEM, &items[2], &o.projection_type, "Projection Type", 2, projections,
                 MT_TEXT_ITEM, &items[3], run.texts[PROJECTION_LIMIT], text_size, "Projection Limit",
                 MT_SEPARATOR_ITEM, &items[4],
                 MT_LABEL_ITEM, &items[5], "Tolerances",
                 MT_TEXT_ITEM, &items[6], run.texts[INSIDE_DISTANCE], text_size, "Inside Distance",
                 MT_TEXT_ITEM, &items[7], run.texts[INSIDE_ANGLE], text_size, "Inside Angle",
                 MT_TEXT_ITEM, &items[8], run.texts[EDGE_DISTANCE], text_size, "Edge Distance",
                 MT_TEXT_ITEM, &items[9], run.texts[EDGE_ANGLE], text_size, "Edge Angle",
                 MT_SEPARATOR_ITEM, &items[10],
                 MT_TOGGLE_ITEM, &items[11], &o.show_check_points, "Show Check Points",
                 MT_TOGGLE_ITEM, &items[12], &o.check_overlaps, "Check for Overlaps", 0);
    items[PROJECTION_LIMIT_ITEM].insensitive = o.projection_type == FIXED_VECTOR;
    mtVaAddExtendedAttributes(-2, 1, &items[PROJECTION_TYPE], 5, MT_REASON_VALUE_CHANGED, BSRF_quilt_projection_cb,
                              nullptr, 0, 0, 0);
    MT_attributes_s attributes{};
    MT_init_attributes(&attributes, 5313);
    const int result = mtDialogExtended("Choose options", "Quilt", ITEM_COUNT, items, &attributes);
    return result == 0 ? MT_OK_RESPONSE : result;
}

// The options' texts evaluated in their order, then the tolerances checked:
// 0, or the code whose message the status area shows (above 7: none).
int check_options(const QuiltRun& run, double values[TEXT_COUNT]) {
    const QuiltOptions& o = remembered();
    const tag_t part = CONTEXT_ask_work_part();
    struct Check {
        Text text;
        int code;
        bool asked;
    };
    const Check checks[] = {
        {PROJECTION_LIMIT, 3, o.projection_type == DRIVER_NORMALS && o.driver_type != SELF_REFIT},
        {INSIDE_DISTANCE, 4, true}, {EDGE_DISTANCE, 5, true}, {INSIDE_ANGLE, 6, true}, {EDGE_ANGLE, 7, true}};
    for (const Check& c : checks)
        if (c.asked && EXP_ask_value_of_exp_str(part, run.texts[c.text], &values[c.text]) != 0) return c.code;
    return QUILT_verify_tolerances(values[INSIDE_DISTANCE], values[INSIDE_ANGLE], values[EDGE_DISTANCE],
                                   values[EDGE_ANGLE]);
}

void show_option_code(int code) {
    static const char* const messages[] = {
        "Tolerance must be greater than zero",     "The maximum angle tolerance is 90",
        "Invalid expression for Projection Limit", "Invalid expression for Inside Distance",
        "Invalid expression for Edge Distance",    "Invalid expression for Inside Angle",
        "Invalid expression for Edge Angle"};
    if (code >= 1 && code <= 7) mtStatusArea(messages[code - 1]);
}

void show_error(int code) {
    char text[128] = {};
    UIERROR_decode_error(text, code);
    const char* lines[] = {text};
    UI_show_message_box(QJUI_MESSAGE_BOX_ERROR, "Error", lines, 1);
}

void BSRF_quilt_report(int error, int tolerance_achieved) {
    if (error != 0) {
        show_error(error);
    } else if (tolerance_achieved == 0) {
        const char* lines[] = {"Warning - Tolerance may not have been achieved"};
        UI_show_message_box(QJUI_MESSAGE_BOX_WARNING, "Warning", lines, 1);
    }
}

// A class selection of `filter` with `cue`: the objects picked, and the
// response (3 accepted, 1 Back, 2 Cancel).
int select_by_class(const char* cue, int mode, const SEL_class_filter_s& filter, SEL_filter_proc_t proc,
                    std::vector<tag_t>& picked) {
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 0, 0, proc, nullptr, nullptr);
    SEL_class_filter_s shadow = filter;
    picked.clear();
    if (SEL_init_select_class(&selection, mode, &filter, &shadow) != 0) return 2;
    ScopeExit end([&selection] { SEL_free_select_class(&selection); });
    int response = 2;
    if (SEL_select_class_or_inherit(cue, &selection, &response) != 0) return 2;
    if (response == 3) {
        SEL_list_p list = SEL_ask_list(&selection);
        if (list != nullptr) {
            for (int i = 0; i < list->count; ++i) picked.push_back(list->objects[i].object);
            SEL_free_list(list);
        }
    }
    return response;
}

// Wire objects and edges: the kinds a quilt's curves may be.
int curve_filter(tag_t object, QJUI_selection_s*, void*) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    const bool wire = type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC || type == ENTITY_TYPE_CONIC ||
                      type == ENTITY_TYPE_SPLINE;
    return wire || (type == ENTITY_TYPE_SOLID && subtype == ENTITY_SUBTYPE_EDGE) ? 1 : 0;
}

// One set of defining curves: 2 to 50, the step repeats otherwise.
int select_curve_set(const char* cue, std::vector<tag_t>& curves) {
    SEL_class_filter_s filter{};
    SEL_enable_standard_types(&filter);
    for (;;) {
        const int response = select_by_class(cue, 0, filter, curve_filter, curves);
        if (response != 3) return response;
        if (curves.size() < 2)
            mtStatusArea("You must select at least 2 defining curves");
        else if (curves.size() > max_curves)
            mtStatusArea("The maximum number of curves is 50");
        else
            return 3;
    }
}

int BSRF_quilt_select_curves(QuiltRun& run) {
    for (;;) {
        const int primary = select_curve_set("Select Primary Curves", run.primary);
        if (primary != 3) return primary;
        const int cross = select_curve_set("Select Cross Curves", run.cross);
        if (cross == 1) {
            run.primary.clear();  // Back from the cross curves: the primary curves again
            continue;
        }
        return cross;
    }
}

bool is_bsurface(tag_t face) {
    tag_t surface = NULL_TAG;
    int kind = 0;
    return JQ_FACE_ask_surf(ES_solid_ask_keldon_tag(face), &surface) == 0 && JQ_ENTITY_ask_class(surface, &kind) == 0 &&
           kind == JQ_SURF_BSURF;
}

int BSRF_quilt_select_driver_face(QuiltRun& run) {
    static const int triples[][3] = {{ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 26}, {ENTITY_TYPE_SOLID, ENTITY_SUBTYPE_FACE, 28}};
    QJUI_selection_s selection{};
    SEL_set_defaults(&selection, 0, 0, nullptr, nullptr, nullptr);
    SEL_enable_filter_triples(&selection, 2, triples);
    for (;;) {
        SEL_list_p list = nullptr;
        const int response = SEL_select_single("Select Driver B-Surface", "Select Driver B-Surface", &selection, &list);
        if (response != 4) return response;
        const tag_t face = list != nullptr && list->count > 0 ? list->objects[0].object : NULL_TAG;
        if (list != nullptr) SEL_free_list(list);
        if (face == NULL_TAG) continue;
        DSS_HILT_unhighlight_object(face);
        if (!is_bsurface(face)) {
            show_error(5);
            continue;
        }
        run.driver = face;
        return 3;
    }
}

int BSRF_quilt_select_targets(QuiltRun& run) {
    SEL_class_filter_s filter{};
    SEL_enable_all_faces(&filter, false);
    return select_by_class("Select Target Faces", 16777216, filter, nullptr, run.targets);
}

// A step's answer as the stage that follows: Back goes to `back`, Cancel leaves.
Stage after(int response, Stage back, Stage next) {
    if (response == 1) return back;
    if (response == 2) return Stage::leave;
    return next;
}

bool needs_vector() {
    const QuiltOptions& o = remembered();
    return o.driver_type != SELF_REFIT && o.projection_type == FIXED_VECTOR;
}

// A profile of one string of the curves, each forward.
void profile_of(const std::vector<tag_t>& curves, CMP_profile_s& profile) {
    CMP_create_cmp_profile(&profile);
    const std::vector<int> senses(curves.size(), 1);
    CMP_set_cmp_from_tags(1, 2, static_cast<int>(curves.size()), curves.data(), senses.data(), &profile);
}

// Makes the quilt, reports it and sets the next options mark.
void attempt_quilt(QuiltRun& run, const QuiltOptions& o, int mark) {
    CMP_profile_s primary{}, cross{};
    int error = 0, achieved = 0, u_poles = 0, v_poles = 0;
    {
        ScopeExit free_profiles([&] {
            CMP_free_cmp_profile(&primary);
            CMP_free_cmp_profile(&cross);
        });
        tag_t first_driver = run.driver;
        if (o.driver_type == MESH_OF_CURVES) {
            profile_of(run.primary, primary);
            profile_of(run.cross, cross);
            first_driver = run.primary.empty() ? NULL_TAG : run.primary.front();
        } else {
            gt310(run.driver);
        }
        FEATURE_RECORD_p_t feature = nullptr;
        const bool targets = o.driver_type != SELF_REFIT;
        error = QUILT_create_frec(o.projection_type, o.vector, o.driver_type, o.show_check_points, o.check_overlaps,
                                  &primary, &cross, first_driver, targets ? static_cast<int>(run.targets.size()) : 0,
                                  targets ? run.targets.data() : nullptr, run.texts[PROJECTION_LIMIT],
                                  run.texts[INSIDE_DISTANCE], run.texts[INSIDE_ANGLE], run.texts[EDGE_DISTANCE],
                                  run.texts[EDGE_ANGLE], &achieved, &u_poles, &v_poles, &feature);
        if (error != 0) {
            // Whatever driver the quilt had, nothing of a failed attempt stays.
            if (o.driver_type == MESH_OF_CURVES) {
                CMP_delete_cmp(&primary);
                CMP_delete_cmp(&cross);
            }
            if (mark != 0) UNDO_QJ_undo_to_mark(mark, nullptr);
        }
    }
    run.primary.clear(), run.cross.clear(), run.targets.clear();
    run.driver = NULL_TAG;
    BSRF_quilt_report(error, achieved);
    if (error == 0) {
        // The format is our own, never a translated text: the counts are
        // filled in first and the finished line is what is translated.
        char text[134] = {};
        std::snprintf(text, sizeof text, "Surface created: %d U Poles, %d V Poles", u_poles, v_poles);
        mtStatusArea(nat110(text));
    }
    run.options_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Quilt");
}

// One attempt under a visible mark of its own. A host error before the
// attempt is settled takes it back to that mark, the quilt included: the
// attempt failed. It is settled once the next options mark holds its
// result; only then does its own mark go, so that leaving the options
// later keeps the quilt.
void create_quilt(QuiltRun& run) {
    const QuiltOptions& o = remembered();
    mtPromptArea("");
    mtStatusArea("Creating Quilt");
    const int mark = CMERR_set_undo_mark("Quilt");
    brevel::undo_on_error([&] { attempt_quilt(run, o, mark); },
                          [&] {
                              if (mark == 0) return;
                              run.options_mark = 0;  // the undo takes a newer mark with it
                              brevel::end_all([mark] { UNDO_QJ_undo_to_mark(mark, nullptr); },
                                              [mark] { UNDO_QJ_delete_mark(mark, nullptr); });
                          });
    if (mark != 0) UNDO_QJ_delete_mark(mark, nullptr);
}

// The options dialog until it is accepted with usable values.
Stage options_stage(QuiltRun& run) {
    if (run.options_mark == 0) run.options_mark = UNDO_QJ_set_mark(UNDO_QJ_invisible, "Quilt");
    unlock_undo_button();
    const int response = run_options_dialog(run);
    if (response == MT_BACK_RESPONSE || response == MT_CANCEL_RESPONSE) return Stage::leave;
    lock_undo_button();
    double values[TEXT_COUNT] = {};
    const int code = check_options(run, values);
    if (code != 0) {
        show_option_code(code);
        return Stage::options;
    }
    mtClearStatusArea();
    return Stage::driver;
}

Stage driver_stage(QuiltRun& run) {
    const int response = remembered().driver_type == MESH_OF_CURVES ? BSRF_quilt_select_curves(run)
                                                                    : BSRF_quilt_select_driver_face(run);
    if (response == 4) return Stage::driver;
    const Stage next = remembered().driver_type == SELF_REFIT ? Stage::create : needs_vector() ? Stage::vector : Stage::targets;
    return after(response, Stage::options, next);
}

Stage vector_stage() {
    double vector[3] = {remembered().vector[0], remembered().vector[1], remembered().vector[2]};
    const int response = b600("Select a projection vector", vector);
    if (response == 3)
        for (int i = 0; i < 3; ++i) remembered().vector[i] = vector[i];
    return after(response, Stage::driver, Stage::targets);
}

Stage targets_stage(QuiltRun& run) {
    const int response = BSRF_quilt_select_targets(run);
    if (response == 4) return Stage::targets;
    return after(response, needs_vector() ? Stage::vector : Stage::driver, Stage::create);
}

}  // namespace

void BSRF_create_quilt_surface_menu() {
    HelpContext help("DSN_fff_quilt");
    QuiltRun run;
    format_texts(run);
    const bool was_locked = !undo_is_unlocked();
    // Ends run in reverse: what the options changed is undone, then the mark
    // goes even when the undo failed, then the Undo button is as it was.
    ScopeExit undo_button([was_locked] {
        if (was_locked)
            lock_undo_button();
        else
            unlock_undo_button();
    });
    ScopeExit delete_mark([&run] {
        if (run.options_mark == 0) return;
        // A hidden mark must not stay: the mark alone when the host refused the rest.
        try {
            if (UNDO_QJ_delete_to_mark(run.options_mark, nullptr) == 0) return;
        } catch (...) {
            UNDO_QJ_delete_mark(run.options_mark, nullptr);
            throw;
        }
        UNDO_QJ_delete_mark(run.options_mark, nullptr);
    });
    ScopeExit undo_options([&run] {
        if (run.options_mark != 0) UNDO_QJ_undo_to_mark(run.options_mark, nullptr);
    });
    Stage stage = Stage::options;
    while (stage != Stage::leave) {
        switch (stage) {
            case Stage::options: stage = options_stage(run); break;
            case Stage::driver: stage = driver_stage(run); break;
            case Stage::vector: stage = vector_stage(); break;
            case Stage::targets: stage = targets_stage(run); break;
            case Stage::create:
                // A fresh options mark after each attempt: leaving must not
                // take the quilt back. A mark the host keeps leaves no room
                // for a quilt: the options open again.
                if (run.options_mark != 0 && UNDO_QJ_delete_to_mark(run.options_mark, nullptr) != 0) {
                    stage = Stage::options;
                    break;
                }
                run.options_mark = 0;
                create_quilt(run);
                stage = Stage::options;
                break;
            case Stage::leave: break;
        }
    }
}
