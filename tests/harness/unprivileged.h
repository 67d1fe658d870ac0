// Runs a step as a user other than root, for what root is never refused.
#pragma once
#include <functional>
#include <string>

// Exit code of step run in a child process as user nobody (or as the
// present user when that is not root): 0 when its expectations held, 1 when
// one failed, CannotDrop when no unprivileged user could be had.
constexpr int CannotDrop = 77;
int RunUnprivileged(const std::function<void()>& step);
// Exit code of step run in a child process: 0 when its expectations held,
// 1 when one failed, or the code step gave _exit itself.
int RunInChild(const std::function<void()>& step);
// Makes path belong to the user that RunUnprivileged runs as (when root).
void GiveToUnprivileged(const std::string& path);
