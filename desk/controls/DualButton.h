#pragma once
// A numbered button for both mouse buttons: 0 press, 1 double click, 2 release
// on the left; 3 press and 5 release on the right.
// UI thread only; reads nothing on the tick.
#include "desk/controls/SkinButton.h"

class CDualButton : public CSkinButton {
    Q_OBJECT
public:
    CDualButton(int number, const CSkinBitmap* off = nullptr, const CSkinBitmap* on = nullptr, int width = 0, int height = 0);

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;

    protected:
    void OnLButtonDown(const QPoint& point) override;
    void OnLButtonUp(const QPoint& point) override;
    void OnLButtonDblClk(const QPoint& point) override;
    void OnRButtonDown(const QPoint& point) override;
    void OnRButtonUp(const QPoint& point) override;
    bool UsesRightButton() const override { return true; }

    private:
    int m_number;
};
