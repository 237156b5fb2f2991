/*
 * Scans a Run Command With template byte by byte with a small model of shell quoting: a stack of
 * contexts that Step pushes and pops. Each '%' placeholder is then replaced either by a
 * positional-parameter reference quoted for the context it stands in, or by the row's raw value
 * for a parameter file. CheckCommandTemplate runs the same scan to refuse templates this quoting
 * cannot serve, after a plain text search for evaluating constructs. Expand skips placeholders the
 * same way for every caller, so letters, references and checks line up, and each public function
 * starts from a fresh state.
 */
#include "commandtemplate.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Outside is the bottom of every stack and is never popped, since each Pop follows a closer of the
// context on top.
enum class Context { outside, doubleQuoted, singleQuoted, backquoted, substitution, braces, comment };

// How the shell reads the template at one point: the open quotes and
// substitutions, innermost last. It only chooses how a reference is quoted;
// no value ever depends on it being right.
struct ShellState {
    std::vector<Context> stack{Context::outside};
    // One counter per stack entry, kept the same length as stack by Push and Pop; only the entries
    // of substitution contexts are ever changed.
    std::vector<int> parens{0};  // open '(' inside each $( )
    std::vector<int> cases{0};   // open "case" inside each $( ): a pattern's ')' closes nothing
    // True at the start and after a blank or operator byte, so a '#' there opens a comment and
    // "case" or "esac" there are read as words.
    bool wordStart = true;
    // A backslash just before this point that a reference's first byte would
    // pair with.
    bool pendingBackslash = false;
    // Once set, it stays set for the rest of the scan.
    bool hereDocument = false;  // a "<<" was read outside quotes

    Context Top() const { return stack.back(); }
    void Push(Context c) {
        stack.push_back(c);
        parens.push_back(0);
        cases.push_back(0);
    }
    void Pop() {
        stack.pop_back();
        parens.pop_back();
        cases.pop_back();
    }
};

bool IsBlankOrOperator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == ';' || c == '&' || c == '|' || c == '(' ||
           c == ')' || c == '<' || c == '>';
}

// The reserved word at t[i], ending where a word ends.
bool WordAt(const std::string& t, std::size_t i, const char* word) {
    const std::size_t n = std::strlen(word);
    if (t.compare(i, n, word) != 0) return false;
    return i + n == t.size() || IsBlankOrOperator(t[i + n]);
}

// Advances the state over template[i] (and what it escapes); returns the
// index of the next character to look at.
std::size_t Step(ShellState& s, const std::string& t, std::size_t i) {
    // Quoted contexts return early and leave wordStart alone. Outside and inside $( ), the byte is
    // also checked for escapes, here-documents, comments and quotes, and inside a substitution for
    // parentheses and case.
    const char c = t[i];
    const char next = i + 1 < t.size() ? t[i + 1] : '\0';
    // Cleared on every step, so the flag only holds for the byte right after the backslash.
    s.pendingBackslash = false;
    switch (s.Top()) {
        case Context::comment:
            if (c == '\n') {
                s.Pop();
                s.wordStart = true;
            }
            return i + 1;
        case Context::singleQuoted:
            // Nothing escapes inside single quotes; only the next quote ends them.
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
                // A literal backslash; it would escape a reference's '$'.
                s.pendingBackslash = next == '%';
                return i + 1;
            }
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
            return i + 1;
        case Context::backquoted:
            // A trailing backslash makes this return one past the end; Expand clamps its copy and
            // every loop stops at the size.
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
    // The old flag decides this byte; the new one tells whether the next byte starts a word.
    const bool wordStart = s.wordStart;
    s.wordStart = IsBlankOrOperator(c);
    if (c == '\\') {
        if (next == '%') {
            // The backslash escapes the '%', which a reference then follows.
            s.pendingBackslash = true;
            // Returns i + 1, so the backslash is copied out and Expand then sees the '%' as a
            // placeholder.
            return i + 1;
        }
        return i + 2;
    }
    // Any "<<" outside quotes counts, "<<<" included; the flag only makes CheckCommandTemplate
    // refuse the template.
    if (c == '<' && next == '<') {
        s.hereDocument = true;
        return i + 2;
    }
    // A '#' starts a comment only at a word start, so "a#b" stays one word.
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
    // Example: in "$(case $x in a) y;; esac)" the ')' after a belongs to a pattern, since cases is
    // 1. The last ')' closes the substitution, because esac has brought cases back to 0.
    if (s.Top() == Context::substitution) {
        if (wordStart && WordAt(t, i, "case")) ++s.cases.back();
        if (wordStart && WordAt(t, i, "esac") && s.cases.back() > 0) --s.cases.back();
        if (c == '(') ++s.parens.back();
        if (c == ')') {
            if (s.parens.back() > 0)
                --s.parens.back();
            else if (s.cases.back() == 0)
                s.Pop();
        }
    }
    return i + 1;
}

