// The alignment point sets kept in step with the user's section list
// (sections deleted, swapped, reversed, added and replaced) and the
// deletion of one set or of all sets.
#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "earlier_release/surfaces/dpal.h"
#include "earlier_release/surfaces/dpal_client.h"
#include "earlier_release/surfaces/dpal_internal.h"
#include "hxcore/error.h"

using namespace dpal::detail;

namespace {

// Section edits work on parallel arrays: sections, curves and handles share the section index, and
// position k of each handle list belongs to set k. An edit changes the arrays together, renumbers
// where indices moved, then calls copy_all_sets and refresh_lines in that order. A selection is
// cleared before the handle it names is destroyed. The constant is a squared distance, so points
// up to about 1e-10 apart count as the same.
constexpr double kSamePoint2 = 1e-20;

// The loop is bounded by a's count alone, so b must hold at least as many points. One pair too far
// apart makes the sets differ.
bool same_sets(const DPAL_point_set_s* a, const DPAL_point_set_s* b) {
    for (int i = 0; i < a->count; ++i) {
        const double dx = a->points[i].x - b->points[i].x, dy = a->points[i].y - b->points[i].y,
                     dz = a->points[i].z - b->points[i].z;
        if (dx * dx + dy * dy + dz * dz > kSamePoint2) return false;
    }
    return true;
}

}  // namespace

void DPAL_delete_nth_section(DPAL_client_s* client, int n) {
    if (!has_record(client) || !loaded(client->dpal_data)) return;
    DPAL__data_s* d = client->dpal_data;
    if (n < 0 || n >= d->nsections) return;
    const std::size_t at = static_cast<std::size_t>(n);
    // The selection must go while its handle still exists, since the next line destroys it.
    if (d->current_section == n) clear_current(d);
    for (DPAL_handle_s* h : d->handles[at]) destroy_handle(h);
    d->handles.erase(d->handles.begin() + static_cast<long>(at));
    free_curve(d->curves[at]);
    d->curves.erase(d->curves.begin() + static_cast<long>(at));
    d->sections.erase(d->sections.begin() + static_cast<long>(at));
    --d->nsections;
    // Sections behind the deleted one move down a place: with section 1 deleted, a selection on
    // section 3 is now on 2.
    if (d->current_section > n) --d->current_section;
    renumber(d);
    if (d->nsections == 0) {
        release(d);
        return;
    }
    copy_all_sets(d);
    // A set that became the same as its predecessor goes, every neighbouring
    // pair compared from the last down.
    for (std::size_t k = d->sets.size(); k-- > 1;) {
        // Going from the last down keeps the lower positions valid after an erase. Three equal
        // sets end as one: k = 2 matches 1 and goes, then k = 1 matches 0 and goes; set 0 is never
        // removed here.
        if (!same_sets(d->sets[k], d->sets[k - 1])) continue;
        for (auto& list : d->handles) {
            if (d->current_handle == list[k]->object) clear_current(d);
            destroy_handle(list[k]);
            list.erase(list.begin() + static_cast<long>(k));
        }
        destroy_set(d->sets[k]);
        d->sets.erase(d->sets.begin() + static_cast<long>(k));
    }
    flush_display();
    refresh_lines(d);
}

void DPAL_swap_sections(DPAL_client_s* client, int a, int b) {
    if (!has_record(client) || !loaded(client->dpal_data)) return;
    DPAL__data_s* d = client->dpal_data;
    if (a < 0 || b < 0 || a >= d->nsections || b >= d->nsections || a == b) return;
    const auto ia = static_cast<std::size_t>(a), ib = static_cast<std::size_t>(b);
    std::swap(d->sections[ia], d->sections[ib]);
    std::swap(d->curves[ia], d->curves[ib]);
    std::swap(d->handles[ia], d->handles[ib]);
    // The selection follows its section to the other index: for a = 1 and b = 4, a selection on 1
    // becomes 1 + 4 - 1 = 4.
    if (d->current_section == a || d->current_section == b) d->current_section = a + b - d->current_section;
    renumber(d);
    copy_all_sets(d);
    refresh_lines(d);
}

void DPAL_reverse_nth_section(DPAL_client_s* client, int n) {
    if (!has_record(client) || !loaded(client->dpal_data)) return;
    DPAL__data_s* d = client->dpal_data;
    if (n < 0 || n >= d->nsections) return;
    DPAL_section_curve_s& c = d->curves[static_cast<std::size_t>(n)];
    // The reversed curve: u' = t0 + t1 - u.
    c.offset = c.offset + c.sense * (c.t0 + c.t1);
    c.sense = -c.sense;
    auto& list = d->handles[static_cast<std::size_t>(n)];
    // Mirroring the parameters turns their order round, so the list is reversed too and stays
    // ascending: 0.2, 0.5, 0.9 on [0, 1] become 0.1, 0.5, 0.8. The handles thereby change sets,
    // the first set now taking what was the last handle.
    std::reverse(list.begin(), list.end());
    for (DPAL_handle_s* h : list) h->parameter = c.t0 + c.t1 - h->parameter;
    copy_all_sets(d);
    refresh_lines(d);
    reparameterise(d, n);
}

