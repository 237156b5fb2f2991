/*
 * Puts the View and Edit commands into the frame's command table, each with a handler and, for
 * most, a state function that decides whether it is checked or enabled. Handlers fetch the
 * contents pane, list pane, document and search driver from the application at each call, and most
 * do nothing when the pane they need is missing. An event filter on both panes and on the contents
 * viewport turns keypad + and -, plain typed characters and right-button releases into Outline,
 * Contents Search and Quick View. Quick View launches a detached viewer and, in automatic mode,
 * uses timers to bring the main window back to the front.
 */
#include "viewcommands.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>

#include "commandids.h"
#include "contents/contentsview.h"
#include "contentscommands.h"
#include "contentssearchdlg.h"
#include "core/fileactions.h"
#include "core/listinteraction.h"
#include "core/searchdriver.h"
#include "core/searchhistory.h"
#include "frame/mainframe.h"
#include "headerdrag.h"
#include "frame/qthost.h"
#include "index/lowercase.h"
#include "list/filelistview.h"
#include "list/listprinter.h"
#include "os/launch.h"
#include "fontmapping.h"
#include "host/tovrinapp.h"
#include "qttext.h"
#include "startup/tovrinapplication.h"
#include "tovrindoc.h"

namespace {

// The refocus after an automatic Quick View: the viewer is given time to
// come up behind which the main window then takes the focus back.
constexpr int kForegroundPolls = 20;
// Worked numbers: if the window never loses activation, Refocus polls 20 times at 100 ms, about 2
// s, then waits the 1000 ms settle, so raising happens about 3 s after the launch.
constexpr int kPollMs = 100;
constexpr int kSettleMs = 1000;
// Message id shown by OnViewFont when choosing or setting a font throws.
constexpr unsigned kCouldNotSetFont = 40010;

// Holds the wait cursor for one scope; the destructor restores it on every return path, including
// the early returns of the handlers.
class CWaitCursor {
public:
    CWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~CWaitCursor() { QApplication::restoreOverrideCursor(); }
};

// While the window is still active, the poll is repeated with one poll fewer; once it is inactive
// or no polls are left, it waits kSettleMs and then raises and activates the window. Every timer
// has window as its context, so Qt drops it if the window is destroyed first.
void Refocus(QWidget* window, int pollsLeft) {
    if (!window) return;
    if (pollsLeft > 0 && window->isActiveWindow()) {
        QTimer::singleShot(kPollMs, window, [window, pollsLeft] { Refocus(window, pollsLeft - 1); });
        return;
    }
    QTimer::singleShot(kSettleMs, window, [window] {
        window->raise();
        window->activateWindow();
    });
}

}  // namespace

// The frame is the parent, so this object is destroyed with the frame.
CViewCommands::CViewCommands(CTovrinApplication& app) : QObject(app.Frame()), m_app(app) {
    Register();
    if (CFileListView* list = m_app.ListPane()) {
        new CHeaderDrag(list);
        list->installEventFilter(this);
        // "File n of m" follows the shown file to its new row.
        connect(list, &CFileListView::rowsSorted, this, [this] {
            if (CSearchDriver* driver = m_app.SearchDriver()) driver->ShowFileStatus();
        });
    }
    if (CContentsView* pane = m_app.ContentsPane()) {
        pane->installEventFilter(this);
        m_paneViewport = pane->viewport();
        m_paneViewport->installEventFilter(this);
        // Each reload of the pane reruns Quick View while automatic mode is on, so the viewer
        // follows the file on show.
        pane->SetReloadHook([this] {
            if (m_app.Document() && m_app.Document()->m_bAutoQuickView) RunQuickView();
        });
    }
}

