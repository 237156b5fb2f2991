// CIndexOptionsPage: the Options page of the Index Properties dialog (zip
// archives as folders, track all files, word counts, numbers, the added word
// characters and the two word lengths). It shows values and hands them back;
// the dialog applies them at OK. User-interface thread.
#pragma once

#include <QWidget>
#include <string>

#include "indexsettings.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

class CIndexOptionsPage : public QWidget {
    Q_OBJECT
public:
    explicit CIndexOptionsPage(const CIndexSettings& values, QWidget* parent = nullptr);

    // Takes the page's values into values; false (after telling the user,
    // with the focus on the field) when a word length is refused.
    bool Read(CIndexSettings& values);

    QLineEdit* MinWordLengthField() const { return m_pMinLength; }
    QLineEdit* MaxWordLengthField() const { return m_pMaxLength; }
    QComboBox* NumbersBox() const { return m_pNumbers; }

private:
    QCheckBox* m_pZip;
    QCheckBox* m_pTrackAll;
    QCheckBox* m_pWordCounts;
    QComboBox* m_pNumbers;
    QLineEdit* m_pAnywhere;
    QLineEdit* m_pTrailing;
    QLineEdit* m_pMinLength;
    QLineEdit* m_pMaxLength;
};
