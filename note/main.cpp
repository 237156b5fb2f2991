// TovrinNote: files a short note as a dated text file in the notes folder.
#include <QApplication>
#include <QMessageBox>

#include "notedlg.h"
#include "notefile.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The folder is fixed at start, so the note goes where the program was
    // started even if something changes the current folder meanwhile.
    const std::string folder = ReadNotesFolder();
    if (const std::string warning = SettingsWarning(folder); !warning.empty())
        QMessageBox::warning(nullptr, QCoreApplication::applicationName(), QString::fromStdString(warning));
    CNoteDlg dialog(folder);
    dialog.exec();
    return 0;
}
