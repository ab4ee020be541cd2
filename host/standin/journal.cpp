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

// The block a text holds beyond its own object: none when the text is short
// enough to sit inside the object.
std::size_t text_block_bytes(const std::string& text) {
    const auto* object = reinterpret_cast<const char*>(&text);
    const bool inside = text.data() >= object && text.data() < object + sizeof text;
    return inside ? 0 : text.capacity() + 1;
}

// What an entry takes in memory. An entry held is never changed, so the
// figure is the same when it leaves as when it came.
std::size_t entry_bytes(const JournalEntry& e) {
    std::size_t n = sizeof e + e.fields.capacity() * sizeof(std::string);  // the name is the process's
    for (const auto& f : e.fields) n += text_block_bytes(f);
    return n;
}

}  // namespace

void Journal::add_call(EntryName name, std::vector<std::string> rendered_args) {
    hold({EntryKind::call, name, std::move(rendered_args)});
}

void Journal::add_event(EntryName name, std::vector<std::string> fields) {
    hold({EntryKind::event, name, std::move(fields)});
}

// Makes room for the entry, oldest first, before it joins the held ones: the
// blocks the leaving entries free are those the next entries take.
void Journal::hold(JournalEntry entry) {
    const std::size_t bytes = entry_bytes(entry);
    while (!entries_.empty() && (entries_.size() >= kHeldEntries || held_bytes_ + bytes > kHeldBytes)) spill_oldest();
    entries_.push_back(std::move(entry));
    held_bytes_ += bytes;
}

Journal::~Journal() {
    if (spill_) std::fclose(spill_);
}

void Journal::clear() {
    entries_.clear();
    held_bytes_ = 0;
    if (spill_) std::fclose(spill_);
    spill_ = nullptr;
    pending_.clear();
    written_ = 0;
    spilled_ = 0;
}

namespace {

// A spilled entry: its kind, then its name and each field as a length and
// the bytes, the field count before the fields. Written in one pass into
// room made once for the whole entry.
char* put_size(char* at, std::size_t n) {
    const auto value = static_cast<std::uint64_t>(n);
    std::memcpy(at, &value, sizeof value);
    return at + sizeof value;
}

char* put_text(char* at, std::string_view text) {
    at = put_size(at, text.size());
    if (!text.empty()) std::memcpy(at, text.data(), text.size());
    return at + text.size();
}

void append_entry(std::string* out, const JournalEntry& e) {
    constexpr std::size_t kSize = sizeof(std::uint64_t);
    std::size_t bytes = 1 + kSize + e.name.size() + kSize;
    for (const auto& f : e.fields) bytes += kSize + f.size();
    const std::size_t start = out->size();
    out->resize(start + bytes);
    char* at = out->data() + start;
    *at++ = e.kind == EntryKind::call ? '\0' : '\1';
    at = put_text(at, e.name);
    at = put_size(at, e.fields.size());
    for (const auto& f : e.fields) at = put_text(at, f);
}

// Reads spilled entries back, from the file in large reads or from bytes
// held in memory.
class SpillReader {
public:
    explicit SpillReader(std::FILE* file) : file_(file) {}
    explicit SpillReader(std::string_view bytes) : view_(bytes) {}

    bool read_entry(JournalEntry* e) {
        const char* kind = take(1);  // read at once: a later take may read on into a new buffer
        if (kind == nullptr) return false;
        e->kind = *kind == 0 ? EntryKind::call : EntryKind::event;
        std::size_t n_fields = 0;
        std::string_view name;
        if (!read_view(&name)) return false;
        if (e->name != name) e->name = EntryName(name);  // runs of one name are common
        if (!read_size(&n_fields)) return false;
        e->fields.resize(n_fields);
        for (auto& f : e->fields)
            if (!read_text(&f)) return false;
        return true;
    }

private:
    static constexpr std::size_t kReadChunk = 1u << 18;

    // The next `n` bytes, or null when the source ends before them.
    const char* take(std::size_t n) {
        if (view_.size() - at_ < n && !refill(n)) return nullptr;
        const char* bytes = view_.data() + at_;
        at_ += n;
        return bytes;
    }

    // Reads on from the file until `n` bytes are unread.
    bool refill(std::size_t n) {
        if (file_ == nullptr) return false;
        buffer_.erase(0, at_);
        at_ = 0;
        while (buffer_.size() < n) {
            const std::size_t had = buffer_.size();
            buffer_.resize(had + std::max(n - had, kReadChunk));
            const std::size_t got = std::fread(buffer_.data() + had, 1, buffer_.size() - had, file_);
            buffer_.resize(had + got);
            if (got == 0) break;
        }
        view_ = buffer_;
        return buffer_.size() >= n;
    }

