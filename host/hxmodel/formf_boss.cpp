// The boss of the form features: its temporary preview body, the feature
// made from the dialog's texts and expressions, and its union with the
// target.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "hxentity/entity.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/positioning.h"
#include "hxmodel/formf.h"
#include "hxmodel/rpo.h"
#include "hxmodel/udf.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"

namespace {

// The preview bodies made and the live count when the command began.
struct BossBodies {
    // Tags stay here after their bodies are deleted; live_bodies sorts those out by looking each
    // one up. Only a reset empties the list.
    std::vector<tag_t> made;  // host bodies
    std::size_t baseline = 0;
};
BossBodies& bodies() {
    static BossBodies b;
    return b;
}
std::size_t live_bodies() {
    return static_cast<std::size_t>(std::count_if(bodies().made.begin(), bodies().made.end(),
                                                  [](tag_t body) { return hx::entity::find(body) != nullptr; }));
}
const hx::StateRegistrar reset_bodies{"boss preview bodies", [] { bodies() = BossBodies{}; }};
// The first function reports and the second sets the mark to measure from. With a baseline of 1
// and 3 live bodies it reports 2, so bodies left from before the mark are not counted again.
const hx::BalanceRegistrar bodies_balance{{
    "boss preview bodies",
    [] {
        std::vector<std::string> problems;
        // The comparison also guards the unsigned subtraction, which would wrap round if fewer
        // bodies were live than at the mark.
        if (live_bodies() > bodies().baseline)
            problems.push_back(std::to_string(live_bodies() - bodies().baseline) +
                               " boss preview bod(ies) not deleted (UI_FEAT_delete_temp_body)");
        return problems;
    },
    [] { bodies().baseline = live_bodies(); },
}};

// Sheet bodies are turned down along with faces and unknown tags.
bool is_solid_body(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_BODY && !e->sheet;
}

// The body the boss goes on: the placement face's, else the target.
tag_t boss_target() {
    const hx::formf::Placement& p = hx::formf::placement();
    // A target taken through FORMF_process_target_solid comes first, as long as it still exists;
    // the link face's body is used otherwise.
    if (p.target != NULL_TAG && hx::entity::find(p.target)) return p.target;
    const hx::entity::Entity* face = hx::entity::find(p.link_face);
    // A datum plane belongs to no solid, so a boss placed on one needs a target taken beforehand.
    return face && face->type == ENTITY_TYPE_SOLID ? face->body : NULL_TAG;
}

const hx::ParameterNames boss_body_names{
    "FORMF_boss_body", {"point", "direction", "kernel_point", "diameter", "height", "taper_angle", "kernel_body"}};
const hx::ParameterNames boss_exp_names{"FORMF_create_boss_exp", {"origin", "direction", "expressions", "boss"}};

}  // namespace

logical FORMF_check_for_dplane(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<logical>();
    const hx::entity::Entity* e = hx::entity::find(object);
    return e && e->type == ENTITY_TYPE_DATUM_PLANE;
}

int FORMF_process_target_solid(tag_t body) {
    hx::HostCall call(HX_CALL_SITE(__func__), body);
    if (call.programmed()) return call.result<int>();
    // A refused object leaves the earlier target in force. Creating and uniting a boss read the
    // target without clearing it.
    if (!is_solid_body(body)) return FORMF_ERR_NO_TARGET;
    hx::formf::placement().target = body;
    return 0;
}

