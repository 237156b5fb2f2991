/*
 * Builds the Index Properties dialog from two file-list pages, which act on the index directly,
 * and three value pages seeded from m_values, which is read from the index once. accept reads the
 * pages into a copy of m_values and stores it only when the options page, the one page whose
 * refusal is checked, accepts its fields. FinishIndexProperties is called afterwards with Values()
 * to apply them and ask the rebuild question. Every tab change reassigns the default button, so
 * Enter follows the page shown.
 */
#include "indexpropertiesdlg.h"

#include <QDialogButtonBox>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "host/tovrinapp.h"
#include "indexencryptpage.h"
#include "indexfilespage.h"
#include "indexlanguagepage.h"
#include "indexoptionspage.h"

namespace {
// Message id passed to AppMessageBoxId by FinishIndexProperties for its Yes/No question.
constexpr unsigned kRebuildNow = 40080;
}

CIndexPropertiesDlg::CIndexPropertiesDlg(CFileIndex& index, CDocumentLink* doc, QWidget* parent)
    : QDialog(parent), m_values(ReadIndexSettings(index)), m_pTabs(new QTabWidget(this)) {
    setWindowTitle(tr("Index Properties"));
    m_pInclude = new CIndexFilesPage(CIndexFilesPage::List::kInclude, index, doc);
    m_pExclude = new CIndexFilesPage(CIndexFilesPage::List::kExclude, index, doc);
    // m_values is already filled by the initialiser list here, so each value page starts from the
    // index's current settings.
    m_pOptions = new CIndexOptionsPage(m_values);
    m_pLanguage = new CIndexLanguagePage(m_values);
    m_pEncrypt = new CIndexEncryptPage(m_values);
    m_pTabs->addTab(m_pInclude, m_pInclude->Caption());
    m_pTabs->addTab(m_pExclude, m_pExclude->Caption());
    m_pTabs->addTab(m_pOptions, tr("Options"));
    m_pTabs->addTab(m_pLanguage, tr("Language"));
    m_pTabs->addTab(m_pEncrypt, tr("Zip Encryption"));

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // Auto-default is turned off so that a focused push button never takes Enter on its own;
    // SetDefaultButton alone decides which button does.
    for (QAbstractButton* b : buttons->buttons())
        if (auto* push = qobject_cast<QPushButton*>(b)) push->setAutoDefault(false);
    m_pOk = buttons->button(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIndexPropertiesDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pTabs, &QTabWidget::currentChanged, this, &CIndexPropertiesDlg::SetDefaultButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_pTabs);
    layout->addWidget(buttons);
    resize(520, 420);
    // currentChanged is connected only after the tabs exist, so the first page shown gets its
    // default button from this direct call.
    SetDefaultButton();
    // The keyboard starts where Add, Delete and Edit act, not on the tab bar,
    // which shows no focus and ignores typing.
    m_pInclude->ListBox()->setFocus();
}

void CIndexPropertiesDlg::SetDefaultButton() {
    // Enter on a files page means Add there; on the value pages it is OK.
    // A dialog keeps one default button, so the page shown decides.
    if (auto* files = qobject_cast<CIndexFilesPage*>(m_pTabs->currentWidget()))
        files->AddButton()->setDefault(true);
    else
        m_pOk->setDefault(true);
}

void CIndexPropertiesDlg::accept() {
    // A copy, so that a refused field leaves m_values as it was and the dialog can stay open.
    CIndexSettings values = m_values;
    const int shown = m_pTabs->currentIndex();
    // The options page is brought to the front before its Read, which on refusal puts the focus on
    // the refused field; returning leaves the dialog open on that page. On success the page that
    // was shown comes back.
    m_pTabs->setCurrentWidget(m_pOptions);
    if (!m_pOptions->Read(values)) return;
    m_pTabs->setCurrentIndex(shown);
    m_pLanguage->Read(values);
    m_pEncrypt->Read(values);
    m_values = values;
    QDialog::accept();
}

bool FinishIndexProperties(CFileIndex& index, const CIndexSettings& values, CContentsCore* pane) {
    // When applying fails no question is asked and false is returned; otherwise only a Yes answer
    // gives true.
    if (!ApplyIndexSettings(index, values, pane)) return false;
    return AppMessageBoxId(kRebuildNow, MB_YESNO | MB_ICONQUESTION) == IDYES;
}
