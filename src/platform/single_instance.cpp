#include "platform/single_instance.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QWidget>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <thread>

#include "base/posix_io.h"
#include "platform/window_widget.h"

namespace karven::platform {

namespace {

// Requests: "Q" (query), "R" (raise), "N" + 4-byte big-endian length + name.
// Replies: the five tag bytes to "Q", "OK" or "ER" to "R" and "N".
constexpr char kQuery = 'Q';
constexpr char kRaise = 'R';
constexpr char kName = 'N';
constexpr std::string_view kReplyOk = "OK";
constexpr std::string_view kReplyError = "ER";
constexpr std::string_view kFreeTag = "!QEL";
constexpr std::size_t kTagBytes = 5;
constexpr std::size_t kNameOffset = 5;
constexpr std::size_t kNameHeader = 5;  // "N" and the length

constexpr int kIdleTimeoutMs = 5000;
// More copies than this wait in the listen queue until a connection closes.
constexpr std::size_t kMaxConnections = 8;
// A reply that takes longer (the running copy is busy) ends the connection:
// the client asks again on a new one, so a late reply is never read as the
// answer to a later request.
constexpr int kClientTimeoutMs = 2000;
constexpr int kConnectAttempts = 50;  // 10 ms apart: the running copy may be starting
constexpr auto kConnectPause = std::chrono::milliseconds(10);

bool fillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.empty() || path.size() >= sizeof address.sun_path) return false;
    std::memcpy(address.sun_path, path.data(), path.size());
    return true;
}

// A connected socket, or none with errno telling why.
posix::UniqueFd connectTo(const std::string& path) {
    sockaddr_un address;
    if (!fillAddress(path, address)) {
        errno = ENAMETOOLONG;
        return posix::UniqueFd();
    }
    posix::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd.valid()) return fd;
    if (::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        const int error = errno;
        fd.reset();
        errno = error;
    }
    return fd;
}

struct Connection {
    posix::UniqueFd fd;
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> idle;
    std::string input;
};

struct ServerState {
    std::string path;
    posix::UniqueFd listenFd;
    posix::UniqueFd lockFd;
    dev_t device = 0;  // the socket file we bound, so that only it is removed
    ino_t inode = 0;

    WindowHandle frame = 0;
    char* buffer = nullptr;
    std::size_t size = 0;
    std::uint32_t queryMessage = 0, openMessage = 0, releaseMessage = 0;
    std::unique_ptr<QSocketNotifier> listener;
    std::map<int, std::unique_ptr<Connection>> connections;
    // The connection the frame's last "!QEL" went to: only it may hand a
    // name over, and the reservation ends with it.
    int owner = -1;
};

ServerState& server() {
    static ServerState* s = new ServerState;
    return *s;
}

// Gives up the reservation of `fd` without a name, telling the frame.
void releaseReservation(int fd) {
    ServerState& s = server();
    if (s.owner != fd || fd < 0) return;
    s.owner = -1;
    if (s.frame != 0) sendMessage(s.frame, s.releaseMessage, 0, 0);
}

void closeConnection(int fd) {
    ServerState& s = server();
    auto it = s.connections.find(fd);
    if (it == s.connections.end()) return;
    releaseReservation(fd);
    // The notifier may be the one whose signal is running: delete it later.
    it->second->notifier->setEnabled(false);
    it->second->notifier.release()->deleteLater();
    it->second->idle.release()->deleteLater();
    s.connections.erase(it);  // and with it the socket
    // Room again for a copy waiting in the listen queue.
    if (s.listener && s.connections.size() < kMaxConnections) s.listener->setEnabled(true);
}

bool reply(int fd, std::string_view bytes) {
    return posix::sendAll(fd, bytes.data(), bytes.size()).error == 0;
}

void raiseFrame(WindowHandle frame) {
    QWidget* widget = widgetOf(frame);
    if (widget == nullptr) return;
    widget = widget->window();
    if (widget->isMinimized()) widget->showNormal();
    widget->show();
    widget->raise();
    widget->activateWindow();
}

