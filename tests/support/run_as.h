// Running a piece of a test as another user, for the cases that differ
// between root and everybody else.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace karven::test {

// Runs `work` in a child process under another user and group (ids that need
// no account, so nothing is added to the system); the child's exit code is
// the result, 99 when the ids could not be taken (not root).
template <typename Work>
int runAs(uid_t uid, gid_t gid, std::vector<gid_t> groups, Work work) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::setgroups(groups.size(), groups.data()) != 0 || ::setresgid(gid, gid, gid) != 0 ||
            ::setresuid(uid, uid, uid) != 0)
            ::_exit(99);
        ::_exit(work());
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}

}  // namespace karven::test
