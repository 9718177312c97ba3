#include "sound/Feed.h"

#include "sound/Decoded.h"
#include "sound/PcmFormat.h"

#include <gst/gst.h>

#include <algorithm>

namespace sound {

Feed::Feed(Decoded& decoded, qint64 lengthNs, std::function<void()> ended)
    : decoded_(decoded), ended_(std::move(ended)), lengthNs_(lengthNs)
{
}

GstBuffer* Feed::NextPiece()
{
    std::lock_guard lock(mutex_);
    return pieceLocked();
}

void Feed::MoveTo(quint64 ns)
{
    std::lock_guard lock(mutex_);
    frame_ = framesOf(qint64(ns));
    pts_ = qint64(ns);
    atEnd_ = false;
    goOn_ = false;
    handed_.MovedTo(frame_);
}

GstBuffer* Feed::GoOn()
{
    std::lock_guard lock(mutex_);
    if (!atEnd_) {
        goOn_ = true;
        return nullptr;
    }
    // The output waits for more: the start follows the last piece it was given.
    atEnd_ = false;
    frame_ = 0;
    return pieceLocked();
}

bool Feed::AtEnd() const
{
    std::lock_guard lock(mutex_);
    return atEnd_;
}

qint64 Feed::Heard(std::optional<qint64> sinkNs)
{
    std::lock_guard lock(mutex_);
    return handed_.Heard(sinkNs);
}

// The next piece of the sound, or nothing at the end (reported then, once).
GstBuffer* Feed::pieceLocked()
{
    for (int pass = 0; pass < 3; ++pass) {
        qint64 end = framesOf(lengthNs_);
        if (const std::optional<qint64> total = decoded_.Total())
            end = std::min(end, *total);
        if (frame_ >= end) {
            if (goOn_) {
                goOn_ = false;
                frame_ = 0;
                continue;
            }
            if (!atEnd_) {
                atEnd_ = true;
                ended_();
            }
            return nullptr;
        }
        const qint64 want = std::min(kPieceFrames, end - frame_);
        GstBuffer* buffer = gst_buffer_new_allocate(nullptr, std::size_t(want * kFrameBytes), nullptr);
        GstMapInfo map;
        qint64 got = 0;
        if (gst_buffer_map(buffer, &map, GST_MAP_WRITE)) {
            got = decoded_.Read(frame_, want, reinterpret_cast<char*>(map.data));
            gst_buffer_unmap(buffer, &map);
        }
        if (got == 0) {
            // The decoding ended short of the measured length: that is the end.
            gst_buffer_unref(buffer);
            lengthNs_ = nsOf(frame_);
            continue;
        }
        gst_buffer_set_size(buffer, gssize(got * kFrameBytes));
        GST_BUFFER_PTS(buffer) = GstClockTime(pts_);
        GST_BUFFER_DURATION(buffer) = GstClockTime(nsOf(got));
        handed_.Add(pts_, frame_, got);
        pts_ += nsOf(got);
        frame_ += got;
        return buffer;
    }
    return nullptr;
}

} // namespace sound
