// CSearchDlg: the Search dialog. The phrase with its history, the file
// criteria (names, folders, the two date bounds, sizes, attributes), the
// sound-alike and reverse options, the search templates (get, save, delete,
// clear) and another index to search in. OK writes the criteria into the
// application-wide criteria it was given; a date that does not read as one
// is reported and the dialog stays open. Cancel changes nothing, except
// what Clear Template already cleared. Made larger, it gives the room to
// the phrase, the fields and the index summary.
// Lives for one modal run; the criteria outlive it. Messages go through the
// host's AppMessageBox. User-interface thread only.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

#include "core/searchtemplates.h"

class CSearchCriteria;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

class CSearchDlg : public QDialog {
    Q_OBJECT
public:
    struct Setup {
        std::string documentTitle;              // as the main window shows it
        std::string phrase;
        std::string indexSummary;
        std::vector<std::string> history;       // newest first
        std::vector<std::string> indexChoices;  // "" first
        std::string programFolder;              // installed templates
    };
    CSearchDlg(QWidget* parent, CSearchCriteria& criteria, const Setup& setup);
    ~CSearchDlg() override;

    std::string Phrase() const;
    std::string ChangeToIndex() const;
    // The typed phrase had characters without a single-byte form (they
    // became blanks in Phrase).
    bool PhraseLost() const;

    // For tests: the controls by their designed names.
    QComboBox* PhraseBox() const { return m_pPhrase; }
    QComboBox* TemplateBox() const { return m_pTemplate; }
    QComboBox* IndexBox() const { return m_pIndex; }
    QLineEdit* Field(const char* name) const;

    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void CriteriaToFields();
    void FillTemplateList();
    void OnClearTemplate();
    void OnSaveTemplate();
    void OnDeleteTemplate();
    void OnGetTemplate();
    void LoadTemplate(const std::string& name);
    // The criteria fields as the dialog shows them.
    SearchTemplateFields FieldsShown() const;
    void RemoveTemplateEntry(const QString& name);

    CSearchCriteria& m_criteria;
    std::string m_strProgramFolder;
    QComboBox* m_pPhrase;
    QComboBox* m_pTemplate;
    QComboBox* m_pIndex;
    QCheckBox* m_pSoundex;
    QCheckBox* m_pReverse;
    QLabel* m_pDescription;
    QGridLayout* m_pCriteriaGrid;
    QLineEdit* m_pFileName;
    QLineEdit* m_pFolderName;
    QLineEdit* m_pAfter;
    QLineEdit* m_pBefore;
    QLineEdit* m_pMinSize;
    QLineEdit* m_pMaxSize;
    QLineEdit* m_pAttributes;
    QPushButton* m_pOk;
    QPushButton* m_pGet;
    QMetaObject::Connection m_focusWatch;
};
