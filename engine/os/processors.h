// FreeProcessors: how many of the processors this process may run on have
// nothing to run at this moment, so that parallel work takes those instead
// of crowding processors other programs keep busy (where threads outnumber
// the free processors they only take turns, and cost more for it). Read
// from the system's count of runnable threads; any thread.
#pragma once

namespace os {

// Processors this process may run on (at least 1).
unsigned UsableProcessors();
// Those of them with no runnable thread but the caller's, from 0 to
// UsableProcessors(); all of them when the system does not tell.
unsigned FreeProcessors();

}  // namespace os
