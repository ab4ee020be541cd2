// The positioning dimensions of builders, the status of the features they
// place and the host's interactive dimension creation.
#include "hxfeaturebuilders/positioning.h"

#include <cstdlib>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "hxcore/sm.h"
#include "hxdialog/gt.h"
#include "hxfeaturebuilders/builder.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodel/rpo.h"
#include "hxpartdoc/exp.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace Norvik {
// These two class ids are visible to other files through the Norvik namespace; the remaining seven
// sit in the unnamed namespace below and can be reached only from here, through the rows.
OM::ClassId HORZ_DIST_PARMSClassId, VERT_DIST_PARMSClassId;
}  // namespace Norvik

namespace {

using hx::positioning::Dimension;

// The positioning constraints' parameters classes, by method (0 to 8).
Norvik::OM::ClassId PARALLEL_DIST_PARMSClassId, PERPENDICULAR_DIST_PARMSClassId, PAR_AT_DIST_PARMSClassId,
    ANGULAR_DIM_PARMSClassId, PT_ON_PT_PARMSClassId, PT_ON_LINE_PARMSClassId, LINE_ON_LINE_PARMSClassId;

// The row index is the method number, so the order matters: row 6 is PT_ON_PT, the method
// kPointOntoPoint names. Each row ties a class name to the address of the variable for its id.
const hx::feature::ParmsClassRow constraint_rows[] = {
    {"Norvik::HORZ_DIST_PARMS", &Norvik::HORZ_DIST_PARMSClassId, nullptr},
    {"Norvik::VERT_DIST_PARMS", &Norvik::VERT_DIST_PARMSClassId, nullptr},
    {"Norvik::PARALLEL_DIST_PARMS", &PARALLEL_DIST_PARMSClassId, nullptr},
    {"Norvik::PERPENDICULAR_DIST_PARMS", &PERPENDICULAR_DIST_PARMSClassId, nullptr},
    {"Norvik::PAR_AT_DIST_PARMS", &PAR_AT_DIST_PARMSClassId, nullptr},
    {"Norvik::ANGULAR_DIM_PARMS", &ANGULAR_DIM_PARMSClassId, nullptr},
    {"Norvik::PT_ON_PT_PARMS", &PT_ON_PT_PARMSClassId, nullptr},
    {"Norvik::PT_ON_LINE_PARMS", &PT_ON_LINE_PARMSClassId, nullptr},
    {"Norvik::LINE_ON_LINE_PARMS", &LINE_ON_LINE_PARMSClassId, nullptr},
};
const hx::feature::ParmsClassTable constraint_classes{constraint_rows};

// Upper bound of the method check in RPO_create_dim_for_hole, which accepts 0 to 8. It has to
// match the number of constraint rows.
constexpr int kMethods = 9;
constexpr int kPointOntoPoint = 6;
// A feature counts as fully placed at exactly this many degrees; fewer is underspecified and more
// is overspecified.
constexpr int kDegreesToPlace = 2;
// A newly started dimension carries this text, so it can be created even when no expression was
// set for it.
constexpr const char* kNewDimensionText = "10";

// Marks the absence of a dimension with method -1, since 0 is a valid method. The code here tests
// method >= 0 or method < 0 and looks at no other field to decide.
Dimension no_dimension() {
    Dimension d;
    d.method = -1;
    return d;
}

// What a builder holds while its feature is placed.
struct Placement {
    // Oldest first: creating appends at the back, and taking back removes from there.
    std::vector<Dimension> created;
    // At most one dimension is pending at a time. It must start as no_dimension(), so that a
    // builder without a stored placement has nothing to create or rename.
    Dimension pending = no_dimension();
    tag_t reference = NULL_TAG;
};

// The degrees of position the constraints already applied to a feature give.
struct Applied {
    int degrees = 0;
};

struct PositioningState {
    // The table is keyed by tag_t, so builder numbers are cast on the way in and cast back when
    // the rows are walked.
    hx::model::LoggedTable<Placement> placements;  // by builder
    hx::model::LoggedTable<Applied> applied;       // by feature
    // Owns the objects JA_BUILDER_ask_object hands out; clearing the map ends them and the
    // pointers callers still hold.
    std::map<unsigned, std::unique_ptr<Norvik::FeatureBuilder>> objects;
    std::string text;  // the newest expression text handed out
};

// A function-local static is built on first use, so code that runs during static initialisation
// can reach it whatever the order of the files.
PositioningState& positioning_state() {
    static PositioningState s;
    return s;
}

const hx::StateRegistrar reset_positioning{"positioning", [] {
    positioning_state().placements.clear();
    positioning_state().applied.clear();
    positioning_state().objects.clear();
}};

// Point onto point fixes two degrees and each other method one. A horizontal and a vertical
// distance therefore add up to 2, the same as a single point onto point.
int degrees_of(int method) { return method == kPointOntoPoint ? 2 : 1; }

tag_t feature_of(unsigned builder) {
    const hx::builders::Builder* b = hx::builders::find_any(builder);
    return b ? b->feature : NULL_TAG;
}

// Answers a copy, or an empty placement for a builder without one. Callers edit the copy and store
// it whole with put_placement, so a call that returns early with an error leaves the stored
// placement as it was.
Placement placement_of(unsigned builder) {
    const Placement* p = positioning_state().placements.find(static_cast<tag_t>(builder));
    return p ? *p : Placement{};
}

void put_placement(unsigned builder, Placement p, const char* what) {
    positioning_state().placements.put(static_cast<tag_t>(builder), std::move(p), what);
}

// The pending dimension counts as newer than the created ones. The pointer leads into the
// placement passed in, so it must not be used after that placement is gone; null when there is
// neither.
const Dimension* newest(const Placement& p) {
    if (p.pending.method >= 0) return &p.pending;
    return p.created.empty() ? nullptr : &p.created.back();
}

// Holds the builder's number rather than its state, and looks up the placement on each call, so it
// sees changes made through the JA_ and JAX_ functions.
class BuilderObject final : public Norvik::FeatureBuilder {
public:
    explicit BuilderObject(unsigned builder) : builder_(builder) {}
    Norvik::FEATURE_RECORD* GetFeature() override { return hx::feature::record(feature_of(builder_)); }
    tag_t GetNewestDimension() override {
        const Placement p = placement_of(builder_);
        const Dimension* d = newest(p);
        return d ? d->dimension : NULL_TAG;
    }
    const char* GetNewestDimensionExpression() override {
        const Placement p = placement_of(builder_);
        const Dimension* d = newest(p);
        // The text is copied into the object because the placement is local to this call. The
        // returned pointer lasts until the next call of this method or the end of the object.
        text_ = d ? d->text : "";
        return text_.c_str();
    }
    int RenameNewestDimensionExpression(const char* name) override {
        // Journaled before the checks, so refused renames appear in the journal too.
        hx::journal().add_event("rpo.builder.rename", {std::to_string(builder_), name ? name : ""});
        Placement p = placement_of(builder_);
        // Repeats the choice made by newest(), which gives only a const pointer.
        Dimension* d = p.pending.method >= 0 ? &p.pending : p.created.empty() ? nullptr : &p.created.back();
        if (d == nullptr || name == nullptr || *name == '\0') return JA_BUILDER_ERR_BAD_ARGUMENT;
        d->name = name;
        put_placement(builder_, std::move(p), "positioning dimension renamed");
        return 0;
    }
    // Writes a journal entry and frees nothing: the object stays in the positioning state and
    // later asks return it again.
    void Release() override { hx::journal().add_event("rpo.builder.release", std::to_string(builder_)); }
    Norvik::MeshSurfaceBuilder* AsMeshSurfaceBuilder() override {
        // The kind is checked on each call, so null is answered once the number no longer finds a
        // mesh builder, even if the mesh object was made earlier.
        if (hx::builders::find(builder_, hx::builders::Kind::mesh_surface) == nullptr) return nullptr;
        if (!mesh_) mesh_ = hx::builders::new_mesh_object(builder_);
        return mesh_.get();
    }

private:
    unsigned builder_;
    std::string text_;
    std::unique_ptr<Norvik::MeshSurfaceBuilder> mesh_;
};

// A call about a live builder: journaled, the programmed answer, else 0.
std::optional<int> begin(hx::HostCall& call, unsigned builder) {
    // A programmed answer comes before the liveness check, so it is given even for a dead builder.
    // A value tells the caller to return it at once; nullopt tells it to go on.
    if (call.programmed()) return call.result<int>();
    if (!hx::builders::is_live(builder)) return JA_BUILDER_ERR_NO_BUILDER;
    return std::nullopt;
}

// The twins pass their own __func__ here, so each is journaled under its own name. The text is not
// examined until create_dimension; a null text is stored as empty and refused there.
int set_expression(const char* function, unsigned builder, const char* text) {
    hx::HostCall call(HX_CALL_SITE(function), builder, text);
    if (auto answer = begin(call, builder)) return *answer;
    Placement p = placement_of(builder);
    if (p.pending.method < 0) return RPO_ERR_NO_PENDING_DIMENSION;
    p.pending.text = text ? text : "";
    put_placement(builder, std::move(p), "positioning expression set");
    return 0;
}

// The value part of "name=value" or the whole text, and the name if any.
bool split_text(const std::string& text, std::string* name, std::string* value) {
    // Splits at the first equals sign: "p5 =12.5" gives the name "p5", its trailing blank dropped,
    // and the value "12.5".
    const std::size_t eq = text.find('=');
    *name = eq == std::string::npos ? "" : text.substr(0, eq);
    *value = eq == std::string::npos ? text : text.substr(eq + 1);
    while (!name->empty() && name->back() == ' ') name->pop_back();
    char* end = nullptr;
    std::strtod(value->c_str(), &end);
    // The whole value must read as one number, so "12mm" and "p1+2" are refused. The test for
    // empty is needed because strtod would stop at the terminator of an empty text and look
    // successful.
    return !value->empty() && end && *end == '\0';
}

int create_dimension(const char* function, unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(function), builder);
    if (auto answer = begin(call, builder)) return *answer;
    Placement p = placement_of(builder);
    if (p.pending.method < 0) return RPO_ERR_NO_PENDING_DIMENSION;
    std::string name, value;
    // On a bad text the pending dimension stays stored with that text, so the caller can set
    // another expression and try again.
    if (!split_text(p.pending.text, &name, &value)) return RPO_ERR_BAD_EXPRESSION;
    // A text without a name part keeps the name an earlier rename gave.
    if (!name.empty()) p.pending.name = name;
    p.pending.text = value;
    p.created.push_back(p.pending);
    hx::journal().add_event("rpo.dimension",
                            {std::to_string(builder), std::to_string(p.pending.method), p.pending.name, value});
    // Cleared only after the copy into the list and the journal entry, which both read it.
    p.pending = no_dimension();
    put_placement(builder, std::move(p), "positioning dimension created");
    return 0;
}

