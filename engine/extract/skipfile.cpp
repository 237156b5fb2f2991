/*
 * Maps an index's skip-list name to a .txt path. A name that fails SafeSkipFileName becomes the
 * default. Reading prefers the data folder's copy, and writing goes to the data folder.
 */
#include "extract/skipfile.h"

#include "base/exceptions.h"
#include "base/file.h"
#include "host/folders.h"
#include "host/tovrinapp.h"

namespace {

std::string InFolder(std::string folder, const std::string& name) {
    // The '/' is added only when it is missing, so "data" and "data/" both give "data/skip.txt"
    // for the name "skip".
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + SafeSkipFileName(name) + ".txt";
}

bool Exists(const std::string& path) {
    CFileStatus status;
    return CFile::GetStatus(path, status) && !(status.m_attribute & 0x10);
}

}  // namespace

std::string SafeSkipFileName(const std::string& name) {
    if (name.empty() || name.find('/') != std::string::npos ||
        name.find("..") != std::string::npos || name.find('\0') != std::string::npos)
        return kDefaultSkipFile;
    return name;
}

std::string WritableSkipFile(const std::string& name) {
    try {
        return InFolder(GetDataFolder(), name);
    } catch (const CFileException&) {
        return {};
    }
}

std::string FindSkipFile(const std::string& name) {
    std::string own = WritableSkipFile(name);
    if (!own.empty() && Exists(own)) return own;
    std::string installed = InFolder(GetTovrinApp()->GetInstalledDataFolder(), name);
    // With no data folder there is no path to write to, so the installed path is returned even
    // when that file is missing.
    if (Exists(installed) || own.empty()) return installed;
    return own;
}
