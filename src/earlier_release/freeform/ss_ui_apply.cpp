// Duvuda Vodurod's Apply: the strings handed to the mesh-surface builder,
// the create and edit commits under their undo marks, the body shown as the
// result and the face data moved onto it (see ss_ui.h).
#include <algorithm>
#include <cstdio>
#include <vector>

#include "earlier_release/freeform/ss_ui.h"
#include "frame/scope_guards.h"
#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxcore/om_object.h"
#include "hxcore/tag.h"
#include "hxdisplay/dss_object.h"
#include "hxdisplay/entity_hide.h"
#include "hxentity/entity.h"
#include "hxentity/entity_display.h"
#include "hxentity/rm_state.h"
#include "hxeval/evc.h"
#include "hxfeature/bref_frecs.h"
#include "hxfeature/feature_body_prep.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxfeaturebuilders/positioning.h"
#include "hxmodel/ffu_list.h"
#include "hxmodel/secsrf_law_ext.h"
#include "hxpartdoc/ao.h"
#include "hxpartdoc/update.h"
#include "hxsteps/edited_list.h"
#include "hxsteps/sc_section_query.h"
#include "hxundo/ja_session.h"
#include "hxundo/undo.h"

namespace {

constexpr int kFeatureType = 8;
constexpr int kPointEntityType = 2;
constexpr int kCreateBodyMode = 6;

// Lets the catch blocks in this file turn a host exception into a plain status, so a throwing call
// takes the same rollback path as one that returns an error.
int code_of(Norvik::Error::Exception& e) { return e.askCode(); }

// Returns a copy, so callers may change or delete the body while walking its faces. A null tag or
// a failed query gives an empty vector, which callers cannot tell from a body without faces.
std::vector<tag_t> faces_of(tag_t body) {
    std::vector<tag_t> out;
    int n = 0;
    tag_t* faces = nullptr;
    if (body != NULL_TAG && JQ_BODY_ask_faces(body, &n, &faces) == 0 && faces) {
        out.assign(faces, faces + n);
        SM_free(faces);
    }
    return out;
}

// The faces of the feature's bodies.
std::vector<tag_t> feature_faces(FEATURE_RECORD_p_t frec) {
    // Faces come in body order, then in the order the host lists them for each body. The result is
    // empty when the record is null or the query for its bodies fails.
    std::vector<tag_t> out;
    int n = 0;
    tag_t* brefs = nullptr;
    if (frec == nullptr || FREC_ask_brefs(frec, &n, &brefs) != 0 || brefs == nullptr) return out;
    brevel::ScopeExit free_brefs([brefs] { SM_free(brefs); });
    for (int i = 0; i < n; ++i)
        for (tag_t f : faces_of(BREF_ask_qjeid_of_bref(brefs[i]))) out.push_back(f);
    return out;
}

// Looks at the first body only and gives NULL_TAG for a null record, a failed query or a feature
// without bodies. The array of body references is freed on every path after the query succeeds.
tag_t first_body_of(FEATURE_RECORD_p_t frec) {
    int n = 0;
    tag_t* brefs = nullptr;
    if (frec == nullptr || FREC_ask_brefs(frec, &n, &brefs) != 0 || brefs == nullptr) return NULL_TAG;
    brevel::ScopeExit free_brefs([brefs] { SM_free(brefs); });
    return n > 0 ? BREF_ask_qjeid_of_bref(brefs[0]) : NULL_TAG;
}

// Face data moves from body `from` (or the feature's faces) to `to` (or the
// feature's faces): the surface-analysis flag, the default grid counts and
// the references of the source faces.
void transfer_face_data(FEATURE_RECORD_p_t frec, tag_t from, tag_t to) {
    // Equal tags mean there is nothing to move. This also covers two null tags, which would both
    // stand for the feature's own faces.
    if (from == to) return;
    // Both face lists are read before anything is written. The source body must therefore still be
    // alive, which is why place_display_body calls this before it deletes the old body.
    const std::vector<tag_t> source = from != NULL_TAG ? faces_of(from) : feature_faces(frec);
    const std::vector<tag_t> target = to != NULL_TAG ? faces_of(to) : feature_faces(frec);
    if (source.empty() || target.empty()) return;
    // Only the first source face is asked, and its flag goes to every target face. Flags that
    // differ from face to face on the source are not kept.
    const logical analysis = ES_read_srfanl(source.front());
    int u = 0, v = 0;
    // The grid counts are the session defaults, not values read from the source faces.
    QX_ask_default_face_grid_counts(&u, &v);
    for (tag_t face : target) {
        ES_write_srfanl(face, analysis);
        ES_write_grid_counts(face, u, v);
    }
    // References go from the source set to the target set as a whole. The two counts may differ,
    // for example 1 old face and 4 new ones, so no pairing of faces by position is assumed.
    AO_replace_multi_references(static_cast<int>(source.size()), source.data(), static_cast<int>(target.size()),
                                target.data());
}

// Undoes what show_result does in a preview: the faces put on list 0 there must come off before
// their body is hidden or deleted.
void leave_edited_list(tag_t body) {
    for (tag_t face : faces_of(body)) EDITED_LIST_remove_from_list(0, face);
}

// A display body that is not the feature's goes: hidden, regenerated, put
// to sleep and logged for deletion.
void delete_display_body(tag_t body) {
    // The faces leave the list first, while the body can still be asked for them. Logging the
    // deletion comes last, after the steps that still work on the live body.
    leave_edited_list(body);
    gt314(body);
    DSS_regenerate_object(body);
    RM_set_sleep_state(body, true);
    gt315s(body);
    UPDATE_log_entity_to_delete(body);
}

int build_profiles(SS_UI_data_t* data, CMP_profile_s* sections, CMP_profile_s* guides) {
    if (!data->builder_profile_loaded)
        if (int status = SS_UI_load_profile_to_builder(data->sections, data->builder, sections, 0); status != 0)
            return status;
    FFU_list_s* list = data->guides;
    // Guides are optional. With none listed, the guide string stays as new_profile made it and the
    // commit goes on with sections alone.
    const int n = list ? FFU_list_count(list) : 0;
    if (n > 0)
        if (int status = SS_UI_load_profile_to_builder(list, data->builder, guides, 1); status != 0) return status;
    return 0;
}

// The options and face constraints the builder commits with.
int set_builder_options(SS_UI_data_t* data) {
    if (int status = SKIN_journalx_surface_rebuilder_data(data->builder, data->rebuild, false); status != 0)
        return status;
    // The order is fixed as G0, G1, intersection, the same order in which SS_UI_apply fills the
    // buffers before a create.
    const char* texts[3] = {data->tolerance_texts[0], data->tolerance_texts[1], data->tolerance_texts[2]};
    if (int status = JAX_MESH_SURFACE_BUILDER_set_tolerance_string(data->builder, 3, texts); status != 0)
        return status;
    Norvik::FeatureBuilder* object = JA_BUILDER_ask_object(data->builder);
    // The id may resolve to no object or to a builder of another kind. Both end here, before any
    // setter is called through a null pointer.
    Norvik::MeshSurfaceBuilder* mesh = object ? object->AsMeshSurfaceBuilder() : nullptr;
    if (mesh == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    if (int status = mesh->SetAlignmentMethod(SS_UI_alignment_code(data->values->alignment)); status != 0)
        return status;
    if (int status = mesh->SetTransitionControl(SS_UI_transition_code(data->values->transition)); status != 0)
        return status;
    if (int status = JAX_MESH_SURFACE_BUILDER_set_face_constraint_direction(data->builder, data->values->direction);
        status != 0)
        return status;
    SS_UI_values_t& v = *data->values;
    int* continuity[SS_UI_SIDES] = {&v.start_section_continuity, &v.end_section_continuity,
                                    &v.start_guide_continuity, &v.end_guide_continuity};
    // This array and the one for continuity share one side order: start section, end section,
    // start guide, end guide. The loop pairs them by index, so a change of order in one must be
    // made in the other.
    tag_t* collector[SS_UI_SIDES] = {&data->start_section_collector, &data->end_section_collector,
                                     &data->start_guide_collector, &data->end_guide_collector};
    int types[SS_UI_SIDES], flags[SS_UI_SIDES];
    tag_t collectors[SS_UI_SIDES];
    for (int side = 0; side < SS_UI_SIDES; ++side) {
        // A G0 side's collector is no constraint: it goes.
        if (*continuity[side] == 0 && *collector[side] != NULL_TAG) {
            if (Norvik::OM::Object* c = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(*collector[side])))
                FFU_ja_log_object_to_delete(c);
            *collector[side] = NULL_TAG;
        }
        // The flag tells whether a collector is present, the type carries the continuity.
        // Continuity 1 with a collector gives type 1, flag 1; continuity 1 without one gives type
        // 1, flag 0; continuity 0 always gives flag 0, since its collector was dropped above.
        types[side] = *continuity[side];
        flags[side] = *collector[side] != NULL_TAG ? 1 : 0;
        collectors[side] = *collector[side];
    }
    return JAX_MESH_SURFACE_BUILDER_set_face_constraint_collectors(data->builder, SS_UI_SIDES, flags, SS_UI_SIDES,
                                                                   collectors, SS_UI_SIDES, types);
}

// The commit's own successes: 0, and -2 and -3 (the host built the surface
// with a warning the report shows).
bool commit_succeeded(int status) { return status == 0 || status == -2 || status == -3; }

// Creates (data->frec null) or edits the feature through the builder.
int commit(SS_UI_data_t* data, tag_t* feature) {
    CMP_profile_s* sections = nullptr;
    CMP_profile_s* guides = nullptr;
    // Both strings belong to this function and are disposed of on every return, after a good
    // commit as well. The null tests cover a return before the second string was made.
    brevel::ScopeExit dispose([&] {
        if (sections) JAX_MESH_PROFILE_STRING_dispose(sections);
        if (guides) JAX_MESH_PROFILE_STRING_dispose(guides);
    });
    if (int status = JAX_MESH_SURFACE_BUILDER_new_profile(data->builder, &sections); status != 0) return status;
    if (int status = JAX_MESH_SURFACE_BUILDER_new_profile(data->builder, &guides); status != 0) return status;
    // Strings and options are set before the undo mark is made, so a failure in them returns
    // without a mark to clean up here. Rolling back is then left to the mark SS_UI_apply holds.
    if (int status = build_profiles(data, sections, guides); status != 0) return status;
    if (int status = set_builder_options(data); status != 0) return status;
    const bool creating = data->frec == nullptr;
    const char* name = creating ? "Duvuda Vodurod Create" : "Duvuda Vodurod Edit";
    int mark = 0;
    if (int status = JAX_SESSION_set_undo_mark(UNDO_QJ_invisible, name, &mark); status != 0) return status;
    int result = 0;
    unsigned made = 0;
    // An exception becomes an ordinary result, so the mark below is still undone and deleted and
    // the strings are disposed of.
    try {
        result = JAX_FEATURE_BUILDER_commit_feature(data->builder, &made);
    } catch (Norvik::Error::Exception& e) {
        result = code_of(e);
    }
    // The undo must come before the deletion, because it needs the mark. Results -2 and -3 keep
    // the new state and are returned to the caller as they are.
    if (!commit_succeeded(result)) JAX_SESSION_undo_to_mark(mark, name);
    JAX_SESSION_delete_undo_mark(mark, name);
    if (!commit_succeeded(result)) return result;
    *feature = made;
    if (creating && made != NULL_TAG) {
        // Later commits edit the feature just made.
        Norvik::FeatureBuilder* object = JA_BUILDER_ask_object(data->builder);
        // SS_UI_apply does its part of the same switch by storing the new feature's record in
        // data->frec. If either setter fails, its status is returned and the caller undoes the
        // creation.
        if (Norvik::MeshSurfaceBuilder* mesh = object ? object->AsMeshSurfaceBuilder() : nullptr) {
            if (int status = mesh->SetEditMode(1); status != 0) return status;
            if (int status = mesh->SetFeature(made); status != 0) return status;
        }
    }
    return result;
}

void show_result(SS_UI_data_t* data, bool preview) {
    if (preview) {
        SS_UI_show_display_body(data, data->display_body, false);
        const std::vector<tag_t> faces = faces_of(data->display_body);
        // The faces stay on list 0 until leave_edited_list takes them off, when the next preview
        // or a final Apply replaces this body.
        if (!faces.empty()) EDITED_LIST_add_objects_to_list(0, static_cast<int>(faces.size()), faces.data());
    } else if (data->feature_body != NULL_TAG && data->display_body != NULL_TAG) {
        gt315s(data->display_body);
    }
}

// The display body after a successful commit (see the caller).
void place_display_body(SS_UI_data_t* data, bool preview, tag_t new_body, bool created) {
    // Only an edit preview brings a new body. A create, even as a preview, arrives with NULL_TAG
    // and falls through to showing the feature's own body.
    if (preview && new_body != NULL_TAG) {
        const tag_t old = data->display_body;
        // On the first preview of an edit there may be no display body yet, so the data comes from
        // the feature body, or from all the feature's faces if that is null too.
        transfer_face_data(data->frec, old != NULL_TAG ? old : data->feature_body, new_body);
        if (old != NULL_TAG) {
            leave_edited_list(old);
            // The feature's own body is only hidden, because the feature still owns it. A body
            // made for an earlier preview has no other use and is deleted.
            if (old == data->feature_body)
                SS_UI_show_display_body(data, old, true);
            else
                delete_display_body(old);
        }
        data->display_body = new_body;
        return;
    }
    const tag_t feature_body = first_body_of(data->frec);
    if (data->display_body != NULL_TAG && data->display_body != data->feature_body) {
        // Data on the temporary body's faces would be lost with it, so it moves to the feature
        // body first. A null feature body makes the transfer use the faces of the feature's
        // record.
        transfer_face_data(data->frec, data->display_body, data->feature_body);
        delete_display_body(data->display_body);
    }
    data->display_body = feature_body;
    if (created) data->feature_body = feature_body;
}

}  // namespace

