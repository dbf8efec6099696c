#pragma once

class CEffects;

// A new effect of the kind a type id names, with its class's default settings,
// not enabled, in no slot; null for an unknown id or when it cannot be allocated.
// The caller owns the result.
CEffects* CreateEffect(int typeId);
