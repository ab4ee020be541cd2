#include "standin/journal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <string_view>
#include <unordered_set>

#include "standin/host_state.h"

namespace hx {

namespace {

struct NameHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view name) const { return std::hash<std::string_view>{}(name); }
};

// Every name journaled since the process began, one copy each. Never freed
// (nor destroyed at exit): an entry may be read back while the process ends.
const std::string* kept_name(std::string_view name) {
    static auto* names = new std::unordered_set<std::string, NameHash, std::equal_to<>>();
    auto it = names->find(name);
    if (it == names->end()) it = names->emplace(name).first;
    return &*it;
}

}  // namespace

EntryName::EntryName() {
    static const std::string* const none = kept_name({});
    text_ = none;
}

EntryName::EntryName(std::string_view name) : text_(kept_name(name)) {}

EntryName::EntryName(const char* name) {
    struct Recent {
        const char* text = nullptr;
        const std::string* kept = nullptr;
    };
    static Recent recent[64];
    Recent& r = recent[(reinterpret_cast<std::uintptr_t>(name) >> 3) % 64];
    if (r.text != name || std::strcmp(r.kept->c_str(), name) != 0) r = {name, kept_name(name)};
    text_ = r.kept;
}

std::ostream& operator<<(std::ostream& out, const EntryName& name) { return out << name.str(); }

namespace {

std::string join(const std::vector<std::string>& fields, bool quote_spaced) {
    std::string out;
    for (const auto& f : fields) {
        if (!out.empty()) out += ", ";
        bool quote = quote_spaced && (f.empty() || f.find_first_of(" ,\"") != std::string::npos);
        out += quote ? "\"" + f + "\"" : f;
    }
    return out;
}

}  // namespace

std::string JournalEntry::args() const { return join(fields, kind == EntryKind::event); }

std::string JournalEntry::text() const {
    if (kind == EntryKind::event) return name + ": " + args();
    return name + "(" + args() + ")";
}

bool JournalEntry::has_leading_fields(const std::vector<std::string>& leading) const {
    return fields.size() >= leading.size() && std::equal(leading.begin(), leading.end(), fields.begin());
}

namespace {

// An entry's record: its length (the bytes after it), its kind, its name's
// kept copy, the field count and each field as a length and the bytes;
// lengths and the count in seven bits a byte. The name goes as the address
// of the process's copy, in the file as well: the file is this process's
// own temporary file, read back only by it, and kept names are never freed.
constexpr std::size_t kNameBytes = sizeof(const std::string*);

std::size_t varint_bytes(std::size_t n) {
    std::size_t bytes = 1;
    while (n >= 0x80) {
        n >>= 7;
        ++bytes;
    }
    return bytes;
}

char* put_varint(char* at, std::size_t n) {
    while (n >= 0x80) {
        *at++ = static_cast<char>((n & 0x7f) | 0x80);
        n >>= 7;
    }
    *at++ = static_cast<char>(n);
    return at;
}

// Reads a length from `at`, not past `end`; null when the bytes end first
// (or the length is no length).
const char* get_varint(const char* at, const char* end, std::size_t* n) {
    std::size_t value = 0;
    for (unsigned shift = 0; at < end && shift < 64; shift += 7) {
        const auto byte = static_cast<unsigned char>(*at++);
        value |= static_cast<std::size_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) {
            *n = value;
            return at;
        }
    }
    return nullptr;
}

std::size_t body_bytes(const std::string_view* fields, std::size_t n_fields) {
    std::size_t bytes = 1 + kNameBytes + varint_bytes(n_fields);
    for (std::size_t i = 0; i < n_fields; ++i) bytes += varint_bytes(fields[i].size()) + fields[i].size();
    return bytes;
}

// Copies a text into a record. Most fields are a few bytes: copies of fixed
// sizes, overlapping for the lengths between, cost no call of the C
// library's copy each.
char* put_bytes(char* at, std::string_view text) {
    const char* from = text.data();
    const std::size_t n = text.size();
    if (n > 16) {
        std::memcpy(at, from, n);
    } else if (n >= 8) {
        std::memcpy(at, from, 8);
        std::memcpy(at + n - 8, from + n - 8, 8);
    } else if (n >= 4) {
        std::memcpy(at, from, 4);
        std::memcpy(at + n - 4, from + n - 4, 4);
    } else if (n > 0) {
        at[0] = from[0];
        at[n / 2] = from[n / 2];
        at[n - 1] = from[n - 1];
    }
    return at + n;
}

void put_record(char* at, std::size_t body, EntryKind kind, const std::string* name, const std::string_view* fields,
                std::size_t n_fields) {
    at = put_varint(at, body);
    *at++ = kind == EntryKind::call ? '\0' : '\1';
    std::memcpy(at, &name, kNameBytes);
    at = put_varint(at + kNameBytes, n_fields);
    for (std::size_t i = 0; i < n_fields; ++i) {
        at = put_varint(at, fields[i].size());
        at = put_bytes(at, fields[i]);
    }
}

