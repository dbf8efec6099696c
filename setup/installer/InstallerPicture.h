#pragma once
// The installer's picture beside its pages: two platters and a cross-fader
// under the product name, drawn by our own code. UI thread only.
#include <QWidget>

class InstallerPicture : public QWidget {
public:
    explicit InstallerPicture(QWidget* parent = nullptr);
    QSize sizeHint() const override { return {150, 300}; }

protected:
    void paintEvent(QPaintEvent*) override;
};
