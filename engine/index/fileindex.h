// CFileIndex: one index. It holds the index options (word lengths, numbers,
// languages, added characters, DOS text, archives as folders, word counts,
// tracking of all files, skip-word list), the include and exclude lists, the
// counters and last-build time, the three character tables, the HTML entity
// map, the zip password settings and the five stores that hold its records
// and postings. It owns its stores. The document owns one index by value.
//
// Threads: the user-interface thread changes options and lists only while no
// worker runs; during a build or update the one worker thread owns the whole
// object. There are no locks.
//
// The fields are public so that the settings pages, the document and the
// automation methods can read them; change an option only through its setter,
// which rebuilds the character tables and clears the last-build time.
//
// The class is implemented across several files, one concern each:
// fileindex.cpp (construction and reset), fileindex_options.cpp (setters),
// fileindex_paths.cpp (include and exclude lists), fileindex_tempfolder.cpp,
// chartables.cpp (character tables), with the free helpers of lowercase.h,
// chartables.h and entities.h; word extraction, build, update, query and the
// stored form have files of their own.
#pragma once

#include <array>
#include <ctime>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/archive.h"
#include "base/types.h"
#include "extract/skipwordscanner.h"
#include "extract/wordscanner.h"
#include "index/chartables.h"
#include "index/lowercase.h"

class CFileStorage;
class CTextStorage;
class CFileLinks;
class CWordLinks;
class CVolumeTable;
class CSearchCriteria;

// An owned store. The deleter is bound where the store is made (OwnStore), so
// this header and the index's own files need only the stores' names.
template <class T>
using StorePtr = std::unique_ptr<T, void (*)(T*)>;

template <class T>
StorePtr<T> OwnStore(T* store) {
    return StorePtr<T>(store, [](T* p) { delete p; });
}

template <class T, class... Args>
StorePtr<T> MakeStore(Args&&... args) {
    return OwnStore(new T(std::forward<Args>(args)...));
}

// Walks an include or exclude list: GetIncludeHeadPosition, then GetNextPath
// until the position is false. Valid while the list is not changed.
struct PathPosition {
    const std::vector<std::string>* m_pList = nullptr;
    std::size_t m_nIndex = 0;
    explicit operator bool() const { return m_pList != nullptr; }
};

using CharTable = std::array<BYTE, 256>;

// Values of m_tLastBuild besides a real time.
constexpr std::time_t kOptionsChanged = 0;  // the next update is a full build
constexpr std::time_t kNeverBuilt = 1;

// The last-build time of a build or update that started at `started`. A run
// sees a file as it was when the walk reached it, so the time is taken when
// the run starts; and since stored times have whole seconds and the check is
// "later than", it is one second earlier still, so that a file changed in that
// very second is newer for the next update.
inline std::time_t LastBuildTimeFor(std::time_t started) { return started - 1; }

// The word lengths an index can be given: each 0 to 255, and below a maximum
// (0: a bound by kind of text) a minimum of at most one more, since words up
// to one character longer than the maximum are taken. Others find nothing.
constexpr DWORD kLongestWordLength = 255;
inline bool AreWordLengthsValid(DWORD minLength, DWORD maxLength) {
    return minLength <= kLongestWordLength && maxLength <= kLongestWordLength &&
           (maxLength == 0 || minLength <= maxLength + 1);
}

// Query evaluation (index/fileindex_search.cpp, query/).
class CHitMap;

// Serialisable as "CFileIndex", schema 0; the document calls Serialize
// directly, first in its own part.
class CFileIndex : public CObject {
    TOVRIN_DECLARE_SERIAL(CFileIndex)
public:
    CFileIndex();
    ~CFileIndex() override;
    CFileIndex(const CFileIndex&) = delete;
    CFileIndex& operator=(const CFileIndex&) = delete;

    // ---- Construction, reset, options, tables and path lists ----

    // Empties both lists, deletes the five stores and sets every option to
    // its default, the languages from the user's locale. Keeps the skip file
    // name, the zip password settings, the times, the counters.
    void ResetIndex();
    // Rebuilds m_wordStart and m_wordInner from the letters, the number
    // option, the language flags and the added characters.
    void BuildCharTables();

