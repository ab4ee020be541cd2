// The stand-in's RPO constraints and feature expressions: kept per feature
// tag for the session.
#include "hxmodel/rpo.h"

#include <algorithm>
#include <deque>
#include <map>
#include <set>

#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace {

// Records kept beside the model and keyed by feature tag. Nothing here is erased when a feature
// dies, so the queries that take a feature record check that it is live before they look anything
// up.
struct State {
    std::map<tag_t, std::vector<hx::rpo::Constraint>> constraints;
    std::map<tag_t, std::vector<hx::rpo::LabelledExp>> expressions;
    std::map<tag_t, std::vector<tag_t>> children;
    std::map<std::pair<tag_t, tag_t>, std::string> descriptions;  // (feature, expression)
    std::set<tag_t> shown;
    std::map<tag_t, std::pair<tag_t, tag_t>> placements;  // link face, orientation reference
    std::map<tag_t, hx::rpo::LinkFaceConstraint> link_constraints;  // by feature
    // A deque does not move its elements when it grows at the end, so pointers from
    // get_rpo_transform_parms stay good until a reset empties it.
    std::deque<RPO_transform_parms_s> transforms;  // stable addresses for handed-out records
};

State& rpo_state() {
    static State s;
    return s;
}

const hx::StateRegistrar reset_rpo{"rpo constraints", [] { rpo_state() = {}; }};

// Null stands both for a feature that is not live and for one that was never given constraints;
// callers treat the two alike. The pointer leads into the shared map, so use it up before
// add_constraint or a reset can change the vector.
const std::vector<hx::rpo::Constraint>* constraints_of(FEATURE_RECORD_p_t frec) {
    if (hx::feature::live(frec) == nullptr) return nullptr;
    auto at = rpo_state().constraints.find(frec->Tag());
    return at == rpo_state().constraints.end() ? nullptr : &at->second;
}

}  // namespace

void blank_rpo_dim(FEATURE_RECORD_p_t frec, int mode) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, mode);
    if (call.programmed() || hx::feature::live(frec) == nullptr) return;
    tag_t feature = frec->Tag();
    // Any mode other than these two does nothing and leaves no event. The event is written even
    // when the set does not change, for instance when a feature already shown is shown again.
    if (mode == RPO_SHOW_DIMENSIONS) {
        rpo_state().shown.insert(feature);
        hx::journal().add_event("rpo.show", std::to_string(feature));
    } else if (mode == RPO_BLANK_DIMENSIONS) {
        rpo_state().shown.erase(feature);
        hx::journal().add_event("rpo.blank", std::to_string(feature));
    }
}

int count_rpo_dim(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    // A programmed answer goes ahead of the liveness check, so it is given for a dead feature too.
    if (call.programmed()) return call.result<int>();
    // Constraints without an expression count as well, so this number can be larger than the
    // number of expressions that FREC_ask_all_exps_of_frec adds for them.
    const auto* all = constraints_of(frec);
    return all ? static_cast<int>(all->size()) : 0;
}

int RPO_ask_constraints(FEATURE_RECORD_p_t frec, int* count, RPO_constraint_s** constraints) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, constraints);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || constraints == nullptr) return 1;
    *count = 0;
    *constraints = nullptr;
    const auto* all = constraints_of(frec);
    if (all == nullptr || all->empty()) return 0;
    // The records go out as one block of the host allocator. The outputs are set only once the
    // block is filled, so a failed allocation answers 1 with a count of 0 and a null array.
    auto* out = static_cast<RPO_constraint_s*>(SM_alloc(all->size() * sizeof(RPO_constraint_s)));
    if (out == nullptr) return 1;
    for (std::size_t i = 0; i < all->size(); ++i) out[i] = {(*all)[i].parms_class, (*all)[i].exp, (*all)[i].dimension};
    *count = static_cast<int>(all->size());
    *constraints = out;
    return 0;
}