// Inserts before `where`, or appends for -1. The point count must equal the number of sets already
// held. A refused call also returns 0; a nonzero result is the code of a caught error.
int DPAL__add_section(DPAL_client_s* client, int where, SC_section* section, int nsets, const PNT3_s* points) {
    if (!has_record(client) || !loaded(client->dpal_data)) return 0;
    DPAL__data_s* d = client->dpal_data;
    if (d->handles.front().size() != static_cast<std::size_t>(nsets) || (nsets > 0 && points == nullptr)) return 0;
    if (where != -1 && (where < 0 || where >= d->nsections)) {
        refresh_lines(d);
        return 0;
    }
    DPAL_section_curve_s c;
    std::vector<DPAL_handle_s*> list;
    try {
        c = section_curve(section);
        // Section 0 is a placeholder: the handles are not in the lists yet, and renumber below
        // runs once their place is settled.
        for (int k = 0; k < nsets; ++k) list.push_back(new_handle(d, 0, points[k], project(c, points[k])));
    } catch (const Norvik::Error::Exception& e) {
        // Nothing has been inserted yet, so dropping the new handles and the curve leaves the
        // arrays as they were.
        for (DPAL_handle_s* h : list) destroy_handle(h);
        free_curve(c);
        return e.askCode();
    }
    const std::size_t at = where == -1 ? d->handles.size() : static_cast<std::size_t>(where);
    d->sections.insert(d->sections.begin() + static_cast<long>(at), section);
    d->curves.insert(d->curves.begin() + static_cast<long>(at), c);
    d->handles.insert(d->handles.begin() + static_cast<long>(at), std::move(list));
    ++d->nsections;
    if (!c.closed) d->all_closed = false;
    // A selection at or behind the insertion point moves up with its section: inserting at 2 turns
    // 2 into 3 and leaves 1 alone.
    if (d->current_section >= static_cast<int>(at)) ++d->current_section;
    renumber(d);
    copy_all_sets(d);
    refresh_lines(d);
    reparameterise(d, static_cast<int>(at));
    return 0;
}

void DPAL__update_section(DPAL_client_s* client, int index, SC_section* section, int nsets, const PNT3_s* points) {
    if (!has_record(client) || !loaded(client->dpal_data)) return;
    DPAL__data_s* d = client->dpal_data;
    if (index < 0 || index >= d->nsections || d->handles.front().size() != static_cast<std::size_t>(nsets) ||
        (nsets > 0 && points == nullptr))
        return;
    // Everything that can fail comes first: a failure changes nothing.
    DPAL_section_curve_s c = section_curve(section);
    std::vector<double> parameters;
    try {
        for (int k = 0; k < nsets; ++k) parameters.push_back(project(c, points[k]));
    } catch (...) {
        // Until it is stored in the curves array the new curve belongs to this function, so a
        // failed projection must free it.
        free_curve(c);
        throw;
    }
    const auto at = static_cast<std::size_t>(index);
    if (d->current_section == index) clear_current(d);
    for (DPAL_handle_s* h : d->handles[at]) destroy_handle(h);
    d->handles[at].clear();
    for (int k = 0; k < nsets; ++k)
        d->handles[at].push_back(new_handle(d, index, points[k], parameters[static_cast<std::size_t>(k)]));
    free_curve(d->curves[at]);
    d->curves[at] = c;
    d->sections[at] = section;
    copy_all_sets(d);
    refresh_lines(d);
    // A replaced section is re-parameterised as an added one.
    const bool was_closed = d->all_closed;
    // Replacing one curve can turn this either way, so it is worked out afresh from the whole
    // array. The call below still goes by the former value: only when all curves were closed
    // before is it limited to this section.
    d->all_closed = std::all_of(d->curves.begin(), d->curves.end(), [](const auto& e) { return e.closed; });
    reparameterise(d, was_closed ? index : -1);
}

namespace {

// Position k (from 0) goes from every handle list and from the set list.
void remove_set(DPAL__data_s* d, std::size_t k) {
    // The same position leaves each list, which keeps the remaining handles matched to their sets.
    // Callers clear the selection first, as a destroyed handle may be the current one.
    for (auto& list : d->handles) {
        destroy_handle(list[k]);
        list.erase(list.begin() + static_cast<long>(k));
    }
    destroy_set(d->sets[k]);
    d->sets.erase(d->sets.begin() + static_cast<long>(k));
}

}  // namespace

void DPAL__delete_current_set(DPAL__data_s* d) {
    if (d == nullptr || d->current_handle == NULL_TAG || d->current_section < 0 || d->current_section >= d->nsections)
        return;
    const auto& list = d->handles[static_cast<std::size_t>(d->current_section)];
    const auto found = std::find_if(list.begin(), list.end(),
                                    [d](const DPAL_handle_s* h) { return h->object == d->current_handle; });
    if (found == list.end()) return;
    // The position is taken before the removal, which invalidates the iterator; it also serves the
    // seam test and the notification below.
    const auto e = static_cast<std::size_t>(found - list.begin());
    clear_current(d);
    remove_set(d, e);
    flush_display();
    if (e == 0) reparameterise(d, -1);  // the next set becomes the seam of closed sections
    notify(d, DPAL_POINT_SET_DELETED, static_cast<int>(e));
}

void DPAL__delete_all_sets(DPAL__data_s* d) {
    if (d == nullptr || !loaded(d)) return;
    clear_current(d);
    // Removing from the last position down leaves the lower ones unchanged. The sections and their
    // curves stay; only handles and sets go.
    for (std::size_t k = d->handles.front().size(); k-- > 0;) remove_set(d, k);
    flush_display();
    notify(d, DPAL_ALL_POINT_SETS_DELETED, -1);
}

void DPAL_delete_current_set(DPAL_client_s* client) {
    if (has_record(client)) DPAL__delete_current_set(client->dpal_data);
}

void DPAL_delete_all_sets(DPAL_client_s* client) {
    if (has_record(client)) DPAL__delete_all_sets(client->dpal_data);
}
