// CIndexCommands: the main window's Index menu (Build, Update, Edit, Create
// Word Count File, Import Skip Words, Stop), the handling of a worker's end
// and the program-wide dialogs (Preferences, About). It registers its
// handlers in the frame's command table: the document's for the Index
// commands, the application's for Stop, the worker's end commands and the
// dialogs. A worker's end joins the worker first and then decides from its
// outcome whether to save, end the program (command-line runs: status 1
// when the run failed) or give the window its title back and open the
// Search dialog.
// Created by the application object once its main window exists and
// destroyed before it; user-interface thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "workerend.h"

class CTovrinApplication;

// The file dialogs of these commands, replaced by tests.
class CIndexFilePrompter {
public:
    virtual ~CIndexFilePrompter() = default;
    // The word list to merge into the skip words; empty when cancelled.
    virtual std::string AskSkipWordsFile() = 0;
};

class CIndexCommands {
public:
    explicit CIndexCommands(CTovrinApplication& app);
    ~CIndexCommands();
    CIndexCommands(const CIndexCommands&) = delete;
    CIndexCommands& operator=(const CIndexCommands&) = delete;

    void SetFilePrompter(std::unique_ptr<CIndexFilePrompter> prompter);

    void OnIndexBuild();
    void OnIndexUpdate();
    void OnIndexEdit();
    void OnIndexCreateWordCountFile();
    void OnIndexImportSkipWords();
    void OnIndexStop();
    void OnWorkerEnd(WorkerEndCommand command);
    void OnFilePreferences();
    void OnAppAbout();

private:
    void Register();
    // The title the window had when the run started, shown again at its end.
    void StartedWithTitle(const char* prefix);
    void FinishWindow(bool saveInIndexFolder);

    CTovrinApplication& m_app;
    std::unique_ptr<CIndexFilePrompter> m_pPrompter;
    std::string m_strSavedTitle;
    bool m_bTitleSaved = false;
};

// The installed commands object; null before the main window exists.
CIndexCommands* GetIndexCommands();
