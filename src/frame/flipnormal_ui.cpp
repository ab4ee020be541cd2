// Reverse Normal. The user selects sheet bodies in an item dialog and sees
// each sheet's normal as a cone arrow; OK or Apply creates one reverse-normal
// feature per sheet under one undo mark, so a failure on any sheet takes back
// the features made for the others. The feature's highlight draws the
// reversed normal beside the host's own highlight.
#include "frame/flipnormal_ui.h"

#include "frame/feature_type_inquire.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdialog/sel.h"
#include "hxdisplay/dss_hilt.h"
#include "hxdisplay/dss_temp.h"
#include "hxentity/entity.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/feature_data.h"
#include "hxfeature/fmi.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/part.h"

namespace {

constexpr const char* kTitle = "Reverse Normal";
constexpr int kConeLabel = 17;   // the host's predefined label of normal cones
constexpr int kAllViews = -3;    // view option: every view
constexpr int kConeSize = 4;     // host size code of the cone head
constexpr int kYesAnswer = MT_OK_RESPONSE;  // the first message button

enum Item { DISPLAY_NORMAL, SELECTION, OK_CB, APPLY_CB, CLOSE_CB, OPEN_CB, EVENT_CB, ITEM_COUNT };

// The sheets the dialog holds, from the host allocator; one dialog at a time.
struct FLIPNORMAL_sheets_s {
    int count;
    tag_t* sheets;
};

struct FlipnormalModule {
    FLIPNORMAL_sheets_s held{0, nullptr};
    QJUI_selection_s selection{};
};

FlipnormalModule& module() {
    static FlipnormalModule m;
    return m;
}

// Midpoint and normal of the first face of a body; false when the body has
// no valid kernel body or no face.
bool first_face_normal(tag_t body, double point[3], double normal[3]) {
    tag_t kernel = ES_solid_ask_keldon_tag(body);
    if (kernel == NULL_TAG || !JQ_ENTITY_is(kernel)) return false;
    int n_faces = 0;
    tag_t* faces = nullptr;
    tag_t face = NULL_TAG;
    {
        brevel::ScopeExit free_faces([&] { JQ_MEMORY_free(faces); });
        if (JQ_BODY_ask_faces(kernel, &n_faces, &faces) != 0 || n_faces == 0) return false;
        face = qxlook(faces[0]);
    }
    return QX_face_ask_normal_at_midpoint(face, point, normal) == 0;
}

void draw_cone(const double point[3], const double direction[3]) {
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(kAllViews, &spec);
    DSS_TEMP_display_simple_conehead(&spec, kConeLabel, point, direction, kConeSize);
}

void show_normal(tag_t sheet) {
    double point[3], normal[3];
    if (first_face_normal(sheet, point, normal)) draw_cone(point, normal);
}

// Every normal cone shares one label, so hiding one hides them all.
void hide_normals() {
    DSS_TEMP_view_spec_s spec{};
    DSS_TEMP_get_view_spec_from_opt(kAllViews, &spec);
    DSS_TEMP_delete_by_label(spec, kConeLabel, true);
}

void show_sheets(const tag_t* sheets, int count, bool highlighted) {
    for (int i = 0; i < count; ++i) {
        show_normal(sheets[i]);
        if (highlighted) DSS_HILT_highlight_object(sheets[i]);
    }
}

void unhighlight_sheets(const tag_t* sheets, int count) {
    hide_normals();
    for (int i = 0; i < count; ++i) DSS_HILT_unhighlight_object(sheets[i]);
}

void free_held(FLIPNORMAL_sheets_s* held) {
    SM_free(held->sheets);
    held->sheets = nullptr;
    held->count = 0;
}

void set_sensitivity(DLG_cb_data_s* dialog, bool on) {
    mtChangeNavButtonSensitivity(dialog, 0, on);
    mtChangeNavButtonSensitivity(dialog, 1, on);
    mtChangeItemSensitivity(dialog, DISPLAY_NORMAL, on);
}

int accept_everything(tag_t, QJUI_selection_s*, void*) { return 1; }

// The selection changed: hold what the list holds now and show its normals.
int selection_changed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* held = static_cast<FLIPNORMAL_sheets_s*>(data);
    unhighlight_sheets(held->sheets, held->count);
    free_held(held);
    SEL_list_p list = SEL_ask_list(&module().selection);
    brevel::ScopeExit free_list([list] { SEL_free_list(list); });  // a later host error frees it too
    if (list != nullptr && list->count > 0) {
        held->sheets = static_cast<tag_t*>(SM_alloc(sizeof(tag_t) * static_cast<std::size_t>(list->count)));
        if (held->sheets != nullptr) {  // no memory: nothing is held
            for (int i = 0; i < list->count; ++i) held->sheets[i] = list->objects[i].object;
            held->count = list->count;
            show_sheets(held->sheets, held->count, true);
        }
    }
    mtSetSelectionData(dialog, SELECTION, held->count, held->sheets);
    set_sensitivity(dialog, held->count > 0);
    return 1;
}

