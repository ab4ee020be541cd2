// Feature positioning. The hole and boss dialogs hand their new feature to
// the positioning loop: it shows the positioning dimensions, tells after each
// one whether the position is under-, fully or over-specified, and runs the
// positioning dialog ("UICOMP_position") pass after pass until the position
// is fully specified or the user confirms, cancels or backs out. A dimension
// is started by the method menu or by a pick, pending while its expression
// row is shown, and created once its expression is sent.
#include "form_features/ui_rpo.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "frame/expression_field.h"
#include "frame/scope_guards.h"
#include "frame/steps_engine_link.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxdialog/mt.h"
#include "hxdialog/mt_components.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_refresh.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxentity/qx.h"
#include "hxfeature/frec_query.h"
#include "hxmessages/messages.h"
#include "hxmodel/rpo.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "hxsteps/ui_steps.h"
#include "hxsteps/ui_steps_lists.h"
#include "hxsteps/ui_steps_options.h"

namespace {

// Drives feature positioning through two entry points that share one state record: UI_RPO_create
// owns the loop, and UI_RPO_create_dialog builds and runs a single pass. The builder has to be
// stored with UI_RPO_set_feature_builder before the loop starts, since the feature is looked up
// through it first. Within a pass, a menu change or a pick starts a dimension, load_expression
// fills the row, send_expression hands the text to the builder, and commit_pending creates and
// counts the dimension. The flags pending, editable and finish carry that progress between the
// callbacks, and finish also tells the loop to stop. A run that has found its feature ends in
// restore, whatever its outcome.
constexpr const char* kSource = "ui_rpo";
constexpr const char* kTitle = "Positioning";
constexpr const char* kCue = "Choose positioning method or select target edge/datum for Perpendicular";
constexpr const char* kEditCue = "Edit positioning expression or choose next positioning method";
constexpr int kDialogId = 14;
constexpr int kStepFlags = 1032;
constexpr int kMaxDimensions = 10;
constexpr int kTextSize = 1024;
constexpr int kFieldItemData = 1;
constexpr int kSelectionOption = 2;
constexpr int kOverspecified = 670283;
constexpr int kUnderspecified = 670284;
constexpr int kNotPositioned = 670339;
constexpr int kEndPointOntoPoint = 6;
// Has the same value as kValueItem, so an event loop ended with it reaches the action registered
// for the value row, end_with_value_code. Change the two together.
constexpr int kEndValueChanged = 13;
constexpr int kHostErrorCodes = 1000;  // dialog answers are below, host error codes above

// Copies a text into one of the dialog's fields, cut to fit.
void copy_text(char* to, const char* from) {
    // Null counts as an empty text. At most 1023 characters and the terminator are written, so the
    // destination must hold kTextSize characters.
    const std::size_t n = strnlen(from ? from : "", kTextSize - 1);
    std::memcpy(to, from ? from : "", n);
    to[n] = '\0';
}

// The values index kMethods and are also what the method menu reports, so the order here, in the
// table and in the menu has to stay the same.
enum Method : int {
    kHorizontal,
    kVertical,
    kParallel,
    kPerpendicular,
    kParallelAtDistance,
    kAngular,
    kPointOntoPoint,
    kPointOntoLine,
    kLineOntoLine,
    kMethodCount
};

struct MethodRow {
    const char* label;
    const char* bitmap;
    // True for methods that have no value to type: load_expression then leaves the row closed, and
    // the dimension can be created at once.
    bool onto;
    // Passed to RPO_create_dim_for_hole when the menu starts the dimension; a pick passes
    // kSelectionOption instead, whatever the method.
    int creation_option;
};
// The size is fixed by kMethodCount, so a surplus row does not compile, but a forgotten one is
// silently filled with null texts and zeros.
constexpr MethodRow kMethods[kMethodCount] = {
    {"Horizontal", "rpodim_horizontal", false, 2},
    {"Vertical", "rpodim_vertical", false, 2},
    {"##28Parallel", "parallel_dim", false, 2},
    {"Perpendicular", "perpendicular_dim", false, 2},
    {"Parallel at a Distance", "par_at_distance_dim", false, 3},
    {"Angular", "angular_dim", false, 2},
    {"Point onto Point", "point_onto_point", true, 4},
    {"Point onto Line", "point_onto_line", true, 5},
    {"Line onto Line", "line_onto_line", true, 6},
};

// The command's items; the engine's seven follow the offset.
enum Item : int {
    kMethodItem = 0,
    kSeparatorItem = 1,
    kActivationItem = 2,
    // The engine's seven items take the ids 3 to 9, which is why the command's own items resume at
    // 10. An item added before them moves this offset and all later ids.
    kEngineOffset = 3,
    kCurrentLabelItem = 10,
    kNameItem = 11,
    kEqualsItem = 12,
    kValueItem = 13,
    kItemCount = 14
};

// Positioning runs one at a time; its state lives as long as the library.
struct Positioning {
    // The dialog record.
    unsigned builder = 0;
    // The method menu is bound to this field, and method_changed also writes it. It can differ
    // from the method of a dimension already pending when the user has just chosen another one.
    int method = kPerpendicular;
    bool onto = false;
    tag_t auto_entity = NULL_TAG;
    double marker[3] = {};
    std::vector<int> hidden;
    int dimensions_added = 0;
    // Filled by RPO_create_dim_for_hole; when the menu path is backed out of, a non-zero value
    // tells that there is a dimension to undo.
    unsigned dimension_started = 0;
    int creation_mode = 0;
    char confirm = 0;
    Norvik::UICOMP_position* component = nullptr;
    // Set only while a pass is being set up or run and null otherwise, so helpers that can run
    // outside the dialog test it first.
    UI_STEPS_data_p engine = nullptr;

