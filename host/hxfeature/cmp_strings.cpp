// Editable profiles and string lists: a profile's strings live in kernel
// lists named by the record's words, so that the record itself holds no
// pointer; every change is logged so that one undo mark puts the lists back.
#include <algorithm>
#include <array>
#include <map>
#include <string>
#include <vector>

#include "hxcore/error.h"
#include "hxcore/sm.h"
#include "hxdisplay/dss_hilt.h"
#include "hxentity/entity.h"
#include "hxentity/kernel_interface.h"
#include "hxfeature/cmp_profile.h"
#include "hxfeature/cmp_profile_edit.h"
#include "hxfeature/eref.h"
#include "hxundo/undo_log.h"
#include "standin/gives_back.h"
#include "standin/host_call.h"

namespace {

// The number of list words in the record. They start at `strings` (word 0); `spare` is not one of
// them and is handled separately.
constexpr int kWords = 5;

// Reads the record's fields as an array starting at `strings`. This holds only while the five
// tag_t fields stay next to each other in the record, in this order.
tag_t* words(CMP_profile_s* p) { return &p->strings; }
const tag_t* words(const CMP_profile_s* p) { return &p->strings; }

// Zero is a record whose five words are all null, Live one whose five words all name integer
// lists. Anything else is Bad, a null pointer included: four live lists and one null word make a
// Bad profile.
enum class State { Zero, Live, Bad };

// Every entry point asks this before it touches the lists. Zero has to be told from Bad because
// many writers create the lists of a Zero profile on the fly but must refuse a Bad one.
State state_of(const CMP_profile_s* profile) {
    if (profile == nullptr) return State::Bad;
    const tag_t* w = words(profile);
    if (std::all_of(w, w + kWords, [](tag_t t) { return t == NULL_TAG; })) return State::Zero;
    if (std::all_of(w, w + kWords, [](tag_t t) { return hx::kernel::list_type(t) == KI_LIST_TYPE_INTEGERS; }))
        return State::Live;
    return State::Bad;
}

// Words 0, 1, 3 and 4 hold lists of lists; word 2 holds flag words.
bool holds_lists(int word) { return word != 2; }

// What the profile's lists hold, nested lists included.
using Image = std::map<tag_t, std::pair<int, std::vector<tag_t>>>;

// Records the type and content of the five lists and of the lists they name, one level down. A
// profile that is not live gives an empty image, which is how creating (nothing before) and
// freeing (nothing after) are expressed.
Image capture(const CMP_profile_s* profile) {
    Image image;
    if (state_of(profile) != State::Live) return image;
    for (int w = 0; w < kWords; ++w) {
        const tag_t list = words(profile)[w];
        std::vector<tag_t> entries = hx::kernel::list_words(list);
        if (holds_lists(w))
            for (tag_t inner : entries)
                if (const int type = hx::kernel::list_type(inner))
                    image[inner] = {type, hx::kernel::list_words(inner)};
        image[list] = {KI_LIST_TYPE_INTEGERS, std::move(entries)};
    }
    return image;
}

// One change of a profile: what its lists held before, logged at the end
// with what they hold after, so that undo deletes the lists the change made
// and puts back the others. A change that a host call breaks off is taken
// back whole: the lists it made are deleted, the others and the profile's
// words are as they were.
class ProfileEdit {
public:
    // Must be constructed after the state check, since it reads the words through the pointer, and
    // before the first change, since the lists are captured here.
    ProfileEdit(CMP_profile_s* profile, std::string what)
        : profile_(profile), before_(capture(profile)), what_(std::move(what)) {
        std::copy(words(profile), words(profile) + kWords, words_before_);
    }
    // Not copyable: two copies would each roll the same change back.
    ProfileEdit(const ProfileEdit&) = delete;
    ProfileEdit& operator=(const ProfileEdit&) = delete;
    // Without a commit the change is undone: lists made are deleted (type 0), the captured ones
    // get back their type and content, and the words are rewritten. This runs on an exception as
    // well as on an early return.
    ~ProfileEdit() {
        if (committed_) return;
        for (const tag_t list : made_) hx::kernel::restore_list(list, 0, {});
        for (const auto& [list, content] : before_) hx::kernel::restore_list(list, content.first, content.second);
        std::copy(words_before_, words_before_ + kWords, words(profile_));
    }
    // Hands the change to the undo log. The callers make it their last step, as nothing done later
    // is in the `after` image.
    void commit() {
        Image after = capture(profile_);
        // Type 0 marks a list that was made but is no longer named by the profile; emplace leaves
        // the lists already captured as they are.
        for (const tag_t list : made_) after.emplace(list, std::make_pair(0, std::vector<tag_t>{}));
        // The words are copied so that undo works from list tags alone and does not read the
        // record, which may be gone by then.
        std::array<tag_t, kWords> held{};
        std::copy(words(profile_), words(profile_) + kWords, held.begin());
        hx::undo::log_change(what_, [before = before_, after = std::move(after), held] {
            // A list the caller appended to the profile's lists after this
            // change (an alignment list of a string) is the profile's: going
            // back before the change, it goes too.
            for (int w = 0; w < kWords; ++w) {
                // This scan must come first: it reads the held lists, which the two loops below
                // delete or rewrite.
                if (!holds_lists(w) || hx::kernel::list_type(held[static_cast<std::size_t>(w)]) == 0) continue;
                for (tag_t inner : hx::kernel::list_words(held[static_cast<std::size_t>(w)]))
                    if (hx::kernel::list_type(inner) != 0 && !before.count(inner) && !after.count(inner))
                        hx::kernel::restore_list(inner, 0, {});
            }
            // Lists present only after the change are the ones it made; undoing a creation
            // therefore deletes all five lists.
            for (const auto& [list, content] : after)
                if (!before.count(list)) hx::kernel::restore_list(list, 0, {});
            // The image carries the type as well as the content, so a list that the change deleted
            // comes back under its old tag.
            for (const auto& [list, content] : before) hx::kernel::restore_list(list, content.first, content.second);
        });
        // Set last: if logging throws, the destructor still rolls the change back.
        committed_ = true;
    }
    // A list the change made (kept in `after` even when nothing names it).
    void made(tag_t list) { made_.push_back(list); }

private:
    CMP_profile_s* profile_;
    // Together with words_before_ this is the state the destructor returns to; commit also hands a
    // copy to the undo log.
    Image before_;
    tag_t words_before_[kWords] = {};
    std::string what_;
    // Lists in order of creation, entered by new_list as soon as each exists.
    std::vector<tag_t> made_;
    bool committed_ = false;
};

// A kernel list call that fails raises its error, and the edit takes back
// what it made: a profile is never left half changed.
void checked(int status) {
    if (status != 0) throw Norvik::Error::Exception(status);
}

// Makes an integer list with the given entries in their order. Throws when a kernel call fails,
// and the edit then removes the list.
tag_t new_list(ProfileEdit& edit, const std::vector<tag_t>& entries) {
    tag_t list = NULL_TAG;
    checked(KI_crlist(KI_LIST_TYPE_INTEGERS, &list));
    // Registered before it is filled, so that a failure in the loop below does not leave the list
    // behind.
    edit.made(list);
    for (tag_t entry : entries) checked(KI_ptinli(list, entry));
    return list;
}

std::vector<tag_t> entries(tag_t list) { return hx::kernel::list_words(list); }

// Deletes the lists the profile's words hold and empties the words' lists.
void empty_profile(CMP_profile_s* profile) {
    for (int w = 0; w < kWords; ++w) {
        const tag_t list = words(profile)[w];
        // `entries` returns a copy, so deleting inner lists does not disturb the loop. The type
        // test passes over tags that name no list, such as one already deleted.
        if (holds_lists(w))
            for (tag_t inner : entries(list))
                if (hx::kernel::list_type(inner)) KI_delist(inner);
        // The outer list is emptied, not deleted: the profile's words keep their tags and the
        // profile stays live.
        hx::kernel::restore_list(list, KI_LIST_TYPE_INTEGERS, {});
    }
}

// For a Zero profile only. It overwrites the words, so the lists of a live one would lose their
// only name.
void create_lists(ProfileEdit& edit, CMP_profile_s* profile) {
    for (int w = 0; w < kWords; ++w) words(profile)[w] = new_list(edit, {});
}

// Appends one string: its objects, its flag word and its objects' senses.
// Its alignment entry is not made here: a profile built from sections has
// an empty alignment list, and the writers of alignment points (the point
// selection, the alignment point editor) append one entry per string.
void add_string(ProfileEdit& edit, CMP_profile_s* profile, const std::vector<tag_t>& objects, int flag,
                const std::vector<tag_t>& senses) {
    // Three lists grow by one entry each and so stay in step. If one call throws midway, the edit
    // takes back the entries already added.
    checked(KI_ptinli(profile->strings, new_list(edit, objects)));
    // The list stores integer words, so the flag is kept in a tag_t, and the senses likewise.
    checked(KI_ptinli(profile->flags, static_cast<tag_t>(flag)));
    checked(KI_ptinli(profile->senses, new_list(edit, senses)));
}

// Tells whether a string may hold the object: a line, arc, conic, spline or edge, or an edge
// reference that still resolves.
bool is_string_object(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    // A tag that is no entity may still be a reference; it counts only while its edge can be
    // found.
    if (e == nullptr) return hx::feature::referenced_entity(object, ENTITY_SUBTYPE_EDGE) != NULL_TAG;
    switch (e->type) {
    case ENTITY_TYPE_LINE:
    case ENTITY_TYPE_ARC:
    case ENTITY_TYPE_CONIC:
    case ENTITY_TYPE_SPLINE:
        return true;
    case ENTITY_TYPE_SOLID:
        // Faces and bodies are solids too, so the subtype decides.
        return e->subtype == ENTITY_SUBTYPE_EDGE;
    default:
        return false;
    }
}

// The strings of a string list, each a vector of objects; false when the
// list is malformed (no string, an empty one, missing arrays).
bool split(const CMP_STRING_s* strings, std::vector<std::vector<tag_t>>* out) {
    if (strings == nullptr || strings->n_strings <= 0 || strings->n_items == nullptr || strings->items == nullptr)
        return false;
    // The items lie end to end, and `at` is where the current string starts: counts 2 and 3 give
    // items 0 to 1 and items 2 to 4.
    std::size_t at = 0;
    for (int i = 0; i < strings->n_strings; ++i) {
        const int n = strings->n_items[i];
        // Strings split so far stay in `out`, so a caller must not use it after false.
        if (n <= 0) return false;
        out->emplace_back(strings->items + at, strings->items + at + n);
        at += static_cast<std::size_t>(n);
    }
    return true;
}

// Appends the strings and keeps those the profile has: two strings held and three passed make
// five. Each string gets flag word 0 and sense 1 for every object. The objects are not checked
// here; callers that need it do so first.
int fill(CMP_profile_s* profile, const std::vector<std::vector<tag_t>>& strings, const char* what) {
    const State s = state_of(profile);
    if (s == State::Bad) return CMP_ERR_NOT_A_PROFILE;
    ProfileEdit edit(profile, what);
    // The edit already exists at this point, so lists created here vanish again if adding a string
    // fails.
    if (s == State::Zero) create_lists(edit, profile);
    for (const auto& objects : strings) add_string(edit, profile, objects, 0, std::vector<tag_t>(objects.size(), 1));
    edit.commit();
    return 0;
}

}  // namespace

