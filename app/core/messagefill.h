// FillMessage: puts texts and numbers into a message's "%s" and "%d" marks in
// one pass, left to right, so a mark inside a filled-in text (a "%d" in a
// file name) stays as it is. A mark without an argument left is kept; any
// other '%' is an ordinary character. ShortenLongLines cuts the lines of a
// message box (a path of a megabyte would take the box seconds to lay out)
// to a readable length. Pure functions; any thread.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <variant>

struct MessageArg {
    MessageArg(std::string text) : value(std::move(text)) {}
    MessageArg(const char* text) : value(std::string(text)) {}
    MessageArg(long long number) : value(number) {}
    MessageArg(int number) : value(static_cast<long long>(number)) {}
    MessageArg(unsigned number) : value(static_cast<long long>(number)) {}
    MessageArg(unsigned long number) : value(static_cast<long long>(number)) {}
    MessageArg(long number) : value(static_cast<long long>(number)) {}
    std::variant<std::string, long long> value;
};

std::string FillMessage(std::string_view text, std::initializer_list<MessageArg> args);

// Each line longer than maxLine bytes keeps its start and its end (where a
// path's file name is) around "...", never splitting a UTF-8 sequence.
constexpr std::size_t kMaxBoxLine = 300;
std::string ShortenLongLines(std::string_view text, std::size_t maxLine = kMaxBoxLine);
