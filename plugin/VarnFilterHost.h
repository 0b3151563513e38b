#pragma once

// The filter interface between a host image editor and a Varn filter plug-in.
// The host fills a record, calls the plug-in's exported entry point
//
//     void PluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result);
//
// once per selector and reads the result. Every record starts with its size
// and the interface version, so that either side can refuse a record it does
// not understand. All structures are plain C and laid out by the C compiler.

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

// Version of the records below; changes whenever a field is added or moved.
#define VARN_FILTER_INTERFACE_VERSION 1

// Selectors.
enum
{
    filterSelectorAbout = 0,
    filterSelectorParameters = 1,
    filterSelectorPrepare = 2,
    filterSelectorStart = 3,
    filterSelectorContinue = 4,
    filterSelectorFinish = 5
};

// Result codes.
enum
{
    varnNoErr = 0,
    varnParamErr = -50,        // a record the plug-in cannot read
    varnMemFullErr = -108,     // out of memory
    varnOpenErr = -23,         // a file could not be opened or created
    varnWriteErr = -20,        // writing a file failed
    varnUserCanceledErr = -128 // the user cancelled
};

// Image modes.
enum
{
    filterModeBitmap = 0,
    filterModeGrayScale = 1,
    filterModeIndexedColor = 2,
    filterModeRGBColor = 3,
    filterModeCMYKColor = 4,
    filterModeHSLColor = 5,
    filterModeHSBColor = 6,
    filterModeMultichannel = 7,
    filterModeDuotone = 8,
    filterModeLabColor = 9,
    filterModeGray16 = 10,
    filterModeRGB48 = 11
};

// How the host wants a recorded run played.
enum
{
    plugInDialogDontDisplay = 0,
    plugInDialogDisplay = 1,
    plugInDialogSilent = 2
};

// Four-character codes are stored with the first character in the highest byte.
#define VARN_FOUR_CHAR_CODE(a, b, c, d) \
    ((uint32_t) (uint8_t) (a) << 24 | (uint32_t) (uint8_t) (b) << 16 | (uint32_t) (uint8_t) (c) << 8 | (uint32_t) (uint8_t) (d))

// Host signature of the sandboxed host whose exchange folder is its Documents folder.
#define VARN_HOST_SIG_AFFP VARN_FOUR_CHAR_CODE('A', 'f', 'f', 'P')
// The descriptor key under which the plug-in records its settings text.
#define VARN_KEY_SETTINGS VARN_FOUR_CHAR_CODE('a', 'e', 'S', 'A')
// The descriptor type of a text value.
#define VARN_TYPE_TEXT VARN_FOUR_CHAR_CODE('T', 'E', 'X', 'T')

typedef uint32_t VarnKey;
typedef uint32_t VarnType;
typedef int16_t VarnErr;
typedef int32_t VarnFixed; // 16.16 fixed point

// A 16-bit rectangle; right and bottom are exclusive. "Empty" is all four 0.
typedef struct VarnRect16
{
    int16_t top;
    int16_t left;
    int16_t bottom;
    int16_t right;
} VarnRect16;

typedef struct VarnPoint16
{
    int16_t v;
    int16_t h;
} VarnPoint16;

// A host handle: a block of host memory that the host may move while unlocked.
typedef struct VarnHandleBlock* VarnHandle;

typedef struct VarnHandleProcs
{
    int32_t size;    // sizeof(VarnHandleProcs)
    int32_t version; // VARN_FILTER_INTERFACE_VERSION
    VarnHandle (*newProc)(int32_t byteCount);
    void (*disposeProc)(VarnHandle handle);
    int32_t (*getSizeProc)(VarnHandle handle);
    VarnErr (*setSizeProc)(VarnHandle handle, int32_t byteCount);
    void* (*lockProc)(VarnHandle handle, uint8_t moveHigh);
    void (*unlockProc)(VarnHandle handle);
} VarnHandleProcs;

typedef struct VarnDescriptorReader* VarnReadDescriptorRef;
typedef struct VarnDescriptorWriter* VarnWriteDescriptorRef;

