// Start-up to the first screen: the time from starting a program to its
// first wait for a key (its first screen is out by then), on a terminal of
// 80 x 25 whose output is read and dropped, against the minimal curses
// program; medians over several runs and their ratio.
//
//   first_screen [--runs N] [--yardstick PROGRAM] PROGRAM
//
// The yardstick defaults to minimal_curses beside this program. A PROGRAM
// named without a "/" is the one of that name beside this program (where the
// build puts the seven), else the one the PATH finds. The program
// runs in the current directory with the environment as it is (set
// PROMBURN_PORT=sim:FILE for the simulator). The wait is seen in
// /proc/PID/syscall: read of descriptor 0, or poll with no time limit.
#include <fcntl.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Blocked for a key: read(0, ...), or poll / ppoll that may wait (a poll
// that looks without waiting is a program reading its keys).
bool WaitingForKey(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/syscall");
    std::string nr, a1, a2, a3;
    if (!(in >> nr >> a1 >> a2 >> a3)) return false;
    if (nr == "0") return a1 == "0x0";
    if (nr == "7") return a3 != "0x0";
    if (nr == "271") return true;
    return false;
}

constexpr double NeverWaited = -1, NotStarted = -2;

// Milliseconds to the first wait for a key; NeverWaited or NotStarted when none came.
double Once(const std::string& program) {
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    int master = -1;
    const auto start = Clock::now();
    const pid_t pid = forkpty(&master, nullptr, nullptr, &ws);
    if (pid < 0) return NotStarted;
    if (pid == 0) {
        execlp(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    fcntl(master, F_SETFL, O_NONBLOCK);
    double ms = NeverWaited;
    char buf[65536];
    while (Clock::now() - start < std::chrono::seconds(5)) {
        while (read(master, buf, sizeof buf) > 0) {
        }
        if (WaitingForKey(pid)) {
            ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            break;
        }
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) {
            close(master);
            return WIFEXITED(status) && WEXITSTATUS(status) == 127 ? NotStarted : NeverWaited;
        }
    }
    kill(pid, SIGTERM);
    while (waitpid(pid, nullptr, WNOHANG) == 0) {
        while (read(master, buf, sizeof buf) > 0) {
        }
        usleep(1000);
    }
    close(master);
    return ms;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// name in the directory of this program's own file.
std::string Beside(const std::string& name) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    const std::string path = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(".");
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string(".") : path.substr(0, slash)) + "/" + name;
}

// A bare name: the program of that name beside this one when there is one,
// else left to the PATH search of execlp.
std::string Find(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const std::string beside = Beside(name);
    return access(beside.c_str(), X_OK) == 0 ? beside : name;
}

}  // namespace

int main(int argc, char** argv) {
    int runs = 21;
    std::string yardstick = Beside("minimal_curses");
    std::string program;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (a == "--yardstick" && i + 1 < argc) {
            yardstick = argv[++i];
        } else if (!a.empty() && a[0] != '-') {
            program = Find(a);
        } else {
            std::fprintf(stderr, "usage: first_screen [--runs N] [--yardstick PROGRAM] PROGRAM\n");
            return 2;
        }
    }
    if (program.empty()) {
        std::fprintf(stderr, "usage: first_screen [--runs N] [--yardstick PROGRAM] PROGRAM\n");
        return 2;
    }
    if (!std::getenv("TERM")) setenv("TERM", "xterm-256color", 1);
    std::vector<double> a, b;
    for (int i = 0; i < runs; ++i) {
        const double x = Once(program), y = Once(yardstick);
        if (x < 0 || y < 0) {
            const double failed = x < 0 ? x : y;
            std::fprintf(stderr, "first_screen: %s %s\n", (x < 0 ? program : yardstick).c_str(),
                         failed == NotStarted ? "cannot be started" : "never waited for a key");
            return 1;
        }
        a.push_back(x);
        b.push_back(y);
    }
    const double ma = Median(a), mb = Median(b);
    std::printf("program:   %s\nfirst screen: %.2f ms (median of %d)\nminimal:   %.2f ms (%s)\nratio:     %.2f\n",
                program.c_str(), ma, runs, mb, yardstick.c_str(), ma / mb);
    return 0;
}
