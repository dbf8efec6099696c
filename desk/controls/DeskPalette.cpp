/*
 * Turns the desk's colour constants into a Qt look. One function sets the style and palette for
 * the whole application; the other only returns a style sheet string, which the caller has to
 * apply to its tool buttons.
 */
#include "desk/controls/DeskPalette.h"

#include "desk/pictures/BuiltInPictures.h"

#include <QApplication>
#include <QPalette>
#include <QStyleFactory>

void ApplyDeskPalette()
{
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    // The instance may be null or a plain QCoreApplication; the cast gives null for both.
    if (!app)
        return;
    using namespace DeskColour;
    const auto c = [](unsigned rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); };
    // The factory returns null when the style is not available; the palette is then still set on
    // the current style. QApplication takes ownership of the style.
    if (QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion")))
        QApplication::setStyle(fusion);
    QPalette p;
    p.setColor(QPalette::Window, c(kWindow));
    p.setColor(QPalette::WindowText, c(kText));
    p.setColor(QPalette::Base, c(kRecess));
    p.setColor(QPalette::AlternateBase, c(kPanel));
    p.setColor(QPalette::Text, c(kText));
    p.setColor(QPalette::Button, c(kButton));
    p.setColor(QPalette::ButtonText, c(kText));
    p.setColor(QPalette::BrightText, c(kRecord));
    p.setColor(QPalette::Highlight, c(kFocus));
    p.setColor(QPalette::HighlightedText, c(kRecess));
    p.setColor(QPalette::ToolTipBase, c(kPanel));
    p.setColor(QPalette::ToolTipText, c(kText));
    p.setColor(QPalette::PlaceholderText, c(kTextOff));
    p.setColor(QPalette::Link, c(kSideA));
    p.setColor(QPalette::Light, c(kButtonEdge));
    p.setColor(QPalette::Midlight, c(kStripBorder));
    p.setColor(QPalette::Mid, c(kStrip));
    p.setColor(QPalette::Dark, c(kRecess));
    p.setColor(QPalette::Shadow, QColor(0, 0, 0));
    // Setting a colour without a group fills every group, so the disabled text colours have to
    // come after the calls above to survive.
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, c(kTextOff));
    QApplication::setPalette(p);
}

QString DeskToolButtonStyle()
{
    using namespace DeskColour;
    const auto c = [](unsigned rgb) { return QColor::fromRgb(static_cast<QRgb>(rgb)); };
    // The checked-hover and record rules are equally specific, so the later one wins and a checked
    // record button stays red under the pointer. A lighter(140) colour is 40 percent brighter.
    return QStringLiteral("QToolButton { border: 1px solid transparent; border-radius: 3px; padding: 2px; }"
                          "QToolButton:hover { background: %1; border-color: %2; }"
                          "QToolButton:pressed { background: %3; }"
                          "QToolButton:checked { background: %4; border-color: %5; }"
                          "QToolButton:checked:hover { background: %6; }"
                          "QToolButton[record=\"true\"]:checked { background: %7; border-color: %8; }")
        .arg(c(kButton).name(), c(kButtonEdge).name(), c(kRecess).name(), c(kFocus).name(), c(kFocus).lighter(140).name(),
             c(kFocus).lighter(115).name(), c(kRecord).name(), c(kRecord).lighter(140).name());
}
