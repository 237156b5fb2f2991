// Adding files to a zip archive through the zip library, for Copy To. Each
// file goes in under its bare name (a member of that name is replaced),
// encrypted with traditional PKWARE encryption when a password is given, so
// that common unzip tools open the result. The archive is written as a whole
// and replaces the old one only when every file went in: a failure leaves it
// as it was. Problems are shown with the archive's name (zipmessage.h).
// User-interface thread (any one thread at a time).
#pragma once

#include <string>
#include <vector>

// True when files is empty (the library is not called) or every file was
// added; false after telling the user what went wrong.
bool AddFilesToZipArchive(const std::vector<std::string>& files, const std::string& zipFile,
                          const std::string& password);
