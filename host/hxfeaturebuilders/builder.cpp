// The builders alive, their commit into feature records and their end.
#include "hxfeaturebuilders/builder.h"

#include <map>

#include "hxfeature/frec.h"
#include "hxpartdoc/part.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace Norvik {
OM::ClassId STUDIO_SPLINE_PARMSClassId, OVERCROWN_PARMSClassId, BOSS_PARMSClassId;
}  // namespace Norvik

namespace {

using hx::builders::Builder;
using hx::builders::Kind;

const hx::feature::ParmsClassRow builder_parms_rows[] = {
    {"Norvik::STUDIO_SPLINE_PARMS", &Norvik::STUDIO_SPLINE_PARMSClassId, nullptr},
    {"Norvik::OVERCROWN_PARMS", &Norvik::OVERCROWN_PARMSClassId, nullptr},
    {"Norvik::BOSS_PARMS", &Norvik::BOSS_PARMSClassId, nullptr},
};
const hx::feature::ParmsClassTable builder_parms_classes{builder_parms_rows};

// What each kind's commit makes by default.
struct KindRow {
    Kind kind;
    // Used by a commit when the kind has no feature_class hook.
    const char* feature_class;
    const char* feature_name;
};
constexpr KindRow kind_rows[] = {
    {Kind::mesh_surface, "Norvik::SKIN_PARMS", "Skin"},
    {Kind::studio_spline, "Norvik::STUDIO_SPLINE_PARMS", "Studio Spline"},
    {Kind::hole, "Norvik::SIMPLE_HOLE_PARMS", "Simple Hole"},
    {Kind::block, "Norvik::BLOCK_PARMS", "Block"},
    {Kind::overcrown, "Norvik::OVERCROWN_PARMS", "Overcrown"},
    {Kind::boss, "Norvik::BOSS_PARMS", "Boss"},
};

// A kind without a row is taken as the first one, so a kind added to the enum needs its own row or
// its commits make a Skin by default.
const KindRow& row_of(Kind kind) {
    for (const KindRow& row : kind_rows)
        if (row.kind == kind) return row;
    return kind_rows[0];
}

struct BuilderState {
    hx::model::LoggedTable<Builder> live;
    std::map<Kind, hx::builders::KindHooks> hooks;  // registered at load: kept over a reset
    // Builders alive when the balance was last started; just those above this number are reported.
    std::size_t baseline = 0;
};

BuilderState& builder_state() {
    static BuilderState s;
    return s;
}

// The baseline must fall together with the table. Were it left at 2, two builders forgotten after
// the reset would go unreported.
const hx::StateRegistrar reset_builders{"builders", [] {
    builder_state().live.clear();
    builder_state().baseline = 0;
}};

const hx::BalanceRegistrar builders_balance{{
    "builders",
    [] {
        // The comparison comes before the subtraction because the sizes are unsigned: 1 alive
        // against a baseline of 2 would wrap to a huge number. With 3 alive against 1, the text
        // says 2.
        std::vector<std::string> problems;
        if (builder_state().live.rows().size() > builder_state().baseline)
            problems.push_back(std::to_string(builder_state().live.rows().size() - builder_state().baseline) +
                               " builder(s) still alive (JA_BUILDER_destroy)");
        return problems;
    },
    [] { builder_state().baseline = builder_state().live.rows().size(); },
}};

const Builder* any(unsigned builder) { return builder_state().live.find(static_cast<tag_t>(builder)); }

// Shared by both commit calls, which pass their own __func__ so that each is recorded under its
// own name. A builder is not ended by its commit; the caller still has to destroy it.
int commit(const char* function, unsigned builder, unsigned* feature) {
    hx::HostCall call(HX_CALL_SITE(function), builder, feature);
    if (call.programmed()) {
        // The host's own successes (0, and -2 / -3 for a commit with
        // warnings) still make the feature; anything else makes none.
        const int code = call.result<int>();
        if (code != 0 && code != -2 && code != -3) return code;
    }
    const Builder* b = any(builder);
    // Also checked after a programmed success, so a programmed 0 for an unknown builder still
    // answers this error. A null `feature` gets the same code.
    if (b == nullptr || feature == nullptr) return JA_BUILDER_ERR_NO_BUILDER;
    // Indexing adds an empty set of hooks for a kind that registered none, which is why each hook
    // is tested before it is called.
    const hx::builders::KindHooks& hooks = builder_state().hooks[b->kind];
    const KindRow& row = row_of(b->kind);
    tag_t made = b->feature;
    if (made != NULL_TAG) {
        // The feature was live when the builder was created, but may have gone since.
        if (hx::feature::record(made) == nullptr) return JA_BUILDER_ERR_NO_FEATURE;
    } else {
        const char* cls = hooks.feature_class ? hooks.feature_class(builder) : row.feature_class;
        made = hx::feature::create_feature(b->part, {hx::feature::parms_class_of_name(cls), row.feature_name, {}});
        if (made == NULL_TAG) return JA_BUILDER_ERR_NO_FEATURE;
    }
    // Runs for new and edited features alike, once the feature exists and before the commit is
    // journaled.
    if (hooks.committed) hooks.committed(builder, made);
    hx::journal().add_event("builder.commit", {std::to_string(builder), std::to_string(made)});
    *feature = made;
    // A programmed -2 or -3 is handed back although the feature was made, so callers must not read
    // every nonzero code as a failure.
    return call.programmed() ? call.result<int>() : 0;
}

int destroy(const char* function, unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(function), builder);
    if (call.programmed()) return call.result<int>();
    return hx::builders::end(builder) ? 0 : JA_BUILDER_ERR_NO_BUILDER;
}

}  // namespace