// Handles the complete requests at the front of the connection's input.
// Returns false when the connection is to be closed.
bool serveRequests(Connection& connection) {
    ServerState& s = server();
    std::string& in = connection.input;
    while (!in.empty()) {
        const char command = in[0];
        if (command == kQuery) {
            in.erase(0, 1);
            const int fd = connection.fd.get();
            sendMessage(s.frame, s.queryMessage, 0, 0);
            // The frame's procedure may have stopped the service meanwhile.
            if (s.buffer == nullptr || !s.connections.contains(fd)) return false;
            const std::string_view tag(s.buffer, kTagBytes);
            if (tag.starts_with(kFreeTag)) s.owner = fd;
            if (!reply(fd, tag)) return false;
        } else if (command == kRaise) {
            in.erase(0, 1);
            raiseFrame(s.frame);
            if (!reply(connection.fd.get(), kReplyOk)) return false;
        } else if (command == kName) {
            if (in.size() < kNameHeader) return true;  // wait for the length
            std::uint32_t length = 0;
            std::memcpy(&length, in.data() + 1, sizeof length);
            length = ntohl(length);
            // The name and its terminator must fit behind the tag.
            const std::size_t capacity = s.size - kNameOffset - 1;
            if (length > capacity) {
                reply(connection.fd.get(), kReplyError);
                return false;
            }
            if (in.size() < kNameHeader + length) return true;  // wait for the name
            const std::string_view name(in.data() + kNameHeader, length);
            const bool reserved = s.owner == connection.fd.get();
            const bool plain = name.find('\0') == std::string_view::npos && !name.empty();
            if (reserved && plain) {
                std::memcpy(s.buffer + kNameOffset, name.data(), name.size());
                s.buffer[kNameOffset + name.size()] = '\0';
                s.owner = -1;  // the frame holds its reservation until the name is taken
                postMessage(s.frame, s.openMessage, 0, 0);
            } else {
                releaseReservation(connection.fd.get());
            }
            in.erase(0, kNameHeader + length);
            if (!reply(connection.fd.get(), reserved && plain ? kReplyOk : kReplyError))
                return false;
        } else {
            return false;  // not our protocol
        }
    }
    return true;
}

void readConnection(int fd) {
    ServerState& s = server();
    auto it = s.connections.find(fd);
    if (it == s.connections.end()) return;
    Connection& connection = *it->second;
    // At most one name and its header are ever buffered.
    const std::size_t limit = kNameHeader + s.size;
    std::string& input = connection.input;
    const std::size_t start = input.size();
    const std::size_t room = limit - std::min(limit, start);
    input.resize(start + room);
    // The socket does not block: the read ends where the waiting data does.
    const posix::IoResult got = posix::readAll(fd, input.data() + start, room);
    input.resize(start + got.done);
    const bool drained = got.error == EAGAIN || got.error == EWOULDBLOCK;
    if (got.done < room && !drained) {  // the peer has finished, or the socket failed
        closeConnection(fd);
        return;
    }
    connection.idle->start();
    if (!serveRequests(connection)) closeConnection(fd);
}

bool sameUser(int fd) {
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0) return false;
    return credentials.uid == ::geteuid();
}

void acceptConnections() {
    ServerState& s = server();
    for (;;) {
        posix::UniqueFd accepted(
            ::accept4(s.listenFd.get(), nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC));
        if (!accepted.valid()) {
            if (errno == EINTR) continue;
            return;  // EAGAIN: no more waiting; anything else: try at the next wake-up
        }
        if (!sameUser(accepted.get())) continue;
        const int fd = accepted.get();
        auto connection = std::make_unique<Connection>();
        connection->fd = std::move(accepted);
        connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(connection->notifier.get(), &QSocketNotifier::activated,
                         [fd] { readConnection(fd); });
        connection->idle = std::make_unique<QTimer>();
        connection->idle->setSingleShot(true);
        connection->idle->setInterval(kIdleTimeoutMs);
        QObject::connect(connection->idle.get(), &QTimer::timeout, [fd] { closeConnection(fd); });
        connection->idle->start();
        s.connections[fd] = std::move(connection);
        if (s.connections.size() >= kMaxConnections) {
            s.listener->setEnabled(false);  // the rest wait in the listen queue
            return;
        }
    }
}

// Owner-only directory for the socket when the session has no runtime
// directory. Empty when it cannot be made safe.
std::string privateDirectory() {
    const uid_t uid = ::geteuid();
    const std::string dir = "/tmp/karven-" + std::to_string(uid);
    if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat info;
    if (::lstat(dir.c_str(), &info) != 0) return {};
    if (!S_ISDIR(info.st_mode) || info.st_uid != uid) return {};
    if ((info.st_mode & 077) != 0 && ::chmod(dir.c_str(), 0700) != 0) return {};
    return dir;
}

// Unlinks `path` only when it is a socket file (never a file of another kind).
void removeStaleSocket(const std::string& path) {
    struct stat info;
    if (::lstat(path.c_str(), &info) == 0 && S_ISSOCK(info.st_mode)) ::unlink(path.c_str());
}

bool listenOn(const std::string& path) {
    ServerState& s = server();
    sockaddr_un address;
    if (!fillAddress(path, address)) return false;
    posix::UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd.valid()) return false;
    // Created without access for others from the first moment.
    const mode_t previous = ::umask(077);
    const int bound = ::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    ::umask(previous);
    struct stat info;
    if (bound != 0 || ::listen(fd.get(), SOMAXCONN) != 0 || ::lstat(path.c_str(), &info) != 0)
        return false;
    ::chmod(path.c_str(), 0600);
    s.listenFd = std::move(fd);
    s.path = path;
    s.device = info.st_dev;
    s.inode = info.st_ino;
    return true;
}

}  // namespace

std::string instanceSocketPath(std::string_view name) {
    if (!name.empty()) return std::string(name);
    std::string dir;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime != nullptr && runtime[0] == '/') {
        dir = runtime;
    } else {
        dir = privateDirectory();
        if (dir.empty()) return {};
    }
    return dir + "/karven-" + std::to_string(::geteuid()) + ".socket";
}

