#pragma once
// Reads the frame headers of MPEG audio (MPEG 1, 2 and 2.5, layers I to III): whether a file
// is MPEG audio, and how long it plays. The player measures length itself because
// GStreamer may report no duration at all for a short file.

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

namespace sound {

// Playing time in nanoseconds of the MPEG audio in data, which may begin with ID3v2 tags and
// end with an ID3v1 or APE tag. Uses the frame count of a Xing/Info header (less the encoder
// delay and padding of a LAME tag) when there is one, else counts the frames. Nothing when the
// data is not MPEG audio.
std::optional<qint64> mpegAudioLengthNs(QByteArrayView data);

} // namespace sound
