// A whole-process peer of the style benchmarks: reads an image, runs one of
// OpenCV's stylising filters on it and writes the result.
//
//     varn_bench_opencv_peer OPERATION INPUT OUTPUT THREADS
//
// OPERATION: stylization (sigma_s 60, sigma_r 0.45), pencilSketch (60, 0.07,
// 0.02, colour result), detailEnhance (10, 0.15), oilPainting (size 10,
// dynamic ratio 1). THREADS goes to cv::setNumThreads.
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/photo.hpp>
#include <opencv2/xphoto.hpp>

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf(stderr, "usage: %s OPERATION INPUT OUTPUT THREADS\n", argv[0]);
        return 2;
    }
    const std::string op = argv[1];
    cv::setNumThreads(std::atoi(argv[4]));
    const cv::Mat in = cv::imread(argv[2], cv::IMREAD_COLOR);
    if (in.empty())
        return 1;
    cv::Mat out;
    if (op == "stylization")
        cv::stylization(in, out, 60.0f, 0.45f);
    else if (op == "pencilSketch")
    {
        cv::Mat grey;
        cv::pencilSketch(in, grey, out, 60.0f, 0.07f, 0.02f);
    }
    else if (op == "detailEnhance")
        cv::detailEnhance(in, out, 10.0f, 0.15f);
    else if (op == "oilPainting")
        cv::xphoto::oilPainting(in, out, 10, 1);
    else
    {
        std::fprintf(stderr, "unknown operation %s\n", op.c_str());
        return 2;
    }
    return cv::imwrite(argv[3], out) ? 0 : 1;
}
