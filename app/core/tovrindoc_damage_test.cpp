// A saved index with one field of its document part or one byte of its
// companion files damaged (cut, flipped or set): the open refuses it with a
// message naming the file, or every search either answers exactly as the
// undamaged index did or is refused naming the file; an update either
// refuses it and changes nothing, or leaves an index to save that answers
// exactly as the undamaged one. A search that answers otherwise without a word (a
// bucket set to 0 hides a chain from lookups, which check only what they
// walk) is always refused by the update, which checks the stores whole.
#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "criteria/searchcriteria.h"
#include "query/hitmap.h"
#include "store/filelinks.h"
#include "store/filestorage.h"
#include "store/lebytes.h"
#include "store/recordheaders.h"
#include "store/textstorage.h"
#include "tovrindoc.h"
#include "worker/workertestenv.h"

namespace {

namespace fs = std::filesystem;

using Bytes = std::string;
// What a search answers: each record found with its folder and hit count.
using Answer = std::set<std::tuple<DWORD, DWORD, DWORD>>;
// The same as the results list shows it: the live files by path.
using Listed = std::set<std::pair<std::string, DWORD>>;

const std::vector<std::string> kPhrases = {"apple",  "banana", "cherry | date", "ch*",
                                           "",       "fig ^ apple", "zebra",   "e*"};

// Waits for its worker without sleeping a tenth of a second at a time.
class QuickDoc : public CTovrinDoc {
protected:
    void PauseForWorker() override { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
};

// One field of the index document: where it starts and how wide it is.
struct Field {
    std::string name;
    std::size_t at;
    std::size_t width;
};

// Walks the index document as it is written and notes each field.
class DocumentFields {
public:
    explicit DocumentFields(const Bytes& b) : m_b(b) {
        Dword("schema");
        StringList("include list");
        StringList("exclude list");
        Store("file store");
        Store("word store");
        Store("skip-word store");
        Links();
        for (const char* name : {"last build", "files", "unique words", "bytes", "files with contents"})
            Dword(name);
        Byte("zip as folders");
        Byte("numbers");
        Dword("languages");
        String("added characters");
        String("added trailing");
        for (const char* name : {"DOS text", "minimum word length", "maximum word length",
                                 "word counts", "track all"})
            Dword(name);
        String("skip file name");
        for (const char* name : {"store password", "encrypt", "restrict copying", "has password"})
            Byte(name);
        // The document's own part.
        Dword("document version");
        Byte("automatic Quick View");
        Dword("list font flag");
        Dword("contents font flag");
        EXPECT_EQ(m_at, m_b.size()) << "every byte is a field";
    }
    const std::vector<Field>& Get() const { return m_fields; }

private:
    void Add(const std::string& name, std::size_t width) {
        m_fields.push_back({name, m_at, width});
        m_at += width;
    }
    DWORD Peek32() const { return GetLE32(reinterpret_cast<const BYTE*>(m_b.data() + m_at)); }
    WORD Peek16() const { return WORD(BYTE(m_b[m_at]) | BYTE(m_b[m_at + 1]) << 8); }
    void Byte(const std::string& name) { Add(name, 1); }
    void Word(const std::string& name) { Add(name, 2); }
    void Dword(const std::string& name) { Add(name, 4); }
    void String(const std::string& name) {
        const std::size_t length = BYTE(m_b[m_at]);
        ASSERT_LT(length, 255u);
        Add(name + " length", 1);
        if (length) Add(name, length);
    }
    void StringList(const std::string& name) {
        const WORD count = Peek16();
        Word(name + " count");
        for (WORD i = 0; i < count; ++i) String(name + " entry");
    }
    void ClassTag(const std::string& name) {
        const WORD tag = Peek16();
        Word(name + " class tag");
        if (tag != 0xFFFF) return;
        Word(name + " class schema");
        const WORD length = Peek16();
        Word(name + " class name length");
        Add(name + " class name", length);
    }
    void MemoryHeader(const std::string& name) {
        Dword(name + " version");
        String(name + " extension");
        Dword(name + " initial size");
        Dword(name + " initial size again");
        Dword(name + " capacity");
        Dword(name + " used");
    }
    void Store(const std::string& name) {
        ClassTag(name);
        Dword(name + " marker");
        MemoryHeader(name);
        const DWORD buckets = Peek32();
        Dword(name + " bucket count");
        Dword(name + " prefix");
        // The first bucket that names a chain and the first empty one.
        bool chain = false, empty = false;
        for (DWORD i = 0; i < buckets; ++i) {
            const bool used = Peek32() != 0;
            if (used && !chain) {
                chain = true;
                Add(name + " bucket of a chain", 4);
            } else if (!used && !empty) {
                empty = true;
                Add(name + " empty bucket", 4);
            } else {
                m_at += 4;
            }
        }
    }
    void Links() {
        ClassTag("postings");
        Dword("postings marker");
        Dword("postings with counts");
        MemoryHeader("postings");
    }