int CMP_create_cmp_profile(CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile);
    if (call.programmed()) return call.result<int>();
    if (state_of(profile) != State::Zero) return CMP_ERR_NOT_A_PROFILE;  // a live record would lose its lists
    ProfileEdit edit(profile, "profile created");
    create_lists(edit, profile);
    edit.commit();
    return 0;
}

// Freeing a profile only gives its lists back.
const hx::GivesBack free_profile_gives_back{"CMP_free_cmp_profile"};

// Empties the profile but keeps its five lists, so it stays live and can be filled again at once;
// CMP_free_cmp_profile deletes them too. An all-zero profile has nothing to reset and counts as
// success.
int CMP_reset_cmp_profile(CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile);
    if (call.programmed()) return call.result<int>();
    const State s = state_of(profile);
    if (s == State::Zero) return 0;
    if (s == State::Bad) return CMP_ERR_NOT_A_PROFILE;
    ProfileEdit edit(profile, "profile reset");
    empty_profile(profile);
    edit.commit();
    return 0;
}

// Deletes the inner lists first, then the five that name them, and nulls the words. The record is
// then all-zero, so CMP_create_cmp_profile accepts it and a second call returns 0.
int CMP_free_cmp_profile(CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile);
    if (call.programmed()) return call.result<int>();
    const State s = state_of(profile);
    if (s == State::Zero) return 0;
    if (s == State::Bad) return CMP_ERR_NOT_A_PROFILE;
    // The content is captured before anything is deleted, which lets undo put the lists back.
    ProfileEdit edit(profile, "profile freed");
    empty_profile(profile);
    for (int w = 0; w < kWords; ++w) {
        KI_delist(words(profile)[w]);
        words(profile)[w] = NULL_TAG;
    }
    // `spare` is outside the five words and has to be cleared separately.
    profile->spare[0] = profile->spare[1] = 0;
    edit.commit();
    return 0;
}

