// Frequency files and binary images: F2 loads an image, F3 a frequency file,
// Shift+F3 saves both under one base name.
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "common/file_name.h"
#include "freqburn/freqburn.h"

namespace {

// The pieces of a channel line between blanks or tabs; a missing piece is empty.
std::vector<std::string> Words(const std::string& line, size_t wanted) {
    std::vector<std::string> words;
    size_t i = 0;
    while (words.size() < wanted) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
        size_t end = line.find_first_of(" \t", i);
        if (end == std::string::npos) end = line.size();
        words.push_back(line.substr(i, end - i));
        i = end;
    }
    return words;
}

// A number as the whole number it rounds to; values past any channel or range
// number are held at a bound instead of overflowing.
long long WholeOf(double value) {
    constexpr double bound = 1e9;
    if (!(value > -bound)) return -static_cast<long long>(bound);
    if (value > bound) return static_cast<long long>(bound);
    return static_cast<long long>(std::nearbyint(value));
}

bool Contains(const std::string& text, const char* word) { return text.find(word) != std::string::npos; }

// A comma would end line 1's item when the file is read back, and the
// settings would then come from the rest of that line.
bool FreqCommentTakes(const std::string& key) { return IsCommentCharacter(key) && key != ","; }

}  // namespace

void FreqBurn::WriteSaveLine(const std::string& text) { NoteSaveError(FreqFile.WriteLine(text)); }

void FreqBurn::ReadBinaryFile() {
    Operation = "Read Binary Data";
    ChooserName = BinFileName;
    AskFileName();
    BinFileName = ChooserName;
    if (OkFlag == OkCancelled) {
        CloseWindow(0);
        return;
    }

    std::vector<uint8_t> bytes;
    // One byte past the largest image: a longer file is still seen as longer.
    if (!ReadImageFile(BinFileName, bytes, 513)) return;

    ClearMemory();
    StatusText = "File " + BinFileName;
    // Two bytes at a time; of an odd-length file the address after the last
    // byte stays as the clear left it.
    auto store = [&](int index, uint8_t byte) {
        for (int bit = 0; bit < 4; ++bit) PromBits[index][bit] = (byte >> bit) & 1;
    };
    int i = 1;
    for (size_t k = 0; k < bytes.size() && i <= 512; k += 2, i += 2) {
        store(i, bytes[k]);
        if (k + 1 < bytes.size()) store(i + 1, bytes[k + 1]);
    }
    CloseWindow(0);
    OkFlag = OkGoOn;
    ChannelCount = i < 260 ? 16 : 32;
}

void FreqBurn::ReadFreqFile() {
    Operation = "Read Frequency";
    ChooserName = FreqFileName;
    AskFileName();
    FreqFileName = ChooserName;
    if (OkFlag == OkCancelled) return;

    ErrorText = "";
    TextInput in;
    if (int error = in.Open(files, FreqFileName)) FileError(error);
    if (!ErrorText.empty()) {
        ShowErrorText();
        in.Close();
        OkFlag = OkCancelled;
        CloseWindow(0);
        CommandKey = "";
        return;
    }
    EofFlag = FlagOff;

    StatusText = "File " + FreqFileName;
    const int window = NextWindowHandle();
    OpenWindow(window,
               {.area = {14, 30, 15, 78},
                .text = {15, 5},
                .frame = {15, 5},
                .highlight = 14,
                .border = 1,
                .title = "Read " + FreqFileName});

    // A file too short to hold them leaves the comments empty, not the last file's.
    Comment1 = "";
    Comment2 = "";
    ReadItem(in, Comment1);
    PlaceCursor(1, 2);
    PrintInWindow(PrintClipped, Comment1.substr(0, 44));
    ReadItem(in, Comment2);
    PlaceCursor(2, 2);
    PrintInWindow(PrintClipped, Comment2.substr(0, 44));

    const std::string& line = Comment2;
    const size_t range = line.find("Range");
    const size_t from = range == std::string::npos ? 4 : range + 5;
    VcoRange = static_cast<int>(WholeOf(TextValue(from < line.size() ? line.substr(from) : "")));
    ChannelCount = TextValue(line) == 16 ? 16 : 32;
    if (Contains(line, "VHF")) {
        OkFlag = OkGoOn;
        BandDefaults();
    }
    if (Contains(line, "UHF")) {
        OkFlag = OkGoOn;
        BandDefaults();
    }
    // Without a band the defaults never ran; no range row exists past 1 to 4.
    if (VcoRange < 1 || VcoRange > 4) VcoRange = 3;
    if (Contains(line, "bove") || Contains(line, "igh")) {
        InjectionText = "High";
        Try([&] { Injection = Injection.Abs(); });
    }
    if (Contains(line, "ow")) {
        InjectionText = "Low";
        Try([&] { Injection = -Injection.Abs(); });
    }

    for (int item = 0; item < 40; ++item) {
        std::string text;
        if (ReadItem(in, text) != 0) break;
        const std::vector<std::string> words = Words(text, 3);
        const long long channel = WholeOf(TextValue(words[0]));
        if (channel > ChannelCount) break;
        if (channel < 1) continue;
        Try([&] { FreqTable[channel][0] = Decimal4::FromText(words[1]); });
        Try([&] { FreqTable[channel][1] = Decimal4::FromText(words[2]); });
    }
    in.Close();
    RecalculateAll();
    CloseWindow(window);
    ShowDamage(in);
}

