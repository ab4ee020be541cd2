// Trim-and-extend features: the application data a command fills, the
// checks, and what a feature keeps (its options, its data sets with their
// collectors and texts, and a label table per collector), undoably.
#include "hxmodel/trex.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "hxcore/sm.h"
#include "hxcore/tag.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_geometry.h"
#include "hxcore/om_object.h"
#include "hxfeature/eref.h"
#include "hxfeature/parms_classes.h"
#include "hxmath/toler.h"
#include "hxpartdoc/part.h"
#include "hxsteps/sc_collector.h"
#include "hxsteps/sc_edge_face.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"
#include "standin/host_state.h"
#include "standin/journal.h"
#include "standin/model_table.h"

namespace Norvik {
// The class table below receives the address of this id. TREX_create_frec makes features with it,
// and trex_feature_tag recognises them by it.
OM::ClassId TREX_feature_parmsClassId;
}

// A feature's table for one collector: which feature and collector it is
// for; the references live in the feature's row.
struct TREX_label_table_s {
    tag_t feature;
    tag_t collector;
};

namespace {

const hx::feature::ParmsClassRow trex_class_rows[] = {
    {"Norvik::TREX_feature_parms", &Norvik::TREX_feature_parmsClassId, nullptr},
};
const hx::feature::ParmsClassTable trex_classes{trex_class_rows};

// The kept form of a caller's data set. The texts are owned strings, so the caller may free its
// own blocks afterwards. The set's vector and start_erefs are not kept, so sets read back carry
// them as TREX_init_data_set leaves them.
struct TrexSet {
    tag_t collector = NULL_TAG;
    std::string value;
    std::string until_value;
    int reversed = 0;
    bool operator==(const TrexSet&) const = default;
};

// The initial values double as the answer for a feature that has no row. Such a feature reads back
// with no target sets, so passing that data unchanged to the check gives TREX_ERR_NO_TARGETS.
struct TrexRow {
    std::vector<TrexSet> targets;
    std::vector<TrexSet> tools;
    int extend_method = 0;
    int to_option = TREX_TO_DISTANCE;
    int region = 0;
    int make_corner = 0;
    int keep_original_edges = 0;
    double tolerance = 0;
    // Each non-null collector of the targets and tools has an entry, even when it yielded no edge
    // reference. TREX_edit_label_table and TREX_delete_refs test for the key, so an empty list
    // still counts as a known collector.
    std::map<tag_t, std::vector<tag_t>> labels;  // collector -> edge references
};

// Rows change through the logged table, with a description for each change, while the label table
// handles sit in a plain map outside that log. A std::map never moves its nodes, so a handle's
// address holds while others are added.
struct TrexState {
    hx::model::LoggedTable<TrexRow> features;
    // Handed out by TREX_edit_label_table; they name a row, hold nothing.
    std::map<std::pair<tag_t, tag_t>, TREX_label_table_s> tables;
};

TrexState& trex_state() {
    static TrexState s;
    return s;
}

// Clearing the tables also ends every pointer TREX_edit_label_table has handed out; none may be
// used after a reset.
const hx::StateRegistrar reset_trex{"trim and extend features", [] {
    trex_state().features.clear();
    trex_state().tables.clear();
}};

// A live feature of the trim-and-extend class (made by TREX_create_frec or
// declared by a session), else NULL_TAG.
tag_t trex_feature_tag(FEATURE_RECORD_p_t frec) {
    Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    // The class test is made on the parms object reached through the record, so the record must
    // first be known to be live.
    if (live == nullptr || !OM_check_ptr_class(FREC_ask_parms_of_frec(live), Norvik::TREX_feature_parmsClassId))
        return NULL_TAG;
    return live->Tag();
}

// What the feature keeps; a feature declared without data keeps the defaults.
const TrexRow& row_of(tag_t feature) {
    // The result refers either into the table or to these shared defaults, so callers only read
    // it; writing goes through put or change on the table.
    static const TrexRow defaults{};
    const TrexRow* row = trex_state().features.find(feature);
    return row ? *row : defaults;
}

bool sets_ok(int count, TREX_data_set_s* const* sets) {
    // A zero count with a null array is valid and means no sets. The helpers that index the sets
    // do no null checks of their own, so this test has to come before them. A set whose collector
    // is NULL_TAG passes.
    if (count < 0 || (count > 0 && sets == nullptr)) return false;
    return std::all_of(sets, sets + count, [](const TREX_data_set_s* s) { return s != nullptr; });
}

// The feature that keeps the collector, NULL_TAG for none.
tag_t keeper_of(tag_t collector) {
    // There is no index from collector to feature: each call walks all rows, and each data set
    // asks once through has_foreign_set.
    for (const auto& [feature, row] : trex_state().features.rows()) {
        if (hx::feature::record(feature) == nullptr) continue;  // a deleted feature keeps nothing
        for (const auto* sets : {&row.targets, &row.tools})
            for (const TrexSet& set : *sets)
                if (set.collector == collector) return feature;
    }
    return NULL_TAG;
}

// A data set's collector kept by a feature other than `feature`.
bool has_foreign_set(const TREX_appl_data_s& appl, tag_t feature) {
    // Passing NULL_TAG as the feature makes any keeper foreign, which is what creation needs. If
    // feature 7 keeps collector 40, a new feature with 40 is refused, an update of 7 with 40
    // passes, and an update of 8 with 40 is refused.
    const auto foreign = [&](int n, TREX_data_set_s* const* sets) {
        for (int i = 0; i < n; ++i)
            if (const tag_t keeper = sets[i]->collector != NULL_TAG ? keeper_of(sets[i]->collector) : NULL_TAG;
                keeper != NULL_TAG && keeper != feature)
                return true;
        return false;
    };
    return foreign(appl.n_target_sets, appl.target_sets) || foreign(appl.n_tool_sets, appl.tool_sets);
}

std::vector<tag_t> members_of(tag_t collector) {
    std::vector<tag_t> members;
    // A failed lookup reads as an empty collector here. Code that must report a bad collector
    // calls collector_members and returns its status instead.
    if (hx::collectors::members(collector, &members) != 0) members.clear();
    return members;
}

bool collects_something(int n, TREX_data_set_s* const* sets) {
    // One set with a member is enough; null or empty collectors beside it do not fail the data.
    for (int i = 0; i < n; ++i)
        if (sets[i]->collector != NULL_TAG && !members_of(sets[i]->collector).empty()) return true;
    return false;
}

// The option is judged before the text, so "until selected" accepts even a null text. For a
// distance, "12.5 " passes, "12.5mm" and "" give TREX_ERR_BAD_VALUE, and "0" or "-3" give
// TREX_ERR_VALUE_RANGE.
int check_value(int option, const char* text) {
    if (option == TREX_TO_UNTIL_SELECTED) return 0;
    if (option != TREX_TO_DISTANCE && option != TREX_TO_PERCENTAGE) return TREX_ERR_BAD_DATA;
    if (text == nullptr) return TREX_ERR_BAD_VALUE;
    char* end = nullptr;
    // strtod sets errno for a number out of range, such as 1e999, but never clears it. Without
    // this reset an error left by an earlier call would reject a good number.
    errno = 0;
    const double value = std::strtod(text, &end);
    while (end && *end == ' ') ++end;
    if (end == text || end == nullptr || *end != '\0' || errno != 0) return TREX_ERR_BAD_VALUE;
    return value > 0 ? 0 : TREX_ERR_VALUE_RANGE;
}

// The first failing rule decides the code, and the order also protects the reads: set pointers are
// proven first, then a non-empty target, so the switch may use target_sets[0]. The tolerance comes
// last and is reported only when all else is right.
int check(const TREX_appl_data_s& appl) {
    if (!sets_ok(appl.n_target_sets, appl.target_sets) || !sets_ok(appl.n_tool_sets, appl.tool_sets))
        return TREX_ERR_BAD_DATA;
    if (!collects_something(appl.n_target_sets, appl.target_sets)) return TREX_ERR_NO_TARGETS;
    switch (appl.to_option) {
    case TREX_TO_DISTANCE:
        // A distance is read from the first target set alone; the texts of further target sets are
        // not looked at.
        if (const int status = check_value(TREX_TO_DISTANCE, appl.target_sets[0]->value); status != 0) return status;
        break;
    case TREX_TO_PERCENTAGE:
        // A percentage is read from the tool side, unlike a distance. Requiring exactly one tool
        // set is what makes tool_sets[0] valid on the next line, and two tool sets give
        // TREX_ERR_NO_TOOLS just as none does.
        if (appl.n_tool_sets != 1 || !collects_something(1, appl.tool_sets)) return TREX_ERR_NO_TOOLS;
        if (const int status = check_value(TREX_TO_PERCENTAGE, appl.tool_sets[0]->value); status != 0) return status;
        break;
    case TREX_TO_UNTIL_SELECTED:
        if (!collects_something(appl.n_tool_sets, appl.tool_sets)) return TREX_ERR_NO_TOOLS;
        break;
    default:
        return TREX_ERR_BAD_DATA;
    }
    // Written as "greater than zero" so that a NaN tolerance fails along with zero and negative
    // ones.
    return appl.tolerance > 0 ? 0 : TREX_ERR_BAD_TOLERANCE;
}

// strnlen stops at TREX_TEXT_SIZE - 1, so a text that fills its field without a terminator is cut
// there and not read past. Any non-zero reversed flag is stored as 1, which keeps equal sets
// comparing equal.
std::vector<TrexSet> sets_of(int n, TREX_data_set_s* const* sets) {
    std::vector<TrexSet> out;
    for (int i = 0; i < n; ++i)
        out.push_back(TrexSet{sets[i]->collector, std::string(sets[i]->value, strnlen(sets[i]->value, TREX_TEXT_SIZE - 1)),
                              std::string(sets[i]->until_value, strnlen(sets[i]->until_value, TREX_TEXT_SIZE - 1)),
                              sets[i]->reversed ? 1 : 0});
    return out;
}

// Members that are not edges, or have no entity, are passed over, so a collector of faces gives an
// empty list and not an error. The order follows the collector's members.
std::vector<tag_t> erefs_of(tag_t collector) {
    std::vector<tag_t> out;
    for (tag_t member : members_of(collector)) {
        const hx::entity::Entity* e = hx::entity::find(member);
        if (e == nullptr || e->subtype != ENTITY_SUBTYPE_EDGE) continue;
        tag_t eref = hx::feature::reference_of_entity(member);
        // entity_reference is asked only when the edge has no reference yet; an edge for which
        // both give NULL_TAG is left out.
        if (eref == NULL_TAG) eref = hx::feature::entity_reference(member);
        if (eref != NULL_TAG) out.push_back(eref);
    }
    return out;
}

// Labels are built afresh from the collectors' present members. Writing a feature again therefore
// brings back references that TREX_delete_refs dropped, if their edges are still collected. A
// collector named by two sets shares one label entry.
TrexRow row_of_appl(const TREX_appl_data_s& appl) {
    TrexRow row;
    row.targets = sets_of(appl.n_target_sets, appl.target_sets);
    row.tools = sets_of(appl.n_tool_sets, appl.tool_sets);
    row.extend_method = appl.extend_method;
    row.to_option = appl.to_option;
    row.region = appl.region;
    row.make_corner = appl.make_corner;
    row.keep_original_edges = appl.keep_original_edges;
    row.tolerance = appl.tolerance;
    for (const auto* sets : {&row.targets, &row.tools})
        for (const TrexSet& set : *sets)
            if (set.collector != NULL_TAG) row.labels[set.collector] = erefs_of(set.collector);
    return row;
}

void copy_text(char* to, const std::string& text) {
    // Keeps one character for the terminator, so the target must be a full TREX_TEXT_SIZE field;
    // longer text is cut.
    const std::size_t n = std::min<std::size_t>(text.size(), TREX_TEXT_SIZE - 1);
    std::memcpy(to, text.data(), n);
    to[n] = '\0';
}

// New host blocks for the kept sets; false (nothing left allocated) when
// memory runs out.
bool export_sets(const std::vector<TrexSet>& kept, int* count, TREX_data_set_s*** sets) {
    *count = 0;
    *sets = nullptr;
    // No sets is a success with a zero count and a null array, so callers must go by the returned
    // bool and not by the pointer.
    if (kept.empty()) return true;
    // The array and each set are separate blocks, the layout that free_sets takes apart again.
    auto** array = static_cast<TREX_data_set_s**>(SM_calloc(kept.size(), sizeof(TREX_data_set_s*)));
    if (array == nullptr) return false;
    for (std::size_t i = 0; i < kept.size(); ++i) {
        // Zeroed, so a set whose initialisation failed holds nothing to free.
        array[i] = static_cast<TREX_data_set_s*>(SM_calloc(1, sizeof(TREX_data_set_s)));
        if (array[i] == nullptr) {
            // Undoes just what this call made: if the third set (i = 2) cannot be allocated, sets
            // 0 and 1 are freed and then the array. Their start_erefs were never filled, so there
            // is nothing deeper to release.
            for (std::size_t j = 0; j < i; ++j) SM_free(array[j]);
            SM_free(array);
            return false;
        }
        // Must come before the assignments below, because it zeroes the whole set.
        TREX_init_data_set(array[i]);
        // The exported set names the same collector as the feature does, not a copy of it. That is
        // why freeing the data leaves collectors alone, and why TREX_delete_collectors skips kept
        // ones.
        array[i]->collector = kept[i].collector;
        copy_text(array[i]->value, kept[i].value);
        copy_text(array[i]->until_value, kept[i].until_value);
        array[i]->reversed = kept[i].reversed;
    }
    *count = static_cast<int>(kept.size());
    *sets = array;
    return true;
}

// Works from the inside out: a set's start_erefs can only be reached while the set exists, and the
// sets only while the array does. A null array skips the loop whatever the count says.
void free_sets(int count, TREX_data_set_s** sets) {
    for (int i = 0; sets != nullptr && i < count; ++i) {
        if (sets[i] != nullptr) SM_free(sets[i]->start_erefs);
        SM_free(sets[i]);
    }
    SM_free(sets);
}

// The host body a collector's first member lies on.
tag_t body_of_collector(tag_t collector) {
    // Members without an entity are skipped and the first one found decides, even if its body is
    // NULL_TAG; later members are not consulted. A member that is itself a body answers with its
    // own tag.
    for (tag_t member : members_of(collector))
        if (const hx::entity::Entity* e = hx::entity::find(member)) return e->subtype == ENTITY_SUBTYPE_BODY ? e->tag : e->body;
    return NULL_TAG;
}

// Each body appears once, in the order first met: target sets on bodies 5, 9 and 5 give 5, 9.
// TREX_create_frec takes the part from the first of them, so the order matters.
std::vector<tag_t> target_bodies(const TrexRow& row) {
    std::vector<tag_t> bodies;
    for (const TrexSet& set : row.targets)
        if (const tag_t body = body_of_collector(set.collector);
            body != NULL_TAG && std::find(bodies.begin(), bodies.end(), body) == bodies.end())
            bodies.push_back(body);
    return bodies;
}

int answer_block(const std::vector<tag_t>& items, int* count, tag_t** block) {
    const int n = hx::copy_to_block(items, block);
    if (count) *count = n;
    return 0;
}

// The live collector's members, or SC_ERR_NOT_A_COLLECTOR.
int collector_members(tag_t collector, std::vector<tag_t>* out) { return hx::collectors::members(collector, out); }

tag_t set_collector(int n, TREX_data_set_s* const* sets, int index) {
    // The index is tested before the array is touched, so a null array or a bad index gives
    // NULL_TAG. The data has not been through check here, hence the test for a null set as well.
    if (index < 0 || index >= n || sets == nullptr || sets[index] == nullptr) return NULL_TAG;
    return sets[index]->collector;
}

}  // namespace