    // The run.
    double matrix[9] = {};
    double origin[3] = {};
    tag_t feature = NULL_TAG;
    bool builder_had_feature = false;
    bool is_hole = false, is_boss = false, is_cylindrical_pocket = false;
    bool auto_dimension = false;
    int creation_option = kSelectionOption;
    bool reference_set = false;
    // A dimension has been started and its expression loaded, but it is not yet created and
    // counted.
    bool pending = false;   // P
    // The expression row is open. While this is set, commit_pending does nothing, so it must be
    // cleared before a commit.
    bool editable = false;  // E
    // Nothing more is to be asked: UI_RPO_create clears it before each pass, and after an OK it
    // leaves the loop if a callback has set it.
    bool finish = false;    // F
    bool focus_value = true;
    char name[kTextSize] = " ";
    // The name the host proposed, kept so that send_expression can tell whether the user typed
    // another.
    char first_name[kTextSize] = "";
    char value[kTextSize] = "";
    char first_value[kTextSize] = "";
};

// Built at the first call and shared by the loop and the callbacks, so a second run started inside
// the first would overwrite its state.
Positioning& rpo() {
    static Positioning p;
    return p;
}

bool hole_family() { return rpo().is_hole || rpo().is_boss || rpo().is_cylindrical_pocket; }
bool is_hole_builder() { return rpo().is_hole; }

// Holes use the builder layer's calls; every other feature their extended twins.
int create_dimension() {
    return is_hole_builder() ? JA_RPO_BUILDER_create_positioning_dimension(rpo().builder)
                             : JAX_RPO_BUILDER_create_positioning_dimension(rpo().builder);
}
int set_expression(const char* text) {
    return is_hole_builder() ? JA_RPO_BUILDER_set_expression(rpo().builder, text)
                             : JAX_RPO_BUILDER_set_expression(rpo().builder, text);
}
int show_dimensions() {
    return is_hole_builder() ? JA_RPO_BUILDER_show_positioning_dimensions(rpo().builder)
                             : JAX_RPO_BUILDER_show_positioning_dimensions(rpo().builder);
}
int hide_dimensions() {
    return is_hole_builder() ? JA_RPO_BUILDER_hide_positioning_dimensions(rpo().builder)
                             : JAX_RPO_BUILDER_hide_positioning_dimensions(rpo().builder);
}
int apply_dimensions() {
    return is_hole_builder() ? JA_RPO_BUILDER_apply_positioning_dimensions(rpo().builder)
                             : JAX_RPO_BUILDER_apply_positioning_dimensions(rpo().builder);
}
int undo_last_dimension() {
    return is_hole_builder() ? JA_RPO_BUILDER_undo_last_dimension(rpo().builder)
                             : JAX_RPO_BUILDER_undo_last_dimension(rpo().builder);
}
int set_reference_direction(tag_t object, bool reversed) {
    return is_hole_builder() ? JA_RPO_BUILDER_set_reference_direction(rpo().builder, object, reversed)
                             : JAX_RPO_BUILDER_set_reference_direction(rpo().builder, object, reversed);
}

// Can be null, so callers test the result before using it.
Norvik::FeatureBuilder* builder_object() { return JA_BUILDER_ask_object(rpo().builder); }

// The feature being positioned: the builder's, else the global feature record.
tag_t find_feature() {
    Norvik::FeatureBuilder* object = builder_object();
    Norvik::FEATURE_RECORD* frec = object ? object->GetFeature() : nullptr;
    rpo().builder_had_feature = frec != nullptr;
    return frec ? frec->Tag() : FREC_ask_global_feature_record();
}

void reset_texts() {
    std::snprintf(rpo().name, kTextSize, " ");
    rpo().value[0] = '\0';
    rpo().first_value[0] = '\0';
}

// Answers of the second kind (3 OK, 2 Cancel, 1 Back) as the first (-2, -3, -4).
int as_dialog_answer(int answer) { return answer >= 1 && answer <= 3 ? answer - 5 : answer; }

// The type of the feature, or of its initial master when it is an instance.
std::string feature_type() {
    Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(rpo().feature);
    if (Norvik::FEATURE_RECORD* master = frec ? get_initial_master(frec) : nullptr) frec = master;
    // The text is copied into a string before the host's memory is freed; an unknown type gives an
    // empty string, which matches none of the names compared later.
    char* type = frec ? FREC_ask_type(frec) : nullptr;
    std::string t = type ? type : "";
    SM_free(type);
    return t;
}

void set_type_flags() {
    Positioning& p = rpo();
    const std::string t = feature_type();
    p.is_hole = t == "SIMPLE HOLE" || t == "CBORE_HOLE" || t == "CSUNK_HOLE";
    p.is_boss = t == "BOSS";
    p.is_cylindrical_pocket = t == "CYL_POCKET";
    // Needs creation_mode to be set already. A cylindrical pocket counts as hole family, for the
    // reference question, but gets no automatic dimension.
    p.auto_dimension = p.creation_mode != 0 && (p.is_hole || p.is_boss);
}

// Asks the constraint status and shows it; the status query's error.
int report_status(int* status = nullptr) {
    int s = 0, error = 0;
    rpo_ask_constrained(FREC_ask_frec_of_tag(rpo().feature), &s, &error);
    // Handed over before the error check, so the caller may rely on the status only when the
    // answer is 0.
    if (status) *status = s;
    if (error != 0) return error;
    if (s == kOverspecified)
        mtStatusArea("Feature position is overspecified");
    else if (s == kUnderspecified || s == kNotPositioned)
        mtStatusArea("Feature position is underspecified");
    else
        mtStatusArea("Feature position is fully specified");
    return 0;
}

// Fully specified means none of the three known codes, so a status of 0 counts as such, while
// 670283, 670284 and 670339 do not.
bool fully_specified(int status) { return status != kOverspecified && status != kUnderspecified && status != kNotPositioned; }

// Whenever a dimension is started: the method must be one of the table.
void validate_method() {
    if (rpo().method < 0 || rpo().method >= kMethodCount) {
        ERROR_internal(kSource, __LINE__, "Unknown dimension type during positioning");
        rpo().method = kPerpendicular;
    }
    // Read only after the method has been corrected, since the table has no row for a value
    // outside 0 to 8.
    rpo().onto = kMethods[rpo().method].onto;
}

// Makes the rows x, y, z at 0, 3 and 6 perpendicular unit vectors. z keeps its direction, x loses
// its part along z, and y is rebuilt as z cross x, so the incoming y is ignored. With z = (0,0,2)
// and x = (1,0,1), z becomes (0,0,1), x loses 1 along z and becomes (1,0,0), and y becomes
// (0,1,0).
void orthonormalise(double m[9]) {
    auto unit = [](double* v) {
        const double n = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        // A zero vector stays zero instead of being divided by its length; an x parallel to z
        // therefore leaves no usable x or y.
        if (n > 0) v[0] /= n, v[1] /= n, v[2] /= n;
    };
    double* x = m;
    double* y = m + 3;
    double* z = m + 6;
    unit(z);
    const double xz = x[0] * z[0] + x[1] * z[1] + x[2] * z[2];
    for (int i = 0; i < 3; ++i) x[i] -= xz * z[i];
    unit(x);
    y[0] = z[1] * x[2] - z[2] * x[1];
    y[1] = z[2] * x[0] - z[0] * x[2];
    y[2] = z[0] * x[1] - z[1] * x[0];
}

// Loads the newest dimension's expression into the row; 3.
int load_expression() {
    Positioning& p = rpo();
    Norvik::FeatureBuilder* object = builder_object();
    const char* text = object ? object->GetNewestDimensionExpression() : "";
    copy_text(p.value, text ? text : "");
    char* next = EXP_ask_next_name_of_exp(CONTEXT_ask_work_part());
    copy_text(p.name, next ? next : "");
    // Taken before the user can type, as the reference for the comparison in send_expression.
    copy_text(p.first_name, p.name);
    SM_free(next);
    p.pending = true;
    // An onto method leaves the dimension pending with the row closed, the state in which
    // commit_pending goes ahead without waiting for input.
    p.editable = !kMethods[p.method].onto;
    return 3;
}

// The value alone while the name is the one proposed, else "name=value".
void send_expression() {
    Positioning& p = rpo();
    std::string text = p.value;
    // With the proposed name p7 unchanged and the value 12.5, the text sent is "12.5"; with the
    // name changed to depth it is "depth=12.5".
    if (std::strcmp(p.name, p.first_name) != 0) text = std::string(p.name) + "=" + p.value;
    set_expression(text.c_str());
    if (Norvik::FeatureBuilder* object = builder_object()) object->RenameNewestDimensionExpression(p.name);
}

// Both ends of each range belong to it: 1050058 is shown by EXP_display_error, 1050059 as a
// decoded text in a warning dialog.
bool expression_error(int code) {
    return code == 8 || (code >= 1050000 && code <= 1050058) || (code >= 3095000 && code <= 3095027) ||
           (code >= 3270000 && code <= 3270107);
}

// Creates the pending dimension; an error is shown and takes the dimension back.
int create_pending() {
    // Answers 0 when nothing is pending, so callers can call it without testing. On success it
    // leaves the pending flag set; clearing it is the caller's part.
    if (!rpo().pending) return 0;
    const int code = create_dimension();
    if (code == 0) return 0;
    if (expression_error(code)) {
        EXP_display_error(code);
    } else {
        const char* lines[] = {ERROR_decode(code)};
        mtWarningDialog(kTitle, lines, 1, false, nullptr);
    }
    // The refused pick is dropped from the step's selection as well, so that the selection does
    // not outlast the dimension undone next.
    if (rpo().engine) UI_STEPS_clear_selected_array(rpo().engine, UI_STEPS_ask_step(rpo().engine));
    undo_last_dimension();
    return code;
}

// Commits the pending dimension once its expression is no longer edited.
int commit_pending() {
    Positioning& p = rpo();
    if (!p.pending || p.editable) return 0;
    if (const int code = create_pending(); code != 0) return code;
    // The dimension exists by now, but if its status cannot be read the row is opened again and
    // the dimension is neither counted nor cleared.
    if (const int error = report_status(); error != 0) {
        p.editable = true;
        return error;
    }
    // The eleventh dimension raises the count to 11, which is logged and set back to 10; the
    // dimension itself is kept.
    if (++p.dimensions_added > kMaxDimensions) {
        ERROR_internal(kSource, __LINE__, "Dimension storage overflow");
        p.dimensions_added = kMaxDimensions;
    }
    // The row and both flags are cleared only after creation and status query have succeeded, so a
    // failure keeps the state.
    reset_texts();
    if (p.engine) UI_STEPS_update_cue(p.engine, kCue);
    p.dimension_started = 0;
    p.pending = false;
    return 0;
}

void refresh_items() {
    if (rpo().engine) UI_STEPS_control_menu(rpo().engine);
}

// The horizontal reference of a Horizontal or Vertical dimension: asked
// only while the feature has neither kind of dimension. 3, or the menu's
// answer (1 Back, 2 Cancel); an error is returned in *error.
int ask_reference_direction(int* error) {
    Positioning& p = rpo();
    *error = 0;
    // The host allocates the list; it is freed before the early return, so both ways out release
    // it.
    RPO_constraint_s* constraints = nullptr;
    int count = 0;
    RPO_ask_constraints(FREC_ask_frec_of_tag(p.feature), &count, &constraints);
    bool has_reference = false;
    for (int i = 0; i < count; ++i)
        if (constraints[i].parms_class == Norvik::HORZ_DIST_PARMSClassId ||
            constraints[i].parms_class == Norvik::VERT_DIST_PARMSClassId)
            has_reference = true;
    SM_free(constraints);
    if (has_reference) return 3;
    p.reference_set = false;
    double reference[3] = {};
    int answer = 0;
    const tag_t object = UI_MODL_dref_sel_menu(1, p.matrix + 6, reference, &answer, error);
    // Back, Cancel, an error or no object leaves here before the matrix and the reference flag are
    // touched.
    if (*error != 0 || answer == 1 || answer == 2 || object == NULL_TAG) return answer;
    const double* x = p.matrix;
    p.matrix[3] = reference[1] * x[2] - reference[2] * x[1];
    p.matrix[4] = reference[2] * x[0] - reference[0] * x[2];
    p.matrix[5] = reference[0] * x[1] - reference[1] * x[0];
    b601(p.origin, p.matrix);
    p.reference_set = true;
    // The menu's answer 4 is passed on as the reversed flag.
    set_reference_direction(object, answer == 4);
    move_positioning_wcs(2, p.matrix, p.origin);
    return 3;
}

// The method menu changed: a response for the engine.
int method_action(UI_STEPS_data_p) {
    Positioning& p = rpo();
    // Choosing a new method while a row is open first completes that dimension: the row is closed,
    // its text sent, and the commit made, in that order, because commit_pending refuses an open
    // row.
    if (p.editable) {
        p.editable = false;
        send_expression();
        commit_pending();
        int status = 0;
        // An over-specified position also finishes here, unlike in fully_specified; only the
        // under-specified and the not-positioned status let the new method go on. An edit, with
        // creation_mode 0, does not finish this way.
        if (report_status(&status) == 0 && p.creation_mode && status != kUnderspecified && status != kNotPositioned) {
            p.finish = true;
            return UI_STEPS_OK;
        }
    }
    // Read by dialog_shown: the focus goes to the value, or to the name after Point onto Line.
    p.focus_value = p.method != kPointOntoLine;
    if (p.method == kPerpendicular) return UI_STEPS_OK;  // made by a pick in the step
    // Repeated only when Back is answered while a Horizontal or Vertical dimension of the hole
    // family is being made, so that the user returns to the reference question. The other ways
    // through return.
    for (;;) {
        validate_method();
        if (hole_family() && (p.method == kHorizontal || p.method == kVertical)) {
            int error = 0;
            const int answer = ask_reference_direction(&error);
            if (error != 0) return UI_STEPS_CANCEL;
            // Back 1 becomes -4 and Cancel 2 becomes -3, the same shift by 5 as in
            // as_dialog_answer.
            if (answer == 1 || answer == 2) return answer - 5;
        }
        int result = 0;
        // No object and no point are passed here; that is what sets the menu path apart from
        // object_picked, which supplies both.
        RPO_create_dim_for_hole(p.builder, kMethods[p.method].creation_option, p.method, p.auto_dimension, NULL_TAG,
                                nullptr, &p.dimension_started, &result);
        JAX_RPO_BUILDER_show_positioning_dimensions(p.builder);
        if (p.reference_set) b609(p.origin, p.matrix);
        if ((p.method == kHorizontal || p.method == kVertical) && result == 1 && hole_family()) continue;
        if (result == 1 || result == 2) {
            if (p.dimension_started) undo_last_dimension();
            return result - 5;
        }
        if (result != 3) return result - 5;
        load_expression();
        // These two take no typed value, so they are sent and created at once. Point onto Line
        // then stays in the dialog, while Point onto Point ends it with a code of its own. Line
        // onto Line is not among them and stays pending.
        if (p.method == kPointOntoLine || p.method == kPointOntoPoint) {
            send_expression();
            // A creation the host refused was shown and taken back: nothing
            // is pending, and the dialog stays for another method or pick.
            if (create_pending() != 0 || p.method == kPointOntoLine) {
                p.pending = false;
                return UI_STEPS_OK;
            }
            p.editable = false;
            report_status();
            p.finish = true;
            return kEndPointOntoPoint;
        }
        refresh_items();
        return UI_STEPS_OK;
    }
}

// Ends the dialog with the value row's code (the engine runs its action).
int end_with_value_code(UI_STEPS_data_p) { return kEndValueChanged; }

// Ending the event loop with the menu item's id is what leads the engine to method_action, which
// is registered under that id. The new method has to be stored before that, since the action reads
// it.
int method_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value) rpo().method = value->integer;
    mtEndEventLoop(dialog, kMethodItem);
    return 1;
}

