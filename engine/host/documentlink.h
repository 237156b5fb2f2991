// CDocumentLink: what the engine needs of the main program's document: its
// modified flag, the save-pending flag that a build sets when the user wants
// the index saved right away, and the message log of quiet mode. The
// document implements it; the application names it (CTovrinApp's m_pDoc) and
// a worker gets the document it was started for. The worker thread and the
// user-interface thread both call it: the flags are atomic, the log guards
// its own text.
#pragma once

#include "host/tovrinapp.h"

class CDocumentLink : public CMessageLog {
public:
    virtual bool IsModified() const = 0;
    virtual void SetModifiedFlag(bool modified = true) = 0;
    virtual bool IsSavePending() const = 0;
    virtual void SetSavePending(bool pending) = 0;
    // The idle stop query: a key press or mouse click waiting for one of the
    // document's panes. User-interface thread.
    virtual bool IsStopKeyPending() const { return false; }
};
