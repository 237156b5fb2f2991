// The Schedule dialog: the entries as a two-column list ("Time of next run",
// "Index"), sorted by their text without regard to case, with Add, Remove
// and Edit. It works on copies; Schedule() gives the entries in list order
// once OK closed it, and the frame takes them over. Entries are edited
// through EditScheduleEntry. Owns its copies; user-interface thread.
#pragma once

#include <QDialog>
#include <vector>

#include "schedule.h"
#include "schedulerunner.h"

class QTreeWidget;
class QTreeWidgetItem;

class CScheduleListDlg : public QDialog {
    Q_OBJECT
public:
    // clock: for the next runs shown.
    CScheduleListDlg(const std::vector<CSchedule>& schedule, ScheduleClock clock,
                     QWidget* parent = nullptr);

    // The entries from the top of the list down.
    std::vector<CSchedule> Schedule() const;
    QTreeWidget* List() const { return m_pList; }

public slots:
    void OnAdd();
    void OnRemove();
    void OnEdit();

private:
    // Adds an item for the entry, sorts the list and makes the item current.
    void AddEntry(const CSchedule& entry);
    QTreeWidgetItem* AddItem(const CSchedule& entry);
    void FitColumns();

    ScheduleClock m_clock;
    QTreeWidget* m_pList;
};
