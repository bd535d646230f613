/*
 * Decides whether the command line asks for a batch tool (a hex dump to standard output or a PDF
 * print) or leaves the argument to the editor. It returns nullopt for the editor case. --help and
 * --version are looked for first, anywhere in the arguments. A single pass then builds a
 * DumpRequest, rejecting unknown options, repeats and conflicts. A last check runs exactly one of
 * runDump or runPrintPdf. Every outcome maps to exit status 0, 1 (file, output or decoder failure)
 * or 2 (usage).
 */
#include "shell/cli.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/cp932.h"
#include "base/posix_io.h"
#include "core/document_file.h"
#include "print/print_output.h"
#include "settings/settings.h"
#include "shell/handoff.h"
#include "view/dump_stream.h"
#include "view/format.h"

namespace karven {
namespace {

constexpr int kExitOk = 0;
constexpr int kExitFileError = 1;
constexpr int kExitUsage = 2;

constexpr std::string_view kUsage =
    "Usage: karven --dump FILE [--width N] [--kanji] [--crlf] [--utf8]\n"
    "       karven --print-pdf FILE OUT.pdf [--width N] [--kanji]\n";

constexpr std::string_view kHelp =
    "Usage: karven [--] [FILE]\n"
    "       karven --dump FILE [--width N] [--kanji] [--crlf] [--utf8]\n"
    "       karven --print-pdf FILE OUT.pdf [--width N] [--kanji]\n"
    "       karven --help | --version\n"
    "\n"
    "Without options, opens FILE in the editor (one file; further arguments are\n"
    "ignored). A FILE whose name starts with \"-\" is given after \"--\".\n"
    "\n"
    "  --dump FILE  write the hexadecimal dump of FILE to standard output: the\n"
    "               column header, then every line that holds bytes\n"
    "  --print-pdf FILE OUT.pdf\n"
    "               print the dump of FILE as the editor prints it, into the\n"
    "               PDF file OUT.pdf: A4 pages at 300 dots per inch, each headed\n"
    "               by the full name of FILE and the column header; OUT.pdf is\n"
    "               only replaced once it is complete\n"
    "  --width N    bytes per line, 4 to 64 (default 16)\n"
    "  --kanji      show Shift-JIS double-byte characters in the character column\n"
    "  --crlf       end lines with CR LF instead of LF (--dump only)\n"
    "  --utf8       write the character column as UTF-8 for a terminal (--dump\n"
    "               only)\n"
    "  --help       show this help and exit\n"
    "  --version    show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when FILE cannot be read, is empty (nothing to\n"
    "print) or the output cannot be written, 2 for a bad command line.\n";

enum class Flag { Dump, PrintPdf, Width, Kanji, Crlf, Utf8, Help, Version };

struct FlagName {
    std::string_view name;
    Flag flag;
};

constexpr FlagName kFlags[] = {
    {"--dump", Flag::Dump},   {"--print-pdf", Flag::PrintPdf}, {"--width", Flag::Width},
    {"--kanji", Flag::Kanji}, {"--crlf", Flag::Crlf},          {"--utf8", Flag::Utf8},
    {"--help", Flag::Help},   {"--version", Flag::Version},
};

// The flag an argument names; "--width=N" names --width.
std::optional<Flag> flagOf(std::string_view arg) {
    // The prefix test comes before the exact table match, so "--width=abc" is still taken as
    // --width and then rejected by parseWidth.
    if (arg.starts_with("--width=")) return Flag::Width;
    for (const auto& f : kFlags) {
        if (arg == f.name) return f.flag;
    }
    return std::nullopt;
}

// Writes all of `text` to a file descriptor; 0 or the errno of the failure.
int writeAll(int fd, std::string_view text) {
    // posix::writeAll returns a result whose error member is 0 on success.
    return posix::writeAll(fd, text.data(), text.size()).error;
}

void printError(std::string_view message) {
    std::string line = "karven: ";
    line.append(message);
    line.push_back('\n');
    // The result is not checked; an error message that cannot be written is dropped.
    writeAll(STDERR_FILENO, line);
}

int usageError(std::string_view message) {
    printError(message);
    std::string hint(kUsage);
    hint.append("Try 'karven --help' for more information.\n");
    writeAll(STDERR_FILENO, hint);
    return kExitUsage;
}

std::optional<int> parseWidth(std::string_view text) {
    int value = 0;
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // ptr != end rejects trailing text such as "16x", and a too-large number fails with an error
    // code. "08" parses as 8, while "-4" parses but fails isValidBytesPerLine.
    if (text.empty() || ec != std::errc() || ptr != end || !isValidBytesPerLine(value)) {
        return std::nullopt;
    }
    return value;
}

struct DumpRequest {
    std::string path;
    std::string pdfPath;  // set: print to this PDF file instead of dumping
    DumpOptions options;
    bool utf8 = false;
};

int runDump(const DumpRequest& request) {
    // Copied so that glyphs can point at the local optional, which lives until dumpFile returns.
    DumpOptions options = request.options;
    std::optional<TerminalGlyphs> glyphs;
    if (request.utf8) {
        glyphs = shiftJisTerminalGlyphs();
        if (!glyphs) {
            printError("--utf8: this system has no Shift-JIS (code page 932) decoder");
            return kExitFileError;
        }
        options.glyphs = &*glyphs;
    }
    int writeErrno = 0;
    // The sink reports 0 or the errno of a failed write to standard output.
    const DumpSink sink = [&writeErrno](std::string_view text) {
        writeErrno = writeAll(STDOUT_FILENO, text);
        return writeErrno;
    };
    const DumpFileResult result = dumpFile(request.path, options, sink);
    if (result) return kExitOk;
    // A write failure is about standard output, so the input path is left out of that message.
    if (result.error == DumpFileError::WriteFailed) {
        printError("write error: " + describeDumpError(result));
    } else {
        printError(request.path + ": " + describeDumpError(result));
    }
    return kExitFileError;
}

// The file read whole, released at the end of the run.
struct LoadedBytes {
    // Loads at construction; the destructor frees the block on every return path of runPrintPdf.
    explicit LoadedBytes(const std::string& path) : file(loadFile(path.c_str())) {}
    ~LoadedBytes() { freeBlock(file.block); }
    std::span<const std::uint8_t> bytes() const { return {lockBlock(file.block), file.size}; }
    LoadedFile file;
};

int runPrintPdf(const DumpRequest& request) {
    const LoadedBytes loaded(request.path);
    if (!loaded.file.result) {
        printError(request.path + ": " + describeFileError(loaded.file.result));
        return kExitFileError;
    }
    // Exit 1 for an empty file, matching the help text.
    if (loaded.file.size == 0) {
        printError(request.path + ": the file is empty, nothing to print");
        return kExitFileError;
    }
    char cwd[4096];
    // If getcwd fails, an empty base is passed to absoluteName.
    const std::string name = absoluteName(request.path, ::getcwd(cwd, sizeof cwd) ? cwd : "");
    const PrintDocument document{name, loaded.bytes(), printRange(loaded.file.size, 0, 0, false),
                                 request.options.bytesPerLine, request.options.kanji};
    // The printer's font is the display font's family at 10 points.
    const PdfPrintResult result =
        printDumpToPdf(document, request.pdfPath, {appSettings.displayFont.faceName, 10});
    if (result.written) return kExitOk;
    printError(request.pdfPath + ": " + result.error);
    return kExitFileError;
}

}  // namespace

// Skips a single leading "--", then returns the next argument. "karven -- -x" gives "-x", "karven
// a b" gives "a", and "karven" or "karven --" gives nullopt.
std::optional<std::string_view> editorFileArgument(int argc, char** argv) {
    int index = 1;
    if (index < argc && std::string_view(argv[index]) == "--") ++index;
    if (index >= argc) return std::nullopt;
    return std::string_view(argv[index]);
}

std::optional<int> runCommandLineTool(int argc, char** argv) {
    std::vector<std::string_view> args(argv + 1, argv + argc);
    // A file to edit comes first otherwise ("karven FILE --kanji" edits FILE).
    if (args.empty() || !flagOf(args.front())) return std::nullopt;

    // --help wins over everything else, including --version and bad options later on the line. It
    // exits 1 if standard output cannot be written.
    for (auto arg : args) {
        if (arg == "--help") return writeAll(STDOUT_FILENO, kHelp) ? kExitFileError : kExitOk;
    }
    for (auto arg : args) {
        if (arg == "--version") {
            const std::string text = std::string("karven ") + KARVEN_VERSION + "\n";
            return writeAll(STDOUT_FILENO, text) ? kExitFileError : kExitOk;
        }
    }

    DumpRequest request;
    bool haveDump = false, havePdf = false;
    // Flags that take values advance i themselves, so their values are never treated as flags.
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        const std::optional<Flag> flag = flagOf(arg);
        if (!flag) {
            if (arg.starts_with("-"))
                return usageError("unknown option '" + std::string(arg) + "'");
            return usageError("unexpected argument '" + std::string(arg) + "'");
        }
        switch (*flag) {
            case Flag::Dump:
                // Checks run in this order: a repeat, then a missing FILE, then a clash with
                // --print-pdf.
                if (haveDump) return usageError("--dump given twice");
                if (i + 1 >= args.size()) return usageError("--dump needs a FILE");
                if (havePdf) return usageError("--dump and --print-pdf do not go together");
                request.path = std::string(args[++i]);  // taken as is, even if it starts with "-"
                haveDump = true;
                break;
            case Flag::PrintPdf:
                if (havePdf) return usageError("--print-pdf given twice");
                if (haveDump) return usageError("--dump and --print-pdf do not go together");
                // Two more arguments must follow, FILE and OUT.pdf.
                if (i + 2 >= args.size()) return usageError("--print-pdf needs FILE and OUT.pdf");
                request.path = std::string(args[++i]);
                request.pdfPath = std::string(args[++i]);
                havePdf = true;
                break;
            case Flag::Width: {
                std::string_view value;
                if (arg.starts_with("--width=")) {
                    // 8 is the length of "--width=". An empty value is rejected by parseWidth, and
                    // a later --width overrides an earlier one.
                    value = arg.substr(8);
                } else if (i + 1 < args.size()) {
                    value = args[++i];
                } else {
                    return usageError("--width needs a number from 4 to 64");
                }
                const std::optional<int> width = parseWidth(value);
                if (!width) {
                    return usageError("invalid width '" + std::string(value) +
                                      "': give a number from 4 to 64");
                }
                request.options.bytesPerLine = *width;
                break;
            }
            case Flag::Kanji:
                request.options.kanji = true;
                break;
            case Flag::Crlf:
                request.options.crlf = true;
                break;
            case Flag::Utf8:
                request.utf8 = true;
                break;
            case Flag::Help:
            case Flag::Version:
                break;  // handled above
        }
    }
    if (havePdf) {
        // Checked after the loop, so --crlf or --utf8 is refused whether it comes before or after
        // --print-pdf.
        if (request.options.crlf || request.utf8)
            return usageError("--crlf and --utf8 go with --dump only");
        // Catches empty-string arguments such as "".
        if (request.path.empty() || request.pdfPath.empty())
            return usageError("--print-pdf needs FILE and OUT.pdf");
        return runPrintPdf(request);
    }
    // Reached when only options like --kanji were given.
    if (!haveDump) return usageError("missing --dump FILE");
    if (request.path.empty()) return usageError("--dump needs a FILE");
    return runDump(request);
}

}  // namespace karven
