#include "frame/mainframe.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QScreen>
#include <QSplitter>
#include <QStatusBar>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QUrl>

#include "core/commandids.h"
#include "core/documentpath.h"
#include "core/framestandin.h"
#include "core/helppages.h"
#include "core/messagefill.h"
#include "core/windowplacement.h"
#include "frame/contexthelp.h"
#include "frame/menus.h"
#include "frame/messagepresenter.h"
#include "frame/qthost.h"
#include "host/commandsplit.h"
#include "host/strings.h"
#include "os/dirlist.h"
#include "os/launch.h"
#include "os/readfile.h"
#include "qttext.h"
#include "registry.h"

namespace {

constexpr unsigned kHelpMapUnreadable = 40051;
constexpr unsigned kHelpMapMissing = 40052;
constexpr unsigned kHelpPageFailed = 40071;
constexpr std::size_t kMaxHelpMap = 1u << 20;

}  // namespace

CMainFrame::CMainFrame(QWidget* parent)
    : QMainWindow(parent),
      m_pCommands(new CCommandTable(this)),
      m_pHelp(new CContextHelp(*this, *m_pCommands)),
      m_pSplitter(new QSplitter(Qt::Vertical, this)),
      m_pStatusLabel(new QLabel(this)),
      m_pProgressTimer(new QTimer(this)) {
    setObjectName(QStringLiteral("TovrinMainFrame"));
    setWindowTitle(QStringLiteral("tovrin"));
    m_pFileMenu = BuildMenus(menuBar(), *m_pCommands);
    QToolBar* toolBar = addToolBar(QStringLiteral("Toolbar"));
    toolBar->setObjectName(QStringLiteral("TovrinToolBar"));
    // Docked on any side, never floating: the bar state keeps its side.
    toolBar->setFloatable(false);
    BuildToolBar(toolBar, *m_pCommands);

    m_pStatusLabel->setTextFormat(Qt::PlainText);
    m_pStatusLabel->setMinimumWidth(1);
    statusBar()->addWidget(m_pStatusLabel, 1);
    statusBar()->setSizeGripEnabled(true);

    m_pProgressTimer->setSingleShot(true);
    m_pProgressTimer->setInterval(kProgressIntervalMs);
    connect(m_pProgressTimer, &QTimer::timeout, this, &CMainFrame::OnProgressInterval);

    m_pSplitter->setChildrenCollapsible(false);
    setCentralWidget(m_pSplitter);
    resize(900, 650);
    setAcceptDrops(true);

    connect(qApp, &QApplication::focusChanged, this, &CMainFrame::OnFocusChanged);
    RegisterFrameCommands();
    // A stand-in that keeps what a job started before this window sends
    // hands it over itself, once the window shows the job's index.
    if (CTovrinApp* app = PeekTovrinApp(); app && !dynamic_cast<CFrameStandIn*>(app->GetMainFrame()))
        app->SetMainFrame(this);
}

CMainFrame::~CMainFrame() {
    // The panes' focus leaves as they are destroyed, after this object is
    // no longer a frame: the slot must not run then.
    disconnect(qApp, &QApplication::focusChanged, this, &CMainFrame::OnFocusChanged);
    // The engine must not post to a window that is gone.
    if (CTovrinApp* app = PeekTovrinApp())
        if (app->GetMainFrame() == this) app->SetMainFrame(nullptr);
}

void CMainFrame::RegisterFrameCommands() {
    using namespace cmd;
    CCommandTable& c = *m_pCommands;
    c.SetHandler(
        CommandOwner::kFrame, kViewToolBar,
        [this] {
            for (QToolBar* bar : findChildren<QToolBar*>()) bar->setVisible(!bar->isVisible());
        },
        [this] {
            const auto bars = findChildren<QToolBar*>();
            return CommandState::Checked(!bars.isEmpty() && bars.front()->isVisible());
        });
    c.SetHandler(
        CommandOwner::kFrame, kViewStatusBar,
        [this] { statusBar()->setVisible(!statusBar()->isVisible()); },
        [this] { return CommandState::Checked(statusBar()->isVisible()); });
    c.SetHandler(CommandOwner::kFrame, kAppExit, [this] { close(); });
    c.SetHandler(CommandOwner::kFrame, kShowStatus, [this] { OnProgressPosted(); });
    c.SetHandler(CommandOwner::kFrame, kHelpFinder, [this] { WinHelp(0, 0); });
    c.SetHandler(CommandOwner::kFrame, kHelpUsing, [this] { WinHelp(0, kHelpOnHelp); });
    c.SetHandler(CommandOwner::kFrame, kContextHelp, [this] { m_pHelp->EnterMode(); });
}

