// Session lines of the free-form edit objects: an edit object on a face or
// curve (started, its handles shown), a move of its selected poles, its
// deletion, the poles a user selects; and what a session can expect of the poles of the
// model and of the calls the objects received.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/xfm_object.h"
#include "standin/real_text.h"
#include "standin/session.h"

namespace {

using hx::session::ExpectationRegistrar;
using hx::session::KeywordRegistrar;
using hx::session::Line;
using hx::session::Replay;
using hx::session::SessionError;

XFM_s* edit_object(const Replay& replay, const std::string& name) {
    auto* object = reinterpret_cast<XFM_s*>(replay.lookup(name, "edit-object"));
    if (XFM_ask_methods(object) == nullptr) throw SessionError("the edit object \"" + name + "\" no longer exists");
    return object;
}

int init_schemas() {
    for (auto init : {BC_init_schema, BCA_init_schema, BS_init_schema, BSA_init_schema, XFM_init_schema,
                      XCPL_init_schema, XCPT_init_schema, XSPL_init_schema, XSPT_init_schema, XFM_PNT_init_schema,
                      XFM_PLINE_init_schema, XFM_DLG_init_schema, LCH_init_schema, XFM_LN_init_schema})
        if (int s = init()) return s;
    return 0;
}

// Makes the edit object of a face (by poles, XSPL) or curve (XCPL), starts and shows it.
void create(Replay& replay, const Line& line) {
    const tag_t entity = hx::session::tag_word(replay, line.arg(1));
    double first[3];
    if (!hx::xfm::entity_pole(entity, 0, 0, first))
        throw SessionError("\"" + line.arg(1) + "\" is neither a face with a B-surface nor a curve with points");
    if (int s = init_schemas()) throw SessionError("the free-form schemas answered " + std::to_string(s));
    // A face has two rows of poles at least, a curve one.
    const Norvik::OM::ClassId cls = hx::xfm::entity_pole(entity, 0, 1, first) ? XSPL_c : XCPL_c;
    XFM_create_s data{entity, 0, nullptr};
    auto* object = reinterpret_cast<XFM_s*>(OM_ask_class_descriptor(cls)->create(cls, &data));
    if (object == nullptr) throw SessionError("no edit object is made on \"" + line.arg(1) + "\"");
    // As the commands begin an edit: start, then show the object at once.
    XFM_ask_methods(object)->start(object);
    XFM_ask_methods(object)->redisplay(object);
    replay.bind(line.arg(0), "edit-object", reinterpret_cast<std::uintptr_t>(object));
}

// A mode-MODE move of the selected poles along (X, Y, Z) by VALUE, as a drag step hands it over.
void move(Replay& replay, const Line& line) {
    XFM_s* object = edit_object(replay, line.arg(0));
    TRASNF_DESCRIPTOR_s d{};
    d.mode = static_cast<int>(line.integer(2));
    for (int k = 0; k < 3; ++k) d.direction[k] = line.real(3 + static_cast<std::size_t>(k));
    d.value = line.real(6);
    d.pole_index = d.anchor_pole = -1;
    d.dragging = d.begun = 1;
    int status = 0;
    XFM_ask_methods(object)->move(object, &d, 0, &status);
    if (status != 0) throw SessionError("the move answered " + std::to_string(status));
}

// The command that used the edit object ends it: its handles and the object go.
void end_edit_object(Replay& replay, const Line& line) {
    XFM_s* object = edit_object(replay, line.arg(0));
    if (int s = hx::xfm::delete_object(object)) throw SessionError("the deletion answered " + std::to_string(s));
}

const KeywordRegistrar edit_object_kw{{
    "edit-object", "edit-object NAME FACE|CURVE, edit-object NAME move MODE X Y Z VALUE, or edit-object NAME delete", 2, 7,
    [](Replay& replay, const Line& line) {
        if (line.arg_count() == 2 && line.arg(1) == "delete") return end_edit_object(replay, line);
        if (line.arg_count() == 2) return create(replay, line);
        move(replay, line);
    },
    [](const Line& line) {
        if (line.arg_count() != 2 && (line.arg_count() != 7 || line.arg(1) != "move"))
            throw SessionError(
                "expected edit-object NAME FACE|CURVE, edit-object NAME move MODE X Y Z VALUE or edit-object NAME delete");
    },
}};

const KeywordRegistrar select_poles_kw{{
    "select-poles", "select-poles EDIT-OBJECT I J...", 3, 1001,
    [](Replay& replay, const Line& line) {
        XFM_s* object = edit_object(replay, line.arg(0));
        int counts[2] = {0, 0};
        XFM_ask_methods(object)->ask_pole_counts(object, counts);
        std::vector<int> poles;
        for (std::size_t k = 1; k < line.arg_count(); k += 2) {
            const long long i = line.integer(k), j = line.integer(k + 1);
            if (i < 0 || i >= counts[0] || j < 0 || j >= std::max(counts[1], 1))
                throw SessionError("no pole (" + std::to_string(i) + ", " + std::to_string(j) + ") on \"" +
                                   line.arg(0) + "\"");
            poles.push_back(static_cast<int>(j * counts[0] + i));
        }
        if (int s = hx::xfm::select_poles(object, poles)) throw SessionError("the poles answered " + std::to_string(s));
    },
    [](const Line& line) {
        if (line.arg_count() % 2 != 1) throw SessionError("poles come as pairs I J");
    },
}};

// The face or curve whose poles a `pole` line reads: the entity itself, or
// for a live feature (a body feature made of a surface) the first face of its
// bodies that carries a B-surface; NULL_TAG for a feature without one.
tag_t pole_holder(tag_t entity) {
    if (hx::feature::record(entity) == nullptr) return entity;
    for (tag_t body : hx::feature::bodies_of(entity))
        if (const auto* b = hx::entity::find(body))
            for (tag_t face : b->faces)
                if (hx::geom::face_surface(face) != nullptr) return face;
    return NULL_TAG;
}

const ExpectationRegistrar pole_kind{{
    "pole", "pole FACE|CURVE|FEATURE I J X Y Z", 6, 6,
    [](Replay& replay, const Line& line) -> std::string {
        const tag_t named = replay.kind_of(line.arg(0)) == "feature"
                                ? static_cast<tag_t>(replay.lookup(line.arg(0), "feature"))
                                : hx::session::tag_word(replay, line.arg(0));
        const tag_t entity = pole_holder(named);
        if (entity == NULL_TAG) return "the feature \"" + line.arg(0) + "\" has no face with a B-surface";
        double at[3];
        if (!hx::xfm::entity_pole(entity, static_cast<int>(line.integer(1)), static_cast<int>(line.integer(2)), at))
            return "\"" + line.arg(0) + "\" has no such pole";
        for (int k = 0; k < 3; ++k)
            if (std::fabs(at[k] - line.real(3 + static_cast<std::size_t>(k))) > 1e-6)
                return "the pole is at " + hx::real_text(at[0]) + " " + hx::real_text(at[1]) + " " + hx::real_text(at[2]);
        return "";
    },
    {"xfm.moved", "model.body-added"},
}};

const ExpectationRegistrar xfm_call_kind{{
    "xfm-call", "xfm-call METHOD \"FIELD=VALUE\"", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        std::string seen;
        for (const auto& call : hx::xfm::calls()) {
            if (call.method != line.arg(0)) continue;
            const auto fields = call.all_fields();
            if (std::find(fields.begin(), fields.end(), line.arg(1)) != fields.end()) return "";
            std::string joined;
            for (const auto& f : fields) joined += (joined.empty() ? "" : " ") + f;
            seen += "\n  " + line.arg(0) + ": " + joined;
        }
        return seen.empty() ? "no call of " + line.arg(0) : "calls of " + line.arg(0) + ":" + seen;
    },
    {"xfm.moved", "xfm.created"},
    [](const Line& line) {
        if (line.arg(1).find('=') == std::string::npos) throw SessionError("expected \"FIELD=VALUE\"");
    },
}};

}  // namespace
