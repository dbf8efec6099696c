#pragma once
// A video output window: a top-level window that plays one video file at a time in
// its own media-graph player and paints the pictures into its client area,
// filling it. A click switches it between a window and its whole monitor, a key
// brings it back to a window; its close box only hides it. The player's events go
// to the focus window (the main frame) as WM_USER+28 with the media.
//
// UI thread only. While a file is open a 10 ms timer takes the picture the
// player's clock has reached and repaints; nothing else is read on a tick.
#include <QImage>
#include <QRect>
#include <QWidget>

#include <cstdint>

#include "app/VideoOutput.h"
#include "audio/DShowPlayer.h"

class CSoundCard;
class QTimer;

class CVideoWnd : public QWidget, public CVideoOutput {
    Q_OBJECT
public:
    static constexpr int kMediaEvent = 0x41C; // WM_USER+28
    static constexpr int kPictureTimerMs = 10;

    explicit CVideoWnd(QWidget* parent = nullptr);
    ~CVideoWnd() override;

    // Makes the window at the rectangle (hidden, overlapped unless full screen)
    // and prepares its player; 0 when the player cannot be made.
    int Create(int index, const QRect& rect);
    // The sound output the next Open uses: sound plays when both are given.
    void SetAudioDevice(CSoundCard* card, int number);
    CSoundCard* GetAudioCard() const { return m_card; }
    int GetAudioNumber() const { return m_cardNumber; }
    void SetFocusWindow(QWidget* window) { m_focusWnd = window; }
    QWidget* GetFocusWindow() const { return m_focusWnd; }

    // CVideoOutput.
    int Open(const std::string& path, CMedia* media) override;
    void Close() override;
    void Play() override;
    void Pause() override;
    void Stop() override;
    void SetStartPos(int ms) override;
    void SetEndPos(int ms) override;
    int GetStartLimit() const override { return m_startLimit; }
    int GetEndLimit() const override { return m_endLimit; }
    int SetPosition(int ms) override;
    int Seek(int ms) override;
    int SeekBy(int deltaMs) override;
    int GetPosition() override;
    int GetDuration() override;
    void SetRate(double percent) override;
    void SetVolume(int volume) override;
    void SetBalance(int balance) override;
    int GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2) override;
    void FreeEventParams(long code, std::intptr_t param1, std::intptr_t param2) override;
    void SetCaption(const std::string& text) override;
    CMedia* GetMedia() const override { return m_media; }
    int OpenFile(const std::string& path) override;
    void CloseFile() override;

    // Full screen on the window's monitor, or back to a window half that size.
    void SetFullScreen(int on, int repaint, int force);
    int IsFullScreen() const { return m_fullScreen; }
    void ShowNoActivate();
    void Hide();
    void MoveTo(int left, int top, int right, int bottom, int repaint);
    // The window's rectangle, kept on every move and size (the monitor's when full screen).
    const QRect& GetWindowRect() const { return m_rect; }
    int GetIndex() const { return m_index; }
    int IsOpen() const { return m_open; }
    int IsPlaying() const { return m_playing; }
    int IsPaused() const { return m_paused; }
    int GetLastSeek() const { return m_lastSeek; }
    // The picture shown and its time on the media's time line.
    const QImage& GetPicture() const { return m_picture; }
    int64_t GetPictureMs() const { return m_pictureMs; }
    CDShowPlayer& GetPlayer() { return m_player; }
    // The timer's work: shows the newest picture the player's clock has reached;
    // 1 when a new one is shown.
    int ShowDuePicture();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void FocusBack();

    CMedia* m_media = nullptr;
    QRect m_rect;
    QWidget* m_focusWnd = nullptr;
    int m_index = -1;
    CSoundCard* m_card = nullptr;
    int m_cardNumber = 0;
    int m_fullScreen = 0;
    int m_open = 0;
    int m_playing = 0;
    int m_paused = 0;
    int m_startLimit = 0;
    int m_endLimit = 0;
    int m_lastSeek = 0;
    CDShowPlayer* m_playerInUse = nullptr;
    CDShowPlayer m_player;
    QTimer* m_pictureTimer = nullptr;
    VideoFrame m_frame;  // the picture shown
    QImage m_picture;    // its pixels, as the painter takes them
    int64_t m_pictureMs = -1;
};