int TREX_init_appl_data(TREX_appl_data_s* appl) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl);
    // A programmed call ends here with its prepared result, before the argument is examined or
    // changed. Most entry points below follow this pattern; those that clear their outputs first
    // do so on purpose.
    if (call.programmed()) return call.result<int>();
    if (appl == nullptr) return TREX_ERR_BAD_DATA;
    *appl = TREX_appl_data_s{};
    appl->to_option = TREX_TO_DISTANCE;
    // Fresh data already has a usable tolerance, but it still fails the check with
    // TREX_ERR_NO_TARGETS until a target set is added.
    appl->tolerance = MODL_ask_distance_tol();
    return 0;
}

int TREX_free_appl_data(TREX_appl_data_s* appl) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl);
    if (appl == nullptr) return TREX_ERR_BAD_DATA;
    // The sets must go before the reset below, which overwrites the only pointers to them. After
    // that reset the data is as TREX_init_appl_data leaves it, so a second call finds no sets to
    // free.
    free_sets(appl->n_target_sets, appl->target_sets);
    free_sets(appl->n_tool_sets, appl->tool_sets);
    *appl = TREX_appl_data_s{};
    appl->to_option = TREX_TO_DISTANCE;
    appl->tolerance = MODL_ask_distance_tol();
    return 0;
}
// Taking the data back cannot fail: a fault never lands on it.
const hx::GivesBack free_appl_gives_back{"TREX_free_appl_data"};

