/*
 * Carries out the automation index members over CFileIndex and CTovrinDoc, turning counts, flags
 * and failures into the values the client sees.
 */
#include "automationindex.h"

#include <new>

#include "index/chartables.h"
#include "index/fileindex.h"
#include "quietscope.h"
#include "tovrindoc.h"

namespace {

// IsValidLanguages refuses any bit outside this mask.
constexpr DWORD kAllLanguages = kLanguageAllAccented | kLanguageDanishNorwegian |
                                kLanguageFinnish | kLanguageFrench | kLanguageGerman |
                                kLanguageSpanish | kLanguageSwedish;

}  // namespace

std::string GetListEntry(const std::vector<std::string>& list, std::int32_t n) {
    // With n of 3 the index is 2, so a two-entry list gives an empty text.
    const std::size_t index = n <= 1 ? 0 : static_cast<std::size_t>(n) - 1;
    return index < list.size() ? list[index] : std::string();
}

bool ChangeZipEncrypt(CFileIndex& index, const std::string& oldPassword,
                      const std::string& newPassword, bool store, bool encrypt, bool restrict) {
    BYTE curStore = 0, curEncrypt = 0, curRestrict = 0;
    const std::string current = index.GetZipEncrypt(&curStore, &curEncrypt, &curRestrict);
    // A restriction can be kept or tightened without the old password, but lifting it needs that
    // password.
    if (!current.empty() && curRestrict && !restrict && oldPassword != current) return false;
    index.SetZipEncrypt(newPassword, store ? 1 : 0, encrypt ? 1 : 0, restrict ? 1 : 0);
    return true;
}

std::uint32_t GetZipEncryptFlags(const CFileIndex& index) {
    BYTE store = 0, encrypt = 0, restrict = 0;
    index.GetZipEncrypt(&store, &encrypt, &restrict);
    // A password that stores and restricts but does not encrypt gives 4 + 1 = 5.
    return (store ? 4u : 0u) + (encrypt ? 2u : 0u) + (restrict ? 1u : 0u);
}

bool IsValidNumberHandling(std::int32_t numbers) { return numbers >= 0 && numbers <= 2; }

bool IsValidLanguages(std::uint32_t languages) { return (languages & ~kAllLanguages) == 0; }

DATE GetTimeCreated(const CFileIndex& index) {
    DATE date = 0.0;
    // The date stays 0 when LocalOleDate fails.
    return LocalOleDate(index.GetLastBuildTime(), date) ? date : 0.0;
}

bool OpenIndexQuietly(CTovrinDoc& doc, const std::string& path) {
    CQuietScope quiet;
    try {
        if (!doc.OnOpenDocument(path)) return false;
        doc.SetPathName(path);
        return true;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool SaveIndexQuietly(CTovrinDoc& doc, const std::string& path) {
    CQuietScope quiet;
    try {
        return doc.OnSaveDocument(path);
    } catch (const std::bad_alloc&) {
        return false;
    }
}
