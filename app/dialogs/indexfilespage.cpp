/*
 * Builds the include or exclude list page and its six buttons, which act directly on the
 * CFileIndex list chosen by m_list. Each editing slot changes the index first and then calls
 * Changed, which marks the document modified and rebuilds the list widget from the index. Every
 * list item keeps its raw index entry under kEntryRole next to its displayed FromPath text.
 * Delete, Edit and Copy therefore work with the index's own strings, not with the displayed ones.
 */
#include "indexfilespage.h"

#include <QClipboard>
#include <QGridLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "fieldmessage.h"
#include "host/documentlink.h"
#include "host/strings.h"
#include "index/fileindex.h"
#include "pathdlg.h"
#include "qttext.h"

namespace {

// String ids that Caption loads for the include page and the exclude page.
constexpr unsigned kIncludeCaption = 40002;
constexpr unsigned kExcludeCaption = 40003;
// The role under which each item stores its raw index entry; lookups back into the index read this
// role, never the display text.
constexpr int kEntryRole = Qt::UserRole;
constexpr const char* kNothingSelected = "There is nothing selected!";

}  // namespace

CIndexFilesPage::CIndexFilesPage(List list, CFileIndex& index, CDocumentLink* doc, QWidget* parent)
    : QWidget(parent), m_list(list), m_index(index), m_pDoc(doc), m_pList(new QListWidget(this)) {
    // With sorting on, the widget's order can differ from the index's walk order, and ShownEntries
    // reports the widget's order.
    m_pList->setSortingEnabled(true);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    struct Button {
        const char* text;
        void (CIndexFilesPage::*slot)();
    };
    const Button buttons[] = {
        {"&Add", &CIndexFilesPage::OnAdd},     {"&Delete", &CIndexFilesPage::OnDelete},
        {"&Edit", &CIndexFilesPage::OnEdit},   {"Clear", &CIndexFilesPage::OnClear},
        {"&Copy", &CIndexFilesPage::OnCopy},   {"&Paste", &CIndexFilesPage::OnPaste},
    };
    auto* column = new QVBoxLayout;
    for (const Button& b : buttons) {
        auto* button = new QPushButton(tr(b.text), this);
        // The name is the label without its mnemonic ampersand, so "&Add" gives "Add".
        button->setObjectName(QString(b.text).remove('&'));
        // Turning off auto-default on every button leaves Add as the only default, so Enter
        // presses Add and no other button.
        button->setAutoDefault(false);
        if (b.slot == &CIndexFilesPage::OnAdd) {
            button->setDefault(true);
            m_pAdd = button;
        }
        connect(button, &QPushButton::clicked, this, b.slot);
        column->addWidget(button);
    }
    column->addStretch(1);
    auto* note = new QLabel(tr("Note that any changes to these lists take place immediately and "
                               "are not reversed by the Cancel button"),
                            this);
    note->setWordWrap(true);

    auto* layout = new QGridLayout(this);
    layout->addWidget(m_pList, 0, 0);
    layout->addLayout(column, 0, 1);
    layout->addWidget(note, 1, 0, 1, 2);
    layout->setColumnStretch(0, 1);
    // FillList also runs after every change, so it is the only path from the index to the widget.
    FillList();
}

QString CIndexFilesPage::Caption() const {
    return FromCp1252(LoadAppString(m_list == List::kInclude ? kIncludeCaption : kExcludeCaption));
}

void CIndexFilesPage::FillList() {
    // Clearing first keeps repeated calls from duplicating items.
    m_pList->clear();
    const bool include = m_list == List::kInclude;
    PathPosition pos = include ? m_index.GetIncludeHeadPosition() : m_index.GetExcludeHeadPosition();
    // GetNextPath returns the entry at pos and advances it; the walk stops when pos becomes null.
    while (pos) {
        const std::string entry = m_index.GetNextPath(pos);
        auto* item = new QListWidgetItem(FromPath(entry));
        item->setData(kEntryRole, QByteArray::fromStdString(entry));
        m_pList->addItem(item);
    }
}