// The name's kept copy in the record body `body` (its length read already).
const std::string* record_name(const char* body) {
    const std::string* name = nullptr;
    std::memcpy(&name, body + 1, kNameBytes);
    return name;
}

}  // namespace

// Reads a record's body (its length read already) into `e`; false when the
// body is not a whole record.
bool Journal::read_record(std::string_view body, JournalEntry* e) {
    if (body.size() < 1 + kNameBytes) return false;
    const char* at = body.data();
    const char* const end = at + body.size();
    e->kind = *at == '\0' ? EntryKind::call : EntryKind::event;
    e->name.text_ = record_name(at);
    std::size_t n_fields = 0;
    at = get_varint(at + 1 + kNameBytes, end, &n_fields);
    if (at == nullptr || n_fields > body.size()) return false;
    e->fields.resize(n_fields);
    for (auto& f : e->fields) {
        std::size_t n = 0;
        at = get_varint(at, end, &n);
        if (at == nullptr || n > static_cast<std::size_t>(end - at)) return false;
        f.assign(at, n);
        at += n;
    }
    return true;
}

namespace {

// Reads the spilled records back from the file in large reads.
class SpillReader {
public:
    explicit SpillReader(std::FILE* file) : file_(file) {}

    // The next record's body, good until the next call; empty at the end.
    std::string_view next() {
        std::size_t body = 0;
        for (;;) {
            const char* at = get_varint(buffer_.data() + at_, buffer_.data() + buffer_.size(), &body);
            if (at != nullptr) {
                const std::size_t header = static_cast<std::size_t>(at - (buffer_.data() + at_));
                if (!fill(header + body)) return {};
                at_ += header;
                break;
            }
            // The length itself runs past the bytes read (at most ten bytes).
            if (!fill(buffer_.size() - at_ + 1)) return {};
        }
        const std::string_view out(buffer_.data() + at_, body);
        at_ += body;
        return out;
    }

private:
    static constexpr std::size_t kReadChunk = 1u << 18;

    // Reads on from the file until `n` bytes from at_ are read.
    bool fill(std::size_t n) {
        if (buffer_.size() - at_ >= n) return true;
        buffer_.erase(0, at_);
        at_ = 0;
        while (buffer_.size() < n) {
            const std::size_t had = buffer_.size();
            buffer_.resize(had + std::max(n - had, kReadChunk));
            const std::size_t got = std::fread(buffer_.data() + had, 1, buffer_.size() - had, file_);
            buffer_.resize(had + got);
            if (got == 0) break;
        }
        return buffer_.size() >= n;
    }

    std::FILE* file_;
    std::string buffer_;  // read from the file, not taken yet from `at_` on
    std::size_t at_ = 0;
};

// Walks the records of a block: each call gives the next record's body.
class BlockRecords {
public:
    BlockRecords(const char* at, const char* end) : at_(at), end_(end) {}
    bool next(std::string_view* body) {
        std::size_t n = 0;
        const char* start = at_ < end_ ? get_varint(at_, end_, &n) : nullptr;
        if (start == nullptr || n > static_cast<std::size_t>(end_ - start)) return false;
        *body = std::string_view(start, n);
        at_ = start + n;
        return true;
    }

private:
    const char* at_;
    const char* end_;
};

}  // namespace

namespace {

// Hands `add` the fields as views, in room on the stack for the usual few.
template <typename Add>
void as_views(const std::vector<std::string>& fields, const Add& add) {
    constexpr std::size_t kInline = 16;
    if (fields.size() > kInline) {
        const std::vector<std::string_view> many(fields.begin(), fields.end());
        add(many.data(), many.size());
        return;
    }
    std::string_view views[kInline];
    std::copy(fields.begin(), fields.end(), views);
    add(views, fields.size());
}

}  // namespace

void Journal::add_call(EntryName name, const std::vector<std::string>& rendered_args) {
    as_views(rendered_args, [&](const std::string_view* fields, std::size_t n) { add(EntryKind::call, name, fields, n); });
}

void Journal::add_event(EntryName name, const std::vector<std::string>& fields) {
    as_views(fields, [&](const std::string_view* views, std::size_t n) { add(EntryKind::event, name, views, n); });
}

void Journal::add_event(EntryName name, const std::string& field) {
    const std::string_view view(field);
    add(EntryKind::event, name, &view, 1);
}

