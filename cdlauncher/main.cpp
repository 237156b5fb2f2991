// CDTovrin: starts the main program on the index that came on the same
// removable media, seeding its settings the first time.
#include <QApplication>
#include <QMessageBox>
#include <clocale>

#include "launchercore.h"
#include "launcherdlg.h"
#include "os/paths.h"
#include "settingsproblems.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    std::string folder;
    // Without /proc the files beside the launcher are looked for here.
    CLauncherCore core(ExecutableFolder(folder) == 0 ? folder : std::string("."));
    if (!core.LoadIni())
        QMessageBox::information(nullptr, QCoreApplication::applicationName(), kLauncherIniFailure);
    for (const std::string& problem : CheckSettingsFiles())
        QMessageBox::warning(nullptr, QCoreApplication::applicationName(), QString::fromStdString(problem));
    CLauncherDlg dialog(core);
    dialog.exec();
    return 0;
}