// Shared by show and hide, which differ only in the event name; the placement is not changed.
int show(const char* function, unsigned builder, const char* event) {
    hx::HostCall call(HX_CALL_SITE(function), builder);
    if (auto answer = begin(call, builder)) return *answer;
    hx::journal().add_event(event, std::to_string(builder));
    return 0;
}

// Moves the builder's created dimensions into the feature's degree count. A dimension still
// pending is dropped without being counted.
int apply(const char* function, unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(function), builder);
    if (auto answer = begin(call, builder)) return *answer;
    const tag_t feature = feature_of(builder);
    if (hx::feature::record(feature) == nullptr) return JA_BUILDER_ERR_NO_FEATURE;
    Placement p = placement_of(builder);
    int degrees = 0;
    for (const Dimension& d : p.created) degrees += degrees_of(d.method);
    const Applied* before = positioning_state().applied.find(feature);
    // Adds to what earlier applies gave: one horizontal distance applied now and one vertical
    // later make 1 + 1 = 2.
    positioning_state().applied.put(feature, Applied{(before ? before->degrees : 0) + degrees}, "positioning applied");
    hx::journal().add_event("rpo.applied", {std::to_string(feature), std::to_string(p.created.size())});
    // Without this, rpo_ask_constrained would count these dimensions twice, once as applied and
    // once as created.
    p.created.clear();
    p.pending = no_dimension();
    put_placement(builder, std::move(p), "positioning dimensions applied");
    return 0;
}