// Compares the objects of the strings, in order, and the flag words. Alignment points, face lists
// and senses do not count. Both profiles must be live: two all-zero ones are not equal.
logical CMP_is_equal(const CMP_profile_s* first, const CMP_profile_s* second) {
    hx::HostCall call(HX_CALL_SITE(__func__), first, second);
    if (call.programmed()) return call.result<logical>();
    if (state_of(first) != State::Live || state_of(second) != State::Live) return false;
    const std::vector<tag_t> a = entries(first->strings), b = entries(second->strings);
    // Equal lengths are established here, so b[i] below stays in range.
    if (a.size() != b.size() || entries(first->flags) != entries(second->flags)) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (entries(a[i]) != entries(b[i])) return false;
    return true;
}

// Writes the empty state without freeing anything. A list that already owns arrays goes through
// CMP_free_string_list instead, or they are lost.
void CMP_init_string_list(CMP_STRING_s* strings) {
    hx::HostCall call(HX_CALL_SITE(__func__), strings);
    if (strings) *strings = CMP_STRING_s{0, nullptr, nullptr, nullptr};
}

// Copies the caller's arrays into blocks from the host allocator; CMP_free_string_list gives them
// back. Bad input is found before `strings` is touched. What the struct held before is
// overwritten, not freed.
int CMP_create_string_list(int n_strings, const int* n_items, const tag_t* items, const int* directions,
                           CMP_STRING_s* strings) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_strings, n_items, items, directions, strings);
    if (call.programmed()) return call.result<int>();
    if (strings == nullptr || n_strings <= 0 || n_items == nullptr || items == nullptr) return CMP_ERR_BAD_STRINGS;
    std::size_t total = 0;
    for (int i = 0; i < n_strings; ++i) {
        if (n_items[i] <= 0) return CMP_ERR_BAD_STRINGS;
        // `items` holds all strings end to end, so its length is the sum of the counts: 2 and 3
        // need five tags.
        total += static_cast<std::size_t>(n_items[i]);
    }
    const std::size_t n = static_cast<std::size_t>(n_strings);
    strings->n_strings = n_strings;
    strings->n_items = static_cast<int*>(SM_alloc(n * sizeof(int)));
    strings->directions = static_cast<int*>(SM_alloc(n * sizeof(int)));
    strings->items = static_cast<tag_t*>(SM_alloc(total * sizeof(tag_t)));
    // One failed allocation gives up all three blocks and empties the struct, so the caller never
    // gets a list with a missing array.
    if (strings->n_items == nullptr || strings->directions == nullptr || strings->items == nullptr) {
        SM_free(strings->n_items);
        SM_free(strings->directions);
        SM_free(strings->items);
        *strings = CMP_STRING_s{0, nullptr, nullptr, nullptr};
        return CMP_ERR_NO_MEMORY;
    }
    std::copy(n_items, n_items + n, strings->n_items);
    // Without directions each string gets 1.
    for (std::size_t i = 0; i < n; ++i) strings->directions[i] = directions ? directions[i] : 1;
    std::copy(items, items + total, strings->items);
    return 0;
}

