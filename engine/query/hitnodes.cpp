#include "query/hitnodes.h"

#include <algorithm>

namespace {

constexpr std::size_t kFirstBlock = 64;
// 96 KiB: below the size the general allocator maps on its own.
constexpr std::size_t kLargestBlock = 4096;

}  // namespace

void CHitNodes::Grow() {
    m_nBlockSlots = m_blocks.empty() ? kFirstBlock : std::min(kLargestBlock, 2 * m_nBlockSlots);
    m_blocks.push_back(std::unique_ptr<Slot[]>(new Slot[m_nBlockSlots]));
    m_pNext = m_blocks.back().get();
    m_nLeft = m_nBlockSlots;
}