// Example: inside single quotes ${1} becomes '"${1}"', which closes the quotes, double-quotes the
// reference and reopens them. Backquotes, braces, substitutions and comments take the outside
// form.
std::string QuoteFor(const ShellState& s, const std::string& reference) {
    // The backslash before the placeholder stays a literal one.
    const std::string prefix = s.pendingBackslash ? "\\" : "";
    switch (s.Top()) {
        case Context::singleQuoted:
            return prefix + "'\"" + reference + "\"'";
        case Context::doubleQuoted:
            return prefix + reference;
        default:
            return prefix + "\"" + reference + "\"";
    }
}

// The text that ends each context; outside and comment need none.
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

// Example: parameter 12 gives ${12}; without braces the shell would read $1 followed by 2.
std::string Reference(std::size_t parameter) { return "${" + std::to_string(parameter) + "}"; }

// Walks the template; replace(letter, state) gives each placeholder's text.
template <typename Replace>
std::string Expand(const std::string& t, Replace replace) {
    // A '%' is handled here rather than in Step and skips two bytes even when it is last. Every
    // other byte is copied unchanged while the state advances over it.
    ShellState s;
    std::string out;
    for (std::size_t i = 0; i < t.size();) {
        if (t[i] == '%') {
            // A trailing '%' yields nothing, and so does any letter the replace function maps to
            // an empty string.
            if (i + 1 < t.size()) {
                const char letter = t[i + 1];
                if (letter == '%')
                    out += '%';
                else
                    out += replace(letter, s);
            }
            // A placeholder uses up any pending backslash and leaves the next byte mid-word, so a
            // '#' right after it does not start a comment.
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

// Bytes that can continue a word in the search below, so that "evaluate" or "my-let" do not count
// as eval or let.
bool IsWordByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '-' || c == '.' || c == '/' || c == '=';
}

// The first construct in which the shell evaluates an expanded value as code
// or arithmetic, looked for in the whole text (quoted or not, so that no
// misjudged quote can hide one); empty when there is none.
std::string EvaluatingConstruct(const std::string& t) {
    // These are plain substring tests in this order, so a text containing "$((" is reported as
    // that rather than as the "((" it also contains.
    for (const char* spelling : {"$((", "$[", "((", "[["})
        if (t.find(spelling) != std::string::npos) return spelling;
    for (const char* word : {"eval", "let", "trap"}) {
        const std::size_t n = std::strlen(word);
        // Every occurrence is tried, so an "eval" inside a longer word does not hide a later
        // standalone one.
        for (std::size_t at = t.find(word); at != std::string::npos; at = t.find(word, at + 1)) {
            const bool starts = at == 0 || !IsWordByte(t[at - 1]);
            const bool ends = at + n == t.size() || !IsWordByte(t[at + n]);
            if (starts && ends) return word;
        }
    }
    return {};
}

std::string CheckScriptPart(const std::string& part) {
    if (const std::string construct = EvaluatingConstruct(part); !construct.empty())
        return "The command uses " + construct +
               ", which would read a file name as shell code or arithmetic; pass names to the "
               "command as plain arguments instead.";
    return {};
}

constexpr const char* kInsideBackquotes =
    "A file name cannot be placed inside `...` or ${...}; use $(...) instead.";
constexpr const char* kHereDocument =
    "The command cannot use a here-document (<<): it would read the script's following lines "
    "as its text.";

}  // namespace

// Each single quote becomes '\'' (close, escaped quote, reopen); e.g. it's gives 'it'\''s'.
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

// %P cuts at the last dot and %E after the first. For "a.tar.gz", P is "a.tar" and E is "tar.gz";
// with no dot, P is the whole name and E is empty.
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
    // Only the text before the first '%' is scanned, and it may leave quotes open because
    // SingleExecutionLine closes them; the rest is checked only for line breaks.
    if (singleExecution) {
        // The parameter file's path takes the place of the rest, and the
        // quotes left open are closed after it.
        const std::size_t end = std::min(command.find('%'), command.size());
        const std::string part = command.substr(0, end);
        if (std::string problem = CheckScriptPart(part); !problem.empty()) return problem;
        if (command.find_first_of("\r\n", end) != std::string::npos)
            return "In single execution the command's part from its first '%' on makes one line "
                   "of the parameter file for each file, so it cannot hold a line break.";
        for (std::size_t i = 0; i < end;) i = Step(s, command, i);
        if (s.hereDocument) return kHereDocument;
        // The reference is appended where this part ends, so ending inside `...` or ${...} would
        // put it there.
        if (s.Top() == Context::backquoted || s.Top() == Context::braces) return kInsideBackquotes;
        return {};
    }
    if (std::string problem = CheckScriptPart(command); !problem.empty()) return problem;
    std::string problem;
    // Placeholders are skipped exactly as Expand skips them, so the state seen here matches the
    // one ExpandForShell will use.
    for (std::size_t i = 0; i < command.size();) {
        if (command[i] == '%') {
            // The problem is remembered rather than returned, so a here-document found later in
            // the scan is still reported first.
            if (s.Top() == Context::backquoted || s.Top() == Context::braces) problem = kInsideBackquotes;
            s.pendingBackslash = false;
            s.wordStart = false;
            i += 2;
            continue;
        }
        // Only a last-byte backslash that can escape counts; in single quotes or a comment it is
        // literal.
        const bool escapesEnd = command[i] == '\\' && i + 1 == command.size() &&
                                s.Top() != Context::singleQuoted && s.Top() != Context::comment;
        if (escapesEnd) return "The command must not end in a backslash.";
        i = Step(s, command, i);
    }
    if (s.hereDocument) return kHereDocument;
    if (!problem.empty()) return problem;
    // A comment that runs to the end is not an open construct, so it is dropped before the stack
    // is checked.
    if (s.Top() == Context::comment) s.Pop();
    if (s.stack.size() > 1) return "The command leaves a quote or a bracket open.";
    return {};
}