// Only frees the string list: the host does not fail it.
const hx::GivesBack CMP_free_string_list_gives_back{"CMP_free_string_list"};

// Empties the struct after freeing, so that it names no freed array.
void CMP_free_string_list(CMP_STRING_s* strings) {
    hx::HostCall call(HX_CALL_SITE(__func__), strings);
    if (strings == nullptr) return;
    SM_free(strings->n_items);
    SM_free(strings->directions);
    SM_free(strings->items);
    *strings = CMP_STRING_s{0, nullptr, nullptr, nullptr};
}

// Returns the objects of all strings as one array, without the borders between strings: counts 2
// and 3 give five tags. The array comes from the host allocator.
int CMP_set_tags_from_string(const CMP_STRING_s* strings, int* count, tag_t** tags) {
    hx::HostCall call(HX_CALL_SITE(__func__), strings, count, tags);
    // Cleared before a programmed answer is returned, so that the caller does not read stale
    // values then either.
    if (count) *count = 0;
    if (tags) *tags = nullptr;
    if (call.programmed()) return call.result<int>();
    if (strings == nullptr || count == nullptr || tags == nullptr) return CMP_ERR_BAD_STRINGS;
    std::size_t total = 0;
    // A missing count array or a count of 0 or less adds nothing to the total.
    for (int i = 0; i < strings->n_strings; ++i)
        total += strings->n_items && strings->n_items[i] > 0 ? static_cast<std::size_t>(strings->n_items[i]) : 0;
    if (total == 0) return 0;
    *tags = static_cast<tag_t*>(SM_alloc(total * sizeof(tag_t)));
    if (*tags == nullptr) return CMP_ERR_NO_MEMORY;
    std::copy(strings->items, strings->items + total, *tags);
    *count = static_cast<int>(total);
    return 0;
}

