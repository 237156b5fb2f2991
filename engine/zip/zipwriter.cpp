/*
 * Adds each listed file to a zip archive under its last path component, through the loaded zip
 * library, and encrypts each member when a password is given. The OpenArchive guard discards the
 * pending archive on every early return, so the archive is written only by the final successful
 * close. LibraryText turns an open failure's code into text, and BareFileName strips the folders.
 * Each failure shows one message with the archive's name and stops at that file.
 */
#include "zip/zipwriter.h"

#include "zip/ziplibrary.h"

#include "os/dirlist.h"
#include "zip/zipmessage.h"

namespace {

// Discards the archive's pending changes unless it was closed.
struct OpenArchive {
    zip_t* zip = nullptr;
    // Runs on every return after the open. The success path sets zip to null once close has
    // succeeded, so the destructor then does nothing.
    ~OpenArchive() {
        if (zip) Zip().discard(zip);
    }
};

// When open fails, no zip_t exists to ask for the reason, so the code is wrapped in a zip_error_t.
// The text is copied before error_fini releases it.
std::string LibraryText(int code) {
    zip_error_t error;
    Zip().error_init_with_code(&error, code);
    std::string text = Zip().error_strerror(&error);
    Zip().error_fini(&error);
    return text;
}

// For example, "/tmp/one/a.txt" gives "a.txt". A path ending in '/' gives an empty name, which the
// caller rejects.
std::string BareFileName(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace

bool AddFilesToZipArchive(const std::vector<std::string>& files, const std::string& zipFile,
                          const std::string& password) {
    // Returns before the library is loaded, so no archive file is created.
    if (files.empty()) return true;
    std::string why;
    if (!LoadZipLibrary(&why)) {
        ShowZipMessage("Cannot open the archive: " + why, zipFile);
        return false;
    }
    int code = 0;
    OpenArchive archive;
    // ZIP_CREATE opens an existing archive or starts a new one. A file that is not a zip fails
    // here, and code is set.
    archive.zip = Zip().open(zipFile.c_str(), ZIP_CREATE, &code);
    if (!archive.zip) {
        ShowZipMessage("Cannot open the archive: " + LibraryText(code), zipFile);
        return false;
    }
    for (const std::string& file : files) {
        const std::string name = BareFileName(file);
        DirEntry info;
        // Only regular files: a FIFO or device would hang or never end.
        if (name.empty() || GetPathInfo(file, info, true) != 0 || info.type != EntryType::file) {
            ShowZipMessage("Cannot add " + ShownMemberName(file) + ": not a readable file",
                           zipFile);
            return false;
        }
        // Start 0 with length -1 takes the whole file.
        zip_source_t* source = Zip().source_file(archive.zip, file.c_str(), 0, -1);
        if (!source) {
            ShowZipMessage("Cannot add " + ShownMemberName(file) + ": " + Zip().strerror(archive.zip),
                           zipFile);
            return false;
        }
        const zip_int64_t index =
            Zip().file_add(archive.zip, name.c_str(), source, ZIP_FL_OVERWRITE | ZIP_FL_ENC_GUESS);
        if (index < 0) {
            // A source that file_add did not accept still belongs to the caller. After a
            // successful add, the archive owns it.
            Zip().source_free(source);
            ShowZipMessage("Cannot add " + ShownMemberName(file) + ": " + Zip().strerror(archive.zip),
                           zipFile);
            return false;
        }
        if (!password.empty() &&
            Zip().file_set_encryption(archive.zip, static_cast<zip_uint64_t>(index),
                                    ZIP_EM_TRAD_PKWARE, password.c_str()) != 0) {
            ShowZipMessage(
                "Cannot encrypt " + ShownMemberName(file) + ": " + Zip().strerror(archive.zip),
                zipFile);
            return false;
        }
    }
    if (Zip().close(archive.zip) != 0) {
        ShowZipMessage("Cannot write the archive: " + std::string(Zip().strerror(archive.zip)),
                       zipFile);
        // After a failed close the handle is still open, so the guard can discard it.
        return false;  // the guard discards it
    }
    // Close has freed the handle, so the guard must not discard it.
    archive.zip = nullptr;
    return true;
}
