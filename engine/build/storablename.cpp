/*
 * Rejects a name whose first byte is the store's deleted mark and logs the skipped path; an empty
 * name passes.
 */
#include "build/storablename.h"

#include "host/tovrinapp.h"
#include "store/textstorage.h"
#include "zip/zipmessage.h"

bool CheckStorableName(const std::string& name, const std::string& path) {
    if (name.empty() || static_cast<unsigned char>(name[0]) != CTextStorage::kDeleted) return true;
    GetTovrinApp()->AddToMessageLog("Skipped " + ShownMemberName(path) +
                                    ": a name that begins with the byte 0xFF cannot be stored in "
                                    "the index\n");
    return false;
}
