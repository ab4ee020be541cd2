#include "standin/journal.h"

#include <algorithm>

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
    entries_.push_back({EntryKind::call, std::move(name), std::move(rendered_args)});
}

void Journal::add_event(std::string name, std::vector<std::string> fields) {
    entries_.push_back({EntryKind::event, std::move(name), std::move(fields)});
}

void Journal::clear() { entries_.clear(); }

std::vector<JournalEntry> Journal::named(const std::string& name) const {
    std::vector<JournalEntry> found;
    for (const auto& e : entries_)
        if (e.name == name) found.push_back(e);
    return found;
}

std::size_t Journal::count(const std::string& name) const {
    return static_cast<std::size_t>(std::count_if(
        entries_.begin(), entries_.end(), [&](const JournalEntry& e) { return e.name == name; }));
}

bool Journal::contains(const std::string& name, const std::string& fragment) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const JournalEntry& e) {
        return e.name == name && e.args().find(fragment) != std::string::npos;
    });
}

bool Journal::contains_fields(const std::string& name, const std::vector<std::string>& fields) const {
    return std::any_of(entries_.begin(), entries_.end(), [&](const JournalEntry& e) {
        return e.name == name && e.has_leading_fields(fields);
    });
}

bool Journal::has_subsequence(const std::vector<std::string>& names) const {
    return matched_prefix(names) == names.size();
}

std::size_t Journal::matched_prefix(const std::vector<std::string>& names, std::size_t* last) const {
    std::size_t next = 0;
    for (std::size_t i = 0; i < entries_.size() && next < names.size(); ++i) {
        if (entries_[i].name != names[next]) continue;
        ++next;
        if (last) *last = i;
    }
    return next;
}

std::size_t Journal::last_named(const std::vector<std::string>& names) const {
    for (std::size_t i = entries_.size(); i-- > 0;)
        if (std::find(names.begin(), names.end(), entries_[i].name) != names.end()) return i;
    return entries_.size();
}

std::string Journal::excerpt(std::size_t index, std::size_t radius) const {
    std::string out;
    std::size_t first = index > radius ? index - radius : 0;
    std::size_t last = std::min(entries_.size(), index + radius + 1);
    for (std::size_t i = first; i < last; ++i) out += "  #" + std::to_string(i) + " " + entries_[i].text() + "\n";
    return out;
}

std::string Journal::tail(std::size_t n) const {
    if (entries_.empty()) return "  (journal is empty)\n";
    std::string out;
    std::size_t first = entries_.size() > n ? entries_.size() - n : 0;
    for (std::size_t i = first; i < entries_.size(); ++i) out += "  #" + std::to_string(i) + " " + entries_[i].text() + "\n";
    return out;
}

Journal& journal() {
    static Journal instance;
    return instance;
}

namespace {
const StateRegistrar reset_journal{"journal", [] { journal().clear(); }, ResetStage::records};
}

}  // namespace hx
