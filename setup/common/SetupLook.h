#pragma once
// The setup programs' look: the desk's dark palette on the Fusion style, so
// installing reads like the program it installs. UI thread, once at start.
class QApplication;

namespace SetupLook {

void Apply(QApplication& app);

}
