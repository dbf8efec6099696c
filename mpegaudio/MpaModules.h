// Module tables and filter chains of the decoder. A module is a table of function pointers that
// its getter fills; a decoder keeps a copy of every registered table in a list node. Between the
// decoder and the input or output instance sits a chain of filter nodes ending in a terminal node
// that calls the module itself.
#pragma once

#include <cstdint>

struct MpaDecoder;
struct MpaPcmBuffer;
struct MpaStreamInfo;
struct MpaModuleNode;
struct MpaFilterNode;

// The interface version; a table is accepted when bits 8 to 23 of its version word match.
constexpr uint32_t kMpaInterfaceVersion = 0x40300;

inline bool MpaVersionMatches(uint32_t version)
{
    return ((version >> 8) & 0xFFFFu) == ((kMpaInterfaceVersion >> 8) & 0xFFFFu);
}

// Query flags.
enum : int32_t {
    MpaQueryName = 1,       // module name and version text
    MpaQueryDevices = 2,    // number of devices
    MpaQueryDevice = 4,     // describe device `number`
    MpaQueryMaxOutput = 8,  // maximum output bytes per frame
    MpaQueryKind = 16,      // kind word
};

struct MpaModuleInfo {
    int32_t number;        // device count (flag 2), or the device to describe (flag 4)
    int32_t kind;
    char name[255];
    char text[257];
    int32_t maxOutputBytes;
};

// The three words handed to the codec as one block.
struct MpaDecoderParams {
    int32_t routing;        // 0 both channels, 1 left only, 2 right only, 3 mixed into one
    int32_t rateReduction;  // 0 none, 1 half, 2 quarter
    int8_t* equalizer;      // 64 bytes owned by the decoder, or null when the equaliser is off
};

// Masks of the codec's parameter methods.
enum : int32_t {
    MpaParamRouting = 1,
    MpaParamRateReduction = 2,
    MpaParamEqualizer = 4,
};

struct MpaOutputFormat {
    int32_t bytesPerSample;
    int32_t sampleRate;
    int32_t channels;
};

// Control block of an output command; words 2 to 6 are the output's state figures.
struct MpaOutputControlBlock {
    int32_t words[8];
};

struct MpaInputModule {
    uint32_t version;
    int32_t (*probe)(const char* name);
    int32_t (*query)(MpaModuleInfo* info, int32_t flags);
    int32_t (*create)(void** instance, const char* name, MpaModuleNode* node, MpaDecoder* decoder);
    void (*destroy)(void* instance);
    int32_t (*open)(void* instance);
    int32_t (*close)(void* instance);
    int32_t (*read)(void* instance, void* buffer, int32_t count); // bytes read, 0 for none, or a status
    int32_t (*seek)(void* instance, uint32_t offset);
    int32_t (*flags)(void* instance);  // bit 0: can seek
    int32_t (*size)(void* instance);   // bytes, 0 when unknown
    int32_t (*control)(void* instance, int32_t a, int32_t b, int32_t c);
};

struct MpaCodecModule {
    uint32_t version;
    int32_t (*probe)(const char* mimeType, const char* name);
    int32_t (*query)(MpaModuleInfo* info, int32_t flags);
    int32_t (*create)(void** instance, const char* mimeType, const char* name, MpaModuleNode* node,
                      MpaDecoder* decoder);
    void (*destroy)(void* instance);
    int32_t (*decode)(void* instance, MpaPcmBuffer* pcm, MpaStreamInfo* stream);
    int32_t (*streamHeader)(void* instance, MpaStreamInfo* stream);
    float (*offsetToFraction)(void* instance, uint32_t offset);
    float (*mapFraction)(void* instance, float timeFraction);
    int32_t (*start)(void* instance, const char* mimeType, const char* name);
    void (*inputClosed)(void* instance);
    void (*seekNotify)(void* instance, uint32_t offset);
    void (*reset)(void* instance);
    int32_t (*setParams)(void* instance, const MpaDecoderParams* params, int32_t mask);
    int32_t (*getParams)(void* instance, MpaDecoderParams* params, int32_t mask);
    void* reserved;
};

struct MpaOutputModule {
    uint32_t version;
    int32_t (*probe)(const char* name);
    int32_t (*query)(MpaModuleInfo* info, int32_t flags);
    int32_t (*create)(void** instance, const char* name, MpaModuleNode* node, MpaDecoder* decoder);
    void (*destroy)(void* instance);
    int32_t (*open)(void* instance);
    int32_t (*close)(void* instance);
    int32_t (*write)(void* instance, const void* samples, int32_t bytes, int32_t bytesPerSample, int32_t channels,
                     int32_t sampleRate);
    void* (*getBuffer)(void* instance, int32_t size);
    int32_t (*setFormat)(void* instance, const MpaOutputFormat* format, int32_t changeFlags);
    int32_t (*command)(void* instance, MpaOutputControlBlock* block, int32_t argument);
    int32_t (*delay)(void* instance, int32_t* value);
    int32_t (*flags)(void* instance);
    int32_t (*control)(void* instance, int32_t a, int32_t b, int32_t c);
};

