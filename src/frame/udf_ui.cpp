// User-defined features from the menubar. Five buttons start the definition
// wizard, the insert entry, replace, the palette and the library set-up; the
// insert entry opens the newer instantiation browser or walks the user
// through the classic placement: import the definition, set its parameters,
// pick the placement faces, position it, choose trim and tool faces, unite
// it with the target and edit its guide curves.
#include "frame/udf_ui.h"

#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxdefaults/cd.h"
#include "hxdialog/app_window.h"
#include "hxdialog/gt.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec_query.h"
#include "hxdisplay/dss_refresh.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/part.h"
#include "hxpartdoc/update.h"
#include "hxsketch/sket.h"
#include "hxundo/undo.h"
#include "udf/udfs_entries.h"
#include "form_features/sweep_edit.h"
#include "hxgeom/smart_object.h"

namespace {

using UdfEntry = void (*)();

void run_library_setup() { UDFS_ui_init_lib_mgmt(); }

// Entry functions of the buttons, in button order. The definition wizard,
// replace, palette and library set-up belong to the user-defined-feature
// commands; until those are in the library their entries are empty and the
// buttons answer that no method serves them.
struct UdfButtons {
    UdfEntry entries[5] = {&bui_Export_UserFeature, &create_udf_menu, &UDFS_REPLACE_feat_ui,
                           &UDFS_pal_select_and_load_lib, UDFS_ui_init_lib_mgmt ? &run_library_setup : nullptr};
};

UdfButtons& buttons() {
    static UdfButtons b;
    return b;
}

constexpr int kWizard = 0x8801, kInsert = 0x8802, kReplace = 0x8803, kPalette = 0x8804, kLibrarySetup = 0x8805;
constexpr int kStandardKind = 1;         // the host's push-button kind
constexpr int kStandardDisplay = 0;
constexpr const char* kSource = "udf";   // buttons defined by the library
// Buttons that only make sense while modelling, in the order the host sets them.
constexpr int kModellingButtons[] = {kInsert, kPalette, kReplace};

int always_enter() { return 1; }

void set_modelling_buttons(bool available) {
    MB_menubar_t menubar = MB_ask_main_menubar();
    for (int id : kModellingButtons) MB_set_availability(menubar, id, available);
}

// ---- the classic placement ------------------------------------------------

enum Response { BACK = 1, CANCEL = 2, NEXT = 3, PICK = 5 };
enum Step { IMPORT, PARAMETERS, PLACEMENT_FACES, TRIM_AND_BOOLEAN, STEP_COUNT };

// Moves the step index by the step's response; true when the loop ends.
bool step_loop_ends(int response, int* index, int last_index) {
    int done = 0;
    UI_FEAT_increment_index(response, index, last_index, &done);
    return done != 0;
}

// How a step loop that ended came out: past its last step, backed out of
// its first, or cancelled.
int loop_outcome(int response) { return response == NEXT ? NEXT : response == BACK ? BACK : CANCEL; }

constexpr const char* kUndoMark = "UDF Instance";
constexpr int kRegenerateWorkPart = 5;
constexpr int kFirstPlacementError = 672028, kLastPlacementError = 672272;
constexpr int kGuideEditRefused = 670024;

// What the placement keeps between its steps.
struct Placement {
    const char* file = nullptr;
    int undo_mark = 0;       // "UDF Instance"
    int parameters_mark = 0; // temporary mark of the parameters step
    logical had_parameters = false;
    bool tool_face_taken = false;
    int error = 0;           // ends the placement when set
    bool ended = false;
    bool back_to_parameters = false;  // Back from the guide-curve edit
};

void message(const char* text) {
    C_MSG_s cue = C_MSG_title(text);
    gt112(&cue);
}

void show_error(int code) {
    if (code >= kFirstPlacementError && code <= kLastPlacementError) code = UDF_ERR_PLACEMENT;
    cmerr(code);
    Norvik::Diagnostic::CleanupDiagnostics();
}

int import_step(Placement& p) {
    if (p.undo_mark != 0) {
        // Back from the parameters imports again: the first import goes
        // (with the parameters' temporary mark after it), or a placement
        // backed into and then finished or cancelled would leave it behind.
        CMERR_undo_to_mark(p.undo_mark, kUndoMark);
        p.parameters_mark = 0;
    } else {
        p.undo_mark = CMERR_set_undo_mark(kUndoMark);
    }
    SKET_set_deactivate_sketch(0);
    int error = udf_import_file(bui_Udf_Part_Import, p.file, &Udf_Record_Tag);
    if (inq_udf_status() == UDF_STATUS_ABANDONED) {
        CMERR_undo_and_delete_mark(&p.undo_mark, kUndoMark);
        p.ended = true;
        return CANCEL;
    }
    if (error != 0) {
        p.error = error;
        return CANCEL;
    }
    FREC_set_added_yet(Udf_Record_Tag, true);
    return NEXT;
}

int parameters_step(Placement& p) {
    if (p.parameters_mark == 0) p.parameters_mark = cmtemp();
    // The host calls the instance-parameter dialog back while it sets them.
    return udf_set_udf_parms(Udf_Record_Tag, &udf_inst_ip_dialog, &p.had_parameters);
}

tag_t body_of(tag_t face) { return face == NULL_TAG ? NULL_TAG : ES_solid_ask_parent_body(face); }

// The target face: a face of the tool body is refused; a face of another
// body makes that body the target.
int target_face(const Placement&) {
    const tag_t tool_body = UDF_ask_tool_body(Udf_Record_Tag);
    for (;;) {
        tag_t face = NULL_TAG;
        int response = UI_MODL_lface_sel_menu("Create UDF*Select planar placement target face", &face);
        if (response == PICK) {
            tag_t body = body_of(face);
            if (body == tool_body) {
                message("Cannot select target face from tool body");
                continue;
            }
            BREF_set_current_bref(BREF_ask_bref_of_eidbody(body));
            get_init_horz_dir();
            null_horz_vert_refs();
            return PICK;
        }
        if (response != NEXT) return response;
        int solids = 0, targets = 0;
        BREF_ask_num_of_top_targets(CONTEXT_ask_work_part(), &solids, &targets);
        if (targets == 2) return NEXT;
        for (;;) {
            tag_t body = NULL_TAG;
            int answer = CM_change_solid_menu(&body);
            if (answer != PICK && answer != NEXT) return answer;
            if (body != NULL_TAG && body != tool_body) {
                BREF_set_current_bref(BREF_ask_bref_of_eidbody(body));
                return NEXT;
            }
            message("Cannot select tool solid as target solid");
        }
    }
}

// The tool face: the definition's own on the first pass, else a planar face
// the user picks.
int tool_face(Placement& p) {
    UDF_meta_record_s* meta = UDF_ask_meta_record(Udf_Meta_Tag);
    tag_t own = UDF_get_tool_face(Udf_Record_Tag);
    if (own != NULL_TAG && !p.tool_face_taken) {
        p.tool_face_taken = true;
        if (meta) meta->tool_face = own;
        return NEXT;
    }
    for (;;) {
        tag_t fref = NULL_TAG;
        int response = UI_MODL_frefs_sel_menu("Create UDF*Select planar placement tool face", &fref);
        if (response != PICK) return response;
        if (get_fref_type(fref) == UDF_PLANAR_FACE) {
            if (meta) meta->tool_face = fref;
            return NEXT;
        }
        message("Placement tool face must be planar");
    }
}

int positioning(const Placement& p) {
    int response = udf_rpo_uf(Udf_Record_Tag, create_rpo_dim_menu);
    if (response == BACK) {
        if (p.parameters_mark != 0) CMERR_undo_to_mark(p.parameters_mark);
        DSS_REGEN_regenerate_display(kRegenerateWorkPart);
    }
    return response;
}

// Runs sub-steps with the host's index moves; answers NEXT when they all
// went on, BACK when the user backed out of the first, CANCEL otherwise.
template <typename StepFn>
int run_steps(int count, StepFn step) {
    int index = 0;
    for (;;) {
        int response = step(index);
        if (step_loop_ends(response, &index, count - 1)) return loop_outcome(response);
    }
}

int placement_face_menu(Placement& p) {
    int response = run_steps(3, [&p](int index) {
        switch (index) {
        case 0: return target_face(p);
        case 1: return tool_face(p);
        default: return positioning(p);
        }
    });
    blank_rpo_dim();
    return response;
}

std::vector<tag_t> pick_faces(const char* cue, tag_t body, int* response) {
    int count = 0;
    tag_t* faces = nullptr;
    *response = b1071(cue, body, &count, &faces);
    const brevel::ScopeExit free_faces([faces] { SM_free(faces); });
    std::vector<tag_t> frefs;
    for (int i = 0; i < count && faces; ++i) frefs.push_back(FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(faces[i])));
    return frefs;
}