void CViewCommands::Register() {
    using namespace cmd;
    CCommandTable& c = m_app.Frame()->Commands();
    const auto doc = CommandOwner::kDocument;
    // The pane is fetched again each time a state is asked, never kept.
    auto pane = [this] { return m_app.ContentsPane(); };
    c.SetHandler(doc, kViewOutline, [this] { OnViewOutline(); },
                 [pane] { return CommandState::Checked(pane() && pane()->IsOutline()); });
    c.SetHandler(doc, kViewHideHtml, [this] { OnViewHideHtml(); },
                 [pane] { return CommandState::Checked(pane() && pane()->IsHideHtml()); });
    // Shows the lowest bit of the language flags, the bit OnViewInternational flips.
    c.SetHandler(doc, kViewInternational, [this] { OnViewInternational(); }, [pane] {
        return CommandState::Checked(pane() && (pane()->GetLanguageFlags() & 1) != 0);
    });
    // Enabled only when some language flag is set; even when IsDosText is true, it is shown
    // checked only while enabled.
    c.SetHandler(doc, kViewDosText, [this] { OnViewDosText(); }, [pane] {
        const bool enabled = pane() && pane()->GetLanguageFlags() != 0;
        return CommandState::Checked(enabled && pane()->IsDosText(), enabled);
    });
    // Enabled when a current file exists and the focused row is not the last: with 5 rows and row
    // 4 focused, 4 + 1 < 5 is false.
    c.SetHandler(doc, kViewNextFile, [this] { OnViewNextFile(); }, [this] {
        CFileListView* list = m_app.ListPane();
        const bool on = list && !m_app.Document()->GetCurrentFile().empty() &&
                        list->GetFocusedItem() + 1 < list->List().GetCount();
        return CommandState::Enabled(on);
    });
    c.SetHandler(doc, kViewPreviousFile, [this] { OnViewPreviousFile(); }, [this] {
        CFileListView* list = m_app.ListPane();
        const bool on = list && !m_app.Document()->GetCurrentFile().empty() &&
                        list->GetFocusedItem() > 0;
        return CommandState::Enabled(on);
    });
    // Enabled whenever ViewedFile has a name, whether an extracted file or the document's current
    // one.
    c.SetHandler(doc, kViewQuickView, [this] { RunQuickView(); },
                 [this] { return CommandState::Enabled(!ViewedFile().empty()); });
    c.SetHandler(doc, kViewAutoQuickView, [this] { OnViewAutoQuickView(); }, [this] {
        return CommandState::Checked(m_app.Document() && m_app.Document()->m_bAutoQuickView);
    });
    c.SetHandler(doc, kEditSelectAll, [this] { OnEditSelectAll(); });
    c.SetHandler(doc, kViewFont, [this] { OnViewFont(); });
    // Off while the host is busy or when the caret is on no word.
    c.SetHandler(doc, kSearchQuickFind, [this] { OnSearchQuickFind(); }, [this, pane] {
        return CommandState::Enabled(pane() && !m_app.Host().IsBusy() &&
                                     !pane()->GetWordAtCaret().empty());
    });
    // Copy and Export share one state: enabled only with a non-empty selection in the contents
    // pane.
    auto selection = [this] { return CommandState::Enabled(HasSelection()); };
    c.SetHandler(CommandOwner::kContentsPane, kEditCopy, [this] { OnEditCopy(); }, selection);
    c.SetHandler(CommandOwner::kContentsPane, kEditExport, [this] { OnEditExport(); }, selection);
    c.SetHandler(CommandOwner::kListPane, kFileListPrint, [this] { OnFilePrintList(); },
                 [this] { return CommandState::Enabled(!m_app.Host().IsBusy()); });
}

// A file extracted by the pane takes precedence over the document's current file; empty when there
// is neither.
std::string CViewCommands::ViewedFile() const {
    CContentsView* pane = m_app.ContentsPane();
    if (pane && !pane->GetExtractedFile().empty()) return pane->GetExtractedFile();
    return m_app.Document() ? m_app.Document()->GetCurrentFile() : std::string();
}

