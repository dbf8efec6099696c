// The drive scan as the Scan dialog runs it, over one folder and its
// subfolders, into an empty media base: for the side-by-side timing with a
// header reader (bench/scan_side_by_side.sh). Prints the number of media added.
#include "app/DeckoraDoc.h"
#include "app/MessageBox.h"
#include "views/library/ScanDlg.h"
#include "views/library/ScanSettings.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s folder\n", argv[0]);
        return 2;
    }
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication app(argc, argv);
    SetMessageBoxHook([](const std::string& text, unsigned) {
        std::fprintf(stderr, "%s\n", text.c_str());
        return 1;
    });
    CDeckoraDoc doc;
    CScanSettings& settings = ScanSettings();
    settings = CScanSettings();
    settings.folders = argv[1];
    settings.subFolders = 1;
    CScanDlg dialog(nullptr, &doc);
    dialog.OnInitDialog();
    dialog.OnOK();
    std::printf("%d\n", doc.GetMediaCount());
    doc.DeleteContents();
    return 0;
}
