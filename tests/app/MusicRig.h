#pragma once
// Music media and document tests on manual-clock virtual cards, with WAV files
// whose samples name their own frame number (see the deck engine's rig).
#include <QApplication>

#include <cstdlib>

#include "../audio/DeckEngineRig.h"

namespace musicrig {

// A widget application (the document's views are widgets), made once.
inline void EnsureWidgetApplication()
{
    static int argc = 1;
    static char name[] = "test_app";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QApplication(argc, argv);
    }
}

struct WidgetApplicationFirst {
    WidgetApplicationFirst() { EnsureWidgetApplication(); }
};

// The application is made before the cards are opened.
struct Rig : WidgetApplicationFirst, deckrig::Rig {};

} // namespace musicrig
