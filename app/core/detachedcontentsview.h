// CDetachedContentsView: a contents pane without a window, for the automation
// results object's near test and its getContents. It is the core alone and
// keeps its constructor's settings (no language letters or added word
// characters, no DOS text, wrap column 80; outline, HTML hiding and the
// not-found placement from the registry), so its text can differ from the
// visible pane's. It reads the document through the link it is given and
// never registers with the document. The results object owns it; the link
// must outlive it. User-interface thread only.
#pragma once

#include "contentscore.h"

class CDetachedContentsView : public CContentsCore {
public:
    explicit CDetachedContentsView(CContentsDocLink* doc, CArchiveMemberLink* archive = nullptr) {
        SetDocLink(doc);
        SetArchiveLink(archive);
    }
};
