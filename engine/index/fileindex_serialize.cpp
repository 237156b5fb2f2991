// CFileIndex: the index part of the index document (".Tov"): schema 17
// written, schemas 1 to 17 read; the scrambled zip password; the check for
// companion files changed behind the index's back. engine/FORMAT.md gives the
// bytes.
#include <algorithm>
#include <cassert>
#include <random>
#include <string>
#include <vector>

#include "base/archive.h"
#include "base/file.h"
#include "build/includeroots.h"
#include "extract/skipfile.h"
#include "host/strings.h"
#include "host/tovrinapp.h"
#include "index/fileindex.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"

namespace {

constexpr DWORD kSchema = 17;
// The oldest schema whose stores a load keeps; older ones are rebuilt.
constexpr DWORD kFirstKeptSchema = 16;

constexpr unsigned kOldIndex = 40025;
constexpr unsigned kPasswordNeeded = 40006;
constexpr unsigned kCompanionsModified = 40008;

// Prefix (link and header size) of each store's records.
constexpr DWORD kRecordPrefix = 4 + FileRecordHeader::kSize;
constexpr DWORD kSkipPrefix = 4;

// Mixed into every scrambled byte so that the stored string shows neither the
// password nor its pad.
BYTE ScrambleKey(std::size_t i) { return BYTE(0x5A + 31 * i); }

// Everything a load reads, held apart from the index until the whole part has
// been read, so that a damaged document leaves the index as it was.
struct LoadedPart {
    DWORD schema = 0;
    std::vector<std::string> include;
    std::vector<std::string> exclude;
    StorePtr<CFileStorage> files{nullptr, nullptr};
    StorePtr<CTextStorage> words{nullptr, nullptr};
    StorePtr<CTextStorage> skipWords{nullptr, nullptr};
    StorePtr<CFileLinks> links{nullptr, nullptr};
    DWORD lastBuild = 0;
    DWORD files_ = 0;
    DWORD uniqueWords = 0;
    DWORD bytes = 0;
    DWORD contentFiles = 0;
};

[[noreturn]] void RefuseDamaged(CArchive& ar) {
    throw CArchiveException(CArchiveException::genericException,
                            ar.GetFile() ? ar.GetFile()->GetFilePath() : std::string());
}

// An include entry names a folder, file or pattern from the root ("/..."),
// from the current folder ("docs/...", drive-relative) or on every fixed file
// system ("*:", "+:"); an exclude entry is a pattern over full paths. Neither
// is empty or holds a byte that separates entries when typed, so nothing else
// can come from a list the program wrote.
bool IsListEntry(const std::string& entry) {
    if (entry.empty()) return false;
    for (char c : entry)
        if (BYTE(c) < 0x20) return false;
    return true;
}

void RequireListEntries(const std::vector<std::string>& list, CArchive& ar) {
    for (const std::string& entry : list)
        if (!IsListEntry(entry)) RefuseDamaged(ar);
}

// The most records the store could hold, 0 without a store.
template <class Store>
DWORD RecordLimitOf(const Store& store) {
    return store ? store->GetRecordLimit() : 0;
}

}  // namespace

bool CFileIndex::HasDriveRelativeRoots(const std::string& path) {
    try {
        CFile file(path, CFile::modeRead | CFile::shareDenyNone);
        CArchive ar(&file, CArchive::load);
        const DWORD schema = ar.ReadDword();
        if (schema < 1 || schema > kSchema) return false;
        for (const std::string& entry : ar.ReadStringList())
            if (IsRelativeEntry(entry)) return true;
    } catch (const std::exception&) {
        // Not an index this program could open either.
    }
    return false;
}

std::string CFileIndex::ScramblePassword(const std::string& password) {
    std::random_device device;
    std::mt19937 generator(device());
    std::uniform_int_distribution<int> byte(0, 255);
    std::string stored(2 * password.size(), '\0');
    for (std::size_t i = 0; i < password.size(); ++i) {
        const BYTE pad = BYTE(byte(generator));
        stored[2 * i] = char(pad);
        stored[2 * i + 1] = char(BYTE(password[i]) ^ pad ^ ScrambleKey(i));
    }
    return stored;
}

std::string CFileIndex::UnscramblePassword(const std::string& stored) {
    // Only a string of pairs can come from ScramblePassword.
    if (stored.size() % 2 != 0) return {};
    std::string password(stored.size() / 2, '\0');
    for (std::size_t i = 0; i < password.size(); ++i) {
        const BYTE pad = BYTE(stored[2 * i]);
        password[i] = char(BYTE(stored[2 * i + 1]) ^ pad ^ ScrambleKey(i));
    }
    return password;
}

bool CFileIndex::CompanionFilesModified() const {
    const CFileMemory* memories[] = {
        m_pFiles ? &m_pFiles->GetMemory() : nullptr,
        m_pLinks ? &m_pLinks->GetMemory() : nullptr,
        m_pWords ? &m_pWords->GetMemory() : nullptr,
    };
    for (const CFileMemory* memory : memories) {
        // An absent or empty store reads nothing from a companion file, so a
        // change to one cannot hurt it; a temporary file is our own.
        if (!memory || memory->GetCapacity() == 0 || memory->IsTemporary()) continue;
        CFileStatus status;
        if (!CFile::GetStatus(memory->GetFileName(), status)) return true;
        // Whole seconds would miss a change made within the second of the save.
        if (status.m_mtime > m_tArchive ||
            (status.m_mtime == m_tArchive && status.m_mtimeNsec > m_nArchiveNsec))
            return true;
    }
    return false;
}

