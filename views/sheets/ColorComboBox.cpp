/*
 * Gives a combo box fixed text and background colours at construction.
 */
#include "views/sheets/ColorComboBox.h"

#include <QAbstractItemView>
#include <QPalette>

CColorComboBox::CColorComboBox(QWidget* parent) : QComboBox(parent)
{
    QPalette colours = palette();
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText})
        colours.setColor(role, QColor(kTextColor));
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button, QPalette::Window})
        colours.setColor(role, QColor(kBackColor));
    setPalette(colours);
    // The drop-down list is a view widget of its own, so it is given the palette too.
    view()->setPalette(colours);
}
