/*
 * Builds a null-terminated argv pointing into the caller's strings and calls execv, which returns
 * only on failure, leaving errno set.
 */
#include "os/replaceprocess.h"

#include <unistd.h>

#include <cerrno>

namespace os {

int ReplaceProcess(const std::string& path, const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ::execv(path.c_str(), args.data());
    return errno;
}

}  // namespace os
