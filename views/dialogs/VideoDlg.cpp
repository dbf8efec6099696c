/*
 * Keeps the controls of a modal dialog, its public members and the live video windows in step. The
 * caller fills the members and calls exec, which runs OnInitDialog to derive the texts and load
 * the controls; accept reads the controls back, so the members hold the user's choice once exec
 * returns. Adjust, Show and Full screen act on a window at once and are not undone when the dialog
 * is dismissed. Reset changes just the members and fields, and a window moves there when its
 * Adjust is clicked.
 */
#include "views/dialogs/VideoDlg.h"

#include "desk/pictures/BuiltInPictures.h"
#include "views/dialogs/MonitorFunctions.h"
#include "views/dialogs/VideoWnd.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// An edit with its spin: any number can be typed, the arrows step within the range.
class EditSpin : public QSpinBox {
public:
    EditSpin(int low, int high, QWidget* parent) : QSpinBox(parent), m_low(low), m_high(high)
    {
        // The base range is wide so that typed numbers are accepted outside low to high; those two
        // bounds limit the arrows alone. A width of 50 can be typed although the arrows stop at
        // 100.
        setRange(-100000, 100000);
        setAccelerated(true);
    }
    // The clamp also brings a typed value back into the range: from 50 with a range of 100 to
    // 1024, one step up gives 100, not 51.
    void stepBy(int steps) override { setValue(std::clamp(value() + steps, m_low, m_high)); }

protected:
    StepEnabled stepEnabled() const override
    {
        // The base class would judge by the wide range. Here a value beyond one bound leaves just
        // the arrow that leads back enabled.
        StepEnabled e = StepNone;
        if (value() < m_high)
            e |= StepUpEnabled;
        if (value() > m_low)
            e |= StepDownEnabled;
        return e;
    }

private:
    int m_low;
    int m_high;
};

// The sound-output spin: its text ("No" or the card's number) is not typed into.
class AudioSpin : public QSpinBox {
public:
    explicit AudioSpin(QWidget* parent) : QSpinBox(parent)
    {
        // Qt shows this text in place of the minimum value, so the range must start at 0 for "No"
        // to stand for 0.
        setSpecialValueText(QStringLiteral("No"));
        // Locks the text against typing while the arrows go on working.
        lineEdit()->setReadOnly(true);
    }
    void ClearText() { lineEdit()->clear(); }
};

// The desk's colours: panel, recessed fields, light text, the focus accent. The
// buttons sit a shade darker than the desk's own, on the panel.
QPalette DeskPalette(QPalette p)
{
    const QColor panel(DeskColour::kPanel), well(DeskColour::kRecess), button(0x2A, 0x2E, 0x38);
    const QColor text(DeskColour::kText), secondary(DeskColour::kTextDim), disabled(DeskColour::kTextOff);
    const QColor accent(DeskColour::kFocus);
    // A palette holds separate colours for each group, so all three are filled. The disabled group
    // differs in its text colours alone, and an inactive window looks like an active one.
    for (QPalette::ColorGroup g : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool off = g == QPalette::Disabled;
        p.setColor(g, QPalette::Window, panel);
        p.setColor(g, QPalette::WindowText, off ? disabled : text);
        p.setColor(g, QPalette::Base, well);
        p.setColor(g, QPalette::AlternateBase, panel);
        p.setColor(g, QPalette::Text, off ? disabled : text);
        p.setColor(g, QPalette::PlaceholderText, secondary);
        p.setColor(g, QPalette::Button, button);
        p.setColor(g, QPalette::ButtonText, off ? disabled : text);
        p.setColor(g, QPalette::Highlight, accent);
        p.setColor(g, QPalette::HighlightedText, well);
        // The bevel shades are derived from the button colour, so a change of that colour carries
        // them along.
        p.setColor(g, QPalette::Light, button.lighter(130));
        p.setColor(g, QPalette::Midlight, button.lighter(115));
        p.setColor(g, QPalette::Mid, button.darker(120));
        p.setColor(g, QPalette::Dark, well);
        p.setColor(g, QPalette::Shadow, Qt::black);
    }
    return p;
}

QLineEdit* ReadOnly(QWidget* parent)
{
    auto* e = new QLineEdit(parent);
    e->setReadOnly(true);
    // Keeps these fields out of the Tab order and stops a click from giving them the focus;
    // setText still fills them.
    e->setFocusPolicy(Qt::NoFocus);
    return e;
}

} // namespace

