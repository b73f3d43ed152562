// A random source that gives back a scripted sequence of values, so a test can
// steer every draw of a unit and then check how many it took.
#pragma once

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "state/random.h"

namespace korvane::test_support {

class ScriptedRandom : public Random {
public:
    ScriptedRandom(std::initializer_list<int> values) : Random(0), values_(values) {}
    explicit ScriptedRandom(std::vector<int> values) : Random(0), values_(std::move(values)) {}

    // Values not yet drawn.
    std::size_t left() const { return values_.size() - next_; }

protected:
    int next() noexcept override {
        if (next_ >= values_.size()) {
            ADD_FAILURE() << "more draws than scripted (" << values_.size() << ")";
            return 0;
        }
        return values_[next_++];
    }

private:
    std::vector<int> values_;
    std::size_t next_ = 0;
};

}  // namespace korvane::test_support
