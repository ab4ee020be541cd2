// Session keywords for the surface drags: a B-surface on a body's face, the
// surface the modelling library's swoop and crown builders answer, and the
// expressions and base face of a variable-offset (crown) feature.
#include <algorithm>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxmodel/bs_builders.h"
#include "hxmodel/bs_face_edit.h"
#include "hxmodel/varoff.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/session.h"

namespace {

using hx::session::KeywordRegistrar;
using hx::session::Line;
using hx::session::Replay;
using hx::session::SessionError;

// The first face of a body the session made.
tag_t first_face(const Replay& replay, const std::string& name) {
    const auto* body = hx::entity::find(static_cast<tag_t>(replay.lookup(name, "body")));
    if (body == nullptr || body->faces.empty()) throw SessionError("\"" + name + "\" has no face");
    return body->faces.front();
}

// A flat grid of poles (i, j, 0) read from the words from `first` on:
// poles per row, rows, order u, order v. The caller frees it with ev4350.
// Pole counts reach the sizes designers drag (up to 256 x 256).
BSURF_DATA* grid_of(const Line& line, std::size_t first) {
    constexpr long long kMaxPoles = 256, kMaxOrder = 20;
    int n[4];
    for (int k = 0; k < 4; ++k) {
        const long long v = line.integer(first + k);
        if (v < 2 || v > (k < 2 ? kMaxPoles : kMaxOrder))
            throw SessionError("pole counts run from 2 to 256 and orders from 2 to 20");
        n[k] = static_cast<int>(v);
    }
    if (n[2] > n[0] || n[3] > n[1]) throw SessionError("an order above its pole count");
    std::vector<double> poles;
    for (int j = 0; j < n[1]; ++j)
        for (int i = 0; i < n[0]; ++i) poles.insert(poles.end(), {double(i), double(j), 0.0, 1.0});
    BSURF_DATA* s = nullptr;
    if (BSURF_create(n[0], n[1], n[2], n[3], nullptr, nullptr, poles.data(), false, false, &s) != 0)
        throw SessionError("no surface of these counts and orders");
    return s;
}

const KeywordRegistrar face_surface_kw{{
    "face-surface", "face-surface BODY POLES-U POLES-V ORDER-U ORDER-V", 5, 5,
    [](Replay& replay, const Line& line) {
        const tag_t face = first_face(replay, line.arg(0));
        BSURF_DATA* s = grid_of(line, 1);
        const bool bound = hx::geom::bind_face_surface(face, s);
        ev4350(s);
        if (!bound) throw SessionError("the face of \"" + line.arg(0) + "\" takes no surface");
    },
}};

const KeywordRegistrar builder_surface_kw{{
    "builder-surface",
    "builder-surface BSRF_cre_swoop_sf|k43_crown_bs|SECSRF_create_tmp_bs|bs_scale_soft_c2|BSRF_scale_n_side_bsf "
    "POLES-U POLES-V ORDER-U ORDER-V",
    5, 5,
    [](Replay&, const Line& line) {
        const std::string& function = line.arg(0);
        static const std::vector<std::string> builders = {"BSRF_cre_swoop_sf", "k43_crown_bs", "SECSRF_create_tmp_bs",
                                                          "bs_scale_soft_c2", "BSRF_scale_n_side_bsf"};
        if (std::find(builders.begin(), builders.end(), function) == builders.end())
            throw SessionError("expected BSRF_cre_swoop_sf, k43_crown_bs, SECSRF_create_tmp_bs, bs_scale_soft_c2 or "
                               "BSRF_scale_n_side_bsf, got \"" + function + "\"");
        BSURF_DATA* s = grid_of(line, 1);
        hx::geom::program_result_surface(function.c_str(), s);
        ev4350(s);
    },
}};

const KeywordRegistrar crown_parms_kw{{
    "crown-parms", "crown-parms FEATURE BASE-BODY EXPRESSION x14", 16, 16,
    [](Replay& replay, const Line& line) {
        Norvik::FEATURE_RECORD* frec = hx::feature::record(static_cast<tag_t>(replay.lookup(line.arg(0), "feature")));
        if (frec == nullptr) throw SessionError("\"" + line.arg(0) + "\" no longer exists");
        const tag_t face = first_face(replay, line.arg(1));
        std::vector<tag_t> exps;
        for (std::size_t i = 2; i < line.arg_count(); ++i) {
            const tag_t exp = EXP_ask_exp_of_var(CONTEXT_ask_work_part(), line.arg(i).c_str());
            if (exp == NULL_TAG) throw SessionError("the work part has no expression \"" + line.arg(i) + "\"");
            exps.push_back(exp);
        }
        Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(frec);
        hx::varoff::set_exps(parms, exps);
        hx::varoff::set_face_fref(parms, FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(face)));
    },
}};

}  // namespace