// The array may be null, or must have kWindows entries, each of which may be null; a null window
// leaves its group of controls without effect on any window. The pointers are borrowed, so the
// windows must outlive the dialog.
CVideoDlg::CVideoDlg(CVideoWnd* const* windows, int cardCount, QWidget* parent) : QDialog(parent), m_cardCount(cardCount)
{
    setWindowTitle(QStringLiteral("Video"));
    setPalette(DeskPalette(palette()));
    setAutoFillBackground(true);
    auto* top = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    top->addLayout(row);
    for (int i = 0; i < kWindows; ++i) {
        m_windows[i] = windows ? windows[i] : nullptr;
        auto* group = new QGroupBox(QStringLiteral("Video %1").arg(i + 1), this);
        auto* grid = new QGridLayout(group);
        auto label = [group](const char* text) { return new QLabel(QString::fromLatin1(text), group); };
        m_xEdit[i] = new EditSpin(-4000, 4000, group);
        m_yEdit[i] = new EditSpin(-4000, 4000, group);
        m_widthEdit[i] = new EditSpin(100, 1024, group);
        m_heightEdit[i] = new EditSpin(100, 1024, group);
        // The control's number, as decimal text, is its object name, which Control searches for.
        // Each window adds its index to the base number, so the x field of the second window is
        // 2101.
        m_xEdit[i]->setObjectName(QString::number(IDC_X + i));
        m_yEdit[i]->setObjectName(QString::number(IDC_Y + i));
        m_widthEdit[i]->setObjectName(QString::number(IDC_WIDTH + i));
        m_heightEdit[i]->setObjectName(QString::number(IDC_HEIGHT + i));
        grid->addWidget(label("x"), 0, 0);
        grid->addWidget(m_xEdit[i], 0, 1);
        grid->addWidget(label("y"), 0, 2);
        grid->addWidget(m_yEdit[i], 0, 3);
        grid->addWidget(label("Width"), 1, 0);
        grid->addWidget(m_widthEdit[i], 1, 1);
        grid->addWidget(label("Height"), 1, 2);
        grid->addWidget(m_heightEdit[i], 1, 3);
        m_monitorEdit[i] = ReadOnly(group);
        m_monitorEdit[i]->setObjectName(QString::number(IDC_MONITOR + i));
        grid->addWidget(m_monitorEdit[i], 2, 0, 1, 4);
        m_fullBox[i] = new QCheckBox(QStringLiteral("Full screen"), group);
        m_fullBox[i]->setObjectName(QString::number(IDC_FULL + i));
        m_lockBox[i] = new QCheckBox(QStringLiteral("Lock"), group);
        m_lockBox[i]->setObjectName(QString::number(IDC_LOCK + i));
        // The box is never shown, but UpdateData still writes and reads it, so m_lock passes
        // through the dialog unchanged.
        m_lockBox[i]->hide();
        grid->addWidget(m_fullBox[i], 3, 0, 1, 4);
        auto* audio = new QGroupBox(QStringLiteral("Audio driver"), group);
        auto* audioRow = new QHBoxLayout(audio);
        m_audioSpin[i] = new AudioSpin(audio);
        m_audioSpin[i]->setObjectName(QString::number(IDC_AUDIO + i));
        // Position 0 means no sound and position 1 the first card, so OnAudioSpin receives no
        // higher number from this control.
        m_audioSpin[i]->setRange(0, 1);
        audioRow->addWidget(m_audioSpin[i]);
        grid->addWidget(audio, 4, 0, 1, 4);
        auto* adjust = new QPushButton(QStringLiteral("Adjust"), group);
        adjust->setObjectName(QString::number(IDC_ADJUST + i));
        m_showButton[i] = new QPushButton(QStringLiteral("Show"), group);
        m_showButton[i]->setObjectName(QString::number(IDC_SHOW + i));
        grid->addWidget(adjust, 5, 0, 1, 2);
        grid->addWidget(m_showButton[i], 5, 2, 1, 2);
        row->addWidget(group);

        // The index is captured by value, so each connection keeps its own window number after the
        // loop has moved on.
        connect(adjust, &QPushButton::clicked, this, [this, i] { OnAdjust(i); });
        connect(m_showButton[i], &QPushButton::clicked, this, [this, i] { OnShowHide(i); });
        // The clicked signal comes from the user and not from setChecked, so loading the box in
        // UpdateData doesn't switch the window.
        connect(m_fullBox[i], &QCheckBox::clicked, this, [this, i] { OnFullScreen(i); });
        // Unlike clicked, valueChanged also fires when code sets the value, which is why
        // UpdateData blocks the spin's signals.
        connect(m_audioSpin[i], &QSpinBox::valueChanged, this, [this, i](int v) { OnAudioSpin(i, v); });
    }

    auto* desktop = new QGroupBox(QStringLiteral("Desktop"), this);
    auto* desk = new QHBoxLayout(desktop);
    m_sizeEdit = ReadOnly(desktop);
    m_sizeEdit->setObjectName(QString::number(IDC_DESKTOP_SIZE));
    m_originEdit = ReadOnly(desktop);
    m_originEdit->setObjectName(QString::number(IDC_DESKTOP_ORIGIN));
    m_countEdit = ReadOnly(desktop);
    m_countEdit->setObjectName(QString::number(IDC_MONITOR_COUNT));
    desk->addWidget(new QLabel(QStringLiteral("size"), desktop));
    desk->addWidget(m_sizeEdit);
    desk->addWidget(new QLabel(QStringLiteral("origin"), desktop));
    desk->addWidget(m_originEdit);
    desk->addWidget(new QLabel(QStringLiteral("nb monitor"), desktop));
    desk->addWidget(m_countEdit);
    top->addWidget(desktop);

    auto* buttons = new QHBoxLayout;
    auto* reset = new QPushButton(QStringLiteral("Reset"), this);
    reset->setObjectName(QString::number(IDC_RESET));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("1"));
    ok->setDefault(true);
    buttons->addWidget(reset);
    buttons->addStretch();
    buttons->addWidget(ok);
    top->addLayout(buttons);
    connect(reset, &QPushButton::clicked, this, &CVideoDlg::OnReset);
    connect(ok, &QPushButton::clicked, this, &CVideoDlg::accept);
}

