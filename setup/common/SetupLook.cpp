/*
 * Switches the application to the Fusion style, then fills a palette from SetupPalette and sets a
 * small font. The style comes first, so the palette is applied on top of it.
 */
#include "setup/common/SetupLook.h"

#include "setup/common/SetupPalette.h"

#include <QApplication>
#include <QFont>
#include <QPalette>
#include <QStyleFactory>

#include <utility>

namespace SetupLook {

void Apply(QApplication& app)
{
    app.setStyle(QStyleFactory::create("Fusion"));
    using namespace SetupPalette;
    QPalette p;
    const std::pair<QPalette::ColorRole, QColor> roles[] = {
        {QPalette::Window, Window},     {QPalette::WindowText, Text},  {QPalette::Base, Well},
        {QPalette::AlternateBase, Panel}, {QPalette::Text, Text},      {QPalette::Button, Button},
        {QPalette::ButtonText, Text},   {QPalette::ToolTipBase, Panel}, {QPalette::ToolTipText, Text},
        {QPalette::Highlight, SideA},   {QPalette::HighlightedText, Window}, {QPalette::Link, SideA},
    };
    for (const auto& [role, colour] : roles)
        p.setColor(role, colour);
    // setColor without a group sets the role for all groups, so the disabled greys must come after
    // the loop or it would overwrite them.
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, TextDisabled);
    app.setPalette(p);
    QFont font("DejaVu Sans", 9);
    app.setFont(font);
}

}