int TREX_init_data_set(TREX_data_set_s* set) {
    hx::HostCall call(HX_CALL_SITE(__func__), set);
    if (call.programmed()) return call.result<int>();
    if (set == nullptr) return TREX_ERR_BAD_DATA;
    // Whatever the set held is overwritten and not freed, so a set that owns start_erefs has to be
    // released before it is initialised again.
    std::memset(static_cast<void*>(set), 0, sizeof *set);
    // The one field that is not zero: the direction starts along Z, so it has a length from the
    // beginning.
    set->vector.direction[2] = 1.0;
    return 0;
}

int TREX_read_parms(FEATURE_RECORD_p_t frec, TREX_appl_data_s* appl) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, appl);
    if (call.programmed()) return call.result<int>();
    if (appl == nullptr) return TREX_ERR_BAD_DATA;
    const tag_t feature = trex_feature_tag(frec);
    if (feature == NULL_TAG) return TREX_ERR_NOT_A_TREX;
    const TrexRow& row = row_of(feature);
    int n_targets = 0, n_tools = 0;
    TREX_data_set_s **targets = nullptr, **tools = nullptr;
    // Both lists are built in locals first, so any failure leaves the caller's data as it was. On
    // success the set pointers in appl are replaced without being freed, so appl should own no
    // sets when it comes in.
    if (!export_sets(row.targets, &n_targets, &targets)) return TREX_ERR_BAD_DATA;
    if (!export_sets(row.tools, &n_tools, &tools)) {
        // The target sets are complete by now and nobody else knows of them, so they are released
        // before reporting failure.
        free_sets(n_targets, targets);
        return TREX_ERR_BAD_DATA;
    }
    appl->feature = hx::feature::record(feature);
    appl->n_target_sets = n_targets, appl->target_sets = targets;
    appl->n_tool_sets = n_tools, appl->tool_sets = tools;
    appl->extend_method = row.extend_method;
    appl->to_option = static_cast<TREX_to_option_e>(row.to_option);
    appl->region = row.region;
    appl->make_corner = row.make_corner;
    appl->keep_original_edges = row.keep_original_edges;
    appl->tolerance = row.tolerance;
    return 0;
}