// The spin numbers are translated first because no widget bears them as a name: one widget serves
// as both edit and spin. Other numbers are looked up by object name, and an unknown one gives
// null.
QWidget* CVideoDlg::Control(int id) const
{
    for (int i = 0; i < kWindows; ++i) {
        // The edits carry their spins.
        if (id == IDC_SPIN_X + i)
            return m_xEdit[i];
        if (id == IDC_SPIN_Y + i)
            return m_yEdit[i];
        if (id == IDC_SPIN_WIDTH + i)
            return m_widthEdit[i];
        if (id == IDC_SPIN_HEIGHT + i)
            return m_heightEdit[i];
        if (id == IDC_SPIN_AUDIO + i)
            return m_audioSpin[i];
    }
    return findChild<QWidget*>(QString::number(id));
}

void CVideoDlg::RefreshMonitorNames()
{
    for (int i = 0; i < kWindows; ++i) {
        // A negative size is skipped, and the name and text already there stay.
        if (m_width[i] < 0 || m_height[i] < 0)
            continue;
        // The rectangle comes from the members, not from the fields, so they must be up to date
        // before this call. A size of 0 x 0 has no area on any monitor and gets the fallback text.
        if (!GetMonitorNameOfRect(QRect(m_x[i], m_y[i], m_width[i], m_height[i]), &m_monitor[i]))
            m_monitor[i] = QStringLiteral("No Good monitor");
        m_monitorEdit[i]->setText(m_monitor[i]);
    }
}

void CVideoDlg::OnInitDialog()
{
    // Two 1920 x 1080 monitors side by side read "3840 x 1080". The origin is negative when a
    // monitor lies to the left of or above the primary one.
    m_desktopSize = QStringLiteral("%1 x %2").arg(GetVirtualScreenWidth()).arg(GetVirtualScreenHeight());
    const QPoint origin = GetVirtualScreenOrigin();
    m_desktopOrigin = QStringLiteral("%1,%2").arg(origin.x()).arg(origin.y());
    m_monitorCount = QStringLiteral("%1/%2").arg(GetMonitorCount()).arg(CountDisplayDevices());
    RefreshMonitorNames();
    for (int i = 0; i < kWindows; ++i) {
        if (m_windows[i]) {
            // The window's own state replaces what the caller put in m_full; without a window the
            // caller's value stays.
            m_full[i] = m_windows[i]->IsFullScreen();
            m_showButton[i]->setText(m_windows[i]->isVisible() ? QStringLiteral("Hide") : QStringLiteral("Show"));
        }
    }
    // Comes last, since it copies the members set above into the controls.
    UpdateData(false);
}

void CVideoDlg::UpdateData(bool save)
{
    for (int i = 0; i < kWindows; ++i) {
        // The sound choice is not read here because OnAudioSpin has already stored it at each
        // change. The monitor names and desktop texts are for display and have nothing to read
        // back.
        if (save) {
            m_x[i] = m_xEdit[i]->value();
            m_y[i] = m_yEdit[i]->value();
            m_width[i] = m_widthEdit[i]->value();
            m_height[i] = m_heightEdit[i]->value();
            m_full[i] = m_fullBox[i]->isChecked() ? 1 : 0;
            m_lock[i] = m_lockBox[i]->isChecked() ? 1 : 0;
        } else {
            m_xEdit[i]->setValue(m_x[i]);
            m_yEdit[i]->setValue(m_y[i]);
            m_widthEdit[i]->setValue(m_width[i]);
            m_heightEdit[i]->setValue(m_height[i]);
            m_monitorEdit[i]->setText(m_monitor[i]);
            m_fullBox[i]->setChecked(m_full[i] != 0);
            m_lockBox[i]->setChecked(m_lock[i] != 0);
            // Without the blocker, setting the spin would call OnAudioSpin and could overwrite the
            // member: an m_audio of 3 is shown as 1 and would then be stored as 1. The blocker
            // ends with each pass of the loop.
            const QSignalBlocker quiet(m_audioSpin[i]);
            m_audioSpin[i]->setValue(std::clamp(m_audio[i], 0, 1));
        }
    }
    if (!save) {
        m_sizeEdit->setText(m_desktopSize);
        m_originEdit->setText(m_desktopOrigin);
        m_countEdit->setText(m_monitorCount);
    }
}