int value_changed(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    Positioning& p = rpo();
    copy_text(p.value, value && value->text ? value->text : "");
    // Records the first text entered for this dimension; reset_texts empties it so the next one
    // starts afresh.
    if (p.first_value[0] == '\0') copy_text(p.first_value, p.value);
    MT_update_dialog_data(dialog);
    // The text goes to the builder on each change, without the name, so the displayed dimension
    // follows the typing; a name is added later by send_expression.
    JAX_RPO_BUILDER_set_expression(p.builder, p.value);
    JAX_RPO_BUILDER_show_positioning_dimensions(p.builder);
    if (p.finish) mtEndEventLoop(dialog, kEndValueChanged);
    return 1;
}

// Only fills an empty global feature record from the builder and leaves one that is already set
// alone.
int activation(DLG_cb_data_s*, void*, QJUI_value_cb_s* value) {
    if (value && value->reason == 1 && FREC_ask_global_feature_record() == NULL_TAG) {
        Norvik::FeatureBuilder* object = builder_object();
        if (Norvik::FEATURE_RECORD* frec = object ? object->GetFeature() : nullptr)
            FREC_set_global_feature_record(frec->Tag());
    }
    return 1;
}

int build_items(UI_STEPS_data_p engine) {
    MT_item_s* items = nullptr;
    int count = 0;
    // The items are addressed by fixed ids up to 13, so a list shorter than 14 is refused with 1
    // before any is touched.
    if (UI_STEPS_ask_items(engine, &items, &count) != 0 || count < kItemCount) return 1;
    // Static, so the pointers given to the menu remain valid after this function returns.
    static const char* labels[kMethodCount];
    static const char* bitmaps[kMethodCount];
    for (int i = 0; i < kMethodCount; ++i) labels[i] = kMethods[i].label, bitmaps[i] = kMethods[i].bitmap;
    // Each new dialog starts with Perpendicular, the method that waits for a pick, whatever the
    // last pass used.
    rpo().method = kPerpendicular;
    const int field = MT_ask_component_type(MT_EXPRESSION_FIELD_COMPONENT);
    mtVaAddItems(MT_BITMAP_CHOICE_ITEM, &items[kMethodItem], &rpo().method, "", kMethodCount, labels, bitmaps,
                 MT_SEPARATOR_ITEM, &items[kSeparatorItem], MT_ROLE50_CB_ITEM, &items[kActivationItem], activation,
                 static_cast<void*>(engine), MT_LABEL_ITEM, &items[kCurrentLabelItem], "Current Expression",
                 MT_TEXT_ITEM, &items[kNameItem], rpo().name, kTextSize, "", MT_LABEL_ITEM, &items[kEqualsItem], "=",
                 field, &items[kValueItem], rpo().value, kTextSize, "", 0);
    if (rpo().component) items[kValueItem].application_data = rpo().component->AskItemData(kFieldItemData);
    void* client = engine;
    mtVaAddExtendedAttributes(-2, 1, &items[kMethodItem], 5, MT_REASON_VALUE_CHANGED, method_changed, client, 0, 0,
                              1, &items[kValueItem], 5, MT_REASON_VALUE_CHANGED, value_changed, client, 0, 0, 0);
    return 0;
}