int TREX_check_data(const TREX_appl_data_s* appl) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl);
    if (call.programmed()) return call.result<int>();
    return appl == nullptr ? TREX_ERR_BAD_DATA : check(*appl);
}

int TREX_check_to_value(int option, const char* text) {
    hx::HostCall call(HX_CALL_SITE(__func__), option, text);
    if (call.programmed()) return call.result<int>();
    return check_value(option, text);
}

int TREX_create_frec(TREX_appl_data_s* appl) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl);
    if (call.programmed()) return call.result<int>();
    if (appl == nullptr) return TREX_ERR_BAD_DATA;
    if (const int status = check(*appl); status != 0) return status;
    // The new feature has no tag yet, so a collector kept by any live feature is refused.
    if (has_foreign_set(*appl, NULL_TAG)) return TREX_ERR_FOREIGN_SET;
    TrexRow row = row_of_appl(*appl);
    // Taken before the row is moved into the table below, since it reads the row's target sets.
    const std::vector<tag_t> bodies = target_bodies(row);
    const hx::entity::Entity* first = bodies.empty() ? nullptr : hx::entity::find(bodies.front());
    // The feature goes into the part of the first target body; the work part is used only when no
    // target lies on a known body.
    const tag_t part = first ? first->part : CONTEXT_ask_work_part();
    const tag_t feature =
        hx::feature::create_feature(part, {Norvik::TREX_feature_parmsClassId, "Trim and Extend", bodies});
    if (feature == NULL_TAG) return TREX_ERR_BAD_DATA;
    // The row needs the feature's tag as its key, so it is stored only after creation succeeded; a
    // failed creation leaves no row behind.
    trex_state().features.put(feature, std::move(row), "trim and extend feature made");
    // Gives the caller the record, which lets the same data go straight to TREX_update_frec.
    appl->feature = hx::feature::record(feature);
    hx::journal().add_event("trex.created", {std::to_string(feature)});
    return 0;
}