bool CViewCommands::HasSelection() const {
    CContentsView* pane = m_app.ContentsPane();
    return pane && pane->GetSelStart() < pane->GetSelEnd();
}

void CViewCommands::OnViewOutline() {
    CContentsView* pane = m_app.ContentsPane();
    if (!pane) return;
    CWaitCursor wait;
    const bool on = !pane->IsOutline();
    pane->SetOutlineFlag(on);
    // The flag is already switched; with no text in the pane there is nothing to reload or
    // reselect.
    if (!pane->GetText()) return;
    // The same hit is selected again in the new text: count the hits up
    // to the selection in the old one.
    std::string pattern = LowerCaseCopy(m_app.Document()->GetSearchPhrase());
    pane->RewritePhrase(pattern);
    const bool soundex = m_app.Document()->IsSoundexSearch();
    // Counting runs before Reload, so it still sees the old text. For example, a selection ending
    // at the third hit gives 3, and FindNext below is repeated three times in the new text,
    // stopping early when a hit is not found.
    const int hits = pattern.empty() ? 0 : CountHitsUpTo(*pane, pattern, soundex, pane->GetSelEnd());
    pane->Reload();
    const std::string phrase = m_app.Document()->GetSearchPhrase();
    // The search itself takes the phrase as stored, not the lower-cased, rewritten pattern used
    // for counting.
    for (int i = 0; i < hits; ++i)
        if (!pane->FindNext(phrase, soundex, false)) break;
}

void CViewCommands::OnViewHideHtml() {
    CContentsView* pane = m_app.ContentsPane();
    if (!pane) return;
    CWaitCursor wait;
    pane->SetHideHtmlFlag(!pane->IsHideHtml());
    pane->Reload();
}

void CViewCommands::OnViewInternational() {
    CContentsView* pane = m_app.ContentsPane();
    if (!pane) return;
    CWaitCursor wait;
    // XOR with 1 flips only the lowest flag and keeps the others.
    pane->SetLanguageFlags(pane->GetLanguageFlags() ^ 1);
    pane->Reload();
}

void CViewCommands::OnViewDosText() {
    CContentsView* pane = m_app.ContentsPane();
    if (!pane) return;
    CWaitCursor wait;
    pane->SetDosText(!pane->IsDosText());
    pane->Reload();
}

void CViewCommands::OnViewNextFile() {
    CSearchDriver* driver = m_app.SearchDriver();
    // The status line is updated only when the move to another file succeeded.
    if (driver && driver->NextFile()) driver->ShowFileStatus();
}

void CViewCommands::OnViewPreviousFile() {
    CSearchDriver* driver = m_app.SearchDriver();
    if (driver && driver->PreviousFile()) driver->ShowFileStatus();
}

void CViewCommands::RunQuickView() {
    const std::string file = ViewedFile();
    if (file.empty()) return;
    // A viewer that cannot start is not reported.
    os::LaunchDetached(QuickViewArguments(file));
    // Only automatic mode takes the focus back; an explicit Quick View leaves it with the viewer.
    if (m_app.Document()->m_bAutoQuickView) Refocus(m_app.Frame(), kForegroundPolls);
}

void CViewCommands::OnViewAutoQuickView() {
    CTovrinDoc* doc = m_app.Document();
    doc->m_bAutoQuickView = !doc->m_bAutoQuickView;
    // Switching the mode on shows the current file at once; switching it off only clears the flag.
    if (doc->m_bAutoQuickView) RunQuickView();
}

void CViewCommands::OnEditSelectAll() {
    CFileListView* list = m_app.ListPane();
    // The list is selected only when it is the active pane; in every other case the contents pane
    // is.
    if (list && m_app.Frame()->Commands().GetActivePane() == CommandOwner::kListPane) {
        CWaitCursor wait;
        list->selectAll();
        return;
    }
    CContentsView* pane = m_app.ContentsPane();
    if (!pane) return;
    const std::string_view text = pane->GetTextView();
    // Every character, so that Copy and Export take the whole text; only a
    // closing line feed stays out, as it always has.
    pane->SetSelection(0, text.size() - (!text.empty() && text.back() == '\n' ? 1 : 0));
    pane->viewport()->update();
}

