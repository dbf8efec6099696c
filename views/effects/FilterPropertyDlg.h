#pragma once
// The settings of a running plug-in: one row per control input, a slider with
// its value (or a check box for an on/off control), built from the plug-in's
// own description. Moving a control changes the running plug-in at once: the
// value goes into the instance's atomic controls, which the feeder thread
// copies into the plug-in before each run. Values are not stored with the media
// base; a new instance starts at the plug-in's defaults. UI thread only.
#include <QDialog>

#include <memory>
#include <string>
#include <vector>

class LadspaEffectInstance;
class QCheckBox;
class QLabel;
class QSlider;

class CFilterPropertyDlg : public QDialog {
    Q_OBJECT
public:
    // `caption` empty: the plug-in's own name.
    CFilterPropertyDlg(std::shared_ptr<LadspaEffectInstance> filter, const std::string& caption,
                       QWidget* parent = nullptr);

    // The widgets of control i (one of the two is null).
    QSlider* GetSlider(size_t i) const { return m_rows[i].slider; }
    QCheckBox* GetCheck(size_t i) const { return m_rows[i].check; }
    QLabel* GetValueLabel(size_t i) const { return m_rows[i].value; }

private:
    struct Row {
        QSlider* slider = nullptr;
        QCheckBox* check = nullptr;
        QLabel* value = nullptr;
    };
    void OnSlider(size_t i, int position);

    std::shared_ptr<LadspaEffectInstance> m_filter;  // kept alive while the dialog is open
    std::vector<Row> m_rows;
};

// Opens the plug-in's settings modally, owned by `parent`; nothing without a filter.
void ShowFilterPropertyPages(std::shared_ptr<LadspaEffectInstance> filter, QWidget* parent,
                             const std::string& caption);