std::string PlaceholderLetters(const std::string& command) {
    std::string letters;
    // Example: "cp %F %D/%N.bak %F" gives "FDN"; %% and unknown letters add nothing. The '\0' test
    // is needed because strchr finds the terminator for it.
    Expand(command, [&](char letter, const ShellState&) {
        if (letter != '\0' && std::strchr("FNPEDV", letter) && letters.find(letter) == std::string::npos)
            letters += letter;
        return std::string();
    });
    return letters;
}

std::string ExpandForShell(const std::string& command, const std::string& letters,
                           std::size_t firstParameter) {
    // Letters missing from the list expand to nothing. Example: with letters "FN" and
    // firstParameter 2, %N outside quotes becomes "${3}".
    return Expand(command, [&](char letter, const ShellState& s) -> std::string {
        const std::size_t at = letters.find(letter);
        if (at == std::string::npos) return {};
        return QuoteFor(s, Reference(firstParameter + at));
    });
}

std::string ExpandRaw(const std::string& command, const SelectedFile& row) {
    // Each placeholder becomes the row's plain value, with no quoting.
    return Expand(command, [&](char letter, const ShellState&) { return PlaceholderValue(letter, row); });
}

// Example: "sh -c 'cat %F" leaves single quotes open, so the result is sh -c 'cat '"${1}"'
// followed by a closing '. For "wc %F", the reference is simply "${1}" in double quotes.
std::string SingleExecutionLine(const std::string& command) {
    const std::size_t end = std::min(command.find('%'), command.size());
    ShellState s;
    // Read in the whole template, so that a backslash before the '%' is seen.
    for (std::size_t i = 0; i < end;) i = Step(s, command, i);
    std::string out = command.substr(0, end);
    // After an unclosed comment nothing is appended, since a reference there would sit inside the
    // comment.
    if (s.Top() == Context::comment) return out;
    out += QuoteFor(s, Reference(1));
    // The closers are written innermost first without popping the stack; the outside entry adds no
    // text.
    for (auto it = s.stack.rbegin(); it != s.stack.rend(); ++it) out += Closer(*it);
    return out;
}