// Codes by position: none is a point, 0; only the first, 1; only a later one, 2; two points, 3,
// wherever they lie; each further point adds 1. For point, curve, point the code goes 1, then 3.
// For three points it goes 1, 3, 4.
int SS_UI_point_code(int n, const bool* is_point) {
    int code = 0, earlier_points = 0;
    for (int i = 0; i < n; ++i) {
        if (!is_point[i]) continue;
        if (i == 0)
            code = 1;
        else if (earlier_points == 0)
            code = 2;
        else if (earlier_points == 1)
            code = 3;
        else
            code += 1;
        ++earlier_points;
    }
    return code;
}

// The caller frees the array with SM_free, but not the sections in it, which stay with the list
// entries. A null entry keeps its slot as a null section, so positions match the list. An empty
// list or a failed allocation gives count 0 and a null array.
void SS_UI_ask_sections(FFU_list_s* list, int* count, SC_section*** sections) {
    *count = 0;
    *sections = nullptr;
    const int n = list ? FFU_list_count(list) : 0;
    if (n <= 0) return;
    // Gathered first, so that a host error leaves no block behind.
    std::vector<SC_section*> gathered(static_cast<std::size_t>(n), nullptr);
    for (int i = 1; i <= n; ++i)
        if (auto* p = static_cast<SS_UI_profile_t*>(FFU_list_at(list, i))) gathered[i - 1] = p->section;
    *sections = static_cast<SC_section**>(SM_calloc(static_cast<std::size_t>(n), sizeof(SC_section*)));
    if (*sections == nullptr) return;
    std::copy(gathered.begin(), gathered.end(), *sections);
    *count = n;
}

