// CWordCountDlg: asks for the word-count results file and the percentage of
// files a word must appear in to be listed; it always opens with 20 and an
// empty file name. Modal, user-interface thread.
#pragma once

#include <QDialog>
#include <string>

class QLineEdit;

class CWordCountDlg : public QDialog {
    Q_OBJECT
public:
    explicit CWordCountDlg(QWidget* parent = nullptr);

    std::string GetResultsFile() const { return m_strResultsFile; }
    double GetPercent() const { return m_dPercent; }
    QLineEdit* ResultsField() const { return m_pResults; }
    QLineEdit* PercentField() const { return m_pPercent; }

public slots:
    void accept() override;

private slots:
    void OnBrowse();

private:
    std::string m_strResultsFile;
    double m_dPercent = 20.0;
    QLineEdit* m_pResults;
    QLineEdit* m_pPercent;
};
