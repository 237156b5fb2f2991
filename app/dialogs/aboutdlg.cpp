/*
 * Builds the About dialog from a CAboutInfo: a bold version line, a short notice, and the byte,
 * file and word counters right-aligned in a form beside the program's icon, with an OK button that
 * accepts. The counter and version texts are converted from Windows-1252. The labels are kept in
 * members so that tests can read what the dialog shows.
 */
#include "aboutdlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

#include "qttext.h"

CAboutDlg::CAboutDlg(const CAboutInfo& info, QWidget* parent)
    : QDialog(parent),
      m_pBytes(new QLabel(FromCp1252(info.m_strBytes))),
      m_pFiles(new QLabel(FromCp1252(info.m_strFiles))),
      m_pWords(new QLabel(FromCp1252(info.m_strWords))),
      m_pVersion(new QLabel(tr("Tovrin Version %1").arg(FromCp1252(info.m_strVersion)))) {
    setWindowTitle(tr("About Tovrin"));
    QIcon icon = QApplication::windowIcon();
    // When the application has no window icon set, a standard style icon is shown in its place.
    if (icon.isNull()) icon = style()->standardIcon(QStyle::SP_FileDialogContentsView);
    auto* picture = new QLabel;
    // The picture is drawn 48 pixels square and aligned to the top of its row.
    picture->setPixmap(icon.pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop);

    QFont bold = m_pVersion->font();
    bold.setBold(true);
    m_pVersion->setFont(bold);
    for (QLabel* counter : {m_pBytes, m_pFiles, m_pWords})
        counter->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    auto* counters = new QFormLayout;
    counters->addRow(tr("Number of bytes"), m_pBytes);
    counters->addRow(tr("Number of files"), m_pFiles);
    counters->addRow(tr("Unique words"), m_pWords);
    auto* notice = new QLabel(tr("A full-text index and search of your files."));
    notice->setWordWrap(true);

    auto* text = new QVBoxLayout;
    text->addWidget(m_pVersion);
    text->addWidget(notice);
    text->addSpacing(8);
    text->addLayout(counters);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    // Stretch factor 1 gives any extra width to the text column, so the picture keeps its size.
    top->addLayout(text, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Installing the layout on the dialog makes the labels, which were created without a parent,
    // children of the dialog.
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(buttons);
    setMinimumWidth(340);
}
