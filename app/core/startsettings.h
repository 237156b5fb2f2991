// What every start of the main program sets up before it opens an index, the
// window's and the unattended run's alike: the private temporary folder (with
// the leftovers of killed runs removed), the program folder (also written to
// "Settings" "Path"), the version text ("Settings" "Version") and the default
// index folder ("Options" "IndexPath"). A folder that cannot be had stays
// unset; everything that does not need it still works. The word-count file
// of "-c" is written here too, for both kinds of start.
// Start-up thread only; the application object must be installed.
#pragma once

class CTovrinApp;
class CTovrinDoc;

void InitStartSettings(CTovrinApp& host);

// Creates the default index folder when it is missing; tells the user when
// it cannot be made.
void EnsureIndexFolder(const CTovrinApp& host);

// "-c": the word-count file "tovCount.txt" of the open index, every word, in
// the default index folder; false after telling the user why it could not
// be written.
bool WriteCommandLineWordCount(CTovrinDoc& doc, const CTovrinApp& host);
