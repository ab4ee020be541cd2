// The law extension's preview: while the law handles are active the sheet
// the current inputs would give is shown as an animation object, computed
// by the host's law extension surface builder from the handles' runtime
// laws and rebuilt with the dialog's rebuild options. An edited feature's
// own body is hidden meanwhile.
#include <climits>
#include <cstring>
#include <utility>

#include "frame/rebuild_options.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdialog/mt.h"
#include "hxdisplay/dss_view.h"
#include "hxdisplay/entity_hide.h"
#include "hxassemblyref/occ.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/ki_face.h"
#include "hxentity/rm_state.h"
#include "hxeval/evcrv.h"
#include "hxeval/evsrf.h"
#include "hxeval/law_ext_preview.h"
#include "hxfeature/cmerr.h"
#include "hxfeature/frec.h"
#include "hxfeature/topology_refs.h"
#include "hxmessages/messages.h"
#include "hxpartdoc/exp.h"
#include "surfaces_from_curves/ui_ext_dlg.h"
#include "hxmodel/anim_obj.h"
#include "hxmodel/secsrf_law_ext.h"
#include "hxmodelgeom/law.h"
#include "hxpartdoc/part.h"
#include "surfaces_from_curves/ui_ext_parts.h"

namespace {

constexpr int kSheetType = 70;
constexpr double kWholeStart = 0.0001, kWholeEnd = 0.999;

// The edited feature's body, in the work occurrence when working in context.
tag_t feature_body(UI_EXT_data_t* data) {
    if (data->creation_mode) return NULL_TAG;
    tag_t body = BREF_ask_qjeid_of_bref(BREF_ask_bref_of_frec(data->feature));
    const tag_t occurrence = CONTEXT_ask_work_occ();
    if (body != NULL_TAG && occurrence != NULL_TAG) {
        const tag_t in_context = OCC_find_occurrence(occurrence, body);
        if (in_context != NULL_TAG) body = in_context;
    }
    return body;
}

// The face of the edited feature's body when it has exactly one.
tag_t only_face(UI_EXT_data_t* data) {
    const tag_t body = feature_body(data);
    if (body == NULL_TAG) return NULL_TAG;
    int n = 0;
    tag_t* faces = nullptr;
    brevel::ScopeExit free_faces([&faces] { JQ_MEMORY_free(faces); });
    if (JQ_BODY_ask_faces(ES_solid_ask_keldon_tag(body), &n, &faces) != 0 || n != 1) return NULL_TAG;
    return QX_look_checking(faces[0]);
}

int preview_color(tag_t face) {
    if (face != NULL_TAG) {
        const int color = ES_read_face_color(face);
        if (color != -1) return color;
    }
    int color = RM_ask_creation_display_data(kSheetType, -1, 2);
    if (color == INT_MAX) color = RM_ask_creation_display_data(0, -1, 0);
    return color;
}

void set_display(UI_EXT_data_t* data, tag_t object, tag_t feature_face) {
    const int color = preview_color(feature_face);
    if (data->reference_face_count > 0) {
        const tag_t face = data->reference_faces[0];
        ANIM_OBJ_set_display(object, color, ES_read_shaded(face), ES_read_srfanl(face), QX_face_ask_normdir(face) < 0 ? -1 : 1, 0);
        return;
    }
    int mode = 0;
    DSS_VIEW_ask_display_mode(DSS_VIEW_ask_work_view(), &mode);
    ANIM_OBJ_set_display(object, color, mode == 2 || mode == 4, false, 1, mode);
}

// The first reference face's evaluator surface, facing as the face does in its body.
SURF* reference_surface(UI_EXT_data_t* data) {
    if (data->reference_face_count == 0) return nullptr;
    const tag_t kernel_face = ES_solid_ask_keldon_tag(data->reference_faces[0]);
    SURF* surface = nullptr;
    if (ev70u0p(kernel_face, &surface) != 0 || surface == nullptr) return nullptr;
    brevel::ScopeExit unreturned([surface] { evsrff(surface); });  // a host error on the way frees it
    tag_t kernel_surface = NULL_TAG;
    int reversed = 0;
    if (KI_idsoff(kernel_face, &kernel_surface, &reversed) == 0 && reversed) {
        SURF* s = surface;
        while (s->type == EVSRF_OFFSET_SURFACE_TYPE && s->base) {
            s->offset_distance = -s->offset_distance;
            s = s->base;
        }
        s->normal_reversed = !s->normal_reversed;
    }
    unreturned.release();
    return surface;
}

// The surface rebuilt with the dialog's options; null for a failure (the
// advanced method's failure is kept as the rebuild error and shown).
BSURF_DATA* rebuilt(UI_EXT_data_t* data, BSURF_DATA* surface) {
    REBUILD_data_s* options = nullptr;
    if (REBUILD_init_api_data(REBUILD_CREATE, &options) != 0 || options == nullptr) return nullptr;
    BSURF_DATA* result = nullptr;
    int error = 0;
    if (MODL_refit_flip_rb_data(data->rebuild, options) == 0) MODL_refit_split_rb_bs(surface, options, &result, &error);
    REBUILD_init_api_data(REBUILD_FREE, &options);
    if (error != 0 && data->options->rebuild_method == UI_EXT_REBUILD_ADVANCED) {
        data->rebuild_error = UI_EXT_REBUILD_ERROR;
        MODL_refit_ui_disp_rb_err_area(UI_EXT_REBUILD_ERROR, data->rebuild);
    } else {
        data->rebuild_error = 0;
    }
    if (error != 0 && result) ev4350(result), result = nullptr;
    return result;
}

// The sheet of the current inputs; null for a failure.
BSURF_DATA* compute_surface(UI_EXT_data_t* data, const double tolerances[2]) {
    SURF* face_surface = nullptr;
    QF_CURVE_struct_s* trimmed = nullptr;
    int laws[3] = {0, 0, 0};
    BSURF_DATA* surface = nullptr;
    // What the computation made goes whatever way it ends.
    brevel::ScopeExit release([&] {
        if (face_surface) evsrff(face_surface);
        if (trimmed) evcrvf(trimmed);
        for (int id : laws)
            if (id != 0) MODL_law_id_free(id);
    });
    brevel::ScopeExit free_surface([&surface] {
        if (surface) ev4350(surface);
    });
    face_surface = reference_surface(data);
    double range[2] = {0, 1};
    GLS_ask_end_system_parameters(&data->law_handles, range);
    int status = 0;
    if (range[0] > kWholeStart || range[1] < kWholeEnd) {
        status = GLS_create_trimmed_runtime_law(&data->law_handles, range, &trimmed, laws);
        range[0] = 0, range[1] = 1;
    } else {
        status = GLS_create_runtime_law(&data->law_handles, laws);
    }
    if (status != 0) return nullptr;
    const UI_EXT_options_t& o = *data->options;
    const int ints[SECSRF_LAW_EXT_INT_OPTIONS] = {0, data->reference_face_count, o.merge_faces, o.both_sides, 0, 1};
    const double reals[SECSRF_LAW_EXT_REAL_OPTIONS] = {tolerances[1], 0, 0, 0, 0, 0, 0, range[0], range[1]};
    const double tolerance_pair[2] = {tolerances[0], 0};
    const double reserved[10] = {};
    try {
        if (SECSRF_mk_law_ext_bs(data->reference_face_count, data->sewn_body, data->reference_direction, face_surface,
                                 trimmed ? trimmed : data->base_curve, nullptr, ints, reals, laws[0], laws[1], laws[2],
                                 UI_EXT_VERSION_LEVEL, tolerance_pair, reserved, &surface) != 0)
            return nullptr;
    } catch (const Norvik::Error::Exception&) {
        return nullptr;  // the builder's failure is the preview's
    }
    if (surface && data->rebuild && data->options->rebuild_method != UI_EXT_REBUILD_NONE) {
        BSURF_DATA* result = rebuilt(data, surface);
        ev4350(surface);
        surface = result;
    }
    BSURF_DATA* made = surface;
    surface = nullptr;
    return made;
}

}  // namespace