// Writes the entry's record while its texts are in the caches; the blocks
// that leave memory to make room for it go to the file whole.
void Journal::add(EntryKind kind, EntryName name, const std::string_view* fields, std::size_t n_fields) {
    const std::size_t body = body_bytes(fields, n_fields);
    const std::size_t record = varint_bytes(body) + body;
    Block& block = room_for(record);
    put_record(block.bytes.data() + block.used, body, kind, name.text_, fields, n_fields);
    block.used += record;
    ++block.count;
    ++held_;
}

// The block the next record of `bytes` goes into: the newest one when it has
// room, else a new one, made after the oldest blocks left memory as far as
// the hold needs. The newest entry always stays.
Journal::Block& Journal::room_for(std::size_t bytes) {
    while (held_ >= kHeldEntries) spill_oldest_block();
    if (!held_blocks_.empty()) {
        Block& last = held_blocks_.back();
        if (last.bytes.size() - last.used >= bytes) return last;
    }
    const std::size_t capacity = std::max(bytes, kBlockBytes);
    while (!held_blocks_.empty() && held_bytes_ + capacity > kHeldBytes) spill_oldest_block();
    Block block;
    if (capacity == kBlockBytes && !spares_.empty()) {
        block.bytes.swap(spares_.back());
        spares_.pop_back();
    } else {
        block.bytes.resize(capacity);
    }
    block.first = size();
    held_bytes_ += capacity;
    return held_blocks_.emplace_back(std::move(block));
}

Journal::~Journal() {
    if (spill_) std::fclose(spill_);
}

void Journal::clear() {
    for (std::deque<Block>* blocks : {&unwritten_, &held_blocks_})
        for (Block& block : *blocks) keep_spare(&block.bytes);
    held_blocks_.clear();
    held_ = 0;
    held_bytes_ = 0;
    if (spill_) std::fclose(spill_);
    spill_ = nullptr;
    unwritten_.clear();
    written_ = 0;
    spilled_ = 0;
    view_.clear();
    view_first_ = 0;
    view_block_ = 0;
    view_at_ = 0;
}

// Keeps a block's memory for the next block, as far as the spares hold.
void Journal::keep_spare(std::vector<char>* bytes) {
    if (bytes->size() == kBlockBytes && spares_.size() < kHeldBytes / kBlockBytes) spares_.push_back(std::move(*bytes));
}

// Moves the oldest held block out of memory, to the file.
void Journal::spill_oldest_block() {
    Block& oldest = held_blocks_.front();
    held_ -= oldest.count;
    held_bytes_ -= oldest.bytes.size();
    spilled_ += oldest.count;
    unwritten_.push_back(std::move(oldest));
    held_blocks_.pop_front();
    write_unwritten();
}

// Hands the spilled blocks waiting to the file, oldest first. Should the
// file not take one (no temporary file, a full disk), it and those after it
// stay in memory, to be written with the next one, and the file loses the
// part it was given: no entry is lost either way.
void Journal::write_unwritten() {
    if (spill_ == nullptr) spill_ = std::tmpfile();
    if (spill_ == nullptr) return;
    if (std::fseek(spill_, 0, SEEK_END) != 0) return;
    while (!unwritten_.empty()) {
        Block& block = unwritten_.front();
        const long end = std::ftell(spill_);
        bool written = end >= 0 && std::fwrite(block.bytes.data(), 1, block.used, spill_) == block.used;
        if (written) written = std::fflush(spill_) == 0;
        if (!written) {
            if (end >= 0 && ftruncate(fileno(spill_), end) == 0) std::fseek(spill_, end, SEEK_SET);
            return;
        }
        written_ += block.count;
        keep_spare(&block.bytes);
        unwritten_.pop_front();
    }
}

void Journal::visit(const std::function<bool(const JournalEntry&)>& visit) const {
    JournalEntry e;
    if (spill_ != nullptr && written_ > 0) {
        std::rewind(spill_);
        SpillReader file(spill_);
        for (std::size_t i = 0; i < written_; ++i) {
            // The file was written whole: only a failing disk stops here.
            if (!read_record(file.next(), &e)) break;
            if (!visit(e)) return;
        }
    }
    for (const std::deque<Block>* blocks : {&unwritten_, &held_blocks_}) {
        for (const Block& block : *blocks) {
            BlockRecords records(block.bytes.data(), block.bytes.data() + block.used);
            std::string_view body;
            while (records.next(&body)) {
                if (!read_record(body, &e)) break;
                if (!visit(e)) return;
            }
        }
    }
}

// The held block holding entry `index`, or null when it is not held.
const Journal::Block* Journal::held_block_of(std::size_t index) const {
    for (auto it = held_blocks_.rbegin(); it != held_blocks_.rend(); ++it)
        if (index >= it->first) return index < it->first + it->count ? &*it : nullptr;
    return nullptr;
}

