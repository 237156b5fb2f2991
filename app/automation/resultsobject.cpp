/*
 * Holds a CTovrinResults it owns and forwards each slot to it, but only after AdmitCall passes; a
 * refused call returns false, 0 or empty text without touching the results.
 */
#include "resultsobject.h"

#include "automationserver.h"
#include "qttext.h"
#include "tovrinresults.h"

CResultsObject::CResultsObject(CAutomationServer& server, std::unique_ptr<CTovrinResults> results)
    : m_server(server), m_pResults(std::move(results)) {}

CResultsObject::~CResultsObject() = default;

// Busy like the index members: while a worker rewrites the stores or a call
// waits in a dialog halfway through loading an index.
bool CResultsObject::AdmitCall() {
    return m_server.Admit(*this) && !m_server.RefuseIfBusy(*this);
}

// && stops evaluation early, so the results cursor moves only for an admitted call.
bool CResultsObject::setToStart() { return AdmitCall() && m_pResults->SetToStart(); }

bool CResultsObject::setToNext() { return AdmitCall() && m_pResults->SetToNext(); }

QString CResultsObject::getPath() {
    if (!AdmitCall()) return {};
    return QString::fromStdString(m_pResults->GetPath());
}

double CResultsObject::getModifiedDate() { return AdmitCall() ? m_pResults->GetModifiedDate() : 0.0; }

uint CResultsObject::getRank() { return AdmitCall() ? m_pResults->GetRank() : 0; }

bool CResultsObject::isNearOK() { return AdmitCall() && m_pResults->IsNearOK(); }

uint CResultsObject::getCount() { return AdmitCall() ? m_pResults->GetCount() : 0; }

// The text is converted with FromCp1252 before the length check; RefuseIfTooLong answers the call
// itself when the text is over its limit.
QString CResultsObject::getContents(bool outline, int maxLength) {
    if (!AdmitCall()) return {};
    QString text = FromCp1252(m_pResults->GetContents(outline, maxLength));
    if (m_server.RefuseIfTooLong(*this, text)) return {};
    return text;
}
