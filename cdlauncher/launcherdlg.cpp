#include "launcherdlg.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "fontmapping.h"
#include "launchercore.h"
#include "launchericon.h"
#include "qttext.h"

namespace {

// A damaged settings file may ask for a font of millions of pixels, which
// the font engine draws as empty boxes; the heading stays readable below this.
constexpr int kMaxHeadingPixels = 96;
// A heading far longer than a line is cut off at this height rather than
// pushing the buttons and the install text out of the window.
constexpr int kMaxHeadingHeight = 160;
constexpr int kDialogWidth = 320;
constexpr int kDialogHeight = 420;

}  // namespace

CLauncherDlg::CLauncherDlg(const CLauncherCore& core, QWidget* parent) : QDialog(parent), m_core(core) {
    setWindowIcon(LauncherIcon());
    std::string title = m_core.GetIniValue("title");
    setWindowTitle(title.empty() ? QString("CD Launcher for Tovrin") : FromMessage(title));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);

    auto* picture = new QLabel;
    picture->setPixmap(LauncherIcon().pixmap(48, 48));
    picture->setAlignment(Qt::AlignCenter);

    m_heading = new QLabel;
    m_heading->setObjectName("heading");
    // The media's text is shown as written, never taken for markup.
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setAlignment(Qt::AlignCenter);
    m_heading->setWordWrap(true);
    QFont headingFont = FontFromLogFont(m_core.HeadingFont());
    if (headingFont.pixelSize() > kMaxHeadingPixels) headingFont.setPixelSize(kMaxHeadingPixels);
    m_heading->setFont(headingFont);
    m_heading->setMaximumHeight(kMaxHeadingHeight);
    m_heading->setText(FromMessage(m_core.GetIniValue("heading")));

    m_search = new QPushButton("Search Now");
    m_search->setDefault(true);
    m_search->setAutoDefault(true);
    m_search->setFont(FontFromLogFont(CLauncherCore::ButtonFont()));
    m_search->setMinimumHeight(64);
    connect(m_search, &QPushButton::clicked, this, &CLauncherDlg::accept);

    auto* readMe = new QPushButton("Read Me First!");
    connect(readMe, &QPushButton::clicked, this, &CLauncherDlg::OnReadMe);

    auto* installBox = new QGroupBox;
    auto* explain = new QLabel(
        "Create your own indexes of the information on your disk by installing a copy of Tovrin\n\n"
        "NOT REQUIRED TO SEARCH THIS CD");
    explain->setAlignment(Qt::AlignCenter);
    explain->setWordWrap(true);
    auto* install = new QPushButton("Install &Tovrin");
    connect(install, &QPushButton::clicked, this, &CLauncherDlg::OnInstall);
    auto* boxLayout = new QVBoxLayout(installBox);
    boxLayout->addWidget(explain);
    boxLayout->addWidget(install, 0, Qt::AlignHCenter);

    auto* quit = new QPushButton("QUIT");
    // Enter presses the button that has the focus: on QUIT it must not
    // start the search.
    for (QPushButton* b : {readMe, install, quit}) b->setAutoDefault(true);
    connect(quit, &QPushButton::clicked, this, &CLauncherDlg::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(picture);
    layout->addWidget(m_heading);
    layout->addSpacing(6);
    layout->addWidget(m_search);
    layout->addWidget(readMe);
    layout->addSpacing(6);
    layout->addWidget(installBox);
    layout->addStretch();
    layout->addWidget(quit, 0, Qt::AlignHCenter);
    // The keyboard goes through the buttons in the designed order, not in
    // the order they stand on the page.
    setTabOrder(m_search, quit);
    setTabOrder(quit, install);
    setTabOrder(install, readMe);
    // Tall enough for a heading of several lines in a large font.
    resize(kDialogWidth, std::max(kDialogHeight, layout->totalHeightForWidth(kDialogWidth)));
    m_search->setFocus();

    m_tell = [](QWidget* owner, const QString& text) {
        QMessageBox::information(owner, QCoreApplication::applicationName(), text);
    };
    m_ask = [](QWidget* owner, const QString& text) {
        return QMessageBox::question(owner, QCoreApplication::applicationName(), text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    };
}

void CLauncherDlg::SetPrompts(Teller tell, Asker ask) {
    m_tell = std::move(tell);
    m_ask = std::move(ask);
}

void CLauncherDlg::accept() {
    // The start is watched for a moment; the launcher's work is done meanwhile.
    hide();
    const std::string told = m_core.LaunchSearch();
    if (!told.empty()) m_tell(this, FromMessage(told));
    QDialog::accept();
}

void CLauncherDlg::OnReadMe() { m_core.OpenReadMe(); }

void CLauncherDlg::OnInstall() {
    if (!m_ask(this, "This will install the Tovrin program on your hard disk.\n"
                     "This is not required to view this CD but will let you create your own indexes.\n\n"
                     "Do you want to continue with this installation?"))
        return;
    std::string failure = m_core.Install();
    if (!failure.empty()) m_tell(this, FromMessage(failure));
}