// Sheets that have reverse-normal features already: the user confirms an
// additional one. False when the user declines.
bool confirm_existing_features(const FLIPNORMAL_sheets_s* held) {
    std::vector<tag_t> existing;
    for (int i = 0; i < held->count; ++i) {
        logical has_others = false;
        if (FLIPNORMAL_ask_other_features(held->sheets[i], &has_others) == 0 && has_others)
            existing.push_back(held->sheets[i]);
    }
    if (existing.empty()) return true;

    unhighlight_sheets(held->sheets, held->count);
    show_sheets(existing.data(), static_cast<int>(existing.size()), true);
    static const char* const one_sheet[] = {
        "One or more reverse normal features already exist on the highlighted\nsheet body. Do you want to create an "
        "additional reverse normal feature\non this sheet body?",
        "(If not, choose No and deselect this sheet body before completing\nthe function. Then, to reverse the normal "
        "on this sheet body, delete\nor suppress one of its existing reverse normal features.)"};
    static const char* const several_sheets[] = {
        "One or more reverse normal features already exist on the highlighted\nsheet bodies. Do you want to create "
        "additional reverse normal features\non these sheet bodies?",
        "(If not, choose No and deselect these sheet bodies before completing\nthe function. Then, to reverse the "
        "normal on these sheet bodies, delete\nor suppress one of the existing reverse normal features on each of "
        "them.)"};
    MT_BUTTONS_t buttons{{{true, "&Yes"}, {true, "&No"}, {false, nullptr}}};
    int answer = mtWarningDialog(kTitle, existing.size() == 1 ? one_sheet : several_sheets, 2, false, &buttons);
    unhighlight_sheets(existing.data(), static_cast<int>(existing.size()));
    show_sheets(held->sheets, held->count, true);
    return answer == kYesAnswer;
}

void report_construct_error(int code) {
    const char* lines[2] = {nullptr, nullptr};
    int count = 1;
    switch (code) {
    case 1: lines[0] = "Highlighted body is not a sheet."; break;
    case 6: lines[0] = "Reversed sheet will split target solid body."; break;
    case 7: lines[0] = "Cannot perform action."; break;
    default:
        lines[0] = "Cannot perform Reverse Normal on body.";
        lines[1] = "Unexpected processing error.";
        count = 2;
    }
    mtErrorDialog(kTitle, lines, count, false, nullptr);
}

int construct_one(tag_t sheet) {
    try {
        tag_t feature = NULL_TAG;
        return FLIPNORMAL_construct(sheet, &feature);
    } catch (const Norvik::Error::Exception& e) {
        // A thrown failure is handled like an answered one: nothing is half made.
        return e.askCode() != 0 ? e.askCode() : ERROR_INTERNAL_CODE;
    }
}

// OK and Apply: one feature per held sheet, all under one undo mark. True
// when every sheet got its feature.
bool create_features(const FLIPNORMAL_sheets_s* held) {
    if (!confirm_existing_features(held)) return false;

    unhighlight_sheets(held->sheets, held->count);
    int mark = CMERR_set_undo_mark(kTitle);
    mtStatusAreaImmediate("Creating reverse normal feature...");
    int code = mark == 0 ? ERROR_INTERNAL_CODE : 0;  // without a mark nothing could be taken back
    {
        // A host exception leaves nothing of the features behind either.
        brevel::ScopeExit roll_back{[mark] {
            if (mark != 0) CMERR_undo_to_mark(mark, kTitle);
        }};
        for (int i = 0; i < held->count && code == 0; ++i) {
            hide_normals();
            code = construct_one(held->sheets[i]);
            if (code == 0) show_normal(held->sheets[i]);
        }
        roll_back.release();
    }
    if (code == 0) return true;

    if (mark != 0) CMERR_undo_to_mark(mark, kTitle);
    report_construct_error(code);
    // The selection stays as it was: show it as selected again.
    hide_normals();
    show_sheets(held->sheets, held->count, true);
    return false;
}

int ok_pressed(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    return create_features(static_cast<FLIPNORMAL_sheets_s*>(data)) ? 1 : 0;
}

int apply_pressed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    auto* held = static_cast<FLIPNORMAL_sheets_s*>(data);
    if (!create_features(held)) return 0;
    // Ready for a new selection.
    set_sensitivity(dialog, false);
    mtClearStatusArea();
    show_sheets(held->sheets, held->count, false);
    free_held(held);
    mtSetSelectionData(dialog, SELECTION, 0, nullptr);
    return 1;
}