logical always_ready(UI_STEPS_data_p, int*, int*, const char**, int*) { return true; }

// Only ids 10 to 13, the expression row, depend on the state. Asking about one of them while the
// row is closed also empties its texts, so the expression must have been sent before the row
// closes.
logical item_available(UI_STEPS_data_p, int item) {
    if (item < kCurrentLabelItem || item > kValueItem) return true;
    if (!rpo().editable) reset_texts();
    return rpo().editable;
}

// Datums are accepted first, curves and points unless they belong to the feature itself, and faces
// and edges only on the target body. Types not named here are accepted too.
logical object_selectable(UI_STEPS_data_p, tag_t object) {
    int type = 0, subtype = 0;
    RM_ask_entity_type_and_subtype(object, &type, &subtype);
    if (type == ENTITY_TYPE_DATUM_PLANE || type == ENTITY_TYPE_DATUM_AXIS) return true;
    const bool curve_or_point = type == ENTITY_TYPE_POINT || type == ENTITY_TYPE_LINE || type == ENTITY_TYPE_ARC ||
                                type == ENTITY_TYPE_CONIC || type == ENTITY_TYPE_SPLINE;
    // The feature's own sketch, centre lines and positioning wireframe place nothing.
    if (curve_or_point) {
        Norvik::FEATURE_RECORD* owner = MODL_ask_feature_of_rm_entity(object);
        return owner == nullptr || owner->Tag() != rpo().feature;
    }
    if (type == ENTITY_TYPE_SOLID && (subtype == ENTITY_SUBTYPE_FACE || subtype == ENTITY_SUBTYPE_EDGE)) {
        // A sketch may be placed against faces and edges of any body, so the target test is
        // skipped.
        if (feature_type() == "SKETCH") return true;
        const tag_t body = subtype == ENTITY_SUBTYPE_FACE ? QX_face_ask_body_sm(object) : QX_edge_ask_body_sm(object);
        const tag_t target = BREF_ask_current_target(CM_ask_current_part_ptr());
        // A missing body or target rejects the object, so two null tags do not pass as equal.
        return body != NULL_TAG && target != NULL_TAG && ES_solid_ask_keldon_tag(body) == target;
    }
    return true;
}

