// A built program running in a tmux server of its own, at 80 x 25, for the
// end-to-end tests: start it, send it keys, read its screen back, kill it.
#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <utility>
#include <vector>

class TmuxSession {
public:
    using Env = std::vector<std::pair<std::string, std::string>>;
    using Millis = std::chrono::milliseconds;

    // True when tmux can be run.
    static bool Available();

    // Starts the shell command in directory dir with env added, in a detached
    // 80 x 25 window. The pane stays after the program ends, so its last
    // screen and exit status can still be read.
    TmuxSession(const std::string& command, const std::string& dir, const Env& env = {});
    ~TmuxSession();
    TmuxSession(const TmuxSession&) = delete;
    TmuxSession& operator=(const TmuxSession&) = delete;

    bool Started() const { return started_; }
    // Why the start failed, for the test's message.
    const std::string& Error() const { return error_; }

    // Keys by tmux name: "Space", "Escape", "Enter", "F1", "Left", "q".
    void SendKeys(const std::vector<std::string>& keys);
    // Each character typed as it stands.
    void SendText(const std::string& text);

    // The 25 rows, each padded to 80 columns, joined by newlines.
    std::string Capture();
    // One row (1-based) padded to 80 columns.
    std::string Row(int row);
    // The rows as the terminal holds them, with the escape codes that set
    // each cell's colours, one line per row.
    std::string CaptureWithColours();

    // Polls the screen until it contains text; false on timeout.
    bool WaitFor(const std::string& text, Millis timeout = Millis(5000));
    // Polls the screen until ready(screen) holds; false on timeout.
    bool WaitUntil(const std::function<bool(const std::string&)>& ready, Millis timeout = Millis(5000));
    // Waits until the program has ended; false on timeout.
    bool WaitForExit(Millis timeout = Millis(5000));
    bool Exited();
    // The ended program's exit status; -1 while it runs.
    int ExitStatus();

    // Ends the program and the server (the destructor does it too).
    void Kill();

private:
    int Tmux(const std::vector<std::string>& args, std::string* out = nullptr);
    std::string PaneField(const std::string& format);

    std::string socket_;
    std::string socketPath_;
    std::string configDir_;
    std::string target_ = "promburn";
    std::string error_;
    bool started_ = false;
};
