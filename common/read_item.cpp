#include <string>

#include "common/number_text.h"
#include "platform/files.h"

int ReadItem(TextInput& in, std::string& item) {
    if (!in.IsOpen()) return rterr::BadFileNumber;
    int c = in.Peek();
    while (c == ' ' || c == '\t') {
        in.Get();
        c = in.Peek();
    }
    if (c < 0) return rterr::PastEnd;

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
        for (int ch = in.Get(); ch >= 0 && ch != '"'; ch = in.Get()) {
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
    item = std::move(text);
    return rterr::None;
}