// `which` is 0 for sections and 1 for guides; other values give count 0. A caller that passes null
// for `objects` gets the count alone; otherwise it owns the returned array and frees it with
// SM_free.
void SS_UI_get_profile_entities(SS_UI_data_t* data, int which, int index, int* count, unsigned** objects) {
    *count = 0;
    if (objects) *objects = nullptr;
    if (which != 0 && which != 1) return;
    FFU_list_s* list = which == 1 ? data->guides : data->sections;
    // The index is 0-based while the list counts from 1, so index 0 asks for entry 1.
    auto* p = list ? static_cast<SS_UI_profile_t*>(FFU_list_at(list, index + 1)) : nullptr;
    // When the list gives no entry, the string being picked is used, as it may not be listed yet.
    if (p == nullptr) p = data->current;
    if (p == nullptr || p->section == nullptr) return;
    int n = 0;
    tag_t* entities = nullptr;
    int* senses = nullptr;
    if (SC_section_ask_entities(p->section, &n, &entities, &senses) != 0) return;
    SM_free(senses);
    *count = n;
    if (objects)
        *objects = entities;
    else
        SM_free(entities);
}

// Each output may be null when the caller does not want it. The arrays handed over have one entry
// per section and belong to the caller, as do the inner curve arrays when `curves` is asked for.
int SS_UI_get_start_curves_and_direction(int n, SC_section** sections, unsigned** start_objects, int** directions,
                                         int** counts, unsigned*** curves, int* point_code, int* num_points) {
    std::vector<tag_t> starts(static_cast<std::size_t>(n));
    std::vector<int> dirs(static_cast<std::size_t>(n)), numbers(static_cast<std::size_t>(n));
    std::vector<tag_t*> lists(static_cast<std::size_t>(n), nullptr);
    std::vector<char> points(static_cast<std::size_t>(n), 0);
    // The host's curve arrays are freed on every way out unless handed over.
    bool handed = false;
    brevel::ScopeExit free_lists([&lists, &handed] {
        if (handed) return;
        for (tag_t* l : lists) SM_free(l);
    });
    for (int i = 0; i < n; ++i) {
        const tag_t section = sections[i] ? OM_ask_object_tag(sections[i]) : NULL_TAG;
        double distance = 0, angle = 0;
        if (sections[i]) SC_section_ask_tolerances(sections[i], &distance, nullptr, &angle);
        const int status = CMP_get_cvrs_and_direction_from_section_builder(
            section, 0, distance, angle, nullptr, &starts[i], &dirs[i], nullptr, nullptr, &numbers[i], &lists[i],
            nullptr, nullptr, nullptr);
        // The first section that fails ends the whole call before any output is written, and the
        // guard frees the curve arrays already fetched.
        if (status != 0) return status;
        int type = 0, subtype = 0;
        // A string counts as a point only if it holds exactly one entity and that entity is a
        // point. It has no direction to follow, so it gets -1, and the point itself serves as the
        // start object.
        if (numbers[i] == 1 && RM_ask_entity_type_and_subtype(lists[i][0], &type, &subtype) == 0 &&
            type == kPointEntityType) {
            points[i] = 1;
            dirs[i] = -1;
            starts[i] = lists[i][0];
        }
    }
    if (point_code && num_points) {
        std::vector<bool> is_point(points.begin(), points.end());
        // SS_UI_point_code needs a plain bool array, which a vector of bool cannot supply. The
        // code and the number of points cover the first 64 sections.
        bool flags[64] = {};
        int count = 0;
        for (int i = 0; i < n && i < 64; ++i) {
            flags[i] = is_point[static_cast<std::size_t>(i)];
            count += flags[i] ? 1 : 0;
        }
        *point_code = SS_UI_point_code(n < 64 ? n : 64, flags);
        *num_points = count;
    }
    // Copies a vector into a host block the caller can free with SM_free. For n = 0 it still
    // allocates one zeroed element, so a null output means a failed allocation and not an empty
    // list.
    const auto hand = [n](auto& vec, auto** out) {
        using T = std::remove_reference_t<decltype(vec[0])>;
        if (out == nullptr) return;
        *out = static_cast<T*>(SM_calloc(static_cast<std::size_t>(n > 0 ? n : 1), sizeof(T)));
        if (*out) std::copy(vec.begin(), vec.end(), *out);
    };
    hand(starts, start_objects);
    hand(dirs, directions);
    hand(numbers, counts);
    if (curves) {
        hand(lists, curves);
        // Ownership of the inner arrays passes only if the outer block was allocated. Otherwise
        // the guard still frees them.
        handed = *curves != nullptr;
    }
    return 0;
}

