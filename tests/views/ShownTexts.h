#pragma once
// The words a dialog shows: its title and the texts of the labels, buttons and
// group boxes a user can see in it.
#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QRegularExpression>
#include <QStringList>
#include <QWidget>

inline QStringList ShownTexts(QWidget* root)
{
    QStringList texts{root->windowTitle()};
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w))
            texts << label->text();
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            texts << button->text();
        else if (auto* group = qobject_cast<QGroupBox*>(w))
            texts << group->title();
    }
    return texts;
}

// The texts that name a facility of another system, or a switch with nothing behind it here.
inline QStringList ForeignWords(QWidget* root)
{
    static const QRegularExpression foreign(QStringLiteral("directx|direct ?show|windows|emulated|certified"),
                                            QRegularExpression::CaseInsensitiveOption);
    return ShownTexts(root).filter(foreign);
}
