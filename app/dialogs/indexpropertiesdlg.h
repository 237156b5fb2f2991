// CIndexPropertiesDlg: the Index Properties dialog, five pages in a tab
// widget: Include Files, Exclude Files (both change the index at once),
// Options, Language and Zip Encryption (whose values are applied only at OK,
// by RunIndexProperties). The index and the document must outlive the
// dialog; user-interface thread, while no worker runs.
#pragma once

#include <QDialog>

#include "indexsettings.h"

class CContentsCore;
class CDocumentLink;
class CFileIndex;
class CIndexEncryptPage;
class CIndexFilesPage;
class CIndexLanguagePage;
class CIndexOptionsPage;
class QPushButton;
class QTabWidget;

class CIndexPropertiesDlg : public QDialog {
    Q_OBJECT
public:
    CIndexPropertiesDlg(CFileIndex& index, CDocumentLink* doc, QWidget* parent = nullptr);

    // The values of the three value pages as OK took them.
    const CIndexSettings& Values() const { return m_values; }

    QTabWidget* Tabs() const { return m_pTabs; }
    CIndexFilesPage* IncludePage() const { return m_pInclude; }
    CIndexFilesPage* ExcludePage() const { return m_pExclude; }
    CIndexOptionsPage* OptionsPage() const { return m_pOptions; }
    CIndexLanguagePage* LanguagePage() const { return m_pLanguage; }
    CIndexEncryptPage* EncryptPage() const { return m_pEncrypt; }

public slots:
    // Stays open, on the refused field's page, when a value is refused.
    void accept() override;

private:
    void SetDefaultButton();

    CIndexSettings m_values;
    QTabWidget* m_pTabs;
    QPushButton* m_pOk;
    CIndexFilesPage* m_pInclude;
    CIndexFilesPage* m_pExclude;
    CIndexOptionsPage* m_pOptions;
    CIndexLanguagePage* m_pLanguage;
    CIndexEncryptPage* m_pEncrypt;
};

// After the dialog closed with OK: applies its values (the pane, when given,
// takes the word rules) and, when the index must be rebuilt, asks whether to
// build now (40080). True when the user answered Yes.
bool FinishIndexProperties(CFileIndex& index, const CIndexSettings& values, CContentsCore* pane);
