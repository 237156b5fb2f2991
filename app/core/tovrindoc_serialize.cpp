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
        WriteFonts(ar);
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
    const auto fonts = ReadFonts(ar);
    if (version >= 4 && version <= 6) ar.ReadString();
    // The document part ends the file: anything after it means the parts were
    // misread, and a damaged document is refused rather than half taken.
    if (ar.BytesLeft() != 0) throw CArchiveException(CArchiveException::genericException);
    // Only a document read whole changes the panes.
    if (!m_pPaneFonts) return;
    if (fonts[0]) m_pPaneFonts->SetListFont(*fonts[0]);
    if (fonts[1]) m_pPaneFonts->SetLogFont(*fonts[1]);
}

void CTovrinDoc::WriteFonts(CArchive& ar) const {
    // A pane without a font of its own (or no pane at all) writes flag 0.
    LogFont list, contents;
    const bool hasList = m_pPaneFonts && m_pPaneFonts->GetListFont(&list);
    const bool hasContents = m_pPaneFonts && m_pPaneFonts->GetLogFont(&contents);
    ar.WriteDword(hasList ? 1 : 0);
    if (hasList) list.Write(ar);
    ar.WriteDword(hasContents ? 1 : 0);
    if (hasContents) contents.Write(ar);
}

std::array<std::optional<LogFont>, 2> CTovrinDoc::ReadFonts(CArchive& ar) {
    std::array<std::optional<LogFont>, 2> fonts;
    for (auto& font : fonts) {
        const DWORD flag = ar.ReadDword();
        if (flag > 1) throw CArchiveException(CArchiveException::genericException);
        if (flag == 0) continue;
        font.emplace();
        font->Read(ar);
    }
    return fonts;
}
