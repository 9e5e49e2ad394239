/*
 * Synthesises a set of sound effects and a music loop from oscillators, filtered noise and
 * decaying envelopes, and stores them as mono Ogg Vorbis files. Each generator fills a Buffer
 * sample by sample, scales it to a chosen peak and returns it; makeSounds walks a table of
 * generators and passes each result to writeOgg. Oscillators and filters carry state from one
 * sample to the next, so they must be called once per sample and in order. The circular saw and
 * the music are built to repeat: their ends join their starts, and they are rotated to a quiet
 * seam instead of being faded.
 */
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "tools/assetgen/Common.h"

namespace assetgen {

namespace fs = std::filesystem;

namespace {

constexpr int kRate = 44100;
using Buffer = std::vector<float>;

// Callers truncate the result to whole samples: 0.06 s gives 2646, and 0.0005 s gives 22.05, so
// 22.
double secondsToSamples(double s) { return s * kRate; }

// ---- building blocks ----

/// RBJ biquad.
class Biquad {
public:
    enum Kind { lowpass, highpass, bandpass };
    Biquad(Kind kind, double freq, double q) { set(kind, freq, q); }
    // Replaces the coefficients but keeps the past samples, so a sweep can call it for every
    // sample without restarting the filter. The clamp holds the frequency between 10 and 19845 Hz,
    // below half the sample rate; q is a divisor and must not be zero.
    void set(Kind kind, double freq, double q) {
        double w = 2 * kPi * std::clamp(freq, 10.0, kRate * 0.45) / kRate, cw = std::cos(w), sw = std::sin(w);
        double alpha = sw / (2 * q), a0 = 1 + alpha;
        switch (kind) {
            // At 0 Hz these three sum to 2 - 2cw, the same as the denominator's 1 + alpha - 2cw +
            // 1 - alpha, so low frequencies pass at gain 1.
            case lowpass:
                b0_ = (1 - cw) / 2;
                b1_ = 1 - cw;
                b2_ = (1 - cw) / 2;
                break;
            case highpass:
                b0_ = (1 + cw) / 2;
                b1_ = -(1 + cw);
                b2_ = (1 + cw) / 2;
                break;
            // The terms sum to zero, which blocks any constant offset, and the gain at the centre
            // frequency is 1 whatever q is.
            case bandpass:
                b0_ = alpha;
                b1_ = 0;
                b2_ = -alpha;
                break;
        }
        a1_ = -2 * cw;
        a2_ = 1 - alpha;
        // Dividing by a0 here saves a division for each sample.
        b0_ /= a0;
        b1_ /= a0;
        b2_ /= a0;
        a1_ /= a0;
        a2_ /= a0;
    }
    double operator()(double x) {
        double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        // The older value must be moved first, or x2_ and y2_ would receive the new sample.
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0, x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

/// Band-limited sawtooth (polyBLEP), phase in cycles.
double polyBlep(double t, double dt) {
    // The correction is non-zero only within one step dt of the jump: it runs from -1 at t = 0 up
    // to 0 at t = dt, and from 0 at t = 1 - dt up to 1 just before the wrap. It rounds off the
    // step that would otherwise alias.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1;
    }
    if (t > 1 - dt) {
        t = (t - 1) / dt;
        return t * t + t + t + 1;
    }
    return 0;
}
// Ramps from -1 to 1 once per cycle. At phase 0 the raw value -1 less the correction -1 gives 0,
// the middle of the jump. The frequency may change on every call because only the phase is stored.
struct Saw {
    double phase = 0;
    double operator()(double freq) {
        double dt = freq / kRate, v = 2 * phase - 1 - polyBlep(phase, dt);
        phase += dt;
        phase -= std::floor(phase);
        return v;
    }
};
// Has two jumps per cycle: the rise at phase 0 adds the correction, and the fall at 0.5 subtracts
// it with the phase shifted by half a cycle. At both points the output is 0.
struct Square {
    double phase = 0;
    double operator()(double freq) {
        double dt = freq / kRate;
        double v =
            (phase < 0.5 ? 1.0 : -1.0) + polyBlep(phase, dt) - polyBlep(std::fmod(phase + 0.5, 1.0), dt);
        phase += dt;
        phase -= std::floor(phase);
        return v;
    }
};

void normalise(Buffer& b, double peak) {
    double m = 0;
    for (float v : b) m = std::max(m, double(std::fabs(v)));
    // A silent buffer is left alone, since its peak of zero can't be a divisor.
    if (m > 0)
        for (float& v : b) v = float(v * peak / m);
}

/// Short fades at both ends of a one-shot, so it neither starts nor stops with a click.
void edgeFades(Buffer& b, double inSeconds, double outSeconds) {
    // The ramps start at zero, so the first and last samples become silent when each fade is at
    // least one sample long; 0.002 s covers 88 samples. A zero length skips its loop and so never
    // divides by zero.
    size_t in = size_t(secondsToSamples(inSeconds)), out = size_t(secondsToSamples(outSeconds));
    for (size_t i = 0; i < in && i < b.size(); ++i) b[i] *= float(double(i) / in);
    for (size_t i = 0; i < out && i < b.size(); ++i) b[b.size() - 1 - i] *= float(double(i) / out);
}

/// Turns a loop so that it starts on a rising zero crossing in its quietest stretch: a rotated loop is
/// the same loop, and the seam then falls where the wave is near zero on both sides, so the codec's
/// error at the file's two ends stays small too.
void startOnQuietZeroCrossing(Buffer& b) {
    const size_t n = b.size(), window = 512;
    // A loop shorter than two windows, 1024 samples, is left as it is.
    if (n < window * 2) return;
    double energy = 0;
    for (size_t i = 0; i < window; ++i) energy += double(b[i]) * b[i];
    double best = energy;
    size_t bestAt = 0;
    for (size_t i = 1; i < n; ++i) {  // window [i, i + window) around the loop
        // The sum slides along by adding the sample that enters and dropping the one that leaves,
        // so the whole search takes one pass. At i = 1 it adds b[512] and drops b[0].
        energy += double(b[(i + window - 1) % n]) * b[(i + window - 1) % n] - double(b[i - 1]) * b[i - 1];
        if (energy < best) {
            best = energy;
            bestAt = i;
        }
    }
    size_t mid = bestAt + window / 2, cut = mid;
    // Searches from the window's middle to its end. If no rising crossing turns up there, the cut
    // stays at the middle, which is still in the quietest stretch.
    for (size_t k = 0; k < window / 2; ++k) {
        size_t i = (mid + k) % n, prev = (i + n - 1) % n;
        if (b[prev] < 0 && b[i] >= 0) {
            cut = i;
            break;
        }
    }
    // The sample before the cut becomes the last one. The modulo is needed because the middle can
    // lie past the end when the best window wraps around.
    std::rotate(b.begin(), b.begin() + long(cut % n), b.end());
}

// ---- the sounds ----

Buffer errorBeep() {
    Buffer b(size_t(secondsToSamples(0.5)));
    Square sq;
    Biquad lp(Biquad::lowpass, 3000, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        // Two tones: 880 Hz up to 0.2 s, then 440 Hz from 0.26 to 0.48 s. The oscillator and
        // filter keep running through the silence.
        bool first = t < 0.2, second = t >= 0.26 && t < 0.48;
        double f = first ? 880 : 440, env = (first || second) ? 1.0 : 0.0;
        double local = first ? t : t - 0.26;
        // Each tone rises over 5 ms and falls over 10 ms, so at 0.001 s the gain is 0.2. As the
        // sound begins at zero and ends in silence, it needs no edge fades.
        env *= std::min(1.0, local / 0.005) * std::min(1.0, ((first ? 0.2 : 0.22) - local) / 0.01);
        b[i] = float(lp(sq(f)) * std::max(0.0, env) * 0.5);
    }
    normalise(b, 0.8);
    return b;
}

Buffer servo(double f0, double f1, double seconds) {
    Buffer b(size_t(secondsToSamples(seconds)));
    Saw saw;
    Square sq;
    Biquad bp(Biquad::bandpass, 1200, 0.9);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate, u = t / seconds;
        // The glide is fast at first and settles towards f1: halfway from 300 to 760 Hz the factor
        // is 1 - 0.25 = 0.75, giving 645 Hz.
        double f = f0 + (f1 - f0) * (1 - std::pow(1 - u, 2));
        double gear = 0.75 + 0.25 * std::sin(2 * kPi * 55 * t);  // gear-tooth rattle
        // The square runs an octave below the saw, which adds weight under the glide.
        double v = 0.6 * saw(f) + 0.4 * sq(f * 0.5);
        double env = std::min(1.0, t / 0.02) * std::min(1.0, (seconds - t) / 0.08);
        b[i] = float(bp(v) * gear * env);
    }
    normalise(b, 0.7);
    edgeFades(b, 0.002, 0.005);
    return b;
}

// Saw whir: every partial has a whole number of periods in the loop, and the noise is filtered around the
// loop, so the end joins the start.
Buffer circularSaw() {
    const double seconds = 2.0;  // partials on multiples of 0.5 Hz fit whole periods
    const size_t n = size_t(secondsToSamples(seconds));
    Buffer b(n, 0.0f);
    const double f0 = 150.0, whine = 2250.0, flutter = 12.0;
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate, v = 0;
        // Dividing by k makes the higher partials weaker, and the k * 0.7 phase offsets stop them
        // from all starting at zero together.
        for (int k = 1; k <= 14; ++k) v += std::sin(2 * kPi * f0 * k * t + k * 0.7) / k;
        // In 2 s these make 4500 and 6750 whole periods, and the flutter makes 24. New frequencies
        // must also be multiples of 0.5 Hz or the loop will jump at its seam.
        v += 0.35 * std::sin(2 * kPi * whine * t) + 0.15 * std::sin(2 * kPi * whine * 1.5 * t);
        v *= 1.0 + 0.25 * std::sin(2 * kPi * flutter * t);
        b[i] = float(v);
    }
    // Circular band of hiss: run the filter over the noise twice and keep the second pass, whose state
    // at the start is the one the loop ends with.
    Rng rng(303);
    Buffer noise(n);
    for (float& v : noise) v = float(rng.signedUnit());
    Biquad bp(Biquad::bandpass, 3200, 1.2);
    // The output is dropped on purpose; this pass only sets the filter's state.
    for (float v : noise) bp(v);
    for (size_t i = 0; i < n; ++i) {
        double t = double(i) / kRate;
        b[i] += float(bp(noise[i]) * 0.9 * (1.0 + 0.3 * std::sin(2 * kPi * flutter * t)));
    }
    normalise(b, 0.55);
    startOnQuietZeroCrossing(b);
    return b;
}

Buffer bloodImpact() {
    const double seconds = 0.75;
    Buffer b(size_t(secondsToSamples(seconds)));
    Rng rng(404);
    Biquad lp(Biquad::lowpass, 3000, 0.8), squelch(Biquad::bandpass, 600, 3.0);
    double phase = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        // The pitch falls from 105 Hz towards 45 Hz. Because it changes all the time, the phase is
        // summed step by step; sin(2 * pi * f * t) with a moving f would give the wrong pitch.
        double fThud = 45 + 60 * std::exp(-t / 0.04);
        phase += 2 * kPi * fThud / kRate;
        double thud = std::sin(phase) * std::exp(-t / 0.12);
        lp.set(Biquad::lowpass, 400 + 3000 * std::exp(-t / 0.05), 0.8);
        // One noise value per sample feeds both filters, so the burst and the wet layer come from
        // the same hiss.
        double noise = rng.signedUnit();
        double burst = lp(noise) * std::exp(-t / 0.09);
        squelch.set(Biquad::bandpass, 500 + 300 * std::sin(2 * kPi * 9 * t), 3.0);
        // Enters 50 ms after the thud, through a band whose centre swings between 200 and 800 Hz
        // nine times a second.
        double wet = t > 0.05 ? squelch(noise) * std::exp(-(t - 0.05) / 0.18) * 1.5 : 0.0;
        double ting =
            (0.3 * std::sin(2 * kPi * 2150 * t) + 0.2 * std::sin(2 * kPi * 3320 * t)) * std::exp(-t / 0.15);
        b[i] = float(thud + burst * 0.8 + wet + ting);
    }
    normalise(b, 0.9);
    edgeFades(b, 0.001, 0.02);
    return b;
}

