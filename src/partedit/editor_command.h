// The command line of a part editor: a definition's editor text split into
// words as a POSIX shell splits them (quotes and backslashes respected; no
// variables, globs or other expansion), the program found on PATH, and the
// line shown to the user. The words are handed to the program directly,
// never to a shell, so nothing in them is ever interpreted.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace karven {

// The words of `text`: blanks (space, tab, newline) separate words outside
// quotes; '...' keeps everything literally; "..." keeps everything but
// lets a backslash escape $ ` " \ and a newline; a backslash outside quotes
// makes the next character literal. "" and '' make an empty word. Nothing
// for an unterminated quote or a trailing backslash.
std::optional<std::vector<std::string>> splitCommandWords(std::string_view text);

// The program a command's first word names: a word with a "/" is taken as a
// path; any other is looked for in the directories of `pathVariable`
// (":"-separated, an empty entry meaning the current directory; null means
// "/usr/local/bin:/usr/bin:/bin"). The first regular file there that may be
// executed is taken. Nothing when there is none.
std::optional<std::string> findProgram(std::string_view word, const char* pathVariable);

// The line shown as the editor's command: the editor text as written, a
// blank, the temporary file's path.
std::string editorCommandLine(std::string_view editorText, std::string_view temporaryPath);

// Starts `program` with `arguments` (the first is the program's own name)
// as a process of its own: it is not waited for, leaves no zombie, and
// outlives this one. 0 when it started, otherwise the errno of why not
// (the program could not be executed).
int launchDetached(const std::string& program, const std::vector<std::string>& arguments);

}  // namespace karven