// Sends and creates the pending dimension; the commit's result.
int apply(UI_STEPS_data_p engine) {
    Positioning& p = rpo();
    if (!p.editable) return 0;
    // For every method but Point onto Point this closes the row, without which the commit below
    // would return 0 and do nothing. With that method the row stays open.
    p.editable = p.method == kPointOntoPoint;
    send_expression();
    const int code = commit_pending();
    int status = 0;
    // Finishes on an over-specified position as well: 670283 ends the dialog, 670284 and 670339
    // keep it open.
    if (report_status(&status) == 0 && p.creation_mode && status != kUnderspecified && status != kNotPositioned) {
        p.finish = true;
        // The engine answers OK for this apply.
        if (DLG_cb_data_s* d = UI_STEPS_ask_dialog_data(engine)) mtEndEventLoop(d, UI_STEPS_OK);
    } else if (p.method != kPointOntoPoint && !p.pending) {
        if (DLG_cb_data_s* d = UI_STEPS_ask_dialog_data(engine)) mtChangeNavButtonSensitivity(d, 1, false);
        refresh_items();
    }
    return code;
}

// A pick while a row is open completes that dimension first, then starts the next one from the
// picked object. If the first already finishes the position, the dialog ends and the pick starts
// nothing.
void object_picked(UI_STEPS_data_p engine, tag_t object) {
    Positioning& p = rpo();
    if (p.editable) {
        if (p.first_value[0] == '\0') copy_text(p.first_value, p.value);
        if (DLG_cb_data_s* d = UI_STEPS_ask_dialog_data(engine)) MT_update_dialog_data(d);
        apply(engine);
        if (p.finish) {
            if (DLG_cb_data_s* d = UI_STEPS_ask_dialog_data(engine)) mtEndEventLoop(d, kEndValueChanged);
            return;
        }
    }
    validate_method();
    p.creation_option = kSelectionOption;
    double point[3] = {};
    int result = 0;
    RPO_create_dim_for_hole(p.builder, kSelectionOption, p.method, p.auto_dimension, object, point,
                            &p.dimension_started, &result);
    JAX_RPO_BUILDER_show_positioning_dimensions(p.builder);
    // Only answer 3 means that a dimension was started; otherwise no expression is loaded and the
    // row stays as it is.
    if (result != 3) return;
    load_expression();
    refresh_items();
    UI_STEPS_update_cue(engine, kEditCue);
    UI_STEPS_control_menu(engine);
    if (DLG_cb_data_s* d = UI_STEPS_ask_dialog_data(engine)) {
        mtSetFocusToItem(d, kValueItem);
        MT_set_default_action(d, UI_STEPS_CANCEL, 0);
    }
}