int undo_last(const char* function, unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(function), builder);
    if (auto answer = begin(call, builder)) return *answer;
    Placement p = placement_of(builder);
    // The pending dimension goes first, then the newest created one, one per call. Applied
    // dimensions are no longer in the list and cannot be taken back here.
    if (p.pending.method >= 0)
        p.pending = no_dimension();
    else if (!p.created.empty())
        p.created.pop_back();
    else
        return RPO_ERR_NO_PENDING_DIMENSION;
    hx::journal().add_event("rpo.undo-dimension", std::to_string(builder));
    put_placement(builder, std::move(p), "positioning dimension taken back");
    return 0;
}

int set_reference(const char* function, unsigned builder, tag_t object, logical reversed) {
    hx::HostCall call(HX_CALL_SITE(function), builder, object, reversed);
    if (auto answer = begin(call, builder)) return *answer;
    Placement p = placement_of(builder);
    p.reference = object;
    put_placement(builder, std::move(p), "positioning reference set");
    return 0;
}

// The names follow the argument order of the HostCall made in the function of that name, so both
// must change together.
const hx::ParameterNames constrained_names{"rpo_ask_constrained", {"frec", "status", "error"}};
const hx::ParameterNames dim_names{"RPO_create_dim_for_hole",
                                   {"builder", "option", "method", "auto_dimension", "object", "point", "started",
                                    "result"}};

}  // namespace

