#pragma once

// The filter plug-in: entry point, selector steps, process-wide state and the
// small host-image functions.

#include "plugin/Globals.h"
#include "plugin/VarnFilterHost.h"

#include <cstdint>
#include <string>

extern "C" __attribute__((visibility("default"))) void PluginMain(int16_t selector, void* record, intptr_t* data,
                                                                  int16_t* result);

// Build settings. gEffectName is defined by each plug-in library.
extern const char* const gEffectName;
extern const char* const AppToLaunchName;        // "Varn Pack"
extern const char* const AppToLaunchBundleId;    // bundle prefix + ".VarnPackMac"
extern const char* const AppToLaunchBundleIdMAS; // empty: finds and matches no application

// Process-wide state of the current call (one filter run at a time).
extern int16_t* gResult;
extern VarnBasicSuite* sSPBasic;
extern Globals* globals;
extern VarnFilterRecord* gFilterRecord;
extern std::string documentsPath;
extern std::string fxImgPath;
extern std::string fullPathFlag;
extern std::string fullPathFlagInf;
extern std::string fxActionDataPath;
// The settings text the application returned, with its NUL, and its byte count.
extern char* gMemoryStream;
extern int64_t gMemoryStreamSize;

void InitGlobals(void* globalsRecord);

void DoAbout();
void DoPrepare();
void DoStart();
void DoContinue();
void DoFinish();

// Rectangles of four 32-bit coordinates.
struct VarnRect32
{
    int32_t top;
    int32_t left;
    int32_t bottom;
    int32_t right;
};

// Host-image functions, all on the current call's filter record.
void QFXSetPSSizeImageRect();
void QFXGetPSImageRect(VarnRect16& rect);
void QFXSetPSImageRect(const VarnRect16& rect);
void QFXSetPSImageInRect(const VarnRect16& rect);
void QFXSetPSImageOutRect(const VarnRect16& rect);
void QFXSetPSImageDataPtr(void* pointer);
void QFXSetPSImageInDataPtr(void* pointer);
void QFXSetPSImageOutDataPtr(void* pointer);
void QFXGetPSImageSize(int32_t& width, int32_t& height);
int16_t QFXGetPSImageWidth();
int16_t QFXGetPSImageHeight();
VarnErr QFXAdvancePluginState();
// Requests the whole rectangle, every plane, at rate 1.0; n is ignored.
VarnErr QFXFetchPSImageData(const VarnRect16& rect, int32_t n, double factor);
bool IsPluginTestAbortAvailable();
bool IsPluginUpdateProgressAvailable();
bool IsPluginAdvanceStateAvailable();
bool IsPluginDisplayPixelsAvailable();
// Clears the rectangles (the plug-in wants no more data) and sets the result.
void SetParamBlockCancelled(int16_t code);
// Each coordinate times factor, truncated toward zero and saturated to 16 bits.
void ScaleShortRect(VarnRect16& rect, double factor);
void CopyRect(VarnRect32& destination, const VarnRect32& source);
VarnFixed ConvertLongToFixed(int32_t n);

// Byte order helpers: this processor is little-endian, so they change nothing.
inline int32_t SwapLongIfNeeded(int32_t value) { return value; }
inline int16_t BYTE_SWAP_SHORT(int16_t value) { return value; }
inline int16_t BYTE_SWAP_SHORT_INTELTOPPC(int16_t value) { return value; }
inline int16_t BYTE_SWAP_SHORT_PPCTOINTEL(int16_t value) { return value; }
inline int32_t BYTE_SWAP_LONG(int32_t value) { return value; }
inline int32_t BYTE_SWAP_LONG_INTELTOPPC(int32_t value) { return value; }
inline int32_t BYTE_SWAP_LONG_PPCTOINTEL(int32_t value) { return value; }

// The host's 60-per-second tick counter, counted on the plug-in's clock.
int64_t TickCount();