namespace hx::builders {

bool end(unsigned builder) {
    const Builder* b = any(builder);
    if (b == nullptr) return false;
    // The hook runs while the builder is still in the table, so it can look the builder up by its
    // tag. After the erase below, `b` must not be used.
    if (auto hook = builder_state().hooks[b->kind].destroyed) hook(builder);
    builder_state().live.erase(static_cast<tag_t>(builder), "builder destroyed");
    hx::journal().add_event("builder.destroy", std::to_string(builder));
    return true;
}

int create(Kind kind, tag_t part, tag_t feature, unsigned* builder) {
    // Past this test *builder is set to 0, so each later refusal leaves the caller with no builder
    // tag.
    if (builder == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    *builder = 0;
    // A part that is not found shares the code of a missing feature.
    if (!hx::part::find_part(part)) return JA_BUILDER_ERR_NO_FEATURE;
    if (feature != NULL_TAG && hx::feature::record(feature) == nullptr) return JA_BUILDER_ERR_NO_FEATURE;
    const tag_t tag = hx::model::new_tag();
    builder_state().live.put(tag, Builder{kind, part, feature}, "builder created");
    hx::journal().add_event("builder.create", {std::to_string(tag), row_of(kind).feature_name});
    *builder = static_cast<unsigned>(tag);
    return 0;
}

// A live builder of another kind answers null, just as an unknown tag does.
const Builder* find(unsigned builder, Kind kind) {
    const Builder* b = any(builder);
    return b && b->kind == kind ? b : nullptr;
}

bool is_live(unsigned builder) { return any(builder) != nullptr; }

const Builder* find_any(unsigned builder) { return any(builder); }

bool set_feature(unsigned builder, tag_t feature) {
    return builder_state().live.change(static_cast<tag_t>(builder), [feature](Builder& b) { b.feature = feature; },
                               "builder feature set");
}

std::size_t live_count() { return builder_state().live.rows().size(); }

// The last match wins, so the result is the newest as long as rows() lists builders in the order
// they were made.
unsigned newest_of_kind(Kind kind, tag_t part) {
    unsigned newest = 0;
    for (const auto& [tag, b] : builder_state().live.rows())
        if (b.kind == kind && b.part == part) newest = static_cast<unsigned>(tag);
    return newest;
}

// Replaces the whole set for the kind: hooks given in an earlier call and left out of this one are
// lost.
void set_hooks(Kind kind, KindHooks hooks) { builder_state().hooks[kind] = hooks; }

}  // namespace hx::builders

int JA_FEATURE_BUILDER_commit_feature(unsigned builder, unsigned* feature) { return commit(__func__, builder, feature); }
int JAX_FEATURE_BUILDER_commit_feature(unsigned builder, unsigned* feature) { return commit(__func__, builder, feature); }
// Destroying a builder only gives back what it was handed: the host does
// not fail it (a builder it does not know answers an error, no fault).
const hx::GivesBack JA_BUILDER_destroy_gives_back{"JA_BUILDER_destroy"};
const hx::GivesBack JAX_BUILDER_destroy_gives_back{"JAX_BUILDER_destroy"};
int JA_BUILDER_destroy(unsigned builder) { return destroy(__func__, builder); }
int JAX_BUILDER_destroy(unsigned builder) { return destroy(__func__, builder); }
