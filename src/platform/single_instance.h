// The single-instance link: the first copy of the program listens on a local
// socket in the user's runtime directory; a later copy hands it a file name.
//
// The running copy keeps a reply buffer (tag at bytes 0..4, a name from byte
// 5). A query from a new copy is turned into `queryMessage` sent to the frame,
// whose procedure writes the tag ("!QEL" or "NG  ") into the buffer; the tag
// goes back to the new copy. A "!QEL" reserves the hand-off for that
// connection alone: its name is written at byte 5 and `openMessage` is posted
// to the frame. A reservation that ends without a name (the connection
// closes or idles, or its name is refused) is given back with
// `releaseMessage` sent to the frame.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "base/posix_io.h"
#include "platform/window.h"

namespace karven::platform {

// Where the socket lives: $XDG_RUNTIME_DIR (else /tmp/karven-<uid>, made
// 0700 and checked to be the user's own directory) / "karven-<uid>.socket",
// unless `name` gives a path (tests). Empty when no safe place exists.
std::string instanceSocketPath(std::string_view name = {});

enum class InstanceRole { Primary, Secondary };
// Becomes the running copy when no live copy answers (a socket left by a
// crashed copy is removed only after a connection to it has failed), else
// reports that another copy runs.
InstanceRole claimInstance(const std::string& socketPath);

// Running copy: gives up the socket (and removes its file when it is still
// the one this copy made), so that the next copy to start becomes the running one.
void releaseInstance();

// Running copy: serve queries for `frame` with this buffer.
void serveHandoff(WindowHandle frame, char* buffer, std::size_t size, std::uint32_t queryMessage,
                  std::uint32_t openMessage, std::uint32_t releaseMessage);
void stopServing();

// New copy. A request whose reply fails or comes late drops the connection;
// the next request connects anew.
class HandoffClient {
  public:
    explicit HandoffClient(const std::string& socketPath);
    ~HandoffClient();
    bool connected() const;
    bool raise();  // asks the running copy to restore its frame and bring it to the top
    // One query; returns the five tag bytes ("!QEL\0" or "NG  \0"), or empty on failure.
    std::string query();
    // After "!QEL" on the same connection: hands over the name; true when it was taken.
    bool sendName(std::string_view name);

  private:
    bool connect();
    void disconnect();
    bool exchange(std::string_view request, char* answer, std::size_t size);

    std::string path_;
    posix::UniqueFd fd_;
};

}  // namespace karven::platform