    // Parses text into entries (tab, line feed and carriage return separate
    // them; a double quote starts an entry that may hold them) and appends
    // those not yet in the list. Marks the options changed, whatever the text.
    void AddPathsToList(const char* text, std::vector<std::string>& list);
    void AddInclude(const char* text) { AddPathsToList(text, m_include); }
    void AddExclude(const char* text) { AddPathsToList(text, m_exclude); }
    // Remove the first entry equal to the text; leave the last-build time.
    void RemoveInclude(const std::string& entry);
    void RemoveExclude(const std::string& entry);
    void ClearIncludes() { m_include.clear(); }
    void ClearExcludes() { m_exclude.clear(); }
    PathPosition GetIncludeHeadPosition() const;
    PathPosition GetExcludeHeadPosition() const;
    // The entry at pos; pos moves to the next one (false after the last).
    std::string GetNextPath(PathPosition& pos) const;

    // Each setter does nothing when the value is unchanged; otherwise it
    // stores it and marks the options changed.
    void SetMinWordLength(DWORD length);
    void SetMaxWordLength(DWORD length);    // 0: a bound by kind of text
    void SetNumberHandling(DWORD numbers);  // 0 none, 1 inside words, 2 anywhere
    void SetInternational(DWORD languages);
    void SetDOSText(DWORD dosText);
    void SetAddedCharacters(const std::string& anywhere, const std::string& trailing);
    void SetTrackAll(BYTE trackAll);
    void SetZip(DWORD zipAsFolders);
    void SetIncludeWordCounts(DWORD wordCounts);

    void SetLastBuildTime(std::time_t t) { m_tLastBuild = t; }
    std::time_t GetLastBuildTime() const { return m_tLastBuild; }
    DWORD GetZip() const { return m_bZipAsFolders; }
    DWORD GetIncludeWordCounts() const { return m_bWordCounts; }
    std::string GetAddedCharacters() const { return m_strAddedChars; }
    std::string GetAddedTrailing() const { return m_strAddedTrailing; }

    // The zip password settings; the last-build time stays.
    void SetZipEncrypt(const std::string& password, BYTE store, BYTE encrypt, BYTE restrictCopy);
    std::string GetZipEncrypt(BYTE* store, BYTE* encrypt, BYTE* restrictCopy) const;

    // Makes sure the application's temporary folder exists, creating each
    // missing level. Tells the user (40026, 40027, 40028) and throws
    // CUserException when it cannot.
    void CreateZipTempFolder();

    // ---- Search criteria (criteria/fileindex_criteria.cpp) ----
    // Whether the file-store record at offset `record` passes the criteria
    // (criteria/criteriafilter.h); its folder patterns see the parent
    // folder's path, or the record's own text for a folder or volume. False
    // when the offset names no record. The deleted mark is not looked at.
    bool MatchesCriteria(DWORD record, const CSearchCriteria& criteria) const;

    // ---- Word extraction and skip words (fileindex_words.cpp) ----
    // Worker thread, during a build or update; the stores must exist.

    // Indexes the words of the file at path for the file record fileRecord.
    // A file that cannot be opened or read is passed over quietly (the words
    // found before a read failure stay); a stop request throws CUserException.
    void IndexFileContents(const std::string& path, DWORD fileRecord);
    // The same for a file indexed before under a record now replaced by
    // fileRecord: it stays one file with contents, and its bytes replace
    // oldSize (the size the old record holds) in the byte count.
    void IndexFileContentsAgain(const std::string& path, DWORD fileRecord, DWORD oldSize);
    // Tokenizes one chunk in place (it begins with the carry-over text) and
    // leaves the unfinished tail in m_strCarry.
    void ExtractWords(char* buffer, std::size_t length, DWORD fileRecord, bool html);
    // The character of an HTML reference name (no '&', no ';'); a blank for
    // a name not in the map.
    BYTE DecodeEntity(const char* name) const;
    // Records one occurrence of a lower-cased word in a file.
    void AddWord(const char* word, DWORD fileRecord);
    // Rebuilds the skip store from the skip list; false after telling the
    // user (40033), with the store as far as it got.
    bool LoadSkipWords();
    void ExtractSkipWords(char* buffer, std::size_t length);
    void AddSkipWord(const char* word);
    std::string GetSkipFileName() const { return m_strSkipFile; }
    // User-interface thread, no worker running: a changed name (a bare file
    // name, else "skip") marks the options changed and makes sure the list
    // exists.
    void SetSkipFileName(const std::string& name);
    // Merges a word list (the first word of each line) into the skip list and
    // rewrites it; tells the user how it went (40034, 40035, 40036).
    bool ImportSkipWords(const std::string& path);

