#include "tests/support/SoundSearch.h"

#include <kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>

namespace bingotest {

namespace {

// Other sounds may play at the same moment; alone, a sound matches at about 1.
constexpr double kMatches = 0.5;
// At 44.1 kHz: long enough that a repeated note or stroke does not match its own repetition.
constexpr std::size_t kSignature = 44100 / 2;
// A window this much quieter than the loudest of the range is too quiet for the FFT's single
// precision to judge (its rounding, relative to the loud parts, would pass for a match).
constexpr double kAudible = 1e-7;
// The FFT's best lags are scored again exactly; the best of them is within a sample or two.
constexpr std::size_t kCandidates = 4;
constexpr std::size_t kAround = 2;

struct FftrFree {
    void operator()(kiss_fftr_cfg cfg) const { kiss_fftr_free(cfg); }
};
using Fftr = std::unique_ptr<std::remove_pointer_t<kiss_fftr_cfg>, FftrFree>;

// `values` zero-padded to `size`, transformed.
std::vector<kiss_fft_cpx> spectrum(const Fftr& forward, const float* values, std::size_t count, std::size_t size)
{
    std::vector<float> padded(size, 0.0f);
    std::copy(values, values + count, padded.begin());
    std::vector<kiss_fft_cpx> out(size / 2 + 1);
    kiss_fftr(forward.get(), padded.data(), out.data());
    return out;
}

// The same measure without the FFT: the dot product over both energies, in double precision.
double exactScore(const std::vector<float>& in, const std::vector<float>& sound, std::size_t n, std::size_t lag)
{
    double dot = 0, energy = 0, soundEnergy = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const double v = in[lag + k];
        dot += v * sound[k];
        energy += v * v;
        soundEnergy += double(sound[k]) * sound[k];
    }
    return energy > 0 && soundEnergy > 0 ? dot / std::sqrt(energy * soundEnergy) : 0;
}

} // namespace

SoundMatch BestMatch(const std::vector<float>& in, const std::vector<float>& sound, std::size_t first, std::size_t last)
{
    const std::size_t n = std::min(sound.size(), kSignature);
    if (n == 0 || in.size() < n)
        return {};
    last = std::min(last, in.size() - n);
    if (first > last)
        return {};
    // Circular correlation of the span with the signature, zero-padded to the span's length:
    // no lag of the range reaches past the span's end, so nothing wraps round.
    const std::size_t span = last - first + n;
    const auto size = std::size_t(kiss_fftr_next_fast_size_real(int(span)));
    const Fftr forward(kiss_fftr_alloc(int(size), 0, nullptr, nullptr));
    const Fftr inverse(kiss_fftr_alloc(int(size), 1, nullptr, nullptr));
    std::vector<kiss_fft_cpx> product = spectrum(forward, in.data() + first, span, size);
    const std::vector<kiss_fft_cpx> signature = spectrum(forward, sound.data(), n, size);
    for (std::size_t i = 0; i < product.size(); ++i) {
        const std::complex<float> p = std::complex<float>(product[i].r, product[i].i)
                                      * std::conj(std::complex<float>(signature[i].r, signature[i].i));
        product[i] = {p.real(), p.imag()};
    }
    std::vector<float> dots(size);
    kiss_fftri(inverse.get(), product.data(), dots.data());

    double soundEnergy = 0;
    for (std::size_t k = 0; k < n; ++k)
        soundEnergy += double(sound[k]) * sound[k];
    if (soundEnergy <= 0)
        return {};
    // The energy of each window of n samples, from running sums.
    std::vector<double> sums(span + 1, 0.0);
    for (std::size_t k = 0; k < span; ++k)
        sums[k + 1] = sums[k] + double(in[first + k]) * in[first + k];
    const std::size_t lags = last - first + 1;
    double loudest = 0;
    for (std::size_t lag = 0; lag < lags; ++lag)
        loudest = std::max(loudest, sums[lag + n] - sums[lag]);
    std::vector<SoundMatch> scored;
    scored.reserve(lags);
    for (std::size_t lag = 0; lag < lags; ++lag) {
        const double energy = sums[lag + n] - sums[lag];
        if (energy > kAudible * loudest && energy > 0)
            scored.push_back({lag, dots[lag] / double(size) / std::sqrt(energy * soundEnergy)});
    }
    const std::size_t keep = std::min(kCandidates, scored.size());
    std::partial_sort(scored.begin(), scored.begin() + std::ptrdiff_t(keep), scored.end(),
                      [](const SoundMatch& a, const SoundMatch& b) { return a.score > b.score; });
    SoundMatch best;
    for (std::size_t c = 0; c < keep; ++c) {
        const std::size_t around = first + scored[c].at;
        for (std::size_t lag = std::max(first, around - std::min(around, kAround)); lag <= std::min(last, around + kAround); ++lag)
            if (const double s = exactScore(in, sound, n, lag); s > best.score)
                best = {lag, s};
    }
    return best;
}

std::vector<std::optional<std::size_t>> FindTogether(std::vector<float> left, const std::vector<std::vector<float>>& sounds,
                                                     std::size_t first, std::size_t last)
{
    std::vector<std::optional<std::size_t>> found(sounds.size());
    std::vector<bool> done(sounds.size(), false);
    for (std::size_t round = 0; round < sounds.size(); ++round) {
        std::size_t which = sounds.size();
        SoundMatch best;
        for (std::size_t i = 0; i < sounds.size(); ++i) {
            if (done[i])
                continue;
            const SoundMatch m = BestMatch(left, sounds[i], first, last);
            if (which == sounds.size() || m.score > best.score) {
                which = i;
                best = m;
            }
        }
        done[which] = true;
        if (best.score < kMatches)
            continue;
        found[which] = best.at;
        // Take the sound out at the level it was heard.
        const std::vector<float>& sound = sounds[which];
        const std::size_t n = std::min(sound.size(), left.size() - best.at);
        double dot = 0, energy = 0;
        for (std::size_t k = 0; k < n; ++k) {
            dot += double(left[best.at + k]) * sound[k];
            energy += double(sound[k]) * sound[k];
        }
        const double gain = energy > 0 ? dot / energy : 0;
        for (std::size_t k = 0; k < n; ++k)
            left[best.at + k] -= float(gain * sound[k]);
    }
    return found;
}

} // namespace bingotest