// A position that is already fully specified sets finish and returns before the commit, the
// markers and the focus. Otherwise a dimension left pending with a closed row is committed now.
void dialog_shown(DLG_cb_data_s* d, UI_STEPS_data_p engine) {
    Positioning& p = rpo();
    for (int method : p.hidden) MT_change_vis_within_item(d, kMethodItem, method, false);
    int status = 0;
    if (report_status(&status) == 0 && fully_specified(status)) {
        p.finish = true;
        return;
    }
    commit_pending();
    if (p.auto_dimension) {
        // The highlight and the marker set here are taken away by restore, which is why the entity
        // and the point are kept in the shared state.
        RPO_auto_entity(p.builder, &p.auto_entity, p.marker);
        if (p.auto_entity != NULL_TAG) DSS_HILT_highlight_object(p.auto_entity);
        DSS_TEMP_display_markers(-2, 3, 0, 4, 1, p.marker);
    }
    if (!p.editable) {
        UI_STEPS_update_cue(engine, kCue);
        mtChangeNavButtonSensitivity(d, 1, false);
    }
    mtSetFocusToItem(d, p.focus_value ? kValueItem : kNameItem);
}

UI_STEPS_functions_s callbacks() {
    UI_STEPS_functions_s f;
    f.apply_cb = apply;
    f.create_dialog_cb = build_items;
    f.item_sensitivity_cb = item_available;
    f.sel_filter_cb = object_selectable;
    f.select_cb = object_picked;
    f.ok_sensitivity_cb = always_ready;
    f.dialog_refresh_cb = dialog_shown;
    return f;
}

