// CContentsSearchDlg: the Contents Search dialog, opened by typing in the
// contents pane: the phrase (starting with the typed character, the caret
// after it, the search history below it, newest first), sound-alike and
// reverse search, and the index description. Phrases are Windows-1252.
// Modal, user-interface thread.
#pragma once

#include <QDialog>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;

class CContentsSearchDlg : public QDialog {
    Q_OBJECT
public:
    CContentsSearchDlg(const std::string& phrase, const std::string& indexSummary,
                       const std::vector<std::string>& history, QWidget* parent = nullptr);

    std::string GetPhrase() const;
    // Some typed character has no single-byte form: no text can hold the
    // phrase as typed.
    bool PhraseLost() const;
    bool IsSoundex() const;
    bool IsReverse() const;
    QComboBox* PhraseBox() const { return m_pPhrase; }
    QCheckBox* SoundexBox() const { return m_pSoundex; }
    QCheckBox* ReverseBox() const { return m_pReverse; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PlaceCaretAtEnd();

    bool m_bCaretPlaced = false;
    QComboBox* m_pPhrase;
    QCheckBox* m_pSoundex;
    QCheckBox* m_pReverse;
    QLabel* m_pSummary;
};
