// The text boundary between Qt and the engine: words, phrases, the contents
// pane's text and passwords are Windows-1252 bytes (through our own table, so
// no character turns into the '?' wildcard); paths are raw file-system bytes;
// a byte that is not UTF-8 travels as one of the lone surrogates U+DC80 to
// U+DCFF, so every name survives a round trip; messages, which may mix both,
// are UTF-8 where valid, else Windows-1252.
// Pure functions; any thread.
#pragma once

#include <QString>
#include <string>

QString FromCp1252(const std::string& text);
std::string ToCp1252(const QString& text);
// Whether some character of text has no Windows-1252 form (ToCp1252 makes
// it a blank): typed words with it can match no text.
bool HasCharactersOutsideCp1252(const QString& text);

QString FromPath(const std::string& path);
std::string ToPath(const QString& path);

QString FromMessage(const std::string& text);
// The first count characters of a message as FromMessage reads it: UTF-8
// characters when the text is valid UTF-8, else bytes; so a cut never leaves
// half a character that would turn the whole text into Windows-1252.
std::string FirstCharacters(const std::string& text, std::size_t count);

// For a one-line field (a list cell, the status bar): a tab becomes a blank
// and every other control character, such as a line feed inside a file
// name, the replacement character, so the line neither splits nor hides
// what came before the break.
QString OnOneLine(QString text);
