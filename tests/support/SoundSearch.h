#pragma once
// Where known sounds begin in a recording: the normalised cross-correlation of each sound's
// start with the recording, at every lag of a range, by FFT.

#include <cstddef>
#include <optional>
#include <vector>

namespace bingotest {

struct SoundMatch {
    std::size_t at = 0;
    double score = 0;   // 1 for the same waveform at any level; 0 when nothing was compared
};

// The lag in [first, last] where the first half second of `sound` matches `recording` best.
SoundMatch BestMatch(const std::vector<float>& recording, const std::vector<float>& sound, std::size_t first,
                     std::size_t last);

// Where each of `sounds` (whole, begun at about the same moment) begins between `first` and
// `last`, when it matches well: the best match of all is found first and taken out of the
// recording at the level it was heard, so that the others are found in what is left.
std::vector<std::optional<std::size_t>> FindTogether(std::vector<float> recording,
                                                     const std::vector<std::vector<float>>& sounds, std::size_t first,
                                                     std::size_t last);

} // namespace bingotest
