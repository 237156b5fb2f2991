#include "suiteicon.h"

#include <QFile>
#include <QGuiApplication>
#include <QStandardPaths>

namespace {

const QString kSuiteIconResource = QStringLiteral(":/icons/tovrin.svg");

}  // namespace

QIcon SuiteIcon() { return QIcon(kSuiteIconResource); }

QByteArray SuiteIconSvg() {
    QFile file(kSuiteIconResource);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void UseDesktopIcons() {
    // Platforms without a desktop theme (offscreen) look nowhere by default.
    QStringList paths = QIcon::themeSearchPaths();
    const QStringList shared = QStandardPaths::locateAll(
        QStandardPaths::GenericDataLocation, QStringLiteral("icons"), QStandardPaths::LocateDirectory);
    for (const QString& folder : shared)
        if (!paths.contains(folder)) paths << folder;
    QIcon::setThemeSearchPaths(paths);
    const QString fallback = QString::fromLatin1(kFallbackIconTheme);
    QIcon::setFallbackThemeName(fallback);
    // "hicolor" is what a desktop-less session reports: it holds application
    // icons only, no command icons.
    const QString theme = QIcon::themeName();
    if (theme.isEmpty() || theme == QLatin1String("hicolor")) QIcon::setThemeName(fallback);
    QGuiApplication::setWindowIcon(SuiteIcon());
}