int SS_UI_load_profile_to_builder(FFU_list_s* list, unsigned builder, CMP_profile_s* profile, int which) {
    int n = 0;
    SC_section** sections = nullptr;
    SS_UI_ask_sections(list, &n, &sections);
    brevel::ScopeExit free_sections([sections] { SM_free(sections); });
    int point_code = 0, num_points = 0;
    // Only the point code is wanted here, so the array outputs are null and the fetched curve
    // arrays are freed inside the call.
    if (int status = SS_UI_get_start_curves_and_direction(n, sections, nullptr, nullptr, nullptr, nullptr,
                                                          &point_code, &num_points);
        status != 0)
        return status;
    std::vector<tag_t> tags(static_cast<std::size_t>(n));
    // A missing section stays in place as NULL_TAG, so the tags keep the positions from which the
    // point code was worked out.
    for (int i = 0; i < n; ++i) tags[i] = sections[i] ? OM_ask_object_tag(sections[i]) : NULL_TAG;
    const int kind = which == 0 ? JA_MESH_PROFILE_STRING_TYPE_SECTION : JA_MESH_PROFILE_STRING_TYPE_CROSS;
    return JAX_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, kind, kFeatureType, point_code, n,
                                                                tags.data(), false, profile);
}

void SS_UI_blank_body(unsigned body, bool hide) {
    if (body == 0) return;
    if (hide)
        gt314(body);
    else
        gt315s(body);
}

