/*
 * Holds both sides of the single-instance hand-off. The running copy answers a query by writing a
 * tag into shell.handoffBuffer and, when free, reserving it. The following open message takes the
 * name from that buffer and posts the open command, and a release drops the reservation. A new
 * copy connects, raises the running frame, makes its file name absolute and retries handOver until
 * the running copy is free or a quit comes.
 */
#include "shell/handoff.h"

#include <unistd.h>

#include <chrono>
#include <cstring>
#include <thread>
#include <vector>

#include "commands/report.h"
#include "core/messages.h"
#include "document/lifecycle.h"
#include "platform/single_instance.h"
#include "platform/window.h"
#include "resources/menus.h"
#include "shell/cli.h"
#include "shell/shell_state.h"

namespace karven {

namespace {

// The tag and its terminator go to the start of the buffer.
void writeTag(std::string_view tag) {
    std::memcpy(shell.handoffBuffer, tag.data(), tag.size());
    shell.handoffBuffer[tag.size()] = '\0';
}

}  // namespace

void answerHandoffQuery() {
    // Busy while an earlier name waits to be opened or another copy holds the reservation, so a
    // second copy is told to wait.
    if (openPending == 1 || shell.handoffReserved == 1) {
        writeTag(kHandoffBusy);
        return;
    }
    writeTag(kHandoffFree);
    shell.handoffReserved = 1;
}

void takeHandoffName() {
    if (shell.handoffReserved != 1) return;  // a name nobody was asked for
    // The reservation is dropped before the name is checked, so a refused name still frees the
    // buffer for the next copy.
    shell.handoffReserved = 0;
    const char* name = shell.handoffBuffer + kHandoffNameOffset;
    const std::size_t length = strnlen(name, kHandoffBufferSize - kHandoffNameOffset);
    // A length equal to the bound means no terminator was found; such a name is dropped, as is an
    // empty one.
    if (length == 0 || length == kHandoffBufferSize - kHandoffNameOffset) return;
    if (!requestOpenByName(std::string_view(name, length))) return;
    platform::postMessage(shell.frameWindow, platform::kMsgCommand, CMD_FILE_OPEN, 0);
}

void releaseHandoff() {
    shell.handoffReserved = 0;
}

std::string absoluteName(std::string_view name, std::string_view workingDirectory) {
    std::string joined;
    // Example: "d/../a" in "/home/u" joins to "/home/u/d/../a", whose parts reduce to home, u, a,
    // giving "/home/u/a".
    if (!name.starts_with('/')) {
        joined = workingDirectory;
        joined += '/';
    }
    joined += name;
    if (!joined.starts_with('/')) return std::string(name);  // no directory to go by
    // One spelling per file: the same file opened as "a", "./a" or "d/../a"
    // must be found open already.
    std::vector<std::string_view> parts;
    const std::string_view path(joined);
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        if (part == "..") {
            // A ".." at the root is dropped, so "/.." gives "/".
            if (!parts.empty()) parts.pop_back();
        } else if (!part.empty() && part != ".") {
            parts.push_back(part);
        }
        start = end + 1;
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    // With every part removed the result is the root.
    return out.empty() ? "/" : out;
}

HandoffOutcome handOver(const HandoffLink& link, std::string_view name) {
    for (int attempt = 0; attempt < kHandoffAttempts; ++attempt) {
        const std::string tag = link.query();
        // A free tag whose send fails falls through to the stop check and asks again.
        if (tag.starts_with(kHandoffFree) && link.send(name)) return HandoffOutcome::Handed;
        if (link.stop()) break;
        link.pump();
    }
    return HandoffOutcome::GaveUp;
}

int runNewInstance(const std::string& socketPath, int argc, char** argv) {
    platform::HandoffClient client(socketPath);
    // With no running copy reached it returns 0 at once.
    if (!client.connected()) return 0;
    client.raise();
    const auto file = editorFileArgument(argc, argv);
    if (!file) return 0;
    // getcwd fills at most 4096 bytes; on failure the directory is empty, and the resize trims to
    // the terminator.
    std::string cwd(4096, '\0');
    if (!::getcwd(cwd.data(), cwd.size())) cwd.clear();
    cwd.resize(std::strlen(cwd.c_str()));
    const std::string name = absoluteName(*file, cwd);
    // The name must fit kFileNameCapacity including its terminator.
    if (name.size() >= kFileNameCapacity) {
        report({TextId::NameTooLong}, {name});
        return 0;
    }
    // Nothing to report when the running copy never became free: it has
    // been brought to the front, and the user can open the file there.
    handOver(
        {[&] { return client.query(); }, [&](std::string_view n) { return client.sendName(n); },
         [] {
             platform::pumpOneMessage();
             std::this_thread::sleep_for(std::chrono::milliseconds(kHandoffPauseMs));
         },
         [] { return platform::quitRequested(); }},
        name);
    return 0;
}

}  // namespace karven
