// The index members of the automation FileIndex object that are more than a
// call into the index: the n-th list entry, the zip password change with its
// check of the old password, the flags word, the value ranges of the
// options, the creation time as a date, and opening and saving the document
// in quiet mode. Window-free, over the document; user-interface thread, no
// worker running.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/types.h"
#include "criteria/oledate.h"

class CFileIndex;
class CTovrinDoc;

// The n-th entry counted from 1; n of 1 or less gives the first, an n past
// the end (or an empty list) an empty text.
std::string GetListEntry(const std::vector<std::string>& list, std::int32_t n);

// Replaces the password and its three flags; false and nothing changed when a
// stored password restricts copying, the restriction is to be lifted and
// oldPassword differs from it (exact compare).
bool ChangeZipEncrypt(CFileIndex& index, const std::string& oldPassword,
                      const std::string& newPassword, bool store, bool encrypt, bool restrict);
// store x 4 + encrypt x 2 + restrict.
std::uint32_t GetZipEncryptFlags(const CFileIndex& index);

// The values the number and language options can take.
bool IsValidNumberHandling(std::int32_t numbers);
bool IsValidLanguages(std::uint32_t languages);

// The last-build time as a local OLE date; 0 when it has no local time.
DATE GetTimeCreated(const CFileIndex& index);

// Open and save in quiet mode (messages go to the log); false on failure.
// A save writes a sibling of path and renames it over path, then locks path
// again; the index stays as it was when the save fails.
bool OpenIndexQuietly(CTovrinDoc& doc, const std::string& path);
bool SaveIndexQuietly(CTovrinDoc& doc, const std::string& path);
