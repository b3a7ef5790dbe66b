/*
 * Shrinks a buffer to its whole huge pages and passes that range to madvise.
 */
#include "link/HugePages.h"

#include <cstdint>

#if __has_include(<sys/mman.h>)
#include <sys/mman.h>
#endif

namespace HugePages {

void Advise([[maybe_unused]] void *begin, [[maybe_unused]] size_t bytes)
{
#ifdef MADV_HUGEPAGE
    constexpr uintptr_t hugePage = uintptr_t { 2 } * 1024 * 1024;
    const auto address = reinterpret_cast<uintptr_t>(begin);
    // The start rounds up and the end down: 4 MiB starting at 3 MiB gives 4 to 6 MiB.
    const auto first = (address + hugePage - 1) & ~(hugePage - 1);
    const auto last = (address + bytes) & ~(hugePage - 1);
    // Only advice: a refusal leaves ordinary pages.
    if (last > first)
        madvise(static_cast<char *>(begin) + (first - address), last - first, MADV_HUGEPAGE);
#endif
}

} // namespace HugePages
