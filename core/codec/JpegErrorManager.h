#pragma once

// The libjpeg error manager of every JPEG reader and writer: an error jumps back
// to the caller's setjmp instead of ending the process, and messages are quiet.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

namespace ImageCodec::detail
{
struct JpegErrorManager
{
    jpeg_error_mgr base;
    jmp_buf jump;
};

[[noreturn]] inline void jpegErrorExit(j_common_ptr info)
{
    longjmp(reinterpret_cast<JpegErrorManager*>(info->err)->jump, 1);
}

// Warnings are quiet, except that data ending early, or a progressive scan
// that codes bits already coded (no encoder writes one; repeated, they cost
// time without end), makes a decode fail.
inline void jpegEmitMessage(j_common_ptr info, int level)
{
    if (level < 0 && (info->err->msg_code == JWRN_JPEG_EOF || info->err->msg_code == JWRN_BOGUS_PROGRESSION))
        jpegErrorExit(info);
}

inline void jpegOutputMessage(j_common_ptr) {}

inline void installJpegErrorManager(JpegErrorManager& errors)
{
    jpeg_std_error(&errors.base);
    errors.base.error_exit = jpegErrorExit;
    errors.base.emit_message = jpegEmitMessage;
    errors.base.output_message = jpegOutputMessage;
}
}
