#include "contentssearchdlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QEvent>
#include <QLineEdit>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/historybox.h"
#include "qttext.h"

CContentsSearchDlg::CContentsSearchDlg(const std::string& phrase, const std::string& indexSummary,
                                       const std::vector<std::string>& history, QWidget* parent)
    : QDialog(parent),
      m_pPhrase(new QComboBox),
      m_pSoundex(new QCheckBox(tr("Use Soundex"))),
      m_pReverse(new QCheckBox(tr("Reverse Search"))),
      m_pSummary(new QLabel(FromMessage(indexSummary))) {
    setWindowTitle(tr("Contents Search"));
    m_pPhrase->setEditable(true);
    m_pPhrase->setInsertPolicy(QComboBox::NoInsert);
    // What is typed is the phrase: a history entry it begins must not be
    // completed into it.
    m_pPhrase->setCompleter(nullptr);
    m_pPhrase->setMinimumWidth(300);
    // The typed character stays the phrase's start, the caret after it, so
    // that further typing goes on with it.
    ShowHistory(m_pPhrase, history, phrase);
    PlaceCaretAtEnd();
    // Taking the focus selects the whole text, so the next key would
    // replace the typed character: the caret is put back once more then.
    m_pPhrase->installEventFilter(this);
    m_pSummary->setWordWrap(true);
    m_pSummary->setFrameShape(QFrame::StyledPanel);

    auto* look = new QLabel(tr("Look for"));
    look->setBuddy(m_pPhrase);
    auto* row = new QHBoxLayout;
    row->addWidget(look);
    row->addWidget(m_pPhrase, 1);
    auto* boxes = new QHBoxLayout;
    boxes->addWidget(m_pSoundex);
    boxes->addWidget(m_pReverse);
    boxes->addStretch(1);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(boxes);
    layout->addWidget(m_pSummary);
    layout->addWidget(buttons);
    m_pPhrase->setFocus();
}

void CContentsSearchDlg::PlaceCaretAtEnd() {
    QLineEdit* edit = m_pPhrase->lineEdit();
    edit->deselect();
    edit->setCursorPosition(edit->text().size());
}

bool CContentsSearchDlg::eventFilter(QObject* watched, QEvent* event) {
    if (!m_bCaretPlaced && watched == m_pPhrase && event->type() == QEvent::FocusIn) {
        m_bCaretPlaced = true;
        QTimer::singleShot(0, this, &CContentsSearchDlg::PlaceCaretAtEnd);
    }
    return QDialog::eventFilter(watched, event);
}

std::string CContentsSearchDlg::GetPhrase() const { return ToCp1252(m_pPhrase->currentText()); }
bool CContentsSearchDlg::PhraseLost() const { return HasCharactersOutsideCp1252(m_pPhrase->currentText()); }
bool CContentsSearchDlg::IsSoundex() const { return m_pSoundex->isChecked(); }
bool CContentsSearchDlg::IsReverse() const { return m_pReverse->isChecked(); }