// Trimming faces of the target, then the tool faces to include or exclude.
int trim_and_tool_face_menu() {
    UDF_meta_record_s* meta = UDF_ask_meta_record(Udf_Meta_Tag);
    const tag_t target = BREF_ask_qjeid_of_bref(BREF_ask_current_bref());
    const tag_t tool = UDF_ask_tool_body(Udf_Record_Tag);
    int index = 0;
    for (;;) {
        int response = 0;
        std::vector<tag_t> frefs;
        bool ends = false;
        switch (index) {
        case 0:
            frefs = pick_faces("Select trimming faces from target", target, &response);
            if (meta && !frefs.empty()) meta->target_trim_faces = frefs;
            ends = response == NEXT && frefs.empty();
            break;
        case 1:
            frefs = pick_faces("Select tool faces to be included", tool, &response);
            if (meta && !frefs.empty()) meta->tool_region_included = frefs;
            ends = response == NEXT && !frefs.empty();
            break;
        default:
            frefs = pick_faces("Select tool faces to be excluded", tool, &response);
            if (meta && !frefs.empty()) meta->tool_region_excluded = frefs;
            ends = response == NEXT;
        }
        if (ends) return NEXT;
        if (step_loop_ends(response, &index, 2)) return loop_outcome(response);
    }
}