std::vector<std::string> CIndexFilesPage::ShownEntries() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_pList->count(); ++i)
        out.push_back(m_pList->item(i)->data(kEntryRole).toByteArray().toStdString());
    return out;
}

std::vector<std::string> CIndexFilesPage::SelectedEntries() const {
    std::vector<std::string> out;
    for (int i = 0; i < m_pList->count(); ++i)
        if (m_pList->item(i)->isSelected())
            out.push_back(m_pList->item(i)->data(kEntryRole).toByteArray().toStdString());
    return out;
}

void CIndexFilesPage::Changed() {
    // The document link may be null; then only the list is refreshed.
    if (m_pDoc) m_pDoc->SetModifiedFlag(true);
    FillList();
}

void CIndexFilesPage::AddEntries(const std::string& text) {
    // The whole text goes to the index as one call; Paste passes the entire clipboard here
    // unsplit.
    if (m_list == List::kInclude)
        m_index.AddInclude(text.c_str());
    else
        m_index.AddExclude(text.c_str());
}

bool CIndexFilesPage::AskPath(std::string& text) {
    // A prompt set by a test takes precedence over the dialog; on Cancel the text is left as it
    // was and false is returned.
    if (m_prompt) return m_prompt(text);
    CPathDlg dialog(m_list == List::kInclude ? CPathDlg::Kind::kInclude : CPathDlg::Kind::kExclude,
                    this);
    dialog.SetPath(text);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = dialog.GetPath();
    return true;
}

void CIndexFilesPage::OnAdd() {
    std::string text;
    if (!AskPath(text)) return;
    AddEntries(text);
    Changed();
}

void CIndexFilesPage::OnDelete() {
    // The entries are collected as strings before any removal, so removing them does not depend on
    // the items, which Changed rebuilds only at the end.
    const std::vector<std::string> selected = SelectedEntries();
    if (selected.empty()) {
        ShowPlainMessage(kNothingSelected);
        return;
    }
    for (const std::string& entry : selected) {
        if (m_list == List::kInclude)
            m_index.RemoveInclude(entry);
        else
            m_index.RemoveExclude(entry);
    }
    Changed();
}

void CIndexFilesPage::OnEdit() {
    QListWidgetItem* focused = m_pList->currentItem();
    // With no current item, old is empty, no entry is removed and Edit behaves like Add starting
    // from an empty path.
    const std::string old =
        focused ? focused->data(kEntryRole).toByteArray().toStdString() : std::string();
    std::string text = old;
    if (!AskPath(text)) return;
    // The old entry is removed only after the prompt was accepted, so a cancelled edit leaves the
    // list unchanged.
    if (focused) {
        if (m_list == List::kInclude)
            m_index.RemoveInclude(old);
        else
            m_index.RemoveExclude(old);
    }
    AddEntries(text);
    Changed();
}

void CIndexFilesPage::OnClear() {
    // Clear empties the whole list without a selection or a question.
    if (m_list == List::kInclude)
        m_index.ClearIncludes();
    else
        m_index.ClearExcludes();
    Changed();
}

void CIndexFilesPage::OnCopy() {
    const std::vector<std::string> selected = SelectedEntries();
    if (selected.empty()) {
        ShowPlainMessage(kNothingSelected);
        return;
    }
    QString text;
    // Each entry is followed by CR LF, so the entries "a" and "b" give "a\r\nb\r\n".
    for (const std::string& entry : selected) text += FromPath(entry) + "\r\n";
    QGuiApplication::clipboard()->setText(text);
}

void CIndexFilesPage::OnPaste() {
    const QString text = QGuiApplication::clipboard()->text();
    // An empty clipboard changes nothing and does not mark the document modified.
    if (text.isEmpty()) return;
    AddEntries(ToPath(text));
    Changed();
}
