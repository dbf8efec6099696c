#pragma once
#include <string>

// One window that a parameter makes for itself on an effect settings page: its
// name label, its slider, check box or drop-down list, or its value label. The
// settings page implements it over its own widgets (and the factory below), so the
// parameter logic here stays free of any widget toolkit. UI thread only.
class CParamControl {
public:
    virtual ~CParamControl() = default;
    // Caption of a label or value label.
    virtual void SetText(const std::string& text) = 0;
    // Slider range, set without redrawing.
    virtual void SetRange(int minimum, int maximum) = 0;
    // Slider position, check state (0/1) or drop-down selection (0-based).
    virtual void SetPosition(int position) = 0;
    virtual int GetPosition() const = 0;
    // Appends an item to a drop-down list.
    virtual void AddItem(const std::string& item) = 0;
    // Returns the window's previous enabled state as the system reports it.
    virtual int Enable(bool enable) = 0;
};

struct CParamRect {
    int left = 0, top = 0, right = 0, bottom = 0;
};

// Makes the windows of a parameter row; null when a window cannot be made.
// The page sets its own font on each window it makes.
class CParamControlFactory {
public:
    enum Type { label, slider, checkBox, dropDownList };
    static constexpr int kLabelId = 0xFFFF;

    virtual ~CParamControlFactory() = default;
    virtual CParamControl* Create(Type type, int id, const CParamRect& rect, const std::string& caption) = 0;
};
