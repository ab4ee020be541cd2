// Expression reference listings: the expressions that mating constraints
// use, and every geometric expression with what refers to it. The search
// and the printing of references are the host's; this decides what is
// searched, in which order, and what is written around the host's output.
#include <vector>

#include "analysis/info_exp.h"
#include "frame/scope_guards.h"
#include "hxcore/om_object.h"
#include "hxcore/om_reference.h"
#include "hxcore/om_tag_set.h"
#include "hxcore/sm.h"
#include "hxfeature/feature_data.h"
#include "hxmessages/listing.h"
#include "hxmessages/messages.h"
#include "hxmodel/gexp.h"
#include "hxpartdoc/exp.h"
#include "hxpartdoc/part.h"

namespace {

// The lists of one search, handed back when the owner's scope ends.
class RefLists {
public:
    RefLists() = default;
    // Copying is off because two owners would hand the same four lists back twice.
    RefLists(const RefLists&) = delete;
    RefLists& operator=(const RefLists&) = delete;
    // INFO_EXP_delete_lists can pass on a host error, and a destructor is noexcept unless told
    // otherwise; without noexcept(false) that throw would end the program in std::terminate.
    ~RefLists() noexcept(false) { end_.run([this] { INFO_EXP_delete_lists(lists); }); }

    INFO_EXP_ref_lists_t lists;

private:
    brevel::GuardEnd end_;
};

// The expressions of the mating records, record by record, the first chain
// before the second; a persistent block of their count.
struct MatingExps {
    tag_t* exps = nullptr;
    // Doubles as the write position while append_chain fills the block, so it ends equal to the
    // number of tags stored.
    int count = 0;
};

// The block must already have room for the whole chain. That room is sized from the records'
// num_exps and num_second_exps, so those counts have to agree with the chain lengths.
void append_chain(const EXP_ref_chain_s* chain, MatingExps& out) {
    for (; chain != nullptr; chain = chain->next) out.exps[out.count++] = chain->exp;
}

// False when the block could not be had.
bool INFO_EXP_mat_collect_exps(const mat_ref_list* records, int total, MatingExps& out) {
    // Having no expressions counts as success, with exps left null and count 0, so the caller does
    // not take it for a failed allocation.
    if (total == 0) return true;
    out.exps = static_cast<tag_t*>(SM_alloc_persistent(static_cast<std::size_t>(total) * sizeof(tag_t)));
    if (out.exps == nullptr) return false;
    for (const mat_ref_list* r = records; r != nullptr; r = r->next) {
        append_chain(r->exps, out);
        append_chain(r->second_exps, out);
    }
    return true;
}

// Goes over the records twice: the counts are summed first to size one block, then the chains are
// copied. Records with 2 + 1 and 0 + 3 expressions ask for 6 tags. An expression used by two
// records stands in the block twice.
bool INFO_EXP_mat_ask_exps(const mat_ref_list* records, MatingExps& out) {
    int total = 0;
    for (const mat_ref_list* r = records; r != nullptr; r = r->next) total += r->num_second_exps + r->num_exps;
    return INFO_EXP_mat_collect_exps(records, total, out);
}

std::vector<tag_t> work_part_exps() {
    int count = 0;
    tag_t* exps = nullptr;
    EXP_ask_exps(CONTEXT_ask_work_part(), &count, &exps);
    // The vector copies the tags before this guard frees the host's array, so callers have nothing
    // to hand back.
    brevel::ScopeExit free_exps([&exps] { SM_free(exps); });
    return exps == nullptr ? std::vector<tag_t>{} : std::vector<tag_t>(exps, exps + count);
}

// A host text written as one listing line, then handed back.
void write_host_line(char* line) {
    brevel::ScopeExit free_line([line] { SM_free(line); });
    base_ListWin_OutputLine(line ? line : "");
}

std::string assignment_of(tag_t exp) {
    char* assignment = nullptr;
    EXP_ask_assignment_of_exp(exp, &assignment, false);
    // The returned string is built before the guard frees the host text; a null text gives an
    // empty string.
    brevel::ScopeExit free_assignment([assignment] { SM_free(assignment); });
    return assignment ? assignment : "";
}

void INFO_EXP_list_geom_exp(tag_t exp) {
    write_host_line(EXP_add_value_info(exp, assignment_of(exp).c_str()));
    base_ListWin_OutputSep(-1);
    char* feature_name = get_proper_feature_name(GEXP_ask_frec_of_gexp(exp));
    {
        brevel::ScopeExit free_name([feature_name] { SM_free(feature_name); });
        base_ListWin_OutputPrintf("Referenced by Feature:    %s", feature_name ? feature_name : "");
    }
    char* name = EXP_ask_var_name_of_exp(exp);
    int user_count = 0;
    tag_t* users = nullptr;
    {
        // The name has to outlive the query that takes it, and is freed before the users are
        // written.
        brevel::ScopeExit free_name([name] { SM_free(name); });
        EXP_ask_vars_usedby_exps(CONTEXT_ask_work_part(), name ? name : "", &user_count, &users);
    }
    brevel::ScopeExit free_users([&users] { SM_free(users); });
    if (user_count > 0) {
        base_ListWin_OutputLine("Referenced by Expression(s):");
        for (int i = 0; i < user_count; ++i) base_ListWin_OutputLine(assignment_of(users[i]).c_str());
    }
    // The expressions just listed and one further reference are discounted. With 2 users, a count
    // of 3 writes nothing more, while a count of 4 starts the search for the other references.
    if (OM_count_referencing_top_objects(exp, Norvik::OM::ObjectClassId) > user_count + 1) {
        base_ListWin_OutputLine("Non-expression references:");
        RefLists refs;
        INFO_EXP_find_refs(refs.lists, exp, 1);
        INFO_EXP_format_lists(refs.lists);
    }
    base_ListWin_OutputSep(2);
}

}  // namespace

