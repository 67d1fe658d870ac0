// The exit path on a port that logs every write: a signal during a port call
// waits for the call, one during an allocation acts at once without
// allocating, a call stuck for good cannot hold the idle writes back, a
// crash idles and dies of its signal, and a stop waits for the end of a pulse
// and comes back with the voltages off.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <new>
#include <string>

#include "platform/exit_path.h"

// The allocation functions at the end replace the library's, malloc below them.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

namespace {

int logFd = STDERR_FILENO;
volatile sig_atomic_t inNew = 0;
volatile sig_atomic_t signalInNew = 0;  // the next allocation raises this signal inside itself

void Log(const char* text) noexcept { (void)!write(logFd, text, std::strlen(text)); }

// "tag 37A=02\n", formatted without the C library.
void LogWrite(const char* tag, uint16_t address, uint8_t value) noexcept {
    static constexpr char Hex[] = "0123456789ABCDEF";
    char line[24];
    size_t n = 0;
    for (const char* t = tag; *t; ++t) line[n++] = *t;
    line[n++] = ' ';
    for (int shift = 8; shift >= 0; shift -= 4) line[n++] = Hex[(address >> shift) & 0xF];
    line[n++] = '=';
    line[n++] = Hex[value >> 4];
    line[n++] = Hex[value & 0xF];
    line[n++] = '\n';
    (void)!write(logFd, line, n);
}

class LoggingPort : public Port {
public:
    std::function<void()> duringOut;  // runs inside the next Out, between its two log lines

    void Out(uint16_t address, uint8_t value) override {
        LogWrite("out", address, value);
        if (duringOut) std::exchange(duringOut, nullptr)();
        LogWrite("done", address, value);
    }
    uint8_t In(uint16_t) override { return 0xFF; }
    Result<> Reach(uint16_t) override { return {}; }
    void OutFromSignal(uint16_t address, uint8_t value) noexcept override { LogWrite("sig", address, value); }
};

void GiveBack() noexcept { Log("given back\n"); }
void TakeBack() noexcept { Log("taken back\n"); }

// A latch write as the programs make it: data, strobe 2, then 0.
void Latch(Port& port, uint8_t value) {
    port.Out(0x378, value);
    port.Out(0x37A, 2);
    port.Out(0x37A, 0);
}

constexpr const char* IdleWrites = "sig 378=FF\nsig 37A=02\nsig 37A=00\ngiven back\n";

TEST(ExitPathDeathTest, ASignalDuringAPortCallWaitsForItsEnd) {
    EXPECT_EXIT(
        {
            LoggingPort inner;
            GuardedPort port(inner);
            ExitPath path(port, {GiveBack, TakeBack});
            Latch(port, 0x2F);
            inner.duringOut = [] { kill(getpid(), SIGTERM); };
            port.Out(0x378, 0x0F);
            Log("not reached\n");
        },
        ::testing::ExitedWithCode(128 + SIGTERM), std::string("out 378=0F\ndone 378=0F\n") + IdleWrites + "$");
}

// Any allocation inside another, as a handler that allocated would make one.
TEST(ExitPathDeathTest, ASignalDuringAnAllocationEndsWithoutAllocating) {
    for (int sig : {SIGINT, SIGQUIT, SIGUSR1, SIGPIPE}) {
        EXPECT_EXIT(
            {
                LoggingPort inner;
                GuardedPort port(inner);
                ExitPath path(port, {GiveBack, TakeBack});
                Latch(port, 0x0F);
                signalInNew = sig;
                std::string* s = new std::string(100, 'x');
                delete s;
                Log("not reached\n");
            },
            ::testing::ExitedWithCode(128 + sig), std::string("done 37A=00\n") + IdleWrites + "$")
            << sig;
    }
}

// A call that never ends (a backend waiting on a lock that another process
// keeps): the exit waits about a second, then writes the idle state anyway.
TEST(ExitPathDeathTest, ACallStuckForGoodCannotHoldTheExitBack) {
    EXPECT_EXIT(
        {
            LoggingPort inner;
            GuardedPort port(inner);
            ExitPath path(port, {GiveBack, TakeBack});
            Latch(port, 0x2F);
            inner.duringOut = [] {
                kill(getpid(), SIGHUP);
                const time_t end = time(nullptr) + 10;
                while (time(nullptr) < end) pause();
            };
            port.Out(0x378, 0x0F);
        },
        ::testing::ExitedWithCode(128 + SIGHUP), std::string("out 378=0F\n") + IdleWrites + "$");
}

TEST(ExitPathDeathTest, ACrashIdlesAndDiesOfItsSignal) {
    for (int sig : {SIGABRT, SIGILL}) {
        EXPECT_EXIT(
            {
                rlimit noCore{};  // no core file left behind
                setrlimit(RLIMIT_CORE, &noCore);
                LoggingPort inner;
                GuardedPort port(inner);
                ExitPath path(port, {GiveBack, TakeBack});
                Latch(port, 0x0F);
                inner.duringOut = [sig] { raise(sig); };  // in the middle of a port call
                port.Out(0x378, 0x2F);
            },
            ::testing::KilledBySignal(sig), std::string("out 378=2F\n") + IdleWrites + "$")
            << sig;
    }
}

// The log of a child that runs body, after it has stopped and then, given
// SIGCONT, ended; stopped tells whether it stopped at all.
std::string RunStopping(const std::function<void()>& body, bool& stopped) {
    int fds[2];
    if (pipe(fds) != 0) return "no pipe";
    const pid_t child = fork();
    if (child == 0) {
        close(fds[0]);
        logFd = fds[1];
        body();
        Log("end\n");
        _exit(0);
    }
    close(fds[1]);
    int status = 0;
    waitpid(child, &status, WUNTRACED);
    stopped = WIFSTOPPED(status);
    if (stopped) {
        kill(child, SIGCONT);
        waitpid(child, &status, 0);
    }
    std::string log;
    char buf[512];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) log.append(buf, static_cast<size_t>(n));
    close(fds[0]);
    return log;
}

