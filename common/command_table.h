// An editor's command table: one row per command name, saying what runs and
// whether the command runs again at once when a screen or dialog leaves it.
#pragma once
#include <span>
#include <string>

enum class Chain {
    No,       // left behind, it waits for the next round of the dispatcher
    Yes,      // left behind, it runs next at once
    GoingOn,  // as Yes, with OkFlag set to -1 first
};

template <class Editor>
struct CommandRow {
    const char* key;  // the command name, as CommandKey holds it
    void (*run)(Editor&);
    Chain chain;
};

// The row of key; nullptr when the table has none.
template <class Editor>
const CommandRow<Editor>* FindCommand(std::span<const CommandRow<Editor>> table, const std::string& key) {
    for (const CommandRow<Editor>& row : table) {
        if (key == row.key) return &row;
    }
    return nullptr;
}

// What a command left behind does next; Chain::No for a name with no row.
template <class Editor>
Chain ChainOf(std::span<const CommandRow<Editor>> table, const std::string& key) {
    const CommandRow<Editor>* row = FindCommand(table, key);
    return row == nullptr ? Chain::No : row->chain;
}

// Runs the row that the editor's CommandKey names; with none, CommandKey is emptied.
template <class Editor>
void RunCommandRow(std::span<const CommandRow<Editor>> table, Editor& editor) {
    const CommandRow<Editor>* row = FindCommand(table, editor.CommandKey);
    if (row != nullptr) {
        row->run(editor);
    } else {
        editor.CommandKey = "";
    }
}