int TREX_update_frec(TREX_appl_data_s* appl) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl);
    if (call.programmed()) return call.result<int>();
    if (appl == nullptr) return TREX_ERR_BAD_DATA;
    const tag_t feature = trex_feature_tag(appl->feature);
    // The feature is judged before the data, so a wrong record gives TREX_ERR_NOT_A_TREX even when
    // the sets are bad too.
    if (feature == NULL_TAG) return TREX_ERR_NOT_A_TREX;
    if (const int status = check(*appl); status != 0) return status;
    if (has_foreign_set(*appl, feature)) return TREX_ERR_FOREIGN_SET;
    // The whole row is replaced, not merged, so options and sets absent from the new data are gone
    // from the feature.
    trex_state().features.put(feature, row_of_appl(*appl), "trim and extend feature written");
    hx::journal().add_event("trex.updated", {std::to_string(feature)});
    return 0;
}

logical TREX_is_a_meta_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<logical>();
    const tag_t feature = trex_feature_tag(frec);
    if (feature == NULL_TAG) return false;
    const TrexRow& row = row_of(feature);
    if (row.to_option != TREX_TO_UNTIL_SELECTED) return false;
    const std::vector<tag_t> targets = target_bodies(row);
    // One tool on a body that is not a target is enough. With a target on body 5, tools on 5 and 9
    // give true and tools on 5 alone give false. A tool collector without a body does not count.
    return std::any_of(row.tools.begin(), row.tools.end(), [&](const TrexSet& set) {
        const tag_t body = body_of_collector(set.collector);
        return body != NULL_TAG && std::find(targets.begin(), targets.end(), body) == targets.end();
    });
}