const RPO_transform_parms_s* get_rpo_transform_parms(FEATURE_RECORD_p_t frec, int mode, tag_t dimension) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, mode, dimension);
    const auto* all = constraints_of(frec);
    // The programmed value is not read here: a programmed call means a null answer.
    if (call.programmed() || all == nullptr) return nullptr;
    // The first constraint with this dimension decides; if it is not transformable, later ones
    // with the same dimension are not tried.
    auto at = std::find_if(all->begin(), all->end(), [&](const hx::rpo::Constraint& c) { return c.dimension == dimension; });
    if (at == all->end() || !at->transformable) return nullptr;
    // Each successful call appends a record, so asking twice for one dimension gives two addresses
    // with equal contents, and neither call disturbs the other's pointer.
    return &rpo_state().transforms.emplace_back(RPO_transform_parms_s{frec, dimension, at->exp});
}

int FMI_invoke_ask_rm_children(FEATURE_RECORD_p_t frec, int* count, tag_t** children) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, children);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || children == nullptr) return 1;
    *count = 0;
    *children = nullptr;
    // A dead feature is no error: like a feature without children it answers 0 with empty outputs.
    // The answer 1 is kept for null outputs and a failed allocation.
    if (hx::feature::live(frec) == nullptr) return 0;
    auto at = rpo_state().children.find(frec->Tag());
    if (at == rpo_state().children.end() || at->second.empty()) return 0;
    *children = static_cast<tag_t*>(SM_alloc(at->second.size() * sizeof(tag_t)));
    if (*children == nullptr) return 1;
    std::copy(at->second.begin(), at->second.end(), *children);
    *count = static_cast<int>(at->second.size());
    return 0;
}

int RPO_ask_exp_desc_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** exps, char*** descriptions) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, exps, descriptions);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || exps == nullptr || descriptions == nullptr) return 1;
    *count = 0;
    *exps = nullptr;
    *descriptions = nullptr;
    const auto* all = constraints_of(frec);
    if (all == nullptr || all->empty()) return 0;
    auto* out_exps = static_cast<tag_t*>(SM_alloc(all->size() * sizeof(tag_t)));
    auto* out_texts = static_cast<char**>(SM_calloc(all->size(), sizeof(char*)));
    // One of the two blocks may have been obtained, so both are given back before failing. The
    // caller's outputs still hold 0 and null at this point.
    if (out_exps == nullptr || out_texts == nullptr) {
        SM_free(out_exps);
        SM_free(out_texts);
        return 1;
    }
    // The two arrays run in parallel: text i describes expression i. Each text is an allocation of
    // its own, apart from the array that holds it.
    for (std::size_t i = 0; i < all->size(); ++i) {
        out_exps[i] = (*all)[i].exp;
        // The key is the pair of feature and expression, so one expression can be described
        // differently under two features.
        auto text = rpo_state().descriptions.find({frec->Tag(), (*all)[i].exp});
        out_texts[i] = SM_string_copy(text == rpo_state().descriptions.end() ? "" : text->second.c_str());
    }
    *count = static_cast<int>(all->size());
    *exps = out_exps;
    *descriptions = out_texts;
    return 0;
}

int RPO_ask_dim_exp_of_feat(FEATURE_RECORD_p_t frec, int* count, tag_t** exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, exps);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || exps == nullptr) return 1;
    *count = 0;
    *exps = nullptr;
    const auto* all = constraints_of(frec);
    if (all == nullptr || all->empty()) return 0;
    *exps = static_cast<tag_t*>(SM_alloc(all->size() * sizeof(tag_t)));
    if (*exps == nullptr) return 1;
    // Nothing is filtered, so entry i belongs to constraint i of RPO_ask_constraints. Constraints
    // with the expressions 7, null and 7 give a count of 3.
    for (std::size_t i = 0; i < all->size(); ++i) (*exps)[i] = (*all)[i].exp;
    *count = static_cast<int>(all->size());
    return 0;
}

