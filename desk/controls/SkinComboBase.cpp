/*
 * Wraps a combo box that fills the skinned window and passes its opening, closing and changes of
 * choice on as signals that carry the window's id.
 */
#include "desk/controls/SkinComboBase.h"

#include <QComboBox>

namespace {

// The list box that tells when its list opens and closes.
class DropList : public QComboBox {
public:
    DropList(CSkinComboBase* owner) : QComboBox(owner), m_owner(owner) {}

    void showPopup() override
    {
        // Sent before the list shows, so items a directly connected owner adds here are already in
        // it.
        emit m_owner->dropDown(m_owner->GetId());
        QComboBox::showPopup();
    }
    void hidePopup() override
    {
        QComboBox::hidePopup();
        emit m_owner->closeUp(m_owner->GetId());
    }

private:
    CSkinComboBase* m_owner;
};

} // namespace

CSkinComboBase::CSkinComboBase()
    : m_combo(new DropList(this))
{
    setFocusProxy(m_combo);
    // Also fires for changes made by code, such as clearing a filled list.
    connect(m_combo, &QComboBox::currentIndexChanged, this, [this] { emit selectionChanged(GetId()); });
}

int CSkinComboBase::Create(std::uint32_t style, const QRect& rect, QWidget* parent, int id)
{
    if (!CreateWindow(style, rect, parent, id))
        return 0;
    OnRescale();
    return 1;
}

void CSkinComboBase::SetFont(const QFont* font)
{
    CSkinWnd::SetFont(font);
    if (font)
        m_combo->setFont(this->font());
}

void CSkinComboBase::OnRescale()
{
    m_combo->setGeometry(rect());
    if (m_hasFont)
        m_combo->setFont(font());
}

void CSkinComboBase::resizeEvent(QResizeEvent*)
{
    m_combo->setGeometry(rect());
}