tag_t TREX_ask_tool_bref_of_frec(FEATURE_RECORD_p_t frec) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t feature = trex_feature_tag(frec);
    if (feature == NULL_TAG) return NULL_TAG;
    const TrexRow& row = row_of(feature);
    // Only the first tool set is asked; if its collector lies on no body, later sets are not
    // tried.
    const tag_t body = row.tools.empty() ? NULL_TAG : body_of_collector(row.tools.front().collector);
    return body == NULL_TAG ? NULL_TAG : BREF_ask_bref_of_eidbody(body);
}

int TREX_get_erefs(tag_t collector, int* count, tag_t** erefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector, count, erefs);
    // The outputs are cleared before the programmed result is returned, so a caller that ignores
    // an error still sees no items and a null block.
    if (count) *count = 0;
    if (erefs) *erefs = nullptr;
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> members;
    // This lookup serves only for its status: erefs_of reads a bad collector as empty and would
    // hide the error.
    if (const int status = collector_members(collector, &members); status != 0) return status;
    return answer_block(erefs_of(collector), count, erefs);
}

int TREX_get_frefs(tag_t collector, int* count, tag_t** frefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector, count, frefs);
    if (count) *count = 0;
    if (frefs) *frefs = nullptr;
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> members;
    if (const int status = collector_members(collector, &members); status != 0) return status;
    std::vector<tag_t> out;
    for (tag_t member : members) {
        const hx::entity::Entity* e = hx::entity::find(member);
        if (e == nullptr || e->subtype != ENTITY_SUBTYPE_FACE) continue;
        // The face's own reference is preferred, then one that already names the entity, and
        // entity_reference is the last resort. A face with none of the three is left out, so the
        // count may be smaller than the number of faces.
        tag_t fref = hx::feature::face_reference(member);
        if (fref == NULL_TAG) fref = hx::feature::reference_of_entity(member);
        if (fref == NULL_TAG) fref = hx::feature::entity_reference(member);
        if (fref != NULL_TAG) out.push_back(fref);
    }
    return answer_block(out, count, frefs);
}

int TREX_get_faces(tag_t collector, int* count, tag_t** faces) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector, count, faces);
    if (count) *count = 0;
    if (faces) *faces = nullptr;
    if (call.programmed()) return call.result<int>();
    std::vector<tag_t> members;
    if (const int status = collector_members(collector, &members); status != 0) return status;
    std::vector<tag_t> out;
    // Hands back the members' own tags, not references to them, in the collector's order.
    for (tag_t member : members)
        if (const hx::entity::Entity* e = hx::entity::find(member); e && e->subtype == ENTITY_SUBTYPE_FACE)
            out.push_back(member);
    return answer_block(out, count, faces);
}

tag_t TREX_get_body_from_collector(tag_t collector) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector);
    if (call.programmed()) return call.result<tag_t>();
    return body_of_collector(collector);
}