int FMI_invoke_ask_exps(FEATURE_RECORD_p_t frec, int* count, tag_t** exps, char*** labels) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, exps, labels);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || exps == nullptr || labels == nullptr) return 1;
    *count = 0;
    *exps = nullptr;
    *labels = nullptr;
    if (hx::feature::live(frec) == nullptr) return 0;
    auto at = rpo_state().expressions.find(frec->Tag());
    if (at == rpo_state().expressions.end() || at->second.empty()) return 0;
    // These are the feature's own expressions from set_expressions, not those of its constraints,
    // which RPO_ask_exp_desc_of_frec lists. Label i belongs to expression i.
    const auto& all = at->second;
    auto* out_exps = static_cast<tag_t*>(SM_alloc(all.size() * sizeof(tag_t)));
    auto* out_labels = static_cast<char**>(SM_calloc(all.size(), sizeof(char*)));
    if (out_exps == nullptr || out_labels == nullptr) {
        SM_free(out_exps);
        SM_free(out_labels);
        return 1;
    }
    for (std::size_t i = 0; i < all.size(); ++i) {
        out_exps[i] = all[i].exp;
        out_labels[i] = SM_string_copy(all[i].label.c_str());
    }
    *count = static_cast<int>(all.size());
    *exps = out_exps;
    *labels = out_labels;
    return 0;
}

namespace {
// Collects the feature's own expressions and then, when asked, the non-null ones of its
// constraints, keeping duplicates. Own expressions 11 and 12 with constraints on 12 and null give
// 11, 12, 12; without constraints just 11, 12. Callers must have checked both outputs for null,
// and a dead feature gives an empty list with the answer 0.
int answer_exps(FEATURE_RECORD_p_t frec, bool with_constraints, int* count, tag_t** exps) {
    std::vector<tag_t> found;
    if (hx::feature::live(frec) != nullptr) {
        if (auto at = rpo_state().expressions.find(frec->Tag()); at != rpo_state().expressions.end())
            for (const auto& l : at->second) found.push_back(l.exp);
        // The pointer is null when constraints are not wanted and also when there are none, so one
        // test covers both cases.
        if (const auto* all = with_constraints ? constraints_of(frec) : nullptr)
            for (const auto& c : *all)
                if (c.exp != NULL_TAG) found.push_back(c.exp);
    }
    *count = hx::copy_to_block(found, exps);
    return 0;
}

// NULL_TAG covers a dead feature, one without a placement and one whose placement holds a null
// tag; the caller cannot tell these apart.
tag_t placement_of(FEATURE_RECORD_p_t frec, bool link_face) {
    if (hx::feature::live(frec) == nullptr) return NULL_TAG;
    auto at = rpo_state().placements.find(frec->Tag());
    if (at == rpo_state().placements.end()) return NULL_TAG;
    return link_face ? at->second.first : at->second.second;
}
}  // namespace

int FREC_ask_exps_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, exps);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || exps == nullptr) return 1;
    return answer_exps(frec, false, count, exps);
}

int FREC_ask_all_exps_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** exps) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, exps);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || exps == nullptr) return 1;
    return answer_exps(frec, true, count, exps);
}

tag_t RPO_ask_link_face_of_frec(FEATURE_RECORD_p_t frec, int option) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, option);
    if (call.programmed()) return call.result<tag_t>();
    // The option goes to the host call only and has no effect on this answer.
    return placement_of(frec, true);
}

tag_t RPO_ask_orientation_ref_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    return placement_of(frec, false);
}

int edit_rpo_dim_menu(RPO_edit_answers_s* answers, int* response) {
    hx::HostCall call(HX_CALL_SITE(__func__), answers, response);
    if (call.programmed()) return call.result<int>();
    const std::string title = "Edit Positioning Dimension*Select positioning dimension";
    hx::classic::journal_prompt(title, {});
    tag_t picked = NULL_TAG;
    const int answer = hx::classic::wait_pick(title, 3, &picked);
    // Answer 3 is handed on as -2 and any other value unchanged, so 1 stays 1. A null response is
    // accepted: the prompt still runs and the function still returns 0.
    if (response) *response = answer == 3 ? -2 : answer;
    return 0;
}

tag_t rpo_ask_link_face_constraint(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t feature = hx::feature::live_tag(frec);
    // Uses find rather than the index operator, so asking about a feature does not add an entry
    // for it.
    auto at = rpo_state().link_constraints.find(feature);
    return at == rpo_state().link_constraints.end() ? NULL_TAG : at->second.constraint;
}

