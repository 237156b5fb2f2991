/*
 * Builds the Options page from the settings and writes it back in Read, which checks the two
 * word-length fields before storing anything. The Numbers combo's item index is the stored numbers
 * value. The added-character fields pass through the code-page conversions, and the lengths are
 * shown and parsed as decimal integers.
 */
#include "indexoptionspage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QVBoxLayout>

#include "fieldcheck.h"
#include "fieldmessage.h"
#include "index/fileindex.h"
#include "qttext.h"

CIndexOptionsPage::CIndexOptionsPage(const CIndexSettings& v, QWidget* parent)
    : QWidget(parent),
      m_pZip(new QCheckBox(tr("Treat zip files as directories"))),
      m_pTrackAll(new QCheckBox(tr("Track all files"))),
      m_pWordCounts(new QCheckBox(tr("Include word counts"))),
      m_pNumbers(new QComboBox),
      m_pAnywhere(new QLineEdit),
      m_pTrailing(new QLineEdit),
      m_pMinLength(new QLineEdit),
      m_pMaxLength(new QLineEdit) {
    // The item order makes the item index equal the stored value: 0 no numbers, 1 trailing only, 2
    // all.
    m_pNumbers->addItems({tr("No Numbers"), tr("Trailing Numbers Only"), tr("All Numbers")});

    auto* general = new QGroupBox(tr("General Options"), this);
    auto* generalForm = new QFormLayout(general);
    generalForm->addRow(m_pZip);
    generalForm->addRow(m_pTrackAll);
    generalForm->addRow(m_pWordCounts);
    generalForm->addRow(tr("Numbers"), m_pNumbers);
    generalForm->addRow(tr("Minimum Word Length"), m_pMinLength);
    generalForm->addRow(tr("Maximum Word Length"), m_pMaxLength);

    auto* added = new QGroupBox(tr("Additional Characters to Index"), this);
    auto* addedForm = new QFormLayout(added);
    addedForm->addRow(tr("Others anywhere"), m_pAnywhere);
    addedForm->addRow(tr("Others not starting word"), m_pTrailing);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(general);
    layout->addWidget(added);
    layout->addStretch(1);

    m_pZip->setChecked(v.m_bZip);
    m_pTrackAll->setChecked(v.m_bTrackAll);
    m_pWordCounts->setChecked(v.m_bWordCounts);
    // A stored value outside 0 to 2 leaves the combo with no current item.
    m_pNumbers->setCurrentIndex(v.m_nNumbers >= 0 && v.m_nNumbers <= 2 ? v.m_nNumbers : -1);
    m_pAnywhere->setText(FromCp1252(v.m_strAddedAnywhere));
    m_pTrailing->setText(FromCp1252(v.m_strAddedTrailing));
    m_pMinLength->setText(QString::number(v.m_nMinWordLength));
    m_pMaxLength->setText(QString::number(v.m_nMaxWordLength));
}

bool CIndexOptionsPage::Read(CIndexSettings& v) {
    // Both lengths are parsed against the same pair of limits before they are compared with each
    // other.
    int maxLength = 0, minLength = 0;
    // In the order the fields are exchanged: the maximum comes first.
    if (auto refused = CheckIntField(ToCp1252(m_pMaxLength->text()), kMinWordLengthField,
                                     kMaxWordLengthField, maxLength)) {
        // The first refused field ends Read, so a bad maximum is reported before the minimum is
        // even parsed.
        RefuseField(m_pMaxLength, *refused);
        return false;
    }
    if (auto refused = CheckIntField(ToCp1252(m_pMinLength->text()), kMinWordLengthField,
                                     kMaxWordLengthField, minLength)) {
        RefuseField(m_pMinLength, *refused);
        return false;
    }
    // An index with such lengths would find no word at all.
    if (!AreWordLengthsValid(DWORD(minLength), DWORD(maxLength))) {
        // The complaint is placed on the minimum field, for example minimum 12 with maximum 8.
        RefuseField(m_pMinLength, kMinimumAboveMaximum);
        return false;
    }
    // Only reached when all three checks pass, so the settings are written all or nothing and a
    // false return leaves them untouched.
    v.m_bZip = m_pZip->isChecked();
    v.m_bTrackAll = m_pTrackAll->isChecked();
    v.m_bWordCounts = m_pWordCounts->isChecked();
    // The combo's current index is stored as the numbers value.
    v.m_nNumbers = m_pNumbers->currentIndex();
    v.m_strAddedAnywhere = ToCp1252(m_pAnywhere->text());
    v.m_strAddedTrailing = ToCp1252(m_pTrailing->text());
    v.m_nMinWordLength = minLength;
    v.m_nMaxWordLength = maxLength;
    return true;
}
