// CPaneFontLink: what the document asks of the main window's two panes when
// it writes or reads their fonts with the index: whether each has a font of
// its own (chosen by the user or stored with an index), and the stored font
// to give it. Implemented on the window side and installed in the document
// by the application object, which keeps it alive while the document lives;
// a document without panes (automation) has none. User-interface thread.
#pragma once

#include "base/logfont.h"

class CPaneFontLink {
public:
    virtual ~CPaneFontLink() = default;
    // The results list's own font into out; false when it has none.
    virtual bool GetListFont(LogFont* out) const = 0;
    virtual void SetListFont(const LogFont& font) = 0;
    // The contents pane's own font into out; false when it has none.
    virtual bool GetLogFont(LogFont* out) const = 0;
    virtual void SetLogFont(const LogFont& font) = 0;
};
