#include "notedlg.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "noteaboutdlg.h"
#include "notefile.h"
#include "noteicon.h"

CNoteDlg::CNoteDlg(std::string folder, QWidget* parent)
    : QDialog(parent), m_folder(std::move(folder)) {
    setWindowTitle("TovrinNote");
    setWindowIcon(NoteIcon());
    setWindowFlags(windowFlags() | Qt::WindowMinMaxButtonsHint);

    auto* menuBar = new QMenuBar(this);
    QMenu* file = menuBar->addMenu("&File");
    // The text after the tab is the shortcut as the menu shows it.
    QAction* save = file->addAction("&Save\tCtrl-s");
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    save->setObjectName("save");
    connect(save, &QAction::triggered, this, &CNoteDlg::accept);
    // Window managers offer no way to add to the window menu: About lives here.
    QMenu* help = menuBar->addMenu("&Help");
    QAction* about = help->addAction("&About TovrinNote...");
    about->setObjectName("about");
    connect(about, &QAction::triggered, this, &CNoteDlg::OnAbout);
    // The shortcut works while the focus is in the text box.
    addAction(save);

    m_edit = new QPlainTextEdit;
    m_edit->setTabChangesFocus(true);
    m_edit->setLineWrapMode(QPlainTextEdit::NoWrap);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &CNoteDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CNoteDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->setMenuBar(menuBar);
    layout->addWidget(m_edit);
    layout->addWidget(buttons);
    resize(460, 320);
    m_edit->setFocus();

    m_showMessage = [](QWidget* owner, const QString& text) {
        QMessageBox::warning(owner, QCoreApplication::applicationName(), text);
    };
}

void CNoteDlg::accept() {
    QString text = m_edit->toPlainText();
    if (text.isEmpty()) {
        QDialog::accept();
        return;
    }
    QByteArray utf8 = text.toUtf8();
    NoteSaveResult result = SaveNote(m_folder, TodayForNoteName(),
                                     NoteFileBytes(std::string(utf8.constData(), utf8.size())));
    if (result.error != 0) {
        // The note stays in the box, so the user can save it again or copy it.
        m_showMessage(this, QString::fromStdString(NoteSaveFailureMessage(result.error, m_folder)));
        m_edit->setFocus();
        return;
    }
    m_savedPath = result.path;
    QDialog::accept();
}

void CNoteDlg::OnAbout() {
    CNoteAboutDlg about(this);
    about.exec();
}