int display_normal_pressed(DLG_cb_data_s*, void* data, QJUI_value_cb_s*) {
    auto* held = static_cast<FLIPNORMAL_sheets_s*>(data);
    if (held->count > 0) {
        hide_normals();
        show_sheets(held->sheets, held->count, false);
    }
    return 1;
}

int dialog_opened(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    set_sensitivity(dialog, static_cast<FLIPNORMAL_sheets_s*>(data)->count > 0);
    return 1;
}

// The host's event callback: for event 0, "Display Normal" follows whether
// the work part has top-level targets.
int dialog_event(DLG_cb_data_s* dialog, void*, QJUI_value_cb_s* value) {
    if (value == nullptr || value->integer != 0) return 1;
    int solids = 0, targets = 0;
    BREF_ask_num_of_top_targets(CONTEXT_ask_work_part(), &solids, &targets);
    if (targets > 0)
        mtChangeItemSensitivity(dialog, DISPLAY_NORMAL, true);
    else
        mtChangeSensWithinItem(dialog, DISPLAY_NORMAL, 0, false);
    return 1;
}

// Whatever way the dialog ends, nothing it showed or held stays behind.
void release_dialog_state(FLIPNORMAL_sheets_s* held) {
    unhighlight_sheets(held->sheets, held->count);
    free_held(held);
}

int dialog_closed(DLG_cb_data_s* dialog, void* data, QJUI_value_cb_s*) {
    mtSetSelectionData(dialog, SELECTION, 0, nullptr);
    mtClearStatusArea();
    release_dialog_state(static_cast<FLIPNORMAL_sheets_s*>(data));
    return 1;
}

int flipnormal_highlight(Norvik::FEATURE_RECORD* frec, logical highlight) {
    FLIPNORMAL_data_s data{};
    bool has_data = FLIPNORMAL_get_data(CM_ask_eid_of_object(frec), &data) == 0;
    tag_t body = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(frec));
    tag_t kernel = ES_solid_ask_keldon_tag(body);
    if (kernel == NULL_TAG || !JQ_ENTITY_is(kernel)) return 0;
    double point[3], normal[3];
    if (has_data && first_face_normal(body, point, normal)) {
        hide_normals();
        if (highlight) {
            draw_cone(point, data.direction);
            DSS_HILT_highlight_object(body);
        } else {
            DSS_HILT_unhighlight_object(body);
        }
    }
    return FMI_invoke_highlight(frec, highlight);
}

}  // namespace

void FLIPNORMAL_ui_create() {
    FlipnormalModule& m = module();
    brevel::SelectionScope scope(SEL_scope_work_part);
    brevel::ScopeExit cleanup([&m] { release_dialog_state(&m.held); });

    SEL_set_defaults(&m.selection, 32, 0x40000, accept_everything, nullptr, &m.held);
    const int bodies_only[1][3] = {{ENTITY_TYPE_SOLID, -1, -1}};
    SEL_enable_filter_triples(&m.selection, 1, bodies_only);

    MT_item_s items[ITEM_COUNT];
    mtVaAddItems(MT_BUTTON_ITEM, &items[DISPLAY_NORMAL], "Display Normal", static_cast<const char*>(nullptr),
                 MT_SELECTION_ITEM, &items[SELECTION], &m.selection, "Sheet Bodies",
                 MT_OK_CB_ITEM, &items[OK_CB], ok_pressed, &m.held,
                 MT_APPLY_CB_ITEM, &items[APPLY_CB], apply_pressed, &m.held,
                 MT_CLOSE_CB_ITEM, &items[CLOSE_CB], dialog_closed, &m.held,
                 MT_OPEN_CB_ITEM, &items[OPEN_CB], dialog_opened, &m.held,
                 MT_ROLE32_CB_ITEM, &items[EVENT_CB], dialog_event, &m.held, 0);
    mtVaAddExtendedAttributes(-2, 1, &items[DISPLAY_NORMAL], 5, MT_REASON_ACTIVATE, display_normal_pressed, &m.held, 0, 0,
                              1, &items[SELECTION], 5, MT_REASON_SELECTION_CHANGED, selection_changed, &m.held, 0, 0, 0);
    MT_attributes_s attributes{};
    mtSetDefaultAttributes(&attributes);
    mtDialogExtended("Select sheet bodies to reverse", kTitle, ITEM_COUNT, items, &attributes);
}

void FLIPNORMAL_init_ui_method() {
    const int parms = Norvik::FLIPNORMAL_feature_parmsClassId;
    FMI_set_inquire(parms, brevel::frame::feature_type_inquire);
    FMA_set_can_be_inquired(parms, true);
    FMI_set_highlight(parms, flipnormal_highlight);
}
