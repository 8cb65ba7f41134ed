/*
 * Runs the x_pixels client on a window and splits its answer: the picture comes as PPM on standard
 * output, the count after the word "unwidened" on standard error.
 */
#include "server_pixels.h"

#include <sstream>
#include <stdexcept>

namespace e2e {

ServerPixels serverPixels(const XServer& x, unsigned long window)
{
    const Outcome read = x.client({E2E_X_PIXELS, std::to_string(window)});
    if (read.status != 0) throw std::runtime_error("x_pixels failed: " + read.err);
    std::istringstream words(read.err);
    std::string word;
    long unwidened = -1;
    words >> word >> unwidened;
    if (word != "unwidened" || unwidened < 0) throw std::runtime_error("x_pixels said: " + read.err);
    return {parsePpm(read.out), unwidened};
}

}  // namespace e2e
