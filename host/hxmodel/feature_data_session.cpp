// Session lines for what the host keeps of a feature of one type beside its
// parameters, and for the files the host reads as data rather than as lines.
// Each `feature-data` line sets one piece; pieces of a record (a data-access
// sub-object and its parameters) add up in the order of the lines.
//
//   feature-data w1 wrap faces side
//   feature-data w1 wrap collector 4242
//   feature-data imp import-link bracket.bm 100
//   feature-data series hole-series hole1 hole2
//   feature-data inst instance-slaves "Length" len "Width" wid
//   feature-data box dimension Height h 1 0 0 0 2 3 0
//   feature-data corner sph-corner 5 face1 face2 face3
//   feature-data rf replace-face tool target1 target2
//   feature-data b1 bridge face1 face3
//   feature-data b1 blend 3 e1 e2
//   feature-data fb1 face-blend 5 old-ui editable
//   feature-data fb2 face-blend 0 old-ui fixed trim 3
//   feature-data q1 quilt 1 driver target1 target2
//   feature-data x1 extract-region seed boundary1 boundary2 linked
//   feature-data xp made-object p1
//   feature-data xb extracted-body base face face1 linked at-timestamp
//   feature-data rb reblend "2" face1 face2
//   feature-data t1 trim plate face1 reversed
//   feature-data m1 studio 110 primary c1 c2 cross c3 c4 tolerances d a i
//   feature-data of1 offset-region "5" seed boundary bound1 non-blend fillet
//   feature-data ls1 local-scale axisymmetric "2" "1.5" point axis seed
//   feature-data mv1 move-region distance dir "4" seed
//   feature-data pf1 pattern-face circular "6" "60" axis seed boundary bound1
//   feature-data u1 boolean 1 udf
//   feature-data k1 meta 4 0.01
//   feature-data t1 thicken 1 "2.5" "0" none face1 face2
//   feature-data th thread M10X Unified 10 8.5 1.5 60 10 30 bore table
//   feature-data dt thread detailed 5 0 right 10 8.5 1.5 60 20 shaft
//   feature-data daf daf source "Boss1" "BOSS"
//   feature-data mid midsurface plate pair1
//   feature-data pair1 face-pair f1 f2 against f3
//   feature-data daf daf sub-object S1 Edge
//   feature-data daf daf sub-parameter Radius 2
//   feature-data iso subdiv-isocline "30" 0 0 1 cut 1 0 0 exclude face2 edges e1
//   feature-data corner styled-corner 0 0 0 0 0 0 0 0 0 3
//   feature-data f1 sflange 1 c1 face1 face2 trimmed
//   feature-data studio general-surface set1
//   feature-data sw vsweep path 30 sk
//   data-file bracket.bm import-body 100
//   data-file boss.udf udf-definition placement 1 tool-body tool
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "hxcore/om_object.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/eref.h"
#include "hxmodel/trex.h"
#include "hxsteps/sc_collector.h"
#include "hxcore/sm.h"
#include "hxfeature/frec.h"
#include "hxfeature/frec_query.h"
#include "hxfeature/parms_classes.h"
#include "hxmodel/rpo.h"
#include "hxmodel/blef.h"
#include "hxmodel/boolean.h"
#include "hxmodel/bridgesrf.h"
#include "hxmodel/sew_feature.h"
#include "hxentity/rm_state.h"
#include "hxmodel/blend.h"
#include "hxmodelgeom/stybld.h"
#include "hxmodelgeom/sflange.h"
#include "hxeval/curve_enquiry.h"
#include "hxmodelgeom/bcurve_feature.h"
#include "hxmodelgeom/bcurve_general.h"
#include "hxcore/om_attribute.h"
#include "hxfeature/feature_replace.h"
#include "hxmodel/daf.h"
#include "hxmodel/extract_definitions.h"
#include "hxmodel/extracted_body.h"
#include "hxmodel/extract_region.h"
#include "hxmodel/feature_parms_queries.h"
#include "hxmodel/import_body.h"
#include "hxmodel/iset.h"
#include "hxmodel/quilt.h"
#include "hxmodel/reblend.h"
#include "hxmodel/untrim.h"
#include "hxmodel/nsidecrown.h"
#include "hxmodel/subdiv_isocline.h"
#include "hxmodel/feature_move.h"
#include "hxmodel/sweep.h"
#include "hxmodel/ss_parms.h"
#include "hxmodel/trim_sht.h"
#include "hxmodel/udf.h"
#include "hxmodelgeom/freeform_parms.h"
#include "hxmodelcore/lscale.h"
#include "hxmodelcore/movef.h"
#include "hxmodelcore/ofst.h"
#include "hxmodelcore/ptrn.h"
#include "hxmodelcore/repf.h"
#include "hxmodelcore/sph_corner.h"
#include "hxmodelcore/thd.h"
#include "hxmodelcore/vsweep.h"
#include "hxmodelgeom/cproj_feature.h"
#include "hxmodelgeom/cproj_parms.h"
#include "hxcore/om_attribute.h"
#include "hxmodelgeom/thicken_sheet.h"
#include "hxentity/entity.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_feature_section.h"
#include "hxmodel/ssextend.h"
#include "hxmodelgeom/wrap.h"
#include "hxfeature/parms_of_class.h"
#include "hxmodel/midsrf.h"
#include "hxmodelcore/taper.h"
#include "hxgeom/smart_direction.h"
#include "hxgeom/smart_object.h"
#include "hxgeom/smart_scalar.h"
#include "hxpartdoc/exp.h"
#include "hxsteps/feature_dims.h"
#include "standin/host_call.h"
#include "standin/session.h"