QF_CURVE_struct_s* SS_UI_convert_profile_to_curve(FEATURE_RECORD_p_t frec, CM_profile_s* profile,
                                                  double* tolerances, int* error) {
    if (error) *error = 0;
    // A null profile gives a null curve with the error still 0, so the error alone does not tell a
    // caller that a curve exists.
    if (profile == nullptr) return nullptr;
    static constexpr int joined[5] = {0, 1, 0, 0, 0};
    static constexpr int plain[5] = {0, 0, 0, 0, 0};
    QF_CURVE_struct_s* curve = nullptr;
    int status = CMP_cnvt_profile_2_ev_crv(profile, frec, tolerances, joined, &curve);
    // The second try runs only when the first gave no curve, and its status replaces the first
    // one. A failure of the first try is therefore not reported if the second works.
    if (curve == nullptr) status = CMP_cnvt_profile_2_ev_crv(profile, frec, tolerances, plain, &curve);
    if ((status != 0 || curve == nullptr) && error) *error = SS_UI_ERR_NO_CURVE;
    return status == 0 ? curve : nullptr;
}

void SS_UI_reset_section_cmp(SS_UI_data_t* data) {
    // Does nothing until a profile has been loaded. Afterwards the loaded string is swapped for a
    // fresh one and the flag cleared, which makes build_profiles load the sections from the list
    // at the next commit.
    if (!data->builder_profile_loaded) return;
    if (data->builder_profile) JAX_MESH_PROFILE_STRING_dispose(data->builder_profile);
    data->builder_profile = nullptr;
    JAX_MESH_SURFACE_BUILDER_new_profile(data->builder, &data->builder_profile);
    data->builder_profile_loaded = false;
}

