#pragma once
// The effect settings sheet of one music: ten pages (Echo, Reverb, Chorus,
// Flanging, Phasing, Modulation, Filter, DX1..DX3), each choosing whether its
// effect is in the music's chain and in which slot, whether it is on, its mix,
// its parameters and presets. Modeless; at most one per media (the media keeps
// it as its effects window). UI thread only.
#include <QDialog>

#include <vector>

class CEffectPage;
class CMedia;
class CMusic;
class QTabWidget;

class CEffectsSheet : public QDialog {
    Q_OBJECT
public:
    // The message a media sends when its effect was switched (wParam 1) or mixed (2) elsewhere.
    static constexpr int kMsgEffectChanged = 1024 + 40;
    static constexpr int kPageCount = 10;

    CEffectsSheet(const QString& caption, QWidget* parent, int startPage);
    ~CEffectsSheet() override;

    // The music the pages edit (null for a media that is not music).
    void SetMedia(CMedia* media);
    // The music, while it still names this sheet as its effects window.
    CMusic* GetMusic() const;
    CMedia* GetMedia() const { return m_media; }

    CEffectPage* GetPage(int index) const;
    CEffectPage* GetActivePage() const;
    int GetActiveIndex() const;
    void SetActivePage(int index);
    QTabWidget* GetTabs() const { return m_tabs; }

    // The page last active when a sheet closed: the next sheet opens there.
    static int LastActivePage();

    // Closing (the close box, Escape, Close, or the media's own close) lets go
    // of the media, keeps the active page for the next sheet and deletes the sheet.
    void done(int result) override;

protected:
    bool event(QEvent* event) override;

private:
    void OnPageActivated(int index);
    void Detach();

    QTabWidget* m_tabs;
    std::vector<CEffectPage*> m_pages;
    CMedia* m_media = nullptr;
    int m_startPage;
};

// Opens the media's sheet (a music only): brings its open sheet to view, or
// makes one titled "Effects On <title>" on the last active page. The sheet, or
// null for a media without effects.
CEffectsSheet* OpenEffectsSheet(CMedia* media, QWidget* parent);