namespace hx::session {
namespace {

// The words of a line from `first` on.
std::vector<std::string> words_from(const Line& line, std::size_t first) {
    // The keyword is word 0 and argument n is word n + 1, hence the shift. For `feature-data w1
    // wrap faces side` and first = 3 the copy starts at word 4, which is `side`. The min keeps the
    // start from passing the end, so a line with nothing after its field gives an empty list.
    return {line.words.begin() + static_cast<std::ptrdiff_t>(std::min(first + 1, line.words.size())), line.words.end()};
}

// Keeps the order and any repeats, so tag i belongs to word i; forms with positional words, such
// as `cproj lookup`, depend on that.
std::vector<tag_t> tags_of(const Replay& replay, const std::vector<std::string>& words) {
    std::vector<tag_t> tags;
    for (const std::string& w : words) tags.push_back(tag_word(replay, w));
    return tags;
}

// A text that may be absent: `-` stands for none.
std::optional<std::string> optional_text(const std::string& word) {
    // Lets a line of fixed positions leave out a text in the middle: in `daf constraint T - 5 a b
    // -` the second and the last text are absent and the others keep their places.
    return word == "-" ? std::nullopt : std::optional<std::string>(word);
}

// One form of `feature-data FEATURE KIND FIELD ...`: the words after KIND
// (FIELD first) and their count range, and what it sets.
struct FieldForm {
    // Compared with argument 1 of the line. Several forms may share a kind; their `field` then
    // tells them apart.
    const char* kind;
    const char* field;  // null: the kind takes its words directly
    // Quoted after "expected" when a line of this kind has too few or too many words, so it has to
    // be kept in step with the range below.
    const char* usage;
    std::size_t min_words, max_words;  // after the field word
    // `words` holds the value words, and `line` is passed along for reading numbers by argument
    // position. words[i] is argument i + 2 in a form without a field and argument i + 3 in a form
    // with one; most index arithmetic in the table comes from this.
    std::function<void(Replay&, tag_t feature, const std::vector<std::string>& words, const Line& line)> set;
    // Optional check of the words when the file is read (their shape, not
    // the names they bind); throws SessionError.
    std::function<void(const std::vector<std::string>& words)> check_words = {};
};

// Throws unless the feature's parameters are of the class. `what` completes the sentence "the
// feature is no ...", so it is a noun without an article.
void require_class(tag_t feature, Norvik::OM::ClassId cls, const char* what) {
    if (!OM_check_ptr_class(FREC_ask_parms_of_frec(hx::feature::record(feature)), cls))
        throw SessionError(std::string("the feature is no ") + what);
}

// A wrap feature's stored data, changed by one line.
void change_wrap(tag_t feature, const std::function<void(hx::wrap::Stored&)>& change) {
    require_class(feature, Norvik::WRAP_UNWRAP_feature_parmsClassId, "wrap/unwrap feature");
    // The change works on a copy that is stored after it returns. A feature with no data yet
    // starts from the defaults, and this is how several lines for one feature add up.
    const hx::wrap::Stored* now = hx::wrap::find(feature);
    hx::wrap::Stored s = now ? *now : hx::wrap::Stored{};
    change(s);
    hx::wrap::set(feature, std::move(s));
}

// A data-access feature's data, changed by one line.
void change_daf(tag_t feature, const std::function<void(hx::daf::Data&)>& change) {
    require_class(feature, Norvik::DAF_parmsClassId, "data-access feature");
    const hx::daf::Data* now = hx::daf::find(feature);
    hx::daf::Data d = now ? *now : hx::daf::Data{};
    // A change may throw, as last_of does when a sub-parameter comes before its sub-object. The
    // stored data is then untouched, because the copy is set after this call.
    change(d);
    hx::daf::set_data(feature, std::move(d));
}

using Words = std::vector<std::string>;

// `bcurve CURVE`, or a general B-curve as the spline commands make it:
// through its points or by them as poles, its degree, and what its first
// and last positions constrain beyond their point (a tangent, and with it a
// curvature), each a vector; `as NAME` binds the new curve to NAME.
const char* const kBcurveUsage =
    "bcurve CURVE | bcurve through|poles POINT POINT... [degree N] [start|end tangent X Y Z [curvature X Y Z]]... "
    "[as NAME]";

// A curvature is present only together with a tangent; bcurve_words refuses it alone, and
// general_bcurve looks at it after the tangent.
struct EndWords {
    std::optional<std::array<double, 3>> tangent, curvature;
};

struct BcurveWords {
    int method = -1;  // -1 a declared curve; 0 through the points, 1 by them as poles
    std::vector<std::string> points;
    int degree = 0;  // 0: the commands' default (3, below the point count through points)
    EndWords start, end;
    std::string name;  // bound to the new curve, when given
};

// Converts a whole word or throws. "2.5" passes, while "2.5x" stops at the x and is refused, as
// are "nan", "inf" and a number too large for a double, which strtod returns as infinity.
double finite_word(const std::string& word) {
    char* stop = nullptr;
    const double value = std::strtod(word.c_str(), &stop);
    // The empty word needs its own test, because strtod stops at its terminator and would report 0
    // without an error.
    if (word.empty() || *stop != '\0' || !std::isfinite(value))
        throw SessionError("\"" + word + "\" is not a finite number");
    return value;
}

// Three numbers from w[at], a vector that is not zero.
std::array<double, 3> vector_words(const Words& w, std::size_t at, const char* what) {
    // Tested before the words are read, so a line that ends inside a vector gets a message in
    // place of a read past the end.
    if (at + 3 > w.size()) throw SessionError(std::string("a ") + what + " takes X Y Z");
    const std::array<double, 3> v{finite_word(w[at]), finite_word(w[at + 1]), finite_word(w[at + 2])};
    // A zero vector gives no direction, and general_bcurve divides a curvature by its length.
    if (v[0] == 0.0 && v[1] == 0.0 && v[2] == 0.0) throw SessionError(std::string("a ") + what + " is no zero vector");
    return v;
}

// Parses the words without looking up any name, so it serves both the check made when the file is
// read and the run of the line. The caller guarantees at least one word.
BcurveWords bcurve_words(const Words& words) {
    BcurveWords spec;
    // A first word other than these two is taken as the name of a declared curve and has to stand
    // alone. `method` stays -1, which sends the caller to look the curve up.
    if (words[0] != "through" && words[0] != "poles") {
        if (words.size() != 1) throw SessionError(std::string("expected \"") + kBcurveUsage + "\"");
        return spec;
    }
    spec.method = words[0] == "poles" ? 1 : 0;
    Words w = words;
    // The name is taken off the end before anything else is parsed. With `through a b as c` the
    // name is c and the remaining words are `through a b`. An `as` in another place stays in the
    // list and is refused by the loop below.
    if (w.size() >= 2 && w[w.size() - 2] == "as") {
        spec.name = w.back();
        w.resize(w.size() - 2);
    }
    std::size_t i = 1;
    // The points run up to the first option word, so a point with a name such as `start` or
    // `degree` can't be used here.
    for (; i < w.size() && w[i] != "degree" && w[i] != "start" && w[i] != "end" && w[i] != "as"; ++i)
        spec.points.push_back(w[i]);
    if (spec.points.size() < 2) throw SessionError("a B-curve needs two or more points");
    while (i < w.size()) {
        if (w[i] == "degree") {
            // Degree 0 means not given, and the accepted range starts at 1, so a value other than
            // 0 shows that the word came before.
            if (spec.degree != 0 || i + 1 >= w.size()) throw SessionError("\"degree N\" once, with its number");
            const double degree = finite_word(w[i + 1]);
            // Compared as a double before the cast, so 2.5 is refused instead of becoming 2.
            if (degree != std::floor(degree) || degree < 1 || degree > 24) throw SessionError("a degree runs from 1 to 24");
            spec.degree = static_cast<int>(degree);
            i += 2;
            continue;
        }
        // A word that is neither start nor end also selects `end` here; the shape test below
        // throws for it before the side is used.
        EndWords& side = w[i] == "start" ? spec.start : spec.end;
        // Comes before the general shape test to give a curvature without its tangent a message of
        // its own.
        if (i + 1 < w.size() && w[i + 1] == "curvature")
            throw SessionError("a curvature goes with its tangent: \"" + w[i] + " tangent X Y Z curvature X Y Z\"");
        if ((w[i] != "start" && w[i] != "end") || i + 1 >= w.size() || w[i + 1] != "tangent")
            throw SessionError("expected \"start|end tangent X Y Z [curvature X Y Z]\" or \"as NAME\" last, got \"" +
                               w[i] + "\"");
        if (side.tangent) throw SessionError("the " + w[i] + " is constrained once");
        // Skips the side and the word `tangent` to reach X. In `end tangent 0 0 1 curvature 0 2
        // 0`, with i at `end`, the vector starts at i + 2, and the advance by 5 lands on
        // `curvature`.
        side.tangent = vector_words(w, i + 2, "tangent");
        i += 5;
        // Accepted only directly behind the tangent of the same side; the four words passed over
        // are `curvature` and its three numbers.
        if (i < w.size() && w[i] == "curvature") {
            side.curvature = vector_words(w, i + 1, "curvature");
            i += 4;
        }
    }
    // Uses the default degree 3 when none was given, as general_bcurve does. Three poles without a
    // degree are therefore refused, and so are four with degree 4, while three with degree 2 pass.
    if (spec.method == 1 && static_cast<int>(spec.points.size()) <= (spec.degree ? spec.degree : 3))
        throw SessionError("a B-curve by poles needs more poles than its degree");
    return spec;
}

// The general B-curve of the words, made as the spline commands make it:
// the end constraints are a smart direction at the end's point and a
// curvature offset of their own.
tag_t general_bcurve(Replay& r, const BcurveWords& spec) {
    // Tested before any geometry is made, so a name already in use leaves no curve, direction or
    // scalar behind.
    if (!spec.name.empty() && r.has(spec.name)) throw SessionError("\"" + spec.name + "\" is already bound");
    const hx::FaultsSuspended set_up;  // the session's set-up, not the library's call
    const std::size_t n = spec.points.size();
    // The lists run parallel to the points, one entry per point, and NULL_TAG marks a point
    // without that constraint. The curve's data points into them, so they must keep their size and
    // stay alive until BCURVE_create_general returns.
    std::vector<tag_t> points, directions(n, NULL_TAG), curvatures(n, NULL_TAG), none(n, NULL_TAG);
    for (const std::string& word : spec.points) points.push_back(tag_word(r, word));
    std::vector<int> types(n, BCURVE_GENERAL_CTYPE_G0), direction_types(n, BCURVE_GENERAL_G1_DIR_OTHER);
    const tag_t part = CONTEXT_ask_work_part();
    // Fills the entries of one point and is used for the first and the last. A tangent raises the
    // type from G0 to G1, and a curvature on top of it raises G1 to G2.
    const auto constrain = [&](const EndWords& end, std::size_t at) {
        if (!end.tangent) return;
        // The direction starts at the point's coordinates; an object that is not a point entity
        // leaves the start at the origin.
        double origin[3] = {0, 0, 0};
        if (const hx::entity::Entity* e = hx::entity::find(points[at]); e && e->type == ENTITY_TYPE_POINT)
            origin[0] = e->point.x, origin[1] = e->point.y, origin[2] = e->point.z;
        directions[at] = DIRR_create_doubles(part, SO_update_never, origin, end.tangent->data());
        types[at] = BCURVE_GENERAL_CTYPE_G1;
        if (!end.curvature) return;
        const std::array<double, 3>& k = *end.curvature;
        // Splits the curvature into a length and a unit direction, since the offset takes them
        // separately. `curvature 0 0 2` becomes the scalar 2 along (0, 0, 1). The parser has
        // refused a zero vector.
        const double size = std::sqrt(k[0] * k[0] + k[1] * k[1] + k[2] * k[2]);
        const double unit[3] = {k[0] / size, k[1] / size, k[2] / size};
        const tag_t scalar = SCALAR_create_double(part, SO_update_never, size, 0);
        curvatures[at] = JA_OFFSET_COLLECTION_create_offset(part, SO_update_never, scalar,
                                                           DIRR_create_doubles(part, SO_update_never, origin, unit));
        types[at] = BCURVE_GENERAL_CTYPE_G2;
    };
    constrain(spec.start, 0);
    constrain(spec.end, n - 1);
    BCURVE_GENERAL_data_s data{};
    // Comes before the assignments below, which would otherwise be overwritten by the initial
    // values.
    BCURVE_init_general(&data);
    data.method = spec.method;
    // Without a given degree, poles get 3, which the parser has checked against their count.
    // Through points the degree is held below the point count: two points give 1, three give 2,
    // and four or more give 3.
    data.degree = spec.degree ? spec.degree : (spec.method == 1 ? 3 : static_cast<int>(std::min<std::size_t>(3, n - 1)));
    data.n_points = static_cast<int>(n);
    data.points = points.data();
    data.constraint_types = types.data();
    data.g1_direction_types = direction_types.data();
    data.g1_directions = directions.data();
    data.g2_curvatures = curvatures.data();
    // These two constraints can't be written on the line, so both share the list of null tags.
    data.g1_magnitudes = data.g3_derivatives = none.data();
    const tag_t curve = BCURVE_create_general(0, &data);
    if (!spec.name.empty()) r.bind(spec.name, "tag", curve);
    return curve;
}

// A projection vector from three words of the line (not zero).
std::array<double, 3> cproj_vector(const Line& line, std::size_t first) {
    const std::array<double, 3> v{line.real(first), line.real(first + 1), line.real(first + 2)};
    if (v[0] == 0 && v[1] == 0 && v[2] == 0) throw SessionError("a projection vector is not zero");
    return v;
}

// Turns a setter's code into an error that names the piece refused. A line that sets several
// pieces stops at the first refusal, and the pieces set before it stay.
void set_cproj(const char* what, int code) {
    if (code != 0) throw SessionError(std::string("the host refused the projection's ") + what + ": error " + std::to_string(code));
}

template <typename T>
T& last_of(std::vector<T>& v, const char* what) {
    // Gives the nested lines their parent: a sub-parameter, point or constraint belongs to the
    // latest element of its list, so the order of the lines in the session decides where it goes.
    if (v.empty()) throw SessionError(std::string("no ") + what + " declared before");
    return v.back();
}


// The optional words an edge blend's line ends with: `collector COLLECTOR`
// (the collector the feature keeps) and `tangent ANGLE` (the feature
// collects tangent edges within that angle), each once, after the edges.
struct BlendTail {
    std::size_t first;                     // the first word of the tail (w.size() without one)
    std::optional<std::string> collector;  // its word
    std::optional<std::size_t> angle_at;   // the index of the angle word
};

// Finds where the edges end. For `3 e1 e2 tangent 5` the word `tangent` is at index 3, so `first`
// is 3, `angle_at` is 4 and the edges are words 1 and 2. Word 0 is the radius, and the scan starts
// behind it.
BlendTail blend_tail(const Words& w) {
    BlendTail tail{w.size(), std::nullopt, std::nullopt};
    for (std::size_t i = 1; i < w.size(); ++i) {
        if (w[i] != "collector" && w[i] != "tangent") {
            // Once the tail has begun, a word that is neither keyword nor value is an edge in the
            // wrong place.
            if (tail.first < w.size()) throw SessionError("\"" + w[i] + "\": the edges come before collector and tangent");
            continue;
        }
        if (i + 1 >= w.size()) throw SessionError("\"" + w[i] + "\" is followed by its value");
        if ((w[i] == "collector" && tail.collector) || (w[i] == "tangent" && tail.angle_at))
            throw SessionError("\"" + w[i] + "\" comes once");
        // Set by the first keyword met; a second one must not move it, or the first and its value
        // would be taken for edges.
        if (tail.first == w.size()) tail.first = i;
        if (w[i] == "collector") tail.collector = w[i + 1];
        else tail.angle_at = i + 1;
        // Steps over the value, so a collector that is itself named `tangent` is not read as a
        // keyword.
        ++i;
    }
    // Index 1 is the first possible edge. A tail that starts there, as in `3 collector c`, leaves
    // the blend without one.
    if (tail.first < 2) throw SessionError("an edge blend holds an edge");
    return tail;
}

// The faces of a region feature, from word `first` on:
// `SEED... [boundary FACE...] [non-blend FACE...]`, each group once and
// not empty. Throws SessionError for words of another shape.
struct RegionWords {
    Words seeds, boundary, non_blends;
};

// Walks the words with `into` pointing at the group being filled. In `seed boundary b1 non-blend
// fillet` it moves from seeds to boundary to non_blends. `non_blends_kept` is false for features
// that have no place for the third group.
RegionWords region_words(const Words& w, std::size_t first, bool non_blends_kept) {
    RegionWords region;
    Words* into = &region.seeds;
    for (std::size_t i = first; i < w.size(); ++i) {
        Words* group = w[i] == "boundary" ? &region.boundary : w[i] == "non-blend" ? &region.non_blends : nullptr;
        if (group == nullptr) {
            into->push_back(w[i]);
            continue;
        }
        if (group == &region.non_blends && !non_blends_kept) throw SessionError("this feature keeps no non-blend faces");
        // The group being left must hold a face. This refuses a line that begins with a group word
        // as well as two group words in a row.
        if (into->empty()) throw SessionError("\"" + w[i] + "\" follows a face, not a group word");
        // A group that already has faces was named before. The second half refuses a boundary
        // after non-blend faces, so the order of the groups is fixed.
        if (!group->empty() || (group == &region.boundary && !region.non_blends.empty()))
            throw SessionError("\"" + w[i] + "\" comes once, boundary before non-blend");
        into = group;
    }
    if (region.seeds.empty()) throw SessionError("a region has a seed face");
    // The loop tests a group when the next one begins, so the last group has to be tested here; if
    // it is empty, the last word is its group word.
    if (into->empty()) throw SessionError("\"" + w.back() + "\" is followed by its faces");
    return region;
}

hx::dfo::StoredRegion stored_region_of(const Replay& replay, const RegionWords& words) {
    return {tags_of(replay, words.seeds), tags_of(replay, words.boundary), tags_of(replay, words.non_blends)};
}

// One type of a region feature whose line starts with the type's word and
// a fixed number of value words, followed by the region's faces.
struct RegionFeatureType {
    const char* word;
    int code;               // the type or method as the host numbers it
    std::size_t values;     // value words after the type word
};

// The value counts decide where the seeds begin, and the handler reads values by fixed positions.
// A change to a count here needs the matching change in the local-scale form; the same goes for
// the two tables below with their forms.
constexpr RegionFeatureType local_scale_types[] = {
    {"uniform", LSCALE_UNIFORM, 2},        // FACTOR POINT
    {"axisymmetric", LSCALE_AXISYMMETRIC, 4},  // ALONG-AXIS OTHER-DIRECTIONS POINT AXIS
    {"general", LSCALE_GENERAL, 4},        // X Y Z CSYS
};
constexpr RegionFeatureType move_region_methods[] = {
    {"point-to-point", Norvik::TRANS_P_TO_P, 2},  // FROM TO
    {"distance", Norvik::TRANS_DIST, 2},          // DIRECTION DISTANCE
    {"angle", Norvik::TRANS_ANGLE, 3},            // AXIS POINT ANGLE
    {"axis-to-axis", Norvik::TRANS_A_TO_A, 3},    // FROM TO PIVOT
};
constexpr RegionFeatureType pattern_face_types[] = {
    {"rectangular", PTRN_RECTANGULAR, 6},  // X-NUMBER Y-NUMBER X-OFFSET Y-OFFSET X-REFERENCE Y-REFERENCE
    {"circular", PTRN_CIRCULAR, 3},        // NUMBER ANGLE AXIS
    {"reflection", PTRN_REFLECTION, 1},    // PLANE
};

template <std::size_t N>
const RegionFeatureType& region_type_of(const RegionFeatureType (&types)[N], const Words& w, bool non_blends_kept) {
    for (const RegionFeatureType& type : types) {
        if (w[0] != type.word) continue;
        // The smallest line is the type word, its values and one seed. `uniform` with its 2 values
        // needs 4 words, and its faces start at index 3.
        if (w.size() < type.values + 2) throw SessionError(std::string("\"") + type.word + "\" takes " +
                                                           std::to_string(type.values) + " values, then the seed faces");
        // Called for its checks alone; the groups are parsed again when the line runs, because
        // names can be resolved only then.
        region_words(w, type.values + 1, non_blends_kept);
        return type;
    }
    std::string list;
    for (const RegionFeatureType& type : types) list += (list.empty() ? "" : ", ") + std::string(type.word);
    throw SessionError("\"" + w[0] + "\" is none of: " + list);
}

// A region feature's line sets what the feature holds through the host's
// own setter, which answers a code of the feature's module; its set-up
// calls are the session's, not the library's.
template <typename Set>
void set_region_feature(Set set, const std::function<std::string(int)>& refusal) {
    int code = 0;
    {
        // Suspension lasts for the setter call and ends with this block, before a refusal is
        // worded and thrown. `code` is declared outside so that it outlives the block.
        const hx::FaultsSuspended set_up;
        code = set();
    }
    if (code != 0) throw SessionError(refusal(code));
}

// The words of `trex rules` after the collector: snapshot NAME EDGE triples.
void trex_rules_words(const std::vector<std::string>& w) {
    // One word is the collector and the rest come in threes, so valid lines have 1, 4, 7 or more
    // words in steps of three. The form's minimum of one word keeps the subtraction from wrapping.
    if ((w.size() - 1) % 3 != 0) throw SessionError("after the collector: snapshot NAME EDGE, three words each");
    for (std::size_t i = 1; i < w.size(); i += 3)
        if (w[i] != "snapshot") throw SessionError("expected \"snapshot\", got \"" + w[i] + "\"");
}

// form_of takes the first entry that fits, so a kind that has both named fields and a form without
// one must list the named ones first, as `thread detailed` stands before `thread`. Handlers run
// after the word count was checked and may index up to their minimum without a test.
const FieldForm field_forms[] = {
    {"wrap", "faces", "wrap faces FACE...", 1, 64,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         // Names are resolved before the stored data is copied for the change. The list replaces
         // the one kept before, as it does for the curves.
         auto tags = tags_of(r, w);
         change_wrap(f, [&](hx::wrap::Stored& s) { s.faces = tags; });
     }},
    {"wrap", "plane", "wrap plane FACE", 1, 1,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         tag_t plane = tag_word(r, w[0]);
         change_wrap(f, [&](hx::wrap::Stored& s) { s.plane = plane; });
     }},
    {"wrap", "curves", "wrap curves CURVE...", 1, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         auto tags = tags_of(r, w);
         change_wrap(f, [&](hx::wrap::Stored& s) { s.curves = tags; });
     }},
    {"wrap", "choice", "wrap choice wrap|unwrap", 1, 1,
     [](Replay&, tag_t f, const Words& w, const Line&) {
         if (w[0] != "wrap" && w[0] != "unwrap") throw SessionError("expected wrap or unwrap, got \"" + w[0] + "\"");
         change_wrap(f, [&](hx::wrap::Stored& s) { s.choice = w[0] == "wrap" ? WRAP_CHOICE_WRAP : WRAP_CHOICE_UNWRAP; });
     }},
    {"wrap", "snapshot", "wrap snapshot SNAPSHOT OBJECT", 2, 2,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         tag_t snapshot = tag_word(r, w[0]), object = tag_word(r, w[1]);
         // Adds a pair, unlike the other wrap lines, which replace what they set; repeated lines
         // build up the list.
         change_wrap(f, [&](hx::wrap::Stored& s) { s.snapshots.emplace_back(snapshot, object); });
     }},
    {"wrap", "collector", "wrap collector TAG", 1, 1,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         tag_t collector = tag_word(r, w[0]);
         change_wrap(f, [&](hx::wrap::Stored& s) { s.curve_collector = collector; });
     }},
    {"import-link", nullptr, "import-link FILE DATE", 2, 2,
     [](Replay&, tag_t f, const Words& w, const Line& line) {
         // FILE is argument 2 and DATE argument 3, so the date is w[1] read as a number.
         const long long date = line.integer(3);
         if (!hx::import_body::set_link(f, w[0], static_cast<int>(date)))
             throw SessionError("the feature is no import body feature");
     }},
    {"sweep", nullptr, "sweep TYPE VERSION START END CURVE... [guide CURVE...]", 5, 256,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         hx::sweep::FeatureSpec shape;
         shape.type = static_cast<int>(line.integer(2));
         shape.version = static_cast<int>(line.integer(3));
         // The limits are pointers into `w`, not copies, so they are good for as long as this
         // handler runs; configure is called within that time.
         shape.limits[0] = w[2].c_str();
         shape.limits[1] = w[3].c_str();
         // The search starts behind type, version and the two limits, so a limit written as
         // `guide` is not taken for the separator. The minimum of five words guarantees that a
         // word follows.
         const auto guide = std::find(w.begin() + 4, w.end(), "guide");
         if (guide == w.begin() + 4) throw SessionError("a sweep has a section curve before its guide");
         if (guide != w.end() && guide + 1 == w.end()) throw SessionError("\"guide\" is followed by its curves");
         // Without `guide` the iterator is the end, and all the remaining curves are sections.
         // `guide` at the first place or as the last word has been refused by then.
         shape.stored.sections = tags_of(r, Words(w.begin() + 4, guide));
         if (guide != w.end()) shape.stored.guides = tags_of(r, Words(guide + 1, w.end()));
         if (shape.version < 0 || shape.version > 255) throw SessionError("a sweep version is 0 to 255");
         if (!hx::sweep::configure(f, shape)) throw SessionError("the feature has no sweep parameters");
     }},
    {"dimension", nullptr, "dimension NAME EXPRESSION KEY AX AY AZ TX TY TZ", 9, 9,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         const long long key = line.integer(4);
         if (key < 1 || key > 2) throw SessionError("a display key is 1 or 2");
         // For `box dimension Height h 1 0 0 0 2 3 0` the key is argument 4, the anchor (0, 0, 0)
         // is arguments 5 to 7 and the origin (2, 3, 0) is arguments 8 to 10.
         const double anchor[3] = {line.real(5), line.real(6), line.real(7)};
         const double origin[3] = {line.real(8), line.real(9), line.real(10)};
         if (hx::dim_feat::add_dimension(f, w[0], tag_word(r, w[1]), anchor, origin, static_cast<int>(key)) == NULL_TAG)
             throw SessionError("the feature takes no dimension");
     }},
    {"hole-series", nullptr, "hole-series CHILD...", 0, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         // The form takes no words as well, which gives the series an empty list of children.
         auto children = tags_of(r, w);
         require_class(f, Norvik::ModlFeature::HoleOrchestratorParmsClassId, "hole series");
         hx::hole::set_series_children(FREC_ask_parms_of_frec(hx::feature::record(f)), children);
     }},
    {"sph-corner", nullptr, "sph-corner RADIUS FACE FACE FACE", 4, 4,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::SPH_CORNER_parmsClassId, "spherical corner");
         QF_MODL_spherical_corner_s record{};
         // The radius goes into a fixed character array. Refusing a text as long as the array
         // leaves room for the terminator, which is already there because the record was zeroed.
         if (w[0].size() >= sizeof record.radius) throw SessionError("a corner radius has at most 255 characters");
         std::copy(w[0].begin(), w[0].end(), record.radius);
         // Each wall gets a collector of its own holding one face, together with the reference of
         // the body that face lies on and a reverse flag of 1.
         for (int wall = 0; wall < 3; ++wall) {
             const tag_t face = tag_word(r, w[static_cast<std::size_t>(wall) + 1]);
             const SC_rule_s rule{SC_RULE_FACES, face, NULL_TAG, 0, 0.0, 0, nullptr};
             SC_collector* collector = SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), 1, &rule);
             if (collector == nullptr) throw SessionError("no collector of that face");
             record.collectors[wall] = OM_ask_object_tag(collector);
             record.body_refs[wall] = BREF_ask_bref_of_eidbody(ES_solid_ask_parent_body(face));
             record.reverse[wall] = 1;
         }
         record.distance_tolerance = 0.01;
         record.angular_tolerance = 0.5;
         hx::sph_corner::set_record(f, record);
     }},
    {"replace-copies", nullptr, "replace-copies SOURCE...", 1, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) { hx::feature_replace::set_copied_sources(f, tags_of(r, w)); }},
    {"replace-face", nullptr, "replace-face TOOL|none TARGET...", 2, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         // `none` keeps the targets without a tool; words from index 1 on are the targets.
         const tag_t tool = w[0] == "none" ? NULL_TAG : tag_word(r, w[0]);
         if (!hx::dfo::set_replace_face(f, tags_of(r, Words(w.begin() + 1, w.end())), tool))
             throw SessionError("the feature is no replace-face feature");
     }},
    {"thread", "detailed", "thread detailed KIND FLAGS right|left MAJOR MINOR PITCH ANGLE LENGTH FACE", 9, 9,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         hx::thread::Detailed d;
         // The field word moves the numbers by one: KIND is argument 3 and FLAGS argument 4, while
         // the rotation is w[2] and the face w[8].
         const long long kind = line.integer(3), flags = line.integer(4);
         if (kind < 0 || kind > THD_FACE_INTERNAL) throw SessionError("a face kind is 0 to 6 (5 external, 6 internal)");
         if (flags < 0 || flags > 63) throw SessionError("thread flags are 0 to 63");
         if (w[2] != "right" && w[2] != "left") throw SessionError("the rotation is right or left");
         // The casts follow the range tests, so they lose nothing. Right is stored as 1 and left
         // as 2.
         d.face_kind = static_cast<int>(kind), d.flags = static_cast<int>(flags), d.rotation = w[2] == "right" ? 1 : 2;
         d.major = line.real(6), d.minor = line.real(7), d.pitch = line.real(8), d.angle = line.real(9);
         d.length = line.real(10);
         d.face = tag_word(r, w[8]);
         if (!hx::thread::set_detailed(f, d)) throw SessionError("the feature is no detailed thread (THD_PARMS)");
     }},
    {"thread", nullptr, "thread CALLOUT FORM MAJOR MINOR PITCH ANGLE SIZE LENGTH FACE [table]", 9, 10,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::SYMB_THD_PARMSClassId, "symbolic thread");
         // The tenth word is optional but fixed, so a misspelt `table` is refused instead of being
         // ignored.
         if (w.size() == 10 && w[9] != "table") throw SessionError("the last word is \"table\" or nothing");
         hx::thread::Symbolic s;
         // The method has no word on the line and is the same for each thread set this way.
         s.callout = w[0], s.form = w[1], s.method = "Rolled";
         // There is no field word here, so MAJOR, the third value word, is argument 4; in the
         // detailed form above the fourth value word is argument 6.
         s.major = line.real(4), s.minor = line.real(5), s.pitch = line.real(6), s.angle = line.real(7);
         s.size = line.real(8), s.length = line.real(9);
         s.face = tag_word(r, w[8]);
         s.used_table = w.size() == 10;
         hx::thread::set_symbolic(f, s);
     }},
    {"bcurve", nullptr, kBcurveUsage, 1, 64,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::BCURVE_feature_parmsClassId, "B-curve feature");
         const BcurveWords spec = bcurve_words(w);
         // A negative method means the single word names a curve that exists; otherwise the curve
         // is created now. The class was tested before, so a wrong feature leaves no new curve.
         const tag_t curve = spec.method < 0 ? tag_word(r, w[0]) : general_bcurve(r, spec);
         OM_set_tag(FREC_ask_parms_of_frec(hx::feature::record(f)), Norvik::BCURVE_feature_parms::bcurveAttId, curve);
     },
     [](const Words& w) { bcurve_words(w); }},
    {"taper", "faces", "taper faces ANGLE FACE...", 2, TAPER_MAX_EDGE_DEFS + 1,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         Norvik::TAPER_PARMS* p = hx::taper::faces_parms(f);
         if (p == nullptr) throw SessionError("the feature is no faces taper (TAPER_PARMS)");
         // The expression is created straight into the parameters, and its tag is then handed to
         // set_angles, so both places refer to the same angle.
         if (EXP_create_system_exp(CONTEXT_ask_work_part(), w[0].c_str(), &p->angle) != 0)
             throw SessionError("the angle \"" + w[0] + "\" does not evaluate");
         hx::taper::set_angles(f, {p->angle});
         // The count restarts at 0 and grows with each reference, so a second line replaces the
         // faces of the first. One word of the allowed number is the angle, which leaves room for
         // TAPER_MAX_EDGE_DEFS faces.
         p->n_face_refs = 0;
         for (std::size_t i = 1; i < w.size(); ++i)
             p->face_refs[p->n_face_refs++] = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(tag_word(r, w[i])));
         // The line gives no direction or point, so the taper runs along +Z with its point at (0,
         // 0, 5).
         const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
         p->smart_dir = DIRR_create_doubles(CONTEXT_ask_work_part(), SO_update_never, origin, z);
         p->smart_point = hx::entity::create_point(CONTEXT_ask_work_part(), {0, 0, 5});
         p->dist_tol = 0.01;
     }},
    {"taper", "reblended", "taper reblended", 0, 0,
     [](Replay&, tag_t f, const Words&, const Line&) {
         // Faces, edges and tangent tapers can each be marked; the feature is refused when it is
         // none of the three.
         if (hx::taper::faces_parms(f) == nullptr && hx::taper::edges_parms(f) == nullptr &&
             hx::taper::tangent_parms(f) == nullptr)
             throw SessionError("the feature is no taper");
         hx::taper::set_reblended(f, true);
     }},
    {"blend", nullptr, "blend RADIUS EDGE|snapshot:EDGE... [collector COLLECTOR] [tangent ANGLE]", 2, 256,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::BLEND_feature_parmsClassId, "edge blend");
         // Starts from an empty record, so another blend line for the same feature replaces
         // everything the earlier one stored.
         hx::blend::Stored stored;
         stored.radius = w[0];
         const BlendTail tail = blend_tail(w);
         if (tail.collector) stored.collector = tag_word(r, *tail.collector);
         if (tail.angle_at) {
             stored.collect_tangent = true;
             // The index counts value words, and value word i is argument i + 2. In `b1 blend 3 e1
             // e2 tangent 5` the angle is w[4] and argument 6.
             stored.angle_tolerance = line.real(*tail.angle_at + 2);
             if (stored.angle_tolerance < 0) throw SessionError("the angle tolerance is not negative");
         }
         // `snapshot:EDGE`: the feature holds the edge's sleeping curve
         // snapshot in its place, as after the edge was consumed.
         static const std::string kSnapshot = "snapshot:";
         // Stops where the tail begins, so the keywords and their values are not looked up as
         // edges.
         for (std::size_t i = 1; i < tail.first; ++i) {
             tag_t edge = NULL_TAG;
             // rfind with position 0 can match at the start only, so this tests for the prefix
             // without searching the rest of the word.
             if (w[i].rfind(kSnapshot, 0) == 0) {
                 const hx::FaultsSuspended set_up;  // the session's set-up, not the library's call
                 int error = 0;
                 edge = CMP_ask_curve_snapshot(tag_word(r, w[i].substr(kSnapshot.size())), FREC_ask_frec_of_tag(f), 0, 0,
                                               &error);
                 if (edge == NULL_TAG) throw SessionError("no curve snapshot of the edge can be made");
             } else {
                 edge = tag_word(r, w[i]);
             }
             stored.edges.emplace_back(edge, NULL_TAG);
         }
         hx::blend::set(f, stored);
     },
     [](const Words& w) { blend_tail(w); }},
    {"trex", "rules", "trex rules COLLECTOR [snapshot NAME EDGE]...", 1, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         // Repeats the shape test made when the file was read, so that the steps of three below
         // stay inside the words.
         trex_rules_words(w);
         require_class(f, Norvik::TREX_feature_parmsClassId, "trim-and-extend feature");
         const tag_t from = tag_word(r, w[0]);
         FEATURE_RECORD_p_t frec = FREC_ask_frec_of_tag(f);
         const hx::FaultsSuspended set_up;  // the session's set-up, not the library's calls
         TREX_appl_data_s appl{};
         TREX_init_appl_data(&appl);
         // Both conditions are needed before the first target set is read: the call has to succeed
         // and there has to be a set.
         const bool read = TREX_read_parms(frec, &appl) == 0 && appl.n_target_sets > 0;
         // The tag is copied out before the data is freed. The free follows on the failing path
         // too, and the missing target is reported after it.
         const tag_t target = read ? appl.target_sets[0]->collector : NULL_TAG;
         TREX_free_appl_data(&appl);
         if (target == NULL_TAG) throw SessionError("the feature keeps no target collector");
         int n_rules = 0;
         SC_rule_s* rules = nullptr;
         if (SC_collector_ask_rules(from, &n_rules, &rules) != 0) throw SessionError("\"" + w[0] + "\" is no live collector");
         logical changed = false;
         // The rules are copied from the named collector into the one the feature already keeps,
         // so the feature's own collector tag stays the same.
         const int set = SC_collector_set_rules(target, n_rules, rules, &changed);
         // Freed before the result is tested, so that a refusal, which throws, doesn't leak the
         // block.
         SM_free(rules);
         if (set != 0) throw SessionError("the target collector refuses the rules (" + std::to_string(set) + ")");
         // The curve snapshots the feature keeps of its target edges.
         for (std::size_t i = 1; i < w.size(); i += 3) {
             int error = 0;
             const tag_t curve = CMP_ask_curve_snapshot(ASSO_lookup_into_eid_ref_map(tag_word(r, w[i + 2])), frec, false, -1, &error);
             if (curve == NULL_TAG) throw SessionError("no curve snapshot of \"" + w[i + 2] + "\" can be made");
             r.bind(w[i + 1], "tag", curve);
         }
     },
     [](const Words& w) { trex_rules_words(w); }},
    {"face-blend", nullptr, "face-blend TYPE new-ui|old-ui editable|fixed [trim OPTION]", 3, 5,
     [](Replay&, tag_t f, const Words& w, const Line& line) {
         hx::blef::Stored s;
         s.blend_type = static_cast<int>(line.integer(2));
         if (w[1] != "new-ui" && w[1] != "old-ui") throw SessionError("the command is new-ui or old-ui");
         if (w[2] != "editable" && w[2] != "fixed") throw SessionError("the walls are editable or fixed");
         // Three words are complete, and four mean `trim` without its option or a stray word. Five
         // are good only with `trim` in fourth place.
         if (w.size() == 4 || (w.size() == 5 && w[3] != "trim")) throw SessionError("expected \"trim OPTION\"");
         if (w.size() == 5) {
             // In `fb2 face-blend 0 old-ui fixed trim 3` the option is w[4], which is argument 6.
             s.trim_option = static_cast<int>(line.integer(6));
             if (s.trim_option < 0 || s.trim_option >= BLEF_TRIM_OPTION_COUNT)
                 throw SessionError("the trim option is 0 to 10");
         }
         s.new_ui = w[1] == "new-ui";
         s.faces_editable = w[2] == "editable";
         if (!hx::blef::set(f, s)) throw SessionError("the feature is no face blend");
     }},
    {"subdiv-isocline", nullptr,
     "subdiv-isocline ANGLE X Y Z [cut X Y Z] [exclude FACE...] [edges EDGE...]", 4, 256,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::SUBDIV_ISOCLINE_parmsClassId, "subdivide isocline");
         hx::subdiv_isocline::Stored s;
         s.angle = w[0];
         s.direction = {line.real(3), line.real(4), line.real(5)};
         // Points at the list that the following words join. It starts null, so a word before the
         // first group is refused.
         std::vector<tag_t>* into = nullptr;
         for (std::size_t i = 4; i < w.size(); ++i) {
             if (w[i] == "cut") {
                 // The three numbers are w[i + 1] to w[i + 3], or arguments i + 3 to i + 5. In
                 // `iso subdiv-isocline "30" 0 0 1 cut 1 0 0` the word `cut` is at i = 4, and its
                 // numbers are arguments 7 to 9.
                 if (i + 3 >= w.size()) throw SessionError("\"cut\" takes X Y Z");
                 s.cut_direction = std::array<double, 3>{line.real(i + 3), line.real(i + 4), line.real(i + 5)};
                 i += 3;
                 // A cut direction ends the open group, so faces after it need `exclude` or
                 // `edges` again.
                 into = nullptr;
             } else if (w[i] == "exclude") {
                 into = &s.excluded_faces;
             } else if (w[i] == "edges") {
                 into = &s.edges;
             } else if (into == nullptr) {
                 throw SessionError("expected \"cut\", \"exclude\" or \"edges\" before \"" + w[i] + "\"");
             } else {
                 into->push_back(tag_word(r, w[i]));
             }
         }
         if (!hx::subdiv_isocline::set(f, s)) throw SessionError("the angle \"" + s.angle + "\" is no expression");
     }},
    {"styled-corner", nullptr, "styled-corner INT...", 1, 64,
     [](Replay&, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::STYCORNER_feature_parmsClassId, "styled corner");
         std::vector<int> values;
         for (std::size_t i = 0; i < w.size(); ++i) values.push_back(static_cast<int>(line.integer(i + 2)));
         // Written to the parameters as one list, whose length becomes the number of words given.
         OM_set_ints(FREC_ask_parms_of_frec(hx::feature::record(f)), Norvik::STYCORNER_feature_parms::idataAttId,
                     static_cast<int>(values.size()), values.data());
     }},
    {"nsided", nullptr, "nsided TYPE VERSION [INT...]", 2, 10,
     [](Replay&, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::NSIDECROWN_feature_parmsClassId, "N-sided crown");
         hx::crown::Stored stored;
         stored.type = static_cast<int>(line.integer(2));
         stored.dialog_version = static_cast<int>(line.integer(3));
         // The optional integers start at index 0 of their array. The maximum of ten words, two of
         // them type and version, keeps the index at 7 or below.
         for (std::size_t i = 2; i < w.size(); ++i) stored.integers[i - 2] = static_cast<int>(line.integer(i + 2));
         hx::crown::store(f, stored);
     }},
    {"general-surface", nullptr, "general-surface [SET...] [section OBJECT]", 0, 66,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::GENERAL_SURF_parmsClassId, "general surface");
         // `section OBJECT` ends the line: the first section profile is
         // kept as that section object (a profile of no references).
         Words set_words = w;
         tag_t section = NULL_TAG;
         // Looks at the last two words only, and they are cut off before the sets are resolved.
         // With `set1 section s` the sets are just set1.
         if (w.size() >= 2 && w[w.size() - 2] == "section") {
             section = tag_word(r, w.back());
             set_words.resize(w.size() - 2);
         }
         const std::vector<tag_t> sets = tags_of(r, set_words);
         Norvik::FEATURE_PARMS* parms = FREC_ask_parms_of_frec(hx::feature::record(f));
         OM_replace_tag_elems(parms, Norvik::GENERAL_SURF_parms::parm_listAttId, static_cast<int>(sets.size()),
                              sets.data());
         // A line without `section` leaves the section attributes as they were; it doesn't clear
         // them.
         if (section == NULL_TAG) return;
         // The three section attributes describe the same profile and get one entry each: a count
         // of 0 references, direction 1 and the section object.
         const int none = 0, forward = 1;
         OM_set_ints(parms, Norvik::GENERAL_SURF_parms::section_countsAttId, 1, &none);
         OM_set_ints(parms, Norvik::GENERAL_SURF_parms::section_directionsAttId, 1, &forward);
         OM_replace_tag_elems(parms, Norvik::GENERAL_SURF_parms::section_objectsAttId, 1, &section);
     }},
    {"bridge", nullptr, "bridge FACE FACE", 2, 2,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::BRIDGESRF_feature_parmsClassId, "bridge");
         if (!hx::bridge::store(f, tag_word(r, w[0]), tag_word(r, w[1]))) throw SessionError("the walls are two faces");
     }},
    {"sflange", nullptr, "sflange TYPE BASE-CURVE FACE... [trimmed]", 3, 257,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::SFLANGE_feature_parmsClassId, "silhouette flange");
         hx::sflange::Kept kept;
         kept.type = static_cast<int>(line.integer(2));
         if (kept.type < 0 || kept.type > 2) throw SessionError("a silhouette flange is of type 0, 1 or 2");
         double start[3], end[3];
         // The curve's ends are needed for the base curve kept with the flange, and an error from
         // this call is taken to mean that the word names no curve.
         if (em20(tag_word(r, w[1]), start, end) != 0) throw SessionError("\"" + w[1] + "\" is no curve");
         kept.base_curve = {{start[0], start[1], start[2]}, {end[0], end[1], end[2]}};
         kept.curve = tag_word(r, w[1]);
         std::size_t faces_end = w.size();
         // `trimmed` counts as the flag at the end of the line only; anywhere else it is looked up
         // as a face.
         if (w.back() == "trimmed") kept.trimmed = true, --faces_end;
         for (std::size_t i = 2; i < faces_end; ++i) {
             const hx::entity::Entity* face = hx::entity::find(tag_word(r, w[i]));
             if (face == nullptr || face->subtype != ENTITY_SUBTYPE_FACE) throw SessionError("\"" + w[i] + "\" is no face");
             // The kernel tag of the face is kept, not the host tag the name was bound to.
             kept.base_faces.push_back(face->kernel);
         }
         // The minimum of three words doesn't guarantee a face, because the third may be
         // `trimmed`.
         if (kept.base_faces.empty()) throw SessionError("a silhouette flange stands on one face or more");
         const hx::FaultsSuspended set_up;  // the session's set-up, not the library's call
         hx::sflange::keep(f, kept);
     }},
    {"stybld", nullptr, "stybld WALL1-FACE WALL2-FACE", 2, 2,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::STYBLD_feature_parmsClassId, "styled blend");
         // Each wall is a list of faces; this line gives each a list of one.
         hx::stybld::set(f, {tag_word(r, w[0])}, {tag_word(r, w[1])});
     }},
    {"quilt", nullptr, "quilt 1|2 DRIVER [TARGET...]", 2, 256,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         hx::quilt::Stored s;
         const long long type = line.integer(2);
         if (type != 1 && type != 2) throw SessionError("a face-driven quilt has driver type 1 or 2");
         s.driver_type = static_cast<int>(type);
         s.driver = tag_word(r, w[1]);
         // The driver may stand alone, in which case the list of targets is empty.
         s.targets = tags_of(r, Words(w.begin() + 2, w.end()));
         if (!hx::quilt::set_feature(f, s)) throw SessionError("the feature is no quilt feature");
     }},
    {"extracted-body", nullptr, "extracted-body BASE [face FACE] [seed FACE]... [mirror PLANE] [linked] [reversed] [at-timestamp]", 1, 64,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         hx::extracted_body::Held h;
         h.base = tag_word(r, w[0]);
         // Options may come in any order. Those with a value take the next word with ++i, and one
         // that ends the line without a value falls through to the error for unknown words.
         for (std::size_t i = 1; i < w.size(); ++i) {
             if (w[i] == "face" && i + 1 < w.size()) h.base_face = tag_word(r, w[++i]);
             else if (w[i] == "seed" && i + 1 < w.size()) h.seed_faces.push_back(tag_word(r, w[++i]));
             else if (w[i] == "mirror" && i + 1 < w.size()) h.mirror_plane = tag_word(r, w[++i]);
             else if (w[i] == "linked") h.linked = h.mirror_linked = true;
             else if (w[i] == "reversed") h.reversed = true;
             else if (w[i] == "at-timestamp") h.follow_latest = false;
             else throw SessionError("extracted-body: unknown word \"" + w[i] + "\"");
         }
         // Stores the whole record, so a second line for the feature starts over instead of adding
         // to the first.
         if (!hx::extracted_body::set(f, h))
             throw SessionError("the feature is no extracted body, extracted face or mirror body");
     }},
    {"made-object", nullptr, "made-object OBJECT", 1, 1,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         if (!hx::extract_definitions::set_made_object(f, tag_word(r, w[0])))
             throw SessionError("the feature's parameters hold no point, datum, sketch or port");
     }},
    {"extract-region", nullptr, "extract-region SEED [BOUNDARY...] [linked]", 1, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         hx::extract_region::Held h;
         h.seed = tag_word(r, w[0]);
         for (std::size_t i = 1; i < w.size(); ++i) {
             // The flag is recognised at any place behind the seed; the other words are boundary
             // faces in the order given.
             if (w[i] == "linked") h.linked = true;
             else h.boundary.push_back(tag_word(r, w[i]));
         }
         if (!hx::extract_region::set(f, h)) throw SessionError("the feature is no extract-region feature");
     }},
    {"studio", nullptr, "studio TYPE [primary CURVE...] [cross CURVE...] [spine CURVE] [tolerances EXPRESSION...] [degree N] [face FACE]", 1, 512,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         hx::studio::Surface s;
         s.type = static_cast<int>(line.integer(2));
         // Holds the last group word read. A word that is no group word belongs to that group, so
         // a value before the first group matches nothing and ends in the error.
         std::string group;
         int n_tolerances = 0;
         for (std::size_t i = 1; i < w.size(); ++i) {
             const std::string& word = w[i];
             if (word == "primary" || word == "cross" || word == "spine" || word == "tolerances" || word == "degree" ||
                 word == "face") {
                 group = word;
             } else if (group == "primary" || group == "cross") {
                 // Primary curves fill list 0 and cross curves list 1. Curves and directions grow
                 // together, one direction of 1 for each curve, so the two stay the same length.
                 hx::studio::Curves& list = s.lists[group == "primary" ? 0 : 1];
                 list.curves.push_back(tag_word(r, word));
                 list.directions.push_back(1);
             } else if (group == "spine") {
                 s.spine = tag_word(r, word);
             } else if (group == "tolerances" && n_tolerances < 3) {
                 // The count in the condition guards the array: a fourth tolerance matches no
                 // branch and reaches the error. In `tolerances d a i` the three go into slots 0,
                 // 1 and 2.
                 s.tolerances[n_tolerances++] = static_cast<tag_t>(r.lookup(word, "tag"));
             } else if (group == "degree") {
                 s.degree = static_cast<int>(line.integer(i + 2));
             } else if (group == "face") {
                 const hx::entity::Entity* face = hx::entity::find(tag_word(r, word));
                 if (face == nullptr || face->subtype != ENTITY_SUBTYPE_FACE) throw SessionError("\"" + word + "\" is no face");
                 // The surface keeps a reference made from the kernel face, so the host face is
                 // looked up first and tested to be one.
                 s.face_ref = FREF_ask_fref_of_face(face->kernel);
             } else {
                 throw SessionError("\"" + word + "\" follows no primary, cross, spine, tolerances (three at most), degree or face");
             }
         }
         if (!hx::studio::set_surface(f, s)) throw SessionError("the feature is no studio surface (SS_PARMS)");
     }},
    {"trim", nullptr, "trim TOOL-BODY|none [TOOL...] [reversed] [dependent] [migrated]", 1, 67,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         hx::trim::Stored s;
         // `none` leaves the tool body at its default, and the tools may still be listed behind
         // it.
         if (w[0] != "none") {
             const hx::entity::Entity* body = hx::entity::find(static_cast<tag_t>(r.lookup(w[0], "body")));
             if (body == nullptr || body->subtype != ENTITY_SUBTYPE_BODY) throw SessionError("\"" + w[0] + "\" is no body");
             s.tool_body = body->kernel;
         }
         for (std::size_t i = 1; i < w.size(); ++i) {
             if (w[i] == "reversed") s.reversed = true;
             else if (w[i] == "dependent") s.dependent = true;
             else if (w[i] == "migrated") s.migrate_answer = TRIM_ERR_MIGRATED;
             else s.tools.push_back(tag_word(r, w[i]));
         }
         if (!hx::trim::store(f, s)) throw SessionError("the feature is no trim body (TRIM_SHT_PARMS) of at most 64 tools");
     }},
    {"reblend", nullptr, "reblend RADIUS FACE...", 2, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         hx::reblend::Stored s;
         s.radius = w[0];
         // Each face becomes an entry of its own, so `"2" face1 face2` gives two entries of one
         // face each.
         for (tag_t face : tags_of(r, Words(w.begin() + 1, w.end()))) s.entries.push_back({false, {face}});
         if (!hx::reblend::set_feature(f, s)) throw SessionError("the feature is no reblend feature");
     }},
    {"untrim", nullptr, "untrim untrim|unsew|unsew-all FACE...", 1, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         hx::untrim::Stored s;
         if (w[0] == "untrim") s.mode = UNTRIM_MODE_UNTRIM;
         else if (w[0] == "unsew") s.mode = UNTRIM_MODE_UNSEW_SELECTED;
         else if (w[0] == "unsew-all") s.mode = UNTRIM_MODE_UNSEW_ALL;
         else throw SessionError("an untrim feature is untrim, unsew or unsew-all");
         std::vector<SC_rule_s> rules;
         // One rule per face, with the face as its seed; all the rules go into a single collector.
         for (tag_t face : tags_of(r, Words(w.begin() + 1, w.end()))) {
             SC_rule_s rule{};
             rule.type = SC_RULE_FACES;
             rule.seed = face;
             rules.push_back(rule);
         }
         // The faces are optional. Without them no collector is made and the stored record keeps
         // its default.
         if (!rules.empty()) {
             // Made in the part that the feature belongs to, which need not be the work part that
             // other forms use.
             SC_collector* c = SC_collectorFactory::from_rules(hx::feature::part_of(hx::feature::record(f)),
                                                               static_cast<int>(rules.size()), rules.data());
             if (c == nullptr) throw SessionError("an untrim feature's faces are faces");
             s.collector = OM_ask_object_tag(c);
         }
         if (!hx::untrim::set(f, s)) throw SessionError("the feature is no untrim feature (UNTRIM_parms)");
     },
     [](const Words& w) {
         // Tests the mode word alone when the file is read, since the faces can be resolved only
         // when the line runs.
         if (w[0] != "untrim" && w[0] != "unsew" && w[0] != "unsew-all")
             throw SessionError("an untrim feature is untrim, unsew or unsew-all");
     }},
    {"offset-region", nullptr, "offset-region OFFSET SEED... [boundary FACE...] [non-blend FACE...]", 2, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         // Word 0 is the offset text, so the faces begin at index 1. Resolving them here, ahead of
         // the setter, keeps a wrong name apart from a refusal by the host.
         const hx::dfo::StoredRegion region = stored_region_of(r, region_words(w, 1, true));
         set_region_feature([&] { return hx::dfo::set_offset_region(f, region, w[0]); }, [&](int code) {
             return code == OFST_ERR_BAD_FEATURE ? std::string("the feature is no offset region (DFO_OFFSET_PARMS)")
                                                 : "the offset \"" + w[0] + "\" does not evaluate";
         });
     },
     [](const Words& w) { region_words(w, 1, true); }},
    {"local-scale", nullptr, "local-scale uniform|axisymmetric|general VALUE... SEED... [boundary FACE...] [non-blend FACE...]",
     3, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         const RegionFeatureType& type = region_type_of(local_scale_types, w, true);
         hx::dfo::LocalScaleSpec spec;
         spec.type = type.code;
         // Values start at w[1]. For `axisymmetric "2" "1.5" point axis seed` the factors are w[1]
         // and w[2], the point w[3], the axis w[4], and the region starts at index 5.
         switch (type.code) {
         case LSCALE_UNIFORM:
             spec.factors[LSCALE_FACTOR_UNIFORM] = w[1];
             spec.point = tag_word(r, w[2]);
             break;
         case LSCALE_AXISYMMETRIC:
             spec.factors[LSCALE_FACTOR_ALONG_AXIS] = w[1];
             spec.factors[LSCALE_FACTOR_OTHER_DIRECTIONS] = w[2];
             spec.point = tag_word(r, w[3]);
             spec.axis = tag_word(r, w[4]);
             break;
         default:
             // The general type has three factors, stored in consecutive slots from
             // LSCALE_FACTOR_X on, and a coordinate system in place of point and axis.
             for (int k = 0; k < 3; ++k) spec.factors[LSCALE_FACTOR_X + k] = w[static_cast<std::size_t>(k) + 1];
             spec.csys = tag_word(r, w[4]);
         }
         spec.region = stored_region_of(r, region_words(w, type.values + 1, true));
         set_region_feature([&] { return hx::dfo::set_local_scale(f, spec); }, [&](int code) {
             // The setter's code tells a feature of the wrong class apart from values it can't
             // use; each gets its own message.
             return code == LSCALE_ERR_BAD_FEATURE
                        ? "the feature is no " + w[0] + " local scale (its class is the type's)"
                        : std::string("a factor does not evaluate above 0, or a reference is missing");
         });
     },
     [](const Words& w) { region_type_of(local_scale_types, w, true); }},
    {"move-region", nullptr, "move-region point-to-point|distance|angle|axis-to-axis VALUE... SEED... [boundary FACE...] [non-blend FACE...]",
     3, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         const RegionFeatureType& method = region_type_of(move_region_methods, w, true);
         hx::dfo::MoveRegionSpec spec;
         spec.method = method.code;
         // The value text (a distance, an angle) is the last value word of
         // the methods that have one; the others are objects.
         const bool valued = method.code == Norvik::TRANS_DIST || method.code == Norvik::TRANS_ANGLE;
         // For `distance dir "4" seed` there are 2 values, one of them text, so objects[0] is dir,
         // the text is w[2] and the region starts at index 3. `axis-to-axis` has no text, so its
         // three values are all objects.
         const std::size_t objects = method.values - (valued ? 1 : 0);
         for (std::size_t k = 0; k < objects; ++k) spec.objects[k] = tag_word(r, w[k + 1]);
         if (valued) spec.value = w[method.values];
         spec.region = stored_region_of(r, region_words(w, method.values + 1, true));
         set_region_feature([&] { return hx::dfo::set_move_region(f, spec); }, [&](int code) {
             return code == MOVEF_ERR_BAD_FEATURE ? std::string("the feature is no move region (MOVEF_PARMS)")
                                                  : "no " + w[0] + " transformation of these objects and value";
         });
     },
     [](const Words& w) { region_type_of(move_region_methods, w, true); }},
    {"pattern-face", nullptr, "pattern-face rectangular|circular|reflection VALUE... SEED... [boundary FACE...]", 3, 256,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         // Passing false refuses `non-blend` groups, both here and when the file is read.
         const RegionFeatureType& type = region_type_of(pattern_face_types, w, false);
         hx::dfo::PatternFaceSpec spec;
         spec.type = type.code;
         switch (type.code) {
         case PTRN_RECTANGULAR:
             spec.texts[PTRN_TEXT_X_NUMBER] = w[1];
             spec.texts[PTRN_TEXT_Y_NUMBER] = w[2];
             spec.texts[PTRN_TEXT_X_OFFSET] = w[3];
             spec.texts[PTRN_TEXT_Y_OFFSET] = w[4];
             spec.x_axis = tag_word(r, w[5]);
             spec.y_axis = tag_word(r, w[6]);
             break;
         // For `circular "6" "60" axis seed` the number is w[1], the angle w[2], the axis w[3],
         // and the region starts at index 4. The axis goes into the same field as the first
         // direction of a rectangular pattern.
         case PTRN_CIRCULAR:
             spec.texts[PTRN_TEXT_CIRCULAR_NUMBER] = w[1];
             spec.texts[PTRN_TEXT_ANGLE] = w[2];
             spec.x_axis = tag_word(r, w[3]);
             break;
         default: spec.planar = tag_word(r, w[1]);
         }
         spec.region = stored_region_of(r, region_words(w, type.values + 1, false));
         set_region_feature([&] { return hx::dfo::set_pattern_face(f, spec); }, [&](int code) {
             switch (code) {
             case PTRN_ERR_BAD_FEATURE: return "the feature is no " + w[0] + " pattern face (its class is the type's)";
             case PTRN_ERR_BAD_NUMBER: return std::string("a count is no whole number of at least 1");
             default: return std::string("an angle or offset does not evaluate");
             }
         });
     },
     [](const Words& w) { region_type_of(pattern_face_types, w, false); }},
    {"boolean", nullptr, "boolean OPERATION [udf] [tool BODY]", 1, 4,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         // Index of the next word not yet read. `1 udf tool b` moves it from 1 to 2 and then to 4,
         // the number of words.
         std::size_t k = 1;
         hx::boolean::Stored s;
         s.operation = static_cast<int>(line.integer(2));
         s.udf = k < w.size() && w[k] == "udf";
         if (s.udf) ++k;
         const bool tool = k < w.size() && w[k] == "tool";
         if (tool) k += 2;
         // Catches extra words, a wrong order and a missing body at once: a `tool` that ends the
         // line moves k past the size, so the lookup of w[k - 1] below is not reached.
         if (k != w.size()) throw SessionError("after the operation come only udf and tool BODY");
         const tag_t body = tool ? tags_of(r, Words{w[k - 1]}).at(0) : NULL_TAG;
         if (!hx::boolean::set(f, s)) throw SessionError("no such feature");
         // The operation is stored before the tool is consumed, so a refused tool leaves the
         // operation in place.
         if (tool && !hx::boolean::consume_tool(f, body))
             throw SessionError("the tool is no solid body of its own with a kernel body");
     }},
    {"axes", nullptr, "axes X Y Z [X Y Z]", 3, 6,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         // The range of the form also admits four and five words, which are no whole number of
         // axes.
         if (w.size() != 3 && w.size() != 6) throw SessionError("an axis is three direction expressions");
         const std::vector<tag_t> exps = tags_of(r, w);
         // The second axis is the latter half of the same list, or null when three expressions
         // were given.
         if (!hx::move::set_axes(f, exps.data(), exps.size() == 6 ? exps.data() + 3 : nullptr))
             throw SessionError("no such feature");
     }},
    {"expressions", nullptr, "expressions EXPRESSION LABEL [EXPRESSION LABEL]...", 2, 60,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         if (w.size() % 2 != 0) throw SessionError("each expression takes its label");
         std::vector<hx::rpo::LabelledExp> expressions;
         // Labels are taken as written, while the expressions are resolved as names. The new list
         // goes to the feature in the order of the line.
         for (std::size_t k = 0; k < w.size(); k += 2)
             expressions.push_back({tags_of(r, Words{w[k]}).at(0), w[k + 1]});
         hx::rpo::set_expressions(f, std::move(expressions));
     }},
    {"meta", nullptr, "meta KIND TOLERANCE", 2, 2,
     [](Replay&, tag_t f, const Words&, const Line& line) {
         if (!hx::boolean::set_meta(f, static_cast<int>(line.integer(2)), line.real(3)))
             throw SessionError("the feature is no meta feature (META_PARMS)");
     }},
    {"thicken", nullptr, "thicken ACTION FIRST SECOND TOLERANCE|none FACE...", 5, 60,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::THICKEN_SHEET_feature_parmsClassId, "thicken feature");
         hx::thicken::Stored s;
         const long long action = line.integer(2);
         if (action < 0 || action > 3) throw SessionError("a thicken action is 0 to 3");
         s.record.action = static_cast<int>(action);
         for (std::size_t k = 1; k <= 2; ++k)
             if (w[k].size() >= sizeof s.record.first_offset) throw SessionError("an offset text has at most 1023 characters");
         std::copy(w[1].begin(), w[1].end(), s.record.first_offset);
         std::copy(w[2].begin(), w[2].end(), s.record.second_offset);
         s.has_tolerance = w[3] != "none";
         // With `none` the record gets 0.1, and has_tolerance tells that value apart from one
         // given on the line.
         s.record.tolerance = s.has_tolerance ? line.real(5) : 0.1;
         std::vector<SC_rule_s> rules;
         for (tag_t face : tags_of(r, Words(w.begin() + 4, w.end())))
             rules.push_back({SC_RULE_FACES, face, NULL_TAG, 0, 0.0, 0, nullptr});
         SC_collector* collector =
             SC_collectorFactory::from_rules(CONTEXT_ask_work_part(), static_cast<int>(rules.size()), rules.data());
         if (collector == nullptr) throw SessionError("no collector of those faces");
         s.record.collector = OM_ask_object_tag(collector);
         hx::thicken::set(f, s);
     }},
    {"enlarge", nullptr, "enlarge FACE U-MIN U-MAX V-MIN V-MAX TOLERANCE [linear]", 6, 7,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         if (w.size() == 7 && w[6] != "linear") throw SessionError("the word after the tolerance can only be linear");
         hx::ssextend::Record record;
         record.face = tags_of(r, Words{w[0]}).at(0);
         record.form = 2;
         // `linear` is the one thing that turns the natural form off, so it is stored as the
         // opposite.
         record.natural = w.size() == 7 ? 0 : 1;
         record.box = {0, 1, 0, 1};
         // Slots 0 to 3 take the limits in the order U-MIN, U-MAX, V-MIN, V-MAX, and slot 4 takes
         // the tolerance.
         for (std::size_t i = 0; i < 5; ++i) record.exps[i] = tags_of(r, Words{w[i + 1]}).at(0);
         if (!hx::ssextend::set_enlarge(f, record))
             throw SessionError("the feature is no extension feature (SS_PARMS) or FACE is no face");
     }},
    {"extension", nullptr, "extension KIND FACE VALUE... TOLERANCE [curve CURVE]", 4, 7,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         hx::ssextend::Record record;
         record.kind = static_cast<int>(line.integer(2));
         record.face = tags_of(r, Words{w[1]}).at(0);
         // Marks the end of the words still to be read. Taking `curve CURVE` off first lets the
         // tolerance be found as the last word before it.
         std::size_t end = w.size();
         if (end >= 4 && w[end - 2] == "curve") {
             record.curve = tags_of(r, Words{w[end - 1]}).at(0);
             end -= 2;
         }
         const std::size_t values = record.kind == 3 || record.kind == 5 ? 2 : 1;
         // Kind, face, the values and the tolerance: kind 3 needs 5 words and kind 1 needs 4, not
         // counting the curve.
         if (end != 2 + values + 1)
             throw SessionError("kinds 3 and 5 take two values, the others one, then the tolerance");
         for (std::size_t i = 0; i < values; ++i) record.exps[i] = tags_of(r, Words{w[2 + i]}).at(0);
         // The tolerance sits in slot 4 whatever the number of values, the same place the enlarge
         // form uses.
         record.exps[4] = tags_of(r, Words{w[end - 1]}).at(0);
         if (!hx::ssextend::set_extension(f, record))
             throw SessionError("the feature is no extension feature (SS_PARMS), KIND not 1 to 7, FACE no face or "
                                "kinds 4 and 5 without a curve");
     }},
    {"attachments", nullptr, "attachments OBJECT...", 1, 16,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         const std::vector<tag_t> refs = tags_of(r, w);
         // The references are an attribute of the feature record itself, not of its parameters.
         if (OM_set_tags(hx::feature::record(f), Norvik::FEATURE_RECORD::attach_refsAttId, static_cast<int>(refs.size()),
                         refs.data()) != 0)
             throw SessionError("the feature keeps no attachment references");
     }},
    {"instance-slaves", nullptr, "instance-slaves \"NAME\" EXPRESSION [\"NAME\" EXPRESSION]...", 2, 240,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         if (w.size() % 2 != 0) throw SessionError("expected pairs of \"NAME\" EXPRESSION");
         std::vector<hx::iset::Slave> slaves;
         // The line gives the name first, but a slave is built with the expression first, hence
         // the swapped indices.
         for (std::size_t i = 0; i + 1 < w.size(); i += 2) slaves.push_back({tag_word(r, w[i + 1]), w[i]});
         if (!hx::iset::set_slaves(f, std::move(slaves)))
             throw SessionError("the feature is no new-style instance (Norvik::ModlFeature::InstanceParms)");
     }},
    {"section", nullptr, "section CURVE...", 1, 60,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::SC_feature_parmsClassId, "smart-collector section feature");
         // The line has no words for the tolerances, so each section made here gets these three;
         // the `cproj section` form uses the same values.
         const double tolerances[3] = {0.01, 0.0095, 0.5};
         SC_section* section = hx::collectors::new_section(CONTEXT_ask_work_part(), tolerances, tags_of(r, w));
         if (section == nullptr) throw SessionError("no section of those curves");
         hx::collectors::set_feature_section(f, section);
     }},
    {"cproj", "outputs", "cproj outputs CURVE...", 1, 60,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::CPROJ_feature_parmsClassId, "projected-curve feature");
         const std::vector<tag_t> curves = tags_of(r, w);
         hx::cproj::change(f, [&](hx::cproj::Stored& s) { s.outputs = curves; });
     }},
    {"cproj", "section", "cproj section CURVE...", 1, 60,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::CPROJ_feature_parmsClassId, "projected-curve feature");
         const double tolerances[3] = {0.01, 0.0095, 0.5};
         SC_section* section = hx::collectors::new_section(CONTEXT_ask_work_part(), tolerances, tags_of(r, w));
         if (section == nullptr) throw SessionError("no section of those curves");
         hx::cproj::change(f, [&](hx::cproj::Stored& s) { s.section = OM_ask_object_tag(section); });
     }},
    {"cproj", "gap", "cproj gap X1 Y1 Z1 X2 Y2 Z2 DISTANCE", 7, 7,
     [](Replay&, tag_t f, const Words&, const Line& line) {
         require_class(f, Norvik::CPROJ_feature_parmsClassId, "projected-curve feature");
         Norvik::CPROJ_gap gap;
         // With the field word in front, the start point is arguments 3 to 5, the end point 6 to 8
         // and the distance 9.
         for (int i = 0; i < 3; ++i) {
             gap.start[i] = line.real(static_cast<std::size_t>(3 + i));
             gap.end[i] = line.real(static_cast<std::size_t>(6 + i));
         }
         gap.distance = line.real(9);
         // Each line adds one gap, while the output curves and the section are replaced by a later
         // line.
         hx::cproj::change(f, [&](hx::cproj::Stored& s) { s.gaps.push_back(gap); });
     }},
    {"cproj", "gap-size", "cproj gap-size MAXIMUM auto|manual", 2, 2,
     [](Replay&, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::CPROJ_feature_parmsClassId, "projected-curve feature");
         if (w[1] != "auto" && w[1] != "manual") throw SessionError("gap bridging is auto or manual");
         const double maximum = line.real(3);
         hx::cproj::change(f, [&](hx::cproj::Stored& s) {
             s.max_gap = maximum;
             s.auto_bridge = w[1] == "auto";
         });
     }},
    {"cproj", "curves", "cproj curves CURVE...", 1, 60,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::CPROJ_feature_parmsClassId, "projected-curve feature");
         const std::vector<tag_t> curves = tags_of(r, w);
         OM_replace_tag_elems(hx::feature::parms_of(f), Norvik::CPROJ_feature_parms::curvesAttId,
                              static_cast<int>(curves.size()), curves.data());
     }},
    {"cproj", "targets", "cproj targets TARGET...", 1, 60,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::CPROJ_feature_parmsClassId, "projected-curve feature");
         const std::vector<tag_t> targets = tags_of(r, w);
         OM_replace_tag_elems(hx::feature::parms_of(f), Norvik::CPROJ_feature_parms::facesAttId,
                              static_cast<int>(targets.size()), targets.data());
     }},
    {"cproj", "lookup", "cproj lookup CURVE TARGET OUTPUT...", 2, 60,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::CPROJ_feature_parmsClassId, "projected-curve feature");
         const std::vector<tag_t> tags = tags_of(r, w);
         // The first tag is the curve, the second the target and the rest their outputs. Two words
         // are enough, which records a pair that gave no output.
         hx::cproj::add_lookup_entry(hx::feature::parms_of(f),
                                     {tags[0], tags[1], std::vector<tag_t>(tags.begin() + 2, tags.end())});
     }},
    // The direction method is the parameters class the feature was made of;
    // these lines give it what that method projects along.
    {"cproj", "point", "cproj point POINT", 1, 1,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::CPROJ_point_feature_parmsClassId, "projection toward a point (CPROJ_point_feature_parms)");
         set_cproj("point", OM_set_tag(hx::feature::parms_of(f), Norvik::CPROJ_point_feature_parms::proj_pntAttId,
                                          tag_word(r, w[0])));
     }},
    {"cproj", "line", "cproj line LINE", 1, 1,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         require_class(f, Norvik::CPROJ_line_feature_parmsClassId, "projection toward a line (CPROJ_line_feature_parms)");
         set_cproj("line", OM_set_tag(hx::feature::parms_of(f), Norvik::CPROJ_line_feature_parms::proj_lineAttId,
                                         tag_word(r, w[0])));
     }},
    {"cproj", "vector", "cproj vector X Y Z", 3, 3,
     [](Replay&, tag_t f, const Words&, const Line& line) {
         require_class(f, Norvik::CPROJ_vector_feature_parmsClassId, "projection along a vector (CPROJ_vector_feature_parms)");
         const std::array<double, 3> v = cproj_vector(line, 3);
         set_cproj("vector", OM_set_reals(hx::feature::parms_of(f), Norvik::CPROJ_vector_feature_parms::proj_vecAttId,
                                             3, v.data()));
     }},
    {"cproj", "angle", "cproj angle X Y Z ANGLE", 4, 4,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         using A = Norvik::CPROJ_angvec_feature_parms;
         require_class(f, Norvik::CPROJ_angvec_feature_parmsClassId, "projection at an angle to a vector (CPROJ_angvec_feature_parms)");
         const std::array<double, 3> v = cproj_vector(line, 3);
         const tag_t angle = static_cast<tag_t>(r.lookup(w[3], "tag"));
         double value = 0;
         // Asked for its error code: the value itself is not used. A tag that is no expression is
         // refused before the vector is written.
         if (EXP_ask_value_of_exp(angle, &value) != 0) throw SessionError("\"" + w[3] + "\" is no expression");
         Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(f);
         set_cproj("vector", OM_set_reals(parms, A::proj_vecAttId, 3, v.data()));
         set_cproj("angle", OM_set_tag(parms, A::angle_expAttId, angle));
     }},
    {"cproj", "arclength", "cproj arclength POINT X Y Z XX XY XZ OPTION", 8, 8,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         using A = Norvik::CPROJ_arclen_feature_parms;
         require_class(f, Norvik::CPROJ_arclen_feature_parmsClassId, "equal-arclength projection (CPROJ_arclen_feature_parms)");
         const tag_t point = tag_word(r, w[0]);
         // The point is argument 3, so the two vectors start at arguments 4 and 7 and the option
         // is argument 10.
         const std::array<double, 3> v = cproj_vector(line, 4);
         const std::array<double, 3> x = cproj_vector(line, 7);
         const long long option = line.integer(10);
         if (option < 0 || option > 4) throw SessionError("an arclength option is 0 to 4");
         Norvik::FEATURE_PARMS* parms = hx::feature::parms_of(f);
         // All the words have been read and tested by now, so a bad vector or option leaves the
         // parameters as they were.
         set_cproj("point", OM_set_tag(parms, A::proj_pntAttId, point));
         set_cproj("vector", OM_set_reals(parms, A::proj_vecAttId, 3, v.data()));
         set_cproj("x vector", OM_set_reals(parms, A::xvecAttId, 3, x.data()));
         set_cproj("option", OM_set_int(parms, A::arcl_optAttId, static_cast<int>(option)));
     }},
    {"daf", "source", "daf source NAME TYPE", 2, 2,
     [](Replay&, tag_t f, const Words& w, const Line&) {
         change_daf(f, [&](hx::daf::Data& d) { d.source_name = w[0], d.source_type = w[1]; });
     }},
    {"daf", "target", "daf target FEATURE-NAME", 1, 1,
     [](Replay&, tag_t f, const Words& w, const Line&) { change_daf(f, [&](hx::daf::Data& d) { d.target_feature = w[0]; }); }},
    {"daf", "tool", "daf tool FEATURE-NAME", 1, 1,
     [](Replay&, tag_t f, const Words& w, const Line&) { change_daf(f, [&](hx::daf::Data& d) { d.tool_feature = w[0]; }); }},
    {"daf", "status", "daf status N", 1, 1,
     [](Replay&, tag_t f, const Words&, const Line& line) {
         const long long status = line.integer(3);
         change_daf(f, [&](hx::daf::Data& d) { d.status = static_cast<int>(status); });
     }},
    {"daf", "tolerance", "daf tolerance VALUE", 1, 1,
     [](Replay&, tag_t f, const Words&, const Line& line) {
         const double tolerance = line.real(3);
         change_daf(f, [&](hx::daf::Data& d) { d.tolerance = tolerance; });
     }},
    {"daf", "transform", "daf transform V1 ... V16", 16, 16,
     [](Replay&, tag_t f, const Words&, const Line& line) {
         std::array<double, 16> m{};
         // Values are stored in the order written, V1 at index 0 to V16 at index 15.
         for (std::size_t i = 0; i < m.size(); ++i) m[i] = line.real(3 + i);
         change_daf(f, [&](hx::daf::Data& d) { d.transform = m; });
     }},
    {"daf", "bodies", "daf bodies BODY...", 1, 64,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         std::vector<tag_t> brefs;
         // The names are looked up as bodies, and the feature keeps a body reference for each, not
         // the body's own tag.
         for (const std::string& name : w) brefs.push_back(BREF_ask_bref_of_eidbody(static_cast<tag_t>(r.lookup(name, "body"))));
         change_daf(f, [&](hx::daf::Data& d) { d.brefs = brefs; });
     }},
    {"daf", "parameter", "daf parameter NAME VALUE", 2, 2,
     [](Replay&, tag_t f, const Words& w, const Line&) {
         // Adds to the list, so a repeated name gives two entries.
         change_daf(f, [&](hx::daf::Data& d) { d.parameters.push_back({w[0], w[1]}); });
     }},
    {"daf", "attribute", "daf attribute NAME VALUE KIND", 3, 3,
     [](Replay&, tag_t f, const Words& w, const Line&) {
         change_daf(f, [&](hx::daf::Data& d) { d.attributes.push_back({w[0], w[1], w[2]}); });
     }},
    {"daf", "sub-object", "daf sub-object ID TYPE [OBJECT]", 2, 3,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         const tag_t object = w.size() == 3 ? tag_word(r, w[2]) : NULL_TAG;
         // The new sub-object starts with empty parameters and attributes; the sub-parameter and
         // sub-attribute lines after it fill them until the next sub-object line.
         change_daf(f, [&](hx::daf::Data& d) { d.sub_objects.push_back({w[0], w[1], {}, {}, object}); });
     }},
    {"daf", "sub-parameter", "daf sub-parameter NAME VALUE", 2, 2,
     [](Replay&, tag_t f, const Words& w, const Line&) {
         change_daf(f, [&](hx::daf::Data& d) { last_of(d.sub_objects, "sub-object").parameters.push_back({w[0], w[1]}); });
     }},
    {"daf", "sub-attribute", "daf sub-attribute NAME VALUE KIND", 3, 3,
     [](Replay&, tag_t f, const Words& w, const Line&) {
         change_daf(f, [&](hx::daf::Data& d) {
             last_of(d.sub_objects, "sub-object").attributes.push_back({w[0], w[1], w[2]});
         });
     }},
    {"daf", "topology", "daf topology ID TYPE [TARGET-FEATURE]", 2, 3,
     [](Replay&, tag_t f, const Words& w, const Line&) {
         // The target can be left out or written as `-`; both are stored as absent.
         std::optional<std::string> target = w.size() == 3 ? optional_text(w[2]) : std::nullopt;
         change_daf(f, [&](hx::daf::Data& d) { d.topology_objects.push_back({w[0], w[1], target, {}}); });
     }},
    {"daf", "point", "daf point X Y Z", 3, 3,
     [](Replay&, tag_t f, const Words&, const Line& line) {
         const std::array<double, 3> p{line.real(3), line.real(4), line.real(5)};
         // Belongs to the last topology line, and several point lines give that object its points
         // in their order.
         change_daf(f, [&](hx::daf::Data& d) { last_of(d.topology_objects, "topology object").points.push_back(p); });
     }},
    {"daf", "constraint-set", "daf constraint-set ID TOLERANCE [PLANE]", 2, 3,
     [](Replay&, tag_t f, const Words& w, const Line& line) {
         const double tolerance = line.real(4);
         std::optional<std::string> plane = w.size() == 3 ? optional_text(w[2]) : std::nullopt;
         // Opens a set with no constraints. The ones that follow attach to it, so a set has to be
         // declared before its constraints.
         change_daf(f, [&](hx::daf::Data& d) { d.constraint_sets.push_back({w[0], plane, tolerance, {}}); });
     }},
    {"daf", "constraint", "daf constraint TYPE DIMENSION-TYPE VALUE REF1 REF2 REF3", 6, 6,
     [](Replay&, tag_t f, const Words& w, const Line&) {
         // All six positions must be written, with `-` for those that don't apply; each one is
         // stored as a text, including the value.
         hx::daf::Constraint c{optional_text(w[0]), optional_text(w[1]), optional_text(w[2]),
                               optional_text(w[3]), optional_text(w[4]), optional_text(w[5])};
         change_daf(f, [&](hx::daf::Data& d) { last_of(d.constraint_sets, "constraint set").constraints.push_back(c); });
     }},
    {"sew", nullptr, "sew TOLERANCE TARGET TOOL... [consumed TOOL...]", 3, 128,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         hx::sew::Stored s;
         s.tolerance = line.real(2);
         // Separates the tools from those to be put to sleep. Without the word the iterator is the
         // end, and all words from index 2 on are tools.
         const auto split = std::find(w.begin(), w.end(), "consumed");
         // A sew keeps body references, and a body without one stops the line before anything is
         // stored.
         const auto body_ref = [](tag_t body) {
             const tag_t bref = BREF_ask_bref_of_eidbody(body);
             if (bref == NULL_TAG) throw SessionError("a sewn body has a feature of its own");
             return bref;
         };
         s.target_bref = body_ref(tag_word(r, w[1]));
         for (tag_t tool : tags_of(r, Words(w.begin() + 2, split))) s.tool_brefs.push_back(body_ref(tool));
         if (s.tool_brefs.empty()) throw SessionError("a sew has a tool");
         if (!hx::sew::set_feature(f, s)) throw SessionError("the feature is no sew feature");
         // Runs after the feature has accepted the data, so a refused line puts no body to sleep.
         // The bodies named here are not added to the tools; one that the feature should also keep
         // has to stand before `consumed` as well.
         if (split != w.end())
             for (tag_t tool : tags_of(r, Words(split + 1, w.end()))) RM_set_sleep_state(tool, true);
     }},
    {"vsweep", nullptr, "vsweep PATH PERCENT SKETCH", 3, 3,
     [](Replay& r, tag_t f, const Words& w, const Line& line) {
         require_class(f, Norvik::VSWEEP_parmsClassId, "variational sweep");
         // PERCENT is the second value word and so argument 3; it is tested before the sweep is
         // made.
         const double percent = line.real(3);
         if (percent < 0 || percent > 100) throw SessionError("the position is a percentage from 0 to 100");
         if (hx::vsweep::make_sweep(f, tag_word(r, w[0]), percent, tag_word(r, w[2])) == NULL_TAG)
             throw SessionError("the sweep is made already, \"" + w[2] + "\" is no sketch or \"" + w[0] + "\" no curve");
     }},
    {"midsurface", nullptr, "midsurface BODY [PAIR...]", 1, MIDSRF_MAX_FACE_PAIRS + 1,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         auto* p = hx::feature::parms_of_class<Norvik::MIDSRF_feature_parms>(f, Norvik::MIDSRF_feature_parmsClassId);
         if (p == nullptr) throw SessionError("the feature is no mid-surface feature (MIDSRF_feature_parms)");
         p->target_body = BREF_ask_bref_of_eidbody(tag_word(r, w[0]));
         // Restarted from 0, so the line replaces earlier pairs. The form's maximum counts the
         // body and MIDSRF_MAX_FACE_PAIRS pairs, so the index stays below that number.
         p->n_face_pairs = 0;
         for (std::size_t i = 1; i < w.size(); ++i) {
             Norvik::FEATURE_RECORD* pair = hx::feature::record(tag_word(r, w[i]));
             // Tested before the pointer is stored, so the pairs counted so far are all existing
             // features.
             if (pair == nullptr) throw SessionError("\"" + w[i] + "\" is no feature");
             p->face_pairs[p->n_face_pairs++] = pair;
         }
     }},
    {"face-pair", nullptr, "face-pair FACE... against FACE...", 1, 2 * FACEPAIR_MAX_FACES + 1,
     [](Replay& r, tag_t f, const Words& w, const Line&) {
         auto* p = hx::feature::parms_of_class<Norvik::FACEPAIR_DEF_parms>(f, Norvik::FACEPAIR_DEF_parmsClassId);
         if (p == nullptr) throw SessionError("the feature is no face pair (FACEPAIR_DEF_parms)");
         const auto split = std::find(w.begin(), w.end(), "against");
         // Without `against` both iterators are the end and the second side is empty. Otherwise
         // the separator itself is skipped.
         const Words first(w.begin(), split), second(split == w.end() ? split : split + 1, w.end());
         // The word count alone would allow 32 faces on one side, so each side is tested before
         // the references are written.
         if (first.size() > FACEPAIR_MAX_FACES || second.size() > FACEPAIR_MAX_FACES)
             throw SessionError("a side holds at most 16 faces");
         auto fill = [&r](const Words& faces, int* count, tag_t* refs) {
             *count = 0;
             for (const std::string& face : faces)
                 refs[(*count)++] = FREF_ask_fref_of_face(ES_solid_ask_keldon_tag(tag_word(r, face)));
         };
         fill(first, &p->n_side1, p->side1);
         fill(second, &p->n_side2, p->side2);
     }},
};