void SS_UI_show_display_body(SS_UI_data_t*, tag_t body, bool hide) {
    if (body == NULL_TAG) return;
    if (hide) {
        gt314(body);
        DSS_regenerate_object(body);
        RM_set_sleep_state(body, true);
        gt315s(body);
        return;
    }
    // The body is woken first, then its faces get the grid counts, and only then is the display
    // regenerated, so that the new picture is built with those counts.
    RM_set_sleep_state(body, false);
    int u = 0, v = 0;
    QX_ask_default_face_grid_counts(&u, &v);
    for (tag_t face : faces_of(body)) ES_write_grid_counts(face, u, v);
    DSS_regenerate_object(body);
}

void SS_UI_apply(SS_UI_data_t* data, bool preview, int* error) {
    *error = 0;
    tag_t made = NULL_TAG;
    tag_t new_body = NULL_TAG;
    const bool creating = data->frec == nullptr;
    if (!creating) {
        int mark = 0;
        // This outer mark spans the commit and the making of the preview body, so a failure in
        // either takes both back. The mark inside commit covers the builder's commit alone.
        if (int status = JAX_SESSION_set_undo_mark(UNDO_QJ_visible, "Duvuda Vodurod Edit Frec", &mark); status != 0) {
            *error = status;
            return;
        }
        *error = commit(data, &made);
        if (commit_succeeded(*error) && made != NULL_TAG && preview) {
            try {
                tag_t body = NULL_TAG;
                // The preview shows a separate display body built from the feature's record. If
                // the host gives none, new_body stays null and the feature's own body is shown.
                if (FMI_invoke_create_body(data->frec, kCreateBodyMode, &body) == 0 && body != NULL_TAG &&
                    JQ_ENTITY_is(body))
                    BREF_create_display_qj_body(body, &new_body);
            } catch (Norvik::Error::Exception& e) {
                *error = code_of(e);
            }
        }
        if (!commit_succeeded(*error)) JAX_SESSION_undo_to_mark(mark, "Duvuda Vodurod Edit Frec");
        JAX_SESSION_delete_undo_marks_up_to_mark(mark, "Duvuda Vodurod Edit Frec", false);
    } else {
        const int mark = UNDO_QJ_set_mark(UNDO_QJ_user_invisible, "Duvuda Vodurod Create Frec");
        // Only a create formats the texts from the numeric tolerances, at up to ten significant
        // digits: 0.0254 gives "0.0254". An edit hands over the texts as they stand. Each of the
        // three buffers must hold SS_UI_TEXT_SIZE characters.
        for (int i = 0; i < 3; ++i)
            std::snprintf(data->tolerance_texts[i], SS_UI_TEXT_SIZE, "%.10g",
                          i == 0 ? data->g0_tolerance : i == 1 ? data->g1_tolerance : data->intersection_tolerance);
        *error = commit(data, &made);
        // With the record stored, the next Apply takes the edit branch, matching the edit mode
        // commit has set on the builder.
        if (commit_succeeded(*error) && made != NULL_TAG) data->frec = FREC_ask_frec_of_tag(made);
        if (!commit_succeeded(*error) && mark != 0) UNDO_QJ_undo_to_mark(mark, "Duvuda Vodurod Create Frec");
        if (mark != 0) UNDO_QJ_delete_to_mark(mark, "Duvuda Vodurod Create Frec");
    }
    // A failed run leaves the display body and its faces as they were. Codes -2 and -3 go on to
    // the display steps and stay in *error for the caller.
    if (!commit_succeeded(*error) || data->frec == nullptr) return;
    place_display_body(data, preview, new_body, creating);
    show_result(data, preview);
}