// The verdict goes to *error; the return value is 0 unless a test programs another. The profile
// receives the strings only when all of them pass.
int CMP_validate_strings(int mode, FEATURE_RECORD_p_t frec, int option1, int option2, int option3,
                         const CMP_STRING_s* strings, const double tolerances[3], CMP_profile_s* profile, int* error) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, frec, option1, option2, option3, strings, tolerances, profile, error);
    if (call.programmed()) return call.result<int>();
    std::vector<std::vector<tag_t>> split_strings;
    int code = 0;
    // The shape is checked first, so a malformed list is reported as such and its objects are not
    // examined.
    if (!split(strings, &split_strings))
        code = CMP_ERR_BAD_STRINGS;
    else
        for (const auto& objects : split_strings)
            if (!std::all_of(objects.begin(), objects.end(), is_string_object)) code = CMP_ERR_NOT_A_CURVE;
    // A profile that is neither all-zero nor live shows up only here, also through *error.
    if (code == 0) code = fill(profile, split_strings, "profile validated");
    if (error) *error = code;
    return 0;
}

// Unlike CMP_validate_strings this one answers through its return value: 1 for a malformed list, 3
// for an object that cannot be in a string, otherwise the result of filling the profile.
int CMP_validate_strings_with_start_eid(int mode, logical reverse, FEATURE_RECORD_p_t frec, int option1,
                                        int arrangement, int option2, const CMP_STRING_s* strings,
                                        const double* tolerances, const tag_t* start_objects, CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, reverse, frec, option1, arrangement, option2, strings, tolerances, start_objects,
                      profile);
    if (call.programmed()) return call.result<int>();
    std::vector<std::vector<tag_t>> split_strings;
    if (!split(strings, &split_strings)) return 1;
    // Checks and turns the local copies; the profile is written only after the last string has
    // passed.
    for (std::size_t i = 0; i < split_strings.size(); ++i) {
        auto& objects = split_strings[i];
        if (!std::all_of(objects.begin(), objects.end(), is_string_object)) return 3;
        if (start_objects == nullptr) continue;
        // `start_objects` needs one entry per string. The string is rotated, so its cyclic order
        // stays: A, B, C with start B becomes B, C, A. A start that is not in the string leaves it
        // as it is.
        auto start = std::find(objects.begin(), objects.end(), start_objects[i]);
        if (start != objects.end()) std::rotate(objects.begin(), start, objects.end());
    }
    return fill(profile, split_strings, "profile validated");
}

// Builds one string of all tags or one string per tag: three tags give one string of three with
// `n_strings` 1, and three strings of one with `n_strings` 3. They are added to what a live
// profile holds.
int CMP_set_cmp_from_tags(int n_strings, int kind, int count, const tag_t* tags, const int* senses,
                          CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), n_strings, kind, count, tags, senses, profile);
    if (call.programmed()) return call.result<int>();
    // Any other number of strings is refused, because nothing tells where one string would end.
    if (count <= 0 || tags == nullptr || (n_strings != 1 && n_strings != count)) return CMP_ERR_BAD_STRINGS;
    const State s = state_of(profile);
    if (s == State::Bad) return CMP_ERR_NOT_A_PROFILE;
    ProfileEdit edit(profile, "profile set from tags");
    if (s == State::Zero) create_lists(edit, profile);
    // Senses run parallel to the tags; without them each tag gets 1.
    const auto sense = [&](int i) { return static_cast<tag_t>(senses ? senses[i] : 1); };
    if (n_strings == 1) {
        std::vector<tag_t> sense_words;
        for (int i = 0; i < count; ++i) sense_words.push_back(sense(i));
        add_string(edit, profile, std::vector<tag_t>(tags, tags + count), 0, sense_words);
    } else {
        for (int i = 0; i < count; ++i) add_string(edit, profile, {tags[i]}, 0, {sense(i)});
    }
    edit.commit();
    return 0;
}