int UI_EXT__begin_animation(UI_EXT_data_t* data) {
    if (!data->options->show_preview || data->animation_object != NULL_TAG ||
        data->current_step != UI_EXT_STEP_DEFINE_LAW)
        return 0;
    int count = 0;
    tag_t* entities = nullptr;
    UI_EXT__get_profile_entities(data, 0, &count, &entities);
    const tag_t first = count > 0 ? entities[0] : NULL_TAG;
    SM_free(entities);
    if (first == NULL_TAG) return 0;
    const tag_t occurrence = CONTEXT_ask_work_occ();
    const tag_t owner = occurrence != NULL_TAG ? occurrence : first;
    const tag_t target = only_face(data);
    data->preview_wrapper = static_cast<SURF*>(evallo(static_cast<int>(sizeof(SURF)), "evsrfu"));
    if (data->preview_wrapper == nullptr) return 0;
    data->preview_wrapper->type = BSURF_SURFACE_TYPE;
    data->preview_wrapper->bsurf = nullptr;
    // The record is the preview's only once its animation object exists.
    brevel::ScopeExit unused_wrapper([data] { SM_free(std::exchange(data->preview_wrapper, nullptr)); });
    data->animation_object = ANIM_OBJ_create(ANIM_OBJ_KIND_SURFACE, owner, target, NULL_TAG, data->preview_wrapper);
    if (data->animation_object == NULL_TAG) return 0;
    unused_wrapper.release();
    set_display(data, data->animation_object, target);
    if (const tag_t body = feature_body(data); body != NULL_TAG) {
        gt314(body);
        data->hidden_body = body;
    }
    return 0;
}