    // ---- Build (fileindex_build.cpp) ----
    // Worker thread; the index belongs to the run. A stop request ends a run
    // with CUserException; a failure in the walk or the link pass discards
    // the new stores it names and passes the exception on.

    // Full build from the include list. The stores, counters and last-build
    // time it replaces stay until it ends well: a build that fails or is
    // stopped leaves the index as it was, so saving it changes nothing.
    void Build();
    // Empties the index: counters 0, last-build time 0, new file and word
    // stores, no postings.
    void CreateStorages();
    void IndexIncludedFiles();  // CollectFiles, then BuildLinks
    void CollectFiles();
    // Turns the postings stream into postings blocks and deletes the stream.
    void BuildLinks();
    // The walk roots ('/' paths ending in '/', none inside another), as the
    // user typed them.
    void ExpandIncludeRoots(std::vector<std::string>& roots);
    void AddIncludeRoot(const std::string& entry, std::vector<std::string>& roots);
    // The file-name patterns of the include entries that apply to folder.
    void GetFolderPatterns(const char* folder, std::vector<std::string>& patterns);
    bool PathMatchesPattern(const char* folder, const char* entry);
    bool MatchesAnyPattern(const char* name, const std::vector<std::string>& patterns) const;
    bool IsExcluded(const char* path) const;
    // Records and walks folder (ending in '/'): sub-folders depth-first in
    // byte order, links to folders and other non-regular entries left out.
    void IndexFolder(const std::string& folder, DWORD folderRecord, DWORD volumeRecord);
    static bool IsArchiveFile(const std::string& name);  // ".zip" or ".qwk"
    // (fileindex_zip.cpp) The members of the archive file archiveFile as the
    // folder archivePath + '/', with the include patterns of the folder that
    // holds it: wanted members are extracted into private copies below the
    // application's temporary folder, indexed and deleted; with track-all the
    // others get records without words; nested archives become folders in
    // turn (at most kMaxArchiveNesting deep). An update reads each archive
    // once, however often it meets it. In an update, known members not
    // newer than the last build are passed by, newer ones are indexed under
    // new records, and records of members the archive lost are marked
    // deleted. Members that cannot be read are told to the user once per
    // archive and skipped; a stop request throws CUserException. The
    // temporary folder is cleaned whatever happens.
    void IndexZipArchive(const std::string& archiveFile, const std::string& archivePath,
                         const std::vector<std::string>& patterns, DWORD volumeRecord);

    // ---- Update (fileindex_update.cpp) ----
    // Worker thread; the index belongs to the run.

    // Brings a saved index up to date on copies of its companion files (the
    // next save commits them), or performs a full build when it was never built, its options changed, a store is
    // missing or the companion files changed behind its back; a build that
    // fails leaves the index as it was before the update. A companion that
    // another process holds is told to the user (one message per store) and
    // ends the update with CUserException before anything changed. Any later
    // failure (a stop request included) puts the stores that are left back to
    // read-only, clears the last-build time so that the next update is a full
    // build, and passes the exception on. Run from a folder where a
    // drive-relative root is missing, it says so and changes nothing.
    void Update();
    // The pass over the records that exist when it starts: vanished files and
    // folders are marked deleted, changed files re-indexed under new records,
    // changed folders walked again, changed archives indexed again. Only
    // records on fixed and remote volumes are examined.
    void UpdateExistingFiles();

    // ---- Index services (fileindex_services.cpp); user-interface thread ----

    // Marks a file record deleted in the companion file; nothing for 0, and
    // nothing when another program holds the file.
    void RemoveFile(DWORD record);
    // The file record with that full path; 0 when none.
    DWORD FindFile(const char* path) const;
    // Writes "word,files,occurrences" lines for the words that more than
    // percent % of the files with contents hold; tells the user (40038).
    // Throws CFileException when the file cannot be written.
    void CreateWordCountFile(const std::string& path, double percent);

    // ---- Stored form (fileindex_serialize.cpp) ----
    // User-interface thread, no worker running.

