/*
 * Runs a program in an 80 by 25 tmux pane, types into it and reads its screen back as text. Each
 * session has a tmux server of its own, named by a unique socket, and a configuration directory;
 * the methods reach the server by starting the tmux client through Tmux and RunProcess. The
 * constructor must have succeeded before the rest gives useful results, and the waits poll the
 * captured screen or the pane's state. The destructor ends the server and removes the directory.
 */
#include "tests/harness/tmux.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

namespace {

// Runs argv without a shell; stdout into *out when given, stderr dropped.
int RunProcess(const std::vector<std::string>& args, std::string* out) {
    // A result of -1 stands for no pipe, no fork or a program ended by a signal; otherwise it is
    // the exit status.
    int pipeFds[2] = {-1, -1};
    if (out && pipe(pipeFds) != 0) return -1;
    const pid_t pid = fork();
    if (pid < 0) {
        if (out) {
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        return -1;
    }
    if (pid == 0) {
        const int devNull = open("/dev/null", O_RDWR);
        if (devNull >= 0) {
            dup2(devNull, STDIN_FILENO);
            dup2(devNull, STDERR_FILENO);
            if (!out) dup2(devNull, STDOUT_FILENO);
        }
        if (out) {
            dup2(pipeFds[1], STDOUT_FILENO);
            close(pipeFds[0]);
            close(pipeFds[1]);
        }
        // A tmux server of our own, even when the tests run inside tmux.
        unsetenv("TMUX");
        std::vector<char*> argv;
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails; 127 is the shell's status for a command not found, so
        // without tmux Available is false.
        _exit(127);
    }
    if (out) {
        // With this write end still open, the read loop would never see the end of the output.
        // Reading comes before waitpid, because a child blocked on a full pipe would not end.
        close(pipeFds[1]);
        out->clear();
        char buf[4096];
        ssize_t n;
        while ((n = read(pipeFds[0], buf, sizeof buf)) > 0) out->append(buf, static_cast<size_t>(n));
        close(pipeFds[0]);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string UniqueSocketName() {
    // The process id keeps test programs running side by side apart, the counter the sessions
    // within one.
    static std::atomic<int> counter{0};
    return "promburn-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
}

// Pads to 80 characters; a UTF-8 character (a box line, say) counts as one.
std::string PadRow(std::string row) {
    size_t chars = 0;
    // Continuation bytes have the form 10xxxxxx and are not counted: a horizontal box line, E2 94
    // 80, adds 1 and not 3.
    for (unsigned char c : row) chars += (c & 0xC0) != 0x80;
    if (chars < 80) row.append(80 - chars, ' ');
    return row;
}

}  // namespace

bool TmuxSession::Available() { return RunProcess({"tmux", "-V"}, nullptr) == 0; }

TmuxSession::TmuxSession(const std::string& command, const std::string& dir, const Env& env)
    : socket_(UniqueSocketName()) {
    char pattern[] = "/tmp/promburn-tmux-XXXXXX";
    if (!mkdtemp(pattern)) {
        error_ = "cannot make a directory for the tmux configuration";
        return;
    }
    configDir_ = pattern;
    {
        std::ofstream conf(configDir_ + "/tmux.conf");
        // No status line: the program gets all 25 rows. A dead pane stays
        // readable, and the last screen is kept rather than switched away.
        conf << "set -g status off\n"
                "set -g remain-on-exit on\n"
                "set -g alternate-screen off\n"
                "set -g default-terminal tmux-256color\n"
                "set -g history-limit 0\n";
    }
    std::vector<std::string> args = {"new-session", "-d", "-s", target_, "-x", "80", "-y", "25", "-c", dir};
    for (const auto& [name, value] : env) {
        args.push_back("-e");
        args.push_back(name + "=" + value);
    }
    args.push_back(command);
    if (Tmux(args) != 0) {
        error_ = "tmux new-session failed";
        return;
    }
    started_ = true;
    // tmux leaves its socket behind; remember where, to remove it at the end.
    socketPath_ = PaneField("#{socket_path}");
}

TmuxSession::~TmuxSession() {
    Kill();
    if (!configDir_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(configDir_, ec);
    }
}

int TmuxSession::Tmux(const std::vector<std::string>& args, std::string* out) {
    std::vector<std::string> all = {"tmux", "-L", socket_, "-f", configDir_ + "/tmux.conf"};
    all.insert(all.end(), args.begin(), args.end());
    return RunProcess(all, out);
}

void TmuxSession::SendKeys(const std::vector<std::string>& keys) {
    std::vector<std::string> args = {"send-keys", "-t", target_};
    args.insert(args.end(), keys.begin(), keys.end());
    Tmux(args);
}

// With -l the text goes in letter by letter: "Enter" is typed as five characters here, but is one
// key in SendKeys.
void TmuxSession::SendText(const std::string& text) { Tmux({"send-keys", "-t", target_, "-l", text}); }

std::string TmuxSession::Capture() {
    std::string out;
    Tmux({"capture-pane", "-p", "-N", "-t", target_}, &out);
    std::istringstream lines(out);
    std::string line, screen;
    // The result has 25 rows of at least 80 characters, even when tmux gives fewer lines or fails,
    // with no line end after the last.
    for (int row = 1; row <= 25; ++row) {
        if (!std::getline(lines, line)) line.clear();
        if (row > 1) screen += '\n';
        screen += PadRow(line);
    }
    return screen;
}

std::string TmuxSession::CaptureWithColours() {
    std::string out;
    Tmux({"capture-pane", "-p", "-e", "-N", "-t", target_}, &out);
    return out;
}

std::string TmuxSession::Row(int row) {
    std::istringstream lines(Capture());
    std::string line;
    for (int r = 1; r <= row && std::getline(lines, line); ++r) {
        if (r == row) return line;
    }
    // Row 0 or a row past 25 gives 80 blanks.
    return PadRow("");
}

bool TmuxSession::WaitUntil(const std::function<bool(const std::string&)>& ready, Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // The screen is looked at before the clock, so even a timeout of 0 gets one look.
        if (ready(Capture())) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(Millis(30));
    }
}

bool TmuxSession::WaitFor(const std::string& text, Millis timeout) {
    return WaitUntil([&](const std::string& screen) { return screen.find(text) != std::string::npos; }, timeout);
}

std::string TmuxSession::PaneField(const std::string& format) {
    std::string out;
    // A failed call gives an empty string, which Exited takes as still running.
    if (Tmux({"display-message", "-p", "-t", target_, format}, &out) != 0) return "";
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r')) out.pop_back();
    return out;
}

bool TmuxSession::Exited() { return PaneField("#{pane_dead}") == "1"; }

bool TmuxSession::WaitForExit(Millis timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (Exited()) return true;
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(Millis(30));
    }
}

int TmuxSession::ExitStatus() {
    if (!Exited()) return -1;
    const std::string s = PaneField("#{pane_dead_status}");
    if (!s.empty()) return std::atoi(s.c_str());
    // The server does not always reap the program at once; its zombie still
    // holds the exit status.
    const std::string pid = PaneField("#{pane_pid}");
    if (pid.empty()) return -1;
    std::ifstream in("/proc/" + pid + "/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The name stands in brackets and may itself hold blanks or brackets, so the fields are
    // counted from the last closing one.
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return -1;
    std::istringstream fields(stat.substr(name + 1));
    std::vector<std::string> after;
    for (std::string f; fields >> f;) after.push_back(f);
    // After the name come fields 3 onwards; field 3 is the state, 52 the exit code.
    if (after.size() < 50 || after[0] != "Z") return -1;
    // after[0] is field 3, so field 52 is after[49]. It is coded as waitpid codes a status: 768 is
    // 3 * 256 and gives 3, while 9 is death by signal 9 and gives 137.
    const int status = std::atoi(after[49].c_str());
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
    return -1;
}

void TmuxSession::Kill() {
    if (!started_) return;
    Tmux({"kill-server"});
    // A second call, from the destructor after a Kill by the test, then does nothing.
    started_ = false;
    if (!socketPath_.empty()) unlink(socketPath_.c_str());
}
