// Where the settings of each root live, and the locked read-change-replace
// that writes one value. A root is read from its files in order (the first
// that holds a value wins) and written to one file:
//   current user  $TOVRIN_USER_SETTINGS, else $XDG_CONFIG_HOME/tovrin/user.reg
//   machine       $TOVRIN_MACHINE_SETTINGS, else /etc/xdg/tovrin/machine.reg
//                 when this process can write it, else the per-user overlay
//                 $XDG_CONFIG_HOME/tovrin/machine.reg, read before the
//                 system file and written instead of it.
// A read never locks and never creates anything; it sees a whole file, since
// writers replace files by rename. A write locks the sibling "<file>.lock"
// (waiting for other writers in any process), re-reads the file, changes the
// one line and replaces the file; it refuses a file it cannot parse and
// leaves it untouched. No state; any thread.
#pragma once

#include <string>
#include <vector>

#include "os/readfile.h"
#include "regfile.h"
#include "registry.h"

struct CSettingsFiles {
    std::vector<std::string> m_read;  // in reading order
    std::string m_write;              // empty: the root cannot be written
    unsigned m_folderMode = 0700;     // for folders a write creates
};

CSettingsFiles SettingsFilesFor(RegRoot root);
// Reads one settings file whole; a file that is there but cannot be used is
// reported (settingsproblems.h).
ReadFileResult ReadSettingsFile(const std::string& path, std::string& text);
// The machine files when no variable names them.
CSettingsFiles MachineSettingsFiles(const std::string& systemFile, const std::string& overlayFile,
                                    bool systemWritable);

// The stored bytes of a value; false when no file holds it.
bool ReadSettingsValue(const CSettingsFiles& files, const std::string& keyPath,
                       const std::string& name, std::string& data);
bool WriteSettingsValue(const CSettingsFiles& files, const std::string& keyPath,
                        const std::string& name, RegType type, const std::string& data);
