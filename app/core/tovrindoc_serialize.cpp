// CTovrinDoc: the document part of the index document, after the index part.
// engine/FORMAT.md gives the bytes of every version.
#include "tovrindoc.h"

namespace {

void SkipStringList(CArchive& ar) { ar.ReadStringList(); }

}  // namespace

void CTovrinDoc::Serialize(CArchive& ar) {
    m_index.Serialize(ar);
    FindViews();
    if (ar.IsStoring()) {
        ar.WriteDword(kDocumentVersion);
        ar.WriteByte(static_cast<BYTE>(m_bAutoQuickView & 0xFF));
        // Neither pane exists, so neither has a font of its own.
        ar.WriteDword(0);
        ar.WriteDword(0);
        return;
    }
    ReadDocumentPart(ar);
}

void CTovrinDoc::ReadDocumentPart(CArchive& ar) {
    const DWORD version = ar.ReadDword();
    if (version > kDocumentVersion) throw CArchiveException(CArchiveException::badSchema);
    // What older versions kept here is read and dropped.
    switch (version) {
        case 0: break;
        case 1:
            SkipStringList(ar);
            SkipStringList(ar);
            ar.ReadByte();
            break;
        case 2:
            ar.ReadDword();
            SkipStringList(ar);
            SkipStringList(ar);
            ar.ReadByte();
            break;
        case 3:
        case 4:
            ar.ReadDword();
            SkipStringList(ar);
            SkipStringList(ar);
            ar.ReadByte();
            m_bAutoQuickView = ar.ReadByte();
            break;
        case 5:
            ar.ReadDword();
            ar.ReadByte();
            m_bAutoQuickView = ar.ReadByte();
            break;
        case 6:
            ar.ReadDword();
            m_bAutoQuickView = ar.ReadByte();
            break;
        default: m_bAutoQuickView = ar.ReadByte(); break;
    }
    ReadFonts(ar);
    if (version >= 4 && version <= 6) ar.ReadString();
    // The document part ends the file: anything after it means the parts were
    // misread, and a damaged document is refused rather than half taken.
    if (ar.BytesLeft() != 0) throw CArchiveException(CArchiveException::genericException);
}

void CTovrinDoc::ReadFonts(CArchive& ar) {
    // The list pane's font, then the contents pane's; without the panes
    // they are read and dropped.
    for (int pane = 0; pane < 2; ++pane) {
        const DWORD flag = ar.ReadDword();
        if (flag > 1) throw CArchiveException(CArchiveException::genericException);
        if (flag == 0) continue;
        LogFont font;
        font.Read(ar);
    }
}
