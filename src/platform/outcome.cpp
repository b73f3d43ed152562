/*
 * Pairs each operation a stop can name with the system or library call that reports show for it,
 * and with the phase that says what its failure means; FailedCall takes its name and in_place from
 * here.
 */
#include "platform/outcome.h"

namespace korvane {

CallFacts facts_of(Call call) {
    switch (call) {
        case Call::open:
            return {"fopen", Phase::opening};
        case Call::status:
            return {"fstat", Phase::opening};
        case Call::status_of:
            return {"stat", Phase::opening};
        case Call::link:
            return {"lstat", Phase::opening};
        case Call::create:
            return {"fopen", Phase::opening};
        case Call::read:
            return {"fread", Phase::using_it};
        case Call::write:
            return {"fwrite", Phase::using_it};
        case Call::chown:
            return {"fchown", Phase::using_it};
        case Call::chmod:
            return {"fchmod", Phase::using_it};
        case Call::sync:
            return {"fsync", Phase::using_it};
        case Call::close:
            return {"fclose", Phase::using_it};
        case Call::rename:
            return {"rename", Phase::using_it};
        // From here on the output already has its name, so in_place is true for these two.
        case Call::open_directory:
            return {"open", Phase::after_rename};
        case Call::sync_directory:
            return {"fsync", Phase::after_rename};
    }
    // Reached only by a value outside the enum; without a default case, compilers can warn when a
    // new Call is left out.
    return {"?", Phase::using_it};
}

}  // namespace korvane