// All curves of the stored profile become one string, appended like any other.
int CMP_set_cmp_from_cm(const CM_profile* stored, CMP_profile_s* profile) {
    hx::HostCall call(HX_CALL_SITE(__func__), stored, profile);
    if (call.programmed()) return call.result<int>();
    if (stored == nullptr || stored->n_curves <= 0 || stored->curves == nullptr) return CMP_ERR_BAD_STRINGS;
    return fill(profile, {std::vector<tag_t>(stored->curves, stored->curves + stored->n_curves)},
                "profile set from a stored profile");
}

// Makes a stored profile from one string, counted from 1. Null stands for every failure: a profile
// that is not live, a position out of range or an empty string.
CM_profile* CMP_set_cm_from_cmp(const CMP_profile_s* profile, int option1, int option2, FEATURE_RECORD_p_t frec,
                                double tolerance, int string) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, option1, option2, frec, tolerance, string);
    if (call.programmed()) return reinterpret_cast<CM_profile*>(call.result<std::uintptr_t>());
    if (state_of(profile) != State::Live) return nullptr;
    const std::vector<tag_t> strings = entries(profile->strings);
    if (string < 1 || static_cast<std::size_t>(string) > strings.size()) return nullptr;
    const std::vector<tag_t> curves = entries(strings[static_cast<std::size_t>(string - 1)]);
    return curves.empty() ? nullptr : hx::profile::new_stored(curves);
}

namespace hx::profile {
int append_strings(CMP_profile_s* profile, const std::vector<std::vector<tag_t>>& strings, const char* what) {
    return fill(profile, strings, what);
}

// True for a live profile and for an all-zero one, which gets its lists when first filled; false
// for null.
bool usable(const CMP_profile_s* profile) { return state_of(profile) != State::Bad; }

// Replaces the alignment points of one string. `string` counts from 0 here, while
// CMP_delete_cmp_profile counts from 1.
int set_alignment(CMP_profile_s* profile, int string, const std::vector<tag_t>& pairs, const char* what) {
    if (state_of(profile) != State::Live) return CMP_ERR_NOT_A_PROFILE;
    if (string < 0 || string >= static_cast<int>(entries(profile->strings).size())) return CMP_ERR_BAD_SELECTION;
    ProfileEdit edit(profile, what);
    // Points in one string give every string its entry (empty without points).
    while (entries(profile->alignments).size() < entries(profile->strings).size())
        checked(KI_ptinli(profile->alignments, new_list(edit, {})));
    // Read after the padding, so that the index is in range.
    const std::vector<tag_t> lists = entries(profile->alignments);
    hx::kernel::restore_list(lists[static_cast<std::size_t>(string)], KI_LIST_TYPE_INTEGERS, pairs);
    edit.commit();
    return 0;
}

// Returns copies, so a caller may change the profile while it goes through them. A profile that is
// not live gives no strings.
std::vector<std::vector<tag_t>> strings_of(const CMP_profile_s* profile) {
    std::vector<std::vector<tag_t>> out;
    if (state_of(profile) != State::Live) return out;
    for (tag_t string : entries(profile->strings)) out.push_back(entries(string));
    return out;
}

std::vector<std::vector<tag_t>> alignments_of(const CMP_profile_s* profile) {
    std::vector<std::vector<tag_t>> out;
    if (state_of(profile) != State::Live) return out;
    const std::size_t n = entries(profile->strings).size();
    const std::vector<tag_t> lists = entries(profile->alignments);
    // Sized by the strings, not by the alignment lists, so a string without an entry gets an empty
    // vector.
    out.resize(n);
    // The newest entries hold the string's pairs: a write appends one list
    // per string after what the profile held.
    const std::size_t first = lists.size() > n ? lists.size() - n : 0;
    for (std::size_t i = first; i < lists.size(); ++i) out[i - first] = entries(lists[i]);
    return out;
}
}  // namespace hx::profile

// ---- one string at a time (hxfeature/cmp_profile_edit.h) ------------------------

namespace {
// The per-string words: their lists hold one entry per string.
constexpr int kPerString[] = {0, 1, 2, 4};

// For a live profile only; callers check the state first.
int string_count(const CMP_profile_s* profile) { return static_cast<int>(entries(profile->strings).size()); }
}  // namespace

