// The rows' hashes, apart from the rolls so that the page, which has no
// SHA-256 of its own, can run the rolls without one.
#include "hash/game_hash.h"
#include "roll/rolls.h"

namespace korvane::tools {
namespace {

class HashingNamer final : public GameNamer {
public:
    std::string name(std::span<const std::byte> game) override { return short_digits(hashes_.digest(game)); }

private:
    SharedStartSha256 hashes_;
};

}  // namespace

std::unique_ptr<GameNamer> hashing_namer() { return std::make_unique<HashingNamer>(); }

}  // namespace korvane::tools