Buffer wrongBuzz() {
    const double seconds = 0.6;
    Buffer b(size_t(secondsToSamples(seconds)));
    // Two objects because each holds its own phase. Their fundamentals are 6.5 Hz apart, which
    // sets the rate of the beating.
    Square a, c;
    Biquad lp(Biquad::lowpass, 2500, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        bool on = t < 0.22 || (t >= 0.3 && t < 0.56);
        // Time since the current burst began, and that burst's length: 0.22 s for the first and
        // 0.26 s for the second.
        double local = t < 0.22 ? t : t - 0.3, len = t < 0.22 ? 0.22 : 0.26;
        double env = on ? std::min(1.0, local / 0.004) * std::min(1.0, (len - local) / 0.01) : 0.0;
        double v = a(110) + c(116.5);  // two close tones beat harshly
        b[i] = float(lp(v) * std::max(0.0, env));
    }
    normalise(b, 0.8);
    return b;
}

Buffer metalSwooshBash() {
    const double seconds = 1.1, hit = 0.22;
    Buffer b(size_t(secondsToSamples(seconds)));
    Rng rng(505);
    Biquad sweep(Biquad::bandpass, 500, 2.0), hp(Biquad::highpass, 1500, 0.7);
    const double partials[6] = {420, 1130, 1710, 2390, 3120, 4470};
    const double decays[6] = {0.45, 0.35, 0.3, 0.22, 0.18, 0.12};
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate, noise = rng.signedUnit(), v = 0;
        if (t < hit) {
            // Until the hit, the band climbs from 500 towards 4000 Hz while the level grows with
            // the square of time: a quarter of full level at 0.11 s.
            sweep.set(Biquad::bandpass, 500 + 3500 * (t / hit), 2.0);
            v += sweep(noise) * 2.5 * std::pow(t / hit, 2);
        }
        if (t >= hit) {
            // Time restarts at the hit, so every partial begins at zero. Higher partials start
            // weaker, 0.5 down to 0.25, and die sooner, which leaves the low ring last.
            double u = t - hit;
            v += hp(noise) * std::exp(-u / 0.02) * 1.2;
            for (int k = 0; k < 6; ++k)
                v += std::sin(2 * kPi * partials[k] * u) * std::exp(-u / decays[k]) * (0.5 - k * 0.05);
        }
        b[i] = float(v);
    }
    normalise(b, 0.9);
    edgeFades(b, 0.002, 0.03);
    return b;
}

