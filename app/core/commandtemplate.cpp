#include "commandtemplate.h"

#include <algorithm>
#include <vector>

namespace {

enum class Context { outside, doubleQuoted, singleQuoted, backquoted, substitution, braces, comment };

// What the shell's reading of the template looks like at one point: the open
// quotes and substitutions, innermost last.
struct ShellState {
    std::vector<Context> stack{Context::outside};
    std::vector<int> parens{0};  // open '(' inside each $( )
    bool wordStart = true;
    // A backslash just before this point that a replacement's first byte would
    // pair with.
    bool pendingBackslash = false;

    Context Top() const { return stack.back(); }
    void Push(Context c) {
        stack.push_back(c);
        parens.push_back(0);
    }
    void Pop() {
        stack.pop_back();
        parens.pop_back();
    }
};

bool IsBlankOrOperator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' ||
           c == ')' || c == '<' || c == '>';
}

// Advances the state over template[i] (and what it escapes); returns the
// index of the next character to look at.
std::size_t Step(ShellState& s, const std::string& t, std::size_t i) {
    const char c = t[i];
    const char next = i + 1 < t.size() ? t[i + 1] : '\0';
    s.pendingBackslash = false;
    switch (s.Top()) {
        case Context::comment:
            if (c == '\n') {
                s.Pop();
                s.wordStart = true;
            }
            return i + 1;
        case Context::singleQuoted:
            if (c == '\'') s.Pop();
            return i + 1;
        case Context::doubleQuoted:
            if (c == '"') {
                s.Pop();
                return i + 1;
            }
            if (c == '\\') {
                if (next == '$' || next == '`' || next == '"' || next == '\\' || next == '\n')
                    return i + 2;
                // A literal backslash; it would escape a replacement's '\'.
                s.pendingBackslash = next == '%';
                return i + 1;
            }
            if (c == '`') s.Push(Context::backquoted);
            if (c == '$' && next == '(') {
                s.Push(Context::substitution);
                return i + 2;
            }
            if (c == '$' && next == '{') {
                s.Push(Context::braces);
                return i + 2;
            }
            return i + 1;
        case Context::backquoted:
            if (c == '\\') return i + 2;
            if (c == '`') s.Pop();
            return i + 1;
        case Context::braces:
            if (c == '\\') return i + 2;
            if (c == '}') s.Pop();
            return i + 1;
        case Context::outside:
        case Context::substitution:
            break;
    }
    const bool wordStart = s.wordStart;
    s.wordStart = IsBlankOrOperator(c);
    if (c == '\\') {
        if (next == '%') {
            // The backslash escapes the '%', which a replacement then follows.
            s.pendingBackslash = true;
            return i + 1;
        }
        return i + 2;
    }
    if (c == '#' && wordStart) s.Push(Context::comment);
    if (c == '\'') s.Push(Context::singleQuoted);
    if (c == '"') s.Push(Context::doubleQuoted);
    if (c == '`') s.Push(Context::backquoted);
    if (c == '$' && next == '(') {
        s.Push(Context::substitution);
        s.wordStart = true;
        return i + 2;
    }
    if (c == '$' && next == '{') {
        s.Push(Context::braces);
        return i + 2;
    }
    if (s.Top() == Context::substitution) {
        if (c == '(') ++s.parens.back();
        if (c == ')') {
            if (s.parens.back() == 0)
                s.Pop();
            else
                --s.parens.back();
        }
    }
    return i + 1;
}

std::string QuoteFor(const ShellState& s, const std::string& value) {
    std::string out;
    // The backslash before the placeholder stays a literal one.
    if (s.pendingBackslash) out += '\\';
    switch (s.Top()) {
        case Context::singleQuoted:
            for (char c : value) {
                if (c == '\'')
                    out += "'\\''";
                else
                    out += c;
            }
            return out;
        case Context::doubleQuoted:
            for (char c : value) {
                if (c == '\\' || c == '"' || c == '$' || c == '`') out += '\\';
                out += c;
            }
            return out;
        default:
            return out + ShellQuote(value);
    }
}

