/*
 * Turns the program's arguments into one CommandLine: an end request, automation, an index build,
 * update or word count of a path, or opening a path with an optional search phrase. The checks run
 * in order: a lone "-r", then any automation switch, then a leading "-2" that marks a second copy,
 * then an option in the first argument. Whatever remains after that is the path followed by the
 * words of the phrase.
 */
#include "commandline.h"

namespace {

std::string TrimLeft(std::string s) {
    const std::size_t first = s.find_first_not_of(" \t\r\n");
    return first == std::string::npos ? std::string() : s.substr(first);
}

std::string Join(const std::vector<std::string>& args, std::size_t from, const std::string& head = {}) {
    std::string out = head;
    for (std::size_t i = from; i < args.size(); ++i) {
        if (!out.empty()) out += ' ';
        out += args[i];
    }
    return out;
}

std::string Absolute(const std::string& path, const std::string& cwd) {
    // Leaves an empty path, a rooted path, or any path when cwd is empty as it is; otherwise adds
    // one slash, so "a" with cwd "/home" gives "/home/a".
    if (path.empty() || path.front() == '/' || cwd.empty()) return path;
    return cwd.back() == '/' ? cwd + path : cwd + "/" + path;
}

char FoldLetter(char c) {
    const unsigned char u = static_cast<unsigned char>(c);
    if ((u >= 'A' && u <= 'Z') || (u >= 0xC1 && u <= 0xDE)) return static_cast<char>(u + 32);
    return c;
}

bool IsAutomationSwitch(const std::string& arg) {
    for (const char* s : {"-Automation", "/Automation", "-Embedding", "/Embedding"})
        if (arg == s) return true;
    return false;
}

}  // namespace

CommandLine ParseCommandLine(const std::vector<std::string>& all, const std::string& cwd) {
    CommandLine line;
    std::vector<std::string> args = all;
    if (args.size() == 1 && args[0] == "-r") {
        line.action = CommandLine::Action::kEnd;
        return line;
    }
    for (const std::string& arg : args)
        if (IsAutomationSwitch(arg)) {
            line.action = CommandLine::Action::kAutomation;
            return line;
        }
    // The rest of "-2 -bdocs" is trimmed to "-bdocs" and stays the first argument; a bare "-2" is
    // dropped.
    if (!args.empty() && args[0].rfind("-2", 0) == 0) {
        line.secondCopy = true;
        args[0] = TrimLeft(args[0].substr(2));
        if (args[0].empty()) args.erase(args.begin());
    }
    while (!args.empty() && args[0].empty()) args.erase(args.begin());
    if (args.empty()) return line;

    const std::string& first = args[0];
    if (first.size() >= 2 && first[0] == '-') {
        const char letter = FoldLetter(first[1]);
        const std::string attached = TrimLeft(first.substr(2));
        switch (letter) {
            case 'b':
            case 'u':
            case 'c':
                line.action = letter == 'b'   ? CommandLine::Action::kBuild
                              : letter == 'u' ? CommandLine::Action::kUpdate
                                              : CommandLine::Action::kWordCount;
                // The attached text and all later arguments form the path, so "-b" "my docs" with
                // cwd "/x" gives "/x/my docs".
                line.path = Absolute(TrimLeft(Join(args, 1, attached)), cwd);
                return line;
            case 's':
                line.showSearchDialog = false;
                if (attached.empty())
                    args.erase(args.begin());
                else
                    args[0] = attached;
                break;
            // Any other letter gives kEnd, the same action as a lone "-r".
            default:
                line.action = CommandLine::Action::kEnd;
                return line;
        }
    }
    // "-s" counts wherever it stands, never as a word of the phrase.
    std::erase_if(args, [&line](const std::string& arg) {
        const bool option = arg.size() == 2 && arg[0] == '-' && FoldLetter(arg[1]) == 's';
        if (option) line.showSearchDialog = false;
        return option;
    });
    if (args.empty()) return line;
    line.action = CommandLine::Action::kOpen;
    line.path = Absolute(args[0], cwd);
    std::string phrase = TrimLeft(Join(args, 1));
    // A joined phrase such as "-sx y" loses its "-s" and becomes "x y"; a stand-alone "-s" was
    // already removed above.
    if (phrase.size() >= 2 && phrase[0] == '-' && FoldLetter(phrase[1]) == 's') {
        line.showSearchDialog = false;
        phrase = phrase.substr(2);
    }
    line.phrase = phrase;
    return line;
}
