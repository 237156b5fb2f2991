// CIndexLanguagePage: the Language page of the Index Properties dialog (the
// accented letters of seven language choices, the skip-word file and DOS
// text). It shows values and hands them back; the dialog applies them at
// OK. User-interface thread.
#pragma once

#include <QWidget>
#include <array>

#include "indexsettings.h"

class QCheckBox;
class QLineEdit;

class CIndexLanguagePage : public QWidget {
    Q_OBJECT
public:
    explicit CIndexLanguagePage(const CIndexSettings& values, QWidget* parent = nullptr);

    void Read(CIndexSettings& values) const;
    // The box of a language bit (kLanguage... of the character tables).
    QCheckBox* LanguageBox(DWORD bit) const;
    QLineEdit* SkipFileField() const { return m_pSkipFile; }
    QCheckBox* DosTextBox() const { return m_pDosText; }

private:
    struct Language {
        DWORD bit;
        QCheckBox* box;
    };
    std::array<Language, 7> m_languages;
    QLineEdit* m_pSkipFile;
    QCheckBox* m_pDosText;
};
