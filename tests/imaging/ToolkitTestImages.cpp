/*
 * Loads photographs and builds masks for imaging tests, handing each back in an owning handle, and
 * compares images byte for byte. The grey loader goes through the colour loader, so both return
 * null for a file that cannot be read.
 */
#include "ToolkitTestImages.h"

#include "common/TestSupport.h"
#include "core/Helpers.h"

#include <opencv2/imgcodecs.hpp>

#include <cstring>

RgbaPtr loadTestPhoto(const std::string& fileName)
{
    const auto path = testsupport::testDataFolder().getChildFile(fileName).getFullPathName().toStdString();
    const cv::Mat bgr = cv::imread(path, cv::IMREAD_COLOR);
    // imread gives an empty matrix, not an exception, for a missing or undecodable file, so
    // callers must check for null.
    if (bgr.empty())
        return nullptr;
    RgbaPtr image(new SxImageRgbaBytes(bgr.cols, bgr.rows));
    for (int y = 0; y < bgr.rows; ++y)
    {
        const uint8_t* src = bgr.ptr<uint8_t>(y);
        uint8_t* dst = image->rowPointer(y);
        for (int x = 0; x < bgr.cols; ++x, src += 3, dst += 4)
        {
            // OpenCV stores B, G, R, so source bytes 10, 20, 30 become 255, 30, 20, 10.
            dst[0] = 255;
            dst[1] = src[2];
            dst[2] = src[1];
            dst[3] = src[0];
        }
    }
    return image;
}

AlphaPtr loadTestPhotoGrey(const std::string& fileName)
{
    const RgbaPtr photo = loadTestPhoto(fileName);
    if (photo == nullptr)
        return nullptr;
    AlphaPtr grey(new SxImageAlphaByte());
    copyGrayFromRgba(*grey, *photo);
    return grey;
}

AlphaPtr alphaFromMat(const cv::Mat& mat)
{
    AlphaPtr mask(new SxImageAlphaByte(mat.cols, mat.rows));
    // Rows are copied singly because a matrix may have padding between them.
    for (int y = 0; y < mat.rows; ++y)
        std::memcpy(mask->rowPointer(y), mat.ptr<uint8_t>(y), (size_t) mat.cols);
    return mask;
}

AlphaPtr filledMask(int w, int h, uint8_t v)
{
    AlphaPtr mask(new SxImageAlphaByte(w, h));
    std::memset(mask->data, v, mask->byteCount());
    return mask;
}

bool sameBytes(const SxImageAlphaByte& a, const SxImageAlphaByte& b)
{
    // The sizes come first: a's byte count bounds the read of b only once they match.
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}

bool sameBytes(const SxImageRgbaBytes& a, const SxImageRgbaBytes& b)
{
    return a.width == b.width && a.height == b.height && std::memcmp(a.data, b.data, a.byteCount()) == 0;
}