// Makes the object on the first ask and answers the same pointer afterwards. The positioning state
// keeps ownership, so callers must not delete it. The liveness check comes first so that a dead
// builder gets no map entry.
Norvik::FeatureBuilder* JA_BUILDER_ask_object(unsigned builder) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder);
    if (!hx::builders::is_live(builder)) return nullptr;
    auto& object = positioning_state().objects[builder];
    if (!object) object = std::make_unique<BuilderObject>(builder);
    return object.get();
}

void rpo_ask_constrained(FEATURE_RECORD_p_t frec, int* status, int* error) {
    // Set before anything can return, so the early exits below leave defined values; a missing
    // feature reports its error with the status still not positioned.
    if (status) *status = RPO_STATUS_NOT_POSITIONED;
    if (error) *error = 0;
    hx::HostCall call(HX_CALL_SITE(__func__), frec, status, error);
    if (call.programmed() || status == nullptr || error == nullptr) return;
    if (frec == nullptr || hx::feature::record(frec->Tag()) == nullptr) {
        *error = FREC_ERR_NO_FEATURE;
        return;
    }
    const tag_t feature = frec->Tag();
    // Sums three sources: the dimensions counted on the feature record, the degrees applied
    // through builders, and the created but unapplied dimensions of each builder whose feature
    // this is. Pending ones do not count. For example, one applied horizontal distance and a
    // created point onto point give 1 + 2 = 3, overspecified.
    int degrees = count_rpo_dim(frec);
    if (const Applied* a = positioning_state().applied.find(feature)) degrees += a->degrees;
    for (const auto& [builder, p] : positioning_state().placements.rows())
        if (feature_of(static_cast<unsigned>(builder)) == feature)
            for (const Dimension& d : p.created) degrees += degrees_of(d.method);
    *status = degrees == 0                ? RPO_STATUS_NOT_POSITIONED
              : degrees < kDegreesToPlace ? RPO_STATUS_UNDERSPECIFIED
              : degrees > kDegreesToPlace ? RPO_STATUS_OVERSPECIFIED
                                          : RPO_STATUS_FULLY_SPECIFIED;
}

void move_positioning_wcs(int code, const double matrix[9], const double origin[3]) {
    hx::recorded<void>(HX_CALL_SITE(__func__), code, matrix, origin);
}

