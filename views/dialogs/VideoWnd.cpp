/*
 * Plays one video at a time in a top-level window that paints the pictures itself. Open prepares
 * the player, shows the window and starts a timer; at each tick ShowDuePicture takes a frame from
 * the player, and paintEvent draws it. Play, Pause, Stop and seeking do nothing until Open has
 * succeeded, and a failure to open, run or pause ends in Close. The member m_rect follows the
 * window's geometry, and the full-screen switch works out the next place from it. The playback
 * controls and input handlers hand activation back to the focus window.
 */
#include "views/dialogs/VideoWnd.h"

#include "views/dialogs/MonitorFunctions.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>

CVideoWnd::CVideoWnd(QWidget* parent) : QWidget(parent, Qt::Window)
{
    // A video window never ends the program when it is the last one shown.
    setAttribute(Qt::WA_QuitOnClose, false);
    // paintEvent covers the whole window, so Qt needn't erase the background first, which avoids
    // flicker.
    setAttribute(Qt::WA_OpaquePaintEvent, true);
    setCursor(Qt::BlankCursor);
    setFocusPolicy(Qt::ClickFocus);
    m_pictureTimer = new QTimer(this);
    m_pictureTimer->setInterval(kPictureTimerMs);
    connect(m_pictureTimer, &QTimer::timeout, this, &CVideoWnd::ShowDuePicture);
}

CVideoWnd::~CVideoWnd()
{
    // Close releases what the current video uses but leaves the player open for the next one, so
    // the player needs its own Close at the end.
    Stop();
    Close();
    m_player.Close();
}

int CVideoWnd::Create(int index, const QRect& rect)
{
    m_rect = rect;
    setWindowTitle(QString());
    setWindowFlag(Qt::FramelessWindowHint, m_fullScreen != 0);
    setGeometry(rect);
    m_index = index;
    m_player.Init();
    if (!m_player.CreateGraph() || !m_player.QueryVideoWindow()) {
        m_player.Close();
        return 0;
    }
    return 1;
}

void CVideoWnd::SetAudioDevice(CSoundCard* card, int number)
{
    m_card = card;
    m_cardNumber = number;
}

int CVideoWnd::Open(const std::string& path, CMedia* media)
{
    // Sound needs both a card and a number other than 0; the default card with number 0 plays
    // silently.
    const int withSound = m_card && m_cardNumber ? 1 : 0;
    // The graph may be missing because Create failed, so it is tried again here.
    if (!m_player.HasGraph() && (!m_player.CreateGraph() || !m_player.QueryVideoWindow())) {
        Close();
        return 0;
    }
    if (withSound)
        m_player.AddOutputDevice(m_card);
    else
        m_player.ReleaseExtraFilters();
    // Set before the steps that can fail, because Close stops and releases the player only when
    // this pointer is set.
    m_playerInUse = &m_player;
    if (!m_player.OpenVideo(path, withSound) || !m_player.QueryInterfaces() || !m_player.SetAuxOwner(this)
        || !m_player.SetVideoOwner(this)) {
        Close();
        return 0;
    }
    // The address of the media travels with each notification as a plain number, so the receiver
    // can tell which media it concerns.
    if (!m_player.SetNotifyWindow(m_focusWnd, reinterpret_cast<std::intptr_t>(media), kMediaEvent)) {
        Close();
        return 0;
    }
    lower();
    ShowNoActivate();
    // The flag is already set, so the switch must be forced to fit the window to its monitor
    // again.
    if (m_fullScreen)
        SetFullScreen(1, 1, 1);
    m_media = media;
    // Set once every step has succeeded, so a failed Open leaves the window closed to Play and
    // seeking.
    m_open = 1;
    m_pictureTimer->start();
    ShowDuePicture(); // the first picture at once
    if (m_fullScreen)
        FocusBack();
    return 1;
}

void CVideoWnd::Close()
{
    if (m_playerInUse) {
        m_player.Stop();
        m_player.ReleaseInterfaces();
    }
    m_playerInUse = nullptr;
    m_playing = m_paused = m_open = 0;
    m_media = nullptr;
    m_pictureTimer->stop();
    // The picture goes before the frame, since it points into the frame's pixels.
    m_picture = QImage();
    m_frame = VideoFrame();
    m_pictureMs = -1;
    update();
}

void CVideoWnd::Play()
{
    if (!m_open)
        return;
    if (!m_player.Run()) {
        Close();
    } else {
        m_playing = 1;
        m_paused = 0;
    }
    FocusBack();
}

void CVideoWnd::Pause()
{
    if (!m_open)
        return;
    if (!m_player.Pause())
        Close();
    else
        m_paused = 1;
    FocusBack();
}

void CVideoWnd::Stop()
{
    if (!m_open)
        return;
    m_player.Stop();
    m_playing = m_paused = 0;
    FocusBack();
}

void CVideoWnd::SetStartPos(int ms)
{
    m_player.SetStartPosition(ms);
    m_startLimit = ms;
}

void CVideoWnd::SetEndPos(int ms)
{
    m_player.SetStopPosition(ms);
    m_endLimit = ms;
}

int CVideoWnd::SetPosition(int ms)
{
    // Positions count from the start limit: with a start of 5000, a request for 2000 goes to 7000
    // in the file.
    return m_open ? m_player.SetPosition(m_startLimit + ms) : 0;
}

int CVideoWnd::Seek(int ms)
{
    m_lastSeek = ms;
    return SetPosition(ms);
}