void CViewCommands::OnViewFont() {
    CFileListView* list = m_app.ListPane();
    CContentsView* pane = m_app.ContentsPane();
    // The same active-pane rule as Select All; with no contents pane and the list not active,
    // nothing happens.
    const bool forList = list && m_app.Frame()->Commands().GetActivePane() == CommandOwner::kListPane;
    if (!forList && !pane) return;
    try {
        const QFont start = forList ? list->font() : pane->GetPaneFont();
        const std::optional<QFont> chosen = m_pFontChooser->ChooseFont(m_app.Frame(), start);
        // An empty result means the user cancelled, and neither pane is changed.
        if (!chosen) return;
        // Through the record, which is what the index stores of the choice.
        const LogFont record = LogFontFromFont(*chosen);
        if (forList)
            list->SetListFont(record);
        else
            pane->SetLogFont(record);
    } catch (const std::exception&) {
        AppMessageBoxId(kCouldNotSetFont);
    }
}

void CViewCommands::OnSearchQuickFind() {
    CContentsView* pane = m_app.ContentsPane();
    if (!pane) return;
    const std::string word = pane->GetWordAtCaret();
    if (word.empty()) return;
    m_app.Document()->SetSearchPhrase(word);
    // The phrase is stored first, then Find runs through the command table, so its registered
    // handler does the search.
    m_app.Frame()->Commands().Execute(cmd::kSearchFind);
}

void CViewCommands::OnEditCopy() {
    if (!HasSelection()) return;
    // The selection is converted by ContentsTextForDesktop before it reaches the clipboard.
    QApplication::clipboard()->setText(
        QString::fromStdString(ContentsTextForDesktop(m_app.ContentsPane()->GetSelectedText())));
}

void CViewCommands::OnEditExport() {
    if (!HasSelection()) return;
    ExportSelection(m_app.Host().GetIndexPath(), m_app.ContentsPane()->GetSelectedText());
}

CPrintedList CViewCommands::ListToPrint() const {
    CPrintedList printed;
    CFileListView* list = m_app.ListPane();
    if (!list) return printed;
    const CResultsList& core = list->List();
    std::vector<int> sections;
    // Walks every section and maps it to its column; sections with no column or a hidden column
    // are skipped, and the kept ones fix the order of titles, widths and cells.
    for (int s = 0; s < CResultsList::kColumns; ++s) {
        const int column = core.GetDisplayColumn(s);
        if (column < 0 || !core.IsColumnVisible(column)) continue;
        sections.push_back(s);
        printed.titles << QString::fromUtf8(CResultsList::Info(column).title);
        const int shown = list->header()->sectionSize(s);
        // The width shown in the header is preferred; a section of zero width falls back to the
        // list's stored width.
        printed.widths.push_back(shown > 0 ? shown : core.GetWidth(column));
    }
    // Cell by cell as the list shows them: read as one text, a row with one
    // name that is not UTF-8 would print every accent of its other cells as
    // two strange characters.
    const QAbstractItemModel* model = list->model();
    std::vector<int> selected = list->SelectedRows();
    // RowsToPrint picks the rows from the row count and the selected rows.
    for (int row : RowsToPrint(core.GetCount(), selected)) {
        QStringList cells;
        for (int s : sections) cells << model->index(row, s).data().toString();
        printed.rows << cells.join(QLatin1Char('\t'));
    }
    return printed;
}

int CViewCommands::PrintList(QPrinter& printer) {
    // Gives 0 without a list, otherwise PrintFileList's result.
    if (!m_app.ListPane()) return 0;
    return PrintFileList(printer, ListToPrint());
}

