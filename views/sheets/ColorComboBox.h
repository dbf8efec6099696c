#pragma once
// UI thread only.
#include <QComboBox>

// A drop-down list drawn in red on white, whatever the desk's palette: the
// Info page's rating stands out in it.
class CColorComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CColorComboBox(QWidget* parent = nullptr);

    static constexpr QRgb kTextColor = qRgb(255, 0, 0);
    static constexpr QRgb kBackColor = qRgb(255, 255, 255);
};
