#pragma once
// UI thread only.
#include <QPointer>
#include <QWidget>

#include <functional>

#include "audio/ParamControl.h"

class QGridLayout;

// A parameter's window on an effect settings page: a label, a slider, a check
// box or a drop-down list. Values the program sets are never reported back as
// the user's (signals are blocked while setting). The widget is deleted with
// the control, unless its page is already gone.
class CQtParamControl : public CParamControl {
public:
    // owning: the widget goes with the control (a parameter's); otherwise it stays (a page's own).
    CQtParamControl(CParamControlFactory::Type type, QWidget* widget, bool owning = true);
    ~CQtParamControl() override;

    void SetText(const std::string& text) override;
    void SetRange(int minimum, int maximum) override;
    void SetPosition(int position) override;
    int GetPosition() const override;
    void AddItem(const std::string& item) override;
    int Enable(bool enable) override;

    QWidget* Widget() const { return m_widget; }
    CParamControlFactory::Type GetType() const { return m_type; }

private:
    CParamControlFactory::Type m_type;
    QPointer<QWidget> m_widget;
    bool m_owning;
};

// Makes a page's parameter windows in rows of a grid: name, control, value.
// The rows follow the page's font instead of fixed pixels: the rectangles only
// say which row (their top) a window belongs to. `made` reports each control
// (not the labels) so the page can connect it.
class CQtParamControlFactory : public CParamControlFactory {
public:
    CQtParamControlFactory(QWidget* page, QGridLayout* grid, int firstGridRow);

    CParamControl* Create(Type type, int id, const CParamRect& rect, const std::string& caption) override;

    // The row a parameter's rectangles put it on (rows are 30 pixels apart from 60).
    static int RowOf(const CParamRect& rect);

    std::function<void(int id, CQtParamControl* control)> made;

private:
    QWidget* m_page;
    QGridLayout* m_grid;
    int m_firstRow;
};