void FreqBurn::SaveFiles() {
    Operation = "Write to";
    ChooserName = FreqFileName;
    OpenWindow(NextWindowHandle(),
               {.area = {23, 2, 23, 78}, .text = {11, 0}, .frame = {15, 0}, .modal = true, .border = 1, .title = ""});
    PlaceCursor(1, 3);
    PrintInWindow(PrintClipped, "Both .FRQ(uency) and .BIN(ary) files will be created with the same name.");

    AskFileName();
    if (OkFlag == OkCancelled) return;
    ConfirmOverwrite();
    if (OkFlag == OkCancelled) return;
    StartSaveFile();
    if (OkFlag == OkCancelled) return;
    FreqFileName = ChooserName;

    for (int n = 1; n <= ChannelCount; ++n) {
        const std::string label = (std::to_string(n) + "    ").substr(0, 4);
        std::string text[2];
        for (int direction = 0; direction < 2; ++direction) {
            Channel = n;
            Direction = direction;
            DecodeChannel();
            FormatFreq();
            text[direction] = WorkText == "     " ? "      0" : WorkText;
        }
        PlaceCursor(1, 3);
        PrintInWindow(PrintClipped, "Channel" + label);
        WriteSaveLine(label + text[0] + "  " + text[1]);
    }

    // Complete, but in place only together with the binary image.
    FinishSaveFile(FreqFile);
    CloseWindow(0);
    if (SaveError != 0) {
        ShowErrorText();
        OkFlag = OkCancelled;
        return;
    }
    const std::string before = StatusText;
    StatusText = "File " + FreqFileName;
    OkFlag = OkGoOn;
    WriteBinaryFile();
    if (OkFlag == OkCancelled) StatusText = before;
}

void FreqBurn::StartSaveFile() {
    OpenWindow(1,
               {.area = {12, 4, 16, 76},
                .text = {14, 0},
                .frame = {15, 0},
                .highlight = 11,
                .border = 1,
                .title = ChooserName});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, "Write a short comment to help you remember this file!");
    PlaceCursor(5, 25);
    PrintInWindow(PrintClipped, "[Enter]   when done");
    DrawBox(2, 3, 4, 70);

    std::string comment;
    SetWindowColor(31, 0);
    PlaceCursor(3, 6);
    PrintInWindow(PrintClipped, "_");
    SetWindowColor(14, 0);
    // Stopped here after an allowed overwrite, the old file becomes its backup alone.
    auto stop = [this] {
        OkFlag = OkCancelled;
        const int error = Saving.Cancel();
        CloseWindow(0);
        if (error != 0) {
            FileError(error);
            ShowErrorText();
        }
    };
    for (;;) {
        const std::string key = ReadKey();
        if (key == "\r") break;
        if (key == "\x1b") {
            stop();
            return;
        }
        if (key.size() == 2 && key[0] == '\0') {
            if (static_cast<unsigned char>(key[1]) != 75) {
                stop();
                return;
            }
            if (comment.size() >= 2) comment.pop_back();
        } else if (key == "\b") {
            if (!comment.empty()) comment.pop_back();
        } else if (comment.size() < 63 && FreqCommentTakes(key)) {
            comment += key;
        }
        PlaceCursor(3, 6);
        PrintInWindow(PrintClipped, comment + std::string(64 - comment.size(), ' '));
        SetWindowColor(31, 0);
        PlaceCursor(3, 6 + static_cast<int>(comment.size()));
        PrintInWindow(PrintClipped, "_");
        SetWindowColor(14, 0);
    }

    SaveError = 0;
    NoteSaveError(FreqFile.Create(files, ChooserName));
    CloseWindow(0);
    OpenWindow(1,
               {.area = {10, 5, 12, 22}, .text = {10, 2}, .frame = {11, 2}, .border = 1, .title = "TO " + ChooserName});
    const std::string date = DateText();
    WriteSaveLine(date.substr(0, 6) + date.substr(8, 2) + " " + TimeText() + " " + comment);
    WriteSaveLine(NumberText(ChannelCount) + " Channel " + BandText + " Syntor " + " " + InjectionText + " Range" +
                  NumberText(VcoRange));
}

void FreqBurn::WriteBinaryFile() {
    if (OkFlag == OkCancelled) return;
    BinFileName = UpToDot(FreqFileName) + "BIN";
    const int count = ChannelCount == 16 ? 256 : 512;
    std::vector<uint8_t> bytes(count);
    for (int address = 0; address < count; ++address) {
        bytes[address] = static_cast<uint8_t>(0xF0 | (WordValue(address) & 0x0F));
    }
    SaveImageFile(BinFileName, bytes);
}
