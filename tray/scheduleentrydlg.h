// The dialog for one schedule entry (Add and Edit): index path with Browse,
// start time, interval with its unit, and whether to update rather than
// build. OK checks the interval (a whole number from 1 to 2^31 - 1), the unit
// and the start time and stays open on the field at fault; the entry is read
// with Entry() after OK. Owns only its widgets; user-interface thread.
#pragma once

#include <QDialog>

#include "schedule.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class CScheduleEntryDlg : public QDialog {
    Q_OBJECT
public:
    explicit CScheduleEntryDlg(const CSchedule& preset, QWidget* parent = nullptr);

    // The entry made from the fields (active); meaningful after OK.
    CSchedule Entry() const { return m_entry; }

    QLineEdit* IndexEdit() const { return m_pIndex; }
    QLineEdit* StartEdit() const { return m_pStart; }
    QLineEdit* IntervalEdit() const { return m_pInterval; }
    QRadioButton* UnitButton(int unit) const;  // 1 day, 2 hour, 3 minute
    QCheckBox* UpdateBox() const { return m_pUpdate; }
    QPushButton* BrowseButton() const { return m_pBrowse; }

public slots:
    void accept() override;
    void OnBrowse();

private:
    QLineEdit* m_pIndex;
    QPushButton* m_pBrowse;
    QLineEdit* m_pStart;
    QLineEdit* m_pInterval;
    QButtonGroup* m_pUnits;
    QCheckBox* m_pUpdate;
    CSchedule m_entry;
};
