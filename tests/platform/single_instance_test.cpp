/*
 * Tests the single-instance hand-off. claimInstance binds a Unix socket at a path and returns
 * Primary or Secondary. serveHandoff then makes the primary's window answer HandoffClient
 * connections from later copies, sending it the query, open and release messages over a shared
 * buffer. The Frame procedure plays the running copy: for each query it writes a four-character
 * tag plus a terminator into the buffer, and on open it reads the name from offset 5. New copies
 * run on threads while the test thread pumps its own event loop, since the primary side is served
 * through window messages. The cases cover stale and foreign files at the path, simultaneous
 * starts, name limits, misbehaving clients and reservations tied to their connection.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/single_instance.h"
#include "platform/window.h"
#include "support/temp_dir.h"

namespace karven::platform {
namespace {

// Private message numbers given to serveHandoff for query, open and release; frameProc tells them
// apart by these same values.
constexpr std::uint32_t kQuery = kMsgPrivateBase + 1201;
constexpr std::uint32_t kOpen = kMsgPrivateBase + 1200;
constexpr std::uint32_t kRelease = kMsgPrivateBase + 1202;
// Behind the five-byte tag a name has kBufferSize - 6 bytes, which leaves room for its terminator:
// 138 here.
constexpr std::size_t kBufferSize = 144;

// The running copy's frame: answers queries with the tags in `tags` (the last
// one repeats) and notes the names it is told to open. With no tags it
// answers as the program does: "!QEL" reserves, "NG  " while reserved, and a
// name or a release ends the reservation. `busyMs` keeps it busy once.
struct Frame {
    // Shared with serveHandoff: the tag sits at the start and a name starts at offset 5.
    char buffer[kBufferSize];
    // With this default the frame answers every query "!QEL"; tests clear the list to get the
    // reserving behaviour.
    std::vector<std::string> tags{"!QEL"};
    std::size_t queries = 0;
    std::vector<std::string> opened;
    bool reserved = false;
    int releases = 0;
    int busyMs = 0;
};
// Lets the free frameProc reach the fixture's state; SetUp sets it and TearDown clears it.
Frame* frame = nullptr;

MessageResult frameProc(WindowHandle, std::uint32_t message, std::uint32_t, std::uint32_t) {
    if (message == kQuery) {
        // std::exchange hands over the delay and sets it to 0, so only the first query of a case
        // sleeps.
        std::this_thread::sleep_for(std::chrono::milliseconds(std::exchange(frame->busyMs, 0)));
        std::string tag = frame->reserved ? "NG  " : "!QEL";
        if (!frame->tags.empty()) {
            // The index stops at the last tag. With {"NG  ", "NG  ", "!QEL"} the first two queries
            // get NG and every later one gets !QEL.
            tag = frame->tags[std::min(frame->queries, frame->tags.size() - 1)];
        } else {
            // Only the tagless mode makes a query reserve the frame.
            frame->reserved = true;
        }
        ++frame->queries;
        // Five bytes: the four tag characters and the terminator, which is why clients see replies
        // such as "!QEL\0".
        std::memcpy(frame->buffer, tag.c_str(), 5);
    } else if (message == kOpen) {
        // The name is read as a C string from just behind the tag, and an open also ends the
        // reservation.
        frame->opened.emplace_back(frame->buffer + 5);
        frame->reserved = false;
    } else if (message == kRelease) {
        ++frame->releases;
        frame->reserved = false;
    }
    return 0;
}

// What a new copy does: asks until the running copy is free, then hands its
// name over.
bool handOver(HandoffClient& client, const std::string& name) {
    // Up to 1000 rounds with 5 ms pauses. Any reply other than !QEL, or a refused name, leads to
    // another round.
    for (int attempt = 0; attempt < 1000; ++attempt) {
        if (client.query().starts_with("!QEL") && client.sendName(name)) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

// A bare socket without HandoffClient, so tests can send bytes a client would never send; returns
// -1 when the connect fails.
int rawConnect(const std::string& path) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The bound leaves the final byte as the zero from the value-initialized address, so the path
    // stays terminated.
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Leaves a socket file behind as a crashed copy would.
void leaveStaleSocket(const std::string& path) {
    // Binds and closes without listening or unlinking, so the socket file stays while every
    // connect to it is refused.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ::close(fd);
}

class SingleInstanceTest : public testing::Test {
  protected:
    void SetUp() override {
        frame = &state;
        // The buffer is filled with '#' so tests can prove that nothing behind the tag was
        // written.
        std::memset(state.buffer, '#', sizeof state.buffer);
        registerWindowClass("single-instance-test-frame", frameProc);
        window = createWindow({.className = "single-instance-test-frame"});
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        // Releasing removes the socket file before the window goes; the path lies in this test's
        // own temporary directory.
        releaseInstance();
        destroyWindow(window);
        runPendingMessages();
        frame = nullptr;
    }
    // The new copy runs in a thread; the running copy's side needs this
    // thread's event loop, which is pumped until the new copy is done.
    void runNewCopy(const std::function<void()>& body) {
        // Atomic because the copy thread writes it while this thread polls it.
        std::atomic<bool> done = false;
        std::thread copy([&] {
            body();
            done = true;
        });
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!done && std::chrono::steady_clock::now() < deadline)
            if (!pumpOneMessage()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        copy.join();
        runPendingMessages();
    }
    void serve() {
        // The path must be held as Primary before serving, and the window then receives all three
        // messages with the buffer.
        ASSERT_EQ(claimInstance(path), InstanceRole::Primary);
        serveHandoff(window, state.buffer, sizeof state.buffer, kQuery, kOpen, kRelease);
    }

    test::TempDir dir;
    std::string path = dir / "karven.socket";
    Frame state;
    WindowHandle window = 0;
};

TEST_F(SingleInstanceTest, TheFirstClaimRunsAndLaterOnesHandOver) {
    EXPECT_EQ(claimInstance(path), InstanceRole::Primary);
    struct stat info;
    ASSERT_EQ(::lstat(path.c_str(), &info), 0);
    EXPECT_TRUE(S_ISSOCK(info.st_mode));
    EXPECT_EQ(info.st_mode & 077, 0u);  // nobody else may connect
    // While the first claim holds the socket, a second claim gets Secondary and a client can
    // connect.
    EXPECT_EQ(claimInstance(path), InstanceRole::Secondary);
    EXPECT_TRUE(HandoffClient(path).connected());

    // Once the running copy has gone, the next start runs.
    releaseInstance();
    // Release removes the socket file, so the next claim binds afresh.
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_EQ(claimInstance(path), InstanceRole::Primary);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedCopyIsReplaced) {
    leaveStaleSocket(path);
    // The stale socket refuses connections, and the claim replaces it with a live one.
    EXPECT_FALSE(HandoffClient(path).connected());
    EXPECT_EQ(claimInstance(path), InstanceRole::Primary);
    EXPECT_TRUE(HandoffClient(path).connected());
}

TEST_F(SingleInstanceTest, AFileThatIsNoSocketIsNeverRemoved) {
    std::ofstream(path) << "keep me";
    EXPECT_EQ(claimInstance(path), InstanceRole::Primary);  // runs, without the hand-off
    std::ifstream in(path);
    std::string content;
    std::getline(in, content);
    EXPECT_EQ(content, "keep me");
}

TEST_F(SingleInstanceTest, CopiesStartedAtOnceEndAsOneRunningCopy) {
    leaveStaleSocket(path);  // the hardest case: both see a dead socket
    constexpr int kCopies = 6;
    std::atomic<int> go = 0;
    std::vector<InstanceRole> roles(kCopies);
    std::vector<std::thread> copies;
    for (int i = 0; i < kCopies; ++i)
        copies.emplace_back([&, i] {
            // Each thread spins until all of them have started, so the claims run as nearly at
            // once as possible.
            ++go;
            while (go < kCopies) {
            }
            roles[i] = claimInstance(path);
        });
    for (std::thread& t : copies) t.join();
    // Exactly one of the six claims becomes Primary.
    EXPECT_EQ(std::count(roles.begin(), roles.end(), InstanceRole::Primary), 1);
    EXPECT_TRUE(HandoffClient(path).connected());
}

TEST_F(SingleInstanceTest, ANameIsHandedOverAfterTheRunningCopySaysFree) {
    serve();
    // Two busy replies, then free; the client returns each reply as it came.
    state.tags = {"NG  ", "NG  ", "!QEL"};
    std::vector<std::string> tags;
    bool raised = false, taken = false;
    runNewCopy([&] {
        HandoffClient client(path);
        ASSERT_TRUE(client.connected());
        raised = client.raise();
        for (int i = 0; i < 3; ++i) tags.push_back(client.query());
        // The name, with its Japanese characters and a space, must arrive byte for byte.
        taken = client.sendName("/home/user/データ 1.bin");
    });
    EXPECT_TRUE(raised);
    EXPECT_EQ(tags, (std::vector<std::string>{std::string("NG  \0", 5), std::string("NG  \0", 5),
                                              std::string("!QEL\0", 5)}));
    EXPECT_TRUE(taken);
    EXPECT_EQ(state.opened, std::vector<std::string>{"/home/user/データ 1.bin"});
}

TEST_F(SingleInstanceTest, NamesThatDoNotFitOrAreNotAskedForLeaveTheBufferAlone) {
    serve();
    constexpr std::size_t kCapacity = kBufferSize - 6;  // behind the tag, with a terminator
    struct Case {
        std::string tag;
        std::string name;
        bool taken;
    };
    // Example: 138 bytes fit and 139 do not. A name is also refused when it is far too long, holds
    // a zero byte, is empty, or follows an NG reply.
    const Case cases[] = {
        {"!QEL", std::string(kCapacity, 'a'), true},
        {"!QEL", std::string(kCapacity + 1, 'b'), false},
        {"!QEL", std::string(5000, 'c'), false},
        {"!QEL", std::string("/tmp/a\0b", 8), false},  // would be cut at the zero
        {"!QEL", "", false},
        {"NG  ", "/tmp/busy", false},  // not reserved: nothing may be written
    };
    for (const Case& c : cases) {
        std::memset(state.buffer, '#', sizeof state.buffer);
        state.tags = {c.tag};
        state.queries = 0;
        state.opened.clear();
        // Starts at the opposite of the expected result, so the check passes only if sendName
        // actually sets it.
        bool taken = !c.taken;
        runNewCopy([&] {
            HandoffClient client(path);
            ASSERT_EQ(client.query().substr(0, 4), c.tag);
            taken = client.sendName(c.name);
        });
        EXPECT_EQ(taken, c.taken) << c.name.size();
        if (c.taken) {
            EXPECT_EQ(state.opened, std::vector<std::string>{c.name});
        } else {
            EXPECT_TRUE(state.opened.empty());
            // For every refused name, each byte behind the tag must still be '#'.
            EXPECT_EQ(std::string(state.buffer + 5, kBufferSize - 5),
                      std::string(kBufferSize - 5, '#'))
                << c.name.size();
        }
    }
}

TEST_F(SingleInstanceTest, ASilentOrGarbledClientDoesNotHoldUpOthers) {
    serve();
    std::string tag;
    runNewCopy([&] {
        HandoffClient silent(path);  // connects and never says anything
        ASSERT_TRUE(silent.connected());
        const int garbled = rawConnect(path);
        ASSERT_GE(garbled, 0);
        ASSERT_EQ(::send(garbled, "XYZ", 3, MSG_NOSIGNAL), 3);
        char ignored;
        EXPECT_EQ(::recv(garbled, &ignored, 1, 0), 0);  // closed on it
        ::close(garbled);
        // A fresh client still gets an answer while the silent one stays connected.
        tag = HandoffClient(path).query();
    });
    EXPECT_EQ(tag, std::string("!QEL\0", 5));
    // Only one query reached the frame, so the garbled bytes were never counted as a query.
    EXPECT_EQ(state.queries, 1u);
}

TEST_F(SingleInstanceTest, AReservationBelongsToItsConnectionAndEndsWithIt) {
    enum class Act { Query, Name, HalfName, Vanish, HandOver };
    struct Step {
        int client;  // 0 or 1
        Act act;
        std::string text;    // the name, or the reply expected to a query
        bool taken = false;  // for names and hand-overs
    };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        std::vector<std::string> opened;
        int releases;
        int busyMs = 0;
    };
    // releases is the number of release messages the case expects. In the first two cases every
    // reservation ends with a name, so none is counted.
    const Case cases[] = {
        {"interleaved: the second copy waits until the first has handed over",
         {{0, Act::Query, "!QEL"},
          {1, Act::Query, "NG  "},
          {0, Act::Name, "/a", true},
          {1, Act::HandOver, "/b", true}},
         {"/a", "/b"},
         0},
        {"a name from a copy that holds no reservation leaves the holder's alone",
         {{0, Act::Query, "!QEL"},
          {1, Act::Query, "NG  "},
          {1, Act::Name, "/b", false},
          {0, Act::Name, "/a", true}},
         {"/a"},
         0},
        {"the holder vanishes after its query",
         {{0, Act::Query, "!QEL"}, {0, Act::Vanish, ""}, {1, Act::HandOver, "/b", true}},
         {"/b"},
         1},
        {"the holder vanishes in the middle of its name",
         {{0, Act::HalfName, "/a"}, {1, Act::HandOver, "/b", true}},
         {"/b"},
         1},
        {"a refused name gives the reservation back",
         {{0, Act::Query, "!QEL"}, {0, Act::Name, "", false}, {1, Act::HandOver, "/b", true}},
         {"/b"},
         1},
        {"a late answer is never read as the answer to a later request",
         {{0, Act::Query, ""}, {0, Act::HandOver, "/a", true}, {1, Act::HandOver, "/b", true}},
         {"/a", "/b"},
         1,
         2500},
    };
    serve();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // With no tags the frame reserves on its first free answer and replies NG while reserved.
        state.tags.clear();
        state.opened.clear();
        state.reserved = false;
        state.releases = 0;
        state.busyMs = c.busyMs;
        runNewCopy([&] {
            // Both clients connect before any step runs; Vanish destroys one, which closes its
            // connection.
            std::unique_ptr<HandoffClient> clients[2] = {std::make_unique<HandoffClient>(path),
                                                         std::make_unique<HandoffClient>(path)};
            for (const Step& step : c.steps) {
                HandoffClient& client = *clients[step.client];
                switch (step.act) {
                    case Act::Query:
                        EXPECT_EQ(client.query().substr(0, step.text.size()), step.text);
                        break;
                    case Act::Name:
                        EXPECT_EQ(client.sendName(step.text), step.taken) << step.text;
                        break;
                    case Act::HalfName: {
                        // A raw conversation: reserved, then only a part of the name.
                        const int fd = rawConnect(path);
                        char tag[5];
                        ASSERT_EQ(::send(fd, "Q", 1, MSG_NOSIGNAL), 1);
                        ASSERT_EQ(::recv(fd, tag, sizeof tag, MSG_WAITALL), 5);
                        EXPECT_EQ(std::string(tag, 4), "!QEL");
                        // Five raw bytes go ahead of the name text, and the connection closes
                        // straight after the text.
                        const std::string half = std::string("N\0\0\0\x10", 5) + step.text;
                        ASSERT_EQ(::send(fd, half.data(), half.size(), MSG_NOSIGNAL),
                                  static_cast<ssize_t>(half.size()));
                        ::close(fd);
                        break;
                    }
                    case Act::Vanish:
                        clients[step.client].reset();
                        break;
                    case Act::HandOver:
                        EXPECT_EQ(handOver(client, step.text), step.taken) << step.text;
                        break;
                }
            }
        });
        // The running copy notices a vanished client at its next wake-up.
        for (int i = 0; i < 100 && state.releases < c.releases; ++i) {
            pumpOneMessage();
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        EXPECT_EQ(state.opened, c.opened);
        EXPECT_EQ(state.releases, c.releases);
        // Every case must end with no reservation held.
        EXPECT_FALSE(state.reserved);
    }
}

TEST_F(SingleInstanceTest, TwelveCopiesAtOnceAllHandTheirNamesOver) {
    serve();
    state.tags.clear();
    runNewCopy([&] {
        std::vector<std::thread> copies;
        // Twelve threads, each with its own client, race for the reservation while handOver
        // retries until its name is taken.
        for (int i = 0; i < 12; ++i)
            copies.emplace_back([&, i] {
                HandoffClient client(path);
                EXPECT_TRUE(handOver(client, "/file" + std::to_string(i)));
            });
        for (std::thread& copy : copies) copy.join();
    });
    // Arrival order is not fixed, so both lists are sorted before comparing.
    std::sort(state.opened.begin(), state.opened.end());
    std::vector<std::string> expected;
    for (int i = 0; i < 12; ++i) expected.push_back("/file" + std::to_string(i));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(state.opened, expected);
}

TEST(InstanceSocketPath, LivesInTheUsersRuntimeDirectory) {
    // An explicit path comes back unchanged. Without one, the name karven-<euid>.socket is placed
    // in XDG_RUNTIME_DIR, or, when that is unset, in /tmp/karven-<euid>, which is created with
    // mode 0700.
    EXPECT_EQ(instanceSocketPath("/tmp/x.socket"), "/tmp/x.socket");
    const std::string uid = std::to_string(::geteuid());
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    // Copied into a string before setenv, because later changes to the environment may change the
    // memory that getenv returned.
    const std::string previous = saved ? saved : "";
    setenv("XDG_RUNTIME_DIR", "/run/user/test", 1);
    EXPECT_EQ(instanceSocketPath(), "/run/user/test/karven-" + uid + ".socket");
    unsetenv("XDG_RUNTIME_DIR");
    const std::string fallback = instanceSocketPath();
    EXPECT_EQ(fallback, "/tmp/karven-" + uid + "/karven-" + uid + ".socket");
    struct stat info;
    ASSERT_EQ(::lstat(("/tmp/karven-" + uid).c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0700u);
    // The variable is restored only when it was set before; otherwise it stays unset.
    if (saved) setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
}

}  // namespace
}  // namespace karven::platform