InstanceRole claimInstance(const std::string& socketPath) {
    ServerState& s = server();
    // The lock beside the socket decides between copies started at once: the
    // copy holding it owns the socket name, so a stale socket is removed by
    // one copy only and never under a live copy's feet. The kernel drops the
    // lock when its holder ends, crashed or not.
    const std::string lockPath = socketPath + ".lock";
    posix::UniqueFd lockFd(
        socketPath.empty()
            ? -1
            : ::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600));
    if (lockFd.valid() && ::flock(lockFd.get(), LOCK_EX | LOCK_NB) != 0)
        return InstanceRole::Secondary;
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (connectTo(socketPath).valid()) return InstanceRole::Secondary;
        if (errno == ECONNREFUSED) removeStaleSocket(socketPath);
        if (listenOn(socketPath)) break;
        // Without the lock, bind decides: another copy bound first, ask it.
        if (errno != EADDRINUSE) break;
    }
    if (s.listenFd.valid()) s.lockFd = std::move(lockFd);
    // Without a socket this copy still runs, only without the hand-off.
    return InstanceRole::Primary;
}

void releaseInstance() {
    ServerState& s = server();
    stopServing();
    if (s.listenFd.valid()) {
        struct stat info;
        if (::lstat(s.path.c_str(), &info) == 0 && info.st_dev == s.device &&
            info.st_ino == s.inode)
            ::unlink(s.path.c_str());
        s.listenFd.reset();
    }
    s.lockFd.reset();
    s.path.clear();
}

void serveHandoff(WindowHandle frame, char* buffer, std::size_t size, std::uint32_t queryMessage,
                  std::uint32_t openMessage, std::uint32_t releaseMessage) {
    ServerState& s = server();
    stopServing();
    // The tag, its terminator and room for at least a one-byte name.
    if (!s.listenFd.valid() || buffer == nullptr || size < kNameOffset + 2) return;
    s.frame = frame;
    s.buffer = buffer;
    s.size = size;
    s.queryMessage = queryMessage;
    s.openMessage = openMessage;
    s.releaseMessage = releaseMessage;
    s.listener = std::make_unique<QSocketNotifier>(s.listenFd.get(), QSocketNotifier::Read);
    QObject::connect(s.listener.get(), &QSocketNotifier::activated, [] { acceptConnections(); });
}

void stopServing() {
    ServerState& s = server();
    if (s.listener) {
        s.listener->setEnabled(false);
        s.listener.release()->deleteLater();
    }
    s.frame = 0;  // nobody to tell of released reservations any more
    while (!s.connections.empty()) closeConnection(s.connections.begin()->first);
    s.owner = -1;
    s.buffer = nullptr;
    s.size = 0;
    s.frame = 0;
}

HandoffClient::HandoffClient(const std::string& socketPath) : path_(socketPath) {
    for (int attempt = 0; attempt < kConnectAttempts && !connect(); ++attempt) {
        if (errno != ENOENT && errno != ECONNREFUSED) break;
        std::this_thread::sleep_for(kConnectPause);
    }
}

HandoffClient::~HandoffClient() {
    disconnect();
}

bool HandoffClient::connect() {
    if (fd_.valid()) return true;
    fd_ = connectTo(path_);
    if (!fd_.valid()) return false;
    timeval timeout{kClientTimeoutMs / 1000, (kClientTimeoutMs % 1000) * 1000};
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    ::setsockopt(fd_.get(), SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
    return true;
}

void HandoffClient::disconnect() {
    fd_.reset();
}

bool HandoffClient::connected() const {
    return fd_.valid();
}

bool HandoffClient::exchange(std::string_view request, char* answer, std::size_t size) {
    if (!connect()) return false;
    // Within the socket's time-outs: a late reply is a failure (EAGAIN).
    if (posix::sendAll(fd_.get(), request.data(), request.size()).error == 0 &&
        posix::readAll(fd_.get(), answer, size).done == size)
        return true;
    // Whatever is still on its way belongs to this connection only.
    disconnect();
    return false;
}

bool HandoffClient::raise() {
    char answer[2];
    return exchange(std::string_view(&kRaise, 1), answer, sizeof answer) &&
           std::string_view(answer, sizeof answer) == kReplyOk;
}

std::string HandoffClient::query() {
    std::string tag(kTagBytes, '\0');
    if (!exchange(std::string_view(&kQuery, 1), tag.data(), tag.size())) return {};
    return tag;
}

bool HandoffClient::sendName(std::string_view name) {
    if (name.size() > UINT32_MAX) return false;
    std::string request(kNameHeader, kName);
    const std::uint32_t length = htonl(static_cast<std::uint32_t>(name.size()));
    std::memcpy(request.data() + 1, &length, sizeof length);
    request.append(name);
    char answer[2];
    return exchange(request, answer, sizeof answer) &&
           std::string_view(answer, sizeof answer) == kReplyOk;
}

}  // namespace karven::platform