    const Bytes& m_b;
    std::size_t m_at = 0;
    std::vector<Field> m_fields;
};

class IndexDamageTest : public WorkerTestEnv {
protected:
    void SetUp() override {
        WorkerTestEnv::SetUp();
        m_path = DocPath("idx.Tov");
        // Older than the build: an update of the saved index has nothing to do.
        const auto old = fs::file_time_type::clock::now() - std::chrono::hours(1);
        for (const auto& entry : fs::recursive_directory_iterator(m_tree))
            fs::last_write_time(entry.path(), old);
        CTovrinDoc doc;
        ASSERT_TRUE(doc.OnNewDocument());
        doc.m_index.AddInclude((m_tree + "*").c_str());
        doc.m_index.Build();
        ASSERT_TRUE(doc.OnSaveDocument(m_path));
        for (const std::string& phrase : kPhrases) {
            m_answers[phrase] = Search(doc, phrase);
            m_listed[phrase] = List(doc, phrase);
        }
        for (const char* ext : {"Tov", "fil", "wor", "ski", "off"}) {
            m_saved[ext] = ReadFile(File(ext));
            m_times[ext] = fs::last_write_time(File(ext));
        }
        m_app.ClearMessages();
    }

    std::string File(const std::string& ext) const { return m_path.substr(0, m_path.size() - 3) + ext; }

    static Answer Search(CTovrinDoc& doc, const std::string& phrase) {
        CHitMap map(CHitMap::kDefaultBuckets);
        doc.m_index.Search(phrase, CSearchCriteria(), map);
        Answer answer;
        for (const auto& [file, hit] : map) answer.insert({file, hit.pFolder, hit.nHits});
        return answer;
    }

    static Listed List(CTovrinDoc& doc, const std::string& phrase) {
        CHitMap map(CHitMap::kDefaultBuckets);
        doc.m_index.Search(phrase, CSearchCriteria(), map);
        Listed listed;
        for (const auto& [file, hit] : map)
            if (!CTextStorage::IsDeleted(doc.m_index.m_pFiles->GetText(file)))
                listed.insert({doc.m_index.m_pFiles->GetFullPath(file), hit.nHits});
        return listed;
    }

    // The saved index as it was, then the damaged bytes of one file; a
    // companion keeps its time (a changed one would turn the update into a
    // build, and the damage is meant to be met).
    void Damage(const std::string& ext, const Bytes& bytes) {
        for (const auto& [e, saved] : m_saved) {
            WriteFile(File(e), e == ext ? bytes : saved);
            if (e != "Tov") fs::last_write_time(File(e), m_times[e]);
        }
    }

    // A message names one of the index's files, or (for a damaged include
    // entry that reads as another root) the folder it names.
    bool NamesAnIndexFile(const std::string& text) const {
        return text.find(m_base.string() + "/docs/idx.") != std::string::npos ||
               text.find(m_base.filename().string() + "/tree") != std::string::npos;
    }

