// CHitNodes and CHitNodeAllocator: the memory of one hit map's entries. A
// search enters one entry per file a term meets, thousands at a time, and
// the general allocator's bookkeeping for each entry (and for freeing them
// all again) cost more than the search's own work. Here an entry takes the
// next slot of a block; an erased entry's slot goes to a free list for the
// next one; the blocks are freed with the last map that holds them.
// Each map's allocator holds its own CHitNodes: a copied map gets fresh ones,
// a swap or move takes them along with the entries. The slots are for the
// map's entries only; anything else the map allocates (its bucket array)
// comes from the general allocator. Same thread rules as CHitMap.
#pragma once

#include <cstddef>
#include <memory>
#include <type_traits>
#include <vector>

class CHitNodes {
public:
    // One entry: the link to the next entry, the key and the SearchHit.
    static constexpr std::size_t kSlotSize = 24;
    static constexpr std::size_t kSlotAlign = 8;

    CHitNodes() = default;
    CHitNodes(const CHitNodes&) = delete;
    CHitNodes& operator=(const CHitNodes&) = delete;

    void* Allocate() {
        if (m_pFree) {
            Slot* slot = m_pFree;
            m_pFree = slot->next;
            return slot;
        }
        if (m_nLeft == 0) Grow();
        --m_nLeft;
        return m_pNext++;
    }
    void Free(void* p) noexcept {
        Slot* slot = static_cast<Slot*>(p);
        slot->next = m_pFree;
        m_pFree = slot;
    }

private:
    union Slot {
        Slot* next;
        alignas(kSlotAlign) unsigned char bytes[kSlotSize];
    };
    // A new block, twice the last one up to a limit: a small map takes
    // little, a large one few blocks.
    void Grow();

    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    Slot* m_pFree = nullptr;
    Slot* m_pNext = nullptr;
    std::size_t m_nLeft = 0;        // slots of the newest block not handed out yet
    std::size_t m_nBlockSlots = 0;  // slots of the newest block
};

template <class T>
class CHitNodeAllocator {
public:
    using value_type = T;
    using propagate_on_container_copy_assignment = std::false_type;
    using propagate_on_container_move_assignment = std::true_type;
    using propagate_on_container_swap = std::true_type;
    using is_always_equal = std::false_type;

    CHitNodeAllocator() : m_nodes(std::make_shared<CHitNodes>()) {}
    // Copies only, also where the map moves (no move is declared): a map
    // moved from keeps working with the slots it shares.
    CHitNodeAllocator(const CHitNodeAllocator&) noexcept = default;
    CHitNodeAllocator& operator=(const CHitNodeAllocator&) noexcept = default;
    template <class U>
    CHitNodeAllocator(const CHitNodeAllocator<U>& other) noexcept : m_nodes(other.m_nodes) {}

    T* allocate(std::size_t n) {
        if (n == 1 && kInSlot) return static_cast<T*>(m_nodes->Allocate());
        return std::allocator<T>().allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n == 1 && kInSlot)
            m_nodes->Free(p);
        else
            std::allocator<T>().deallocate(p, n);
    }

    CHitNodeAllocator select_on_container_copy_construction() const { return CHitNodeAllocator(); }

    template <class U>
    bool operator==(const CHitNodeAllocator<U>& other) const noexcept {
        return m_nodes == other.m_nodes;
    }

private:
    template <class>
    friend class CHitNodeAllocator;

    static constexpr bool kInSlot =
        sizeof(T) <= CHitNodes::kSlotSize && alignof(T) <= CHitNodes::kSlotAlign;

    std::shared_ptr<CHitNodes> m_nodes;
};
