/*
 * Takes one item from an open text input, quoted or plain, together with the comma or line end
 * that closes it, so that the next call starts at the next item. The caller's string is assigned
 * only on success, after the check for damage.
 */
#include <string>

#include "common/number_text.h"
#include "platform/files.h"

int ReadItem(TextInput& in, std::string& item) {
    if (!in.IsOpen()) return rterr::BadFileNumber;
    int c = in.Peek();
    // Line ends are not skipped here: a blank line gives an empty item, and "a," before a line end
    // gives "a" and then an empty one.
    while (c == ' ' || c == '\t') {
        in.Get();
        c = in.Peek();
    }
    if (c < 0) return in.Damaged() ? in.DamageError() : rterr::PastEnd;

    // A quoted item may run over line ends; it is bounded like a line.
    long taken = 0;
    auto tooLong = [&in, &taken]() {
        if (++taken <= TextInput::MaxLineBytes) return false;
        in.MarkDamaged();
        return true;
    };

    // A line end: CR with the LF after it, or a bare LF (files edited on Linux).
    auto takeLineEnd = [&in]() {
        const int e = in.Peek();
        if (e == '\n') {
            in.Get();
            return true;
        }
        if (e == '\r') {
            in.Get();
            if (in.Peek() == '\n') in.Get();
            return true;
        }
        return false;
    };

    std::string text;
    if (c == '"') {
        in.Get();
        // Commas and line ends inside the quotes belong to the text. Zero bytes count towards the
        // limit but are dropped.
        for (int ch = in.Get(); ch >= 0 && ch != '"'; ch = in.Get()) {
            if (tooLong()) break;
            if (ch != 0) text += static_cast<char>(ch);
        }
        while (in.Peek() == ' ') in.Get();
        if (in.Peek() == ',') {
            in.Get();
        } else {
            takeLineEnd();
        }
    } else {
        for (int ch = in.Peek(); ch >= 0; ch = in.Peek()) {
            if (ch == ',') {
                in.Get();
                break;
            }
            if (takeLineEnd()) break;
            in.Get();
            if (ch != 0) text += static_cast<char>(ch);
        }
        while (!text.empty() && text.back() == ' ') text.pop_back();
    }
    if (in.Damaged()) return in.DamageError();
    item = std::move(text);
    return rterr::None;
}
