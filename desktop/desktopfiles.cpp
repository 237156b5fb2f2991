// tovrin_desktop_files PROGRAMS SHARE AUTOSTART: writes, for the programs
// installed in the folder PROGRAMS, the files the desktop reads: the desktop
// entries and the MIME type below SHARE (applications/, mime/packages/), the
// automation broker's D-Bus service (dbus-1/services/) and TovrinUtil's
// autostart entry in AUTOSTART. Prints each file written, one a line. The
// install runs it; the texts are the ones the main program registers for
// itself, so the two never differ.
#include <QFile>
#include <cstdio>
#include <string>

#include "automation/automationnames.h"
#include "automation/servicefile.h"
#include "core/shellentries.h"
#include "os/errtext.h"
#include "os/replacefile.h"
#include "os/xdg.h"

namespace {

bool Write(const std::string& folder, const std::string& name, const std::string& text) {
    int err = 0;
    const std::string path = folder + "/" + name;
    if (!CreateFolderPath(folder, 0755, err) ||
        !ReplaceFileContents(path, text.data(), text.size(), err)) {
        std::fprintf(stderr, "tovrin_desktop_files: cannot write %s: %s\n", path.c_str(),
                     ErrnoText(err).c_str());
        return false;
    }
    std::printf("%s\n", path.c_str());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: tovrin_desktop_files PROGRAMS SHARE AUTOSTART\n");
        return 2;
    }
    const std::string programs = argv[1], share = argv[2], autostart = argv[3];
    const std::string service =
        AutomationServiceText(QFile::decodeName(QByteArray::fromStdString(programs + "/Tovrin")))
            .toUtf8()
            .toStdString();
    const std::string applications = share + "/applications";
    const bool ok =
        Write(applications, kMainEntryName, DesktopEntryText(programs + "/Tovrin")) &&
        Write(applications, kNoteEntryName, NoteEntryText(programs + "/TovrinNote")) &&
        Write(applications, kTrayEntryName, TrayEntryText(programs + "/TovrinUtil")) &&
        Write(autostart, kTrayEntryName, TrayEntryText(programs + "/TovrinUtil")) &&
        Write(share + "/mime/packages", kMimeFileName, MimeTypeText()) &&
        Write(share + "/dbus-1/services", automation::kBrokerName.toStdString() + ".service",
              service);
    return ok ? 0 : 1;
}
