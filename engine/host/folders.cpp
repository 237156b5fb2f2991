#include "host/folders.h"

#include "base/exceptions.h"
#include "os/paths.h"

namespace {

std::string Checked(int (*prepare)(std::string&)) {
    std::string folder;
    if (int err = prepare(folder); err != 0)
        throw CFileException(CFileException::CauseFromErrno(err), err, folder);
    return folder;
}

}  // namespace

std::string GetPrivateTempFolder() { return Checked(PreparePrivateTempFolder); }
std::string GetPrivateTempFolderIn(const std::string& parent) {
    std::string folder;
    if (int err = PreparePrivateTempFolderIn(parent, folder); err != 0)
        throw CFileException(CFileException::CauseFromErrno(err), err, folder);
    return folder;
}
std::string GetExecutableFolder() { return Checked(ExecutableFolder); }
std::string GetDataFolder() { return Checked(PrepareDataFolder); }
