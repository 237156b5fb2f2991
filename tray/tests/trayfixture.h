// What the tray's Qt tests share: a temporary home for every settings and
// XDG folder, fake suite programs on a temporary Settings\Path that record
// their arguments, a clock the test moves, and message boxes answered by the
// test. One per test function; user-interface thread.
#pragma once

#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <QVector>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <string>

#include "os/localtime.h"
#include "registry.h"
#include "trayprompts.h"

using Record = QStringList;  // program name, then its arguments

class TrayFixture {
public:
    TrayFixture() {
        ::setenv("TZ", "Europe/Berlin", 1);
        ::tzset();
        const QString home = m_dir.path();
        for (const char* name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"})
            ::setenv(name,
                     QFile::encodeName(home + QLatin1Char('/') + QLatin1String(name)).constData(),
                     1);
        ::setenv("TOVRIN_USER_SETTINGS", QFile::encodeName(home + "/user.reg").constData(), 1);
        ::setenv("TOVRIN_MACHINE_SETTINGS", QFile::encodeName(home + "/machine.reg").constData(),
                 1);
        Suite().mkpath(QStringLiteral("."));
        RegWriteString(RegRoot::CurrentUser, "Settings", "Path", SuiteFolder().toStdString());
        for (const char* program : {"Tovrin", "TovrinNote"}) WriteFakeProgram(program);
        SetTrayMessageForTests([this](QWidget*, const QString& text) { m_messages << text; });
        m_now = Moment(2026, 5, 4, 15, 0) * 1000;
    }
    ~TrayFixture() {
        SetTrayMessageForTests({});
        SetBrowseIndexForTests({});
        SetEditEntryForTests({});
    }

    QString Path(const QString& name) const { return m_dir.filePath(name); }
    QString SuiteFolder() const { return Path(QStringLiteral("suite")); }
    QDir Suite() const { return QDir(SuiteFolder()); }
    std::string SchedulePath() const {
        return Path(QStringLiteral("XDG_CONFIG_HOME/tovrin/schedule.dat")).toStdString();
    }

    // The records the fake programs wrote so far, in the order they wrote them.
    QVector<Record> Records() const {
        QFile log(Path(QStringLiteral("log")));
        QVector<Record> records;
        if (!log.open(QIODevice::ReadOnly)) return records;
        for (const QByteArray& r : log.readAll().split('\x1e'))
            if (!r.isEmpty()) {
                Record fields;
                for (const QByteArray& f : r.split('\x1f')) fields << QString::fromUtf8(f);
                records << fields;
            }
        return records;
    }

    static std::int64_t Moment(int y, int mo, int d, int h, int mi, int s = 0) {
        std::int64_t t = 0;
        os::SecondsFromLocalTime({y, mo, d, h, mi, s}, t);
        return t;
    }

    QTemporaryDir m_dir;
    QStringList m_messages;
    std::int64_t m_now = 0;

private:
    // Each start appends one record in a single write, so starts running at
    // the same time never mix their records.
    void WriteFakeProgram(const char* name) {
        QFile script(Suite().filePath(QString::fromLatin1(name)));
        script.open(QIODevice::WriteOnly);
        script.write(
            "#!/bin/sh\nr=$(basename \"$0\")\nfor a in \"$@\"; do r=\"$r$(printf '\\037')$a\"; "
            "done\n"
            "printf '%s\\036' \"$r\" >> '" +
            QFile::encodeName(Path(QStringLiteral("log"))) + "'\n");
        script.close();
        script.setPermissions(script.permissions() | QFileDevice::ExeOwner);
    }
};
