/*
 * Builds the About box as a fixed grid: the drawn note icon at 32 pixels spans both text rows on
 * the left, the two labels stack on the right, and a lone OK button under both columns accepts the
 * dialog.
 */
#include "noteaboutdlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>

#include "noteicon.h"

CNoteAboutDlg::CNoteAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle("About TovrinNote");
    auto* icon = new QLabel;
    icon->setPixmap(NoteIcon().pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    auto* version = new QLabel("TovrinNote Version 1.0");
    auto* purpose = new QLabel("Saves each note as a dated text file, ready to be indexed.");
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* layout = new QGridLayout(this);
    layout->addWidget(icon, 0, 0, 2, 1);
    layout->addWidget(version, 0, 1);
    layout->addWidget(purpose, 1, 1);
    layout->addWidget(buttons, 2, 0, 1, 2);
    // SetFixedSize pins the dialog to its layout's size hint, so the user cannot resize it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}
