// The guard over the file mappings of the index stores. A file that another
// program cuts short while we read its mapping makes the next read of a page
// past its new end raise SIGBUS, which would end the program. The guard knows
// the views that MapFileRegion made; a SIGBUS inside one of them is answered
// with zero pages from the faulting page to the view's end, and the view is
// marked damaged, so that the reader runs on to its end over zeros and its
// store then refuses the damage. A SIGBUS anywhere else goes to the handler
// that was installed before (or takes the default action: the program ends).
// Any thread: the table is lock-free, since the handler runs inside the
// thread that faulted.
#pragma once

#include <cstddef>

namespace os {

// Installs the handler (once) and enters the view; false when the table is
// full (the view is then unguarded).
bool GuardMappedView(void* base, std::size_t length, bool writable);
// Leaves the view; call before unmapping it.
void UnguardMappedView(void* base);
// Whether a SIGBUS struck the view since it was guarded.
bool IsMappedViewDamaged(const void* base);

}  // namespace os
