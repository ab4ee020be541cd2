// Session lines for feature builders: a builder made, set up, committed and
// destroyed step by step as a command would, and how many builders and
// builder profiles are alive.
//
//   builder b create mesh 3
//   builder b profile 1 s1 s2
//   builder b alignment distance 0 0 1
//   builder b parameters 3 1 0 2 0 0 0 0 0 0 0
//   builder b tolerances "0.01" "0.5"
//   builder b constraints 1 f1 0 none
//   builder b rebuild 1 1 0.01 0.5 0.1
//   builder b commit skin
//   builder b destroy
//   expect builders 0
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "hxfeaturebuilders/feature_builders.h"
#include "hxfeaturebuilders/mesh_builder.h"
#include "hxmodelgeom/rebuild.h"
#include "hxpartdoc/part.h"
#include "standin/journal.h"
#include "standin/session.h"

namespace hx::session {
namespace {

using CreateFn = int (*)(tag_t, tag_t, unsigned*);

// The kinds a session can create by name, all through one signature: part, feature to edit,
// builder out. Kind::boss has no entry, so a session line cannot create one. A new entry also
// needs its name in the error text of create_line and in the usage text of the keyword.
const std::map<std::string, CreateFn>& creators() {
    static const std::map<std::string, CreateFn> table = {
        {"mesh", &JA_FEATURE_create_mesh_surface_builder},
        {"studio-spline", &JA_FEATURE_create_studio_spline_builder},
        {"hole", &JA_FEATURE_create_hole_feature_builder},
        {"block", &JA_FEATURE_create_block_feature_builder},
        {"overcrown", &JA_FEATURE_create_overcrown_feature_builder},
    };
    return table;
}

// Resolves the name create_line bound. Destroying a builder does not unbind its name here, so a
// later line can still pass the old tag on and have the call refused.
unsigned builder_of(Replay& replay, const std::string& name) {
    return static_cast<unsigned>(replay.lookup(name, "builder"));
}

// A host answer the line reports as an event rather than ending the session:
// a session shows how a refusal looks.
void report(const std::string& name, const std::string& what, int status) {
    // A status of 0 adds no event, so a session without "builder.refused" events had no refusal
    // reported through here.
    if (status != 0) hx::journal().add_event("builder.refused", {name, what, std::to_string(status)});
}

void create_line(Replay& replay, const Line& line) {
    if (line.arg_count() < 3 || line.arg_count() > 5) throw SessionError("builder NAME create KIND [TYPE] [FEATURE]");
    auto maker = creators().find(line.arg(2));
    if (maker == creators().end())
        throw SessionError("unknown builder \"" + line.arg(2) + "\": mesh, studio-spline, hole, block or overcrown");
    const bool mesh = line.arg(2) == "mesh";
    if (mesh && line.arg_count() < 4) throw SessionError("a mesh builder takes its feature type");
    // A mesh line has its feature type in word 3, which moves the optional feature to word 4: "b
    // create mesh 3 f1" against "b create hole f1". Without that word the builder is for a new
    // feature.
    const std::size_t feature_at = mesh ? 4 : 3;
    const tag_t feature = line.arg_count() > feature_at
                              ? static_cast<tag_t>(replay.lookup(line.arg(feature_at), "feature"))
                              : NULL_TAG;
    unsigned builder = 0;
    const int status = maker->second(CONTEXT_ask_work_part(), feature, &builder);
    // Unlike the other lines, a refused creation ends the session, since there is no builder to
    // bind to the name.
    if (status != 0) throw SessionError("the builder was refused: " + std::to_string(status));
    // Bound before the type is set, so a builder whose type is refused still has a name to be
    // destroyed by, and is known to the release step if the replay stops.
    replay.bind(line.arg(0), "builder", builder);
    if (mesh) report(line.arg(0), "type", JA_MESH_SURFACE_BUILDER_set_feature_type(builder, static_cast<int>(line.integer(3))));
}

void profile_line(Replay& replay, const Line& line) {
    const unsigned builder = builder_of(replay, line.arg(0));
    const int kind = static_cast<int>(line.integer(2));
    std::vector<tag_t> sections;
    // The sections start after the builder name, the verb and the kind: "b profile 1 s1 s2" gives
    // kind 1 and two sections, in the order written.
    for (std::size_t i = 3; i < line.arg_count(); ++i) sections.push_back(tag_word(replay, line.arg(i)));
    CMP_profile_s* profile = nullptr;
    // The profile must be made before sections can be built into it. A refusal is reported and the
    // line ends here, as there is nothing to fill.
    if (int status = JA_MESH_SURFACE_BUILDER_new_profile(builder, &profile); status != 0) {
        report(line.arg(0), "profile", status);
        return;
    }
    report(line.arg(0), "profile",
           JA_MESH_SURFACE_BUILDER_build_profile_from_sections(builder, false, kind, 0, 0, static_cast<int>(sections.size()),
                                                               sections.data(), false, profile));
}

void tolerances_line(Replay& replay, const Line& line) {
    std::vector<const char*> texts;
    // The words are handed over as texts, not parsed as numbers, so the builder's own call gets to
    // judge them. The line check allows one to three.
    for (std::size_t i = 2; i < line.arg_count(); ++i) texts.push_back(line.arg(i).c_str());
    report(line.arg(0), "tolerances",
           JA_MESH_SURFACE_BUILDER_set_tolerance_string(builder_of(replay, line.arg(0)), static_cast<int>(texts.size()),
                                                        texts.data()));
}

// The alignment geometry: a distance vector, an angle axis through two
// points, or no spine alignment.
void alignment_line(Replay& replay, const Line& line) {
    const unsigned builder = builder_of(replay, line.arg(0));
    // The line check has admitted three words here, each with its exact number of arguments, so
    // the last branch below stands for "no-spine" and the coordinates can be read without
    // counting.
    const std::string& how = line.arg(2);
    int status = 0;
    if (how == "distance") {
        const VEC3_s vector{line.real(3), line.real(4), line.real(5)};
        status = JA_MESH_SURFACE_BUILDER_set_distance_alignment_vector(builder, &vector);
    } else if (how == "angle") {
        const PNT3_s first{line.real(3), line.real(4), line.real(5)};
        const PNT3_s second{line.real(6), line.real(7), line.real(8)};
        status = JA_MESH_SURFACE_BUILDER_set_angle_alignment_points(builder, &first, &second);
    } else {
        status = JA_MESH_SURFACE_BUILDER_remove_spine_alignment(builder);
    }
    report(line.arg(0), "alignment", status);
}

// A parameter block filled with the ten words, journaled for the feature
// type and disposed of, as a command does around each commit.
void parameters_line(Replay& replay, const Line& line) {
    const unsigned builder = builder_of(replay, line.arg(0));
    int words[10] = {};
    // Words 3 to 12 of the line; word 2 is the feature type. Together with the name and the verb
    // that makes the 13 arguments the line check asks for.
    for (std::size_t i = 0; i < 10; ++i) words[i] = static_cast<int>(line.integer(3 + i));
    const int feature_type = static_cast<int>(line.integer(2));
    SKIN_PARAMETERS_s* block = nullptr;
    // A refusal returns before the try block, because there is no parameter block to dispose of
    // yet.
    if (int status = JA_MESH_SURFACE_BUILDER_new_parameters_data(builder, &block); status != 0) {
        report(line.arg(0), "parameters", status);
        return;
    }
    int status = 0;
    // The block has to be disposed of exactly once on either way out: the handler does it before
    // passing the exception on, and the line after the handler does it when the call returns,
    // whatever its status.
    try {
        status = SKIN_journal_feature_parameters(builder, block, feature_type, words);
    } catch (...) {
        // A fault injected into the journaling raises: the block goes all the same.
        JA_MESH_PARAMETER_DATA_dispose(block);
        throw;
    }
    JA_MESH_PARAMETER_DATA_dispose(block);
    report(line.arg(0), "parameters", status);
}

// Face constraints per boundary: its continuity and its face collector
// (`none` for a boundary without one).
void constraints_line(Replay& replay, const Line& line) {
    // `types` and `flags` get one entry per boundary, while `collectors` gets one just for
    // boundaries that have a collector. For "b constraints 1 f1 0 none" they are {1, 0}, {1, 0}
    // and {f1}, so an index into `collectors` is not a boundary number.
    std::vector<int> flags, types;
    std::vector<tag_t> collectors;
    // Takes the words in pairs, continuity first. The line check demands an even argument count,
    // so no half pair is left over at the end.
    for (std::size_t i = 2; i + 1 < line.arg_count(); i += 2) {
        types.push_back(static_cast<int>(line.integer(i)));
        const bool has_collector = line.arg(i + 1) != "none";
        flags.push_back(has_collector ? 1 : 0);
        if (has_collector) collectors.push_back(tag_word(replay, line.arg(i + 1)));
    }
    report(line.arg(0), "constraints",
           JA_MESH_SURFACE_BUILDER_set_face_constraint_collectors(
               builder_of(replay, line.arg(0)), static_cast<int>(flags.size()), flags.data(),
               static_cast<int>(collectors.size()), collectors.data(), static_cast<int>(types.size()), types.data()));
}

// Rebuild options journaled with the builder: the two rebuild types and the
// G0, G1 and G2 tolerances (degree 3, the host's default limits).
void rebuild_line(Replay& replay, const Line& line) {
    // Value-initialised, so fields not set below are zero rather than undefined.
    REBUILD_data_s rebuild{};
    for (int d = 0; d < 2; ++d) {
        // Words 2 and 3 hold the types for the two directions; degree and limits are the same for
        // both.
        rebuild.rebuild_type[d] = static_cast<int>(line.integer(2 + static_cast<std::size_t>(d)));
        rebuild.degree[d] = 3;
        rebuild.max_degree[d] = 24;
        rebuild.max_segments[d] = 1000;
    }
    // The tolerances follow from word 4. The line check fixes the count at 7 arguments, which
    // leaves words 4, 5 and 6, so REBUILD_tolerance_count and that check must change together.
    for (int t = 0; t < REBUILD_tolerance_count; ++t) rebuild.tolerance[t] = line.real(4 + static_cast<std::size_t>(t));
    report(line.arg(0), "rebuild", SKIN_journal_surface_rebuilder_data(builder_of(replay, line.arg(0)), &rebuild));
}

void commit_line(Replay& replay, const Line& line) {
    unsigned feature = 0;
    const int status = JA_FEATURE_BUILDER_commit_feature(builder_of(replay, line.arg(0)), &feature);
    // -2 and -3 are commits with warnings that still made the feature, so they are not reported as
    // refusals.
    report(line.arg(0), "commit", status == -2 || status == -3 ? 0 : status);
    // Binding goes by the tag, not by the status: a commit answering -2 still binds its feature,
    // while a refused one leaves the 0 set above and binds nothing.
    if (feature != 0 && line.arg_count() > 2) replay.bind(line.arg(2), "feature", feature);
}

// A replay stopped early ends the builders its own lines made and left alive.
const hx::session::ReleaseRegistrar release_builder{"builder", [](std::uintptr_t value) {
    // Goes through end() rather than JA_BUILDER_destroy, so the clean-up is not recorded as a host
    // call and a programmed answer cannot stop it. For a builder already destroyed, end() answers
    // false and changes nothing.
    hx::builders::end(static_cast<unsigned>(value));
}};

const KeywordRegistrar builder_kw{{
    "builder",
    "builder NAME create mesh TYPE [FEATURE] | create studio-spline|hole|block|overcrown [FEATURE] | "
    "profile KIND SECTION... | alignment distance X Y Z | alignment angle X1 Y1 Z1 X2 Y2 Z2 | alignment no-spine | "
    "parameters TYPE WORD x10 | tolerances TEXT... | constraints (TYPE COLLECTOR|none)... | "
    "rebuild TYPE-1 TYPE-2 G0 G1 G2 | commit [FEATURE-NAME] | destroy",
    2, 200,
    [](Replay& replay, const Line& line) {
        // The last branch takes any remaining verb as destroy, which is right because the check
        // below turns unknown verbs away. A verb added to the check without a branch here would
        // destroy the builder.
        const std::string& verb = line.arg(1);
        if (verb == "create") create_line(replay, line);
        else if (verb == "profile") profile_line(replay, line);
        else if (verb == "alignment") alignment_line(replay, line);
        else if (verb == "parameters") parameters_line(replay, line);
        else if (verb == "tolerances") tolerances_line(replay, line);
        else if (verb == "constraints") constraints_line(replay, line);
        else if (verb == "rebuild") rebuild_line(replay, line);
        else if (verb == "commit") commit_line(replay, line);
        else report(line.arg(0), "destroy", JA_BUILDER_destroy(builder_of(replay, line.arg(0))));
    },
    [](const Line& line) {
        // Argument counts in this check include the builder name and the verb, so a verb's own
        // words start at 2.
        const std::string& verb = line.arg(1);
        static const std::vector<std::string> verbs = {"create",     "profile",     "alignment", "parameters",
                                                       "tolerances", "constraints", "rebuild",   "commit",
                                                       "destroy"};
        if (std::find(verbs.begin(), verbs.end(), verb) == verbs.end())
            throw SessionError("expected create, profile, alignment, parameters, tolerances, constraints, rebuild, "
                               "commit or destroy, got \"" + verb + "\"");
        if (verb == "profile" && line.arg_count() < 4) throw SessionError("builder NAME profile KIND SECTION...");
        if (verb == "alignment") {
            // An alignment line may stop after the verb; the empty text then matches no form and
            // the usage error is raised.
            const std::string how = line.arg_count() > 2 ? line.arg(2) : "";
            // The exact argument count per form: three leading words plus three numbers for a
            // distance, plus six for an angle, and none for no-spine. 0 marks an unknown form.
            const std::size_t words = how == "distance" ? 6 : how == "angle" ? 9 : how == "no-spine" ? 3 : 0;
            if (words == 0 || line.arg_count() != words)
                throw SessionError("builder NAME alignment distance X Y Z | angle X1 Y1 Z1 X2 Y2 Z2 | no-spine");
        }
        if (verb == "parameters" && line.arg_count() != 13)
            throw SessionError("builder NAME parameters TYPE takes the ten parameter words");
        if (verb == "tolerances" && (line.arg_count() < 3 || line.arg_count() > 5))
            throw SessionError("builder NAME tolerances takes one to three texts");
        // At least one pair after the name and the verb, and an even total: 4 or 6 arguments pass,
        // 5 is refused.
        if (verb == "constraints" && (line.arg_count() < 4 || line.arg_count() % 2 != 0))
            throw SessionError("builder NAME constraints takes a continuity and a collector (or none) per boundary");
        if (verb == "rebuild" && line.arg_count() != 7)
            throw SessionError("builder NAME rebuild TYPE-1 TYPE-2 G0 G1 G2");
    },
}};

const ExpectationRegistrar builders_kind{{
    "builders", "builders N", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        // Counts every live builder, whichever line or call made it, not just those bound to names
        // in this session.
        const std::size_t n = hx::builders::live_count();
        // An empty text means the expectation holds; otherwise the text tells the number found.
        // With one builder left and "expect builders 0" it reads "1 builder(s) alive".
        return n == static_cast<std::size_t>(line.integer(0)) ? std::string()
                                                              : std::to_string(n) + " builder(s) alive";
    },
    {"builder.create", "builder.destroy"},
}};

const ExpectationRegistrar builder_profiles_kind{{
    "builder-profiles", "builder-profiles N", 1, 1,
    [](Replay&, const Line& line) -> std::string {
        // Profiles are counted apart from builders, so a session can check that both are gone
        // after a destroy.
        const std::size_t n = hx::builders::live_profiles();
        return n == static_cast<std::size_t>(line.integer(0)) ? std::string()
                                                              : std::to_string(n) + " builder profile(s) alive";
    },
    {"builder.create", "builder.destroy"},
}};

}  // namespace
}  // namespace hx::session
