// The programs that do the same work as Tovrin's rows, where the machine has
// them installed, so that program_bench can time them beside ours under the
// same load: recollindex (a full build), omindex (an update of its database)
// and quest (a phrase or near query over that database). Each is looked up on
// PATH; a missing one leaves its rows without a peer. Their databases lie in
// the benchmark's workspace. Single-threaded use only.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace bench {

// The full path of program on PATH, or empty.
inline std::string FindOnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "";
    for (std::size_t start = 0; start <= folders.size();) {
        std::size_t end = folders.find(':', start);
        if (end == std::string::npos) end = folders.size();
        const std::filesystem::path candidate =
            std::filesystem::path(folders.substr(start, end - start)) / program;
        std::error_code error;
        const auto status = std::filesystem::status(candidate, error);
        if (end > start && std::filesystem::is_regular_file(status) &&
            (status.permissions() & std::filesystem::perms::owner_exec) !=
                std::filesystem::perms::none)
            return candidate.string();
        start = end + 1;
    }
    return "";
}

// A query of ours in the peer's language: a quoted phrase stays as it is,
// "a <N b" (b within N words after a) is "a ADJ/N b", "a :N b" (either
// order) "a NEAR/N b" and "a >N b" "b ADJ/N a"; without N the near count
// the program keeps by default, 8.
inline std::string PeerQuery(const std::string& phrase) {
    std::string out;
    std::vector<std::string> words;
    std::string word;
    for (char c : phrase + ' ') {
        if (c == ' ') {
            if (!word.empty()) words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& w = words[i];
        if ((w[0] == '<' || w[0] == '>' || w[0] == ':') && i > 0 && i + 1 < words.size()) {
            const std::string n = w.size() > 1 ? w.substr(1) : "8";
            const std::string op = (w[0] == ':' ? " NEAR/" : " ADJ/") + n + " ";
            const std::size_t last = out.rfind(' ');
            const std::string left = last == std::string::npos ? out : out.substr(last + 1);
            const std::string right = words[++i];
            out.erase(last == std::string::npos ? 0 : last + 1);
            out += w[0] == '>' ? right + op + left : left + op + right;
        } else {
            out += (out.empty() ? "" : " ") + w;
        }
    }
    return out;
}

class Peers {
public:
    // Looks the peers up; none when off.
    Peers(bool on, const std::filesystem::path& work, const std::string& folder)
        : m_folder(folder), m_recollConfig(work / "recoll"), m_omegaDatabase(work / "omega") {
        if (!on) return;
        m_recollindex = FindOnPath("recollindex");
        m_omindex = FindOnPath("omindex");
        m_quest = FindOnPath("quest");
        if (!m_recollindex.empty()) {
            std::filesystem::create_directories(m_recollConfig);
            std::ofstream(m_recollConfig / "recoll.conf")
                << "topdirs = " << folder << "\ndbdir = " << (m_recollConfig / "xapiandb").string()
                << "\n";
        }
    }

    // recollindex rebuilding its database from nothing; empty without it.
    std::vector<std::string> Build() const {
        if (m_recollindex.empty()) return {};
        return {m_recollindex, "-z", "-c", m_recollConfig.string()};
    }
    // omindex bringing its database up to date; empty without it.
    std::vector<std::string> Update() const {
        if (m_omindex.empty()) return {};
        return {m_omindex, "--db", m_omegaDatabase.string(), "--url", "/", m_folder};
    }
    // quest over omindex's database; empty without either.
    std::vector<std::string> Query(const std::string& phrase) const {
        if (m_quest.empty() || m_omindex.empty()) return {};
        return {m_quest, "-d", m_omegaDatabase.string(), PeerQuery(phrase)};
    }

private:
    std::string m_folder;
    std::filesystem::path m_recollConfig;
    std::filesystem::path m_omegaDatabase;
    std::string m_recollindex, m_omindex, m_quest;
};

}  // namespace bench