void Journal::visit_held(std::size_t first, const std::function<bool(std::size_t, const JournalEntry&)>& visit) const {
    JournalEntry e;
    for (const Block& block : held_blocks_) {
        if (first >= block.first + block.count) continue;
        BlockRecords records(block.bytes.data(), block.bytes.data() + block.used);
        std::string_view body;
        for (std::size_t index = block.first; records.next(&body); ++index) {
            if (index < first) continue;
            if (!read_record(body, &e) || !visit(index, e)) return;
        }
    }
}

const std::deque<JournalEntry>& Journal::entries() const {
    while (!view_.empty() && view_first_ < spilled_) {
        view_.pop_front();
        ++view_first_;
    }
    if (view_.empty()) view_first_ = spilled_;
    // Read on from the first entry not read yet to the newest, from where the
    // last reading stopped when that was in the same block.
    for (std::size_t next = view_first_ + view_.size(); next < size();) {
        const Block* block = held_block_of(next);
        if (block == nullptr) break;  // every held entry is in a block: not reached
        std::size_t index = block->first, at = 0;
        if (view_block_ == block->first && view_at_ <= block->used) {
            index = next;
            at = view_at_;
        }
        BlockRecords records(block->bytes.data() + at, block->bytes.data() + block->used);
        std::string_view body;
        JournalEntry e;
        while (records.next(&body)) {
            if (index++ >= next && read_record(body, &e)) view_.push_back(e);
        }
        view_block_ = block->first;
        view_at_ = block->used;
        next = block->first + block->count;
    }
    return view_;
}

std::vector<JournalEntry> Journal::named(const std::string& name) const {
    std::vector<JournalEntry> found;
    visit([&](const JournalEntry& e) {
        if (e.name == name) found.push_back(e);
        return true;
    });
    return found;
}

std::size_t Journal::count(const std::string& name) const {
    std::size_t n = 0;
    visit([&](const JournalEntry& e) {
        n += e.name == name ? 1 : 0;
        return true;
    });
    return n;
}

bool Journal::contains(const std::string& name, const std::string& fragment) const {
    bool found = false;
    visit([&](const JournalEntry& e) {
        found = e.name == name && e.args().find(fragment) != std::string::npos;
        return !found;
    });
    return found;
}

bool Journal::contains_fields(const std::string& name, const std::vector<std::string>& fields) const {
    bool found = false;
    visit([&](const JournalEntry& e) {
        found = e.name == name && e.has_leading_fields(fields);
        return !found;
    });
    return found;
}

bool Journal::has_subsequence(const std::vector<std::string>& names) const {
    return matched_prefix(names) == names.size();
}

std::size_t Journal::matched_prefix(const std::vector<std::string>& names, std::size_t* last) const {
    std::size_t next = 0, index = 0;
    visit([&](const JournalEntry& e) {
        if (next < names.size() && e.name == names[next]) {
            ++next;
            if (last) *last = index;
        }
        ++index;
        return next < names.size();
    });
    return next;
}

std::size_t Journal::last_named(const std::vector<std::string>& names) const {
    const auto wanted = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
    // The held records first, newest block first, by their names alone.
    for (auto block = held_blocks_.rbegin(); block != held_blocks_.rend(); ++block) {
        std::size_t found = size(), index = block->first;
        BlockRecords records(block->bytes.data(), block->bytes.data() + block->used);
        std::string_view body;
        for (; records.next(&body); ++index)
            if (body.size() > kNameBytes && wanted(*record_name(body.data()))) found = index;
        if (found < size()) return found;
    }
    std::size_t found = size(), index = 0;
    visit([&](const JournalEntry& e) {
        if (index >= spilled_) return false;
        if (wanted(e.name)) found = index;
        ++index;
        return true;
    });
    return found;
}

// Entries `first` to `last` (exclusive, journal positions), one per line.
std::string Journal::lines(std::size_t first, std::size_t last) const {
    std::string out;
    const auto line = [&](std::size_t index, const JournalEntry& e) {
        if (index >= first && index < last) out += "  #" + std::to_string(index) + " " + e.text() + "\n";
        return index + 1 < last;
    };
    if (first >= spilled_) {  // held in memory: the file is not read
        if (first < last) visit_held(first, line);
        return out;
    }
    std::size_t index = 0;
    visit([&](const JournalEntry& e) { return line(index++, e); });
    return out;
}

std::string Journal::excerpt(std::size_t index, std::size_t radius) const {
    return lines(index > radius ? index - radius : 0, std::min(size(), index + radius + 1));
}

std::string Journal::tail(std::size_t n) const {
    if (size() == 0) return "  (journal is empty)\n";
    return lines(size() > n ? size() - n : 0, size());
}

Journal& journal() {
    static Journal instance;
    return instance;
}

namespace {
const StateRegistrar reset_journal{"journal", [] { journal().clear(); }, ResetStage::records};
}

}  // namespace hx