int FORMF_boss_body(const double point[3], const double direction[3], const double kernel_point[3], double diameter,
                    double height, double taper_angle, tag_t* kernel_body) {
    // Cleared ahead of the HostCall, so the early returns below leave NULL_TAG rather than an old
    // tag, unless a programmed answer fills it.
    if (kernel_body) *kernel_body = NULL_TAG;
    hx::HostCall call(HX_CALL_SITE(__func__), point, direction, kernel_point, diameter, height, taper_angle, kernel_body);
    if (call.programmed()) return call.result<int>();
    if (!point || !direction || !kernel_point || !kernel_body) return 1;
    using hx::entity::Vec3;
    const Vec3 base{point[0], point[1], point[2]};
    const Vec3 up{direction[0], direction[1], direction[2]};
    // The direction is not normalised here, so it must be a unit vector for height to be a true
    // length. Base (0,0,0), direction (0,0,1) and height 10 give top (0,0,10) and middle (0,0,5).
    const Vec3 top{base.x + height * up.x, base.y + height * up.y, base.z + height * up.z};
    const Vec3 middle{(base.x + top.x) / 2, (base.y + top.y) / 2, (base.z + top.z) / 2};
    // The base face takes the reversed direction so that both end faces point out of the body. A
    // taper of exactly 0.0 makes the side a cylinder, any other value a cone.
    const tag_t body = hx::entity::create_body(CONTEXT_ask_work_part(), false,
                                               {{JQ_SURF_PLANE, base, {-up.x, -up.y, -up.z}},
                                                {taper_angle == 0.0 ? JQ_SURF_CYLINDER : JQ_SURF_CONE, middle, up},
                                                {JQ_SURF_PLANE, top, up}});
    if (body == NULL_TAG) return 1;
    // The host tag is kept although the caller receives the kernel tag, because live_bodies looks
    // up host entities.
    bodies().made.push_back(body);
    *kernel_body = ES_solid_ask_keldon_tag(body);
    hx::journal().add_event("boss.preview", std::to_string(body));
    return 0;
}

int FORMF_create_boss_exp(char* const origin[3], char* const direction[3], const tag_t expressions[3],
                          Norvik::FEATURE_RECORD** boss) {
    if (boss) *boss = nullptr;
    hx::HostCall call(HX_CALL_SITE(__func__), origin, direction, expressions, boss);
    if (call.programmed()) return call.result<int>();
    if (!origin || !direction || !expressions || !boss) return 1;
    // Needed even when a target was taken, since a boss has to have a processed placement.
    if (hx::formf::placement().link_face == NULL_TAG) return FORMF_ERR_NO_LINK_FACE;
    // The three expressions and the target are checked before the feature is created, so a dead
    // expression leaves no half-made boss behind.
    for (int i = 0; i < 3; ++i)
        if (!EXP_is_exp_valid(expressions[i])) return EXP_ERR_NO_EXP;
    const tag_t target = boss_target();
    if (target == NULL_TAG) return FORMF_ERR_NO_TARGET;
    // The feature is created with the target as its one body.
    const tag_t feature = hx::feature::create_feature(CONTEXT_ask_work_part(),
                                                      {Norvik::BOSS_PARMSClassId, "BOSS", std::vector<tag_t>{target}});
    if (feature == NULL_TAG) return FORMF_ERR_NO_TARGET;
    hx::feature::set_flags(feature, {false, "BOSS", true});
    FREC_set_global_feature_record(feature);
    // The labels go by position, so the caller must pass diameter, height and taper angle in this
    // order.
    hx::rpo::set_expressions(feature, {{expressions[0], "Diameter"}, {expressions[1], "Height"},
                                       {expressions[2], "Taper Angle"}});
    // The work part's boss builder places the boss it made.
    if (const unsigned builder = hx::builders::newest_of_kind(hx::builders::Kind::boss, CONTEXT_ask_work_part()))
        hx::builders::set_feature(builder, feature);
    *boss = hx::feature::record(feature);
    std::string at;
    // Joins the three origin texts with single spaces for the event. A null text counts as empty
    // but keeps its separator: "1", null, "3" gives two spaces between 1 and 3.
    for (int i = 0; i < 3; ++i) at += std::string(i ? " " : "") + (origin[i] ? origin[i] : "");
    hx::journal().add_event("boss.created", {std::to_string(feature), at});
    return 0;
}

int FORMF_boolean_boss(Norvik::FEATURE_RECORD* boss) {
    hx::HostCall call(HX_CALL_SITE(__func__), boss);
    if (call.programmed()) return call.result<int>();
    // The record is tested for being live before its tag is read further down.
    if (hx::feature::live(boss) == nullptr) return FORMF_ERR_NO_TARGET;
    // The target is worked out again from the placement, not read from the boss, so the placement
    // must still be as it was at creation for both steps to name the same body.
    const tag_t target = boss_target();
    if (target == NULL_TAG) return FORMF_ERR_NO_TARGET;
    hx::journal().add_event("boss.united", {std::to_string(boss->Tag()), std::to_string(target)});
    return 0;
}
