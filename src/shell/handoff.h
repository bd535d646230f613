// The single-instance hand-off: the running copy's answers to a new copy, and
// the new copy's side that hands its file name over and ends.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace karven {

inline constexpr std::string_view kHandoffFree = "!QEL";
inline constexpr std::string_view kHandoffBusy = "NG  ";
inline constexpr int kHandoffAttempts = 1000;
// Between two attempts: room for the copy that holds the reservation.
inline constexpr int kHandoffPauseMs = 20;

// Running copy, MSG_HANDOFF_QUERY: "NG  " while a name is pending or another
// hand-off is reserved, otherwise "!QEL" and the buffer is reserved. The tag
// and its terminator are written to bytes 0..4 of the hand-off buffer.
void answerHandoffQuery();
// Running copy, MSG_HANDOFF_OPEN: the name at byte 5 becomes the pending name
// and the open command is posted to the frame. Without a reservation, or with
// an empty name, nothing is opened.
void takeHandoffName();
// Running copy, MSG_HANDOFF_RELEASE: the reserved copy went away (or its name
// was refused) before handing a name over; the next copy may ask.
void releaseHandoff();

// `name` made absolute against `workingDirectory` (names starting with "/"
// are absolute already) and normalised: no "." or ".." components and no
// doubled or trailing "/".
std::string absoluteName(std::string_view name, std::string_view workingDirectory);

// The new copy's conversation with the running one, as seams: `query` returns
// the five tag bytes (empty on failure), `send` hands the name over, `pump`
// runs the message pump once and pauses between attempts, `stop` tells it to
// give up (a quit request met meanwhile).
struct HandoffLink {
    std::function<std::string()> query;
    std::function<bool(std::string_view)> send;
    std::function<void()> pump;
    std::function<bool()> stop;
};
enum class HandoffOutcome { Handed, GaveUp };
// Asks at most kHandoffAttempts times; hands the name over at the first "!QEL"
// (a name not taken then, say because the connection broke, is asked for
// again).
HandoffOutcome handOver(const HandoffLink& link, std::string_view name);

// New copy: raises the running copy's frame and hands it argv[1] (made
// absolute). A name that does not fit the hand-off buffer is refused with a
// message naming it. Returns the exit code.
int runNewInstance(const std::string& socketPath, int argc, char** argv);

}  // namespace karven
