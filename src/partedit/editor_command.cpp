/*
 * Prepares a part editor and starts it. The editor text is split into words with shell-like
 * quoting, the program named by the first word is resolved against PATH, and a display line is
 * built from the text and the temporary path. launchDetached starts the program in its own session
 * by forking twice. It waits only for the short-lived middle process and reads an exec failure
 * back through a close-on-exec pipe.
 */
#include "partedit/editor_command.h"

#include "partedit/part_files.h"

#include "base/posix_io.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

namespace karven {
namespace {

bool isBlank(char c) {
    // Only these three characters separate words; other control characters become part of a word.
    return c == ' ' || c == '\t' || c == '\n';
}

// The file must be regular, and access must allow executing it, checked with the process's real
// ids.
bool isExecutableFile(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

std::optional<std::vector<std::string>> splitCommandWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    // Set by any character other than a blank, so '' or "" still produce a word.
    bool inWord = false;  // a word has begun (it may still be empty: "")
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isBlank(c)) {
            if (inWord) words.push_back(std::move(word));
            word.clear();
            inWord = false;
            continue;
        }
        inWord = true;
        // Outside quotes, the next character is taken as it stands; a backslash at the very end
        // has nothing to escape, so the whole split fails.
        if (c == '\\') {
            if (++i == text.size()) return std::nullopt;
            if (text[i] != '\n') word.push_back(text[i]);  // backslash-newline joins lines
        } else if (c == '\'') {
            // Single quotes have no escapes: everything up to the next ' is copied, as in 'a\b',
            // which gives a\b.
            const std::size_t close = text.find('\'', i + 1);
            if (close == std::string_view::npos) return std::nullopt;
            word.append(text.substr(i + 1, close - i - 1));
            i = close;
        } else if (c == '"') {
            for (++i;; ++i) {
                if (i == text.size()) return std::nullopt;
                const char q = text[i];
                if (q == '"') break;
                if (q == '\\' && i + 1 < text.size() &&
                    std::string_view("$`\"\\\n").find(text[i + 1]) != std::string_view::npos) {
                    if (text[++i] != '\n') word.push_back(text[i]);
                } else {
                    word.push_back(q);
                }
            }
        } else {
            word.push_back(c);
        }
    }
    // The last word has no blank after it, so it is added here. `vi -c 'set ro'` gives vi, -c and
    // set ro.
    if (inWord) words.push_back(std::move(word));
    return words;
}

std::optional<std::string> findProgram(std::string_view word, const char* pathVariable) {
    if (word.empty()) return std::nullopt;
    // A word with a slash is never searched for on PATH.
    if (word.find('/') != std::string_view::npos) {
        std::string path(word);
        if (isExecutableFile(path)) return path;
        return std::nullopt;
    }
    // The search stops at the first directory holding an executable regular file.
    const std::string_view dirs = pathVariable ? pathVariable : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    while (true) {
        const std::size_t colon = dirs.find(':', start);
        std::string_view dir = dirs.substr(
            start, colon == std::string_view::npos ? std::string_view::npos : colon - start);
        // An empty entry stands for the current directory: "/bin::/usr/bin" tries /bin, then .,
        // then /usr/bin.
        if (dir.empty()) dir = ".";
        const std::string candidate = joinPath(dir, word);
        if (isExecutableFile(candidate)) return candidate;
        if (colon == std::string_view::npos) return std::nullopt;
        start = colon + 1;
    }
}

// The path is appended as it stands, without quoting; this line is only shown to the user and
// never run.
std::string editorCommandLine(std::string_view editorText, std::string_view temporaryPath) {
    std::string line(editorText);
    line.push_back(' ');
    return line.append(temporaryPath);
}

int launchDetached(const std::string& program, const std::vector<std::string>& arguments) {
    // argv points into the strings of `arguments`, which stay alive until exec.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    // The grandchild reports a failed exec through the pipe; a successful
    // exec closes it unwritten.
    int report[2];
    // With O_CLOEXEC, a successful exec closes the grandchild's writing end, and the reader then
    // sees end of file with nothing written.
    if (::pipe2(report, O_CLOEXEC) != 0) return errno;
    // The child leaves by exec or _exit, never through these owners.
    const posix::UniqueFd reader(report[0]);
    posix::UniqueFd writer(report[1]);
    const pid_t child = ::fork();
    if (child == 0) {
        // Only async-signal-safe calls until exec: this process may have threads.
        ::close(report[0]);
        ::setsid();
        // The middle process exits at once, so the grandchild has no waiting parent here and is
        // not left as a zombie of this process.
        const pid_t grandchild = ::fork();
        if (grandchild != 0) {
            // A failed second fork is reported through the pipe just as a failed exec is.
            if (grandchild < 0) {
                const int error = errno;
                (void)!::write(report[1], &error, sizeof error);
            }
            ::_exit(0);
        }
        ::execv(program.c_str(), argv.data());
        const int error = errno;
        (void)!::write(report[1], &error, sizeof error);
        ::_exit(127);
    }
    // errno is saved before any other call can change it.
    const int forkError = child < 0 ? errno : 0;
    writer.reset();  // the grandchild holds the only writing end left
    if (child > 0) {
        // Reaps the middle process, retrying when a signal interrupts the wait; that process exits
        // right after its fork.
        while (::waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    if (forkError) return forkError;
    int error = 0;
    // Anything other than a whole int (the pipe closed by a successful exec) counts as success, 0.
    if (posix::readAll(reader.get(), &error, sizeof error).done != sizeof error) error = 0;
    return error;
}

}  // namespace karven
