#pragma once
// The mixer's DJ-name title: the first 14 characters of its text (the program's
// name when empty), with a line in the background colour through its middle.
// UI thread only; the table sets the text.
#include "desk/controls/SkinWnd.h"

class CTitleLabel : public CSkinWnd {
    Q_OBJECT
public:
    CTitleLabel();

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    void SetText(const QString& text) override;
    void Reset() override { SetText(QString()); }
    // The text shown for a label's text.
    static QString ShownText(const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
};