int UI_EXT__do_animation(UI_EXT_data_t* data) {
    if (data->animation_object == NULL_TAG) return 0;
    mtClearStatusArea();
    double tolerances[2] = {0, 0};
    const tag_t part = CONTEXT_ask_work_part();
    if (EXP_ask_value_of_exp_str(part, data->options->angle_tolerance, &tolerances[1]) != 0 ||
        EXP_ask_value_of_exp_str(part, data->options->distance_tolerance, &tolerances[0]) != 0) {
        CMERR_print_error(UI_EXT_ERR_PREVIEW);
        return UI_EXT_ERR_PREVIEW;
    }
    BSURF_DATA* surface = compute_surface(data, tolerances);
    if (surface == nullptr) {
        // The previous preview stays on the screen.
        CMERR_print_error(UI_EXT_ERR_PREVIEW);
        return UI_EXT_ERR_PREVIEW;
    }
    if (data->preview_surface) ev4350(data->preview_surface);
    data->preview_surface = surface;
    if (CONTEXT_ask_work_occ() != NULL_TAG) ANIM_OBJ_adjust_geomery(surface, 4, 3);
    data->preview_wrapper->bsurf = surface;
    ANIM_OBJ_update_geometry(data->animation_object, nullptr, data->preview_wrapper);
    return 0;
}

// The body hidden at the start is shown again (not asked again: the host
// may no longer answer it), and every part goes even when a host error
// stops another; the first error then passes on.
int UI_EXT__end_animation(UI_EXT_data_t* data) {
    if (data->animation_object == NULL_TAG) return 0;
    brevel::end_all(
        [data] {
            if (const tag_t body = std::exchange(data->hidden_body, NULL_TAG); body != NULL_TAG) gt315s(body);
        },
        [data] { ANIM_OBJ_delete(std::exchange(data->animation_object, NULL_TAG)); },
        [data] {
            if (data->preview_surface) ev4350(std::exchange(data->preview_surface, nullptr));
        },
        [data] {
            if (data->preview_wrapper) {
                data->preview_wrapper->bsurf = nullptr;
                SM_free(std::exchange(data->preview_wrapper, nullptr));
            }
        });
    return 0;
}