void CMainFrame::SetPanes(QWidget* list, QWidget* contents) {
    m_pList = list;
    m_pContents = contents;
    if (list) m_pSplitter->addWidget(list);
    if (contents) m_pSplitter->addWidget(contents);
    if (list && contents) {
        m_pSplitter->setStretchFactor(0, 0);
        m_pSplitter->setStretchFactor(1, 1);
    }
}

void CMainFrame::OnFocusChanged(QWidget*, QWidget* now) {
    if (!now || now->window() != this) return;
    if (m_pList && (now == m_pList || m_pList->isAncestorOf(now)))
        m_pCommands->SetActivePane(CommandOwner::kListPane);
    else if (m_pContents && (now == m_pContents || m_pContents->isAncestorOf(now)))
        m_pCommands->SetActivePane(CommandOwner::kContentsPane);
}

void CMainFrame::PostCommand(unsigned id) {
    // Queued on this window's thread, so commands keep the order posted; the
    // progress the worker showed before a command is on screen when it runs.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            if (id != cmd::kShowStatus) ShowLatestProgress(false);
            m_pCommands->Execute(id);
        },
        Qt::QueuedConnection);
}

void CMainFrame::OnProgressPosted() {
    ShowLatestProgress(false);
    if (!m_pProgressTimer->isActive()) m_pProgressTimer->start();
}

void CMainFrame::OnProgressInterval() {
    if (ShowLatestProgress(true)) m_pProgressTimer->start();
}

bool CMainFrame::ShowLatestProgress(bool release) {
    bool shown = false;
    std::string text;
    if (CTovrinApp* app = PeekTovrinApp(); app && app->TakeStatusMessage(text, release)) {
        SetStatusText(text);
        shown = true;
    }
    if (release ? m_title.TakeOrRelease(text) : m_title.Take(text)) {
        setWindowTitle(FromMessage(text));
        shown = true;
    }
    return shown;
}

void CMainFrame::SetStatusText(const std::string& text) {
    m_strStatusText = FirstCharacters(text, kMaxStatusText);
    m_pStatusLabel->setText(OnOneLine(FromMessage(m_strStatusText)));
    // Shown also while a long operation keeps the event loop from running.
    m_pStatusLabel->repaint();
}

QString CMainFrame::GetStatusText() const { return FromMessage(m_strStatusText); }

void CMainFrame::BringForward() {
    // showNormal() would also drop a maximised state kept under the minimised one.
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    raise();
    activateWindow();
}

void CMainFrame::SetWindowTitle(const std::string& title) {
    if (QThread::currentThread() == thread()) {
        m_title.SetShown(title);
        setWindowTitle(FromMessage(title));
        return;
    }
    // The worker's progress: shown with its status texts, never waited for.
    if (m_title.Set(title))
        QMetaObject::invokeMethod(this, [this] { OnProgressPosted(); }, Qt::QueuedConnection);
}

void CMainFrame::SetDocumentTitle(const std::string& path) {
    const QString title = FromPath(DocumentTitle(path)) + QStringLiteral(" - tovrin");
    m_title.SetShown(title.toStdString());
    setWindowTitle(title);
}

