// The phrase boxes of the Search and Contents Search dialogs: an editable
// combo box that lists the search history, newest first, under the phrase
// the dialog opens with. The entry that shows that phrase is the chosen
// one, else none; once the user types something else none is, so Down
// always walks the history from the newest phrase, skipping none.
// The box belongs to its dialog. User-interface thread only.
#pragma once

#include <string>
#include <vector>

class QComboBox;

// history and phrase are Windows-1252, as stored.
void ShowHistory(QComboBox* box, const std::vector<std::string>& history, const std::string& phrase);