// The placement faces run with the definition's placement value in the meta
// record; the meta record's own value comes back afterwards.
int placement_faces_step(Placement& p, int placement_value) {
    UDF_meta_record_s* meta = UDF_ask_meta_record(Udf_Meta_Tag);
    const int own = meta ? meta->placement_value : 0;
    if (meta) meta->placement_value = placement_value;
    int response = placement_face_menu(p);
    if (meta) meta->placement_value = own;
    if (response == NEXT && BREF_ask_current_bref() == NULL_TAG) p.error = UDF_ERR_NO_TARGET;
    return response;
}

void log_definition_for_update() {
    int count = 0;
    tag_t* components = nullptr;
    UDF_ask_component_list_of_udf(Udf_Record_Tag, &count, &components);
    for (int i = 0; i < count; ++i) UPDATE_log_object_to_update(components[i]);
    SM_free(components);
    UPDATE_log_object_to_update(Udf_Record_Tag);
    UPDATE_log_object_to_update(Udf_Meta_Tag);
    SKET_set_deactivate_sketch(1);
    UPDATE_do_update();
}

// The guide curves of the placed definition are edited with the sweep
// edit menu; a refusal of the host (670024) answers -1 and is reported.
int edit_guide_curves() {
    int response = 0;
    try {
        SWEEP_edit_menu(UDF_ask_guide_curve_frec(Udf_Record_Tag), &response);
    } catch (const Norvik::Error::Exception& e) {
        if (e.askCode() != kGuideEditRefused) throw;
        cmerr(-1);
        return -1;
    }
    if (response == BACK || response == CANCEL) return response;
    int count = 0;
    tag_t* components = nullptr;
    UDF_ask_component_list_of_udf(Udf_Record_Tag, &count, &components);
    brevel::ScopeExit free_components{[&] { SM_free(components); }};
    for (int i = 0; i < count; ++i)
        if (SO_is_so(components[i])) UPDATE_log_object_to_update(components[i]);
    FREC_set_global_feature_record(Udf_Meta_Tag);
    UPDATE_do_update();
    return response;
}

int trim_and_boolean_step(Placement& p, int placement_value) {
    if (placement_value != 0) {
        int response = trim_and_tool_face_menu();
        if (response != NEXT) return response;  // back: to the placement faces
    }
    if (int error = boolean_udf_uf(Udf_Record_Tag)) {
        p.error = error;
        return CANCEL;
    }
    if (UDF_has_guide_curves(Udf_Record_Tag)) {
        const int response = edit_guide_curves();
        p.back_to_parameters = response == BACK;
        if (response == BACK || response == CANCEL) return response;
    }
    if (placement_value != 0) log_definition_for_update();
    return NEXT;
}

