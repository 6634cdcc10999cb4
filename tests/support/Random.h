#pragma once
// The random numbers of a random test, from VELTRA_SEED when it is set (to replay a failure), else from a
// fresh seed. The test names the seed in every failure message (SCOPED_TRACE(random.Note())).

#include <cstdlib>
#include <random>
#include <string>

namespace scenario {

class Random {
  public:
    Random() : seed_(FromEnvironment()), rng_(seed_) {}
    std::string Note() const { return "replay with VELTRA_SEED=" + std::to_string(seed_); }
    // 0 .. n-1.
    int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  private:
    static unsigned FromEnvironment() {
        if (const char* s = std::getenv("VELTRA_SEED"); s && *s)
            return static_cast<unsigned>(std::strtoul(s, nullptr, 10));
        return std::random_device{}();
    }
    unsigned seed_;
    std::mt19937 rng_;
};

}  // namespace scenario