TEST(ExitPathStop, WaitsForThePulseThenStopsIdleAndComesBackWithoutVoltages) {
    bool stopped = false;
    const std::string log = RunStopping(
        [] {
            LoggingPort inner;
            GuardedPort port(inner);
            ExitPath path(port, {GiveBack, TakeBack});
            Latch(port, 0x0F);  // in a pulse: the PROM enabled, both voltages on
            kill(getpid(), SIGTSTP);
            Log("pulse goes on\n");
            Latch(port, 0x2F);  // the pulse ends: the stop comes at this call's end
            Latch(port, 0xEF);
        },
        stopped);
    EXPECT_TRUE(stopped);
    EXPECT_EQ(log,
              "out 378=0F\ndone 378=0F\nout 37A=02\ndone 37A=02\nout 37A=00\ndone 37A=00\n"
              "pulse goes on\n"
              "out 378=2F\ndone 378=2F\nout 37A=02\ndone 37A=02\n" +
                  std::string(IdleWrites) +
                  // back: the latch as it was (PROM disabled, pin 14 low) with both voltages off
                  "sig 378=EF\nsig 37A=02\nsig 37A=00\ntaken back\n"
                  "out 37A=00\ndone 37A=00\n"
                  "out 378=EF\ndone 378=EF\nout 37A=02\ndone 37A=02\nout 37A=00\ndone 37A=00\nend\n");
}

TEST(ExitPathStop, AStopWhileNoPulseRunsHappensAtOnce) {
    for (int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
        bool stopped = false;
        const std::string log = RunStopping(
            [sig] {
                LoggingPort inner;
                GuardedPort port(inner);
                ExitPath path(port, {GiveBack, TakeBack});
                Latch(port, 0xBF);  // 17 V on, the PROM disabled: a prompt of the voltage check
                kill(getpid(), sig);
                Log("after\n");
            },
            stopped);
        EXPECT_TRUE(stopped) << sig;
        EXPECT_EQ(log.substr(log.find("done 37A=00\n") + 12),
                  std::string(IdleWrites) + "sig 378=FF\nsig 37A=02\nsig 37A=00\ntaken back\nafter\nend\n")
            << sig;
    }
}

}  // namespace

// Allocations that watch for one inside another.
void* operator new(std::size_t n) {
    if (inNew) {
        Log("allocation inside an allocation\n");
        _exit(99);
    }
    inNew = 1;
    if (signalInNew != 0) {
        const int sig = signalInNew;
        signalInNew = 0;
        kill(getpid(), sig);
    }
    void* p = std::malloc(n != 0 ? n : 1);
    inNew = 0;
    if (!p) throw std::bad_alloc();
    return p;
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
