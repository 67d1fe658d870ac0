// Keys as texts, the form the programs compare them in: "" (no key), one
// character, or NUL followed by the PC scan code of an extended key.
#pragma once
#include <string>

namespace key {
inline std::string Ext(int scan) { return std::string(1, '\0') + static_cast<char>(scan); }
inline const std::string Enter = "\r";
inline const std::string Esc = "\x1b";
inline const std::string Backspace = "\b";
inline const std::string Tab = "\t";
inline std::string F(int n) { return Ext(58 + n); }       // F1-F10
inline std::string ShiftF(int n) { return Ext(83 + n); }  // Shift+F1-F10
inline std::string CtrlF(int n) { return Ext(93 + n); }   // Ctrl+F1-F10
inline std::string AltF(int n) { return Ext(103 + n); }   // Alt+F1-F10
inline const std::string Up = Ext(72), Down = Ext(80), Left = Ext(75), Right = Ext(77);
inline const std::string PgUp = Ext(73), PgDn = Ext(81), Home = Ext(71), End = Ext(79);
inline const std::string Ins = Ext(82), Del = Ext(83), ShiftTab = Ext(15);
inline const std::string CtrlEnd = Ext(117), CtrlPgDn = Ext(118);
}  // namespace key

class Keyboard {
public:
    virtual ~Keyboard() = default;
    // Takes the next key without waiting; "" when none is there.
    virtual std::string Poll() = 0;
    // Blocks until a key is there or timeoutMs passes (-1: for ever); the
    // key is not taken. True when a key is waiting.
    virtual bool WaitKey(int timeoutMs) = 0;
    // Blocks until a key comes and takes it.
    std::string Read() {
        for (;;) {
            WaitKey(-1);
            std::string k = Poll();
            if (!k.empty()) return k;
        }
    }
};
