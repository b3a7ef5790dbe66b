#pragma once

#include <cstddef>

namespace HugePages {

// Asks the system to back the whole 2 MiB pages inside [begin, begin + bytes) with huge pages where
// it can. Filling a fresh buffer of tens of MiB otherwise costs one page fault per 4 KiB, which is a
// good part of decoding a full sensor log. Does nothing where the system has no such advice.
void Advise(void *begin, size_t bytes);

} // namespace HugePages
