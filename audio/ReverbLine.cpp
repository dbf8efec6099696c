/*
 * Allocates and frees the ring of a delay line and sets the pointers that Comb and AllPass step
 * through.
 */
#include "audio/ReverbLine.h"

#include <cstddef>
#include <new>

int CReverbLine::Create(double gain, int length) {
    Free();
    m_gain = gain;
    m_length = length;
    if (length < 1) return 0;
    m_ring = new (std::nothrow) double[static_cast<size_t>(length)]();
    if (!m_ring) return 0;
    m_position = m_ring;
    m_end = m_ring + length;
    return 1;
}

// Keeps gain and length; Reset clears those too.
void CReverbLine::Free() {
    delete[] m_ring;
    m_ring = m_position = m_end = nullptr;
}

void CReverbLine::Reset() {
    Free();
    m_gain = 0.0;
    m_length = 0;
}