    bool read_size(std::size_t* n) {
        const char* bytes = take(sizeof(std::uint64_t));
        if (bytes == nullptr) return false;
        std::uint64_t value = 0;
        std::memcpy(&value, bytes, sizeof value);
        *n = static_cast<std::size_t>(value);
        return true;
    }

    // The text's bytes, good until the next read.
    bool read_view(std::string_view* text) {
        std::size_t n = 0;
        if (!read_size(&n)) return false;
        const char* bytes = take(n);
        if (bytes == nullptr) return false;
        *text = std::string_view(bytes, n);
        return true;
    }

    bool read_text(std::string* text) {
        std::string_view view;
        if (!read_view(&view)) return false;
        text->assign(view);
        return true;
    }

    std::FILE* file_ = nullptr;
    std::string buffer_;     // read from the file, not taken yet from `at_` on
    std::string_view view_;  // the bytes read from: `buffer_` or the bytes given
    std::size_t at_ = 0;
};

}  // namespace

// Moves the oldest entry held out of memory, into the bytes waiting for the
// spill file.
void Journal::spill_oldest() {
    // The oldest entries were added a megabyte of entries ago and are out
    // of the caches: ask for the fields of one a little later now, so that
    // its reading (and its freeing) does not wait for memory.
    constexpr std::size_t kAhead = 16;
    if (entries_.size() > kAhead) __builtin_prefetch(entries_[kAhead].fields.data());
    append_entry(&pending_, entries_.front());
    held_bytes_ -= entry_bytes(entries_.front());
    entries_.pop_front();
    ++spilled_;
    if (pending_.size() >= kSpillChunk) write_pending();
}

// Hands the waiting bytes to the spill file. Should the file not take them
// (no temporary file, a full disk), they stay in memory, to be written with
// the next ones, and the file loses the part it was given: no entry is lost
// either way.
void Journal::write_pending() {
    if (spill_ == nullptr) spill_ = std::tmpfile();
    if (spill_ == nullptr) return;
    std::fseek(spill_, 0, SEEK_END);
    const long end = std::ftell(spill_);
    bool written = end >= 0 && std::fwrite(pending_.data(), 1, pending_.size(), spill_) == pending_.size();
    if (written) written = std::fflush(spill_) == 0;
    if (!written) {
        if (end >= 0 && ftruncate(fileno(spill_), end) == 0) std::fseek(spill_, end, SEEK_SET);
        return;
    }
    pending_.clear();
    written_ = spilled_;
}

void Journal::visit(const std::function<bool(const JournalEntry&)>& visit) const {
    JournalEntry e;
    if (spill_ != nullptr && written_ > 0) {
        std::rewind(spill_);
        SpillReader file(spill_);
        for (std::size_t i = 0; i < written_; ++i) {
            if (!file.read_entry(&e)) break;  // the file was written whole: only a failing disk stops here
            if (!visit(e)) return;
        }
    }
    SpillReader waiting{std::string_view(pending_)};
    for (std::size_t i = written_; i < spilled_; ++i) {
        if (!waiting.read_entry(&e)) break;
        if (!visit(e)) return;
    }
    for (const auto& e : entries_)
        if (!visit(e)) return;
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
    const auto wanted = [&](const JournalEntry& e) { return std::find(names.begin(), names.end(), e.name) != names.end(); };
    for (std::size_t i = entries_.size(); i-- > 0;)
        if (wanted(entries_[i])) return spilled_ + i;
    std::size_t found = size(), index = 0;
    visit([&](const JournalEntry& e) {
        if (index >= spilled_) return false;
        if (wanted(e)) found = index;
        ++index;
        return true;
    });
    return found;
}

// Entries `first` to `last` (exclusive, journal positions), one per line.
std::string Journal::lines(std::size_t first, std::size_t last) const {
    std::string out;
    if (first >= spilled_) {  // held in memory: the file is not read
        for (std::size_t i = first; i < last; ++i) out += "  #" + std::to_string(i) + " " + entries_[i - spilled_].text() + "\n";
        return out;
    }
    std::size_t index = 0;
    visit([&](const JournalEntry& e) {
        if (index >= first && index < last) out += "  #" + std::to_string(index) + " " + e.text() + "\n";
        return ++index < last;
    });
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