int CVideoWnd::SeekBy(int deltaMs)
{
    // The target is relative to the start limit, and a step beyond either limit is refused, not
    // shortened. With start 5000, end 9000 and position 8000, a step of 2000 would reach 10000, so
    // it returns 0 and nothing moves.
    const int target = GetPosition() - m_startLimit + deltaMs;
    if (target < 0 || m_startLimit + target > m_endLimit)
        return 0;
    return SetPosition(target);
}

int CVideoWnd::GetPosition()
{
    return m_player.GetPosition();
}

int CVideoWnd::GetDuration()
{
    return m_player.GetDuration();
}

void CVideoWnd::SetRate(double percent)
{
    if (m_open)
        m_player.SetRate(percent);
}

void CVideoWnd::SetVolume(int volume)
{
    if (m_open)
        m_player.SetVolume(volume);
}

void CVideoWnd::SetBalance(int balance)
{
    if (m_open)
        m_player.SetBalance(balance);
}

int CVideoWnd::GetEvent(long* code, std::intptr_t* param1, std::intptr_t* param2)
{
    // Returns 0 when there was an event and -1 when there was none, so a caller loops while the
    // result is 0.
    return m_player.GetEvent(code, param1, param2) ? 0 : -1;
}

void CVideoWnd::FreeEventParams(long code, std::intptr_t param1, std::intptr_t param2)
{
    m_player.FreeEventParams(code, param1, param2);
}

void CVideoWnd::SetCaption(const std::string& text)
{
    setWindowTitle(QString::fromStdString(text));
}

int CVideoWnd::OpenFile(const std::string& path)
{
    return m_player.CreateGraph() && m_player.OpenInfo(path) ? 1 : 0;
}

void CVideoWnd::CloseFile()
{
    m_player.CloseInfo();
}

void CVideoWnd::SetFullScreen(int on, int repaint, int force)
{
    if (on == m_fullScreen && !force)
        return;
    m_fullScreen = on;
    // Read before the flags change, because Qt hides a visible window when its flags change; it
    // must then be shown again.
    const bool shown = isVisible();
    if (on) {
        QRect monitor;
        if (GetMonitorRectOfRect(m_rect, &monitor)) {
            setWindowFlag(Qt::FramelessWindowHint, true);
            setGeometry(monitor);
            m_rect = monitor;
            if (shown)
                ShowNoActivate();
        }
    } else {
        setWindowFlag(Qt::FramelessWindowHint, false);
        // Leaving full screen doesn't restore the earlier place: the window takes the middle half
        // of its rectangle. From 1920 x 1080 at 0,0 it becomes 960 x 540 at 480,270.
        const QRect r = m_rect;
        m_rect = QRect(r.left() + r.width() / 4, r.top() + r.height() / 4, r.width() / 2, r.height() / 2);
        setGeometry(m_rect);
        if (shown)
            ShowNoActivate();
    }
    if (m_fullScreen)
        FocusBack();
    if (repaint)
        update();
}

void CVideoWnd::ShowNoActivate()
{
    // Must be set before show(), which reads it to decide whether to activate the window.
    setAttribute(Qt::WA_ShowWithoutActivating, true);
    show();
}

void CVideoWnd::Hide()
{
    hide();
}

void CVideoWnd::MoveTo(int left, int top, int right, int bottom, int repaint)
{
    // The right and bottom edges are exclusive here, unlike those of QRect: left 100 and right 740
    // give a width of 640.
    m_rect = QRect(left, top, right - left, bottom - top);
    setGeometry(m_rect);
    if (repaint)
        update();
}

void CVideoWnd::FocusBack()
{
    // A hidden focus window is left alone.
    if (m_focusWnd && m_focusWnd->isVisible())
        m_focusWnd->activateWindow();
}

int CVideoWnd::ShowDuePicture()
{
    VideoFrame frame;
    // When no frame is due, the current picture stays on screen.
    if (!m_player.TakeVideoFrame(frame) || frame.isNull())
        return 0;
    // The old picture points into the pixels of m_frame, so it is dropped before they are
    // replaced.
    m_picture = QImage();
    m_frame = std::move(frame);
    // This QImage doesn't copy the pixels, so m_frame must stay unchanged as long as the picture
    // is in use. Each row takes four bytes per pixel without padding.
    m_picture = QImage(reinterpret_cast<const uchar*>(m_frame.pixels.data()), m_frame.width, m_frame.height,
                       m_frame.width * 4, QImage::Format_RGB32);
    m_pictureMs = m_frame.ms;
    update();
    return 1;
}

void CVideoWnd::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_picture.isNull()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // The picture is stretched to the window, whatever its own proportions.
    painter.drawImage(rect(), m_picture);
}

void CVideoWnd::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        SetFullScreen(m_fullScreen ? 0 : 1, 1, 0);
    QWidget::mousePressEvent(event);
    FocusBack();
}

void CVideoWnd::keyReleaseEvent(QKeyEvent* event)
{
    // Releasing any key leaves full screen; the window then goes behind the others, full screen or
    // not.
    if (m_fullScreen)
        SetFullScreen(0, 1, 0);
    lower();
    QWidget::keyReleaseEvent(event);
    FocusBack();
}

void CVideoWnd::closeEvent(QCloseEvent* event)
{
    // The close box hides the window; it lives as long as the program.
    event->ignore();
    // A close request that arrives while the window is hidden shows it again.
    if (isVisible()) {
        hide();
        FocusBack();
    } else {
        ShowNoActivate();
    }
}

void CVideoWnd::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    // Follows moves made by the user. Qt holds back this event while the window is hidden, which
    // is why MoveTo sets m_rect itself.
    m_rect = geometry();
}

void CVideoWnd::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_rect = geometry();
}