    // The index part of the index document: schema 17 written, 1 to 17 read.
    // ar.m_pDocument must be the document that owns this index (the stores
    // name their companion files after it). Loading follows the document's
    // reset; it asks the host for a zip password that is needed but not
    // stored (not in command-line mode), rebuilds an index of schema 15 or
    // older (40025) and warns about companion files changed since the save
    // (40008). A damaged part is refused (CArchiveException, or CUserException
    // after a message) and leaves the index as it was.
    void Serialize(CArchive& ar) override;
    // Whether the index document at path has a drive-relative include entry
    // (read from its start alone); false when it cannot be read.
    static bool HasDriveRelativeRoots(const std::string& path);
    // A reversible form twice as long as the password, different at each call.
    static std::string ScramblePassword(const std::string& password);
    // The password of a scrambled string; empty for one of odd length.
    static std::string UnscramblePassword(const std::string& stored);
    // True when the companion file of the file, postings or word store cannot
    // be read or is newer than m_tArchive to the nanosecond (absent and empty
    // stores, and stores running on a temporary file of ours, excepted).
    bool CompanionFilesModified() const;

    // ---- Options ----
    DWORD m_nMinWordLen = 3;
    DWORD m_nMaxWordLen = 16;  // 0: 100 for text, 20 for binary chunks
    DWORD m_nNumbers = 0;      // 0 no digits, 1 digits after the first character, 2 anywhere
    DWORD m_nLanguages = 0;    // kLanguage... flags of chartables.h
    DWORD m_bDosText = 0;
    std::string m_strAddedChars;     // word characters anywhere
    std::string m_strAddedTrailing;  // word characters after the first one
    DWORD m_bZipAsFolders = 0;       // ".zip" and ".qwk" files are walked as folders
    DWORD m_bWordCounts = 1;         // postings carry occurrence counts
    BYTE m_bTrackAll = 1;            // every walked file gets a record

    // ---- Include and exclude lists, entries as the user typed them ----
    std::vector<std::string> m_include;
    std::vector<std::string> m_exclude;

    // ---- Build state and counters ----
    // kNeverBuilt, kOptionsChanged, or the time of the last build or update.
    std::time_t m_tLastBuild = kNeverBuilt;
    // The index document's time: modified time when loaded, save time after a
    // save. Companion files newer than it were changed behind our back.
    std::time_t m_tArchive = 0;
    long m_nArchiveNsec = 0;  // the nanoseconds of m_tArchive
    DWORD m_bUpdating = 0;
    DWORD m_nFiles = 0;         // volume, folder and file records added
    DWORD m_nContentFiles = 0;  // files whose contents were indexed
    DWORD m_nWords = 0;         // unique words
    DWORD m_nBytes = 0;         // bytes indexed

    // ---- Character tables, indexed by the unsigned byte ----
    CharTable m_wordStart{};  // may begin a word (and stand anywhere in it)
    CharTable m_wordInner{};  // may stand in a word after its first character
    CharTable m_control{};    // control codes 1-6, 8 and 14-31

    // ---- Word extraction and skip words ----
    // HTML entity name (compared with case) to character code.
    std::unordered_map<std::string, BYTE> m_entities;
    std::string m_strSkipFile = "skip";  // bare name of the skip list, without ".txt" (extract/skipfile.h)
    std::string m_strCarry;              // unfinished word carried to the next chunk

    // ---- Stores ----
    StorePtr<CFileStorage> m_pFiles{nullptr, nullptr};      // file, folder and volume records
    StorePtr<CTextStorage> m_pWords{nullptr, nullptr};      // word records
    StorePtr<CTextStorage> m_pSkipWords{nullptr, nullptr};  // skip words
    // The postings stream of a running build or update.
    StorePtr<CWordLinks> m_pTempLinks{nullptr, nullptr};
    StorePtr<CFileLinks> m_pLinks{nullptr, nullptr};  // postings blocks

    // ---- Zip password settings, stored with the index ----
    BYTE m_bStorePassword = 0;
    BYTE m_bEncrypt = 0;       // files copied into an archive are encrypted
    BYTE m_bRestrictCopy = 0;  // encrypted members are decrypted for viewing only
    std::string m_strZipPassword;

    // ---- Query evaluation (fileindex_search.cpp) ----
    // User-interface thread, no worker running. The phrase is lower-cased
    // (LowerCaseCopy) and its syntax checked by the caller. Items combine left
    // to right without precedence; a skipped term, an empty term or a group of
    // them is neutral: it adds nothing to an OR, restricts nothing in an AND.

