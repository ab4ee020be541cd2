// Edit Sketch: picks the sketch to edit among the feature's and runs the
// editor that suits it. A sketch solved by constraints (type 1) goes to the
// sketcher's dimension dialog, which only the newer sketcher's demo mode
// allows; an older sketch goes to the classic sketcher, whose current
// sketch, positioning coordinate system, dimensions and view are put back
// whatever way its menu ends.
#include "feature_editing/edit_feature_sketch.h"

#include <exception>

#include "feature_editing/edit_frec.h"
#include "feature_editing/edit_ss_curve_menus.h"
#include "frame/host_exceptions.h"
#include "frame/scope_guards.h"
#include "hxcore/user_name.h"
#include "hxdialog/gt.h"
#include "hxdisplay/dss_layout.h"
#include "hxdisplay/dss_temp.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/dss_xcb.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec_display.h"
#include "hxfeature/frec_query.h"
#include "hxfeaturebuilders/positioning.h"
#include "hxmodel/hole_edit.h"
#include "hxsketch/classic_sketch.h"
#include "hxsketch/sket.h"
#include "hxsketch/skutil.h"
#include "hxsketchui/sketchui.h"

namespace {

using brevel::ss_edit::show_message;

constexpr int kBack = 1, kCancel = 2, kOk = 3, kPicked = 5, kEditAgain = 5;
constexpr int kConstraintSketch = 1;
// Where a host error of the dimension dialog is marked as passing.
constexpr const char* kExceptionSource = "edt_sweep_sketch";
constexpr int kExceptionLine = 154;

constexpr const char* kNotAssociated = "Selected sketch not associated with target feature.";
constexpr const char* kOldSketcher = "Selected sketch is not editable with QJOV_OLD_SKETCH enabled.";

// The positioning coordinate system the classic sketcher moves; saved
// (code 1) and put back (code 3) with the same record.
struct PositioningWcs {
    double matrix[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    double origin[3] = {0, 0, 0};
};

// The classic sketcher on one sketch, or the edit-parameters menu when the
// sketch belongs to the feature the host's edit update is editing.
void classic_sketch_edit(tag_t sketch, int* response) {
    Norvik::FEATURE_RECORD* feature = MODL_ask_feature_of_rm_entity(sketch);
    if (feature != nullptr && feature == CM_update_ask_edu_frec()) {
        edit_frec_menu(feature, response);
        return;
    }
    const tag_t view = DSS_VIEW_ask_work_view();
    PositioningWcs wcs;
    move_positioning_wcs(1, wcs.matrix, wcs.origin);
    // Put back in reverse order of the steps below: the current-sketch word
    // last, after the dimensions of the sketch it names are put away.
    brevel::ScopeExit restore([&] {
        brevel::end_all(
            [&] {
                tag_t face = NULL_TAG;
                ui_get_sketch_linked_face(sketch, &face);
                if (face != NULL_TAG) qm9008(face);
            },
            [&] {
                if (view != NULL_TAG && DSS_VIEW_ask_active_vseq_of_tag(view) == 0) BASE_replace_view(view);
            },
            [&] { move_positioning_wcs(3, wcs.matrix, wcs.origin); },
            [&] { SKET_activate_dims_of_sketch(sketch, false, false); }, [] { tolcom.current_sketch = 0; });
    });
    if (const int code = sktsel(Norvik::OM::UserObjectName::Get(sketch), &tolcom.current_sketch); code != 0) {
        // No sketch of that name for the classic sketcher: nothing edited.
        CMERR_print_error(code);
        *response = kCancel;
        return;
    }
    DSS_TEMP_erase_temp_display(0);
    do {
        *response = kCancel;
        if (const int code = skt101(sketch, response); code != 0) {
            CMERR_print_error(code);
            *response = kCancel;
        }
    } while (*response == kEditAgain);
    if (*response != kOk) DSS_TEMP_erase_temp_display(0);
    restore.end();
}

// The sketcher's dimension dialog with its view-change callback registered
// for the sketch's feature; the callback goes also when the dialog raises a
// host error, which then passes on.
void dimension_dialog(tag_t sketch, int* response) {
    void* feature = MODL_ask_feature_of_rm_entity(sketch);
    const auto callback = [feature](logical add) {
        return DSS_XCB_register_callback(DSS_XCB_VIEW_CHANGE, SKUTIL_view_change_cb, feature, add);
    };
    if (const int code = callback(true); code != 0) {
        CMERR_print_error(code);
        *response = kBack;
        return;
    }
    try {
        *response = SKET_UI_edit_dim_create_dialog(sketch);
    } catch (...) {
        const std::exception_ptr caught = std::current_exception();
        try {
            callback(false);
        } catch (...) {
            brevel::log_dropped_host_error();
        }
        brevel::rethrow_as_host(caught, kExceptionSource, kExceptionLine);
    }
    if (const int code = callback(false); code != 0) CMERR_print_error(code);
}

void edit_one_sketch(tag_t sketch, int* response) {
    if (SKET_ask_sketch_type(sketch) != kConstraintSketch) {
        classic_sketch_edit(sketch, response);
        return;
    }
    if (!SKET_is_sketch_in_demo()) {
        show_message(kOldSketcher);
        *response = kBack;
        return;
    }
    dimension_dialog(sketch, response);
}

bool in_list(tag_t sketches, tag_t sketch) {
    int position = -1;
    return sketch != NULL_TAG && KI_srchil(sketches, static_cast<int>(sketch), &position) == 0 && position > 0;
}

// A picked sketch of the list: one of type 1 by the dimension dialog (demo
// mode only), another by the classic sketcher (outside demo mode only).
void edit_picked_sketch(tag_t sketches, tag_t sketch, int* response) {
    if (!in_list(sketches, sketch)) {
        show_message(kNotAssociated);
        return;
    }
    const bool demo = SKET_is_sketch_in_demo();
    if (SKET_ask_sketch_type(sketch) == kConstraintSketch) {
        if (demo) {
            *response = SKET_UI_edit_dim_create_dialog(sketch);
        } else {
            show_message(kOldSketcher);
            *response = kBack;
        }
    } else if (!demo) {
        classic_sketch_edit(sketch, response);
    } else {
        show_message(kNotAssociated);
    }
}

// Several sketches: the user picks one after the other until Cancel, or
// Back with nothing picked.
void pick_and_edit(tag_t sketches, int* response) {
    const C_MSG_s title = C_MSG_title("Select Sketch to Edit*");
    for (;;) {
        tag_t picked = NULL_TAG;
        *response = kCancel;
        tol851(&title, response, &picked);
        const bool pick = *response == kOk || *response == kPicked;
        if (pick) edit_picked_sketch(sketches, picked, response);
        if (*response == kCancel) return;
        if (*response == kBack && !pick) return;
    }
}

}  // namespace

void edit_feature_sketch(tag_t sketches, int* response) {
    int count = 0;
    if (KI_colist(sketches, &count) != 0) count = 0;
    if (count == 0) {
        show_message(kNotAssociated);
        *response = kBack;
        return;
    }
    if (count > 1) {
        pick_and_edit(sketches, response);
        return;
    }
    tag_t sketch = NULL_TAG;
    if (KI_gtinli(sketches, 1, &sketch) != 0 || sketch == NULL_TAG) {
        show_message(kNotAssociated);
        *response = kBack;
        return;
    }
    edit_one_sketch(sketch, response);
}
