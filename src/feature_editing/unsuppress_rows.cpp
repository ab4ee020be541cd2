// The text index of Unsuppress Feature's rows.
#include "feature_editing/unsuppress_rows.h"

#include <algorithm>

namespace brevel::feature_editing {

RowIndex::RowIndex(const std::vector<std::string>& texts) {
    positions_.reserve(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) positions_[texts[i]].push_back(static_cast<int>(i));
}

std::vector<int> RowIndex::rows_of(const std::vector<std::string>& selected) const {
    std::vector<int> rows;
    for (const std::string& text : selected)
        if (auto at = positions_.find(text); at != positions_.end())
            rows.insert(rows.end(), at->second.begin(), at->second.end());
    // Two features may share a text, and a text may be selected twice.
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

}  // namespace brevel::feature_editing