    // Adds the files that satisfy the phrase and pass the criteria to map
    // (never empties it: a phrase that begins with an operator works on what
    // it holds). Replaces m_strIgnored. A stop request throws CUserException,
    // a damaged postings chain CArchiveException; map keeps what was added.
    void Search(const std::string& phrase, const CSearchCriteria& criteria, CHitMap& map);
    // The terms the last Search skipped, each after a blank.
    std::string GetSkippedWords() const { return m_strIgnored; }
    // Whether a store's file was found cut short (and the user told so): a
    // search or update that ended with CUserException was refused, not
    // stopped.
    bool HasStoreCutShort() const;

    // kNeutral: a skipped term, which stands for every file; kEmpty: nothing
    // was asked, and the item changes nothing whatever its operator.
    enum class TermResult { kFiles, kNeutral, kEmpty };
    // Adds the files of one term (words, '*' and '?' wildcards, sound-alike
    // codes when the criteria ask for them). kNeutral for a skipped term and
    // kEmpty for an empty one, which add nothing; a term against the number
    // option tells the user (40037) and adds nothing, as a term.
    TermResult SearchTerm(std::string_view term, const CSearchCriteria& criteria, CHitMap& map);
    // Every record with a parent that passes the criteria, hit count 0.
    void AddAllFiles(const CSearchCriteria& criteria, CHitMap& map);
    // The newest file of a word record and the files of its postings chain.
    void AddWordHits(DWORD word, const CSearchCriteria& criteria, CHitMap& map);
    // Adds or updates one file (in folder, its parent record): count is
    // occurrences - 1; a file the map holds already gets 2 x count + 1.
    void AddHit(DWORD file, DWORD folder, const CSearchCriteria& criteria, DWORD count,
                CHitMap& map);
    // A stored word against a term with wildcards ('*' and '?' are no
    // wildcards when the index counts them as word characters).
    bool WildcardMatch(std::string_view word, std::string_view pattern) const;
    // The text inside the group that opens at text[pos] (pos then follows its
    // ')', or the end when none closes it); the whole text when text[pos] is
    // not '('.
    static std::string_view GetParenthesized(std::string_view text, std::size_t& pos);

    std::string m_strIgnored;  // terms the last query skipped, each after a blank

private:
    void DeleteStores();
    // Update helpers (fileindex_update.cpp).
    void BuildInsteadOfUpdate();
    // The build itself: new stores from the include roots.
    void BuildStores();
    void OpenStoresForWrite();
    // Refuses (message, CUserException) stores whose files another program
    // truncated below their used part.
    void CheckStoreFiles();
    // Refuses (message, CUserException) an update from a folder where a
    // drive-relative root is missing: it would take every file of the root
    // for gone.
    void RequireRelativeRootsHere() const;
    void StoresBackToReadOnly();
    void ClearPendingCounts();
    // One record of the update's pass; true when it walked or indexed
    // something (the progress text is shown again then).
    bool UpdateRecord(DWORD record);
    void LoadPart(CArchive& ar);  // fileindex_serialize.cpp

    // Query evaluation of one phrase or group; kNeutral when nothing in it
    // counted. depth: groups around it.
    TermResult EvaluatePhrase(std::string_view phrase, const CSearchCriteria& criteria,
                              CHitMap& map, int depth);
    std::size_t ScanTerm(std::string_view text, std::size_t start) const;
    void AddLinkHits(DWORD block, const CSearchCriteria& criteria, CHitMap& map);
    // The map as AND (keep) or AND NOT (not keep) with every file would leave it.
    void IntersectAllFiles(const CSearchCriteria& criteria, CHitMap& map, bool keep);

    WordRules GetWordRules() const;
    // What a file's chunks need to know of one another.
    CWordScanner m_scanner;
    CSkipWordScanner m_skipScanner;

    // The mounted file systems as the running build or update sees them.
    CVolumeTable& Volumes();
    std::shared_ptr<CVolumeTable> m_pVolumeTable;
    // Device and inode of each folder the walk is inside, outermost first.
    std::vector<std::pair<std::uint64_t, std::uint64_t>> m_walkPath;
    // The archives the running update has indexed again: it meets a changed
    // archive once for each of its folder records, and once is enough.
    std::unordered_set<std::string> m_updatedArchives;
};
