// The stand-in's journal: every host call the library makes and every
// user-visible event the stateful services see, in order. Tests and session
// files assert on it through the queries below, never on a whole dump.
//
// An entry is written, as it is added, into a compact record in blocks of
// memory; a long session (thousands of drag events) would hold every block,
// so past a fixed number of entries, or of bytes, the oldest blocks go whole
// to a temporary file instead, and every query below still reads the whole
// journal, the spilled entries first. Only `entries()` is limited to the
// entries held in memory.
#pragma once

#include <compare>
#include <cstddef>
#include <cstdio>
#include <deque>
#include <functional>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace hx {

enum class EntryKind { call, event };

// The name of a journal entry. The process keeps one copy of every name
// ever journaled and each entry points at it, so that a host call's entry
// copies no text for its name; names made at run time ("XFM_" + method) are
// kept as well as literal ones, so a name never outlives its text. It reads
// as a const std::string (compare it, print it, pass it as text).
class EntryName {
public:
    EntryName();  // the empty name
    EntryName(std::string_view name);
    // A literal's name is found again by its address (the text compared,
    // as the address may be a reused buffer's): no hashing of the text.
    EntryName(const char* name);
    EntryName(const std::string& name) : EntryName(std::string_view(name)) {}

    const std::string& str() const { return *text_; }
    operator const std::string&() const { return *text_; }
    operator std::string_view() const { return *text_; }

    const char* c_str() const { return text_->c_str(); }
    const char* data() const { return text_->data(); }
    std::size_t size() const { return text_->size(); }
    std::size_t length() const { return text_->size(); }
    bool empty() const { return text_->empty(); }
    std::size_t find(std::string_view s, std::size_t at = 0) const { return text_->find(s, at); }
    std::size_t rfind(std::string_view s, std::size_t at = std::string::npos) const { return text_->rfind(s, at); }
    std::string substr(std::size_t at = 0, std::size_t n = std::string::npos) const { return text_->substr(at, n); }
    bool starts_with(std::string_view s) const { return text_->starts_with(s); }
    bool ends_with(std::string_view s) const { return text_->ends_with(s); }
    int compare(std::string_view s) const { return text_->compare(s); }

    // One comparison with any text, another name included (the same text
    // is the same copy: a name compares equal to its own copy at once).
    friend bool operator==(const EntryName& a, std::string_view b) {
        return std::string_view(*a.text_) == b;
    }
    friend std::strong_ordering operator<=>(const EntryName& a, std::string_view b) {
        return std::string_view(*a.text_) <=> b;
    }
    friend std::string operator+(const EntryName& a, std::string_view b) { return std::string(*a.text_).append(b); }
    friend std::string operator+(std::string_view a, const EntryName& b) { return std::string(a).append(*b.text_); }
    friend std::ostream& operator<<(std::ostream& out, const EntryName& name);

private:
    friend class Journal;
    explicit EntryName(const std::string* kept) : text_(kept) {}
    const std::string* text_;  // the process's copy, never freed
};

struct JournalEntry {
    EntryKind kind = EntryKind::call;
    EntryName name;  // host function name, or an event name such as "mark.set"
    // Calls: each argument as rendered (texts quoted). Events: the raw texts
    // (a title, a message line, a mark name), compared exactly by expectations.
    std::vector<std::string> fields;
    // The fields joined by ", " (event texts quoted when they hold spaces).
    // Joined when asked: a host call costs the caller no text it never reads.
    std::string args() const;
    std::string text() const;  // "name(args)" for calls, "name: args" for events
    // True when the first fields are exactly these (more may follow).
    bool has_leading_fields(const std::vector<std::string>& leading) const;
};

class Journal {
public:
    Journal() = default;
    ~Journal();
    Journal(const Journal&) = delete;
    Journal& operator=(const Journal&) = delete;

    void add_call(EntryName name, const std::vector<std::string>& rendered_args);
    void add_event(EntryName name, const std::vector<std::string>& fields);
    void add_event(EntryName name, const std::string& field);
    void clear();

