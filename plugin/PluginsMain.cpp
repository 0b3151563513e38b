/*
 * Runs a filter by handing the host's image to a separate application through files and reading
 * the result back. PluginMain refreshes the shared pointers from each call's record before it
 * dispatches, so the Do and QFX functions use gFilterRecord and globals unchecked. DoStart fetches
 * the image, writes the request, sets a flag file only after the request is closed, and waits.
 * DoContinue loads the returned text and pixels, and DoFinish removes the files and ends an
 * application that still runs. The QFX functions prepare the rectangles, planes and buffer
 * pointers that advanceState works with.
 */
#include "plugin/PluginsMain.h"

#include "plugin/ActionData.h"
#include "plugin/ExchangeFile.h"
#include "plugin/ExchangeFiles.h"
#include "plugin/HostImageDescription.h"
#include "plugin/PIUSuites.h"
#include "plugin/PluginServices.h"
#include "plugin/PluginsMainUIController.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

#ifndef VARN_BUNDLE_PREFIX
#define VARN_BUNDLE_PREFIX "com.varnolt"
#endif

const char* const AppToLaunchName = "Varn Pack";
const char* const AppToLaunchBundleId = VARN_BUNDLE_PREFIX ".VarnPackMac";
const char* const AppToLaunchBundleIdMAS = "";

int16_t* gResult = nullptr;
VarnBasicSuite* sSPBasic = nullptr;
Globals* globals = nullptr;
VarnFilterRecord* gFilterRecord = nullptr;
std::string documentsPath;
std::string fxImgPath;
std::string fullPathFlag;
std::string fullPathFlagInf;
std::string fxActionDataPath;
// Text returned by the application, or null. readResult allocates it with malloc,
// releaseReturnedText frees it, and the size includes the terminating NUL.
char* gMemoryStream = nullptr;
int64_t gMemoryStreamSize = 0;