tag_t TREX_get_bref(tag_t collector) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector);
    if (call.programmed()) return call.result<tag_t>();
    const tag_t body = body_of_collector(collector);
    return body == NULL_TAG ? NULL_TAG : BREF_ask_bref_of_eidbody(body);
}

tag_t TREX_get_target_collector(const TREX_appl_data_s* appl, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl, index);
    if (call.programmed()) return call.result<tag_t>();
    return appl ? set_collector(appl->n_target_sets, appl->target_sets, index) : NULL_TAG;
}

tag_t TREX_get_tool_collector(const TREX_appl_data_s* appl, int index) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl, index);
    if (call.programmed()) return call.result<tag_t>();
    return appl ? set_collector(appl->n_tool_sets, appl->tool_sets, index) : NULL_TAG;
}

logical TREX_is_edge_collector(tag_t collector) {
    hx::HostCall call(HX_CALL_SITE(__func__), collector);
    if (call.programmed()) return call.result<logical>();
    const std::vector<tag_t> members = members_of(collector);
    // The first member speaks for the whole collector; an empty one, or a first member without an
    // entity, gives false.
    const hx::entity::Entity* first = members.empty() ? nullptr : hx::entity::find(members.front());
    return first != nullptr && first->subtype == ENTITY_SUBTYPE_EDGE;
}

int TREX_delete_collectors(TREX_appl_data_s* appl) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl);
    if (call.programmed()) return call.result<int>();
    // Both lists are checked before the loop, so bad data in the tools cannot leave the target
    // collectors half deleted.
    if (appl == nullptr || !sets_ok(appl->n_target_sets, appl->target_sets) ||
        !sets_ok(appl->n_tool_sets, appl->tool_sets))
        return TREX_ERR_BAD_DATA;
    for (auto [n, sets] : {std::pair{appl->n_target_sets, appl->target_sets}, std::pair{appl->n_tool_sets, appl->tool_sets}})
        for (int i = 0; i < n; ++i) {
            const tag_t collector = sets[i]->collector;
            // A collector that a live feature keeps is neither deleted nor cleared from the set,
            // since the feature still depends on it.
            if (collector == NULL_TAG || keeper_of(collector) != NULL_TAG) continue;
            if (auto* object = static_cast<Norvik::OM::Object*>(TAG_ask_pointer_of_tag(collector));
                OM_check_ptr_class(object, SC_collector_c))
                OM_delete_object(object);
            // Cleared even when the tag did not lead to a collector object, so the set no longer
            // names something that may be gone.
            sets[i]->collector = NULL_TAG;
        }
    return 0;
}

TREX_label_table_s* TREX_edit_label_table(FEATURE_RECORD_p_t frec, tag_t collector) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, collector);
    if (call.programmed()) return nullptr;
    const tag_t feature = trex_feature_tag(frec);
    if (feature == NULL_TAG || !row_of(feature).labels.count(collector)) return nullptr;
    // try_emplace leaves an existing entry alone, so asking again for the same feature and
    // collector returns the same pointer.
    auto [it, made] = trex_state().tables.try_emplace({feature, collector}, TREX_label_table_s{feature, collector});
    return &it->second;
}

// Drops from the table's collector those start references that are missing from the current ones.
// With start 11, 12, 13 and current 12, 14, it drops 11 and 13; 14 is not added, because this call
// only removes.
int TREX_delete_refs(FEATURE_RECORD_p_t frec, TREX_label_table_s* table, int n_start, const tag_t* start,
                     int n_current, const tag_t* current) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, table, n_start, hx::TagsArg{start, n_start}, n_current,
                      hx::TagsArg{current, n_current});
    if (call.programmed()) return call.result<int>();
    const tag_t feature = trex_feature_tag(frec);
    if (feature == NULL_TAG) return TREX_ERR_NOT_A_TREX;
    if (table == nullptr || n_start < 0 || n_current < 0 || (n_start > 0 && start == nullptr) ||
        (n_current > 0 && current == nullptr))
        return TREX_ERR_BAD_DATA;
    // A handle can outlive what it names: an update may have replaced the feature's collectors
    // since, so the key is looked up again and not just the feature compared.
    if (table->feature != feature || !row_of(feature).labels.count(table->collector))
        return TREX_ERR_FOREIGN_SET;
    const std::vector<tag_t> kept(current, current + n_current);
    std::vector<tag_t> dropped;
    for (int i = 0; i < n_start; ++i)
        if (std::find(kept.begin(), kept.end(), start[i]) == kept.end()) dropped.push_back(start[i]);
    // Nothing to drop is a success, and returning here avoids logging a change that alters
    // nothing.
    if (dropped.empty()) return 0;
    trex_state().features.change(
        feature,
        [&](TrexRow& row) {
            auto& labels = row.labels[table->collector];
            // erase with remove takes out each occurrence, so a reference listed twice goes
            // completely.
            for (tag_t eref : dropped) labels.erase(std::remove(labels.begin(), labels.end(), eref), labels.end());
        },
        "trim and extend references dropped");
    return 0;
}

