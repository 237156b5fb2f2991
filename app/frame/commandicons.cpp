#include "frame/commandicons.h"

#include <QAction>
#include <QIcon>

#include "core/commandids.h"
#include "frame/commandtable.h"
#include "frame/deferredthemeicon.h"

namespace {

// A standard icon name, or a drawing of ours (a resource path).
struct CommandIcon {
    unsigned id;
    const char* name;
};

constexpr CommandIcon kIcons[] = {
    {cmd::kFileNew, "document-new"},
    {cmd::kFileOpen, "document-open"},
    {cmd::kFileSave, "document-save"},
    {cmd::kFileSaveAs, "document-save-as"},
    // The standard name is an application's icon, drawn in full colour and
    // so pale beside the flat command icons that the button read as greyed.
    {cmd::kFileEdit, ":/frame/icons/text-edit.svg"},
    {cmd::kFilePrint, "document-print"},
    {cmd::kFileCopyTo, ":/frame/icons/copy-to.svg"},
    {cmd::kFileRunCommand, "system-run"},
    {cmd::kFilePrintSetup, "document-page-setup"},
    {cmd::kFilePreferences, "preferences-system"},
    {cmd::kAppExit, "application-exit"},
    {cmd::kEditCopy, "edit-copy"},
    {cmd::kEditSelectAll, "edit-select-all"},
    {cmd::kSearchFind, "edit-find"},
    {cmd::kSearchFindNext, "go-next"},
    {cmd::kSearchFindPrevious, "go-previous"},
    {cmd::kIndexEdit, "document-properties"},
    {cmd::kIndexBuild, ":/frame/icons/build-index.svg"},
    {cmd::kIndexUpdate, "view-refresh"},
    {cmd::kIndexStop, "process-stop"},
    {cmd::kViewFont, "preferences-desktop-font"},
    {cmd::kViewOutline, ":/frame/icons/outline.svg"},
    {cmd::kViewNextFile, "go-down"},
    {cmd::kViewPreviousFile, "go-up"},
    {cmd::kHelpFinder, "help-contents"},
    {cmd::kContextHelp, ":/frame/icons/context-help.svg"},
    {cmd::kAppAbout, "help-about"},
};

}  // namespace

void SetCommandIcons(CCommandTable& commands) {
    for (const CommandIcon& icon : kIcons) {
        QAction* action = commands.Action(icon.id);
        if (!action) continue;
        const QString name = QString::fromLatin1(icon.name);
        action->setIcon(name.startsWith(QLatin1Char(':')) ? QIcon(name) : DeferredThemeIcon(name));
    }
}
