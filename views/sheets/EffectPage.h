#pragma once
// UI thread only; nothing read on the tick.
#include <QWidget>

#include <map>
#include <memory>

class CEffects;
class CEffectsSheet;
class CMusic;
class CQtParamControl;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QSlider;
struct EffectPresetTable;

// One page of the effect settings sheet: one effect kind of the sheet's music.
// The page keeps a working effect of its own; while the music's chain holds an
// effect of that kind (the media effect), the page mirrors it and every change
// reaches it at once, so it is heard on the card.
class CEffectPage : public QWidget {
    Q_OBJECT
public:
    enum {
        IDD = 211,
        IDC_VOLUME = 1522,
        IDC_PRESET = 7864,
        IDC_POSITION = 7873,
        IDC_ON = 7880,
        kParamIdBase = 1000,
    };

    explicit CEffectPage(CEffectsSheet* sheet);
    ~CEffectPage() override;

    // The working effect of the kind and the page's caption; false when the effect cannot be made.
    virtual bool Setup(int effectNumber, const QString& caption);
    // Filled on first activation; false when the page cannot be shown.
    virtual bool OnInitDialog();
    // Each activation: the working effect copies the media effect, when there is one.
    bool OnSetActive();
    bool IsInitialised() const { return m_initialised; }

    // The page's commands.
    void OnPositionChanged();
    void OnOnChanged();
    void OnVolumeChanged(int position);
    void OnParamScroll(int id, int position);
    void OnParamControl(int param);
    void ApplyPreset(int row);
    void UpdateMediaEffect();
    virtual void EnableControls(bool on);
    // A change made elsewhere to the media's effect (on/off: 1, mix: anything else).
    void OnEffectChanged(unsigned what, CEffects* effect);

    CEffects* GetWorkingEffect() const { return m_effect.get(); }
    // The music's effect of the page's kind, or null.
    CEffects* GetMediaEffect() const;
    QComboBox* GetPositionCombo() const { return m_position; }
    QCheckBox* GetOnCheck() const { return m_on; }
    QSlider* GetVolumeSlider() const { return m_volume; }
    QComboBox* GetPresetCombo() const { return m_preset; }
    // A parameter's control widget (null when it has none).
    QWidget* GetParamWidget(int param) const;

protected:
    CMusic* GetMusic() const;
    // Tells the views the music's effects changed; marks the base modified when the chain did.
    void Notify(bool modified);

    CEffectsSheet* m_sheet;
    std::unique_ptr<CEffects> m_effect;
    const EffectPresetTable* m_presets = nullptr;
    QGridLayout* m_grid;
    QComboBox* m_position;
    QCheckBox* m_on;
    QLabel* m_volumeLabel;
    QSlider* m_volume;
    QComboBox* m_preset = nullptr;
    bool m_initialised = false;
    int m_rowsStart = 0;
    std::map<int, CQtParamControl*> m_controls; // by control id
};
