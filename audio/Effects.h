#pragma once
#include "audio/Param.h"
#include "platform/afx/SerialObject.h"

#include <atomic>
#include <cstdint>
#include <string>

class CEffectsOwner;

// Base of every sound effect of a music media. Subclasses own an array of CParam
// (index 0 the wet/dry mix, index 1 reserved, 2.. their own settings) and point
// m_params at it. Created, copied, edited and serialized on the UI thread;
// Process runs on the deck's feeder thread under the engine's lock. The enabled
// flag and the mix are changed from the UI thread without the lock, so they are
// atomics read once per sample.
class CEffects : public SerialObject {
    SERIAL_DECLARE(CEffects)
public:
    // Type ids of the effect kinds.
    enum TypeId : int32_t {
        typeEcho = 8,
        typeReverb = 9,
        typePhasing = 10,
        typeChorus = 11,
        typeFlanging = 12,
        typeModulation = 17,
        typeFilter = 20,
        typeDx1 = 27,
        typeDx2 = 28,
        typeDx3 = 29,
    };

    CEffects();
    ~CEffects() override;

    void Serialize(Archive& ar) override;
    // Prepares for a stream; 1 = ready. The base only keeps the channel count.
    virtual int Init(int bytesPerSecond, int bitsPerSample, int channels);
    // Releases working buffers; the effect is no longer initialised.
    virtual void Free();
    virtual void SetMix(int percent);
    // Runs a block of count 16-bit values in place.
    virtual void Process(int16_t* samples, unsigned count);
    virtual int ProcessLeft(int sample);
    virtual int ProcessRight(int sample);
    // Forgets the sound history.
    virtual void Clear();
    // Parses the parameters' texts into working values.
    virtual void ApplyParams();

    void CopyFrom(const CEffects& other);
    void SetParamValue(int index, const std::string& text);
    std::string GetParamValue(int index) const;
    int GetMix() const;
    float GetBpm() const;

    // For subclasses: the shared start of an Init. Refuses anything but 16-bit
    // samples (changing nothing); otherwise keeps the channel count, reads the
    // parameters and drops the old working buffers, and refuses a stream without
    // channels. 1 when the subclass goes on.
    int BeginInit(int bitsPerSample, int channels);
    // Frames per second of a 16-bit stream (integer division); channels >= 1.
    static int FrameRate(int bytesPerSecond, int channels) { return bytesPerSecond / (channels * 2); }
    // For subclasses: true while samples must be processed.
    bool IsActive() const { return m_enabled.load(std::memory_order_relaxed) != 0 && m_initialised != 0; }
    // Truncates toward zero, then limits to the 16-bit range.
    static int ClampSample(double value);

    int32_t m_typeId;
    int32_t m_slot;          // 0 = in no slot, 1..3
    double m_reservedA;      // copied and stored, never interpreted
    double m_reservedB;
    int32_t m_reservedC;
    CEffectsOwner* m_owner;  // not owned; null for a free-standing copy
    std::atomic<int32_t> m_enabled;
    uint32_t m_timeStamp;
    int32_t m_initialised;
    std::atomic<double> m_wet;
    std::atomic<double> m_dry;
    CParam* m_params;        // the subclass's array, not owned
    int32_t m_paramCount;
    int32_t m_channels;
};
