/*
 * Sets up the chorus purely as parameter definitions over CVDelay, whose constructor has already
 * run, so the type id and slots given here replace what it left.
 */
#include "audio/Chorus.h"

SERIAL_IMPLEMENT(CChorus, CVDelay, 1)

CChorus::CChorus() {
    m_typeId = typeChorus;
    m_p[0].Define(CParam::kindMix, 0, 100, "", "50");
    m_p[2].Define(CParam::kindSlider, 15, 35, "Delay (ms)", "20");
    m_p[3].Define(CParam::kindSlider, 1, 15, "Sweep delay", "4");
    m_p[4].Define(CParam::kindNone, 0, 0, "", "0");  // no feedback, not shown
    m_p[5].Define(CParam::kindLfoShape, 0, 0, "LFO", "1");
    m_p[6].Define(CParam::kindHundredths, 0, 64, "Speed", "10");
    m_p[7].Define(CParam::kindNone, 0, 1, "", "0");
    m_paramCount = 8;
}
