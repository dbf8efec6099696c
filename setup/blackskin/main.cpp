// tavelloblackskin: a build step that writes the black skin's BMP files into
// the distribution folder given as its argument.
#include "setup/blackskin/BlackskinPictures.h"

#include <QGuiApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
        return 2;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (!WriteBlackskin(argv[1], BlackskinPictures())) {
        std::fprintf(stderr, "%s: cannot write the black skin into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
