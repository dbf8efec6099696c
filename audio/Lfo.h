#pragma once
#include "platform/afx/SerialObject.h"

#include <cstdint>

// Low-frequency oscillator of the swept effects: one period of a wave precomputed
// into a table, stepped by the owning effect on its processing thread. The random
// shape draws from the calling thread's run-time generator instead of a table.
class CLfo : public SerialObject {
    SERIAL_DECLARE(CLfo)
public:
    enum Shape : int32_t { shapeSine = 1, shapeTriangle = 2, shapeRamp = 3, shapeSquare = 4, shapeRandom = 5 };
    enum Polarity : int32_t { unipolar = 1, bipolar = 2 };

    CLfo() = default;
    ~CLfo() override { Free(); }
    CLfo(const CLfo&) = delete;
    CLfo& operator=(const CLfo&) = delete;

    // Builds the table; 1 = ready, 0 = the table could not be allocated.
    int Setup(double frequency, double tableRate, int shape, double phase, int polarity);
    double NextValue();
    void Free();
    // Stores the settings (shape, frequency, table rate, polarity, phase), not the table.
    void Serialize(Archive& ar) override;

    double m_frequency = 0.0;
    double m_tableRate = 0.0;
    int32_t m_shape = 0;
    double m_phase = 0.0;
    int32_t m_polarity = unipolar;
    int32_t m_length = 0;
    int32_t m_index = 0;
    double* m_table = nullptr;
};