int RPO_create_dim_for_hole(unsigned builder, int option, int method, int auto_dimension, tag_t object,
                            const double point[3], unsigned* started, int* result) {
    hx::HostCall call(HX_CALL_SITE(__func__), builder, option, method, auto_dimension, object, point, started, result);
    if (call.programmed()) return call.result<int>();
    if (!hx::builders::is_live(builder)) return JA_BUILDER_ERR_NO_BUILDER;
    if (method < 0 || method >= kMethods || result == nullptr) return JA_BUILDER_ERR_BAD_ARGUMENT;
    if (object == NULL_TAG) {
        const std::string title = "Positioning*Select target object";
        hx::classic::journal_prompt(title, {});
        // Any answer but 5 ends the call: it goes to the caller through result, the return value
        // is still 0, and no dimension is started.
        const int answer = hx::classic::wait_pick(title, 2, &object);
        if (answer != 5) {
            *result = answer;
            return 0;
        }
    }
    // Read after the pick, so the copy holds the placement as it stands once the wait is over.
    Placement p = placement_of(builder);
    // Replaces a dimension that was still pending; that one is lost unless it was created first.
    p.pending = Dimension{method, object, hx::model::new_tag(), "", kNewDimensionText};
    put_placement(builder, std::move(p), "positioning dimension started");
    hx::journal().add_event("rpo.started", {std::to_string(builder), std::to_string(method), std::to_string(object)});
    if (started) *started = 1;
    *result = 3;
    return 0;
}

int RPO_auto_entity(unsigned builder, tag_t* entity, double point[3]) {
    // The outputs are cleared before the call is examined. A live builder then gets 0 with
    // NULL_TAG and a zero point, so callers must test the entity and not only the return code.
    if (entity) *entity = NULL_TAG;
    if (point) point[0] = point[1] = point[2] = 0.0;
    hx::HostCall call(HX_CALL_SITE(__func__), builder, entity, point);
    if (call.programmed()) return call.result<int>();
    return hx::builders::is_live(builder) ? 0 : JA_BUILDER_ERR_NO_BUILDER;
}

int JA_RPO_BUILDER_set_expression(unsigned builder, const char* text) { return set_expression(__func__, builder, text); }
int JAX_RPO_BUILDER_set_expression(unsigned builder, const char* text) { return set_expression(__func__, builder, text); }
int JA_RPO_BUILDER_create_positioning_dimension(unsigned builder) { return create_dimension(__func__, builder); }
int JAX_RPO_BUILDER_create_positioning_dimension(unsigned builder) { return create_dimension(__func__, builder); }
int JA_RPO_BUILDER_show_positioning_dimensions(unsigned builder) { return show(__func__, builder, "rpo.builder.show"); }
int JAX_RPO_BUILDER_show_positioning_dimensions(unsigned builder) { return show(__func__, builder, "rpo.builder.show"); }
int JA_RPO_BUILDER_hide_positioning_dimensions(unsigned builder) { return show(__func__, builder, "rpo.builder.hide"); }
int JAX_RPO_BUILDER_hide_positioning_dimensions(unsigned builder) { return show(__func__, builder, "rpo.builder.hide"); }
int JA_RPO_BUILDER_apply_positioning_dimensions(unsigned builder) { return apply(__func__, builder); }
int JAX_RPO_BUILDER_apply_positioning_dimensions(unsigned builder) { return apply(__func__, builder); }
int JA_RPO_BUILDER_undo_last_dimension(unsigned builder) { return undo_last(__func__, builder); }
int JAX_RPO_BUILDER_undo_last_dimension(unsigned builder) { return undo_last(__func__, builder); }
int JA_RPO_BUILDER_set_reference_direction(unsigned builder, tag_t object, logical reversed) {
    return set_reference(__func__, builder, object, reversed);
}
int JAX_RPO_BUILDER_set_reference_direction(unsigned builder, tag_t object, logical reversed) {
    return set_reference(__func__, builder, object, reversed);
}

namespace hx::positioning {
// Both answer copies, so changing them does not affect the builder; a builder without a placement
// gives an empty list and a pending method of -1.
std::vector<Dimension> created(unsigned builder) { return placement_of(builder).created; }
Dimension pending(unsigned builder) { return placement_of(builder).pending; }
// Decides which feature apply credits and which feature's status counts this builder's created
// dimensions.
void set_builder_feature(unsigned builder, tag_t feature) { hx::builders::set_feature(builder, feature); }
}  // namespace hx::positioning