int CMP_delete_cmp_profile(CMP_profile_s* profile, int position) {
    hx::HostCall call(HX_CALL_SITE(__func__), profile, position);
    if (call.programmed()) return call.result<int>();
    if (state_of(profile) != State::Live) return CMP_ERR_NOT_A_PROFILE;
    if (position < 1 || position > string_count(profile)) return CMP_ERR_BAD_SELECTION;
    ProfileEdit edit(profile, "profile string deleted");
    for (int w : kPerString) {
        const tag_t list = words(profile)[w];
        std::vector<tag_t> content = entries(list);
        // A list may be shorter than the string list, as alignment entries are not made with the
        // string; then there is nothing to remove from it.
        if (position > static_cast<int>(content.size())) continue;
        const tag_t entry = content[position - 1];
        // The entry's own list is deleted before its tag leaves the outer list; flag words are
        // plain values and are just erased.
        if (holds_lists(w) && hx::kernel::list_type(entry)) KI_delist(entry);
        content.erase(content.begin() + (position - 1));
        hx::kernel::restore_list(list, KI_LIST_TYPE_INTEGERS, content);
    }
    edit.commit();
    return 0;
}

int CMP_insert_cmp_profile(CMP_profile_s* target, logical before, int position, const CMP_profile_s* source) {
    hx::HostCall call(HX_CALL_SITE(__func__), target, before, position, source);
    if (call.programmed()) return call.result<int>();
    const State s = state_of(target);
    if (s == State::Bad || state_of(source) != State::Live) return CMP_ERR_NOT_A_PROFILE;
    // An all-zero target counts as having no strings, so only position 0 without `before` is
    // accepted.
    const int count = s == State::Live ? string_count(target) : 0;
    if (position < 0 || position > count || (before && position < 1)) return CMP_ERR_BAD_SELECTION;
    // Turns the position into an index from 0: for position 2 the strings go in at index 2, or at
    // index 1 with `before`.
    const std::size_t at = static_cast<std::size_t>(before ? position - 1 : position);
    ProfileEdit edit(target, "profile strings inserted");
    if (s == State::Zero) create_lists(edit, target);
    for (int w : kPerString) {
        const tag_t list = words(target)[w];
        std::vector<tag_t> content = entries(list);
        std::vector<tag_t> added;
        // Inner lists are copied into new ones, so that deleting a string of one profile cannot
        // take a list from the other. Flag words are copied as values.
        for (tag_t entry : entries(words(source)[w]))
            added.push_back(holds_lists(w) ? new_list(edit, entries(entry)) : entry);
        // Capped because the list may have fewer entries than there are strings; the insertion
        // then goes to its end.
        content.insert(content.begin() + static_cast<std::ptrdiff_t>(std::min(at, content.size())), added.begin(),
                       added.end());
        hx::kernel::restore_list(list, KI_LIST_TYPE_INTEGERS, content);
    }
    edit.commit();
    return 0;
}

int CMP_copy_cmp_profile_1(const CMP_profile_s* source, CMP_profile_s* target) {
    hx::HostCall call(HX_CALL_SITE(__func__), source, target);
    if (call.programmed()) return call.result<int>();
    const State s = state_of(target);
    // The source as its own target is refused because emptying the target would destroy what is to
    // be copied.
    if (s == State::Bad || source == target || state_of(source) != State::Live) return CMP_ERR_NOT_A_PROFILE;
    ProfileEdit edit(target, "profile copied");
    if (s == State::Zero)
        create_lists(edit, target);
    else
        empty_profile(target);
    // Goes through all five words, so the lists in word 3, which the one-string functions leave
    // alone, are copied too.
    for (int w = 0; w < kWords; ++w) {
        std::vector<tag_t> content;
        for (tag_t entry : entries(words(source)[w]))
            content.push_back(holds_lists(w) ? new_list(edit, entries(entry)) : entry);
        hx::kernel::restore_list(words(target)[w], KI_LIST_TYPE_INTEGERS, content);
    }
    edit.commit();
    return 0;
}

