// What the three editors share: their platform, the shared variables of the
// common routines, key naming, the quit dialog and the error handler.
#pragma once
#include <string>
#include <utility>

#include "common/convert.h"
#include "common/decimal4.h"
#include "common/keys.h"
#include "common/number_text.h"
#include "platform/files.h"
#include "platform/platform.h"
#include "platform/window.h"

class EditorCore : public WindowLayer {
public:
    explicit EditorCore(Platform& p);
    virtual ~EditorCore() = default;

protected:
    Platform& platform;
    Screen& screen;
    Keyboard& keys;
    Clock& clock;
    Files& files;
    Printer& printer;
    Port& port;

    std::string CommandKey, ErrorText, WorkText, Operation;
    int OkFlag = -1, EofFlag = 0;

    void NameFunctionKey();   // on CommandKey
    // Returns only when the user declines; otherwise throws ProgramEnd{0}.
    void QuitProgram();
    // Sets ErrorText or EofFlag; an editor may add entries.
    virtual void ErrorHandler(int error);
    // A pending ErrorText is shown in the alert box and then emptied.
    void ShowErrorText();

    // Runs one step; an overflow in it goes to the handler and the step has
    // no further effect.
    template <class F>
    void Try(F&& step) {
        try {
            std::forward<F>(step)();
        } catch (const DecimalOverflow&) {
            ErrorHandler(rterr::Overflow);
        }
    }

    // The next item; an error goes to the handler and item keeps its value.
    int ReadItem(TextInput& in, std::string& item);
    std::string DateText();
    std::string TimeText();

    void HexDigitToBits();               // on WorkText
    int HexToNumber();                   // on WorkText and OkFlag
    std::string NumberToHex2(int n);     // also into WorkText

    // Blocks until a key comes.
    std::string ReadKey();
};
