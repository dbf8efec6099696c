#pragma once
// The base of the skinned bars (cross-fader, equaliser, volume and key bars):
// a dockable bar holding one fixed-size panel on which the bar's controls sit.
// It gives them one owner to report to, paints the bar's section of the
// interface description (background, BITMAP, BORDER and TEXT items), answers
// tooltips from the section's keyword records, keeps its size when floating,
// swallows letters typed into its controls and destroys its controls first.
// UI thread only; reads nothing on the tick.
#include "desk/SkinTables.h"
#include "desk/controls/SkinOwner.h"

#include <QDockWidget>
#include <QSize>
#include <QString>

#include <vector>

class CSkinConfig;
class QPainter;

class CSkinBar : public QDockWidget, public CSkinOwner {
    Q_OBJECT
public:
    explicit CSkinBar(QWidget* parent = nullptr);
    ~CSkinBar() override;

    // Reports of the bar's controls and the start of work in the bar: nothing here.
    void OnControlNotify(unsigned message, int controlId, int value) override;
    void DeselectStrip(int) override;
    // The tooltip of a control (at most 79 characters), empty for none.
    QString GetToolTipText(int controlId) const final;

    // The panel the controls are children of (their owner reports reach the bar).
    QWidget* GetPanel() const { return m_panel; }
    int GetBarWidth() const { return m_width; }
    int GetBarHeight() const { return m_height; }
    int GetBackColor() const { return m_backColor; }
    int GetTextColor() const { return m_textColor; }
    // The size the bar asks for: (32767, height) or (width, 32767) when stretched.
    QSize CalcFixedLayout(bool stretch, bool horizontal) const;

    // After the interface description was reloaded: the controls go, the
    // section is read again and the bar repaints; 1. Bars with controls of
    // their own make them again in their override.
    virtual int Rebuild();

    // The description the bar reads (the application's unless a test gives one).
    void SetSkin(CSkinConfig* skin) { m_skin = skin; }
    CSkinConfig* GetSkin() const;

protected:
    // Makes the bar window: its id, the caption of a floating bar and its fixed size.
    int CreateBar(QWidget* parent, int id, const QString& caption);
    void SetBarSize(int width, int height);
    // Reads the bar's section and its item picture, and keeps copies of the tooltips.
    int ReadSection(SkinWindowKind kind);
    // The bar's own record (the section's first keyword), when listed: its w and h
    // give the bar's size (else the defaults), its ct and cb, unless -1, the colours.
    void TakeBarRecord(int defaultWidth, int defaultHeight);
    // The text the tooltip shows for a control; the records' tooltips by default.
    virtual QString BarToolTipText(int controlId) const;
    // Paints the panel: background, then the section's BITMAP, BORDER and TEXT items.
    virtual void PaintBar(QPainter& painter);
    // Deletes the controls on the panel (before a rebuild and before the bar goes).
    void DestroyControls();
    // The shared DeselectStrip of the cross-fader, key and settings bars: the
    // mixer's strip no longer takes the keys.
    static void DeselectMixerStrip();

    bool eventFilter(QObject* watched, QEvent* event) override;

    int m_width = 0;
    int m_height = 0;
    int m_backColor = 0x1E1E1E;
    int m_textColor = 0xFFFFFF;
    SkinWindowKind m_kind = SKIN_KIND_COUNT; // none until a section is read
    std::vector<QString> m_tooltips;

private:
    class Panel;
    void WatchKeys(QObject* object);

    QWidget* m_panel = nullptr; // a Panel
    QSize m_defaultSize;        // as the bar's record was last taken, invalid before
    CSkinConfig* m_skin = nullptr;
};
