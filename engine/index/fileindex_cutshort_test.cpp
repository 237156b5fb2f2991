// A companion file that another program cuts short while a search reads its
// mapping: the search ends and the store is refused with the damage message
// (no SIGBUS ends the program); a SIGBUS in memory that no store maps still
// ends a process as before.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "base/archive.h"
#include "base/exceptions.h"
#include "base/file.h"
#include "build/buildfixture.h"
#include "criteria/searchcriteria.h"
#include "index/indextesting.h"
#include "os/forkrun.h"
#include "query/hitmap.h"
#include "zip/ziptesting.h"

namespace {

namespace fs = std::filesystem;

constexpr int kFiles = 700;

// A word of letters for each number (digits are no word characters here).
std::string WordFor(int n) {
    std::string word = "word";
    for (; n > 0; n /= 26) word += char('a' + n % 26);
    return word;
}

// Runs `cut` once, at the first stop query of the search.
class CuttingApp : public CHeadlessApp {
public:
    std::function<void()> m_cut;
    bool IsStopKeyPending() override {
        if (m_cut) {
            m_cut();
            m_cut = nullptr;
        }
        return false;
    }
};

class CutShortTest : public BuildFixture {
protected:
    void SetUp() override {
        BuildFixture::SetUp();
        // Each word in two files, so that each has a postings block; the
        // stores span several pages each.
        for (int i = 0; i < kFiles; ++i)
            Write("f" + std::to_string(i) + ".txt", WordFor(i) + " " + WordFor(i + 1));
        m_index.AddInclude((m_root + "*.txt").c_str());
        m_index.Build();
        CPathDocument doc(DocPath());
        CFile file(DocPath(), CFile::modeCreate | CFile::modeWrite);
        CArchive ar(&file, CArchive::store, &doc);
        m_index.Serialize(ar);
        ar.Close();
        m_index.ResetIndex();
    }

    std::string DocPath() const { return (m_base / "idx.Tov").string(); }
    std::string Companion(const std::string& ext) const { return (m_base / ("idx." + ext)).string(); }

    void Load(CFileIndex& index) {
        CPathDocument doc(DocPath());
        CFile file(DocPath(), CFile::modeRead | CFile::shareDenyWrite);
        CArchive ar(&file, CArchive::load, &doc);
        index.Serialize(ar);
    }
};

TEST_F(CutShortTest, ACompanionCutShortDuringASearchIsRefusedWithoutASignal) {
    struct Case {
        const char* ext;
        const char* phrase;  // a search that reads the store page after page
    };
    const Case cases[] = {{"fil", ""}, {"wor", "word*"}, {"off", "word*"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ext);
        const std::string companion = Companion(c.ext);
        const std::string good = ReadBytes(companion);
        ASSERT_GT(good.size(), 3 * 4096u) << "the store spans pages the search has not read yet";
        CFileIndex index;
        Load(index);
        {
            CuttingApp app;
            app.SetTempDir(m_app.GetTempDir());
            app.m_cut = [&] {
                // Another process cuts the file; the mapping is shared.
                EXPECT_EQ(RunInChildProcesses(1, [&](int) { return ::truncate(companion.c_str(), 0); }), 0);
            };
            CSearchCriteria criteria;
            CHitMap map(CHitMap::BucketsFor(kFiles));
            EXPECT_THROW(index.Search(c.phrase, criteria, map), CUserException);
            EXPECT_EQ(app.m_cut, nullptr) << "the search asked for a stop on its way";
            EXPECT_EQ(app.GetMessageTexts(),
                      std::vector<std::string>{"The memory file " + companion +
                                               " is damaged or incomplete: it is shorter than the "
                                               "index says.\nPlease rebuild the index."});
            // Refused for good: the next search says so at once.
            app.ClearMessages();
            EXPECT_THROW(index.Search(WordFor(5), criteria, map), CUserException);
        }
        index.ResetIndex();
        std::ofstream(companion, std::ios::binary | std::ios::trunc) << good;
        CFileIndex again;
        Load(again);
        CSearchCriteria criteria;
        CHitMap map(CHitMap::BucketsFor(kFiles));
        again.Search(WordFor(5), criteria, map);
        EXPECT_EQ(map.GetCount(), 2u);
    }
}

TEST_F(CutShortTest, ASignalOutsideTheStoresStillEndsTheProcess) {
    // The guard is installed once a store has been mapped.
    CFileIndex index;
    Load(index);
    const std::string path = (m_base / "plain").string();
    std::ofstream(path, std::ios::binary) << std::string(8192, 'x');
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int fd = ::open(path.c_str(), O_RDONLY);
        void* view = mmap(nullptr, 8192, PROT_READ, MAP_SHARED, fd, 0);
        if (view == MAP_FAILED || ::truncate(path.c_str(), 0) != 0) ::_exit(2);
        volatile char c = static_cast<const char*>(view)[4096];
        (void)c;
        ::_exit(0);  // the read was swallowed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // SIGBUS, or the report of a sanitizer that took the signal before us.
    EXPECT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
}

}  // namespace