tag_t TREX_get_target_body(const TREX_appl_data_s* appl) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl);
    if (call.programmed()) return call.result<tag_t>();
    if (appl == nullptr) return NULL_TAG;
    // Target sets that lead to no body are passed over, so a later set can still answer.
    for (int i = 0; i < appl->n_target_sets; ++i)
        if (const tag_t body = body_of_collector(set_collector(appl->n_target_sets, appl->target_sets, i));
            body != NULL_TAG)
            return ES_solid_ask_keldon_tag(body);
    return NULL_TAG;
}

namespace {
// Accepts a record of any feature class, which is looser than trex_feature_tag.
bool is_feature_record(FEATURE_RECORD_p_t frec) {
    return frec != nullptr && OM_check_ptr_class(frec, Norvik::FEATURE_RECORDClassId);
}
}  // namespace

int TREX_create_trim_extend(TREX_appl_data_s* appl, tag_t* body, int preview, int flag1, int flag2) {
    hx::HostCall call(HX_CALL_SITE(__func__), appl, body, preview, flag1, flag2);
    if (call.programmed()) return call.result<int>();
    // Cleared ahead of the checks, so each refusal below leaves NULL_TAG in the output; a
    // programmed result returns earlier and does not touch it.
    if (body != nullptr) *body = NULL_TAG;
    if (appl == nullptr || body == nullptr) return TREX_ERR_BAD_DATA;
    // The part object or any other object handed as the feature is refused:
    // the operation reads the record's part and labels.
    if (appl->feature != nullptr && !is_feature_record(appl->feature)) return TREX_ERR_BAD_DATA;
    if (const int code = check(*appl); code != 0) return code;
    // This is an entry point with its own HostCall, so a result programmed for it also steers this
    // function.
    const tag_t target = TREX_get_target_body(appl);
    // Still possible after a passed check, which asks only that a target collector has members and
    // not that they lie on a body.
    if (target == NULL_TAG) return TREX_ERR_NO_TARGETS;
    // X runs first, then Y: the second corner differs from the first in X, the third in Y.
    const hx::entity::Vec3 corners[4] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}};
    *body = hx::kernel::create_bsurface(corners);
    hx::journal().add_event("trex.preview", std::to_string(*body));
    return 0;
}

int TREX_create_dummy_labels(tag_t body, FEATURE_RECORD_p_t frec, logical dummy) {
    hx::HostCall call(HX_CALL_SITE(__func__), body, frec, dummy);
    if (call.programmed()) return call.result<int>();
    const hx::entity::Entity* e = hx::entity::find(hx::entity::host_of_kernel(body));
    // A host entity must be a body itself. Only when the tag leads to no host entity is the
    // kernel's geometry class asked, which admits a B-surface that the host does not know.
    const bool a_body = e != nullptr ? e->subtype == ENTITY_SUBTYPE_BODY : hx::kernel::geometry_class(body) == JQ_SURF_BSURF;
    if (!a_body || !is_feature_record(frec)) return TREX_ERR_BAD_DATA;
    hx::journal().add_event("trex.labels", std::to_string(body));
    return 0;
}

namespace hx::trex {
// Returns a copy, so the caller's list does not follow later changes. A feature without a row and
// a collector without an entry both give an empty list, the same as a known collector that holds
// no references.
std::vector<tag_t> labels(tag_t feature, tag_t collector) {
    const TrexRow* row = trex_state().features.find(feature);
    if (row == nullptr) return {};
    auto it = row->labels.find(collector);
    return it == row->labels.end() ? std::vector<tag_t>{} : it->second;
}
}  // namespace hx::trex