    // The entries held in memory, the newest last: all of them unless the
    // journal spilled (`first_held()` > 0). Entry i of the journal is
    // entries()[i - first_held()]. Read back from the held records when
    // asked (tests ask; the stand-in does not), and good until the journal
    // next changes.
    const std::deque<JournalEntry>& entries() const;
    // Every entry since the journal was last emptied, spilled ones included.
    std::size_t size() const { return spilled_ + held_; }
    std::size_t first_held() const { return spilled_; }
    // Visits every entry, oldest first, spilled ones included; `visit`
    // answers false to stop.
    void visit(const std::function<bool(const JournalEntry&)>& visit) const;

    // Entries whose name is `name` (calls and events alike).
    std::vector<JournalEntry> named(const std::string& name) const;
    std::size_t count(const std::string& name) const;
    bool contains(const std::string& name) const { return count(name) > 0; }
    // True when some entry with this name has arguments containing `fragment`.
    bool contains(const std::string& name, const std::string& fragment) const;
    // True when some entry with this name has exactly these leading fields.
    bool contains_fields(const std::string& name, const std::vector<std::string>& fields) const;
    // True when the names occur in this order, other entries allowed between.
    bool has_subsequence(const std::vector<std::string>& names) const;
    // How many of `names`, from the first, occur in this order; `last` gets the
    // index of the entry that matched the last of them (for failure reports).
    std::size_t matched_prefix(const std::vector<std::string>& names, std::size_t* last = nullptr) const;
    // Index of the newest entry whose name is one of `names`, or size() when none.
    std::size_t last_named(const std::vector<std::string>& names) const;
    // The entries around position `index`, rendered one per line, for failure reports.
    std::string excerpt(std::size_t index, std::size_t radius = 3) const;
    // The last `n` entries rendered one per line.
    std::string tail(std::size_t n) const;

    // The memory the held entries take: the blocks holding their records, at
    // most kHeldBytes unless the newest entry alone is larger.
    std::size_t held_bytes() const { return held_bytes_; }

    // Entries and bytes held in memory: an entry added beyond either moves
    // the oldest block of entries out (the newest entry always stays), so
    // entries with long texts leave memory sooner.
    static constexpr std::size_t kHeldEntries = 1u << 16;
    static constexpr std::size_t kHeldBytes = 1u << 20;
    // The records are written into blocks of this size (a record larger
    // than one has a block of its own); the file takes a block at a time.
    static constexpr std::size_t kBlockBytes = 1u << 16;

private:
    // Records of consecutive entries, oldest first; a record never spans
    // two blocks.
    struct Block {
        std::vector<char> bytes;  // sized once, filled up to `used`
        std::size_t used = 0;
        std::size_t first = 0;  // journal position of its first entry
        std::size_t count = 0;
    };
    void add(EntryKind kind, EntryName name, const std::string_view* fields, std::size_t n_fields);
    static bool read_record(std::string_view body, JournalEntry* e);
    Block& room_for(std::size_t bytes);
    void spill_oldest_block();
    void keep_spare(std::vector<char>* bytes);
    void write_unwritten();
    const Block* held_block_of(std::size_t index) const;
    // Visits the held entries from position `first` on; `visit` answers false to stop.
    void visit_held(std::size_t first, const std::function<bool(std::size_t index, const JournalEntry&)>& visit) const;
    std::string lines(std::size_t first, std::size_t last) const;

    std::deque<Block> held_blocks_;
    std::size_t held_ = 0;  // entries in held_blocks_
    std::size_t held_bytes_ = 0;
    // The spilled entries: the file's first (made at the first spill), then
    // those of blocks the file did not take (no temporary file, a full
    // disk), which stay in memory to be written with the next block.
    std::FILE* spill_ = nullptr;
    std::deque<Block> unwritten_;
    std::size_t written_ = 0;  // spilled entries in the file
    std::size_t spilled_ = 0;  // every spilled entry, the file's and unwritten_'s
    // The memory of blocks written or emptied, at most kHeldBytes of it, for
    // the next blocks: a long run or a journal emptied and filled again
    // asks the allocator for no new ones.
    std::vector<std::vector<char>> spares_;

    // entries(): the held entries read back, from journal position
    // view_first_ on, and where the reading stopped: the byte after the
    // last record read in the held block beginning at entry view_block_.
    mutable std::deque<JournalEntry> view_;
    mutable std::size_t view_first_ = 0;
    mutable std::size_t view_block_ = 0;
    mutable std::size_t view_at_ = 0;
};

Journal& journal();

}  // namespace hx
