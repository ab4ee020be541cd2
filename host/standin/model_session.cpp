// Session keywords that declare a part model in a few lines and act on it:
//   part plate mm
//   body sheet1 sheet 4
//   body sleeve solid 3 cone plane cylinder
//   feature flip1 FLIPNORMAL_feature_parms "Reverse Normal" sheet1
//   feature scaled last DD_scale_body_parms   # the newest such feature a command made
//   expression p1 "2*width"
//   edit-feature flip1
//   highlight-feature flip1 on
//   edit-expression p1 "3*width"
// and the expectations a session states about it:
//   expect expression "p1+1" 61
//   expect exists flip1 yes
//   expect feature FLIPNORMAL_feature_parms count 1
//   expect feature BLEND_PARMS "Blend" active
#include <cmath>
#include <memory>

#include "hxcore/om_object.h"
#include "hxcore/sm.h"

#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_record.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/rollback_check.h"
#include "standin/session.h"

namespace hx::session {
namespace {

tag_t work_part_or_fail() {
    tag_t part = hx::part::find_part(CONTEXT_ask_work_part()) ? CONTEXT_ask_work_part() : NULL_TAG;
    if (part == NULL_TAG) throw SessionError("no work part: declare one with \"part NAME\" first");
    return part;
}

void require_unbound(const Replay& replay, const std::string& name) {
    if (replay.has(name)) throw SessionError("\"" + name + "\" is already bound");
}

const KeywordRegistrar part_kw{{
    "part", "part NAME [mm|inch] [display]", 1, 3,
    [](Replay& replay, const Line& line) {
        int units = PART_UNITS_MM;
        bool units_given = false, display = false;
        for (std::size_t i = 1; i < line.arg_count(); ++i) {
            const std::string& word = line.arg(i);
            if (word == "display" && !display) {
                display = true;
            } else if ((word == "inch" || word == "mm") && !units_given && !display) {
                units_given = true;
                units = word == "inch" ? PART_UNITS_INCH : PART_UNITS_MM;
            } else {
                throw SessionError("expected mm or inch, then display, got \"" + word + "\"");
            }
        }
        // A part declared above becomes the work part again, as it was made.
        tag_t part = NULL_TAG;
        if (replay.has(line.arg(0)) && replay.kind_of(line.arg(0)) == "part") {
            if (units_given) throw SessionError("part \"" + line.arg(0) + "\" has its units already");
            part = static_cast<tag_t>(replay.lookup(line.arg(0), "part"));
        } else {
            require_unbound(replay, line.arg(0));
            part = hx::part::create_part(line.arg(0), units);
            replay.bind(line.arg(0), "part", part);
        }
        hx::part::set_work_part(part);
        if (display) hx::part::set_displayed_part(part);
    },
}};

// The kernel surface kinds a session can give a body's first faces.
struct SurfaceKindWord {
    const char* word;
    int kind;
};
constexpr SurfaceKindWord surface_kind_words[] = {
    {"plane", JQ_SURF_PLANE}, {"cylinder", JQ_SURF_CYLINDER}, {"cone", JQ_SURF_CONE}, {"bsurface", JQ_SURF_BSURF}};

int surface_kind_of(const std::string& word) {
    for (const SurfaceKindWord& k : surface_kind_words)
        if (word == k.word) return k.kind;
    throw SessionError("expected plane, cylinder or cone, got \"" + word + "\"");
}

const KeywordRegistrar body_kw{{
    "body", "body NAME sheet|solid FACES [plane|cylinder|cone|bsurface...]", 3, 1003,
    [](Replay& replay, const Line& line) {
        const std::string& kind = line.arg(1);
        if (kind != "sheet" && kind != "solid") throw SessionError("expected sheet or solid, got \"" + kind + "\"");
        long long faces = line.integer(2);
        if (faces < 1 || faces > 1000) throw SessionError("a body has 1 to 1000 faces");
        if (static_cast<long long>(line.arg_count()) - 3 > faces)
            throw SessionError("more surface kinds than the body's " + std::to_string(faces) + " face(s)");
        // Face i lies at (i, 0, 0) with normal +Z; the kinds given are those
        // of the first faces, the others are planes.
        std::vector<hx::entity::FaceSpec> specs;
        for (long long i = 0; i < faces; ++i) {
            const std::size_t word = static_cast<std::size_t>(i) + 3;
            specs.push_back({word < line.arg_count() ? surface_kind_of(line.arg(word)) : JQ_SURF_PLANE,
                             {double(i), 0, 0}, {0, 0, 1}});
        }
        require_unbound(replay, line.arg(0));
        tag_t body = hx::entity::create_body(work_part_or_fail(), kind == "sheet", specs);
        replay.bind(line.arg(0), "body", body);
    },
    [](const Line& line) {
        for (std::size_t i = 3; i < line.arg_count(); ++i) surface_kind_of(line.arg(i));
    },
}};

const KeywordRegistrar delete_body_kw{{
    "delete-body", "delete-body BODY", 1, 1,
    [](Replay& replay, const Line& line) {
        tag_t body = static_cast<tag_t>(replay.lookup(line.arg(0), "body"));
        // A facet body is an entity of its own kind; delete_entity takes a
        // solid or sheet body whole with its faces and edges.
        if (!hx::entity::delete_entity(body)) throw SessionError("\"" + line.arg(0) + "\" is already deleted");
    },
}};

// The newest live feature of the work part (the one made last: features
// take increasing time stamps and keep them), of the parameters class or a
// subclass when one is given. Read from the stand-in's state: naming a
// feature is the designer's doing, no host call of the library's.
tag_t newest_feature(const Line& line) {
    Norvik::OM::ClassId class_id = 0;
    if (line.arg_count() == 3) {
        class_id = hx::feature::parms_class_of_name(line.arg(2));
        if (class_id == 0) throw SessionError("unknown feature-parameters class \"" + line.arg(2) + "\"");
    }
    const hx::part::PartRecord* part = hx::part::find_part(work_part_or_fail());
    tag_t newest = NULL_TAG;
    int newest_stamp = 0;
    for (tag_t tag : part->features) {
        const Norvik::FEATURE_RECORD* f = hx::feature::record(tag);
        if (f == nullptr || (class_id != 0 && !OM_check_ptr_class(hx::feature::parms_of(tag), class_id))) continue;
        const int stamp = hx::feature::RecordAccess::time_stamp(*f);
        if (newest == NULL_TAG || stamp > newest_stamp) newest = tag, newest_stamp = stamp;
    }
    if (newest == NULL_TAG)
        throw SessionError(class_id == 0 ? "the work part has no feature to name"
                                         : "the work part has no feature of class \"" + line.arg(2) + "\" to name");
    return newest;
}

bool names_last(const Line& line) { return line.arg_count() >= 2 && line.arg(1) == "last"; }

constexpr const char* kFeatureUsage =
    "usage: feature NAME CLASS \"LABEL\" [BODY...] [datum-plane X Y Z NX NY NZ] | feature NAME last [CLASS]";

// Where `datum-plane` stands among the feature's words (the line's word
// count when it has none); it takes the six numbers that end the line.
std::size_t datum_plane_word(const Line& line) {
    for (std::size_t i = 3; i < line.arg_count(); ++i)
        if (line.arg(i) == "datum-plane") return i;
    return line.arg_count();
}

void check_datum_plane_words(const Line& line) {
    const std::size_t at = datum_plane_word(line);
    if (at == line.arg_count()) return;
    if (line.arg_count() != at + 7) throw SessionError("datum-plane takes the plane's point and normal: X Y Z NX NY NZ");
    double normal2 = 0;
    for (std::size_t i = at + 1; i < at + 7; ++i) {
        const double v = line.real(i);
        if (!std::isfinite(v)) throw SessionError("\"" + line.arg(i) + "\" is no finite number");
        if (i >= at + 4) normal2 += v * v;
    }
    if (!(normal2 > 1e-20)) throw SessionError("a datum plane's normal is not zero");
}

// `feature NAME CLASS "LABEL" [BODY...] [datum-plane ...]` declares a
// feature; with `datum-plane` it lives on a new datum plane of the work part
// (a datum plane feature with a datum class), bound to NAME.plane as a tag.
// `feature NAME last [CLASS]` names the one a command made last, so that
// later lines (an edit, its data, expectations) refer to it.
const KeywordRegistrar feature_kw{{
    "feature", "feature NAME CLASS \"LABEL\" [BODY...] [datum-plane X Y Z NX NY NZ] | feature NAME last [CLASS]", 2, 64,
    [](Replay& replay, const Line& line) {
        require_unbound(replay, line.arg(0));
        if (names_last(line)) {
            replay.bind(line.arg(0), "feature", newest_feature(line));
            return;
        }
        Norvik::OM::ClassId class_id = hx::feature::parms_class_of_name(line.arg(1));
        if (class_id == 0) throw SessionError("unknown feature-parameters class \"" + line.arg(1) + "\"");
        const std::size_t plane_at = datum_plane_word(line);
        const std::string plane_name = line.arg(0) + ".plane";
        if (plane_at != line.arg_count()) require_unbound(replay, plane_name);
        std::vector<tag_t> bodies;
        for (std::size_t i = 3; i < plane_at; ++i) bodies.push_back(static_cast<tag_t>(replay.lookup(line.arg(i), "body")));
        tag_t part = work_part_or_fail();
        tag_t plane = NULL_TAG;
        if (plane_at != line.arg_count()) {
            const hx::entity::Vec3 point{line.real(plane_at + 1), line.real(plane_at + 2), line.real(plane_at + 3)};
            const hx::entity::Vec3 normal{line.real(plane_at + 4), line.real(plane_at + 5), line.real(plane_at + 6)};
            plane = hx::entity::create_datum(part, ENTITY_TYPE_DATUM_PLANE, point, normal);
            bodies.push_back(plane);
        }
        tag_t feature = hx::feature::create_feature(part, {class_id, line.arg(2), bodies});
        replay.bind(line.arg(0), "feature", feature);
        if (plane != NULL_TAG) replay.bind(plane_name, "tag", plane);
    },
    [](const Line& line) {
        if (names_last(line) ? line.arg_count() > 3 : line.arg_count() < 3) throw SessionError(kFeatureUsage);
        if (!names_last(line)) check_datum_plane_words(line);
    },
}};

const KeywordRegistrar expression_kw{{
    "expression", "expression NAME \"FORMULA\"", 2, 2,
    [](Replay& replay, const Line& line) {
        require_unbound(replay, line.arg(0));
        tag_t part = work_part_or_fail();
        std::string text = line.arg(0) + "=" + line.arg(1);
        tag_t exp = NULL_TAG;
        if (int status = EXP_create_system_exp(part, text.c_str(), &exp); status != 0)
            throw SessionError("expression \"" + text + "\" refused with " + std::to_string(status));
        replay.bind(line.arg(0), "tag", exp);
    },
}};

// `no-method` states that no method serves the edit: the feature's class
// has no edit callback, or the callback answered that no method serves it
// (the feature's edit belongs to commands not in the library).
const KeywordRegistrar edit_feature_kw{{
    "edit-feature", "edit-feature FEATURE [EXPECTED-RESULT|no-method]", 1, 2,
    [](Replay& replay, const Line& line) {
        tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        const bool no_method_expected = line.arg_count() == 2 && line.arg(1) == "no-method";
        long long expected = line.arg_count() == 2 && !no_method_expected ? line.integer(1) : 0;
        Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
        if (frec == nullptr) throw SessionError("\"" + line.arg(0) + "\" no longer exists");
        int result = 0;
        int status = 0;
        // An edit hook may answer its response as its status too (OK 3).
        hx::rollback::watch("edit-feature " + line.arg(0) + " (" + line.where() + ")", [&] {
            status = FMI_invoke_do_edit_dialog(frec, &result);
            return hx::rollback::failing_response(status) || hx::rollback::failing_response(result);
        });
        if (no_method_expected) {
            if (status != FMI_ERR_NO_METHOD)
                replay.failures.push_back(line.where() + ": edit of \"" + line.arg(0) + "\" ran (status " +
                                          std::to_string(status) + ", result " + std::to_string(result) +
                                          "), expected that no method serves it");
            return;
        }
        if (status == FMI_ERR_NO_METHOD) throw SessionError("no method serves the edit of \"" + line.arg(0) + "\"");
        if (line.arg_count() == 2 && result != expected)
            replay.failures.push_back(line.where() + ": edit of \"" + line.arg(0) + "\" answered " +
                                      std::to_string(result) + ", expected " + std::to_string(expected));
    },
    [](const Line& line) {
        if (line.arg_count() == 2 && line.arg(1) != "no-method") line.integer(1);
    },
}};

const KeywordRegistrar highlight_feature_kw{{
    "highlight-feature", "highlight-feature FEATURE on|off", 2, 2,
    [](Replay& replay, const Line& line) {
        tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        const std::string& state = line.arg(1);
        if (state != "on" && state != "off") throw SessionError("expected \"on\" or \"off\", got \"" + state + "\"");
        Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
        if (frec == nullptr) throw SessionError("\"" + line.arg(0) + "\" no longer exists");
        FMI_invoke_highlight(frec, state == "on");
    },
    {},
    {},
    true,  // the designer's highlight: the host's dispatch, then the feature's own method
}};

const KeywordRegistrar edit_expression_kw{{
    "edit-expression", "edit-expression NAME \"FORMULA\"", 2, 2,
    [](Replay&, const Line& line) {
        tag_t exp = EXP_ask_exp_of_var(work_part_or_fail(), line.arg(0).c_str());
        if (exp == NULL_TAG) throw SessionError("the work part has no expression \"" + line.arg(0) + "\"");
        if (int status = EXP_edit_exp(exp, line.arg(1).c_str()); status != 0)
            throw SessionError("\"" + line.arg(1) + "\" for \"" + line.arg(0) + "\" refused with " + std::to_string(status));
    },
}};

void check_yes_no(const std::string& word) {
    if (word != "yes" && word != "no") throw SessionError("expected \"yes\" or \"no\", got \"" + word + "\"");
}

const ExpectationRegistrar expression_kind{{
    "expression", "expression \"TEXT\" VALUE", 2, 2,
    [](Replay&, const Line& line) -> std::string {
        double expected = line.real(1);
        double value = 0;
        int status = EXP_ask_value_of_exp_str(work_part_or_fail(), line.arg(0).c_str(), &value);
        if (status != 0) return "error " + std::to_string(status);
        if (std::fabs(value - expected) > 1e-9 * std::fmax(1.0, std::fabs(expected))) {
            char text[40] = "";
            EXP_format_value(value, text);
            return "value " + std::string(text);
        }
        return "";
    },
    {},
    [](const Line& line) { line.real(1); },
}};

// A bound body or feature; false when the name is bound to something else.
bool exists(const Replay& replay, const std::string& name, bool& found) {
    // A name bound to a tag (a curve, a point) stands for an entity of the model.
    for (const char* kind : {"body", "feature", "tag"}) {
        tag_t tag = NULL_TAG;
        try {
            tag = static_cast<tag_t>(replay.lookup(name, kind));
        } catch (const SessionError&) {
            continue;
        }
        found = std::string(kind) == "feature" ? hx::feature::record(tag) != nullptr : hx::entity::find(tag) != nullptr;
        return true;
    }
    return false;
}

const ExpectationRegistrar exists_kind{{
    "exists", "exists NAME yes|no", 2, 2,
    [](Replay& replay, const Line& line) -> std::string {
        bool found = false;
        if (!exists(replay, line.arg(0), found)) throw SessionError("\"" + line.arg(0) + "\" names no body, feature or entity");
        if (found == (line.arg(1) == "yes")) return "";
        return found ? "it exists" : "it does not exist";
    },
    {"feature.created", "feature.deleted"},
    [](const Line& line) { check_yes_no(line.arg(1)); },
}};

// The work part's live features whose parameters are of the class or a subclass.
std::vector<Norvik::FEATURE_RECORD*> features_of_class(const std::string& class_name) {
    Norvik::OM::ClassId cls = hx::feature::parms_class_of_name(class_name);
    if (cls == 0) throw SessionError("unknown feature-parameters class \"" + class_name + "\"");
    int count = 0;
    Norvik::FEATURE_RECORD** frecs = nullptr;
    if (int status = FREC_ask_frecs_of_part(work_part_or_fail(), &count, &frecs); status != 0)
        throw SessionError("the work part's features cannot be read: error " + std::to_string(status));
    // The list goes back also when a parameters query throws.
    std::unique_ptr<Norvik::FEATURE_RECORD*, void (*)(void*)> held(frecs, &SM_free);
    std::vector<Norvik::FEATURE_RECORD*> out;
    for (int i = 0; i < count; ++i)
        if (OM_check_ptr_class(FREC_ask_parms_of_frec(frecs[i]), cls)) out.push_back(frecs[i]);
    return out;
}

std::string labels_of(const std::vector<Norvik::FEATURE_RECORD*>& features) {
    std::string out;
    for (auto* f : features)
        out += (out.empty() ? "\"" : ", \"") + hx::feature::name_of(f) + "\"" + (FREC_is_suppressed(f) ? " suppressed" : "");
    return out.empty() ? "none" : out;
}

const ExpectationRegistrar feature_kind{{
    "feature", "feature CLASS count N | feature CLASS \"LABEL\" active|suppressed|absent", 3, 3,
    [](Replay&, const Line& line) -> std::string {
        auto features = features_of_class(line.arg(0));
        if (line.arg(1) == "count") {
            if (static_cast<long long>(features.size()) == line.integer(2)) return "";
            return std::to_string(features.size()) + " feature(s): " + labels_of(features);
        }
        std::string state = "absent";
        for (auto* f : features)
            if (hx::feature::name_of(f) == line.arg(1)) state = FREC_is_suppressed(f) ? "suppressed" : "active";
        return state == line.arg(2) ? "" : "features of the class: " + labels_of(features);
    },
    {"feature.created", "feature.deleted"},
    [](const Line& line) {
        if (line.arg(1) == "count") {
            if (line.integer(2) < 0) throw SessionError("a count is not negative");
        } else if (line.arg(2) != "active" && line.arg(2) != "suppressed" && line.arg(2) != "absent") {
            throw SessionError("expected \"active\", \"suppressed\" or \"absent\", got \"" + line.arg(2) + "\"");
        }
    },
}};

}  // namespace
}  // namespace hx::session
