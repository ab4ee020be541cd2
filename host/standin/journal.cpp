#include "standin/journal.h"

#include <unistd.h>

#include <algorithm>
#include <cstdint>

#include "standin/host_state.h"

namespace hx {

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

void Journal::add_call(std::string name, std::vector<std::string> rendered_args) {
    if (entries_.size() >= kHeldEntries) spill_oldest();
    entries_.push_back({EntryKind::call, std::move(name), std::move(rendered_args)});
}

void Journal::add_event(std::string name, std::vector<std::string> fields) {
    if (entries_.size() >= kHeldEntries) spill_oldest();
    entries_.push_back({EntryKind::event, std::move(name), std::move(fields)});
}

Journal::~Journal() {
    if (spill_) std::fclose(spill_);
}

void Journal::clear() {
    entries_.clear();
    if (spill_) std::fclose(spill_);
    spill_ = nullptr;
    spilled_ = 0;
}

namespace {

// A spilled entry: its kind, then its name and each field as a length and
// the bytes, the field count before the fields.
bool write_size(std::FILE* file, std::size_t n) {
    const auto value = static_cast<std::uint64_t>(n);
    return std::fwrite(&value, sizeof value, 1, file) == 1;
}

bool write_text(std::FILE* file, const std::string& text) {
    return write_size(file, text.size()) && (text.empty() || std::fwrite(text.data(), 1, text.size(), file) == text.size());
}

bool write_entry(std::FILE* file, const JournalEntry& e) {
    const unsigned char kind = e.kind == EntryKind::call ? 0 : 1;
    if (std::fwrite(&kind, 1, 1, file) != 1 || !write_text(file, e.name) || !write_size(file, e.fields.size()))
        return false;
    for (const auto& f : e.fields)
        if (!write_text(file, f)) return false;
    return true;
}

bool read_size(std::FILE* file, std::size_t* n) {
    std::uint64_t value = 0;
    if (std::fread(&value, sizeof value, 1, file) != 1) return false;
    *n = static_cast<std::size_t>(value);
    return true;
}

bool read_text(std::FILE* file, std::string* text) {
    std::size_t n = 0;
    if (!read_size(file, &n)) return false;
    text->resize(n);
    return n == 0 || std::fread(text->data(), 1, n, file) == n;
}

bool read_entry(std::FILE* file, JournalEntry* e) {
    unsigned char kind = 0;
    std::size_t n_fields = 0;
    if (std::fread(&kind, 1, 1, file) != 1 || !read_text(file, &e->name) || !read_size(file, &n_fields)) return false;
    e->kind = kind == 0 ? EntryKind::call : EntryKind::event;
    e->fields.resize(n_fields);
    for (auto& f : e->fields)
        if (!read_text(file, &f)) return false;
    return true;
}

}  // namespace

// Moves the oldest half of the entries held to the spill file. Should the file
// not take them (no temporary file, a full disk), they stay in memory and the
// file loses the part it was given: no entry is lost either way.
void Journal::spill_oldest() {
    if (spill_ == nullptr) spill_ = std::tmpfile();
    if (spill_ == nullptr) return;
    const std::size_t moved = entries_.size() / 2;
    std::fseek(spill_, 0, SEEK_END);
    const long end = std::ftell(spill_);
    bool written = end >= 0;
    for (std::size_t i = 0; written && i < moved; ++i) written = write_entry(spill_, entries_[i]);
    if (written) written = std::fflush(spill_) == 0;
    if (!written) {
        if (end >= 0 && ftruncate(fileno(spill_), end) == 0) std::fseek(spill_, end, SEEK_SET);
        return;
    }
    entries_.erase(entries_.begin(), entries_.begin() + static_cast<std::ptrdiff_t>(moved));
    spilled_ += moved;
}

void Journal::visit(const std::function<bool(const JournalEntry&)>& visit) const {
    if (spill_ != nullptr && spilled_ > 0) {
        std::rewind(spill_);
        JournalEntry e;
        for (std::size_t i = 0; i < spilled_; ++i) {
            if (!read_entry(spill_, &e)) break;  // the file was written whole: only a failing disk stops here
            if (!visit(e)) return;
        }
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