namespace {
// Turns a vector into the array the callers return. Both pointers must be non-null, which the
// callers check. The outputs are set only once the copy is complete, so a failed allocation leaves
// 0 and null.
int hand_out(const std::vector<tag_t>& tags, int* count, tag_t** out) {
    *count = 0;
    *out = nullptr;
    if (tags.empty()) return 0;
    auto* block = static_cast<tag_t*>(SM_alloc(tags.size() * sizeof(tag_t)));
    if (block == nullptr) return CMP_ERR_NO_MEMORY;
    std::copy(tags.begin(), tags.end(), block);
    *count = static_cast<int>(tags.size());
    *out = block;
    return 0;
}

bool is_edge(tag_t object) {
    const hx::entity::Entity* e = hx::entity::find(object);
    return e && e->type == ENTITY_TYPE_SOLID && e->subtype == ENTITY_SUBTYPE_EDGE;
}
}  // namespace

int CMP_ask_snapshot_list(tag_t string, FEATURE_RECORD_p_t frec, int* count, tag_t** members) {
    hx::HostCall call(HX_CALL_SITE(__func__), string, frec, count, members);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || members == nullptr) return CMP_ERR_BAD_SELECTION;
    *count = 0;
    *members = nullptr;
    if (hx::kernel::list_type(string) != KI_LIST_TYPE_INTEGERS) return CMP_ERR_NOT_A_PROFILE;
    std::vector<tag_t> seen;
    // Keeps order and length: a line followed by an edge gives the line and the edge's reference.
    // CMP_ask_eref_of_edge is itself a host call, so an answer programmed for it shows up here.
    for (tag_t object : entries(string)) seen.push_back(is_edge(object) ? CMP_ask_eref_of_edge(object) : object);
    return hand_out(seen, count, members);
}

int CMP_get_eref_from_selected(tag_t object, int option, int* count, tag_t** erefs) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, option, count, erefs);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || erefs == nullptr) return CMP_ERR_BAD_SELECTION;
    if (!is_edge(object)) return hand_out({}, count, erefs);
    return hand_out({CMP_ask_eref_of_edge(object)}, count, erefs);
}

tag_t CM_ask_eid_of_object(tag_t object) {
    hx::HostCall call(HX_CALL_SITE(__func__), object);
    if (call.programmed()) return call.result<tag_t>();
    return object;
}

int SWEEP_search_index(tag_t object, int count, const tag_t* members) {
    hx::HostCall call(HX_CALL_SITE(__func__), object, count, members);
    if (call.programmed()) return call.result<int>();
    // The first match wins when an object occurs twice. Null members or a count of 0 or less give
    // -1.
    for (int i = 0; members && i < count; ++i)
        if (members[i] == object) return i;
    return -1;
}

tag_t CM_ask_object_of_eid(tag_t eid) {
    hx::HostCall call(HX_CALL_SITE(__func__), eid);
    if (call.programmed()) return call.result<tag_t>();
    return eid;
}

int CM_ask_objects_of_frec(FEATURE_RECORD_p_t frec, int* count, tag_t** objects) {
    hx::HostCall call(HX_CALL_SITE(__func__), frec, count, objects);
    if (call.programmed()) return call.result<int>();
    if (count == nullptr || objects == nullptr) return CMP_ERR_BAD_SELECTION;
    *count = 0;
    *objects = nullptr;
    // Checked after the outputs are cleared, so a dead feature leaves 0 and null along with its
    // error.
    const Norvik::FEATURE_RECORD* live = hx::feature::live(frec);
    if (live == nullptr) return FREC_ERR_NO_FEATURE;
    std::vector<tag_t> own;
    // The result goes body by body, the faces of each before its edges; a body that is no longer
    // found adds nothing.
    for (tag_t body : hx::feature::bodies_of(live->Tag()))
        if (const hx::entity::Entity* e = hx::entity::find(body)) {
            own.insert(own.end(), e->faces.begin(), e->faces.end());
            own.insert(own.end(), e->edges.begin(), e->edges.end());
        }
    return hand_out(own, count, objects);
}

// Unhighlighting a string's objects (mode 2) takes back their highlight.
const hx::GivesBack CMP_hilite_glist_unhighlights{"CMP_hilite_glist", 0, 2};

int CMP_hilite_glist(int mode, tag_t list) {
    hx::HostCall call(HX_CALL_SITE(__func__), mode, list);
    if (call.programmed()) return call.result<int>();
    if (mode != 1 && mode != 2) return CMP_ERR_BAD_MODE;
    for (tag_t object : entries(list)) {
        // Asked anew for each object, so one that occurs twice in the list is switched once.
        const bool lit = hx::highlight::is_highlighted(object);
        if (mode == 1 && !lit) DSS_HILT_highlight_object(object);
        if (mode == 2 && lit) DSS_HILT_unhighlight_object(object);
    }
    return 0;
}
