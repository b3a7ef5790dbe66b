/*
 * Builds the exceptions for the header's inline checks; neither function returns.
 */
#include "link/ByteFields.h"

#include <stdexcept>
#include <string>

namespace ByteFields {

// A 4-byte payload asked for index 4 ends here, its last index being 3.
void ThrowMissingByte(qsizetype size, qsizetype index)
{
    throw std::out_of_range(
        "a payload of " + std::to_string(size) + " bytes has no byte " + std::to_string(index));
}

void ThrowOverflow(int64_t value, const char *target)
{
    throw std::overflow_error("the value " + std::to_string(value) + " does not fit in " + target);
}

} // namespace ByteFields
