#pragma once
// UI thread only; nothing read on the tick.
#include <functional>
#include <memory>
#include <string>

#include "views/sheets/EffectPage.h"

class LadspaEffectInstance;
class QLabel;
class QListWidget;
class QPushButton;

// A plug-in slot of the effect settings sheet (DX1..DX3): which plug-in the
// effect runs, chosen from the list of installed plug-ins, and that plug-in's
// own settings.
class CDxEffectPage : public CEffectPage {
    Q_OBJECT
public:
    enum { IDD = 272, IDC_SELECT = 113, IDC_LIST = 2316, IDC_CURRENT = 9434, IDC_INIT_LIST = 9435 };

    explicit CDxEffectPage(CEffectsSheet* sheet);

    bool OnInitDialog() override;
    void EnableControls(bool on) override;
    // The list selects the working effect's plug-in and the text names it.
    void ShowCurrentPlugin();
    // "Init List": the installed plug-ins tried and listed again, in the background.
    void OnInitList();
    // "Select" or a double click: the chosen plug-in runs, then its settings open.
    void OnSelect();

    // Opens a running plug-in's settings (tests replace it; the real one is modal).
    std::function<void(std::shared_ptr<LadspaEffectInstance>, QWidget*, const std::string&)> m_showFilter;

    QListWidget* GetList() const { return m_list; }
    QLabel* GetCurrentLabel() const { return m_current; }
    // The scan's progress, then what it left out and why.
    QLabel* GetScanStatus() const { return m_scanStatus; }
    QPushButton* GetInitListButton() const { return m_initList; }
    QPushButton* GetSelectButton() const { return m_select; }
    int GetChosenIndex() const { return m_chosen; }

private:
    void FillList();
    void FollowScan();
    void ShowRefusals();

    QListWidget* m_list;
    QLabel* m_current;
    QPushButton* m_select;
    QPushButton* m_initList;
    QLabel* m_scanStatus;
    bool m_following = false;
    int m_chosen = -1;
};
