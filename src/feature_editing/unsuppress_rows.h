// The rows of Unsuppress Feature's suppressed list indexed by their texts:
// a selection change names its rows by text, and the index finds them
// without walking every row of a long list.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace brevel::feature_editing {

class RowIndex {
public:
    RowIndex() = default;
    explicit RowIndex(const std::vector<std::string>& texts);

    // The positions of the rows whose text is one of `selected`, ascending,
    // each once: what a walk of all rows in list order would find.
    std::vector<int> rows_of(const std::vector<std::string>& selected) const;

private:
    std::unordered_map<std::string, std::vector<int>> positions_;
};

}  // namespace brevel::feature_editing
