// Session keywords that declare a part model in a few lines and act on it:
//   part plate mm
//   body sheet1 sheet 4
//   feature flip1 FLIPNORMAL_feature_parms "Reverse Normal" sheet1
//   expression p1 "2*width"
//   edit-feature flip1
#include <cmath>

#include "hxentity/entity.h"
#include "hxfeature/fmi.h"
#include "hxfeature/frec.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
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
    "part", "part NAME [mm|inch]", 1, 2,
    [](Replay& replay, const Line& line) {
        int units = PART_UNITS_MM;
        if (line.arg_count() == 2) {
            if (line.arg(1) == "inch")
                units = PART_UNITS_INCH;
            else if (line.arg(1) != "mm")
                throw SessionError("expected mm or inch, got \"" + line.arg(1) + "\"");
        }
        require_unbound(replay, line.arg(0));
        tag_t part = hx::part::create_part(line.arg(0), units);
        hx::part::set_work_part(part);
        replay.bind(line.arg(0), "part", part);
    },
}};

const KeywordRegistrar body_kw{{
    "body", "body NAME sheet|solid FACES", 3, 3,
    [](Replay& replay, const Line& line) {
        const std::string& kind = line.arg(1);
        if (kind != "sheet" && kind != "solid") throw SessionError("expected sheet or solid, got \"" + kind + "\"");
        long long faces = line.integer(2);
        if (faces < 1 || faces > 1000) throw SessionError("a body has 1 to 1000 faces");
        require_unbound(replay, line.arg(0));
        tag_t body = hx::entity::create_body(work_part_or_fail(), kind == "sheet", static_cast<int>(faces));
        replay.bind(line.arg(0), "body", body);
    },
}};

const KeywordRegistrar delete_body_kw{{
    "delete-body", "delete-body BODY", 1, 1,
    [](Replay& replay, const Line& line) {
        tag_t body = static_cast<tag_t>(replay.lookup(line.arg(0), "body"));
        if (!hx::entity::delete_body(body)) throw SessionError("\"" + line.arg(0) + "\" is already deleted");
    },
}};

const KeywordRegistrar feature_kw{{
    "feature", "feature NAME CLASS \"LABEL\" [BODY...]", 3, 64,
    [](Replay& replay, const Line& line) {
        Norvik::OM::ClassId class_id = hx::feature::parms_class_of_name(line.arg(1));
        if (class_id == 0) throw SessionError("unknown feature-parameters class \"" + line.arg(1) + "\"");
        std::vector<tag_t> bodies;
        for (std::size_t i = 3; i < line.arg_count(); ++i)
            bodies.push_back(static_cast<tag_t>(replay.lookup(line.arg(i), "body")));
        require_unbound(replay, line.arg(0));
        tag_t part = work_part_or_fail();
        tag_t feature = hx::feature::create_feature(part, {class_id, line.arg(2), bodies});
        replay.bind(line.arg(0), "feature", feature);
    },
}};

const KeywordRegistrar expression_kw{{
    "expression", "expression NAME \"FORMULA\"", 2, 2,
    [](Replay&, const Line& line) {
        tag_t part = work_part_or_fail();
        std::string text = line.arg(0) + "=" + line.arg(1);
        tag_t exp = NULL_TAG;
        if (int status = EXP_create_system_exp(part, text.c_str(), &exp); status != 0)
            throw SessionError("expression \"" + text + "\" refused with " + std::to_string(status));
    },
}};

const KeywordRegistrar edit_feature_kw{{
    "edit-feature", "edit-feature FEATURE [EXPECTED-RESULT]", 1, 2,
    [](Replay& replay, const Line& line) {
        tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        long long expected = line.arg_count() == 2 ? line.integer(1) : 0;
        Norvik::FEATURE_RECORD* frec = hx::feature::record(feature);
        if (frec == nullptr) throw SessionError("\"" + line.arg(0) + "\" no longer exists");
        int result = 0;
        int status = FMI_invoke_do_edit_dialog(frec, &result);
        if (status == FMI_ERR_NO_METHOD) throw SessionError("no edit callback is registered for \"" + line.arg(0) + "\"");
        if (line.arg_count() == 2 && result != expected)
            replay.failures.push_back(line.where() + ": edit of \"" + line.arg(0) + "\" answered " +
                                      std::to_string(result) + ", expected " + std::to_string(expected));
    },
}};

const KeywordRegistrar expect_expression_kw{{
    "expect-expression", "expect-expression \"TEXT\" VALUE", 2, 2,
    [](Replay& replay, const Line& line) {
        double expected = line.real(1);
        double value = 0;
        int status = EXP_ask_value_of_exp_str(work_part_or_fail(), line.arg(0).c_str(), &value);
        if (status != 0)
            replay.failures.push_back(line.where() + ": \"" + line.arg(0) + "\" gave error " + std::to_string(status));
        else if (std::fabs(value - expected) > 1e-9 * std::fmax(1.0, std::fabs(expected)))
            replay.failures.push_back(line.where() + ": \"" + line.arg(0) + "\" is " + std::to_string(value) +
                                      ", expected " + line.arg(1));
    },
}};

const KeywordRegistrar expect_exists_kw{{
    "expect-exists", "expect-exists NAME yes|no", 2, 2,
    [](Replay& replay, const Line& line) {
        if (line.arg(1) != "yes" && line.arg(1) != "no") throw SessionError("expected yes or no");
        bool want = line.arg(1) == "yes";
        tag_t tag = NULL_TAG;
        bool exists = false;
        if (replay.has(line.arg(0))) {
            for (const char* kind : {"body", "feature"}) {
                try {
                    tag = static_cast<tag_t>(replay.lookup(line.arg(0), kind));
                } catch (const SessionError&) {
                    continue;
                }
                exists = std::string(kind) == "body" ? hx::entity::find(tag) != nullptr
                                                     : hx::feature::record(tag) != nullptr;
            }
        } else {
            throw SessionError("\"" + line.arg(0) + "\" names no body or feature");
        }
        if (exists != want)
            replay.failures.push_back(line.where() + ": \"" + line.arg(0) + "\" " +
                                      (exists ? "exists" : "does not exist"));
    },
}};

}  // namespace
}  // namespace hx::session
