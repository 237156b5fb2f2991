#include "schedulelistdlg.h"

#include <QDialogButtonBox>
#include <algorithm>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "qttext.h"
#include "scheduledatetext.h"
#include "trayprompts.h"

namespace {

// An item that owns its entry and sorts by its whole text without case, so
// the list is ordered by the text of the next run, not by time.
class ScheduleItem : public QTreeWidgetItem {
public:
    explicit ScheduleItem(const CSchedule& entry) : m_entry(entry) {}
    CSchedule m_entry;

    bool operator<(const QTreeWidgetItem& other) const override {
        return SortText().compare(static_cast<const ScheduleItem&>(other).SortText(),
                                  Qt::CaseInsensitive) < 0;
    }

private:
    QString SortText() const { return text(0) + QLatin1Char('\t') + text(1); }
};

std::int64_t NowSeconds(const ScheduleClock& clock) {
    const std::int64_t ms = clock();
    return ms >= 0 ? ms / 1000 : -((-ms + 999) / 1000);
}

}  // namespace

CScheduleListDlg::CScheduleListDlg(const std::vector<CSchedule>& schedule, ScheduleClock clock,
                                   QWidget* parent)
    : QDialog(parent), m_clock(std::move(clock)) {
    setWindowTitle(tr("Schedule"));

    m_pList = new QTreeWidget;
    m_pList->setColumnCount(2);
    m_pList->setHeaderLabels({tr("Time of next run"), tr("Index")});
    m_pList->setRootIsDecorated(false);
    m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_pList->setUniformRowHeights(true);
    m_pList->header()->setSectionsClickable(false);
    m_pList->header()->setStretchLastSection(true);

    auto* add = new QPushButton(tr("Add"));
    auto* remove = new QPushButton(tr("Remove"));
    auto* edit = new QPushButton(tr("Edit"));
    // Enter presses the button that has the focus, OK only from elsewhere.
    for (QPushButton* b : {add, remove, edit}) b->setAutoDefault(true);
    connect(add, &QPushButton::clicked, this, &CScheduleListDlg::OnAdd);
    connect(remove, &QPushButton::clicked, this, &CScheduleListDlg::OnRemove);
    connect(edit, &QPushButton::clicked, this, &CScheduleListDlg::OnEdit);
    connect(m_pList, &QTreeWidget::itemDoubleClicked, this, &CScheduleListDlg::OnEdit);

    auto* side = new QVBoxLayout;
    side->addWidget(add);
    side->addWidget(remove);
    side->addWidget(edit);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(m_pList, 1);
    top->addLayout(side);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CScheduleListDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CScheduleListDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addWidget(buttons);

    // Sorted once: a sort for each of a long schedule's entries takes minutes.
    QTreeWidgetItem* last = nullptr;
    for (const CSchedule& entry : schedule) last = AddItem(entry);
    m_pList->sortItems(0, Qt::AscendingOrder);
    if (last) m_pList->setCurrentItem(last, 0, QItemSelectionModel::NoUpdate);
    FitColumns();
    resize(640, 360);
}

void CScheduleListDlg::FitColumns() {
    // Whenever the entries change: the first added into an empty list would
    // otherwise show its time cut off, and a long index path its file name.
    // The index column is at least as wide as its longest path, so the list
    // scrolls sideways to it; it still fills the list when the paths are short.
    m_pList->resizeColumnToContents(0);
    m_pList->setColumnWidth(0, m_pList->columnWidth(0) + 24);
    m_pList->resizeColumnToContents(1);
}

std::vector<CSchedule> CScheduleListDlg::Schedule() const {
    std::vector<CSchedule> entries;
    for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
        entries.push_back(static_cast<ScheduleItem*>(m_pList->topLevelItem(i))->m_entry);
    return entries;
}

QTreeWidgetItem* CScheduleListDlg::AddItem(const CSchedule& entry) {
    auto* item = new ScheduleItem(entry);
    const std::optional<DATE> next = NextRunDate(entry, NowSeconds(m_clock));
    item->setText(0, next ? ScheduleDateText(*next) : QString());
    item->setText(1, FromPath(entry.m_strIndex));
    m_pList->addTopLevelItem(item);
    return item;
}

void CScheduleListDlg::AddEntry(const CSchedule& entry) {
    QTreeWidgetItem* item = AddItem(entry);
    m_pList->sortItems(0, Qt::AscendingOrder);
    m_pList->setCurrentItem(item, 0, QItemSelectionModel::NoUpdate);
    FitColumns();
}

void CScheduleListDlg::OnAdd() {
    CSchedule preset;
    preset.m_start = 0.125;  // 03:00 as a time alone: daily at 03:00
    preset.m_nInterval = 1;
    preset.m_nUnit = static_cast<std::int32_t>(ScheduleUnit::day);
    if (std::optional<CSchedule> entry = EditScheduleEntry(this, preset)) AddEntry(*entry);
}

void CScheduleListDlg::OnRemove() {
    const int current = m_pList->indexOfTopLevelItem(m_pList->currentItem());
    std::vector<QTreeWidgetItem*> doomed;
    int above = 0;  // removed items above the current one
    for (int i = m_pList->topLevelItemCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* item = m_pList->topLevelItem(i);
        if (!item->isSelected()) continue;
        doomed.push_back(item);
        if (i < current) ++above;
    }
    if (doomed.empty()) return;
    // With a current item, each removal moves it on and reworks the view:
    // emptying a long list took minutes. It is set again once, after them.
    m_pList->setCurrentItem(nullptr);
    for (QTreeWidgetItem* item : doomed) delete item;
    FitColumns();
    const int count = m_pList->topLevelItemCount();
    if (current >= 0 && count > 0)
        m_pList->setCurrentItem(m_pList->topLevelItem(std::min(current - above, count - 1)), 0,
                                QItemSelectionModel::NoUpdate);
}

void CScheduleListDlg::OnEdit() {
    auto* item = static_cast<ScheduleItem*>(m_pList->currentItem());
    if (!item) return;
    std::optional<CSchedule> entry = EditScheduleEntry(this, item->m_entry);
    if (!entry) return;
    delete item;
    AddEntry(*entry);
}
