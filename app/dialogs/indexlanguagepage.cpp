/*
 * Builds the Language page from the settings: seven language check boxes, each tied to one
 * language bit, then a skip-file field and the DOS text box. Read rebuilds the language mask from
 * the boxes. LanguageBox finds a box by its bit.
 */
#include "indexlanguagepage.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "index/chartables.h"
#include "qttext.h"

CIndexLanguagePage::CIndexLanguagePage(const CIndexSettings& v, QWidget* parent)
    : QWidget(parent), m_pSkipFile(new QLineEdit), m_pDosText(new QCheckBox(tr("DOS Style Text Files"))) {
    // In the order the page lists them; the bits are the index's.
    struct Row {
        DWORD bit;
        const char* text;
    };
    // The seven rows match the seven slots of m_languages, which the loop below counts over.
    const Row rows[] = {
        {kLanguageDanishNorwegian, "Danish/Norwegian (æøåÆØÅ)"},
        {kLanguageFinnish, "Finnish (åäéöüÅÄÉÖÜ)"},
        {kLanguageFrench, "French (àâéèêëîïôöùûüç +caps)"},
        {kLanguageGerman, "German (ßäöüÄÖÜ)"},
        {kLanguageAllAccented, "All International Characters"},
        {kLanguageSpanish, "Spanish (áéíóúÁÉÍÓÚñü)"},
        {kLanguageSwedish, "Swedish (äöåÄÖÅ)"},
    };
    auto* group = new QGroupBox(tr("Additional Language Characters (Check all that apply)"), this);
    auto* grid = new QGridLayout(group);
    for (std::size_t i = 0; i < m_languages.size(); ++i) {
        auto* box = new QCheckBox(QString::fromUtf8(rows[i].text), group);
        box->setChecked((v.m_nLanguages & rows[i].bit) != 0);
        m_languages[i] = {rows[i].bit, box};
        // Row i % 4 and column i / 4 put the first four boxes in column 0 and the other three in
        // column 1; Spanish, i = 5, lands at row 1, column 1.
        grid->addWidget(box, static_cast<int>(i % 4), static_cast<int>(i / 4));
    }
    auto* hint = new QLabel(tr("For other languages either select All\nor enter the additional "
                               "characters on the options page."),
                            group);
    // Row 4 lies below the tallest column and the hint spans both columns.
    grid->addWidget(hint, 4, 0, 1, 2);

    auto* skipRow = new QFormLayout;
    skipRow->addRow(tr("Word skip file"), m_pSkipFile);
    auto* dosRow = new QHBoxLayout;
    dosRow->addWidget(m_pDosText);
    dosRow->addWidget(new QLabel(tr("(See Help before setting)"), this));
    dosRow->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(skipRow);
    layout->addLayout(dosRow);
    layout->addStretch(1);

    m_pSkipFile->setText(FromPath(v.m_strSkipFile));
    m_pDosText->setChecked(v.m_bDosText);
}

void CIndexLanguagePage::Read(CIndexSettings& v) const {
    // Starting from zero means any bit in the settings that no box covers is cleared by Read.
    v.m_nLanguages = 0;
    for (const Language& l : m_languages)
        if (l.box->isChecked()) v.m_nLanguages |= l.bit;
    v.m_strSkipFile = ToPath(m_pSkipFile->text());
    v.m_bDosText = m_pDosText->isChecked();
}

QCheckBox* CIndexLanguagePage::LanguageBox(DWORD bit) const {
    // Returns null for a bit that none of the seven boxes holds.
    for (const Language& l : m_languages)
        if (l.bit == bit) return l.box;
    return nullptr;
}