void CMainFrame::SetRecentFiles(const std::vector<std::string>& paths) {
    for (unsigned i = 0; i < cmd::kRecentFileCount; ++i) {
        QAction* action = m_pCommands->Action(cmd::kFileMru1 + i);
        if (!action) continue;
        if (i < paths.size() && !paths[i].empty()) {
            // A '&' of the path is part of the name, not the item's key.
            QString name = FromPath(paths[i]);
            name.replace(QLatin1Char('&'), QStringLiteral("&&"));
            action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(name));
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

void CMainFrame::RestorePlacement() {
    const std::optional<WindowPlacement> placement = WindowPlacement::Load();
    if (!placement) {
        // Left to the window manager, the window's place would be known only
        // after it is shown, and a dialog opened at once (a first start's
        // Index Properties) would be centred where the window is not.
        if (QScreen* screen = QGuiApplication::primaryScreen()) {
            QRect rect(QPoint(), size().boundedTo(screen->availableGeometry().size()));
            rect.moveCenter(screen->availableGeometry().center());
            setGeometry(rect);
            m_normalGeometry = rect;
        }
        return;
    }
    QRect rect(placement->left, placement->top, placement->right - placement->left,
               placement->bottom - placement->top);
    // A screen that went away since must not leave the window out of reach.
    QScreen* screen = QGuiApplication::screenAt(rect.center());
    if (!screen) screen = QGuiApplication::primaryScreen();
    if (screen) {
        const QRect area = screen->availableGeometry();
        rect.setWidth(std::min(rect.width(), area.width()));
        rect.setHeight(std::min(rect.height(), area.height()));
        if (!area.intersects(rect) || !QGuiApplication::screenAt(rect.center()))
            rect.moveCenter(area.center());
    }
    // The same rectangle as saved, the frame left out on both sides: a
    // move() would place the frame's corner where the window's was, and the
    // window would creep down by its title bar at every start.
    setGeometry(rect);
    m_normalGeometry = rect;
}

void CMainFrame::SavePlacement() const {
    if (CTovrinApp* app = PeekTovrinApp())
        if (app->IsCommandLineMode()) return;
    const QRect r = NormalGeometry();
    WindowPlacement placement;
    placement.showCommand = isMinimized()   ? WindowPlacement::kShowMinimized
                            : isMaximized() ? WindowPlacement::kShowMaximized
                                            : WindowPlacement::kShowNormal;
    placement.left = r.left();
    placement.top = r.top();
    placement.right = r.left() + r.width();
    placement.bottom = r.top() + r.height();
    placement.Save();
}

QRect CMainFrame::NormalGeometry() const {
    if (m_normalGeometry.isValid()) return m_normalGeometry;
    return normalGeometry().isValid() ? normalGeometry() : geometry();
}

void CMainFrame::NoteNormalGeometry() {
    // Only while normal: a maximised or minimised window keeps the place it
    // comes back to.
    constexpr Qt::WindowStates kNotNormal =
        Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen;
    if (isVisible() && !(windowState() & kNotNormal)) m_normalGeometry = geometry();
}

void CMainFrame::moveEvent(QMoveEvent* event) {
    QMainWindow::moveEvent(event);
    NoteNormalGeometry();
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    NoteNormalGeometry();
}

namespace {

constexpr const char* kBarState = "TovrinBarState";
QToolBar* ToolBarOf(const QMainWindow& window) { return window.findChild<QToolBar*>(); }

}  // namespace

void CMainFrame::RestoreBarState() {
    QToolBar* bar = ToolBarOf(*this);
    if (!bar) return;
    const std::uint32_t area = RegReadDword(RegRoot::CurrentUser, kBarState, "ToolBarArea", Qt::TopToolBarArea);
    for (Qt::ToolBarArea side : {Qt::LeftToolBarArea, Qt::RightToolBarArea, Qt::TopToolBarArea,
                                 Qt::BottomToolBarArea})
        if (area == std::uint32_t(side) && toolBarArea(bar) != side) addToolBar(side, bar);
    bar->setVisible(RegReadDword(RegRoot::CurrentUser, kBarState, "ToolBar", 1) != 0);
    statusBar()->setVisible(RegReadDword(RegRoot::CurrentUser, kBarState, "StatusBar", 1) != 0);
}

void CMainFrame::SaveBarState() const {
    if (CTovrinApp* app = PeekTovrinApp())
        if (app->IsCommandLineMode()) return;
    if (QToolBar* bar = ToolBarOf(*this)) {
        // isHidden: the user's choice, also while the window itself is hidden.
        RegWriteDword(RegRoot::CurrentUser, kBarState, "ToolBar", bar->isHidden() ? 0 : 1);
        RegWriteDword(RegRoot::CurrentUser, kBarState, "ToolBarArea", std::uint32_t(toolBarArea(bar)));
    }
    RegWriteDword(RegRoot::CurrentUser, kBarState, "StatusBar", statusBar()->isHidden() ? 0 : 1);
}

void CMainFrame::RestoreListHeight() {
    if (!m_pList || !m_pContents) return;
    const int total = std::max(height(), 4);
    const int stored = int(RegReadDword(RegRoot::CurrentUser, "List View", "Height",
                                        std::uint32_t(total / 4)));
    const int list = std::clamp(stored, 20, std::max(20, total - 60));
    m_pSplitter->setSizes({list, std::max(1, total - list)});
}

void CMainFrame::SaveListHeight() const {
    if (!m_pList || !m_pContents) return;
    const QList<int> sizes = m_pSplitter->sizes();
    if (!sizes.isEmpty() && sizes.front() > 0)
        RegWriteDword(RegRoot::CurrentUser, "List View", "Height", std::uint32_t(sizes.front()));
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Closed from the window's frame by the user, who answers what it asks.
    CUserActionScope user(event->spontaneous());
    if (m_closeQuery && !m_closeQuery()) {
        event->ignore();
        return;
    }
    if (m_bSavePlacement) {
        SavePlacement();
        SaveBarState();
    }
    SaveListHeight();
    if (m_onClosing) m_onClosing();
    event->accept();
}

namespace {

std::vector<std::string> DroppedFiles(const QMimeData* data) {
    std::vector<std::string> files;
    if (!data || !data->hasUrls()) return files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile() && !url.toLocalFile().isEmpty()) files.push_back(ToPath(url.toLocalFile()));
    return files;
}

}  // namespace

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (m_dropHandler && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void CMainFrame::dragMoveEvent(QDragMoveEvent* event) {
    if (m_dropHandler && !DroppedFiles(event->mimeData()).empty()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    std::vector<std::string> files = DroppedFiles(event->mimeData());
    if (!m_dropHandler || files.empty()) return;
    event->acceptProposedAction();
    activateWindow();
    QMetaObject::invokeMethod(
        this, [this, files = std::move(files)] { if (m_dropHandler) m_dropHandler(files); },
        Qt::QueuedConnection);
}

void CMainFrame::WinHelp(unsigned data, unsigned command) {
    CTovrinApp* app = PeekTovrinApp();
    const std::string folder = HelpFolder(app ? app->GetProgramFolder() : std::string());
    const std::string mapPath = folder + "/HelpIDs.txt";
    std::string map;
    int err = 0;
    switch (ReadWholeFile(mapPath, kMaxHelpMap, map, err)) {
        case ReadFileResult::ok: break;
        case ReadFileResult::missing:
            AppMessageBox(FillMessage(LoadAppString(kHelpMapMissing), {mapPath}));
            return;
        default:
            AppMessageBox(FillMessage(LoadAppString(kHelpMapUnreadable), {mapPath}));
            return;
    }
    const std::string page = FindHelpPage(folder, map, data, command);
    // A missing page is the page's fault; an opener that cannot start is
    // told by its own name, never as a missing page.
    DirEntry info;
    if (const int missing = GetPathInfo(page, info, true); missing != 0) {
        AppMessageBox(FillMessage(LoadAppString(kHelpPageFailed), {page, missing}));
        return;
    }
    if (const int failed = os::LaunchDetached({kDefaultViewerCommand, page}); failed != 0)
        AppMessageBox(os::LaunchFailureText(kDefaultViewerCommand, failed));
}