Buffer menuClick() {
    Buffer b(size_t(secondsToSamples(0.06)));
    Rng rng(606);
    Biquad hp(Biquad::highpass, 4000, 0.7);
    for (size_t i = 0; i < b.size(); ++i) {
        double t = double(i) / kRate;
        b[i] = float(std::sin(2 * kPi * 1800 * t) * std::exp(-t / 0.008) +
                     hp(rng.signedUnit()) * std::exp(-t / 0.002));
    }
    normalise(b, 0.8);
    edgeFades(b, 0.0005, 0.005);
    return b;
}

// ---- the music: four bars of galloping drums and a distorted power-chord riff ----

// Notes and drum hits are written around the loop, so the tails of the last bar ring into the first.
void addCircular(Buffer& out, size_t start, size_t length,
                 const std::function<double(double t, size_t i)>& voice) {
    // The voice is called once per sample, in order, with its time counted from the start of the
    // note, so it may keep filters and phases. Samples are added, so overlapping notes mix, and
    // the modulo carries a tail past the end back to the beginning.
    for (size_t i = 0; i < length; ++i) out[(start + i) % out.size()] += float(voice(double(i) / kRate, i));
}

Buffer metalLoop() {
    const int bpm = 140, bars = 4, steps = 16;
    const size_t stepLen = size_t(kRate * 60 / bpm / 4);  // a sixteenth: 4725 samples
    // 4725 * 64 = 302400 samples, about 6.86 s. The loop is an exact number of steps, so the beat
    // carries on over the seam.
    const size_t n = stepLen * steps * bars;
    Buffer drums(n, 0.0f), guitar(n, 0.0f), bass(n, 0.0f);
    Rng rng(707);

    // One character per sixteenth, and each string must have as many as steps; the snare falls on
    // steps 4 and 12, the second and fourth beats.
    const char* kick = "x.xxx.xxx.xxx.xx";
    const char* snare = "....x.......x...";
    for (int bar = 0; bar < bars; ++bar)
        for (int s = 0; s < steps; ++s) {
            size_t at = size_t(bar * steps + s) * stepLen;
            if (kick[s] == 'x') {
                // A new phase for each hit makes every kick start alike. The lambda captures it by
                // reference, which works because addCircular finishes before it goes out of scope.
                double phase = 0;
                addCircular(drums, at, size_t(kRate * 0.3), [&](double t, size_t) {
                    phase += 2 * kPi * (50 + 120 * std::exp(-t / 0.025)) / kRate;
                    return std::sin(phase) * std::exp(-t / 0.14) * 0.9 + (t < 0.002 ? 0.5 : 0.0);
                });
            }
            if (snare[s] == 'x') {
                Biquad bp(Biquad::bandpass, 2500, 0.6);
                addCircular(drums, at, size_t(kRate * 0.35), [&](double t, size_t) {
                    return bp(rng.signedUnit()) * 1.6 * std::exp(-t / 0.11) +
                           std::sin(2 * kPi * 190 * t) * 0.6 * std::exp(-t / 0.07);
                });
            }
            // A short high tick on every second step, so eight to a bar.
            if (s % 2 == 0) {
                Biquad hp(Biquad::highpass, 7000, 0.7);
                addCircular(drums, at, size_t(kRate * 0.08), [&](double t, size_t) {
                    return hp(rng.signedUnit()) * 0.35 * std::exp(-t / 0.025);
                });
            }
            if (s == 0 && bar % 2 == 0) {
                Biquad hp(Biquad::highpass, 4000, 0.7);
                addCircular(drums, at, size_t(kRate * 1.6), [&](double t, size_t) {
                    return hp(rng.signedUnit()) * 0.45 * std::exp(-t / 0.6);
                });
            }
        }

    // Riff in E: semitones above E2 per sixteenth, '.' a rest; capitals ring longer.
    const char* riff[bars] = {"0.000.000.0030.0", "0.000.000.00.5.6", "0.000.000.0030.0", "0.000.000.7.6.5."};
    for (int bar = 0; bar < bars; ++bar)
        for (int s = 0; s < steps; ++s) {
            char c = riff[bar][s];
            if (c == '.') continue;
            int semis = c - '0';
            bool accent = semis != 0;
            // A step of one semitone multiplies the pitch by 2^(1/12): '3' gives 82.41 * 1.189,
            // about 98 Hz.
            double root = 82.41 * std::pow(2.0, semis / 12.0);
            size_t at = size_t(bar * steps + s) * stepLen;
            double ring = accent ? 0.28 : 0.09;  // palm-muted chugs are short
            Saw s1, s2, s3, s4;
            Biquad lp(Biquad::lowpass, accent ? 3200 : 1800, 0.9);
            addCircular(guitar, at, size_t(kRate * (ring + 0.1)), [&, root](double t, size_t) {
                // The root, a copy detuned by 0.4 % for thickness, the fifth and the octave. The
                // drive comes before the low-pass so that the filter can tame the harmonics it
                // adds.
                double v = s1(root) + s2(root * 1.004) + 0.8 * s3(root * 1.5) + 0.5 * s4(root * 2.0);
                v = std::tanh(v * 4.0);  // heavy drive
                double env = std::min(1.0, t / 0.003) * std::exp(-t / ring);
                return lp(v) * env * 0.5;
            });
            Saw sub;
            Biquad blp(Biquad::lowpass, 300, 0.8);
            // Follows the guitar's notes an octave lower, about 41 Hz for '0', and rings slightly
            // longer.
            addCircular(bass, at, size_t(kRate * (ring + 0.1)), [&, root](double t, size_t) {
                double env = std::min(1.0, t / 0.003) * std::exp(-t / (ring * 1.2));
                return blp(std::tanh(sub(root * 0.5) * 2.0)) * env * 0.6;
            });
        }

    Buffer mix(n);
    for (size_t i = 0; i < n; ++i)
        mix[i] = float(std::tanh((drums[i] * 0.9 + guitar[i] * 0.7 + bass[i]) * 1.3));
    normalise(mix, 0.6);
    startOnQuietZeroCrossing(mix);
    return mix;
}

