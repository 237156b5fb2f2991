// CQuietScope: quiet mode for the length of one automation member: message
// boxes become lines of the document's message log, answered "No". It sets
// the application's flag on construction and clears it on destruction (the
// flag is shared, not counted: a member that ends clears it for everyone, as
// a Build that outlives its wait relies on). User-interface thread.
#pragma once

#include "host/tovrinapp.h"

class CQuietScope {
public:
    CQuietScope() { GetTovrinApp()->SetQuiet(true); }
    ~CQuietScope() {
        if (m_bEnd) GetTovrinApp()->SetQuiet(false);
    }
    CQuietScope(const CQuietScope&) = delete;
    CQuietScope& operator=(const CQuietScope&) = delete;
    // Leaves quiet mode on after the member (a wait that timed out).
    void KeepQuiet() { m_bEnd = false; }

private:
    bool m_bEnd = true;
};
