#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/single_instance.h"
#include "platform/window.h"
#include "support/temp_dir.h"

namespace karven::platform {
namespace {

constexpr std::uint32_t kQuery = kMsgPrivateBase + 1201;
constexpr std::uint32_t kOpen = kMsgPrivateBase + 1200;
constexpr std::size_t kBufferSize = 144;

// The running copy's frame: answers queries with the tags in `tags` (the last
// one repeats) and notes the names it is told to open.
struct Frame {
    char buffer[kBufferSize];
    std::vector<std::string> tags{"!QEL"};
    std::size_t queries = 0;
    std::vector<std::string> opened;
};
Frame* frame = nullptr;

MessageResult frameProc(WindowHandle, std::uint32_t message, std::uint32_t, std::uint32_t) {
    if (message == kQuery) {
        const std::string& tag = frame->tags[std::min(frame->queries, frame->tags.size() - 1)];
        ++frame->queries;
        std::memcpy(frame->buffer, tag.c_str(), 5);
    } else if (message == kOpen) {
        frame->opened.emplace_back(frame->buffer + 5);
    }
    return 0;
}

// Leaves a socket file behind as a crashed copy would.
void leaveStaleSocket(const std::string& path) {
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
        std::memset(state.buffer, '#', sizeof state.buffer);
        registerWindowClass("single-instance-test-frame", frameProc);
        window = createWindow({.className = "single-instance-test-frame"});
        ASSERT_NE(window, 0u);
    }
    void TearDown() override {
        releaseInstance();
        destroyWindow(window);
        runPendingMessages();
        frame = nullptr;
    }
    // The new copy runs in a thread; the running copy's side needs this
    // thread's event loop, which is pumped until the new copy is done.
    void runNewCopy(const std::function<void()>& body) {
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
        ASSERT_EQ(claimInstance(path), InstanceRole::Primary);
        serveHandoff(window, state.buffer, sizeof state.buffer, kQuery, kOpen);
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
    EXPECT_EQ(claimInstance(path), InstanceRole::Secondary);
    EXPECT_TRUE(HandoffClient(path).connected());

    // Once the running copy has gone, the next start runs.
    releaseInstance();
    EXPECT_NE(::access(path.c_str(), F_OK), 0);
    EXPECT_EQ(claimInstance(path), InstanceRole::Primary);
}

TEST_F(SingleInstanceTest, ASocketLeftByACrashedCopyIsReplaced) {
    leaveStaleSocket(path);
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
            ++go;
            while (go < kCopies) {
            }
            roles[i] = claimInstance(path);
        });
    for (std::thread& t : copies) t.join();
    EXPECT_EQ(std::count(roles.begin(), roles.end(), InstanceRole::Primary), 1);
    EXPECT_TRUE(HandoffClient(path).connected());
}

TEST_F(SingleInstanceTest, ANameIsHandedOverAfterTheRunningCopySaysFree) {
    serve();
    state.tags = {"NG  ", "NG  ", "!QEL"};
    std::vector<std::string> tags;
    bool raised = false, taken = false;
    runNewCopy([&] {
        HandoffClient client(path);
        ASSERT_TRUE(client.connected());
        raised = client.raise();
        for (int i = 0; i < 3; ++i) tags.push_back(client.query());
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
        const int garbled = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
        ASSERT_EQ(::connect(garbled, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ASSERT_EQ(::send(garbled, "XYZ", 3, MSG_NOSIGNAL), 3);
        char ignored;
        EXPECT_EQ(::recv(garbled, &ignored, 1, 0), 0);  // closed on it
        ::close(garbled);
        tag = HandoffClient(path).query();
    });
    EXPECT_EQ(tag, std::string("!QEL\0", 5));
    EXPECT_EQ(state.queries, 1u);
}

TEST(InstanceSocketPath, LivesInTheUsersRuntimeDirectory) {
    EXPECT_EQ(instanceSocketPath("/tmp/x.socket"), "/tmp/x.socket");
    const std::string uid = std::to_string(::geteuid());
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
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
    if (saved) setenv("XDG_RUNTIME_DIR", previous.c_str(), 1);
}

}  // namespace
}  // namespace karven::platform
