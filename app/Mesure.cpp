#include "app/Mesure.h"

#include "platform/afx/Archive.h"

#include <cmath>

SERIAL_IMPLEMENT(CMesure, SerialObject, VersionableSchema | 1)

void CMesure::Init()
{
    m_kind = 5;
    m_beat = 0;
    m_fraction = 0.0f;
}

void CMesure::SetFromTime(uint32_t timeMs, float tempo)
{
    // The beat period in whole milliseconds. Tempos read from a document are
    // unchecked: a period below 1 ms would divide by zero, so it changes nothing.
    if (tempo == 0.0f)
        return;
    const double period = std::trunc(60000.0 / static_cast<double>(tempo));
    if (!(period >= 1.0) || !std::isfinite(period))
        return;
    if (period > 4294967295.0) {
        m_beat = 0;
        m_fraction = static_cast<float>(timeMs / period);
        return;
    }
    const uint32_t p = static_cast<uint32_t>(period);
    m_beat = timeMs / p;
    m_fraction = static_cast<float>(timeMs % p) / static_cast<float>(p);
}

void CMesure::CopyFrom(const CMesure& other)
{
    m_beat = other.m_beat;
    m_fraction = other.m_fraction;
    m_kind = other.m_kind;
}

void CMesure::Serialize(Archive& ar)
{
    if (ar.IsStoring()) {
        ar << m_beat << m_fraction << m_kind;
    } else {
        uint32_t beat = 0;
        float fraction = 0.0f;
        uint8_t kind = 0;
        ar >> beat >> fraction >> kind;
        m_beat = beat;
        m_fraction = fraction;
        m_kind = kind;
    }
}