    // Runs one damaged case; returns what caught it: "open", "search",
    // "update" or "" when nothing needed to.
    std::string Check(const std::string& what) {
        SCOPED_TRACE(what);
        m_app.ClearMessages();
        m_refusedFile.clear();
        QuickDoc doc;
        if (!doc.OnOpenDocument(m_path)) {
            const auto texts = m_app.GetMessageTexts();
            EXPECT_FALSE(texts.empty());
            // An older form of a store is refused with its designed message.
            for (const std::string& text : texts)
                EXPECT_TRUE(NamesAnIndexFile(text) || text.rfind("Too large a space requiest ", 0) == 0)
                    << text;
            return "open";
        }
        bool refused = false, silent = false;
        for (const std::string& phrase : kPhrases) {
            try {
                if (Search(doc, phrase) != m_answers[phrase]) silent = true;
            } catch (const CArchiveException& e) {
                EXPECT_TRUE(NamesAnIndexFile(e.m_strFileName)) << e.m_strFileName;
                m_refusedFile = e.m_strFileName;
                refused = true;
            } catch (const CUserException&) {
                // The store was found cut short, and the user told so.
                const auto texts = m_app.GetMessageTexts();
                EXPECT_TRUE(!texts.empty() && NamesAnIndexFile(texts.back()));
                refused = true;
            }
        }
        std::map<std::string, Bytes> before;
        for (const auto& [e, saved] : m_saved) before[e] = ReadFile(File(e));
        // As the program runs it: the worker, whose failure names the file.
        m_app.ClearMessages();
        bool updated = doc.StartUpdate();
        doc.WaitForWorker();
        updated = updated && doc.GetWorkerOutcome() == WorkerOutcome::kSucceeded;
        if (!updated) {
            bool named = false;
            for (const std::string& text : m_app.GetMessageTexts()) named = named || NamesAnIndexFile(text);
            EXPECT_TRUE(named) << "the refusal names the file";
            for (const auto& [e, bytes] : before) EXPECT_EQ(ReadFile(File(e)), bytes) << e << " changed";
            return refused ? "search" : "update";
        }
        EXPECT_FALSE(silent) << "a search answered otherwise, and the update took the damage";
        // What the save would write: the same files (a build may have given
        // them other records).
        for (const std::string& phrase : kPhrases)
            EXPECT_EQ(List(doc, phrase), m_listed[phrase]) << "'" << phrase << "' after the update";
        return refused ? "search" : "";
    }