// The end of a positioning run: dimensions hidden, the work coordinate
// system back, the feature the global record again, the marker erased.
void restore() {
    Positioning& p = rpo();
    // Only a creation run hides the dimensions, although UI_RPO_create shows them for an edit too.
    if (p.creation_mode) hide_dimensions();
    move_positioning_wcs(3, p.matrix, p.origin);
    FREC_set_global_feature_record(p.feature);
    if (p.auto_dimension) {
        if (p.auto_entity != NULL_TAG) DSS_HILT_unhighlight_object(p.auto_entity);
        DSS_TEMP_display_markers(-2, 3, -1, 4, 1, p.marker);
    }
}

}  // namespace

// Must be called before UI_RPO_create, which asks this builder for its feature at once.
void UI_RPO_set_feature_builder(unsigned builder) { rpo().builder = builder; }

// Positions one feature and reports the outcome twice: the response tells OK, Cancel or Back, and
// the error is a host code or 0. Without a feature it answers Cancel with error 0 and returns
// before changing the display or the coordinate system, so there is nothing to restore.
void UI_RPO_create(int creation_mode, const double matrix[9], const double origin[3], int hidden_count,
                   const int* hidden, int* response, int* error) {
    Positioning& p = rpo();
    *response = UI_STEPS_OK;
    p.feature = find_feature();
    if (p.feature == NULL_TAG) {
        ERROR_internal(kSource, __LINE__, "Global feature record invalid during positioning");
        *response = UI_STEPS_CANCEL;
        *error = 0;
        return;
    }
    p.pending = p.editable = p.reference_set = false;
    p.creation_mode = creation_mode;
    // A null list gives an empty range, whatever the count says.
    p.hidden.assign(hidden, hidden + (hidden ? hidden_count : 0));
    p.marker[0] = p.marker[1] = p.marker[2] = 0.0;
    std::memcpy(p.matrix, matrix, sizeof p.matrix);
    // Works on the module's copy, so the caller's matrix is left as it was.
    orthonormalise(p.matrix);
    std::memcpy(p.origin, origin, sizeof p.origin);
    // Reads the feature and the creation mode, so both have to be in place by now.
    set_type_flags();
    p.creation_option = kSelectionOption;
    *error = 0;
    move_positioning_wcs(1, p.matrix, p.origin);
    move_positioning_wcs(2, p.matrix, p.origin);
    show_dimensions();

    int status = 0;
    *error = report_status(&status);
    while (*error == 0) {
        p.finish = false;
        // When creating, a fully specified position is applied without opening the dialog again.
        // An edit opens it regardless, or its dimensions could not be reached.
        if (creation_mode && fully_specified(status)) {
            p.finish = true;
            *response = UI_STEPS_OK;
            *error = apply_dimensions();
            break;
        }
        Norvik::FEATURE_RECORD* frec = FREC_ask_frec_of_tag(p.feature);
        const int answer = as_dialog_answer(UIFW_create_command("UICOMP_position", frec, nullptr));
        // A command the host could not start answers its error code: showing
        // the dialog again would ask the same forever.
        if (answer >= kHostErrorCodes) {
            *error = answer;
            break;
        }
        // Cancel leaves without applying the dimensions; the clean-up in restore still runs.
        if (answer == UI_STEPS_CANCEL) {
            *response = UI_STEPS_CANCEL;
            null_horz_vert_refs();
            break;
        }
        // Back has three meanings: after a finished Point onto Point the position is applied, with
        // no dimension counted in the pass it backs out of positioning, and otherwise one
        // dimension is given up and the loop goes on.
        if (answer == UI_STEPS_BACK) {
            if (p.method == kPointOntoPoint && p.finish) {
                *error = apply_dimensions();
                break;
            }
            if (p.dimensions_added == 0) {
                *response = UI_STEPS_BACK;
                break;
            }
            // The dialog has already undone the dimension and cleared the pending flag, so only
            // the count follows: from 2 added dimensions it drops to 1.
            if (!p.pending) --p.dimensions_added;
            *error = report_status(&status);
            continue;
        }
        if (answer == UI_STEPS_OK) {
            *response = UI_STEPS_OK;
            *error = apply_dimensions();
            // OK alone does not end the loop: unless a callback set finish, the status is read
            // again and another pass may follow.
            if (p.finish || *error != 0) break;
        }
        *error = report_status(&status);
    }
    restore();
}

