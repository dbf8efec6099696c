// The decoder object and its public operations. A decoder holds one input instance, one codec
// instance and optionally one output instance, all made by registered modules, and publishes what
// it knows about the stream. Every operation returns 0 or a negative status (MpaStatus.h).
// A decoder has no lock: one thread at a time; separate decoders share nothing mutable.
#pragma once

#include <cstddef>
#include <cstdint>

#include "mpegaudio/MpaErrorTrap.h"
#include "mpegaudio/MpaModules.h"
#include "mpegaudio/MpaPcmBuffer.h"
#include "mpegaudio/MpaPropertyList.h"

struct MpaTimecode {
    int32_t hours;
    int32_t minutes;
    int32_t seconds;
    int32_t hundredths;
};

// Change bits of MpaStreamInfo::flags, set while decoding and cleared before every frame.
enum : int32_t {
    MpaStreamPropertiesChanged = 1,
    MpaStreamFormatChanged = 2,
    MpaStreamMimeChanged = 4,
};

struct MpaStreamInfo {
    float position;               // 0..1
    int32_t flags;
    uint32_t duration;            // ms, 0 when unknown
    int32_t sampleRate;           // Hz
    uint32_t bitRate;             // kbit/s
    int32_t channels;             // 1 mono, 2 otherwise
    const char* mimeType;
    MpaPropertyList* properties;  // "mpeg/level", "mpeg/layer", "mpeg/mode", "id3/..."
    MpaTimecode timecode;
};

struct MpaInputControl {
    int32_t state;         // 0 closed, 1 open
    int32_t flags;         // bit 0: the input can seek
    uint32_t position;     // bytes read so far, or the last seek target
    int32_t size;          // bytes, 0 when unknown
    void* instance;
    MpaModuleNode* module;
    char* name;            // owned copy
    const char* mimeType;  // "unknown" after a reset
};

enum : int32_t {
    MpaOutputFlagsDefault = 0x7FBFFFFF,
    MpaOutputReportsDelay = 1 << 22,
};

struct MpaOutputControl {
    int32_t state;
    int32_t flags;
    void* instance;
    MpaModuleNode* module;
    char* name;
};

struct MpaCodecControl {
    void* instance;
    MpaModuleNode* module;
    int32_t maxOutputBytes;
    int32_t capability;
};

// Called on internal errors and open failures: (user data, module id, 0, short text, detail).
typedef void (*MpaErrorCallback)(intptr_t userData, int32_t moduleId, int32_t zero, const char* shortText,
                                 const char* detail);

typedef void (*MpaPropertyObserverFn)(intptr_t userData, const char* name, const MpaPropertyValue* value);

// What a module may call back into the decoder for.
struct MpaDecoderServices {
    int32_t (*read)(MpaDecoder* decoder, void* buffer, int32_t count);
    int32_t (*seek)(MpaDecoder* decoder, uint32_t offset);
    int32_t (*resetCodec)(MpaDecoder* decoder);
    int32_t (*streamSetInt)(MpaDecoder* decoder, const char* name, int32_t value);
    int32_t (*streamGetInt)(MpaDecoder* decoder, const char* name, int32_t* value);
    int32_t (*streamSetString)(MpaDecoder* decoder, const char* name, const char* text);
    int32_t (*streamGetString)(MpaDecoder* decoder, const char* name, char* buffer, uint32_t size);
    int32_t (*streamRemove)(MpaDecoder* decoder, const char* name);
    int32_t (*decoderSetInt)(MpaDecoder* decoder, const char* name, int32_t value);
    int32_t (*decoderGetInt)(MpaDecoder* decoder, const char* name, int32_t* value);
    int32_t (*decoderSetString)(MpaDecoder* decoder, const char* name, const char* text);
    int32_t (*decoderGetString)(MpaDecoder* decoder, const char* name, char* buffer, uint32_t size);
    int32_t (*decoderRemove)(MpaDecoder* decoder, const char* name);
    int32_t (*decoderAddObserver)(MpaDecoder* decoder, const char* name, intptr_t userData,
                                  MpaPropertyObserverFn callback, MpaPropertyObserver** handle);
    int32_t (*decoderRemoveObserver)(MpaDecoder* decoder, MpaPropertyObserver* handle);
};

enum : int32_t {
    MpaDefaultPcmBytes = 8192,
};

// Lists, chains, settings and the error trap of one decoder.
struct MpaDecoderPrivate {
    int16_t pcmArea[MpaDefaultPcmBytes / 2];  // where a frame goes when the caller gives no buffer
    MpaDecoderParams params;
    MpaFilterNode* inputHead;
    MpaFilterNode inputTerminal;
    MpaFilterNode* outputHead;
    MpaFilterNode outputTerminal;
    MpaModuleNode* inputModules;   // newest first
    MpaModuleNode* outputModules;
    MpaModuleNode* codecModules;
    MpaPropertyList* properties;   // decoder scope
    MpaErrorTrap trap;
};

struct MpaDecoder {
    MpaInputControl* input;
    MpaOutputControl* output;
    MpaCodecControl* codec;
    int32_t* moduleCounts;  // input, output, codec
    MpaStreamInfo* stream;
    MpaPcmBuffer* pcm;
    intptr_t userData;
    MpaErrorCallback errorCallback;
    MpaDecoderServices services;
    MpaDecoderPrivate* priv;
};

