/*
 * Implements the search driver's pane interface with Qt widgets, without owning them. List calls
 * go to the results list view and text calls to the contents view. When a pane pointer is null,
 * each call is skipped or gives a neutral result: null, -1 or false. The Search dialog goes
 * through an installed runner if there is one, else through a modal CSearchDlg built from the
 * document title, the request, the saved history and the index choices. Long operations nest
 * around one wait cursor.
 */
#include "search/searchpanes.h"

#include <QApplication>

#include "contents/contentsview.h"
#include "core/documentpath.h"
#include "core/searchhistory.h"
#include "frame/mainframe.h"
#include "frame/stopquery.h"
#include "list/filelistview.h"
#include "search/searchdialog.h"
#include "tovrindoc.h"

CQtSearchPanes::CQtSearchPanes(CMainFrame& frame, CFileListView* list, CContentsView* contents,
                               CTovrinDoc& doc, CSearchCriteria& criteria, CStopQuery* stopQuery)
    : m_frame(frame),
      m_pList(list),
      m_pContents(contents),
      m_doc(doc),
      m_criteria(criteria),
      m_pStopQuery(stopQuery) {}

void CQtSearchPanes::SetDialogSources(std::function<std::vector<std::string>()> indexChoices,
                                      std::string programFolder) {
    m_indexChoices = std::move(indexChoices);
    m_strProgramFolder = std::move(programFolder);
}

CResultsList* CQtSearchPanes::GetList() { return m_pList ? &m_pList->List() : nullptr; }

void CQtSearchPanes::ListChanged() {
    if (m_pList) m_pList->RowsChanged();
}

int CQtSearchPanes::GetFocusedItem() const { return m_pList ? m_pList->GetFocusedItem() : -1; }

void CQtSearchPanes::SelectItem(int row) {
    if (m_pList) m_pList->SelectItem(row);
}

CContentsCore* CQtSearchPanes::GetContents() { return m_pContents; }

void CQtSearchPanes::ReloadContents() {
    if (m_pContents) m_pContents->Reload();
}

void CQtSearchPanes::MoveCaretToEnd() {
    if (m_pContents) m_pContents->MoveCaretToEnd();
}

bool CQtSearchPanes::FindNext(const std::string& phrase, bool soundex, bool reverse) {
    return m_pContents && m_pContents->FindNext(phrase, soundex, reverse);
}

void CQtSearchPanes::RepaintAll() {
    if (m_pList) m_pList->viewport()->repaint();
    if (m_pContents) m_pContents->viewport()->repaint();
}

bool CQtSearchPanes::RunSearchDialog(SearchDialogRequest& request) {
    // A set runner takes the place of the real dialog entirely, so none of the setup below runs.
    if (m_runner) return m_runner(request);
    return RunQtDialog(request);
}

bool CQtSearchPanes::RunQtDialog(SearchDialogRequest& request) {
    CSearchDlg::Setup setup;
    setup.documentTitle = DocumentTitle(m_doc.GetPathName());
    setup.phrase = request.phrase;
    setup.indexSummary = request.indexSummary;
    setup.history = LoadSearchHistory();
    // With no choice source, the dialog still gets a list of one empty entry rather than none.
    setup.indexChoices = m_indexChoices ? m_indexChoices() : std::vector<std::string>{""};
    setup.programFolder = m_strProgramFolder;
    CSearchDlg dialog(&m_frame, m_criteria, setup);
    // On cancel the request is left as it came and false tells the driver to stop.
    if (dialog.exec() != QDialog::Accepted) return false;
    request.phrase = dialog.Phrase();
    request.changeToIndex = dialog.ChangeToIndex();
    request.phraseLost = dialog.PhraseLost();
    return true;
}

void CQtSearchPanes::ChangeIndex(const std::string& index, const std::string& phrase) {
    if (m_changer) m_changer(index, phrase);
}

void CQtSearchPanes::BeginLongOperation() {
    // The depth counts nested begins: calls going 0→1→2→1→0 set and restore the cursor once each,
    // so every Begin needs a matching End.
    if (m_nDepth++ == 0) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (m_pStopQuery) m_pStopQuery->Begin();
}

void CQtSearchPanes::EndLongOperation() {
    if (m_pStopQuery) m_pStopQuery->End();
    // This undoes Begin in reverse order: the stop query ends before the cursor is restored.
    if (--m_nDepth == 0) QApplication::restoreOverrideCursor();
}

void CQtSearchPanes::Beep() { QApplication::beep(); }
