/*
 * Attaches a category to a host exception and finds it again from a base class reference by
 * dynamic_cast, with plain exceptions counting as category 0.
 */
#include "hxcore/error_category.h"

#include <utility>

namespace Norvik::Error {

CategorizedException::CategorizedException(int code, int category, std::string message)
    : Exception(code, std::move(message)), category_(category) {}

int askCategory(const Exception& exception) {
    const auto* categorized = dynamic_cast<const CategorizedException*>(&exception);
    return categorized != nullptr ? categorized->askCategory() : ERROR_CATEGORY_NONE;
}

}  // namespace Norvik::Error
