/*
 * Runs a test step in a forked child and reduces the child's gtest result to an exit code, which
 * the caller must check; RunUnprivileged gives up root in that child first.
 */
#include "tests/harness/unprivileged.h"

#include <grp.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>

namespace {

void Nobody(uid_t& uid, gid_t& gid) {
    const passwd* nobody = getpwnam("nobody");
    uid = nobody ? nobody->pw_uid : 65534;
    gid = nobody ? nobody->pw_gid : 65534;
}

}  // namespace

void GiveToUnprivileged(const std::string& path) {
    if (geteuid() != 0) return;
    uid_t uid = 0;
    gid_t gid = 0;
    Nobody(uid, gid);
    if (lchown(path.c_str(), uid, gid) != 0) std::perror(path.c_str());
}

int RunInChild(const std::function<void()>& step) {
    // Output still buffered here would be copied into the child and printed twice.
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0) return 1;
    if (child == 0) {
        step();
        std::fflush(nullptr);
        _exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return 1;
    return WEXITSTATUS(status);
}

int RunUnprivileged(const std::function<void()>& step) {
    return RunInChild([&] {
        if (geteuid() == 0) {
            uid_t uid = 0;
            gid_t gid = 0;
            Nobody(uid, gid);
            // The groups go first: once setuid has given up root, setgroups and setgid would be
            // refused.
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0 || geteuid() == 0) {
                _exit(CannotDrop);
            }
        }
        step();
    });
}
