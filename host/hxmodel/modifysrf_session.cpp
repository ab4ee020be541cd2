// Session lines of the modify-surface services:
//   modify-surface refit1 6 f1 [new]
//   expect modify-surface refit1 6
//   expect modify-surface refit1 none
//   editff-feature edit1 sheet1 10 [75]
// `modify-surface` records a feature the way a tool does (allocate a record,
// fill it, create the feature, free the record; a Pole Smoothing record
// carries the tool's start settings on the face, a Match Edge record a match
// of the face's first boundary edge against no target) and journals the outcome as
// event `modify-surface.created` {name, type, code}; the feature is bound to
// NAME only when it was made. The expectation reads the feature back through
// MODIFYSRF_populate_parm. `editff-feature` records an Edit Freeform
// feature (type 2) on the body's first face the way the free-form editor
// does: the record carries the edit option, the fit version (75 unless
// given) and the face's surface (a flat patch for a face without a
// B-surface); the same event tells the outcome, with type 2.
#include <string>

#include "hxentity/entity.h"
#include "hxcore/sm.h"
#include "hxmodel/modifysrf.h"
#include "hxmodel/modifysrf_cores.h"
#include "standin/host_call.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

void check_new(const Line& line) {
    if (line.arg_count() == 4 && line.arg(3) != "new") throw SessionError("expected \"new\", got \"" + line.arg(3) + "\"");
}

// What Pole Smoothing records for a face with its start settings (a host
// block the record owns; null when memory runs out: a record without one).
void* pole_smoothing_core(tag_t face) {
    auto* core = static_cast<PREG_CORE_data_t*>(SM_calloc(1, sizeof(PREG_CORE_data_t)));
    if (core == nullptr) return nullptr;
    core->face = face;
    core->u_min = core->u_max = core->v_min = core->v_max = 1;
    core->smoothing_factor = 1.0;
    core->modification_percentage = 100.0;
    return core;
}

// What Match Edge records for a face: a match of its first boundary edge
// (an edge of this face alone, on side 1 as the stand-in's edges are)
// against no target, with the command's start settings (a host block the
// record owns; null when memory runs out or the face has no such edge).
void* match_edge_core(const hx::entity::Entity& face) {
    tag_t edit_edge = NULL_TAG;
    for (tag_t edge : face.edges) {
        const hx::entity::Entity* e = hx::entity::find(edge);
        if (e != nullptr && e->faces.size() == 1) {
            edit_edge = edge;
            break;
        }
    }
    if (edit_edge == NULL_TAG) return nullptr;
    auto* core = static_cast<MATCH_E_data_t*>(SM_calloc(1, sizeof(MATCH_E_data_t)));
    if (core == nullptr) return nullptr;
    core->method = 1;  // Edge to Face
    core->edge_side = 1;
    core->edit_edge = edit_edge;
    core->parent_face = face.tag;
    core->parent_kernel_face = face.kernel;
    core->g0 = core->g1 = 1;
    core->opposite = 1;
    core->edge_degree = core->depth_degree = 3;
    core->edge_patches = core->depth_patches = 2;
    core->range = 1.0;
    core->depth = core->skew = 0.5;
    core->end_parameter = 1.0;
    core->surface_version = 44;
    return core;
}

// Creates the feature of a filled record, frees the record and journals the
// outcome; NAME is bound to the feature when it was made.
void create_and_bind(Replay& replay, const std::string& name, MODIFYSRF_data_t* record, int code, int type) {
    Norvik::FEATURE_RECORD* feature = nullptr;
    if (code == 0) {
        try {
            MODIFYSRF_create_frec(record, &feature, &code);
        } catch (...) {
            hx::modifysrf::release(record);
            throw;
        }
    }
    hx::modifysrf::release(record);
    hx::journal().add_event("modify-surface.created", {name, std::to_string(type), std::to_string(code)});
    if (feature != nullptr) replay.bind(name, "feature", feature->Tag());
}

const KeywordRegistrar modify_surface_kw{{
    "modify-surface", "modify-surface NAME TYPE FACE [new]", 3, 4,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const long long type = line.integer(1);
        const hx::entity::Entity* face = hx::entity::find(tag_word(replay, line.arg(2)));
        if (face == nullptr || face->body == NULL_TAG) throw SessionError("\"" + line.arg(2) + "\" is no face");
        const hx::entity::Entity* body = hx::entity::find(face->body);
        MODIFYSRF_data_t* record = nullptr;
        const int code = MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &record);
        if (code == 0) {
            record->type = static_cast<int>(type);
            record->create_as_new = line.arg_count() == 4 ? 1 : 0;
            record->face = face->kernel;
            record->body = body ? body->kernel : NULL_TAG;
            if (type == MODIFYSRF_TYPE_POLE_SMOOTHING) record->core = pole_smoothing_core(face->tag);
            if (type == MODIFYSRF_TYPE_MATCH_EDGE) record->core = match_edge_core(*face);
        }
        create_and_bind(replay, line.arg(0), record, code, static_cast<int>(type));
    },
    check_new,
}};

const KeywordRegistrar editff_feature_kw{{
    "editff-feature", "editff-feature NAME BODY OPTION [VERSION]", 3, 4,
    [](Replay& replay, const Line& line) {
        if (replay.has(line.arg(0))) throw SessionError("\"" + line.arg(0) + "\" is already bound");
        const hx::entity::Entity* body = hx::entity::find(static_cast<tag_t>(replay.lookup(line.arg(1), "body")));
        if (body == nullptr || body->faces.empty()) throw SessionError("\"" + line.arg(1) + "\" is no body with faces");
        const hx::entity::Entity* face = hx::entity::find(body->faces.front());
        const int option = static_cast<int>(line.integer(2));
        const int version = line.arg_count() == 4 ? static_cast<int>(line.integer(3)) : 75;
        MODIFYSRF_data_t* record = nullptr;
        const int code = MODIFYSRF_init_api_data(MODIFYSRF_INIT_CREATE, 0, &record);
        if (code == 0) {
            record->type = MODIFYSRF_TYPE_EDIT_FREEFORM;
            record->edit_option = option;
            record->version = version;
            record->face = face->kernel;
            record->body = body->kernel;
            record->surface = hx::modifysrf::surface_for(face->tag);
        }
        create_and_bind(replay, line.arg(0), record, code, MODIFYSRF_TYPE_EDIT_FREEFORM);
    },
    [](const Line& line) {
        line.integer(2);
        if (line.arg_count() == 4 && line.integer(3) <= 0) throw SessionError("the fit version must be above 0");
    },
}};

const ExpectationRegistrar modify_surface_kind{{
    "modify-surface", "modify-surface FEATURE TYPE|none", 2, 2,
    [](Replay& replay, const Line& line) -> std::string {
        const std::string& wanted = line.arg(1);
        const tag_t tag = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        MODIFYSRF_data_t* record = nullptr;
        int error = 0;
        MODIFYSRF_populate_parm(hx::feature::record(tag), 1, &record, &error);
        // A programmed or injected failure may answer an error with no record.
        const bool read = error == 0 && record != nullptr;
        const std::string found = read ? "type " + std::to_string(record->type)
                                       : "none (error " + std::to_string(error) + ")";
        const bool holds = read ? wanted == std::to_string(record->type) : wanted == "none";
        hx::modifysrf::release(record);
        return holds ? "" : found;
    },
    {"modify-surface.created", "MODIFYSRF_populate_parm"},
    [](const Line& line) {
        if (line.arg(1) != "none") line.integer(1);
    },
}};

}  // namespace
}  // namespace hx::session
