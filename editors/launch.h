#pragma once
// What the list windows open in the record editors. The editors' folder fills these slots at
// start-up; a list window built while a slot is empty shows the item disabled.

#include "lists/command.h"

namespace editors {

// OpenRecordEditor, list side: the list's mnuFileOpen, its grid's double click and Enter. Opens the
// current row's episode in its editor modally; the list requeries when it is active again.
inline lists::ListCommand openRecordEditor = nullptr;

// CreateNewRecord: the list's mnuFileNew (Ctrl+N). Asks for a chart ID, adds the key rows on the
// list's connection and shows the new-record editor modally.
inline lists::ListCommand createNewRecord = nullptr;

} // namespace editors