void CViewCommands::OnFilePrintList() {
    // The printer and page that Print Setup chose.
    QPrinter& printer = m_app.Printer();
    QPrintDialog dialog(&printer, m_app.Frame());
    // Cancel prints nothing; the printer keeps whatever the dialog changed.
    if (dialog.exec() != QDialog::Accepted) return;
    PrintList(printer);
}

bool CViewCommands::OpenContentsSearch(unsigned char typed) {
    CContentsView* pane = m_app.ContentsPane();
    CTovrinDoc* doc = m_app.Document();
    // False tells eventFilter to let the key pass on to the pane; this covers a busy host and
    // characters that OpensContentsSearch does not accept.
    if (!pane || !doc || !OpensContentsSearch(m_app.Host().IsBusy(), typed, *pane)) return false;
    CContentsSearchDlg dialog(std::string(1, static_cast<char>(typed)), doc->GetIndexSummary(),
                              LoadSearchHistory(), m_app.Frame());
    // True even on Cancel, since the dialog opened and the key is used up.
    if (dialog.exec() != QDialog::Accepted) return true;
    const std::string phrase = dialog.GetPhrase();
    if (dialog.PhraseLost()) {
        // What is left of it would find what was not typed: nothing is
        // searched, and the phrase and the history stay as they were.
        m_app.Host().MessageBeep(MB_ICONEXCLAMATION);
        m_app.Host().SetStatusMessage(ContentsSearchStatus(phrase, false, true));
        return true;
    }
    // The outline of the same phrase is the text on show: the search goes on
    // from the selection. Another phrase keeps other lines, searched from
    // their start (backward: from their end).
    const bool otherLines = pane->IsOutline() && !pane->IsOutlineOf(phrase, doc->IsSoundexSearch());
    doc->SetSearchPhrase(phrase);
    AddToSearchHistory(phrase);
    if (otherLines) {
        pane->Reload();
        if (dialog.IsReverse()) pane->MoveCaretToEnd();
    }
    // The search uses the dialog's soundex choice, while otherLines above was judged with the
    // document's setting.
    const bool found = pane->FindNext(phrase, dialog.IsSoundex(), dialog.IsReverse());
    if (!found) m_app.Host().MessageBeep(MB_ICONEXCLAMATION);
    m_app.Host().SetStatusMessage(ContentsSearchStatus(phrase, found));
    return true;
}

bool CViewCommands::eventFilter(QObject* watched, QEvent* event) {
    CContentsView* pane = m_app.ContentsPane();
    if (event->type() == QEvent::KeyPress && (watched == pane || watched == m_app.ListPane())) {
        // X11 matches no shortcut of a keypad key and hands it to the
        // focused pane: Outline's keypad + and - are taken here.
        auto* key = static_cast<QKeyEvent*>(event);
        // Only the keypad modifier alone counts, so Shift or Ctrl with keypad + does not switch
        // Outline.
        if (key->modifiers() == Qt::KeypadModifier &&
            (key->key() == Qt::Key_Plus || key->key() == Qt::Key_Minus)) {
            m_app.Frame()->Commands().Execute(cmd::kViewOutline);
            return true;
        }
    }
    if (pane && watched == pane && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const QString text = key->text();
        // Shift is allowed, so capital letters also open the search.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (plain && text.size() == 1) {
            // The character is offered only when it maps to exactly one byte in the CP1252
            // conversion; others go to the pane unchanged.
            const std::string typed = ToCp1252(text);
            if (typed.size() == 1 && OpenContentsSearch(static_cast<unsigned char>(typed[0])))
                return true;
        }
    }
    // The right-button release starts Quick View but is not consumed, so the viewport still
    // receives it.
    if (m_paneViewport && watched == m_paneViewport && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::RightButton)
        RunQuickView();
    return QObject::eventFilter(watched, event);
}