// The form a line names, and the index of its first value word.
const FieldForm& form_of(const Line& line, std::size_t* first_value) {
    // Tries the entries in table order. For `dt thread detailed 5 ...` the entry with the field
    // `detailed` matches and the values start at argument 3; for `th thread M10X ...` that entry
    // is skipped, and the one without a field takes them from argument 2.
    const std::string& kind = line.arg(1);
    bool kind_known = false;
    for (const FieldForm& form : field_forms) {
        if (kind != form.kind) continue;
        kind_known = true;
        if (form.field == nullptr) {
            *first_value = 2;
        } else if (line.arg_count() < 3 || line.arg(2) != form.field) {
            continue;
        } else {
            *first_value = 3;
        }
        // Can't wrap: the keyword requires two arguments, and a form with a field has matched a
        // third. A wrong count throws at once and no later form of the kind is tried.
        const std::size_t n = line.arg_count() - *first_value;
        if (n < form.min_words || n > form.max_words) throw SessionError(std::string("expected \"") + form.usage + "\"");
        return form;
    }
    // Name what would have been understood: the kinds, or the kind's fields.
    std::vector<std::string> known;
    for (const FieldForm& form : field_forms) {
        // A kind with a form without a field has returned or thrown above, so the field read here
        // for a known kind is not null. Other kinds give an empty word, which the next line drops.
        std::string word = kind_known ? (kind == form.kind ? form.field : "") : form.kind;
        // Kinds such as `wrap` occur once per field, so repeats are left out of the message.
        if (!word.empty() && std::find(known.begin(), known.end(), word) == known.end()) known.push_back(word);
    }
    std::string list;
    for (const std::string& word : known) list += (list.empty() ? "" : ", ") + word;
    throw SessionError(kind_known ? "\"" + kind + "\" takes one of: " + list
                                  : "unknown feature data \"" + kind + "\"; known: " + list);
}

