// TovrinNote: files a short note as a dated text file in the notes folder.
#include <QApplication>

#include "notedlg.h"
#include "notefile.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The folder is fixed at start, so the note goes where the program was
    // started even if something changes the current folder meanwhile.
    CNoteDlg dialog(ReadNotesFolder());
    dialog.exec();
    return 0;
}