typedef struct VarnReadDescriptorProcs
{
    int32_t size;
    int32_t version;
    // Opens a reader over a descriptor; keyArray ends with 0 and lists the keys
    // the plug-in expects (an empty list asks for every key).
    VarnReadDescriptorRef (*openReadDescriptorProc)(VarnHandle descriptor, const VarnKey* keyArray);
    VarnErr (*closeReadDescriptorProc)(VarnReadDescriptorRef reader);
    // Moves to the next key; false when there is none.
    uint8_t (*getKeyProc)(VarnReadDescriptorRef reader, VarnKey* key, VarnType* type, int32_t* flags);
    // The current key's text as a new host handle that the caller disposes.
    VarnErr (*getTextProc)(VarnReadDescriptorRef reader, VarnHandle* text);
} VarnReadDescriptorProcs;

typedef struct VarnWriteDescriptorProcs
{
    int32_t size;
    int32_t version;
    VarnWriteDescriptorRef (*openWriteDescriptorProc)(void);
    // Closes the writer into a new descriptor handle.
    VarnErr (*closeWriteDescriptorProc)(VarnWriteDescriptorRef writer, VarnHandle* descriptor);
    // Puts a copy of the handle's bytes under the key as a text value.
    VarnErr (*putTextProc)(VarnWriteDescriptorRef writer, VarnKey key, VarnHandle text);
} VarnWriteDescriptorProcs;

typedef struct VarnDescriptorParameters
{
    int32_t size;
    int32_t version;
    int16_t playInfo;   // plugInDialogDontDisplay, plugInDialogDisplay or plugInDialogSilent
    int16_t recordInfo; // 0 once the plug-in has recorded its settings
    VarnHandle descriptor;
    VarnWriteDescriptorProcs* writeDescriptorProcs;
    VarnReadDescriptorProcs* readDescriptorProcs;
} VarnDescriptorParameters;

// The host's suite service.
typedef struct VarnBasicSuite
{
    int32_t size;
    int32_t version;
    int32_t (*AcquireSuite)(const char* name, int32_t version, const void** suite);
    int32_t (*ReleaseSuite)(const char* name, int32_t version);
} VarnBasicSuite;

typedef uint8_t (*VarnTestAbortProc)(void);
typedef void (*VarnProgressProc)(int32_t done, int32_t total);
// Asks the host to deliver the data of the rectangles and planes now requested.
typedef VarnErr (*VarnAdvanceStateProc)(void);
// Shows pixels in the host's window.
typedef VarnErr (*VarnDisplayPixelsProc)(const void* source, const VarnRect16* sourceRect, int32_t destRow,
                                         int32_t destColumn, void* platformContext);

// Record of the about selector.
typedef struct VarnAboutRecord
{
    int32_t size;
    int32_t version;
    VarnBasicSuite* sSPBasic;
} VarnAboutRecord;

// Record of every other selector.
typedef struct VarnFilterRecord
{
    int32_t size;    // sizeof(VarnFilterRecord)
    int32_t version; // VARN_FILTER_INTERFACE_VERSION

    VarnPoint16 imageSize; // v: height, h: width
    int16_t planes;
    VarnRect16 filterRect;

    VarnRect16 inRect;
    int16_t inLoPlane;
    int16_t inHiPlane;
    VarnRect16 outRect;
    int16_t outLoPlane;
    int16_t outHiPlane;

    void* inData;
    int32_t inRowBytes;
    void* outData;
    int32_t outRowBytes;

    uint8_t haveMask;
    VarnRect16 maskRect;
    void* maskData;
    int32_t maskRowBytes;

    uint32_t hostSig;
    int16_t imageMode;

    VarnTestAbortProc abortProc;
    VarnProgressProc progressProc;
    VarnAdvanceStateProc advanceState;
    VarnDisplayPixelsProc displayPixels;

    VarnHandleProcs* handleProcs;
    VarnDescriptorParameters* descriptorParameters;
    VarnBasicSuite* sSPBasic;

    VarnHandle iCCprofileData;
    int32_t iCCprofileSize;

    VarnFixed inputRate;
    VarnFixed maskRate;
    int16_t inputPadding;
    int16_t outputPadding;
    int16_t maskPadding;
} VarnFilterRecord;

// The plug-in's entry point.
typedef void (*VarnPluginEntry)(int16_t selector, void* record, intptr_t* data, int16_t* result);

#ifdef __cplusplus
}
#endif
