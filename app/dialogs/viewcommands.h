// CViewCommands: the View and Edit commands over the two panes and the
// contents pane's own commands: Outline (the same hit selected again in the
// new text), Hide HTML Tags, All International Characters and DOS Style Text
// (the pane's display only), Next and Previous File (with the file's status
// line), Quick View and Automatic Quick View, Select All, Font (of the active
// pane), Quick Find, Copy and Export of the pane's selection, Print File
// List; typing a word character in the pane opens the Contents Search
// dialog, and its right button starts Quick View; the keypad's + and - in
// either pane switch Outline. After a sort of the list the status line gives
// the shown file's new place.
// Registered in the frame's command table by the application object once the
// main window exists; destroyed before the window. User-interface thread.
#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>
#include <memory>
#include <string>

#include "fontchooser.h"
#include "list/listprinter.h"

class CTovrinApplication;
class QPrinter;

class CViewCommands : public QObject {
    Q_OBJECT
public:
    explicit CViewCommands(CTovrinApplication& app);

    void OnViewOutline();
    void OnViewHideHtml();
    void OnViewInternational();
    void OnViewDosText();
    void OnViewNextFile();
    void OnViewPreviousFile();
    void RunQuickView();
    void OnViewAutoQuickView();
    void OnEditSelectAll();
    // The font dialog for the list when it is the active pane, else for the
    // contents pane; OK gives that pane the chosen font.
    void OnViewFont();
    void SetFontChooser(std::unique_ptr<CFontChooser> chooser) { m_pFontChooser = std::move(chooser); }
    void OnSearchQuickFind();
    void OnEditCopy();
    void OnEditExport();
    // The list on a printer (the print dialog first: OnFilePrintList).
    int PrintList(QPrinter& printer);
    // The titles, widths and rows PrintList prints, each cell as the list
    // shows it.
    CPrintedList ListToPrint() const;
    void OnFilePrintList();
    // The typed character's Contents Search; true when the dialog opened.
    bool OpenContentsSearch(unsigned char typed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Register();
    bool HasSelection() const;
    std::string ViewedFile() const;

    CTovrinApplication& m_app;
    // Kept from the start: the pane cannot be asked for it while it is
    // being destroyed, when its last events still pass the filter.
    QPointer<QWidget> m_paneViewport;
    std::unique_ptr<CFontChooser> m_pFontChooser = std::make_unique<CQtFontChooser>();
};