void CFileIndex::Serialize(CArchive& ar) {
    assert(ar.m_pDocument && "the stores name their companion files after the document");
    if (ar.IsStoring()) {
        ar.WriteDword(kSchema);
        ar.WriteStringList(m_include);
        ar.WriteStringList(m_exclude);
        // Each store moves or copies its backing file to its companion name
        // here and continues on it read-only.
        ar.WriteObject(m_pFiles.get());
        ar.WriteObject(m_pWords.get());
        ar.WriteObject(m_pSkipWords.get());
        ar.WriteObject(m_pLinks.get());
        ar.WriteDword(DWORD(m_tLastBuild));
        ar.WriteDword(m_nFiles);
        ar.WriteDword(m_nWords);
        ar.WriteDword(m_nBytes);
        ar.WriteDword(m_nContentFiles);
        ar.WriteByte(BYTE(m_bZipAsFolders));
        ar.WriteByte(BYTE(m_nNumbers));
        ar.WriteDword(m_nLanguages);
        ar.WriteString(m_strAddedChars);
        ar.WriteString(m_strAddedTrailing);
        ar.WriteDword(m_bDosText);
        ar.WriteDword(m_nMinWordLen);
        ar.WriteDword(m_nMaxWordLen);
        ar.WriteDword(m_bWordCounts);
        ar.WriteDword(m_bTrackAll ? 1 : 0);
        ar.WriteString(m_strSkipFile);
        ar.WriteByte(m_bStorePassword ? 1 : 0);
        ar.WriteByte(m_bEncrypt ? 1 : 0);
        ar.WriteByte(m_bRestrictCopy ? 1 : 0);
        if (m_strZipPassword.empty()) {
            ar.WriteByte(0);
        } else {
            ar.WriteByte(1);
            // Only ever the scrambled form: the password itself never
            // reaches the file.
            if (m_bStorePassword) ar.WriteString(ScramblePassword(m_strZipPassword));
        }
        // The companions as saved: a later change to any of them is newer.
        m_tArchive = std::time(nullptr);
        m_nArchiveNsec = 0;
        bool first = true;
        for (const CFileMemory* memory : {m_pFiles ? &m_pFiles->GetMemory() : nullptr,
                                          m_pLinks ? &m_pLinks->GetMemory() : nullptr,
                                          m_pWords ? &m_pWords->GetMemory() : nullptr}) {
            CFileStatus status;
            if (!memory || memory->GetCapacity() == 0 ||
                !CFile::GetStatus(memory->GetDataFile(), status))
                continue;
            if (first || status.m_mtime > m_tArchive ||
                (status.m_mtime == m_tArchive && status.m_mtimeNsec > m_nArchiveNsec)) {
                m_tArchive = status.m_mtime;
                m_nArchiveNsec = status.m_mtimeNsec;
            }
            first = false;
        }
        return;
    }
    LoadPart(ar);
}