// Lifecycle.
int32_t MpaDecoderCreate(MpaDecoder** decoder);
int32_t MpaDecoderDestroy(MpaDecoder* decoder);

// Input.
int32_t MpaSetInput(MpaDecoder* decoder, const char* name, int32_t moduleId);
int32_t MpaOpenInput(MpaDecoder* decoder);
int32_t MpaCloseInput(MpaDecoder* decoder);
int32_t MpaDeleteInput(MpaDecoder* decoder);
int32_t MpaReadInput(MpaDecoder* decoder, void* buffer, int32_t count);
int32_t MpaControlInput(MpaDecoder* decoder, int32_t a, int32_t b, int32_t c);

// Seeking and position.
int32_t MpaSeekBytes(MpaDecoder* decoder, uint32_t offset);
int32_t MpaSeekFraction(MpaDecoder* decoder, float fraction);
int32_t MpaSeekSeconds(MpaDecoder* decoder, float seconds);
int32_t MpaSeekTimecode(MpaDecoder* decoder, const MpaTimecode* timecode);
void MpaSecondsToTimecode(float seconds, MpaTimecode* timecode);
float MpaTimecodeToSeconds(const MpaTimecode* timecode);

// Decoding and settings. The frame's PCM stays in the buffer (or the decoder's own area when
// buffer is null) until the next call; a caller's buffer must hold 4608 bytes.
int32_t MpaDecodeFrame(MpaDecoder* decoder, int16_t* buffer);
int32_t MpaResetCodec(MpaDecoder* decoder);
int32_t MpaSetChannels(MpaDecoder* decoder, int32_t routing);
int32_t MpaGetChannels(MpaDecoder* decoder);
int32_t MpaSetRateReduction(MpaDecoder* decoder, int32_t reduction);
int32_t MpaGetRateReduction(MpaDecoder* decoder);
int32_t MpaSetEqualizer(MpaDecoder* decoder, const int8_t* bytes);
int32_t MpaGetEqualizer(MpaDecoder* decoder, int8_t* bytes);

// Properties: the stream scope (cleared at every open; the setters mark the stream changed) and
// the decoder scope.
int32_t MpaStreamPropertySetInt(MpaDecoder* decoder, const char* name, int32_t value);
int32_t MpaStreamPropertyGetInt(MpaDecoder* decoder, const char* name, int32_t* value);
int32_t MpaStreamPropertySetString(MpaDecoder* decoder, const char* name, const char* text);
int32_t MpaStreamPropertyGetString(MpaDecoder* decoder, const char* name, char* buffer, uint32_t size);
int32_t MpaStreamPropertyRemove(MpaDecoder* decoder, const char* name);
int32_t MpaDecoderPropertySetInt(MpaDecoder* decoder, const char* name, int32_t value);
int32_t MpaDecoderPropertyGetInt(MpaDecoder* decoder, const char* name, int32_t* value);
int32_t MpaDecoderPropertySetString(MpaDecoder* decoder, const char* name, const char* text);
int32_t MpaDecoderPropertyGetString(MpaDecoder* decoder, const char* name, char* buffer, uint32_t size);
int32_t MpaDecoderPropertyRemove(MpaDecoder* decoder, const char* name);
int32_t MpaDecoderPropertyAddObserver(MpaDecoder* decoder, const char* name, intptr_t userData,
                                      MpaPropertyObserverFn callback, MpaPropertyObserver** handle);
int32_t MpaDecoderPropertyRemoveObserver(MpaDecoder* decoder, MpaPropertyObserver* handle);

// Output side: mirrors the input.
int32_t MpaSetOutput(MpaDecoder* decoder, const char* name, int32_t moduleId);
int32_t MpaOpenOutput(MpaDecoder* decoder);
int32_t MpaCloseOutput(MpaDecoder* decoder);
int32_t MpaDeleteOutput(MpaDecoder* decoder);
int32_t MpaWriteOutput(MpaDecoder* decoder, const void* samples, int32_t bytes, int32_t bytesPerSample,
                       int32_t channels, int32_t sampleRate);
int32_t MpaSetOutputFormat(MpaDecoder* decoder, const MpaOutputFormat* format, int32_t changeFlags);
int32_t MpaOutputCommand(MpaDecoder* decoder, MpaOutputControlBlock* block, int32_t argument);
int32_t MpaControlOutput(MpaDecoder* decoder, int32_t a, int32_t b, int32_t c);
int32_t MpaPlayFrame(MpaDecoder* decoder);

// Internal helpers shared by the decoder's files.
void MpaReportError(MpaDecoder* decoder, int32_t moduleId, const char* shortText, const char* detail);
int32_t MpaInternalError(MpaDecoder* decoder, const char* detail); // reports and returns -103
int32_t MpaCheckInputState(MpaDecoder* decoder, int32_t wanted);
int32_t MpaCheckOutputState(MpaDecoder* decoder, int32_t wanted);
char* MpaCopyText(const char* text);  // null when the copy cannot be made

// The fields an input or output instance record of a file module begins with.
struct MpaNamedInstance {
    char* name;           // owned copy; freed by the module's destroy
    MpaModuleNode* node;  // its id goes into error reports
    MpaDecoder* decoder;
};
// Makes a zeroed record of size bytes that begins with an MpaNamedInstance for the
// name; side ("input", "output") names it in the error report of an empty name.
int32_t MpaCreateNamedInstance(void** instance, size_t size, const char* name, MpaModuleNode* node,
                               MpaDecoder* decoder, const char* side);