int rpo_ask_face1_csys(tag_t constraint, double csys[12]) {
    hx::HostCall call(HX_CALL_SITE(__func__), constraint, csys);
    if (call.programmed()) return call.result<int>();
    if (csys == nullptr) return RPO_ERR_NO_CONSTRAINT;
    // The map is keyed by feature, so a constraint is found by walking all entries. The null test
    // in the loop keeps NULL_TAG from matching any of them.
    for (const auto& [feature, link] : rpo_state().link_constraints)
        if (link.constraint == constraint && constraint != NULL_TAG) {
            std::copy(link.face1_csys, link.face1_csys + 12, csys);
            return 0;
        }
    // An unknown constraint clears all 12 numbers, so the caller does not go on with leftovers. A
    // null csys gets the same error code, with nothing written.
    std::fill(csys, csys + 12, 0.0);
    return RPO_ERR_NO_CONSTRAINT;
}

namespace hx::rpo {
tag_t set_link_face_constraint(tag_t feature, const double face1_csys[12]) {
    LinkFaceConstraint link;
    link.constraint = hx::model::new_tag();
    std::copy(face1_csys, face1_csys + 12, link.face1_csys);
    // A second call for the same feature replaces the link, and rpo_ask_face1_csys then no longer
    // finds the earlier constraint tag.
    rpo_state().link_constraints[feature] = link;
    return link.constraint;
}

void set_placement(tag_t feature, tag_t link_face, tag_t orientation_ref) {
    rpo_state().placements[feature] = {link_face, orientation_ref};
}

// Appends, so repeated calls build up a feature's constraints in call order, the order in which
// the queries list them. The setters for children and expressions replace the whole list instead.
void add_constraint(tag_t feature, Constraint constraint) { rpo_state().constraints[feature].push_back(constraint); }
void set_children(tag_t feature, std::vector<tag_t> children) { rpo_state().children[feature] = std::move(children); }
void set_description(tag_t feature, tag_t exp, std::string description) {
    rpo_state().descriptions[{feature, exp}] = std::move(description);
}
bool shown(tag_t feature) { return rpo_state().shown.count(feature) > 0; }
// The live features of `rows` (feature to its rows) with a row of `exp`.
template <typename Rows>
std::vector<tag_t> live_features_with(const Rows& rows, tag_t exp) {
    // Walking the map gives the features in ascending tag order, not in their part's feature
    // order. A feature is listed once even if several of its rows name the expression.
    std::vector<tag_t> found;
    for (const auto& [feature, all] : rows)
        if (hx::feature::record(feature) &&
            std::any_of(all.begin(), all.end(), [exp](const auto& row) { return row.exp == exp; }))
            found.push_back(feature);
    return found;
}

// Looks at the features' own expressions, while features_positioned_by looks at their constraints;
// a feature using the expression both ways is in both answers.
std::vector<tag_t> features_driven_by(tag_t exp) { return live_features_with(rpo_state().expressions, exp); }
std::vector<tag_t> features_positioned_by(tag_t exp) { return live_features_with(rpo_state().constraints, exp); }

void set_expressions(tag_t feature, std::vector<LabelledExp> expressions) {
    rpo_state().expressions[feature] = std::move(expressions);
}

// Returns a copy, so the caller may keep it across a later set_expressions. It goes by the tag
// alone, without asking whether the feature is live.
std::vector<LabelledExp> expressions_of(tag_t feature) {
    auto at = rpo_state().expressions.find(feature);
    return at != rpo_state().expressions.end() ? at->second : std::vector<LabelledExp>{};
}
}  // namespace hx::rpo

// The names stand in the order in which the function below passes its arguments; keep the two in
// step.
const hx::ParameterNames edit_rpos_names{"edit_rpos_of_feature", {"mode", "frec", "response"}};

int edit_rpos_of_feature(int mode, FEATURE_RECORD_p_t frec, int* response) {
    return hx::recorded<int>(HX_CALL_SITE(__func__), mode, frec, response);
}
