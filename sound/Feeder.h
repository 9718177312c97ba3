#pragma once
// What an output asks of whoever feeds it, from the thread that plays: the next piece of sound,
// in the one format of sound/PcmFormat.h, written where the output wants it. No back end's types,
// so that every back end's output is fed the same way.

#include <QtGlobal>

namespace sound {

class Feeder {
public:
    struct Piece {
        qint64 frames = 0;   // written; none at the end of the sound
        qint64 ns = 0;       // its first frame's time stamp: the place last set, and on from there
    };

    // Writes the next piece, at most `frames` frames, to `to`.
    virtual Piece Fill(char* to, qint64 frames) = 0;
    // The output's place was set (ns).
    virtual void MoveTo(quint64 ns) = 0;

protected:
    ~Feeder() = default;
};

} // namespace sound