const char* Closer(Context c) {
    switch (c) {
        case Context::singleQuoted:
            return "'";
        case Context::doubleQuoted:
            return "\"";
        case Context::backquoted:
            return "`";
        case Context::substitution:
            return ")";
        case Context::braces:
            return "}";
        default:
            return "";
    }
}

// Walks the template; replace(letter, state) gives each placeholder's text.
template <typename Replace>
std::string Expand(const std::string& t, Replace replace) {
    ShellState s;
    std::string out;
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] == '%') {
            if (i + 1 < t.size()) {
                const char letter = t[i + 1];
                if (letter == '%')
                    out += '%';
                else
                    out += replace(letter, s);
            }
            s.pendingBackslash = false;
            s.wordStart = false;
            i += 2;
            continue;
        }
        const std::size_t end = Step(s, t, i);
        out.append(t, i, std::min(end, t.size()) - i);
        i = end;
    }
    return out;
}

}  // namespace

std::string ShellQuote(const std::string& text) {
    std::string out = "'";
    for (char c : text) {
        if (c == '\'')
            out += "'\\''";
        else
            out += c;
    }
    return out + "'";
}

std::string PlaceholderValue(char letter, const SelectedFile& row) {
    switch (letter) {
        case 'F':
            return row.path;
        case 'N':
            return row.name;
        case 'P': {
            const std::size_t dot = row.name.rfind('.');
            return dot == std::string::npos ? row.name : row.name.substr(0, dot);
        }
        case 'E': {
            const std::size_t dot = row.name.find('.');
            return dot == std::string::npos ? std::string() : row.name.substr(dot + 1);
        }
        case 'D':
            return row.folder;
        case 'V':
            return row.volume;
        default:
            return {};
    }
}

std::string CheckCommandTemplate(const std::string& command, bool singleExecution) {
    ShellState s;
    if (singleExecution) {
        // The parameter file's path takes the place of the rest, and the
        // quotes left open are closed after it.
        const std::size_t end = std::min(command.find('%'), command.size());
        for (std::size_t i = 0; i < end;) i = Step(s, command, i);
        if (s.Top() == Context::backquoted || s.Top() == Context::braces)
            return "A file name cannot be placed inside `...` or ${...}; use $(...) instead.";
        return {};
    }
    std::string problem;
    for (std::size_t i = 0; i < command.size();) {
        if (command[i] == '%') {
            if (s.Top() == Context::backquoted || s.Top() == Context::braces)
                problem = "A file name cannot be placed inside `...` or ${...}; use $(...) instead.";
            s.pendingBackslash = false;
            s.wordStart = false;
            i += 2;
            continue;
        }
        const bool escapesEnd = command[i] == '\\' && i + 1 == command.size() &&
                                s.Top() != Context::singleQuoted && s.Top() != Context::comment;
        if (escapesEnd) return "The command must not end in a backslash.";
        i = Step(s, command, i);
    }
    if (!problem.empty()) return problem;
    if (s.Top() == Context::comment) s.Pop();
    if (s.stack.size() > 1) return "The command leaves a quote or a bracket open.";
    return {};
}

std::string ExpandForShell(const std::string& command, const SelectedFile& row) {
    return Expand(command, [&](char letter, const ShellState& s) -> std::string {
        if (s.Top() == Context::comment) return {};
        return QuoteFor(s, PlaceholderValue(letter, row));
    });
}

std::string ExpandRaw(const std::string& command, const SelectedFile& row) {
    return Expand(command, [&](char letter, const ShellState&) { return PlaceholderValue(letter, row); });
}

std::string SingleExecutionLine(const std::string& command, const std::string& parameterFile) {
    const std::size_t end = std::min(command.find('%'), command.size());
    ShellState s;
    // Read in the whole template, so that a backslash before the '%' is seen.
    for (std::size_t i = 0; i < end;) i = Step(s, command, i);
    std::string out = command.substr(0, end);
    if (s.Top() == Context::comment) return out;
    out += QuoteFor(s, parameterFile);
    for (auto it = s.stack.rbegin(); it != s.stack.rend(); ++it) out += Closer(*it);
    return out;
}
