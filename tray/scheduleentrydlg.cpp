/*
 * Builds a form for one schedule entry from a preset and, on OK, turns the fields into a new
 * active CSchedule kept in m_entry. accept() checks the interval, then the unit, then the start
 * time; on the first failure it shows a message, focuses that field and returns without closing.
 * Browse opens an index picker in the index folder, or the current folder when that is not a
 * folder.
 */
#include "scheduleentrydlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <limits>

#include "datetext.h"
#include "os/paths.h"
#include "qttext.h"
#include "registry.h"
#include "scheduledatetext.h"
#include "trayprompts.h"

namespace {

// Options\IndexPath, else the default index folder in the user's data folder.
QString IndexFolder() {
    std::string data;
    std::string fallback;
    // Only when PrepareDataFolder returns 0 is a default index folder offered for a missing
    // Options\IndexPath value.
    if (PrepareDataFolder(data) == 0) fallback = data + "indexes";
    return FromPath(RegReadString(RegRoot::CurrentUser, "Options", "IndexPath", fallback));
}

// A whole number from 1 to 2^31 - 1 written in decimal digits only.
bool ParseInterval(const QString& text, std::int32_t& value) {
    const QString t = text.trimmed();
    // Ten digits are enough for 2147483647, so longer text is refused at once; the cap also keeps
    // v below 10^10, well inside int64 while the loop adds digits.
    if (t.isEmpty() || t.size() > 10) return false;
    std::int64_t v = 0;
    for (QChar c : t) {
        // Only ASCII 0 to 9 pass: a sign, an inner space or a decimal point fails, so "+5" and
        // "1.5" are refused while "007" gives 7.
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
        v = v * 10 + (c.unicode() - '0');
    }
    // Example: "2147483648" has ten digits and passes the length check, but exceeds the int32
    // maximum here and is refused; "0" is refused as below 1.
    if (v < 1 || v > std::numeric_limits<std::int32_t>::max()) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

}  // namespace

CScheduleEntryDlg::CScheduleEntryDlg(const CSchedule& preset, QWidget* parent)
    : QDialog(parent), m_entry(preset) {
    setWindowTitle(tr("Schedule"));

    m_pIndex = new QLineEdit(FromPath(preset.m_strIndex));
    m_pBrowse = new QPushButton(tr("Browse"));
    m_pBrowse->setAutoDefault(true);  // Enter on Browse browses
    auto* indexRow = new QHBoxLayout;
    indexRow->addWidget(m_pIndex, 1);
    indexRow->addWidget(m_pBrowse);

    // Only a start with valid status is shown; otherwise the field starts empty.
    m_pStart = new QLineEdit(
        preset.m_startStatus == DateStatus::valid ? ScheduleDateText(preset.m_start) : QString());
    m_pStart->setPlaceholderText(ShownDateFormat() + QLatin1Char(' ') + ShownTimeFormat());

    m_pInterval =
        new QLineEdit(preset.m_nInterval > 0 ? QString::number(preset.m_nInterval) : QString());
    // Twelve characters leave room for spaces around ten digits, which ParseInterval trims before
    // applying its own ten-character limit.
    m_pInterval->setMaxLength(12);
    auto* intervalRow = new QHBoxLayout;
    intervalRow->addWidget(m_pInterval);
    intervalRow->addWidget(new QLabel(tr("(Must be less than 45 days)")));
    intervalRow->addStretch(1);

    auto* unitBox = new QGroupBox(tr("Interval Unit"));
    auto* unitRow = new QHBoxLayout(unitBox);
    m_pUnits = new QButtonGroup(this);
    const char* unitNames[] = {"Day", "Hour", "Minute"};
    // Button ids 1 to 3 match the unit numbers stored in m_nUnit, so checkedId() yields the unit
    // directly.
    for (int unit = 1; unit <= 3; ++unit) {
        auto* button = new QRadioButton(tr(unitNames[unit - 1]));
        m_pUnits->addButton(button, unit);
        unitRow->addWidget(button);
    }
    unitRow->addStretch(1);
    // A preset unit outside 1 to 3 finds no button, leaving none checked; checkedId() is then -1
    // and accept() asks for a unit.
    if (QAbstractButton* b = m_pUnits->button(preset.m_nUnit)) b->setChecked(true);

    m_pUpdate = new QCheckBox(tr("Just update"));
    m_pUpdate->setChecked(preset.m_bJustUpdate);

    auto* form = new QFormLayout;
    form->addRow(tr("Index"), indexRow);
    form->addRow(tr("Start Time"), m_pStart);
    form->addRow(tr("Interval"), intervalRow);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleEntryDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScheduleEntryDlg::reject);
    connect(m_pBrowse, &QPushButton::clicked, this, &CScheduleEntryDlg::OnBrowse);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(unitBox);
    layout->addWidget(m_pUpdate);
    layout->addWidget(buttons);

    setTabOrder(m_pIndex, m_pBrowse);
    setTabOrder(m_pBrowse, m_pStart);
    setTabOrder(m_pStart, m_pInterval);
    resize(520, sizeHint().height());
}

QRadioButton* CScheduleEntryDlg::UnitButton(int unit) const {
    return qobject_cast<QRadioButton*>(m_pUnits->button(unit));
}

void CScheduleEntryDlg::accept() {
    std::int32_t interval = 0;
    if (!ParseInterval(m_pInterval->text(), interval)) {
        ShowTrayMessage(this, tr("Please enter a positive integer."));
        m_pInterval->setFocus();
        m_pInterval->selectAll();
        return;
    }
    const int unit = m_pUnits->checkedId();
    if (unit < 1) {
        ShowTrayMessage(this, tr("Please choose the interval unit: Day, Hour or Minute."));
        if (QAbstractButton* b = m_pUnits->button(1)) b->setFocus();
        return;
    }
    DATE start = 0;
    if (!ParseOleDate(m_pStart->text(), start)) {
        ShowTrayMessage(this, tr("Invalid start time!"));
        m_pStart->setFocus();
        m_pStart->selectAll();
        return;
    }
    // Built from a default entry: only the fields set below come from the dialog, and every other
    // field of the preset is dropped.
    m_entry = CSchedule{};
    m_entry.m_strIndex = ToPath(m_pIndex->text());
    m_entry.m_start = start;
    m_entry.m_nInterval = interval;
    m_entry.m_nUnit = unit;
    m_entry.m_bJustUpdate = m_pUpdate->isChecked();
    m_entry.m_bActive = true;
    QDialog::accept();
}

void CScheduleEntryDlg::OnBrowse() {
    // A folder that is not there would open the dialog in its parent with
    // the folder's name filled in as the file to open.
    QString folder = IndexFolder();
    if (!QFileInfo(folder).isDir()) folder = QDir::currentPath();
    // An empty path means the picker was left without a choice, so the index field keeps its text.
    const QString path = BrowseForIndex(this, folder);
    if (!path.isEmpty()) m_pIndex->setText(QDir::toNativeSeparators(path));
}
