/*
 * Hosts one tab page per effect kind in a modeless window tied to one music. OpenEffectsSheet
 * raises the window already open or creates one, registers it with the media and lets SetMedia
 * activate the start page. A page is filled when its tab is first activated and refreshed on later
 * activations. Changes made elsewhere arrive as window messages for the page in front. Closing
 * runs done, which detaches from the media, so the media must still exist then.
 */
#include "views/sheets/EffectsSheet.h"

#include <QDialogButtonBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/DeckoraApp.h"
#include "app/Music.h"
#include "audio/Effects.h"
#include "platform/win/WindowMessage.h"
#include "res/StringTable.h"
#include "views/sheets/DxEffectPage.h"
#include "views/sheets/EffectPage.h"

namespace {

struct PageKind {
    int effect;
    const char* caption;
    bool plugin;
};
// The order here is the tab order, and the remembered page is an index into it.
constexpr PageKind kPages[CEffectsSheet::kPageCount] = {
    {CEffects::typeEcho, "Echo", false},         {CEffects::typeReverb, "Reverb", false},
    {CEffects::typeChorus, "Chorus", false},     {CEffects::typeFlanging, "Flanging", false},
    {CEffects::typePhasing, "Phasing", false},   {CEffects::typeModulation, "Modulation", false},
    {CEffects::typeFilter, "Filter", false},     {CEffects::typeDx1, "DX1", true},
    {CEffects::typeDx2, "DX2", true},            {CEffects::typeDx3, "DX3", true},
};

int g_lastActivePage = 0;

} // namespace

CEffectsSheet::CEffectsSheet(const QString& caption, QWidget* parent, int startPage)
    : QDialog(parent), m_startPage(startPage)
{
    setWindowTitle(caption);
    setObjectName(QStringLiteral("effectsSheet"));
    setModal(false);
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                   | Qt::WindowCloseButtonHint);
    m_tabs = new QTabWidget(this);
    for (const PageKind& kind : kPages) {
        CEffectPage* page = kind.plugin ? new CDxEffectPage(this) : new CEffectPage(this);
        // Setup gives the page its title, which addTab reads next. A page whose effect could not
        // be made still gets a tab and is disabled when activated.
        page->Setup(kind.effect, tr(kind.caption));
        m_pages.push_back(page);
        m_tabs->addTab(page, page->windowTitle());
    }
    // Every page's tab in view at once.
    m_tabs->setUsesScrollButtons(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QWidget::close);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_tabs);
    top->addWidget(buttons);
    // Connected after the tabs are added, because adding the first one already changes the current
    // index.
    connect(m_tabs, &QTabWidget::currentChanged, this, &CEffectsSheet::OnPageActivated);
}

CEffectsSheet::~CEffectsSheet()
{
    Detach();
}

void CEffectsSheet::SetMedia(CMedia* media)
{
    m_media = media;
    SetActivePage(m_startPage);
}

CMusic* CEffectsSheet::GetMusic() const
{
    // A media that was deleted closed its sheet first; one that lets go of it is no longer edited here.
    if (!m_media || m_media->GetEffectsWindow() != this)
        return nullptr;
    return dynamic_cast<CMusic*>(m_media);
}

CEffectPage* CEffectsSheet::GetPage(int index) const
{
    return index >= 0 && index < int(m_pages.size()) ? m_pages[size_t(index)] : nullptr;
}

int CEffectsSheet::GetActiveIndex() const
{
    return m_tabs->currentIndex();
}

CEffectPage* CEffectsSheet::GetActivePage() const
{
    return GetPage(GetActiveIndex());
}

void CEffectsSheet::SetActivePage(int index)
{
    if (index < 0 || index >= kPageCount)
        index = 0;
    // Setting the index it already has emits no signal, so the page is activated directly.
    if (m_tabs->currentIndex() == index)
        OnPageActivated(index);
    else
        m_tabs->setCurrentIndex(index);
}

void CEffectsSheet::OnPageActivated(int index)
{
    CEffectPage* page = GetPage(index);
    if (!page || !m_media)
        return;
    if (!page->IsInitialised()) {
        if (!page->OnInitDialog())
            page->setEnabled(false); // its effect or its controls could not be made
        // OnInitDialog has already called OnSetActive, so a second call is not needed.
        return;
    }
    page->OnSetActive();
}

int CEffectsSheet::LastActivePage()
{
    return g_lastActivePage;
}

bool CEffectsSheet::event(QEvent* event)
{
    if (WindowMessageEvent::Is(event)) {
        const auto* message = static_cast<const WindowMessageEvent*>(event);
        if (message->message() == kMsgEffectChanged) {
            // The message carries a bare pointer, so the sender must keep the effect alive until
            // this has run. Only the page in front is updated; the others copy the media effect
            // when they are activated.
            auto* effect = reinterpret_cast<CEffects*>(message->lParam());
            if (effect && GetMusic())
                if (CEffectPage* page = GetActivePage(); page && page->IsInitialised())
                    page->OnEffectChanged(unsigned(message->wParam()), effect);
            return true;
        }
    }
    return QDialog::event(event);
}

void CEffectsSheet::Detach()
{
    // Closing calls this from done and again from the destructor; the null media makes the second
    // call do nothing.
    if (!m_media)
        return;
    g_lastActivePage = std::max(0, GetActiveIndex());
    // The media may already have another window registered, which must not be cleared.
    if (m_media->GetEffectsWindow() == this)
        m_media->SetEffectsWindow(nullptr);
    m_media = nullptr;
}

void CEffectsSheet::done(int result)
{
    Detach();
    QDialog::done(result);
    // Closing only hides a dialog, so it has to be deleted here, and later, because its own
    // handlers are still running.
    deleteLater();
}

CEffectsSheet* OpenEffectsSheet(CMedia* media, QWidget* parent)
{
    // A null media and media other than music get no sheet.
    if (!dynamic_cast<CMusic*>(media))
        return nullptr;
    if (auto* open = qobject_cast<CEffectsSheet*>(media->GetEffectsWindow())) {
        open->showNormal();
        open->raise();
        open->activateWindow();
        return open;
    }
    const QString caption = QString::fromStdString(LoadStringResource(IDS_EFFECTS_ON) + media->GetTitle());
    auto* sheet = new CEffectsSheet(caption, parent, CEffectsSheet::LastActivePage());
    // Registered before SetMedia: GetMusic returns null until the media names this sheet as its
    // window, and the first page would be filled without its music.
    media->SetEffectsWindow(sheet);
    sheet->SetMedia(media);
    sheet->show();
    return sheet;
}
