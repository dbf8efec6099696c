/*
 * Turns a stored type id into a new effect object whose constructor sets its own defaults; a
 * failed allocation gives null instead of throwing.
 */
#include "audio/EffectFactory.h"

#include "audio/Chorus.h"
#include "audio/DxEffects.h"
#include "audio/Echo.h"
#include "audio/FXFilter.h"
#include "audio/Flanging.h"
#include "audio/Modulation.h"
#include "audio/Phasing.h"
#include "audio/Reverb.h"

#include <new>

CEffects* CreateEffect(int typeId) {
    switch (typeId) {
    case CEffects::typeEcho: return new (std::nothrow) CEcho;
    case CEffects::typeReverb: return new (std::nothrow) CReverb;
    case CEffects::typePhasing: return new (std::nothrow) CPhasing;
    case CEffects::typeChorus: return new (std::nothrow) CChorus;
    case CEffects::typeFlanging: return new (std::nothrow) CFlanging;
    case CEffects::typeModulation: return new (std::nothrow) CModulation;
    case CEffects::typeFilter: return new (std::nothrow) CFXFilter;
    case CEffects::typeDx1:
    case CEffects::typeDx2:
    // Three ids share this class, so the id asked for is written over whatever the constructor
    // set; otherwise the three could not be told apart later.
    case CEffects::typeDx3: {
        CDxEffects* effect = new (std::nothrow) CDxEffects;
        if (effect) effect->m_typeId = typeId;
        return effect;
    }
    default: return nullptr;
    }
}