const KeywordRegistrar feature_data_kw{{
    "feature-data", "feature-data FEATURE KIND [FIELD] VALUE...", 2, 64,
    [](Replay& replay, const Line& line) {
        std::size_t first = 0;
        const FieldForm& form = form_of(line, &first);
        const tag_t feature = static_cast<tag_t>(replay.lookup(line.arg(0), "feature"));
        // A name can stay bound after its feature was deleted, so the record is looked up again
        // when the line runs.
        if (hx::feature::record(feature) == nullptr) throw SessionError("\"" + line.arg(0) + "\" no longer exists");
        // The position arguments of the forms count from the keyword's first
        // argument, so a form reads its numbers with line.integer/real.
        form.set(replay, feature, words_from(line, first), line);
    },
    [](const Line& line) {
        std::size_t first = 0;
        const FieldForm& form = form_of(line, &first);
        // Runs without a Replay, so it can judge the shape of the words and not the objects they
        // name. It finds the form the same way as the run, so an unknown kind or a wrong word
        // count is reported here already.
        if (form.check_words) form.check_words(words_from(line, first));
    },
}};

// `data-file NAME import-body DATE [brightmoor|other]`,
// `data-file NAME udf-definition [placement N] [tool-body BODY] [tool-face TAG] [guide-curves] [components TAG...]`
void add_udf_definition(Replay& replay, const Line& line) {
    hx::udf::Definition d;
    for (std::size_t i = 2; i < line.arg_count(); ++i) {
        const std::string& word = line.arg(i);
        // This word and `components` are tested before the test for a missing value, because they
        // may end the line.
        if (word == "guide-curves") {
            d.guide_curves = true;
        } else if (word == "components") {
            // Takes the rest of the line, so `components` has to come last; the inner loop leaves
            // i at the end, and the outer loop stops.
            for (++i; i < line.arg_count(); ++i) d.components.push_back(tag_word(replay, line.arg(i)));
        } else if (i + 1 >= line.arg_count()) {
            throw SessionError("\"" + word + "\" needs a value");
        } else if (word == "placement") {
            // The ++i takes the value and leaves i on it for the loop to step over. In `boss.udf
            // udf-definition placement 1 tool-body tool` it moves from 2 to 3, and the next word
            // read is argument 4.
            d.placement_value = static_cast<int>(line.integer(++i));
        } else if (word == "tool-body") {
            d.tool_body = static_cast<tag_t>(replay.lookup(line.arg(++i), "body"));
        } else if (word == "tool-face") {
            d.tool_face = tag_word(replay, line.arg(++i));
        } else if (word == "name") {
            d.name = line.arg(++i);
            if (d.name.empty()) throw SessionError("a definition's name is not empty");
        } else if (word == "prompt") {
            // The test above guarantees one value; a prompt takes two. Each prompt word adds a
            // pair, so several can stand on one line.
            if (i + 2 >= line.arg_count()) throw SessionError("\"prompt\" needs a prompt and a variable name");
            std::string prompt = line.arg(++i);
            std::string variable = line.arg(++i);
            if (prompt.empty() || variable.empty()) throw SessionError("a prompt and its variable name are not empty");
            d.prompts.emplace_back(std::move(prompt), std::move(variable));
        } else {
            throw SessionError("unknown definition word \"" + word + "\"");
        }
    }
    // Reached after all words were accepted, so a faulty line adds no definition.
    hx::udf::add_definition(line.arg(0), std::move(d));
}

