// The first printer device as a byte sink. PROMBURN_PRINTER names a device
// file or "|command"; without it "|lp" when lp exists, else /dev/lp0.
#pragma once
#include <sys/types.h>
#include <string>
#include <string_view>
#include <vector>

class Printer {
public:
    virtual ~Printer() = default;
    // Returns a run-time error number, 0 on success.
    virtual int Write(std::string_view bytes) = 0;
    // Ends a print job (closes the pipe or device); returns an error number.
    virtual int Flush() = 0;
    // Why the last failed job failed: the printer and the cause.
    virtual std::string Problem() const { return ""; }
};

class DevicePrinter : public Printer {
public:
    // How long a job may take to reach the device or the command.
    static constexpr int DefaultTimeLimitMs = 5000;

    DevicePrinter();  // from the environment
    explicit DevicePrinter(std::string target, int timeLimitMs = DefaultTimeLimitMs);
    ~DevicePrinter() override;
    int Write(std::string_view bytes) override;
    int Flush() override;
    std::string Problem() const override { return problem_; }

private:
    int SendToCommand(const std::string& command, const std::string& bytes);
    int SendToDevice(const std::string& device, const std::string& bytes);
    int Fail(const std::string& cause);
    void ReapFinished();

    std::string target_;
    int timeLimitMs_;
    std::string pending_;
    std::string problem_;
    std::vector<pid_t> running_;  // commands left to finish after their time
};
