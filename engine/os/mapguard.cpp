#include "os/mapguard.h"

#include <signal.h>
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <mutex>

namespace os {
namespace {

// An index has five stores; a program holds one index at a time.
constexpr std::size_t kSlots = 64;
// begin while a slot is being filled: the handler passes it by.
constexpr std::uintptr_t kFilling = 1;

struct Slot {
    std::atomic<std::uintptr_t> begin{0};
    std::atomic<std::size_t> length{0};
    std::atomic<bool> writable{false};
    std::atomic<bool> damaged{false};
};

Slot g_slots[kSlots];
struct sigaction g_previous;
std::once_flag g_installed;
// sysconf is not safe inside a handler: the page size is taken at install.
std::uintptr_t g_page = 4096;

// Maps zeros over [page of addr, end of the view); true when addr lies in a
// guarded view.
bool AnswerFault(std::uintptr_t addr) {
    const std::uintptr_t page = g_page;
    for (Slot& slot : g_slots) {
        const std::uintptr_t begin = slot.begin.load(std::memory_order_acquire);
        if (begin <= kFilling) continue;
        const std::size_t length = slot.length.load(std::memory_order_relaxed);
        if (addr < begin || addr - begin >= length) continue;
        const std::uintptr_t from = addr - (addr - begin) % page;
        const int prot = slot.writable.load(std::memory_order_relaxed) ? PROT_READ | PROT_WRITE
                                                                       : PROT_READ;
        void* zeros = mmap(reinterpret_cast<void*>(from), begin + length - from, prot,
                           MAP_FIXED | MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (zeros == MAP_FAILED) return false;
        slot.damaged.store(true, std::memory_order_release);
        return true;
    }
    return false;
}

void OnBusError(int signal, siginfo_t* info, void* context) {
    if (AnswerFault(reinterpret_cast<std::uintptr_t>(info->si_addr))) return;
    if ((g_previous.sa_flags & SA_SIGINFO) && g_previous.sa_sigaction) {
        g_previous.sa_sigaction(signal, info, context);
        return;
    }
    if (g_previous.sa_handler != SIG_DFL && g_previous.sa_handler != SIG_IGN) {
        g_previous.sa_handler(signal);
        return;
    }
    // The faulting access runs again on return and ends the program as if we
    // had never been here (an ignored fault would only repeat).
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(SIGBUS, &fallback, nullptr);
}

void Install() {
    g_page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    struct sigaction action {};
    action.sa_sigaction = OnBusError;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    sigaction(SIGBUS, &action, &g_previous);
}

Slot* Find(const void* base) {
    const auto wanted = reinterpret_cast<std::uintptr_t>(base);
    for (Slot& slot : g_slots)
        if (slot.begin.load(std::memory_order_acquire) == wanted) return &slot;
    return nullptr;
}

}  // namespace

bool GuardMappedView(void* base, std::size_t length, bool writable) {
    std::call_once(g_installed, Install);
    for (Slot& slot : g_slots) {
        std::uintptr_t free = 0;
        if (!slot.begin.compare_exchange_strong(free, kFilling, std::memory_order_acquire))
            continue;
        slot.length.store(length, std::memory_order_relaxed);
        slot.writable.store(writable, std::memory_order_relaxed);
        slot.damaged.store(false, std::memory_order_relaxed);
        slot.begin.store(reinterpret_cast<std::uintptr_t>(base), std::memory_order_release);
        return true;
    }
    return false;
}

void UnguardMappedView(void* base) {
    if (Slot* slot = Find(base)) slot->begin.store(0, std::memory_order_release);
}

bool IsMappedViewDamaged(const void* base) {
    const Slot* slot = Find(base);
    return slot && slot->damaged.load(std::memory_order_acquire);
}

}  // namespace os