const KeywordRegistrar data_file_kw{{
    "data-file", "data-file NAME import-body DATE [brightmoor|other] | data-file NAME udf-definition [WORD VALUE...]", 2,
    256,
    [](Replay& replay, const Line& line) {
        if (line.arg(1) == "udf-definition") return add_udf_definition(replay, line);
        // The check below has already made sure that an import-body line has its date.
        const long long date = line.integer(2);
        if (date < 0) throw SessionError("a file date is not negative (0: the file does not exist)");
        // The last argument is true when the fourth word is left out, so `other` has to be written
        // to make it false.
        hx::import_body::add_file(line.arg(0), static_cast<int>(date), line.arg_count() < 4 || line.arg(3) == "brightmoor");
    },
    [](const Line& line) {
        // A definition's words are not looked at here; add_udf_definition tests them when the line
        // runs.
        if (line.arg(1) == "udf-definition") return;
        if (line.arg(1) != "import-body") throw SessionError("expected import-body or udf-definition, got \"" + line.arg(1) + "\"");
        if (line.arg_count() < 3 || line.arg_count() > 4) throw SessionError("expected \"data-file NAME import-body DATE [brightmoor|other]\"");
        if (line.arg_count() == 4 && line.arg(3) != "brightmoor" && line.arg(3) != "other")
            throw SessionError("expected brightmoor or other, got \"" + line.arg(3) + "\"");
    },
}};

}  // namespace
}  // namespace hx::session