void CFileIndex::LoadPart(CArchive& ar) {
    LoadedPart part;
    part.schema = ar.ReadDword();
    const DWORD schema = part.schema;
    if (schema < 1 || schema > kSchema) {
        throw CArchiveException(CArchiveException::badSchema, ar.GetFile()->GetFilePath());
    }
    part.include = ar.ReadStringList();
    RequireListEntries(part.include, ar);
    part.exclude = ar.ReadStringList();
    RequireListEntries(part.exclude, ar);

    CFileStatus status;
    const bool haveStatus = ar.GetFile()->GetStatus(status);
    const std::time_t archiveTime = haveStatus ? status.m_mtime : 0;
    const long archiveNsec = haveStatus ? status.m_mtimeNsec : 0;

    if (schema < 12) {
        // The file store was a plain text store then; it is rebuilt anyway.
        ar.ReadObject<CTextStorage>();
    } else {
        part.files = OwnStore(ar.ReadObject<CFileStorage>().release());
    }
    part.words = OwnStore(ar.ReadObject<CTextStorage>().release());
    part.skipWords = OwnStore(ar.ReadObject<CTextStorage>().release());
    if (schema <= 12) ar.ReadObject<CFileLinks>();  // an extra postings object, unused
    part.links = OwnStore(ar.ReadObject<CFileLinks>().release());

    part.lastBuild = ar.ReadDword();
    part.files_ = ar.ReadDword();
    part.uniqueWords = ar.ReadDword();
    part.bytes = ar.ReadDword();
    part.contentFiles = schema >= 14 ? ar.ReadDword() : part.files_;

    // Options a schema does not hold keep the index's values, except the two
    // that older indexes always had.
    DWORD zipAsFolders = m_bZipAsFolders;
    DWORD numbers = m_nNumbers;
    DWORD languages = m_nLanguages;
    std::string addedChars = m_strAddedChars;
    std::string addedTrailing = m_strAddedTrailing;
    DWORD dosText = 1;
    DWORD minWordLen = 3;
    DWORD maxWordLen = 0;
    DWORD wordCounts = m_bWordCounts;
    BYTE trackAll = m_bTrackAll;
    std::string skipFile = m_strSkipFile;
    // No setter stores other values: an option out of its range was changed
    // behind the program's back, and would make searches find nothing
    // without a word or an update index by rules nobody chose.
    auto require = [&](bool inRange) {
        if (!inRange) RefuseDamaged(ar);
    };
    if (schema >= 2) require((zipAsFolders = ar.ReadByte()) <= 1);
    if (schema >= 3) require((numbers = ar.ReadByte()) <= 2);
    if (schema >= 4) {
        languages = schema >= 11 ? ar.ReadDword() : ar.ReadByte();
        require((languages & ~kAllLanguageFlags) == 0);
    }
    if (schema >= 5) {
        addedChars = ar.ReadString();
        addedTrailing = ar.ReadString();
    }
    if (schema >= 6) require((dosText = ar.ReadDword()) <= 1);
    if (schema >= 8) {
        minWordLen = ar.ReadDword();
        maxWordLen = ar.ReadDword();
        require(AreWordLengthsValid(minWordLen, maxWordLen));
    }
    if (schema >= 9) require((wordCounts = ar.ReadDword()) <= 1);
    if (schema >= 15) {
        const DWORD stored = ar.ReadDword();
        require(stored <= 1);
        trackAll = BYTE(stored);
    }
    // A stored name is only ever a bare file name: anything else could make
    // a build read a list from another folder.
    if (schema >= 16) skipFile = SafeSkipFileName(ar.ReadString());

    BYTE storePassword = m_bStorePassword;
    BYTE encrypt = m_bEncrypt;
    BYTE restrictCopy = m_bRestrictCopy;
    bool hasPassword = false;
    bool passwordRead = false;
    std::string password;
    if (schema >= 17) {
        BYTE flags[4];
        for (BYTE& flag : flags) require((flag = ar.ReadByte()) <= 1);
        storePassword = flags[0];
        encrypt = flags[1];
        restrictCopy = flags[2];
        hasPassword = flags[3] != 0;
        if (hasPassword && storePassword) {
            password = UnscramblePassword(ar.ReadString());
            passwordRead = true;
        }
    }

    // Stores of another shape than the index gives them would be misread.
    if (schema >= kFirstKeptSchema) {
        if (part.words) part.words->RequirePrefix(kRecordPrefix);
    }
    if (part.skipWords) part.skipWords->RequirePrefix(kSkipPrefix);

    // The whole part has been read: from here on nothing can fail.
    m_include.insert(m_include.end(), part.include.begin(), part.include.end());
    m_exclude.insert(m_exclude.end(), part.exclude.begin(), part.exclude.end());
    m_tArchive = archiveTime;
    m_nArchiveNsec = archiveNsec;
    m_pTempLinks.reset();
    m_pFiles = std::move(part.files);
    m_pWords = std::move(part.words);
    m_pSkipWords = std::move(part.skipWords);
    m_pLinks = std::move(part.links);
    m_tLastBuild = std::time_t(part.lastBuild);
    // The counters size tables and progress steps; a damaged one must not
    // claim more records than the stores could hold (counting them would
    // walk the whole store).
    const DWORD records = RecordLimitOf(m_pFiles);
    m_nFiles = std::min(part.files_, records);
    m_nContentFiles = std::min(part.contentFiles, records);
    m_nWords = std::min(part.uniqueWords, RecordLimitOf(m_pWords));
    m_nBytes = part.bytes;
    m_bZipAsFolders = zipAsFolders;
    m_nNumbers = numbers;
    m_nLanguages = languages;
    m_strAddedChars = addedChars;
    m_strAddedTrailing = addedTrailing;
    m_bDosText = dosText;
    m_nMinWordLen = minWordLen;
    m_nMaxWordLen = maxWordLen;
    m_bWordCounts = wordCounts;
    m_bTrackAll = trackAll;
    m_strSkipFile = skipFile;
    m_bStorePassword = storePassword;
    m_bEncrypt = encrypt;
    m_bRestrictCopy = restrictCopy;

    CTovrinApp* app = GetTovrinApp();
    if (schema < kFirstKeptSchema) {
        // Empty stores, counters and last-build time 0: the next update
        // performs a full build. The skip words stay as loaded.
        CreateStorages();
        AppMessageBoxId(kOldIndex);
    } else if (schema == kSchema) {
        if (passwordRead) {
            m_strZipPassword = password;
        } else if (hasPassword && !app->IsCommandLineMode()) {
            std::string typed;
            if (app->AskPassword(LoadAppString(kPasswordNeeded), typed)) m_strZipPassword = typed;
        }
        if (!app->IsCommandLineMode() && CompanionFilesModified()) {
            AppMessageBoxId(kCompanionsModified);
        }
    }
    BuildCharTables();
}
