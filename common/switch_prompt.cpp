/*
 * Shows which switch to set, tells the port about it, then waits for one key and turns that into
 * okFlag.
 */
#include "common/switch_prompt.h"

#include "common/flags.h"

void AskSwitchPosition(WindowLayer& w, Keyboard& keys, Port& port, int workValue, int& okFlag,
                       std::string& commandKey) {
    if (workValue > 5) {
        okFlag = OkNotStopped;
        return;
    }
    // The box spans rows 1 to 3 and columns 26 to 30, so the number printed at row 2, column 28
    // stands in its middle.
    w.DrawBox(1, 26, 3, 30);
    w.PlaceCursor(1, 3);
    w.PrintInWindow(WindowLayer::PrintClipped, "         PLACE");
    w.PlaceCursor(2, 3);
    w.PrintInWindow(WindowLayer::PrintClipped, "Switch AWAY from Prom ");
    w.PlaceCursor(2, 28);
    w.PrintInWindow(WindowLayer::PrintClipped, std::to_string(workValue));
    w.PlaceCursor(4, 4);
    w.PrintInWindow(WindowLayer::PrintClipped, "All others TOWARD Prom");
    w.DrawRule(5);
    w.PlaceCursor(6, 4);
    w.PrintInWindow(WindowLayer::PrintClipped, "press spacebar when ready");
    w.PlaceCursor(7, 4);
    w.PrintInWindow(WindowLayer::PrintClipped, "    Escape to quit");
    // There are four switches; a prompt for another number asks nothing of them.
    if (workValue >= 1 && workValue <= 4) port.AskedSwitches(workValue);

    // The port is told before this read. Any key but Esc goes on, not just the spacebar, and
    // leaves commandKey as it was.
    const std::string k = keys.Read();
    if (k == key::Esc) {
        okFlag = OkBurnStopped;
        commandKey = "";
    } else {
        okFlag = OkNotStopped;
    }
}
