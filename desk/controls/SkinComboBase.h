#pragma once
// A drop-down list on the skinned base (the equaliser's presets; the strip's
// media list builds on it). The owner hears when the list opens and closes and
// when the choice changes. UI thread only; reads nothing on the tick.
#include "desk/controls/SkinWnd.h"

class QComboBox;

class CSkinComboBase : public CSkinWnd {
    Q_OBJECT
public:
    CSkinComboBase();

    int Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id) override;
    QComboBox* GetCombo() const { return m_combo; }
    void SetFont(const QFont* font) override;

signals:
    void dropDown(int id);         // the list is about to open (the owner may fill it)
    void closeUp(int id);          // the list closed
    void selectionChanged(int id); // the choice changed

protected:
    void resizeEvent(QResizeEvent* event) override;
    void OnRescale() override;

private:
    QComboBox* m_combo;
};