// ---- Vorbis encoding ----

bool writeOgg(const Buffer& samples, const fs::path& path, int serial, float quality) {
    // The folder must exist before the stream opens, as ofstream doesn't create folders.
    if (!makeParents(path)) return false;
    std::ofstream out(path, std::ios::binary);
    if (!out) {
        std::fprintf(stderr, "assetgen: cannot write %s\n", path.c_str());
        return false;
    }
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, 1, kRate, quality) != 0) {
        std::fprintf(stderr, "assetgen: the Vorbis encoder refuses its settings\n");
        // Only the info has been set up so far, so it is all there is to clear.
        vorbis_info_clear(&vi);
        return false;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, serial);  // a fixed serial keeps the file the same on every build

    ogg_packet header, comments, codebooks;
    vorbis_analysis_headerout(&vd, &vc, &header, &comments, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &comments);
    // Ogg Vorbis wants these three headers first and in this order. The flush below pushes them
    // out even if the page isn't full, so audio starts on a new page.
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    auto writePage = [&] {
        out.write(reinterpret_cast<const char*>(page.header), page.header_len);
        out.write(reinterpret_cast<const char*>(page.body), page.body_len);
    };
    while (ogg_stream_flush(&os, &page) != 0) writePage();

    const size_t chunk = 1024;
    bool eos = false;
    size_t at = 0;
    while (!eos) {
        // at never passes the size, so the subtraction can't wrap. The 2646 samples of the menu
        // click go in as 1024, 1024 and 598, and the next round finds none left.
        size_t count = std::min(chunk, samples.size() - at);
        if (count == 0) {
            // Writing zero samples tells the encoder that the input has ended. It then releases
            // its last blocks, and the page flagged as the end of the stream stops the outer loop.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, int(count));
            std::copy(samples.begin() + long(at), samples.begin() + long(at + count), buf[0]);
            vorbis_analysis_wrote(&vd, int(count));
            at += count;
        }
        // Blocks don't match chunks one to one: a chunk may complete none or several, so each
        // stage is drained before more samples go in.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&vd, &packet)) {
                ogg_stream_packetin(&os, &packet);
                while (ogg_stream_pageout(&os, &page) != 0) {
                    writePage();
                    if (ogg_page_eos(&page)) eos = true;
                }
            }
        }
    }
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    // Closing flushes what is still buffered, so the check after it also catches a write that
    // fails at the last moment.
    out.close();
    if (!out) {
        std::fprintf(stderr, "assetgen: writing %s failed\n", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

bool makeSounds(const fs::path& assetDir) {
    struct Sound {
        const char* path;
        // A plain function pointer; the servo entries can use lambdas because they capture
        // nothing.
        Buffer (*make)();
        float quality;
    };
    const Sound sounds[] = {
        {"sound/effects/misc/error.ogg", errorBeep, 0.3f},
        {"sound/effects/high servo2.ogg", [] { return servo(300, 760, 0.55); }, 0.3f},
        {"sound/effects/high servo3.ogg", [] { return servo(760, 340, 0.5); }, 0.3f},
        {"sound/effects/circular.ogg", circularSaw, 0.5f},
        {"sound/effects/Sword Impact Blood.ogg", bloodImpact, 0.3f},
        {"sound/effects/wrong 3.ogg", wrongBuzz, 0.3f},
        {"sound/effects/Metallic Swoosh and Bash 1.ogg", metalSwooshBash, 0.3f},
        {"sound/effects/MenuItemClick.ogg", menuClick, 0.3f},
        {"sound/tracks/Fast Agressive Metal Loop.ogg", metalLoop, 0.5f},
    };
    bool ok = true;
    int serial = 0x5A0C;
    // writeOgg stands before && ok, so one failure doesn't stop the remaining sounds from being
    // written. Serials follow the table's order, so an entry inserted in the middle changes the
    // files after it.
    for (const Sound& s : sounds) ok = writeOgg(s.make(), assetDir / s.path, serial++, s.quality) && ok;
    return ok;
}

}  // namespace assetgen
