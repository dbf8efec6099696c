#include "setup/common/SetupLook.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

namespace SetupLook {

void Apply(QApplication& app)
{
    app.setStyle(QStyleFactory::create("Fusion"));
    const QColor window(0x15, 0x17, 0x1C);
    const QColor panel(0x1E, 0x21, 0x28);
    const QColor button(0x2A, 0x2E, 0x38);
    const QColor well(0x0E, 0x10, 0x14);
    const QColor text(0xE8, 0xEA, 0xF0);
    const QColor disabled(0x5A, 0x60, 0x70);
    const QColor accent(0x3F, 0xA9, 0xF5);
    QPalette p;
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, well);
    p.setColor(QPalette::AlternateBase, panel);
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, button);
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::ToolTipBase, panel);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::Highlight, accent);
    p.setColor(QPalette::HighlightedText, window);
    p.setColor(QPalette::Link, accent);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    app.setPalette(p);
    QFont font("DejaVu Sans", 9);
    app.setFont(font);
}

}
