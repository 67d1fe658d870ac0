// The first printer device as a byte sink. PROMBURN_PRINTER names a device
// file or "|command"; without it "|lp" when lp exists, else /dev/lp0.
#pragma once
#include <string>
#include <string_view>

class Printer {
public:
    virtual ~Printer() = default;
    // Returns a run-time error number, 0 on success.
    virtual int Write(std::string_view bytes) = 0;
    // Ends a print job (closes the pipe or device); returns an error number.
    virtual int Flush() = 0;
};

class DevicePrinter : public Printer {
public:
    DevicePrinter();  // from the environment
    explicit DevicePrinter(std::string target);
    ~DevicePrinter() override;
    int Write(std::string_view bytes) override;
    int Flush() override;

private:
    std::string target_;
    std::string pending_;
};
