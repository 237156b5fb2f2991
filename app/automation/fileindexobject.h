// CFileIndexObject: the FileIndex object of an index server
// (com.saltfen.Tovrin.FileIndex at /com/saltfen/Tovrin/FileIndex): the
// document's index members for automation clients. Every member first checks
// that the caller owns the object; the members that touch the index answer
// Error.Busy while a build or update runs or another call waits in a dialog
// (Build and Update answer FALSE instead). Build(ms) and Update(ms) answer
// through a delayed reply when the worker ends or the time is up; the event
// loop keeps serving meanwhile. Owned by the server; user-interface thread.
#pragma once

#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <optional>

class CAutomationServer;

class CFileIndexObject : public QObject, public QDBusContext {
    Q_OBJECT
public:
    explicit CFileIndexObject(CAutomationServer& server);
    ~CFileIndexObject() override;

    // Answers a Build or Update that still waits (the server is ending).
    void AnswerWaitingCall(bool result);

public Q_SLOTS:
    void Quit();
    bool OpenIndex(const QString& path);
    QDBusObjectPath SearchFor(const QString& query);
    bool ShowWindow();
    bool SaveIndex(const QString& path);
    bool Build(int ms);
    bool Update(int ms);
    void AddInclude(const QString& text);
    void AddExclude(const QString& text);
    void RemoveInclude(const QString& text);
    void RemoveExclude(const QString& text);
    void ClearIncludes();
    void ClearExcludes();
    QString GetInclude(int n);
    QString GetExclude(int n);
    void SetNumberHandling(short numbers);
    short GetNumberHandling();
    uint GetInternational();
    void SetInternational(uint languages);
    void SetDOSText(bool on);
    bool GetDOSText();
    void SetAddedCharacters(const QString& anywhere, const QString& trailing);
    QString GetAddedCharacters();
    QString GetAddedTrailing();
    bool GetZip();
    void SetZip(bool on);
    uint GetNumberOfFiles();
    uint GetNumberOfWords();
    uint GetNumberOfBytes();
    double GetTimeCreated();
    QString GetMessages();
    void AddMessage(const QString& text);
    void ClearMessages();
    bool GetTrackAll();
    void SetTrackAll(bool on);
    QDBusObjectPath SearchForEx(const QString& query, const QDBusObjectPath& criteria);
    bool ChangeDrive(short drive);
    bool SetZipEncrypt(const QString& oldPassword, const QString& newPassword, bool store,
                       bool encrypt, bool restrict);
    uint GetZipEncryptFlags();

private Q_SLOTS:
    void OnWaitTick();

private:
    // Admit, then refuse while busy; false when the call was answered.
    bool AdmitIndexCall();
    bool StartAndWait(bool build, int ms);
    QDBusObjectPath Search(const QString& query, const QDBusObjectPath* criteria);

    CAutomationServer& m_server;
    // The Build or Update that waits for the worker.
    std::optional<QDBusMessage> m_waiting;
    qint64 m_nWaitLimit = -1;  // ms; negative: none
    QElapsedTimer m_waitClock;
    QTimer m_waitTimer;
};
