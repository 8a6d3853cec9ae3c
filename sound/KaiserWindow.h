// The Kaiser window the sound's interpolators shape their sinc taps with.
#pragma once

#include <cmath>

namespace SoundRender {

// The window's weight at edge (-1..1, 0 at the centre) for shape beta: higher betas fall
// away more softly and shut out more of what lies past the band.
inline double KaiserWindow(double edge, double beta) {
    // The zeroth-order modified Bessel function, by its series.
    auto besselI0 = [](double x) {
        double sum = 1, term = 1;
        for (int k = 1; k < 30; ++k) {
            term *= (x / (2 * k)) * (x / (2 * k));
            sum += term;
        }
        return sum;
    };
    return besselI0(beta * std::sqrt(1 - edge * edge)) / besselI0(beta);
}

}  // namespace SoundRender
