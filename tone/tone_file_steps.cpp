// The steps that both tone programs' tone files take the same way: the
// comment of a save, the channel lines, reading and encoding them, and the
// keys of the file-name dialog.
#include <string>

#include "common/number_text.h"
#include "platform/keyboard.h"
#include "tone/tone_format.h"
#include "tone/tone_shared.h"

void ToneShared::WriteSaveLine(const std::string& text) { NoteSaveError(ToneFile.WriteLine(text)); }

bool ToneShared::SaveToneLines() {
    Operation = "Write to";
    ChooserName = ToneFileName;
    TitleBeforeSave = StatusText;
    StartSaveFile();
    if (OkFlag == OkCancelled) {
        CloseWindow(0);
        return false;
    }
    return WriteToneLines();
}

bool ToneShared::AskToneFileToRead() {
    Operation = "Input From";
    ChooserName = ToneFileName;
    AskFileName();
    if (OkFlag != OkCancelled) ToneFileName = ChooserName;
    return OkFlag != OkCancelled;
}

int ToneShared::OpenCommentWindow() {
    const int handle = NextWindowHandle();
    OpenWindow(handle, {.area = {10, 4, 21, 76}, .text = {14, 0}, .frame = {14, 0}, .border = 1, .title = "Comment"});
    PlaceCursor(1, 1);
    PrintInWindow(PrintCentred, "Write a short comment to help you remember this file!");
    return handle;
}

void ToneShared::ReadCommentAndCreate(int handle) {
    PlaceCursor(10, 1);
    PrintInWindow(PrintCentred, "[Enter]   when done");
    DrawBox(6, 3, 8, 70);
    std::string comment;
    SetWindowColor(31, 0);
    PlaceCursor(7, 6);
    PrintInWindow(PrintClipped, "_");
    SetWindowColor(14, 0);

    for (;;) {
        const std::string key = ReadKey();
        if (key == key::Esc) {
            OkFlag = OkCancelled;
            return;
        }
        if (key == key::Backspace) {
            if (!comment.empty()) comment.pop_back();
        } else if (key == key::Left) {
            if (comment.size() >= 2) comment.pop_back();
        } else if (key != key::Enter && ToneCommentTakes(key)) {
            if (static_cast<int>(comment.size()) < ToneCommentLimit) comment += key;
        }
        PlaceCursor(7, 6);
        PrintInWindow(PrintClipped, comment + std::string(64 - comment.size(), ' '));
        SetWindowColor(31, 0);
        PlaceCursor(7, 6 + static_cast<int>(comment.size()));
        PrintInWindow(PrintClipped, "_");
        SetWindowColor(14, 0);
        if (key == key::Enter) break;
    }

    CloseWindow(handle);
    SaveError = 0;
    NoteSaveError(ToneFile.Create(files, ChooserName));
    OpenWindow(handle,
               {.area = {10, 5, 12, 22}, .text = {10, 2}, .frame = {11, 2}, .border = 1, .title = "TO " + ChooserName});
    WriteSaveLine(ToneFileFirstLine(DateText(), TimeText(), comment));
}

bool ToneShared::OpenToneFile(TextInput& in) {
    ErrorText = "";
    if (int error = in.Open(files, ToneFileName)) FileError(error);
    if (!ErrorText.empty()) {
        ShowErrorText();
        OkFlag = OkCancelled;
        CommandKey = "";
        return false;
    }
    EofFlag = FlagOff;
    return true;
}

bool ToneShared::WriteToneLines() {
    WriteSaveLine(ToneFileHeader);
    ToneFileName = ChooserName;
    // All 32 channel lines, whatever a program's channel count says.
    for (int c = 1; c <= ToneFileChannels; ++c) {
        Channel = c;
        const std::string line = ToneChannelLine(c, ToneTable[c], ToneTable[c + 32]);
        PlaceCursor(1, 1);
        PrintInWindow(PrintClipped, line.substr(4));
        WriteSaveLine(line);
    }

    // Complete, but in place only together with the binary image.
    FinishSaveFile(ToneFile);
    CloseWindow(0);
    if (SaveError != 0) {
        // Not saved: the title keeps what it said, and no binary image follows.
        ShowErrorText();
        OkFlag = OkCancelled;
        return false;
    }
    return true;
}

std::string ToneShared::ReadToneHeader(TextInput& in) {
    // Read whole: a comma in the comment must not make the lines after it
    // shift by one.
    std::string line;
    ErrorHandler(in.ReadLine(line));
    line.clear();
    ErrorHandler(in.ReadLine(line));
    return line;
}

void ToneShared::ReadToneLines(TextInput& in) {
    for (int c = 1; c <= ToneFileChannels; ++c) {
        ErrorText = "";
        std::string item;
        if (ReadItem(in, item) != 0 || !ErrorText.empty()) break;
        PlaceCursor(2, 2);
        PrintInWindow(PrintClipped, item);
        // A field the line lacks keeps that side's tone.
        const ToneLineTexts texts = SplitToneLine(item);
        if (texts.rx) Try([&] { ToneTable[c] = Decimal4::FromText(*texts.rx); });
        if (texts.tx) Try([&] { ToneTable[c + 32] = Decimal4::FromText(*texts.tx); });
        screen.SafePoint();  // each line is seen as it is read
    }
    ErrorText = "";
    in.Close();
    ShowDamage(in);
}

namespace {

// They end the file-name dialog and run next.
const KeySet NameDialogCommands{key::F(1), key::F(2), key::F(3), key::F(4),  key::F(5),      key::F(6),
                                key::F(7), key::F(8), key::F(9), key::F(10), key::ShiftF(2), key::ShiftF(3)};

}  // namespace

void ToneShared::RunNameField(NameField& field) {
    OkFlag = OkGoOn;
    for (bool done = false; !done;) {
        done = NameFieldKey(field, UpperCase(ReadKey()), NameDialogCommands) != NameKey::Going;
        ChooserName = field.Shown();
        ShowNameField(field);
    }
    if (field.Empty()) OkFlag = OkCancelled;
    ChooserName = field.Result();
}

void ToneShared::EncodeAllChannels(int handle) {
    OpenWindow(handle,
               {.area = {14, 6, 16, 14},
                .text = {15, 1},
                .frame = {15, 1},
                .highlight = 14,
                .border = 2,
                .title = "Working "});
    for (int c = 1; c <= ToneFileChannels; ++c) {
        PlaceCursor(2, 4);
        PrintInWindow(PrintLine, NumberText(c));
        Channel = c;
        Direction = 0;
        EncodeChannel();
        Direction = 1;
        EncodeChannel();
        OkFlag = OkGoOn;
        screen.SafePoint();  // the running channel is seen
    }
}