    std::string m_path;
    std::string m_refusedFile;  // the file a search refused, in the last Check
    std::map<std::string, Answer> m_answers;
    std::map<std::string, Listed> m_listed;
    std::map<std::string, Bytes> m_saved;
    std::map<std::string, fs::file_time_type> m_times;
};

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The ways a field or byte is damaged: the file cut before it, a bit of it
// flipped, all of it set to 0 or to 0xFF.
std::vector<std::pair<std::string, Bytes>> DamagesOf(const Bytes& bytes, std::size_t at, std::size_t width) {
    std::vector<std::pair<std::string, Bytes>> out;
    out.push_back({"cut", bytes.substr(0, at)});
    for (const auto& [name, change] : std::vector<std::pair<std::string, std::function<void(Bytes&)>>>{
             {"flipped", [&](Bytes& b) { b[at] = char(b[at] ^ 0x01); }},
             {"flipped high", [&](Bytes& b) { b[at + width - 1] = char(b[at + width - 1] ^ 0x80); }},
             {"set 0", [&](Bytes& b) { std::fill_n(b.begin() + at, width, '\0'); }},
             {"set 0xFF", [&](Bytes& b) { std::fill_n(b.begin() + at, width, '\xFF'); }}}) {
        Bytes damaged = bytes;
        change(damaged);
        if (damaged != bytes) out.push_back({name, damaged});
    }
    return out;
}

TEST_F(IndexDamageTest, EachFieldOfTheDocumentIsRefusedOrHarmless) {
    const Bytes& document = m_saved["Tov"];
    const DocumentFields fields(document);
    ASSERT_GT(fields.Get().size(), 50u);
    std::map<std::string, int> caught;
    for (const Field& field : fields.Get())
        for (const auto& [how, bytes] : DamagesOf(document, field.at, field.width)) {
            Damage("Tov", bytes);
            ++caught[Check(field.name + " " + how)];
        }
    // Most damage is refused at the open; what is not, is harmless here.
    EXPECT_GT(caught["open"], 100);
}

TEST_F(IndexDamageTest, EachStructuralByteOfTheCompanionsIsRefusedOrHarmless) {
    // The offsets the records and blocks give, from the saved index.
    std::vector<std::tuple<std::string, std::string, std::size_t, std::size_t>> targets;
    {
        CTovrinDoc doc;
        ASSERT_TRUE(doc.OnOpenDocument(m_path));
        CFileStorage& files = *doc.m_index.m_pFiles;
        // (The first text byte of a file store record is not set to 0xFF:
        // that is the mark of a record deleted, which a sound index has too.)
        for (DWORD r = files.GetFirst(); r != 0; r = files.GetNext(r)) {
            const std::string name = std::string("record ") + files.GetText(r);
            targets.push_back({"fil", name + " link", r - 20, 4});
            targets.push_back({"fil", name + " parent", r - 16, 4});
            targets.push_back({"fil", name + " text", r, 1});
            targets.push_back({"fil", name + " end", r + std::strlen(files.GetText(r)), 1});
        }
        CTextStorage& words = *doc.m_index.m_pWords;
        CFileLinks& links = *doc.m_index.m_pLinks;
        for (DWORD w = words.GetFirst(); w != 0; w = words.GetNext(w)) {
            const std::string name = std::string("word ") + words.GetText(w);
            targets.push_back({"wor", name + " link", w - 20, 4});
            targets.push_back({"wor", name + " latest file", w - 16, 4});
            targets.push_back({"wor", name + " newest block", w - 8, 4});
            targets.push_back({"wor", name + " text", w, 1});
            targets.push_back({"wor", name + " end", w + std::strlen(words.GetText(w)), 1});
            for (DWORD block = WordRecordHeader(words.GetHeader(w)).GetNewestBlock(); block != 0;) {
                DWORD pos = block;
                BYTE count;
                while (links.GetNextEntry(pos, &count) != 0)
                    targets.push_back({"off", name + " posting", pos - 5, 4});
                targets.push_back({"off", name + " zero entry", pos - 5, 4});
                targets.push_back({"off", name + " older block", pos, 4});
                block = links.GetLong(pos);
            }
        }
        CTextStorage& skips = *doc.m_index.m_pSkipWords;
        for (DWORD s = skips.GetFirst(); s != 0; s = skips.GetNext(s)) {
            targets.push_back({"ski", std::string("skip word ") + skips.GetText(s) + " link", s - 4, 4});
            targets.push_back({"ski", std::string("skip word ") + skips.GetText(s) + " text", s, 1});
        }
        targets.push_back({"off", "reserved bytes", 0, 4});
    }
    ASSERT_GT(targets.size(), 40u);
    std::map<std::string, int> caught;
    // A text changed into another of the same bucket is a sound record of
    // another name (nothing holds a name twice); the paths here are random,
    // so such a case comes up now and then and is passed over.
    const std::map<std::string, DWORD> buckets = {{"fil", 1000}, {"wor", 40000}, {"ski", 1000}};
    auto sameBucket = [&](const std::string& ext, const Bytes& a, const Bytes& b, std::size_t at) {
        return CTextStorage::HashValue(a.c_str() + at) % buckets.at(ext) ==
               CTextStorage::HashValue(b.c_str() + at) % buckets.at(ext);
    };
    for (const auto& [ext, name, at, width] : targets) {
        const Bytes& bytes = m_saved[ext];
        const bool text = name.size() > 5 && name.compare(name.size() - 5, 5, " text") == 0;
        for (const auto& [how, damaged] : DamagesOf(bytes, at, width)) {
            if (text && ext == "fil" && how == "set 0xFF") continue;
            if (text && how != "cut" && sameBucket(ext, bytes, damaged, at)) continue;
            Damage(ext, damaged);
            const std::string what = ext + " " + name + " " + how;
            ++caught[Check(what)];
            // A file offset that names no file record is damage of the store
            // that keeps it, not of the file store.
            if ((EndsWith(name, " posting") || EndsWith(name, " latest file")) && !m_refusedFile.empty())
                EXPECT_EQ(m_refusedFile, File(ext)) << what;
        }
    }
    EXPECT_GT(caught["search"] + caught["update"], 50);
}

}  // namespace