// One registered module. The first word is its id, which a module's own error reports use.
struct MpaModuleNode {
    int32_t id;
    union {
        MpaInputModule input;
        MpaCodecModule codec;
        MpaOutputModule output;
    } table;
    MpaModuleNode* next;
};

struct MpaInputFilter {
    uint32_t version;
    const char* (*name)();
    int32_t (*create)(void** instance, int32_t id, MpaDecoder* decoder);
    void (*destroy)(void* instance);
    int32_t (*open)(MpaFilterNode* node);
    int32_t (*close)(MpaFilterNode* node);
    int32_t (*read)(MpaFilterNode* node, void* buffer, int32_t count);
    int32_t (*seek)(MpaFilterNode* node, uint32_t offset);
    int32_t (*flags)(MpaFilterNode* node);
    int32_t (*size)(MpaFilterNode* node);
    int32_t (*control)(MpaFilterNode* node, int32_t a, int32_t b, int32_t c);
};

struct MpaOutputFilter {
    uint32_t version;
    const char* (*name)();
    int32_t (*create)(void** instance, int32_t id, MpaDecoder* decoder);
    void (*destroy)(void* instance);
    int32_t (*open)(MpaFilterNode* node);
    int32_t (*close)(MpaFilterNode* node);
    int32_t (*write)(MpaFilterNode* node, const void* samples, int32_t bytes, int32_t bytesPerSample,
                     int32_t channels, int32_t sampleRate);
    void* (*getBuffer)(MpaFilterNode* node, int32_t size);
    int32_t (*setFormat)(MpaFilterNode* node, const MpaOutputFormat* format, int32_t changeFlags);
    int32_t (*command)(MpaFilterNode* node, MpaOutputControlBlock* block, int32_t argument);
    int32_t (*delay)(MpaFilterNode* node, int32_t* value);
    int32_t (*flags)(MpaFilterNode* node);
    int32_t (*control)(MpaFilterNode* node, int32_t a, int32_t b, int32_t c);
};

// A node of a filter chain: a filter (id 1 and up) or the terminal node (id 0, whose instance is
// the decoder). Chained methods get their node first and reach the next one through `next`.
struct MpaFilterNode {
    int32_t id;
    void* instance;
    union {
        MpaInputFilter input;
        MpaOutputFilter output;
    } table;
    MpaFilterNode* next;      // toward the module
    MpaFilterNode* previous;  // toward the decoder
};

typedef void (*MpaFilterEnumCallback)(intptr_t user, MpaFilterNode* node);

// Registration: the new id, -106 for another interface version, -103 when a required method is
// missing (the error callback is told which).
int32_t MpaRegisterInputModule(MpaDecoder* decoder, const MpaInputModule* module);
int32_t MpaRegisterCodecModule(MpaDecoder* decoder, const MpaCodecModule* module);
int32_t MpaRegisterOutputModule(MpaDecoder* decoder, const MpaOutputModule* module);

// The node with that id, or with id -1 the newest whose probe accepts the name; null when none.
MpaModuleNode* MpaFindInputModule(MpaDecoder* decoder, int32_t id, const char* name);
MpaModuleNode* MpaFindOutputModule(MpaDecoder* decoder, int32_t id, const char* name);
MpaModuleNode* MpaFindCodecModule(MpaDecoder* decoder, int32_t id, const char* mimeType, const char* name);

int32_t MpaQueryInputModule(MpaDecoder* decoder, int32_t id, MpaModuleInfo* info, int32_t flags);
int32_t MpaQueryOutputModule(MpaDecoder* decoder, int32_t id, MpaModuleInfo* info, int32_t flags);
int32_t MpaQueryCodecModule(MpaDecoder* decoder, int32_t id, MpaModuleInfo* info, int32_t flags);

// Filters. Position -1 puts the filter first (it sees every call first); 0 or 1 just before the
// terminal node; n above 1 before the filter with id n. The new filter's id, or a status.
int32_t MpaAddInputFilter(MpaDecoder* decoder, const MpaInputFilter* filter, int32_t position);
int32_t MpaAddOutputFilter(MpaDecoder* decoder, const MpaOutputFilter* filter, int32_t position);
// Position -2 removes the first filter of that name, -1 the first node, 0 the one next to the
// terminal node, n the filter with id n. The id of the new first node, or -1 when nothing matched.
int32_t MpaRemoveInputFilter(MpaDecoder* decoder, const char* name, int32_t position);
int32_t MpaRemoveOutputFilter(MpaDecoder* decoder, const char* name, int32_t position);
int32_t MpaEnumInputFilters(MpaDecoder* decoder, intptr_t user, MpaFilterEnumCallback callback);
int32_t MpaEnumOutputFilters(MpaDecoder* decoder, intptr_t user, MpaFilterEnumCallback callback);

// Sets up an empty chain: the head points at the terminal node, which calls the module.
void MpaInitInputChain(MpaDecoder* decoder, MpaFilterNode** head, MpaFilterNode* terminal);
void MpaInitOutputChain(MpaDecoder* decoder, MpaFilterNode** head, MpaFilterNode* terminal);
// Frees every filter node of a chain (calling each filter's delete), leaving the terminal node.
void MpaFreeChain(MpaFilterNode** head, int32_t output);
// Frees a module list.
void MpaFreeModuleList(MpaModuleNode** head);
