// CResultsObject: a search's results for an automation client
// (com.saltfen.Tovrin.Results at /com/saltfen/Tovrin/Results/N), a thin
// D-Bus face over CTovrinResults. Its members check the caller and answer
// Error.Busy as the index members do.
// Owned by the server; user-interface thread only.
#pragma once

#include <QDBusContext>
#include <QObject>

#include <memory>

class CAutomationServer;
class CTovrinResults;

class CResultsObject : public QObject, public QDBusContext {
    Q_OBJECT
public:
    CResultsObject(CAutomationServer& server, std::unique_ptr<CTovrinResults> results);
    ~CResultsObject() override;

public Q_SLOTS:
    bool setToStart();
    bool setToNext();
    QString getPath();
    double getModifiedDate();
    uint getRank();
    bool isNearOK();
    uint getCount();
    QString getContents(bool outline, int maxLength);

private:
    bool AdmitCall();

    CAutomationServer& m_server;
    std::unique_ptr<CTovrinResults> m_pResults;
};