void place(Placement& p) {
    set_udf_status(UDF_STATUS_PLACING);
    Udf_Meta_Tag = NULL_TAG;
    // The parameters step's temporary mark goes with the placement.
    brevel::ScopeExit drop_temp_mark([&p] {
        if (p.parameters_mark != 0) UNDO_QJ_delete_mark(p.parameters_mark, "cmtemp");
    });
    int index = IMPORT;
    bool completed = false;
    while (!p.ended && p.error == 0) {
        int response = NEXT;
        const int placement_value = index >= PLACEMENT_FACES ? UDF_ask_placement_value(Udf_Record_Tag) : 0;
        switch (index) {
        case IMPORT: response = import_step(p); break;
        case PARAMETERS: response = parameters_step(p); break;
        case PLACEMENT_FACES:
            if (placement_value == 0) break;
            response = placement_faces_step(p, placement_value);
            if (response == BACK && !p.had_parameters) {
                cmerr(-1);
                index = PARAMETERS;  // the back move below lands on the import
            } else if (response == BACK && p.parameters_mark != 0) {
                CMERR_undo_to_mark(p.parameters_mark);
            }
            break;
        default:
            response = trim_and_boolean_step(p, placement_value);
            if (p.back_to_parameters) index = PLACEMENT_FACES;  // the back move below lands on the parameters
            p.back_to_parameters = false;
            break;
        }
        if (p.ended || p.error != 0) break;
        if (step_loop_ends(response, &index, STEP_COUNT - 1)) {
            completed = response == NEXT;
            break;
        }
    }
    if (p.error != 0) show_error(p.error);
    // A placement that did not complete leaves nothing of itself behind.
    if (!completed && p.undo_mark != 0) CMERR_undo_and_delete_mark(&p.undo_mark, kUndoMark);
    set_udf_status(UDF_STATUS_DONE);
    Udf_Meta_Tag = NULL_TAG;
}

}  // namespace

void UI_UDF_register_buttons() {
    UdfEntry* entries = buttons().entries;
    const MB_standard_buttons_t rows[] = {
        {kWizard, "QJ_UDF_WIZARD", UI_UDF_enter_udf, &entries[0], kStandardKind, kSource, kStandardDisplay},
        {kInsert, "QJ_UDF_INSERT", UI_UDF_enter_udf, &entries[1], kStandardKind, kSource, kStandardDisplay},
        {kReplace, "QJ_UDF_REPLACE", UI_UDF_enter_udf, &entries[2], kStandardKind, kSource, kStandardDisplay},
        {kPalette, "QJ_UDF_PALETTE", UI_UDF_enter_udf, &entries[3], kStandardKind, kSource, kStandardDisplay},
        {kLibrarySetup, "QJ_UDF_LIB_SETUP", UI_UDF_enter_udf, &entries[4], kStandardKind, kSource, kStandardDisplay},
    };
    MB_register_standard_buttons(rows, static_cast<int>(std::size(rows)));
}

int UI_UDF_enter_udf(int, void* client_data, MB_callback_info_t*) {
    if (client_data == nullptr) return 0;
    UdfEntry entry = *static_cast<UdfEntry*>(client_data);
    if (entry == nullptr) return FMI_ERR_NO_METHOD;
    QJUI_enter_global_da2(UI_APP_event_loop, entry, UDFS_enter_function, always_enter);
    return 0;
}

void UI_UDF_enter_modeling() { set_modelling_buttons(true); }
void UI_UDF_exit_modeling() { set_modelling_buttons(false); }

logical UI_UDF_is_valid_to_replace(tag_t feature) {
    if (feature == NULL_TAG || !OM_check_tag_class(feature, Norvik::FEATURE_RECORDClassId)) return false;
    return UDFS_is_a_udfs(FREC_ask_frec_of_tag(feature));
}

void create_udf_menu() {
    brevel::HelpContext help("DSN_user_defined_feature");
    int new_udf = 0;
    cdUIgetDefault("Solids_NewUdf", cdUI_INT, cdUI_ANY_UNITS, &new_udf);
    if (new_udf == 1) {
        // The instantiation browser belongs to the user-defined-feature
        // commands; until they are in the library no method serves "1", and
        // the host hears so instead of an insert that did nothing.
        if (UDFS_bui_create_feature == nullptr)
            ERROR_raise(__FILE__, __LINE__, FMI_ERR_NO_METHOD, "no method serves the user-defined-feature browser");
        UDFS_bui_create_feature();
        return;
    }
    display_udf_menu(nullptr);
}

void display_udf_menu(const char* file) {
    Placement p;
    p.file = file;
    try {
        place(p);
    } catch (const Norvik::Error::Exception&) {
        if (p.undo_mark != 0) CMERR_undo_and_delete_mark(&p.undo_mark, kUndoMark);
        set_udf_status(UDF_STATUS_DONE);
        Udf_Meta_Tag = NULL_TAG;
        SKET_set_deactivate_sketch(1);
        UPDATE_do_update();
        throw;
    }
    SKET_set_deactivate_sketch(1);
    UPDATE_do_update();
}
