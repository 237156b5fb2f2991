/*
 * Starts a build or update on a fresh index document before the main window exists, and hands that
 * document over later.
 */
#include "earlyjob.h"

#include <cassert>

#include "documentpath.h"
#include "host/tovrinapp.h"
#include "tovrindoc.h"

CEarlyJob::CEarlyJob() = default;

CEarlyJob::~CEarlyJob() = default;

bool CEarlyJob::Start(const CommandLine& line, CTovrinApp& host) {
    using A = CommandLine::Action;
    assert(!m_pHost && (line.action == A::kBuild || line.action == A::kUpdate));
    m_pHost = &host;
    host.SetCommandLineMode(true);
    m_pDoc = std::make_unique<CTovrinDoc>();
    m_standIn.Install(host);
    m_pDoc->SetPaneFontLink(&m_heldFonts);
    if (!m_jobLock.Take(line.path)) return false;
    m_strPath = NormalDocumentPath(line.path);
    if (!OpenIndexDocument(*m_pDoc, m_strPath)) {
        m_open = Open::kFailed;
        return false;
    }
    m_open = Open::kOpened;
    m_bStarted = line.action == A::kBuild ? m_pDoc->StartBuild() : m_pDoc->StartUpdate();
    return m_bStarted;
}

// Leaves the job without a document, so a second call gives null.
std::unique_ptr<CTovrinDoc> CEarlyJob::TakeDocument() { return std::move(m_pDoc); }