void UI_RPO_create_dialog(Norvik::UICOMP_position* component, int* response) {
    // The dimension's value is typed into the host's expression field.
    if (!brevel::expression_field_available("ui_rpo", __LINE__)) {
        *response = UI_STEPS_CANCEL;
        return;
    }
    Positioning& p = rpo();
    p.component = component;
    // Counted anew in each pass; afterwards the loop uses it to tell undoing a dimension from
    // backing out altogether.
    p.dimensions_added = 0;
    p.dimension_started = 0;
    p.auto_entity = NULL_TAG;
    p.onto = false;
    p.confirm = 0;
    reset_texts();

    static const char* const filters[] = {"Edge"};
    const UI_STEPS_functions_s functions = callbacks();
    // A set-up that stops before the run gives the engine back, and the
    // module forgets it.
    brevel::ScopeExit forget_engine([&p] { p.engine = nullptr; });
    // Declared after forget_engine and therefore destroyed before it, so the module's pointer is
    // cleared only once the guard has done its work.
    brevel::StepsSetup setup([] {});  // the dialog's data is the module's own
    // A reference, so the engine created by UI_STEPS_init_ui_data lands directly in the guard that
    // looks after it.
    UI_STEPS_data_p& engine = setup.engine;
    if (UI_STEPS_init_ui_data(UI_STEPS_CREATE, kTitle, kItemCount, filters, 1, &functions,
                              "Adding positioning dimension ...", p.confirm, &p, &engine) != 0) {
        *response = UI_STEPS_CANCEL;
        return;
    }
    p.engine = engine;
    UI_STEPS_set_dialog_id(engine, kDialogId);
    static const UI_STEPS_sel_step_s steps[] = {{"##05Target Edge", kCue, "Edge", kStepFlags, nullptr}};
    static const UI_STEPS_sel_filter_s edge_filter[] = {{"Edge", UI_STEPS_MASK_EDGES, nullptr, nullptr}};
    UI_STEPS_setup_steps(engine, 0, steps, 1, nullptr, nullptr, edge_filter, 1);
    // Steps set: from here a host error leaves the engine to the host's
    // command boundary (the dialog's data is the module's own).
    setup.run();
    // Ties the codes that end the event loop to their handlers: 0 runs method_action and 13 runs
    // end_with_value_code, while OK has no handler of its own. The count passed below has to match
    // the rows.
    static const UI_STEPS_appl_action_s actions[] = {
        {kMethodItem, nullptr, method_action}, {UI_STEPS_OK, nullptr, nullptr}, {kValueItem, nullptr, end_with_value_code}};
    UI_STEPS_setup_appl_actions(engine, actions, 3);
    UI_STEPS_opt_set_item_offset(engine, kEngineOffset);
    UI_STEPS_set_confirm_vis(engine, false);
    UI_STEPS_suppress_steps(engine, true);
    UI_STEPS_opt_add_back(engine);
    UI_STEPS_set_dialog_resize_policy(engine, true);

    int answer = UI_STEPS_run_application(setup.run());
    p.engine = nullptr;
    // Back may arrive as 1 or as UI_STEPS_BACK. The newest dimension is undone only if this pass
    // added one, and both flags are cleared so that the next pass does not try to commit it.
    if (answer == 1 || answer == UI_STEPS_BACK) {
        if (p.dimensions_added > 0) {
            undo_last_dimension();
            p.pending = p.editable = false;
        }
    } else if (answer == kEndPointOntoPoint) {
        answer = UI_STEPS_OK;
    } else if (answer == UI_STEPS_OK && p.method != kPointOntoPoint) {
        create_pending();
    }
    *response = answer;
}