void INFO_EXP_delete_lists(INFO_EXP_ref_lists_t& lists) {
    brevel::end_all([&lists] { INFO_EXP_delete_list(&lists.features); },
                    [&lists] { INFO_EXP_skt_delete_list(&lists.sketches); },
                    [&lists] { INFO_EXP_ude_delete_list(&lists.udes); },
                    [&lists] { INFO_EXP_mat_delete_list(&lists.matings); });
}

// Turns the host's error argument into a return value. The same four list heads go in on each
// call, so results pile up over several expressions until the owner deletes the lists.
int INFO_EXP_find_refs(INFO_EXP_ref_lists_t& lists, tag_t exp, int mode) {
    int error = 0;
    find_feature_info(&lists.features, &lists.sketches, &lists.udes, &lists.matings, exp, mode, &error);
    return error;
}

int INFO_EXP_find_all_refs(INFO_EXP_ref_lists_t& lists) {
    mtStatusAreaImmediate(nat110("Finding references..."));
    return INFO_EXP_search_work_part(lists);
}

int INFO_EXP_search_work_part(INFO_EXP_ref_lists_t& lists) {
    const std::vector<tag_t> exps = work_part_exps();
    // For expressions A, B, C the search runs C, B, A. When it stops at an error, what was found
    // so far stays in the lists for the owner to delete.
    for (auto it = exps.rbegin(); it != exps.rend(); ++it)
        if (const int error = INFO_EXP_find_refs(lists, *it, 0); error != 0) return error;
    return 0;
}

int INFO_EXP_format_lists(const INFO_EXP_ref_lists_t& lists) {
    int error = 0;
    do_format_list_exp(nullptr, lists.features, lists.sketches, lists.udes, lists.matings, &error);
    return error;
}

void INFO_EXP_write_heading(const char* heading) {
    base_ListWin_OutputPart(CONTEXT_ask_work_part());
    base_ListWin_OutputLine(heading);
    base_ListWin_OutputSep(1);
}

// Searches twice. The first search covers the whole work part in mode 0 and serves to learn the
// mating records; the second takes just the expressions of those records in mode 1, and its lists
// are the ones printed.
int INFO_EXP_list_mat_menu() {
    const char* heading = nat110("List Expressions by Mating Constraints");
    const char* done = nat110("Done finding references");
    mtClearStatusArea();
    RefLists first;
    if (const int error = INFO_EXP_find_all_refs(first.lists); error != 0) return error;
    MatingExps mating;
    // Captures by reference because the block is allocated after this guard is set.
    brevel::ScopeExit free_mating([&mating] { SM_free(mating.exps); });
    if (!INFO_EXP_mat_ask_exps(first.lists.matings, mating)) return EXP_REFS_ERR_NO_MEMORY;
    RefLists second;
    for (int i = 0; i < mating.count; ++i) INFO_EXP_find_refs(second.lists, mating.exps[i], 1);
    // Tested before the listing window is opened, so a part without such expressions gets a status
    // message and no bare heading.
    if (mating.count == 0) {
        mtStatusArea(nat110("No mating constraints with expressions in the work part"));
        return 0;
    }
    mtStatusAreaImmediate(done);
    BASE_LISTWIN_open_device();
    brevel::ScopeExit close([] { BASE_LISTWIN_close_device(); });
    INFO_EXP_write_heading(heading);
    return INFO_EXP_format_lists(second.lists);
}

void INFO_EXP_list_all_geom_menu() {
    // The stand-in's expressions are no object-manager objects: the set
    // holds them by tag and is walked in its order.
    Norvik::OM::Set* set = OM_create_tag_set();
    // The guard below is set before the window is opened; this flag, captured by reference, keeps
    // it from closing a window that never opened.
    bool listing_open = false;
    brevel::ScopeExit end([set, &listing_open] {
        brevel::end_all([set] { OM_delete_object(set); },
                        [&listing_open] {
                            if (listing_open) BASE_LISTWIN_close_device();
                        });
    });
    BASE_LISTWIN_open_device();
    listing_open = true;
    for (tag_t exp : work_part_exps())
        if (EXP_is_geom_exp(exp)) OM_insert_into_tag_set(set, exp);
    int count = 0;
    tag_t* members = nullptr;
    OM_flatten_tag_set(set, &count, &members);
    // Guards end in reverse order, so the member array is freed before the set is deleted and the
    // window closed.
    brevel::ScopeExit free_members([&members] { SM_free(members); });
    for (int i = 0; i < count; ++i) INFO_EXP_list_geom_exp(members[i]);
}