namespace
{
// DoFinish sets gResult to null at its end, which turns later calls into no-ops instead of writes
// through the pointer of a finished call.
void setResult(int16_t code)
{
    if (gResult != nullptr)
        *gResult = code;
}

VarnRect16 wholeImageRect()
{
    return { 0, 0, gFilterRecord->imageSize.v, gFilterRecord->imageSize.h };
}

// Truncates towards zero and clamps to 16 bits, because casting an out-of-range double is
// undefined: 2.9 gives 2, -2.9 gives -2 and 40000.0 gives 32767.
int16_t saturated(double value)
{
    const double truncated = std::trunc(value);
    // The test is negated so that NaN, which fails every ordered comparison, also lands here and
    // becomes 0, while -40000.0 becomes -32768.
    if (!(truncated >= std::numeric_limits<int16_t>::min()))
        return std::isnan(truncated) ? 0 : std::numeric_limits<int16_t>::min();
    if (truncated > std::numeric_limits<int16_t>::max())
        return std::numeric_limits<int16_t>::max();
    return (int16_t) truncated;
}

void computeExchangePaths()
{
    documentsPath = exchangeFolderForHost(gFilterRecord->hostSig);
    fxImgPath = FxImageFile;
    fullPathFlag = FxFlagFile;
    fullPathFlagInf = FxFlagFileIn;
    fxActionDataPath = FxActionDataFile;
    // The names start out relative and are rewritten in place, so documentsPath must be set before
    // this loop.
    for (std::string* path : { &fxImgPath, &fullPathFlag, &fullPathFlagInf, &fxActionDataPath })
        FrRelativeToAbsolutePath(*path, documentsPath);
}

// Byte count of rows of a rectangle, or -1 when it does not fit a block count.
int64_t blockSize(int32_t top, int32_t bottom, int32_t rowBytes)
{
    // Widened to 64 bits before multiplying: 30000 rows of 100000 bytes make 3000000000, which
    // exceeds INT32_MAX and returns -1 instead of wrapping. A bottom smaller than top, with
    // positive rowBytes, also returns -1.
    const int64_t size = ((int64_t) bottom - (int64_t) top) * (int64_t) rowBytes;
    return size >= 0 && size <= INT32_MAX ? size : -1;
}

// The host's profile bytes: iCCprofileSize bytes, never more than the handle holds.
int32_t profileSize()
{
    if (gFilterRecord->iCCprofileData == nullptr || gFilterRecord->iCCprofileSize <= 0)
        return 0;
    const int32_t handleSize = gFilterRecord->handleProcs->getSizeProc(gFilterRecord->iCCprofileData);
    // A stated size of 3000 with a handle of 2500 bytes gives 2500; a negative handle size becomes
    // 0.
    return std::max(0, std::min(gFilterRecord->iCCprofileSize, handleSize));
}

// Holds the lock only while the bytes are written. An empty profile, or a handle that gives no
// pointer, still writes an empty block, so the blocks after it keep their place in the request.
bool writeProfile(FILE* file, int32_t size)
{
    if (size == 0)
        return WriteData(file, nullptr, 0);
    const VarnHandleProcs* handles = gFilterRecord->handleProcs;
    const void* bytes = handles->lockProc(gFilterRecord->iCCprofileData, 0);
    const bool written = bytes != nullptr ? WriteData(file, bytes, size) : WriteData(file, nullptr, 0);
    handles->unlockProc(gFilterRecord->iCCprofileData);
    return written;
}

bool writeActionDataFile(const char* text, int64_t length)
{
    FILE* file = std::fopen(fxActionDataPath.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool written = length == 0 || std::fwrite(text, 1, (size_t) length, file) == (size_t) length;
    // The file is closed even after a short write, and the close result counts because buffered
    // bytes may fail to reach the disk only then.
    return std::fclose(file) == 0 && written;
}

// Copies the rectangles, planes and row sizes as they stand, so it has to run after the fetch has
// settled them and before SetParamBlockCancelled empties the rectangles.
HostImageDescription requestHeader()
{
    const VarnFilterRecord& r = *gFilterRecord;
    HostImageDescription d;
    d.inHiPlane = r.inHiPlane;
    d.inLoPlane = r.inLoPlane;
    d.inRectLeft = r.inRect.left;
    d.inRectTop = r.inRect.top;
    d.inRectRight = r.inRect.right;
    d.inRectBottom = r.inRect.bottom;
    d.imageMode = r.imageMode;
    d.inRowBytes = r.inRowBytes;
    d.haveMask = r.haveMask != 0 ? 1 : 0;
    d.maskRectLeft = r.maskRect.left;
    d.maskRectTop = r.maskRect.top;
    d.maskRectRight = r.maskRect.right;
    d.maskRectBottom = r.maskRect.bottom;
    d.maskRowBytes = r.maskRowBytes;
    return d;
}

void releaseReturnedText()
{
    std::free(gMemoryStream);
    gMemoryStream = nullptr;
    gMemoryStreamSize = 0;
}

// Reads the result into the host's output buffer and gMemoryStream. False for
// a result that does not hold what its counts say.
bool readResult()
{
    ExchangeFile file(fxImgPath, "rb");
    int32_t count = 0;
    // The blocks can only be read in file order: the first is skipped by its count, then come the
    // text and the pixels.
    if (!file.isOpen() || !readExchangeCount(file, count) || !skipExchangeBytes(file, count))
        return false;
    // Checked before the allocation, so a corrupt count cannot ask for an excessive amount of
    // memory.
    if (!readExchangeCount(file, count) || count > kExchangeTextLimit)
        return false;
    if (count > 0)
    {
        // Keep the text with a terminating NUL, added when the file has none.
        char* text = static_cast<char*>(std::malloc((size_t) count + 1));
        if (text == nullptr || !readExchangeBytes(file, text, count))
        {
            std::free(text);
            return false;
        }
        text[count] = '\0';
        gMemoryStream = text;
        // Three bytes "abc" give a size of 4 with the added NUL; four bytes that already end in
        // NUL also give 4.
        gMemoryStreamSize = text[count - 1] == '\0' ? count : (int64_t) count + 1;
    }
    if (!readExchangeCount(file, count))
        return false;
    // The room in the output buffer follows from outRect as the host left it, so this must run
    // before DoContinue replaces that rectangle. A missing buffer, or a size blockSize refuses,
    // counts as 0.
    const int64_t capacity = gFilterRecord->outData != nullptr
                                 ? std::max<int64_t>(0, blockSize(gFilterRecord->outRect.top, gFilterRecord->outRect.bottom,
                                                                  gFilterRecord->outRowBytes))
                                 : 0;
    // Takes the smaller size, so 1000 result bytes for a buffer of 800 are cut to 800 rather than
    // written past its end.
    return readExchangeBytes(file, gFilterRecord->outData, std::min<int64_t>(count, capacity));
}

// Ends a Continue call without a result. resultFound goes back to 0 because DoContinue may have
// set it already.
void cancelContinue()
{
    CloseUI();
    globals->resultFound = 0;
    SetParamBlockCancelled(varnUserCanceledErr);
}
}

// Called by AllocateGlobals for a new record only. The null actionText is what lets the first
// DoStart pass it to free.
void InitGlobals(void* globalsRecord)
{
    auto* record = static_cast<Globals*>(globalsRecord);
    record->actionText = nullptr;
    record->actionTextLength = 0;
}

extern "C" void PluginMain(int16_t selector, void* record, intptr_t* data, int16_t* result)
{
    if (record == nullptr || result == nullptr)
        return;
    // This selector passes a VarnAboutRecord, so it must be answered before the cast to
    // VarnFilterRecord below. It needs no globals and leaves *result alone.
    if (selector == filterSelectorAbout)
    {
        const auto* about = static_cast<const VarnAboutRecord*>(record);
        if (about->size >= (int32_t) sizeof(VarnAboutRecord))
            sSPBasic = about->sSPBasic;
        return;
    }

    auto* filterRecord = static_cast<VarnFilterRecord*>(record);
    // The version must match exactly, so a host with a newer interface is refused as well as an
    // older one.
    if (filterRecord->size < (int32_t) sizeof(VarnFilterRecord) || filterRecord->version != VARN_FILTER_INTERFACE_VERSION)
    {
        *result = varnParamErr;
        return;
    }
    gResult = result;
    sSPBasic = filterRecord->sSPBasic;
    gFilterRecord = filterRecord;
    globals = nullptr;

    // The first call creates the record and later calls find it through *data, which is how
    // resultFound and actionText survive from one selector to the next. On success *result is
    // already 0, so a selector that sets no result reports success.
    globals = static_cast<Globals*>(
        AllocateGlobals(result, filterRecord, filterRecord->handleProcs, sizeof(Globals), data, InitGlobals));
    if (globals == nullptr)
    {
        *result = varnMemFullErr;
        return;
    }
    computeExchangePaths();

    switch (selector)
    {
        case filterSelectorParameters: break;
        case filterSelectorPrepare: DoPrepare(); break;
        case filterSelectorStart: DoStart(); break;
        case filterSelectorContinue: DoContinue(); break;
        case filterSelectorFinish: DoFinish(); break;
        default: break;
    }
}

void DoAbout()
{
}

void DoPrepare()
{
    setResult(varnNoErr);
}

void DoStart()
{
    VarnFilterRecord& record = *gFilterRecord;

    // 1. Forget the previous run's text; let the host settle its rectangles.
    std::free(globals->actionText);
    // Cleared because the record outlives this run; a stale pointer could be freed a second time
    // by the next DoStart.
    globals->actionText = nullptr;
    globals->actionTextLength = 0;
    // Comes before the checks of step 2, hence a test of its own.
    if (IsPluginAdvanceStateAvailable())
        record.advanceState();
    globals->resultFound = 0;

    // 2. The host must offer all four procedures.
    if (!IsPluginTestAbortAvailable() || !IsPluginUpdateProgressAvailable() || !IsPluginAdvanceStateAvailable()
        || !IsPluginDisplayPixelsAvailable())
    {
        SetParamBlockCancelled(varnUserCanceledErr);
        return;
    }

    // 3. The whole image, every plane; three planes when the host refuses that.
    QFXSetPSSizeImageRect();
    // With both pointers null beforehand, a non-null inData after the fetch was set by the host.
    QFXSetPSImageDataPtr(nullptr);
    VarnErr error = QFXFetchPSImageData(wholeImageRect(), 0, 1.0);
    if (error != varnNoErr)
    {
        // The second attempt asks for planes 0 to 2. If it fails too, the host gets its own error
        // code back.
        record.planes = 3;
        error = QFXFetchPSImageData(wholeImageRect(), 0, 1.0);
        if (error != varnNoErr)
        {
            setResult(error);
            return;
        }
    }

    // Every block must fit its 32-bit count.
    const int64_t pixelBytes = blockSize(record.inRect.top, record.inRect.bottom, record.inRowBytes);
    const bool hasMask = record.haveMask != 0 && record.maskData != nullptr;
    const int64_t maskBytes = hasMask ? blockSize(record.maskRect.top, record.maskRect.bottom, record.maskRowBytes) : 0;
    // A null inData is acceptable only when there are no pixel bytes to write.
    if (pixelBytes < 0 || maskBytes < 0 || (pixelBytes > 0 && record.inData == nullptr))
    {
        SetParamBlockCancelled(varnMemFullErr);
        return;
    }

    // 4. The request file, in a folder made on demand.
    ExchangeFile file(fxImgPath, "wb");
    // The open is tried first and the folder made only when that fails, followed by a single
    // second attempt.
    if (!file.isOpen())
    {
        createExchangeFolder(documentsPath);
        file = ExchangeFile(fxImgPath, "wb");
        if (!file.isOpen())
        {
            SetParamBlockCancelled(varnOpenErr);
            return;
        }
    }

    // 5. The request.
    bool written = WriteData(file.handle(), gEffectName, (int32_t) std::strlen(gEffectName) + 1);
    // From here the order is fixed: action text, header, profile, pixels, mask, with an empty
    // block where there is no data. In these lines the write stands before "&& written", so an
    // earlier failure does not skip it and is still remembered.
    const bool replay = ReadActionData();
    if (replay && globals->actionText != nullptr)
    {
        // The terminating NUL adds one byte below, so a length of 2147483647 would overflow the
        // 32-bit count.
        if (globals->actionTextLength >= INT32_MAX)
        {
            file.close();
            removeExchangeFile(fxImgPath);
            SetParamBlockCancelled(varnMemFullErr);
            return;
        }
        written = WriteData(file.handle(), globals->actionText, (int32_t) globals->actionTextLength + 1) && written;
        written = writeActionDataFile(globals->actionText, globals->actionTextLength) && written;
    }
    else
    {
        written = WriteData(file.handle(), nullptr, 0) && written;
    }
    written = writeExchangeHeader(file, requestHeader()) && written;
    written = writeProfile(file.handle(), profileSize()) && written;
    written = WriteData(file.handle(), record.inData, (int32_t) pixelBytes) && written;
    written = WriteData(file.handle(), hasMask ? record.maskData : nullptr, (int32_t) maskBytes) && written;

    // 6. A failed write or close leaves no request behind.
    if (!file.close() || !written)
    {
        removeExchangeFile(fxImgPath);
        SetParamBlockCancelled(varnWriteErr);
        return;
    }

    // 7. The request flag.
    if (!writeExchangeFlagFile(fullPathFlag))
    {
        SetParamBlockCancelled(varnOpenErr);
        return;
    }

    // 8. The wait window.
    DoUI(false);

    // 9. Until the application has gone, or runs with its result written.
    PluginClock& clock = PluginServices::get().clock();
    // Set 15 ticks back so that the first pass checks at once. Later checks come a quarter of a
    // second apart, while the loop sleeps one tick at a time.
    int64_t lastCheck = TickCount() - 15;
    for (;;)
    {
        if (TickCount() - lastCheck >= 15)
        {
            lastCheck = TickCount();
            const bool resultFlag = exchangeFileReadable(fullPathFlagInf);
            // Either condition ends the wait. DoContinue tests both again to tell a finished
            // result from an application that ended without one.
            if (!ApplicationIsRunning() || resultFlag)
                break;
        }
        clock.sleepFor(1.0 / 60.0);
    }
    setResult(varnNoErr);
}

void DoContinue()
{
    // Stays 1 once a result has been loaded, so a repeated Continue call does not read it twice.
    if (globals->resultFound != 0)
        return;
    // The result is read only after the application has ended; until then the rectangles and the
    // result code stay as they are.
    if (ApplicationIsRunning())
        return;
    if (!exchangeFileReadable(fullPathFlagInf))
    {
        cancelContinue();
        return;
    }

    globals->resultFound = 1;
    CloseUI();
    const int16_t height = (int16_t) (gFilterRecord->inRect.bottom - gFilterRecord->inRect.top);
    const int16_t width = (int16_t) (gFilterRecord->inRect.right - gFilterRecord->inRect.left);
    releaseReturnedText();
    if (!readResult())
    {
        // readResult may have stored the text before it failed on the pixels, so the text is
        // dropped here.
        releaseReturnedText();
        cancelContinue();
        return;
    }

    // The members run top, left, bottom, right, hence height before width. The rectangle covers
    // the fetched size, moved to the origin.
    gFilterRecord->outRect = { 0, 0, height, width };
    QFXSetPSImageDataPtr(nullptr);
    gFilterRecord->advanceState();
    // Reports success here, despite the name: the three rectangles are emptied and the result is
    // set to varnNoErr.
    SetParamBlockCancelled(varnNoErr);
}

void DoFinish()
{
    removeExchangeFile(fxImgPath);
    removeExchangeFile(fullPathFlag);
    removeExchangeFile(fullPathFlagInf);
    if (ApplicationIsRunning())
        KillApplication();
    // The returned text stays allocated until WriteForAction has finished.
    WriteForAction();
    releaseReturnedText();
    gFilterRecord->haveMask = 0;
    PluginServices::get().clock().sleepFor(0.5);
    gResult = nullptr;
}

void QFXSetPSSizeImageRect()
{
    gFilterRecord->inRect = wholeImageRect();
    gFilterRecord->outRect = wholeImageRect();
}

void QFXGetPSImageRect(VarnRect16& rect)
{
    rect = wholeImageRect();
}

void QFXSetPSImageRect(const VarnRect16& rect)
{
    gFilterRecord->inRect = rect;
    gFilterRecord->outRect = rect;
}

void QFXSetPSImageInRect(const VarnRect16& rect)
{
    gFilterRecord->inRect = rect;
}

void QFXSetPSImageOutRect(const VarnRect16& rect)
{
    gFilterRecord->outRect = rect;
}

void QFXSetPSImageDataPtr(void* pointer)
{
    gFilterRecord->inData = pointer;
    gFilterRecord->outData = pointer;
}

void QFXSetPSImageInDataPtr(void* pointer)
{
    gFilterRecord->inData = pointer;
}

void QFXSetPSImageOutDataPtr(void* pointer)
{
    gFilterRecord->outData = pointer;
}

void QFXGetPSImageSize(int32_t& width, int32_t& height)
{
    width = gFilterRecord->imageSize.h;
    height = gFilterRecord->imageSize.v;
}

int16_t QFXGetPSImageWidth()
{
    return gFilterRecord->imageSize.h;
}

int16_t QFXGetPSImageHeight()
{
    return gFilterRecord->imageSize.v;
}

VarnErr QFXAdvancePluginState()
{
    return gFilterRecord->advanceState();
}

// Requests rect, scaled by factor, for input and output alike and returns the host's answer. The
// planes run from 0 to planes - 1, so 4 planes give a high plane of 3. The unnamed parameter has
// no effect.
VarnErr QFXFetchPSImageData(const VarnRect16& rect, int32_t, double factor)
{
    VarnFilterRecord& record = *gFilterRecord;
    record.inRect = rect;
    ScaleShortRect(record.inRect, factor);
    record.outRect = rect;
    ScaleShortRect(record.outRect, factor);
    if (record.haveMask != 0)
    {
        // The mask area comes from the host's filterRect, not from rect, but is scaled by the same
        // factor.
        record.maskRect = record.filterRect;
        ScaleShortRect(record.maskRect, factor);
    }
    record.inLoPlane = 0;
    record.outLoPlane = 0;
    record.inHiPlane = (int16_t) (record.planes - 1);
    record.outHiPlane = (int16_t) (record.planes - 1);
    record.inputRate = ConvertLongToFixed(1);
    if (record.haveMask != 0)
    {
        record.maskRate = ConvertLongToFixed(1);
        record.maskPadding = -1;
    }
    record.inputPadding = -1;
    record.outputPadding = -1;
    return record.advanceState();
}

bool IsPluginTestAbortAvailable()
{
    return gFilterRecord->abortProc != nullptr;
}

bool IsPluginUpdateProgressAvailable()
{
    return gFilterRecord->progressProc != nullptr;
}

bool IsPluginAdvanceStateAvailable()
{
    return gFilterRecord->advanceState != nullptr;
}

bool IsPluginDisplayPixelsAvailable()
{
    return gFilterRecord->displayPixels != nullptr;
}

// Empties the rectangles so that no area remains requested, then reports code. It serves for both
// failure and normal completion.
void SetParamBlockCancelled(int16_t code)
{
    gFilterRecord->inRect = {};
    gFilterRecord->outRect = {};
    gFilterRecord->maskRect = {};
    setResult(code);
}

// Each edge is scaled and truncated separately: edges 0 and 101 at a factor of 0.5 become 0 and
// 50.
void ScaleShortRect(VarnRect16& rect, double factor)
{
    rect.top = saturated(rect.top * factor);
    rect.left = saturated(rect.left * factor);
    rect.bottom = saturated(rect.bottom * factor);
    rect.right = saturated(rect.right * factor);
}

void CopyRect(VarnRect32& destination, const VarnRect32& source)
{
    destination = source;
}

VarnFixed ConvertLongToFixed(int32_t n)
{
    // Makes a 16.16 fixed-point number, so 1 becomes 65536. The shift is done unsigned to stay
    // defined for negative n; bits above the lower 16 of n are lost.
    return (VarnFixed) ((uint32_t) n << 16);
}

// Counts sixtieths of a second on the registered clock, so 2.5 seconds give 150. Only differences
// between two counts are meaningful.
int64_t TickCount()
{
    return (int64_t) std::floor(PluginServices::get().clock().now() * 60.0);
}