void CVideoDlg::OnAdjust(int i)
{
    // The limits are those of the whole virtual desktop, so a window may be placed on any monitor.
    // The fields are read directly, since the members may still hold older values.
    const QPoint origin = GetVirtualScreenOrigin();
    const int width = GetVirtualScreenWidth();
    const int height = GetVirtualScreenHeight();
    int x = m_xEdit[i]->value();
    int y = m_yEdit[i]->value();
    int w = m_widthEdit[i]->value();
    int h = m_heightEdit[i]->value();
    // A position off the desktop goes to 0, not to the nearest edge: on a desktop 1920 wide from
    // 0, an x of 5000 becomes 0. The corrected number is written back so that the field shows what
    // is applied.
    if (x < origin.x() || x > origin.x() + width) {
        x = 0;
        m_xEdit[i]->setValue(0);
    }
    if (y < origin.y() || y > origin.y() + height) {
        y = 0;
        m_yEdit[i]->setValue(0);
    }
    // An excessive size shrinks to the full desktop, so a width of 2500 on that desktop becomes
    // 1920. There is no lower limit here.
    if (w > width) {
        w = width;
        m_widthEdit[i]->setValue(w);
    }
    if (h > height) {
        h = height;
        m_heightEdit[i]->setValue(h);
    }
    m_x[i] = x;
    m_y[i] = y;
    m_width[i] = w;
    m_height[i] = h;
    // MoveTo takes edges, not a size: x 100 and width 640 are passed as left 100 and right 740.
    if (m_windows[i])
        m_windows[i]->MoveTo(x, y, x + w, y + h, 1);
}

void CVideoDlg::OnShowHide(int i)
{
    CVideoWnd* w = m_windows[i];
    if (!w)
        return;
    // The button names the action the next click will take, so its text is changed together with
    // the window's state.
    if (w->isVisible()) {
        w->Hide();
        m_showButton[i]->setText(QStringLiteral("Show"));
    } else {
        // Shows the window without activation, so the dialog keeps the keyboard.
        w->ShowNoActivate();
        m_showButton[i]->setText(QStringLiteral("Hide"));
    }
}

void CVideoDlg::OnFullScreen(int i)
{
    // The last argument forces the switch, as SetFullScreen otherwise ignores a request for the
    // state it already has.
    if (m_windows[i])
        m_windows[i]->SetFullScreen(m_fullBox[i]->isChecked() ? 1 : 0, 1, 1);
}

void CVideoDlg::OnReset()
{
    QRect rects[kWindows];
    GetDefaultVideoRects(rects, kWindows);
    for (int i = 0; i < kWindows; ++i) {
        m_x[i] = rects[i].left();
        m_y[i] = rects[i].top();
        m_width[i] = rects[i].width();
        m_height[i] = rects[i].height();
    }
    // Must follow the loop above, because the names are worked out from the new members.
    RefreshMonitorNames();
    // Just the place and size fields are written. UpdateData(false) would also reload the
    // full-screen box from m_full, which still holds its value from before any click in this
    // dialog.
    for (int i = 0; i < kWindows; ++i) {
        m_xEdit[i]->setValue(m_x[i]);
        m_yEdit[i]->setValue(m_y[i]);
        m_widthEdit[i]->setValue(m_width[i]);
        m_heightEdit[i]->setValue(m_height[i]);
    }
}

void CVideoDlg::OnAudioSpin(int i, int position)
{
    // With positions limited to 0 and 1, the last branch is reached when there is no sound card at
    // all.
    if (position == 0) {
        m_audio[i] = 0;
    } else if (position <= m_cardCount) {
        m_audio[i] = position;
    } else {
        // No such card: the value stays and the text is cleared.
        static_cast<AudioSpin*>(m_audioSpin[i])->ClearText();
    }
}

// Loading happens here, before the modal loop starts, so a dialog opened by show() or open() would
// not have its controls filled.
int CVideoDlg::exec()
{
    OnInitDialog();
    return QDialog::exec();
}

void CVideoDlg::accept()
{
    // The controls must be read before the dialog ends, since the caller uses the members as soon
    // as exec returns. Cancelling skips this step, but m_audio has already followed the spin, so
    // the caller must check the result first.
    UpdateData(true);
    QDialog::accept();
}
